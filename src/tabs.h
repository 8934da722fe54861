#pragma once
// The dock of a file-manager window: panes and their tabs, pane rendering with tab strips and
// the split menu, pane queries, tab refresh and the saved pane layout. The state of the focused
// pane's active tab lives at the head of the view; every other tab is parked in its pane.

#include "vorn/base/str.h"
#include "vorn/headless_components/dock_drop.h"

struct AppTab;
struct AppView;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// --- Structure and focus ---

// Ensure-dock: gives the view its first pane, whose only tab is the head, when it has none.
void AppTabsInit(AppView* view);
// True when the dock has more than one pane.
bool AppDockIsSplit(const AppView* view);
// Focuses a pane; nothing for the focused pane or a node that is not a pane.
void AppFocusDock(AppView* view, vorn::Ctx* ctx, int leaf);
// Focuses a pane, then makes one of its tabs the active one.
void AppActivateTab(AppView* view, vorn::Ctx* ctx, int leaf, int tab);
// Focuses the pane that many places further in dock order (pre-order), wrapping around.
void AppFocusAdjacentDock(AppView* view, vorn::Ctx* ctx, int step);
// The first pane (by index) whose recorded bounds hold the point; else the focused pane; -1 for
// a null view.
int AppDockLeafAtPoint(AppView* view, float x, float y);
// Splits the focused pane on a side (the centre does nothing): the new pane shows a copy of the
// current tab and takes the focus.
void AppSplitDock(AppView* view, vorn::Ctx* ctx, vorn::DockDrop side);
// The panes along the window's top edge, left to right, with their share of the window width
// (at least 0.08 each); at most max are written, their number is returned.
int AppDockCollectCaptionLeaves(AppView* view, int* leaves, float* widths, int max);

// --- Tabs ---

// Re-binds the head's inputs after a pane or tab change.
void AppInitTabInputs(AppView* view);
// Opens a copy of the current tab after it in the focused pane and makes it current.
void AppNewTab(AppView* view, vorn::Ctx* ctx);
// Closes the focused pane's active tab: a modified text tab asks first; the window's last tab
// closes the window; a pane's last tab removes the pane.
void AppCloseTab(AppView* view, vorn::Ctx* ctx);
// Shows the home view in the current tab and focuses its filter field.
void AppStartPaneAtHome(AppView* view, vorn::Ctx* ctx);
// Takes ownership of a tab and inserts it into a pane (leaf -1: the focused pane) at a position
// (out of range: the end). A null view destroys the tab.
void AppInsertTabInDock(AppView* view, int leaf, AppTab* tab, int position);
// Removes a tab from a pane and hands it over (its record holds its state); null for a pane or
// tab index out of range. A pane left without tabs is the caller's to remove.
AppTab* AppTakeTab(AppView* view, vorn::Ctx* ctx, int leaf, int tab);
// Moves a tab of the focused pane from one position to another; the active tab stays active.
void AppMoveTab(AppView* view, int from, int to);
// The title of a tab: its editor's, its terminal's, else its location's (temp arena).
base::Str AppTabTitleTemp(const AppTab* tab);
// Frees the text editor of every tab of the view (head and parked) and clears their pointers.
void AppFreeTextTabs(AppView* view);
// When the current tab is a text editor or a terminal, opens a new tab after it (a copy of it)
// and makes it current, so that a place or folder shown next does not replace the text or terminal.
void AppLeaveTextTab(AppView* view);
// Destroys the dock and every tab in it, the current one included; the head is left with the
// empty state of the parking slot.
void AppTabsDestroy(AppView* view);

// The panes of the window, one element that grows to the space it is given.
vorn::El* RenderDock(AppView* view, vorn::Ctx* ctx);
// The split menu while it is open; null otherwise.
vorn::El* RenderSplitMenu(AppView* view, vorn::Ctx* ctx);
// The split menu is open. It never is yet: false.
bool SplitMenuIsOpen(vorn::Ctx* ctx);
// Closes the split menu when a press at the window point lies outside it. It never is open yet:
// nothing.
void SplitMenuDismissOutside(vorn::Ctx* ctx, float x, float y);

// Restores the panes and tabs of the saved window layout; false when the view already has a
// dock, when no layout is saved or when it cannot be built (nothing of it stays).
bool AppDockRestoreLayout(AppView* view);
// Refreshes every tab for which the predicate holds; true when any refresh did something.
bool AppRefreshTabsWhere(AppView* view, bool (*predicate)(AppTab* tab), bool (*refresh)(AppView* view));
// Reloads or rescans every tab that shows one of the folders; true when any tab was.
bool AppRefreshTabsShowingDirs(AppView* view, const base::Str* folders, int count);
