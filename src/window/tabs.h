#pragma once
// The dock of a file-manager window: panes and their tabs, focus, pane queries, tab refresh and
// the saved pane layout. The state of the focused pane's active tab lives at the head of the
// view; every other tab is parked in its pane. The dock's drawing (strips, panes, the split
// menu) stands above it, in window/chrome/dock_view.h.

#include "vorn/base/str.h"
#include "vorn/headless_components/dock_drop.h"

struct AppTab;
struct AppView;
struct FileList;
namespace vorn {
struct Ctx;
struct El;
struct DropEvent;
struct MouseButtonEvent;
using MouseDownEvent = MouseButtonEvent;
using MouseUpEvent = MouseButtonEvent;
struct DragMoveEvent;
struct PopupMenuState;
template <class T>
struct Entity;
}  // namespace vorn

// A split's share of its first child stays within these, whether dragged or restored.
constexpr float kDockRatioMin = 0.15f, kDockRatioMax = 0.85f;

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
// Splits a pane on a side with the tab as the new pane's only tab (a side that is not one, or a
// node that is not a pane, destroys the tab): the new pane's index, or -1.
int DockSplitLeaf(AppView* view, int leaf, vorn::DockDrop side, AppTab* tab);
// Removes a pane whose tabs were taken; its sibling takes its parent's place, and the focus moves
// to the first pane under the sibling when the pane had it.
void DockRemoveLeaf(AppView* view, int leaf);
// Forgets the input listeners a tab's record holds (another window's view installed them).
void TabsResetInputListeners(AppTab* tab);
// Moves a tab of the focused pane from one position to another; the active tab stays active.
void AppMoveTab(AppView* view, int from, int to);
// The title of a tab: its editor's, its terminal's, else its location's, on one line
// (OneLineNameTemp; temp arena).
base::Str AppTabTitleTemp(const AppTab* tab);
// Frees the text editor of every tab of the view (head and parked) and clears their pointers.
void AppFreeTextTabs(AppView* view);
// When the current tab is a text editor or a terminal, opens a new tab after it (a copy of it)
// and makes it current, so that a place or folder shown next does not replace the text or terminal.
void AppLeaveTextTab(AppView* view);
// Destroys the dock and every tab in it, the current one included; the head is left with the
// empty state of the parking slot.
void AppTabsDestroy(AppView* view);

// --- The split menu's state ---
// The menu itself is drawn with the dock (window/chrome/dock_view.h); the keys and the pointer of the
// list ask whether it is open and close it.

// The window's state of the split menu; null without a window. It is keyed outside any element
// scope, so the button that opens it and the overlay that draws it find the same one; id, when
// given, receives its key.
vorn::PopupMenuState* SplitMenuState(vorn::Ctx* ctx, vorn::Entity<vorn::PopupMenuState>* id = nullptr);
// The split menu is open.
bool SplitMenuIsOpen(vorn::Ctx* ctx);
// Closes the split menu when a press at the window point lies outside it.
void SplitMenuDismissOutside(vorn::Ctx* ctx, float x, float y);

// --- For drawing the dock ---

// True for a node in use that is a pane (not a split).
bool TabsIsLeaf(const AppView* view, int node);
// True when the pane exists and the index names one of its tabs.
bool TabsValidTab(const AppView* view, int leaf, int tab);
// The state of one of a pane's tabs: the head for the focused pane's active tab, else its record.
AppTab* DockSlotState(AppView* view, int leaf, int index);
// Exchanges what two tab records hold, all but their inputs (whose texts stay): drawing a pane
// without the focus swaps its tab in at the head and back out.
void TabsSwapContents(AppTab* a, AppTab* b);

// --- Pane queries and tab refresh ---

// The folders shown by the active tabs of every other pane, in dock order, real folders only, at
// most max; the strings point into those tabs' lists (valid until the lists change). The
// destinations of copy and move.
int AppDestDirs(AppView* view, base::Str* out, int max);
// The list of the other pane's active tab when exactly one other pane shows a real folder; null
// otherwise.
FileList* AppOtherPaneTab(AppView* view);

// --- Layout persistence ---

// Builds the dock from the first saved window layout: splits with their direction and share
// (kept within 15 % and 85 %), panes with a tab per saved location (the home view for a location
// that no longer loads, and for a pane without any), their active tabs and the focused pane.
// False when the view already has a dock, when no layout with dock records is saved, or when the
// records do not make a whole tree of at most 32 levels (then nothing of it stays).
bool AppDockRestoreLayout(AppView* view);
// Appends the dock in pre-order to the layout record WindowLayoutBegin started (a dock is made
// first when there is none); the number of the focused pane in that order, for WindowLayoutSave.
int AppDockSaveLayout(AppView* view);
// Refreshes every tab for which the predicate holds; true when any refresh did something.
bool AppRefreshTabsWhere(AppView* view, bool (*predicate)(AppTab* tab), bool (*refresh)(AppView* view));
// Reloads, keeping marks, cursor and scroll, every tab that shows one of the folders, and has the
// scanner re-read those folders inside a flat view; true when any tab was reloaded or rescanned.
// Folders compare exactly, without their trailing separators.
bool AppRefreshTabsShowingDirs(AppView* view, const base::Str* folders, int count);

// --- Refreshes across every window ---

// Reloads every tab that shows the home view, and the sidebars' lists, keeping marks and cursor.
void AppReloadHomeViews();
// Reloads every tab of every window that shows one of the folders (AppRefreshTabsShowingDirs).
void AppRefreshDirsInAllViews(const base::Str* dirs, int count);
// A folder changed: cached attributes are forgotten, every scanner re-reads it and every tab
// that shows it is reloaded.
void AppMarkDirDirty(base::Str dir);
// Frees the text tabs of views whose window is gone.
void AppFreeClosedTextTabs();
