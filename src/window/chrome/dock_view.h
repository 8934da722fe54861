#pragma once
// The dock drawn: splits as rows or columns with a splitter, panes with their tab strip (unless
// the caption draws it), path bar, filter row and the content of their active tab, and the split
// menu. What it draws and changes is the dock of window/tabs.h; the listeners it installs call
// the tab operations there.
//
//   RenderDock ── node: split (child, splitter, child) | pane (RenderTabs, path bar, filter
//                 row, tab content: text tab | terminal | disk tree | place panel | file list)

#include "vorn/base/geometry.h"
#include "vorn/headless_components/dock_drop.h"

struct AppView;
struct AppTab;
namespace vorn {
struct Window;
struct Ctx;
struct El;
struct DropEvent;
struct MouseButtonEvent;
using MouseDownEvent = MouseButtonEvent;
using MouseUpEvent = MouseButtonEvent;
struct DragMoveEvent;
}  // namespace vorn

// Click ids: a tab is leaf x 1000 + 100000 + its index, its close button leaf x 1000 + 200000 +
// its index; a strip's new-tab button 12000 + leaf, its split button 12500 + leaf; the splitter
// of a split 9000 + its node. At most 64 tab rectangles are recorded per pane.
constexpr int kDockTabClickBase = 100000, kDockTabCloseClickBase = 200000;
constexpr int kDockNewTabClickBase = 12000, kDockSplitClickBase = 12500, kDockSplitterClickBase = 9000;
constexpr int kDockTabBoundsMax = 64;

// The panes of the window, one element that grows to the space it is given: splits become rows
// or columns with a splitter, panes their strip (unless the caption draws it), path bar, filter
// row and content; a pane without the focus is dimmed.
vorn::El* RenderDock(AppView* view, vorn::Ctx* ctx);
// The tab strip of a pane (in the caption: full height, growing; in a pane: 36 points high);
// an empty element for a node that is not a pane.
vorn::El* RenderTabs(AppView* view, vorn::Ctx* ctx, int leaf, bool inCaption);
// A press on a tab or anywhere in a pane (argument: leaf x 65536 + tab): the caption's pending
// window drag is cancelled, the pane recorded as a tab drag's source and focused.
void OnTabMouseDown(AppView* view, vorn::Ctx* ctx, const vorn::MouseDownEvent* press, long arg);
// A drag of a split's splitter: the first child's share follows the pointer, kept within 15 %
// and 85 % of the split.
void OnSplitterDrag(AppView* view, vorn::Ctx* ctx, const vorn::DragMoveEvent* drag, int node);
// The split menu under the split button while it is open; null otherwise.
vorn::El* RenderSplitMenu(AppView* view, vorn::Ctx* ctx);

// --- Tab drag and drop ---
// Tabs are dragged as "fm-tab": within a strip to reorder, onto another pane's strip to move,
// onto a pane's side to split it, out of every target to open a window of their own. The pane
// under the pointer shows where the tab would land. The caption installs the strip drop and the
// release outside.

void OnTabDragMove(AppView* view, vorn::Ctx* ctx, const vorn::DragMoveEvent* drag);
void OnTabDrop(AppView* view, vorn::Ctx* ctx, const vorn::DropEvent* drop, long arg);
void OnPaneDrop(AppView* view, vorn::Ctx* ctx, const vorn::DropEvent* drop, long leaf);
vorn::El* RenderDropMark(AppView* view, vorn::Ctx* ctx, int leaf);
void AppTabBarOnDrop(AppView* view, vorn::Ctx* ctx, const vorn::DropEvent* drop, long leaf);
void AppTabBarOnMouseUpOut(AppView* view, vorn::Ctx* ctx, const vorn::MouseUpEvent* release);
// Puts a tab taken out of a pane into a pane: a side splits it with the tab as the new, focused
// pane; the centre inserts the tab where the pointer is on the strip (appended elsewhere); an
// invalid pane appends it to the focused one.
void PlaceTakenTab(AppView* view, vorn::Ctx* ctx, AppTab* tab, int leaf, vorn::DockDrop side, float x, float y);
// Clears, in every window, the drop marks that a drag from this view left there.
void AppClearTabDropFrom(AppView* source);
// The file-manager view whose window lies under a point of the window; null when none does.
AppView* AppFmViewAtCursor(vorn::Window* from, base::PointF pointer);
// Moves a window so that the point origin of its content lies under the pointer of the window.
void AppPlaceWindowNearCursor(vorn::Window* w, vorn::Window* from, base::PointF pointer, base::PointF origin);
