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

// Ensure-dock: gives the view its first pane, whose only tab is the head, when it has none.
void AppTabsInit(AppView* view);
// Re-binds the head's inputs after a pane or tab change.
void AppInitTabInputs(AppView* view);
// Takes ownership of a tab and inserts it into a pane (leaf -1: the focused pane) at a position
// (out of range: the end). A null view destroys the tab.
void AppInsertTabInDock(AppView* view, int leaf, AppTab* tab, int position);
// Frees the text editor of every tab of the view (head and parked) and clears their pointers.
void AppFreeTextTabs(AppView* view);
// When the current tab is a text editor or a terminal, opens a new file tab after it and makes it
// current, so that a place or folder shown next does not replace the text or terminal.
void AppLeaveTextTab(AppView* view);
// Destroys the dock and every parked tab; the head stays.
void AppTabsDestroy(AppView* view);

// The panes of the window, one element that grows to the space it is given.
vorn::El* RenderDock(AppView* view, vorn::Ctx* ctx);
// The split menu while it is open; null otherwise.
vorn::El* RenderSplitMenu(AppView* view, vorn::Ctx* ctx);
// The split menu is open. It never is yet: false.
bool SplitMenuIsOpen(vorn::Ctx* ctx);

// Splits the focused pane on a side (the centre does nothing). The dock keeps its one pane until
// panes can be split: nothing.
void AppSplitDock(AppView* view, vorn::Ctx* ctx, vorn::DockDrop side);

// Restores the panes and tabs of the saved window layout; false when the view already has a
// dock, when no layout is saved or when it cannot be built (nothing of it stays).
bool AppDockRestoreLayout(AppView* view);
// Refreshes every tab for which the predicate holds; true when any refresh did something.
bool AppRefreshTabsWhere(AppView* view, bool (*predicate)(AppTab* tab), bool (*refresh)(AppView* view));
// Reloads or rescans every tab that shows one of the folders; true when any tab was.
bool AppRefreshTabsShowingDirs(AppView* view, const base::Str* folders, int count);
