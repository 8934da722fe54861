// The dock of a file-manager window: a tree of two-way splits whose leaves are panes with ordered
// tabs. Nodes live in a vector by index and never move; freed slots are reused. The state of the
// focused pane's active tab is at the view's head; that tab's slot holds the parking record, whose
// contents are the empty state that circulates between slot and head. Every operation that
// changes the focused pane or its active tab parks the head first and swaps the new tab in. The
// dock is drawn by dock_view.cpp, which changes it only through these operations.

#include "window/tabs.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "base/temp_arena_scope.h"
#include "file_list/directory_scan.h"
#include "file_list/file_list.h"
#include "file_list/home_view_posix.h"
#include "file_list/home_volumes_posix.h"
#include "file_list/path_names.h"
#include "fs/fs_factory.h"
#include "settings/settings.h"
#include "vorn/component/popup_menu.h"
#include "vorn/headless_components/popup_menu.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "window/app_view.h"
#include "window/directory_scan_tick.h"
#include "window/file_list_pane.h"
#include "window/places.h"
#include "window/view_rows.h"
#include "window/window_hooks.h"

bool TabsIsLeaf(const AppView* view, int node) {
  return node >= 0 && node < (int)view->dock.size() && view->dock[node].used && !view->dock[node].split;
}

// Exchanges what two tabs hold: every field but the five inputs and the flags of their listeners,
// which stay with their records (a window may point at an input) and are re-bound to the new
// contents.
void TabsSwapContents(AppTab* a, AppTab* b) {
  std::swap(a->list, b->list);
  std::swap(a->tailscaleGen, b->tailscaleGen);
  std::swap(a->textEditor, b->textEditor);
  std::swap(a->terminal, b->terminal);
  std::swap(a->diskTree, b->diskTree);
  std::swap(a->statusGen, b->statusGen);
  std::swap(a->statusSelected, b->statusSelected);
  std::swap(a->statusCounts, b->statusCounts);
  std::swap(a->history, b->history);
  std::swap(a->historyCount, b->historyCount);
  std::swap(a->historyIndex, b->historyIndex);
  std::swap(a->filterMode, b->filterMode);
  std::swap(a->filterText, b->filterText);
  std::swap(a->filter, b->filter);
  std::swap(a->filterHelpHidden, b->filterHelpHidden);
  std::swap(a->filterEscapeClearing, b->filterEscapeClearing);
  std::swap(a->filterBounds, b->filterBounds);
  std::swap(a->slashFocus, b->slashFocus);
  std::swap(a->slashFocusText, b->slashFocusText);
  std::swap(a->slashFocusSelStart, b->slashFocusSelStart);
  std::swap(a->slashFocusSelEnd, b->slashFocusSelEnd);
  std::swap(a->closeOnEscape, b->closeOnEscape);
  std::swap(a->measuredRowH, b->measuredRowH);
  std::swap(a->measuredHeaderH, b->measuredHeaderH);
  std::swap(a->typeSelect, b->typeSelect);
  std::swap(a->typeSelectLen, b->typeSelectLen);
  std::swap(a->typeSelectTime, b->typeSelectTime);
  std::swap(a->pendingHighSurrogate, b->pendingHighSurrogate);
  std::swap(a->pressRow, b->pressRow);
  std::swap(a->pressPoint, b->pressPoint);
  std::swap(a->selectOnlyOnRelease, b->selectOnlyOnRelease);
  std::swap(a->toggleOnRelease, b->toggleOnRelease);
  std::swap(a->rangeOnRelease, b->rangeOnRelease);
  std::swap(a->menuOnRelease, b->menuOnRelease);
  std::swap(a->menuPoint, b->menuPoint);
  std::swap(a->lastClickRow, b->lastClickRow);
  std::swap(a->rangeEndRow, b->rangeEndRow);
  std::swap(a->scrollTargetRow, b->scrollTargetRow);
  std::swap(a->typeCol, b->typeCol);
  std::swap(a->visibleRows, b->visibleRows);
  std::swap(a->entryEditing, b->entryEditing);
  std::swap(a->entryRow, b->entryRow);
  std::swap(a->entryNames, b->entryNames);
  std::swap(a->entryPos, b->entryPos);
  std::swap(a->entryText, b->entryText);
  std::swap(a->entryProposed, b->entryProposed);
  std::swap(a->reloadAfterEntry, b->reloadAfterEntry);
  std::swap(a->cursor, b->cursor);
  std::swap(a->scroll, b->scroll);
  std::swap(a->lastScrollTime, b->lastScrollTime);
  std::swap(a->scrollToCursor, b->scrollToCursor);
  std::swap(a->thumbDragging, b->thumbDragging);
  std::swap(a->thumbGrabY, b->thumbGrabY);
  std::swap(a->scrollAtGrab, b->scrollAtGrab);
  std::swap(a->anchor, b->anchor);
  std::swap(a->sortColumn, b->sortColumn);
  std::swap(a->sortDesc, b->sortDesc);
  std::swap(a->sortHeld, b->sortHeld);
  std::swap(a->heldSortColumn, b->heldSortColumn);
  std::swap(a->heldSortDesc, b->heldSortDesc);
  std::swap(a->sortedRows, b->sortedRows);
  std::swap(a->sortedCount, b->sortedCount);
  std::swap(a->view, b->view);
  std::swap(a->pointerInside, b->pointerInside);
  std::swap(a->hoverRow, b->hoverRow);
  std::swap(a->dragRow, b->dragRow);
  std::swap(a->dropRow, b->dropRow);
  std::swap(a->lastLocation, b->lastLocation);
  std::swap(a->selectAfterLoad, b->selectAfterLoad);
  std::swap(a->clipboardEntry, b->clipboardEntry);
  std::swap(a->copyFilesMode, b->copyFilesMode);
  std::swap(a->copyFilesDest, b->copyFilesDest);
  std::swap(a->placeList, b->placeList);
}

namespace {

// The text of an input moves with its tab while the record itself stays (a window may point at
// it, and its listeners are the record's).
void TabsSwapInputText(vorn::InputState* a, vorn::InputState* b) {
  base::Str av = vorn::InputValue(a), bv = vorn::InputValue(b);
  if (av.len == 0 && bv.len == 0) return;
  std::string at(av.s ? av.s : "", (size_t)av.len), bt(bv.s ? bv.s : "", (size_t)bv.len);
  vorn::InputSetValue(a, base::Str(bt.data(), (int)bt.size()));
  vorn::InputSetValue(b, base::Str(at.data(), (int)at.size()));
}

// Exchanges the complete state of two tab records, the texts of their inputs included.
void AppTabSwap(AppTab* a, AppTab* b) {
  if (a == b) return;
  TabsSwapContents(a, b);
  TabsSwapInputText(&a->pathInput, &b->pathInput);
  TabsSwapInputText(&a->filterInput, &b->filterInput);
  TabsSwapInputText(&a->entryInput, &b->entryInput);
  TabsSwapInputText(&a->clipboardInput, &b->clipboardInput);
  TabsSwapInputText(&a->previewInput, &b->previewInput);
}

// --- Nodes ---

// A node slot: the first one not in use, else a new one, with the defaults of a fresh leaf.
int DockAlloc(AppView* view) {
  for (int i = 0; i < (int)view->dock.size(); i++) {
    if (view->dock[i].used) continue;
    view->dock[i] = AppDockNode{};
    return i;
  }
  view->dock.emplace_back();
  return (int)view->dock.size() - 1;
}

// Back to the defaults, out of use. The caller has disposed of the node's tabs.
void DockFree(AppView* view, int node) {
  view->dock[node] = AppDockNode{};
  view->dock[node].used = false;
}

// The leaves in dock order: pre-order, first child before second.
void DockCollectLeavesFrom(const AppView* view, int node, int depth, std::vector<int>* out) {
  if (node < 0 || node >= (int)view->dock.size() || depth > 64 || !view->dock[node].used) return;
  const AppDockNode& n = view->dock[node];
  if (!n.split) {
    out->push_back(node);
    return;
  }
  DockCollectLeavesFrom(view, n.first, depth + 1, out);
  DockCollectLeavesFrom(view, n.second, depth + 1, out);
}

std::vector<int> CollectLeaves(const AppView* view) {
  std::vector<int> leaves;
  DockCollectLeavesFrom(view, view->dockRoot, 0, &leaves);
  return leaves;
}

}  // namespace

bool TabsValidTab(const AppView* view, int leaf, int tab) {
  return TabsIsLeaf(view, leaf) && tab >= 0 && tab < (int)view->dock[leaf].tabs.size();
}

AppTab* DockSlotState(AppView* view, int leaf, int index) {
  const AppDockNode& node = view->dock[leaf];
  if (leaf == view->dockFocused && index == node.active) return view;
  return node.tabs[index];
}

namespace {

// The focused pane exists and its active index names one of its slots.
bool TabsFocusedActiveValid(const AppView* view) {
  int leaf = view->dockFocused;
  return TabsIsLeaf(view, leaf) && TabsValidTab(view, leaf, view->dock[leaf].active);
}

// --- Parking and swapping ---

// The file menu acts on the current tab: it loses its target whenever that tab changes.
void TabsDismissFileMenu(AppView* view, vorn::Ctx* ctx) {
  if (ctx) WindowCall(gWindowHooks.fileOps.menuDismiss, view, ctx);
}

// Inputs of the head that have the focus lose it, so that no window keeps editing text that is
// about to belong to another tab.
void TabsBlurHeadInputs(AppView* view) {
  vorn::InputState* inputs[] = {&view->pathInput, &view->filterInput, &view->entryInput, &view->clipboardInput,
                                &view->previewInput};
  for (vorn::InputState* input : inputs) {
    if (input->focused && input->window) vorn::InputBlur(input, view->app, input->window);
  }
  WindowCall(gWindowHooks.textTab.blur, view->textEditor);
}

// The head's state goes back to the focused pane's active slot; the head is left with the slot's
// empty parking contents.
void TabsParkHead(AppView* view) {
  if (!TabsFocusedActiveValid(view)) return;
  AppDockNode& node = view->dock[view->dockFocused];
  if (!node.tabs[node.active]) node.tabs[node.active] = new AppTab();
  AppTabSwap(view, node.tabs[node.active]);
}

void AppTabPark(AppView* view) {
  TabsBlurHeadInputs(view);
  TabsParkHead(view);
}

// Brings a slot's tab into the head; the slot keeps the head's parking contents. A pane without
// a tab (only between taking its last tab and removing it) gets an empty one.
void TabsSwapIn(AppView* view, int leaf, int index) {
  AppDockNode& node = view->dock[leaf];
  if (node.tabs.empty()) node.tabs.push_back(new AppTab());
  if (index < 0 || index >= (int)node.tabs.size()) index = 0;
  if (!node.tabs[index]) node.tabs[index] = new AppTab();
  AppTabSwap(view, node.tabs[index]);
  node.active = index;
  view->textTabActive = view->textEditor != nullptr;
  AppSyncFeatureTimers(view);
}

// Gives the head a fresh state; what it held is freed.
void TabsClearHead(AppView* view) {
  std::unique_ptr<AppTab> fresh(new AppTab());
  AppTabSwap(view, fresh.get());
}

// The name of a tab's cursor row (its label when it has no name); empty without one.
std::string TabsCursorName(const AppTab* tab) {
  const FileList& list = tab->list;
  if (tab->cursor < 0 || tab->cursor >= list.count || !list.rows[tab->cursor]) return std::string();
  const FileRow* row = list.rows[tab->cursor];
  base::Str name = row->name.len > 0 ? row->name : row->label;
  return std::string(name.s ? name.s : "", (size_t)std::max(name.len, 0));
}

// Loads into the head a copy of a tab: its location (the home view when it no longer loads), its
// sort and view settings, and its cursor row selected again by name.
void AppTabCloneFrom(AppView* view, const AppTab* from) {
  std::string name = TabsCursorName(from);
  std::string token;
  {
    base::Str t = AppLocationTokenTemp(&from->list);
    token.assign(t.s ? t.s : "", (size_t)std::max(t.len, 0));
  }
  u8 sortColumn = from->sortColumn, sortDesc = from->sortDesc;
  u8 sortHeld = from->sortHeld, heldSortColumn = from->heldSortColumn, heldSortDesc = from->heldSortDesc;
  u8 viewSettings[sizeof(from->view)];
  std::copy(std::begin(from->view), std::end(from->view), viewSettings);
  TabsClearHead(view);
  if (!AppLoadLocationToken(&view->list, base::Str(token.data(), (int)token.size()))) FileListLoadHome(&view->list);
  AppResetList(view);
  view->sortColumn = sortColumn;
  view->sortDesc = sortDesc;
  view->sortHeld = sortHeld;
  view->heldSortColumn = heldSortColumn;
  view->heldSortDesc = heldSortDesc;
  std::copy(std::begin(viewSettings), std::end(viewSettings), view->view);
  AppPushLoc(view);
  AppSelectRowNamed(view, base::Str(name.data(), (int)name.size()));
}

}  // namespace

// --- Splitting and removing panes ---

// Splits a leaf: a new leaf with the tab as its only slot takes the side, and a new split node
// takes the old leaf's place in the tree. The new leaf's index, or -1 (the tab destroyed).
int DockSplitLeaf(AppView* view, int leaf, vorn::DockDrop side, AppTab* tab) {
  bool sideValid = side == vorn::DockDropLeft || side == vorn::DockDropRight || side == vorn::DockDropTop ||
                   side == vorn::DockDropBottom;
  if (!TabsIsLeaf(view, leaf) || !sideValid) {
    delete tab;
    return -1;
  }
  int added = DockAlloc(view);
  int split = DockAlloc(view);
  int parent = view->dock[leaf].parent;
  bool newFirst = side == vorn::DockDropLeft || side == vorn::DockDropTop;
  AppDockNode& s = view->dock[split];
  s.split = true;
  s.vertical = side == vorn::DockDropTop || side == vorn::DockDropBottom;
  s.ratio = 0.5f;
  s.parent = parent;
  s.first = newFirst ? added : leaf;
  s.second = newFirst ? leaf : added;
  view->dock[added].tabs.push_back(tab);
  view->dock[added].active = 0;
  view->dock[added].parent = split;
  view->dock[leaf].parent = split;
  if (parent < 0) {
    view->dockRoot = split;
  } else if (view->dock[parent].first == leaf) {
    view->dock[parent].first = split;
  } else {
    view->dock[parent].second = split;
  }
  return added;
}

// Removes a leaf (its tabs already taken): its sibling takes the parent's place, and when the
// leaf had the focus the first pane under the sibling gets it. Removing the root empties the dock.
void DockRemoveLeaf(AppView* view, int leaf) {
  if (!TabsIsLeaf(view, leaf)) return;
  for (AppTab* tab : view->dock[leaf].tabs) delete tab;
  bool wasFocused = leaf == view->dockFocused;
  int parent = view->dock[leaf].parent;
  DockFree(view, leaf);
  if (parent < 0) {
    view->dockRoot = view->dockFocused = view->renderLeaf = -1;
    return;
  }
  int sibling = view->dock[parent].first == leaf ? view->dock[parent].second : view->dock[parent].first;
  int grand = view->dock[parent].parent;
  if (grand < 0) {
    view->dockRoot = sibling;
  } else if (view->dock[grand].first == parent) {
    view->dock[grand].first = sibling;
  } else {
    view->dock[grand].second = sibling;
  }
  view->dock[sibling].parent = grand;
  DockFree(view, parent);
  if (!wasFocused) return;
  int next = sibling;
  for (int depth = 0; view->dock[next].split && depth < 64; depth++) next = view->dock[next].first;
  view->dockFocused = view->renderLeaf = next;
  TabsSwapIn(view, next, view->dock[next].active);
  AppInitTabInputs(view);
}

namespace {

// The first pane, with the given tab as its only slot; it becomes root, focused and rendered pane.
void TabsCreateFirstPane(AppView* view, AppTab* slot) {
  int leaf = DockAlloc(view);
  view->dock[leaf].tabs.push_back(slot);
  view->dock[leaf].active = 0;
  view->dockRoot = view->dockFocused = view->renderLeaf = leaf;
}

void DockCaptionWalk(AppView* view, int node, float share, int depth, int* leaves, float* widths, int max, int* count) {
  if (*count >= max || node < 0 || node >= (int)view->dock.size() || depth > 64 || !view->dock[node].used) return;
  const AppDockNode& n = view->dock[node];
  if (!n.split) {
    // A pane too narrow for a strip of its own still gets room for one tab in the caption.
    constexpr float kMinShare = 0.08f;
    leaves[*count] = node;
    widths[*count] = std::max(share, kMinShare);
    (*count)++;
    return;
  }
  if (n.vertical) {
    // Only the top child of a stack touches the top edge.
    DockCaptionWalk(view, n.first, share, depth + 1, leaves, widths, max, count);
    return;
  }
  DockCaptionWalk(view, n.first, share * n.ratio, depth + 1, leaves, widths, max, count);
  DockCaptionWalk(view, n.second, share * (1 - n.ratio), depth + 1, leaves, widths, max, count);
}

}  // namespace

// --- Structure and focus ---

void AppTabsInit(AppView* view) {
  if (!view || view->dockRoot >= 0) return;
  TabsCreateFirstPane(view, new AppTab());
}

bool AppDockIsSplit(const AppView* view) {
  if (!view) return false;
  int leaves = 0;
  for (const AppDockNode& n : view->dock) leaves += n.used && !n.split ? 1 : 0;
  return leaves > 1;
}

void AppFocusDock(AppView* view, vorn::Ctx* ctx, int leaf) {
  if (!view || leaf == view->dockFocused || !TabsIsLeaf(view, leaf)) return;
  TabsDismissFileMenu(view, ctx);
  AppTabPark(view);
  view->dockFocused = view->renderLeaf = leaf;
  TabsSwapIn(view, leaf, view->dock[leaf].active);
  AppInitTabInputs(view);
}

void AppActivateTab(AppView* view, vorn::Ctx* ctx, int leaf, int tab) {
  if (!view) return;
  AppFocusDock(view, ctx, leaf);
  if (leaf != view->dockFocused || !TabsValidTab(view, leaf, tab) || tab == view->dock[leaf].active) return;
  TabsDismissFileMenu(view, ctx);
  AppTabPark(view);
  TabsSwapIn(view, leaf, tab);
  AppDirectoryScanLocationChanged(view);
}

void AppFocusAdjacentDock(AppView* view, vorn::Ctx* ctx, int step) {
  if (!view) return;
  std::vector<int> leaves = CollectLeaves(view);
  int count = (int)leaves.size();
  if (count <= 1) return;
  auto at = std::find(leaves.begin(), leaves.end(), view->dockFocused);
  if (at == leaves.end()) {
    AppFocusDock(view, ctx, leaves[0]);
    return;
  }
  int i = (int)(at - leaves.begin());
  int next = ((i + step) % count + count) % count;
  AppFocusDock(view, ctx, leaves[next]);
}

int AppDockLeafAtPoint(AppView* view, float x, float y) {
  if (!view) return -1;
  for (int i = 0; i < (int)view->dock.size(); i++) {
    if (!TabsIsLeaf(view, i)) continue;
    const vorn::Bounds& b = view->dock[i].paneBounds;
    if (b.w <= 0 || b.h <= 0) continue;
    if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) return i;
  }
  return view->dockFocused;
}

void AppSplitDock(AppView* view, vorn::Ctx* ctx, vorn::DockDrop side) {
  if (!view || side == vorn::DockDropCenter) return;
  AppTabsInit(view);
  int leaf = view->dockFocused;
  if (!TabsFocusedActiveValid(view)) return;
  TabsDismissFileMenu(view, ctx);
  AppTabPark(view);
  int active = view->dock[leaf].active;
  AppTabCloneFrom(view, view->dock[leaf].tabs[active]);
  int added = DockSplitLeaf(view, leaf, side, new AppTab());
  if (added < 0) {
    // Not a side a pane can be split on: the copy is dropped and the pane's own tab comes back.
    AppTab*& slot = view->dock[leaf].tabs[active];
    AppTabSwap(view, slot);
    delete slot;
    slot = new AppTab();
    return;
  }
  view->dockFocused = view->renderLeaf = added;
  AppInitTabInputs(view);
  AppSyncFeatureTimers(view);
}

int AppDockCollectCaptionLeaves(AppView* view, int* leaves, float* widths, int max) {
  if (!view || !leaves || !widths || max <= 0) return 0;
  AppTabsInit(view);
  int count = 0;
  DockCaptionWalk(view, view->dockRoot, 1.0f, 0, leaves, widths, max, &count);
  return count;
}

// --- Tabs ---

void AppInitTabInputs(AppView* view) {
  if (!view) return;
  AppSyncPathInput(view);
  vorn::InputSetPlaceholder(&view->pathInput, base::Str("Home"));
  vorn::InputSetPlaceholder(&view->filterInput, base::Str("/ to search"));
  ParseFileFilter(view);
  AppDirectoryScanLocationChanged(view);
}

void AppNewTab(AppView* view, vorn::Ctx* ctx) {
  if (!view) return;
  AppTabsInit(view);
  int leaf = view->dockFocused;
  if (!TabsIsLeaf(view, leaf)) return;
  TabsDismissFileMenu(view, ctx);
  int old = view->dock[leaf].active;
  AppTabPark(view);
  AppDockNode& node = view->dock[leaf];
  int count = (int)node.tabs.size();
  if (old >= 0 && old < count && node.tabs[old]) {
    AppTabCloneFrom(view, node.tabs[old]);
  } else {
    TabsClearHead(view);
    LoadHomeOrCwd(view);
  }
  int position = old < 0 ? 0 : std::min(old + 1, count);
  node.tabs.insert(node.tabs.begin() + position, new AppTab());
  node.active = position;
  view->textTabActive = view->textEditor != nullptr;
  AppInitTabInputs(view);
  AppSyncFeatureTimers(view);
}

void AppCloseTab(AppView* view, vorn::Ctx* ctx) {
  if (!view) return;
  AppTabsInit(view);
  int leaf = view->dockFocused;
  if (!TabsIsLeaf(view, leaf)) return;
  if (WindowCall(gWindowHooks.textTab.askSave, view)) return;
  int total = 0;
  for (int l : CollectLeaves(view)) total += (int)view->dock[l].tabs.size();
  if (total <= 1) {
    if (ctx && ctx->window) vorn::AppClose(ctx->window);
    return;
  }
  int closed = view->dock[leaf].active;
  if (!TabsValidTab(view, leaf, closed)) return;
  TabsDismissFileMenu(view, ctx);
  AppTabPark(view);
  // The slot now holds the closed tab's state.
  std::vector<AppTab*>& tabs = view->dock[leaf].tabs;
  delete tabs[closed];
  tabs.erase(tabs.begin() + closed);
  if (tabs.empty()) {
    DockRemoveLeaf(view, leaf);
    return;
  }
  int next = std::min(closed, (int)tabs.size() - 1);
  TabsSwapIn(view, leaf, next);
  AppDirectoryScanLocationChanged(view);
}

void AppStartPaneAtHome(AppView* view, vorn::Ctx* ctx) {
  if (!view) return;
  AppGoHome(view);
  if (ctx && ctx->window) vorn::InputFocus(&view->filterInput, ctx->app, ctx->window);
}

void TabsResetInputListeners(AppTab* tab) {
  // Listeners installed by another window's view do not belong here; the renderer installs fresh ones.
  tab->pathInput.onEvent = vorn::Listener{};
  tab->filterInput.onEvent = vorn::Listener{};
  tab->entryInput.onEvent = vorn::Listener{};
  tab->pathListenerInstalled = tab->filterListenerInstalled = false;
}

void AppInsertTabInDock(AppView* view, int leaf, AppTab* tab, int position) {
  if (!tab) return;
  if (!view) {
    delete tab;
    return;
  }
  TabsResetInputListeners(tab);
  if (view->dockRoot < 0) {
    TabsCreateFirstPane(view, tab);
    TabsSwapIn(view, view->dockRoot, 0);
    AppInitTabInputs(view);
    return;
  }
  int target = TabsIsLeaf(view, leaf) ? leaf : view->dockFocused;
  if (!TabsIsLeaf(view, target)) {
    delete tab;
    return;
  }
  int count = (int)view->dock[target].tabs.size();
  if (position < 0 || position > count) position = count;
  if (target != view->dockFocused) {
    view->dock[target].tabs.insert(view->dock[target].tabs.begin() + position, tab);
    view->dock[target].active = position;
    AppFocusDock(view, nullptr, target);
    return;
  }
  AppTabPark(view);
  view->dock[target].tabs.insert(view->dock[target].tabs.begin() + position, tab);
  TabsSwapIn(view, target, position);
  AppInitTabInputs(view);
}

AppTab* AppTakeTab(AppView* view, vorn::Ctx* ctx, int leaf, int tab) {
  if (!view || !TabsValidTab(view, leaf, tab)) return nullptr;
  bool head = leaf == view->dockFocused && tab == view->dock[leaf].active;
  if (head) {
    TabsDismissFileMenu(view, ctx);
    AppTabPark(view);
  }
  std::vector<AppTab*>& tabs = view->dock[leaf].tabs;
  AppTab* taken = tabs[tab];
  tabs.erase(tabs.begin() + tab);
  if (tabs.empty()) return taken;
  int& active = view->dock[leaf].active;
  if (head) {
    TabsSwapIn(view, leaf, std::min(tab, (int)tabs.size() - 1));
    AppInitTabInputs(view);
    return taken;
  }
  if (active > tab) active--;
  if (active >= (int)tabs.size()) active = (int)tabs.size() - 1;
  return taken;
}

void AppMoveTab(AppView* view, int from, int to) {
  if (!view || !TabsValidTab(view, view->dockFocused, from)) return;
  AppDockNode& node = view->dock[view->dockFocused];
  int count = (int)node.tabs.size();
  to = std::clamp(to, 0, count - 1);
  if (from == to) return;
  AppTab* moved = node.tabs[from];
  node.tabs.erase(node.tabs.begin() + from);
  node.tabs.insert(node.tabs.begin() + to, moved);
  if (node.active == from) {
    node.active = to;
  } else if (from < node.active && node.active <= to) {
    node.active--;
  } else if (to <= node.active && node.active < from) {
    node.active++;
  }
}

base::Str AppTabTitleTemp(const AppTab* tab) {
  if (!tab) return base::Str();
  base::Str title = tab->textEditor ? WindowCall(gWindowHooks.textTab.titleTemp, tab->textEditor)
                    : tab->terminal ? WindowCall(gWindowHooks.terminal.titleTemp, tab->terminal)
                                    : AppLocationTitleTemp(&tab->list);
  // A title is one line of the tab strip: a folder named with a line feed must not break it.
  return OneLineNameTemp(title);
}

void AppFreeTextTabs(AppView* view) {
  if (!view) return;
  WindowCall(gWindowHooks.textTab.free, view->textEditor);
  view->textEditor = nullptr;
  for (AppDockNode& node : view->dock) {
    for (AppTab* tab : node.tabs) {
      if (!tab) continue;
      WindowCall(gWindowHooks.textTab.free, tab->textEditor);
      tab->textEditor = nullptr;
    }
  }
  view->textTabActive = false;
}

void AppLeaveTextTab(AppView* view) {
  if (!view || (!view->textEditor && !view->terminal)) return;
  AppNewTab(view, nullptr);
}

void AppTabsDestroy(AppView* view) {
  if (!view) return;
  // The current tab goes back to its slot and is destroyed with the others. No input is blurred:
  // the window may be gone already.
  TabsParkHead(view);
  for (AppDockNode& node : view->dock) {
    for (AppTab* tab : node.tabs) delete tab;
    node.tabs.clear();
  }
  view->dock.clear();
  view->dock.shrink_to_fit();
  view->dockRoot = view->dockFocused = view->renderLeaf = -1;
}

// --- The split menu's state ---

// The window's state of the split menu; none without a window. It is keyed outside any element
// scope, so the button that opens it and the overlay that draws it find the same one.
vorn::PopupMenuState* SplitMenuState(vorn::Ctx* ctx, vorn::Entity<vorn::PopupMenuState>* id) {
  if (!ctx || !ctx->app || !ctx->window) return nullptr;
  vorn::Ctx top{ctx->app, ctx->window, ctx->arena, ctx->self, 0};
  vorn::Entity<vorn::PopupMenuState> e = vorn::component::PopupMenuStateFor(&top, base::Str("split-menu"));
  if (id) *id = e;
  return vorn::PopupMenuOf(ctx->app, e.id);
}

bool SplitMenuIsOpen(vorn::Ctx* ctx) {
  vorn::PopupMenuState* state = SplitMenuState(ctx);
  return state && state->open;
}

void SplitMenuDismissOutside(vorn::Ctx* ctx, float x, float y) {
  vorn::PopupMenuState* state = SplitMenuState(ctx);
  if (!state || !state->open) return;
  const vorn::Bounds& b = state->bounds;
  if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) return;
  vorn::PopupMenuDismiss(state, ctx);
}

// --- Pane queries and tab refresh ---

namespace {

// The real folders shown by the active tabs of every pane but the focused one, in dock order.
std::vector<FileList*> QueryOtherPaneDirs(AppView* view) {
  std::vector<FileList*> dirs;
  for (int leaf : CollectLeaves(view)) {
    const int active = view->dock[leaf].active;
    if (leaf == view->dockFocused || !TabsValidTab(view, leaf, active)) continue;
    AppTab* tab = view->dock[leaf].tabs[active];
    if (tab && FileListIsRealDir(&tab->list)) dirs.push_back(&tab->list);
  }
  return dirs;
}

// Runs an operation on a tab at the head: a parked tab is swapped in for it and back out. The
// path and filter texts move with it (a reload reads the filter text and writes the path field);
// the head's carets are put back afterwards, so a field being edited keeps its place.
template <typename Op>
bool RefreshAtHead(AppView* view, AppTab* tab, Op op) {
  if (tab == view) return op(view);
  vorn::Selection pathSel = view->pathInput.selection, filterSel = view->filterInput.selection;
  TabsSwapContents(view, tab);
  TabsSwapInputText(&view->pathInput, &tab->pathInput);
  TabsSwapInputText(&view->filterInput, &tab->filterInput);
  bool done = op(view);
  TabsSwapContents(view, tab);
  TabsSwapInputText(&view->pathInput, &tab->pathInput);
  TabsSwapInputText(&view->filterInput, &tab->filterInput);
  view->pathInput.selection = pathSel;
  view->filterInput.selection = filterSel;
  return done;
}

bool QueryIsSep(char c, char sep) { return c == sep || (sep == '\\' && c == '/'); }

// A folder path without its trailing separators ("/" counts as one beside a backslash separator);
// the root folder keeps its one separator, so that "/" still names the root.
base::Str QueryTrimFolder(base::Str path, char sep) {
  while (path.len > 1 && QueryIsSep(path.s[path.len - 1], sep)) path.len--;
  return path;
}

// The folder is the root or lies below it; both without trailing separators.
bool QueryFolderWithin(base::Str folder, base::Str root, char sep) {
  if (root.len <= 0 || folder.len < root.len || !FsNameEq(base::Str(folder.s, root.len), root, true)) return false;
  if (folder.len == root.len) return true;
  return QueryIsSep(root.s[root.len - 1], sep) || QueryIsSep(folder.s[root.len], sep);
}

}  // namespace

int AppDestDirs(AppView* view, base::Str* out, int max) {
  if (!view || !out || max <= 0 || view->dockRoot < 0) return 0;
  int count = 0;
  for (FileList* list : QueryOtherPaneDirs(view)) {
    if (count >= max) break;
    out[count++] = list->dir;
  }
  return count;
}

FileList* AppOtherPaneTab(AppView* view) {
  if (!view || view->dockRoot < 0) return nullptr;
  std::vector<FileList*> dirs = QueryOtherPaneDirs(view);
  return dirs.size() == 1 ? dirs[0] : nullptr;
}

bool AppRefreshTabsWhere(AppView* view, bool (*predicate)(AppTab* tab), bool (*refresh)(AppView* view)) {
  if (!view || !predicate || !refresh) return false;
  bool any = false, parkedRefreshed = false;
  AppTabRef refs[kAppTabsPerView];
  int count = AppCollectTabsWithHead(view, refs, kAppTabsPerView);
  for (int i = 0; i < count; i++) {
    AppTab* tab = refs[i].state;
    if (!predicate(tab)) continue;
    any = RefreshAtHead(view, tab, refresh) || any;
    parkedRefreshed = parkedRefreshed || tab != view;
  }
  // A parked tab's refresh set the scanner's query for that tab; the head's comes back.
  if (parkedRefreshed) AppApplyFilterMode(view);
  return any;
}

bool AppRefreshTabsShowingDirs(AppView* view, const base::Str* folders, int count) {
  if (!view || !folders || count <= 0) return false;
  base::Str separator = DirectoryScannerSeparator(view->scanner);
  const char sep = separator.len > 0 ? separator.s[0] : '/';
  bool any = false, parkedReloaded = false;
  AppTabRef refs[kAppTabsPerView];
  int tabs = AppCollectTabsWithHead(view, refs, kAppTabsPerView);
  for (int t = 0; t < tabs; t++) {
    AppTab* tab = refs[t].state;
    if (!FileListIsRealDir(&tab->list)) continue;
    base::Str location = QueryTrimFolder(tab->list.dir, sep);
    if (tab->list.isSearch) {
      // A flat view lists the whole tree: the scanner re-reads each changed folder inside it.
      for (int i = 0; i < count; i++) {
        base::Str folder = QueryTrimFolder(folders[i], sep);
        if (!QueryFolderWithin(folder, location, sep)) continue;
        DirectoryScannerRefreshDir(view->scanner, folder);
        any = true;
      }
      continue;
    }
    bool shown = false;
    for (int i = 0; i < count && !shown; i++) {
      base::Str folder = QueryTrimFolder(folders[i], sep);
      shown = folder.len > 0 && FsNameEq(folder, location, true);
    }
    if (!shown) continue;
    bool reloaded = RefreshAtHead(view, tab, [](AppView* v) { return ReloadPreservingState(v, false); });
    any = reloaded || any;
    parkedReloaded = parkedReloaded || (reloaded && tab != view);
  }
  if (parkedReloaded) AppApplyFilterMode(view);
  return any;
}

// --- Layout persistence ---

namespace {

// Saved trees deeper than this are refused, and no deeper tree is written.
constexpr int kLayoutMaxDepth = 32;

struct LayoutRestore {
  AppView* view;
  int next = 0;          // the next dock record to read
  int focusRecord = -1;  // FocusedDock as saved
  int focusLeaf = -1;    // the leaf built from that record
  int firstLeaf = -1;
};

// A saved share as the splitter allows it; a share that is no number counts as an even split.
float LayoutRatio(float saved) {
  if (std::isnan(saved)) return 0.5f;
  return std::clamp(saved, kDockRatioMin, kDockRatioMax);
}

// One tab of a restored pane: its location loaded at the head into a fresh state, the home view
// when the location no longer loads.
AppTab* LayoutTab(AppView* view, base::Str location) {
  AppTab* tab = new AppTab();
  AppTabSwap(view, tab);
  if (!AppLoadLocationToken(&view->list, location)) FileListLoadHome(&view->list);
  if (base::StrEq(location, "::clipboard-history")) WindowCall(gWindowHooks.fileOps.clipboardDefaultSort, view);
  AppPushLoc(view);
  AppTabSwap(view, tab);
  return tab;
}

void LayoutRestoreLeaf(LayoutRestore* r, int record, int leaf, int activeTab) {
  AppView* view = r->view;
  int count = WindowLayoutTabCount(record);
  std::vector<AppTab*> tabs;
  for (int i = 0; i < count; i++) {
    TempArenaScope scope;
    tabs.push_back(LayoutTab(view, WindowLayoutTabAt(record, i)));
  }
  if (tabs.empty()) tabs.push_back(LayoutTab(view, base::Str("::home")));
  view->dock[leaf].tabs = std::move(tabs);
  view->dock[leaf].active = activeTab >= 0 && activeTab < (int)view->dock[leaf].tabs.size() ? activeTab : 0;
  if (r->firstLeaf < 0) r->firstLeaf = leaf;
  if (record == r->focusRecord) r->focusLeaf = leaf;
}

// Builds the node of the next record and, for a split, its two subtrees; the node's index, or -1
// when a record is missing or the tree is too deep (what was built stays for the caller to free).
int LayoutRestoreNode(LayoutRestore* r, int parent, int depth) {
  if (depth >= kLayoutMaxDepth) return -1;
  int record = r->next++;
  bool split = false, vertical = false;
  float ratio = 0.5f;
  int activeTab = 0;
  if (!WindowLayoutDockAt(record, &split, &vertical, &ratio, &activeTab)) return -1;
  AppView* view = r->view;
  int node = DockAlloc(view);
  view->dock[node].parent = parent;
  if (!split) {
    LayoutRestoreLeaf(r, record, node, activeTab);
    return node;
  }
  view->dock[node].split = true;
  view->dock[node].vertical = vertical;
  view->dock[node].ratio = LayoutRatio(ratio);
  int first = LayoutRestoreNode(r, node, depth + 1);
  if (first < 0) return -1;
  view->dock[node].first = first;
  int second = LayoutRestoreNode(r, node, depth + 1);
  if (second < 0) return -1;
  view->dock[node].second = second;
  return node;
}

// The location a tab is saved with: the home view for an empty slot, a text tab's folder, else
// the list's location token.
base::Str LayoutLocationTemp(const AppTab* tab) {
  if (!tab) return base::Str("::home");
  if (tab->textEditor) return WindowCall(gWindowHooks.textTab.locationTemp, tab->textEditor);
  return AppLocationTokenTemp(&tab->list);
}

void LayoutSaveNode(AppView* view, int node, int depth, int* number, int* focused) {
  if (depth >= kLayoutMaxDepth || node < 0 || node >= (int)view->dock.size() || !view->dock[node].used) return;
  const AppDockNode& n = view->dock[node];
  int mine = (*number)++;
  if (n.split) {
    WindowLayoutAddDock(true, n.vertical, n.ratio, 0);
    LayoutSaveNode(view, n.first, depth + 1, number, focused);
    LayoutSaveNode(view, n.second, depth + 1, number, focused);
    return;
  }
  if (node == view->dockFocused) *focused = mine;
  WindowLayoutAddDock(false, false, 0.5f, n.active);
  for (int i = 0; i < (int)n.tabs.size(); i++) {
    TempArenaScope scope;
    const AppTab* tab = DockSlotState(view, node, i);
    WindowLayoutAddTab(LayoutLocationTemp(tab));
  }
}

}  // namespace

bool AppDockRestoreLayout(AppView* view) {
  if (!view || view->dockRoot >= 0) return false;
  // The placement is read but not applied: the window opens at its start-up size.
  int x = 0, y = 0, dx = 0, dy = 0, focusedDock = 0;
  bool maximized = false;
  if (!WindowLayoutGetPlacement(&x, &y, &dx, &dy, &maximized, &focusedDock)) return false;
  if (WindowLayoutDockCount() <= 0) return false;
  LayoutRestore r{view};
  r.focusRecord = focusedDock;
  int root = LayoutRestoreNode(&r, -1, 0);
  if (root < 0 || r.firstLeaf < 0) {
    AppTabsDestroy(view);
    return false;
  }
  int focus = r.focusLeaf >= 0 ? r.focusLeaf : r.firstLeaf;
  view->dockRoot = root;
  view->dockFocused = view->renderLeaf = focus;
  TabsClearHead(view);
  TabsSwapIn(view, focus, view->dock[focus].active);
  return true;
}

int AppDockSaveLayout(AppView* view) {
  if (!view) return 0;
  AppTabsInit(view);
  int number = 0, focused = 0;
  LayoutSaveNode(view, view->dockRoot, 0, &number, &focused);
  return focused;
}

// --- Refreshes across every window ---

namespace {

bool AppTabShowsHome(AppTab* tab) { return tab->list.isInfo && tab->list.placeKind == 0 && !tab->list.isSpecial; }

std::string AppRowName(const FileList* list, int i) {
  if (i < 0 || i >= list->count || !list->rows[i] || !list->rows[i]->name.s) return std::string();
  return std::string(list->rows[i]->name.s, (size_t)list->rows[i]->name.len);
}

// Reloads the home view of the current tab keeping its marks, cursor and anchor by row name;
// the scroll position is the tab's own and stays. The rows of the home view are few (locations,
// stores and favourites), so names are matched one by one.
bool AppReloadHomeKeepingState(AppView* view) {
  FileList* list = &view->list;
  std::vector<std::string> marked;
  for (int i = 0; i < list->count; i++) {
    if (list->rows[i] && list->rows[i]->selected) marked.push_back(AppRowName(list, i));
  }
  std::string cursor = AppRowName(list, view->cursor), anchor = AppRowName(list, view->anchor);
  if (!FileListLoadHome(list)) return false;
  for (const std::string& name : marked) {
    int i = FileListFindName(list, base::Str(name.data(), (int)name.size()));
    if (i >= 0) FileRowSetSelected(list->rows[i], true);
  }
  view->cursor = FileListFindName(list, base::Str(cursor.data(), (int)cursor.size()));
  view->anchor = FileListFindName(list, base::Str(anchor.data(), (int)anchor.size()));
  // The scanner sizes copies of the rows it was given and hands them back: it takes the new rows,
  // or its next snapshot would bring the old ones back.
  AppApplyFilterMode(view);
  return true;
}

// Views can close while a loop calls out (a reload may show a message); walk a copy.
std::vector<AppView*> AppViewsSnapshot() { return gFmViews; }

}  // namespace

void AppReloadHomeViews() {
  for (AppView* v : AppViewsSnapshot()) {
    if (!AppFmViewAlive(v)) continue;
    bool reloaded = false;
    if (v->quickListLoaded) reloaded = FileListLoadHome(&v->quickList) || reloaded;
    reloaded = AppRefreshTabsWhere(v, &AppTabShowsHome, &AppReloadHomeKeepingState) || reloaded;
    if (reloaded) AppInvalidateViewWindow(v);
  }
}

namespace {

// A location's file system or space came in (or changed): the home views show it.
const bool kHomeVolumesShown = (HomeVolumesSetOnChange(&AppReloadHomeViews), true);

}  // namespace

void AppRefreshDirsInAllViews(const base::Str* dirs, int count) {
  if (!dirs || count <= 0) return;
  for (AppView* v : AppViewsSnapshot()) {
    if (std::find(gFmViews.begin(), gFmViews.end(), v) == gFmViews.end()) continue;  // closed meanwhile
    if (AppRefreshTabsShowingDirs(v, dirs, count)) AppInvalidateViewWindow(v);
  }
}

void AppMarkDirDirty(base::Str dir) {
  TempArenaScope scope;
  base::Str canonical = dir.len > 0 ? CanonicalPathTemp(dir) : base::Str();
  if (canonical.len <= 0) return;
  FsForgetCachedAttributes(canonical);
  for (AppView* v : gFmViews) DirectoryScannerMarkDirty(v->scanner, canonical);
  AppRefreshDirsInAllViews(&canonical, 1);
}

void AppFreeClosedTextTabs() {
  for (AppView* v : gFmViews) {
    if (!AppWindowForView(v)) AppFreeTextTabs(v);
  }
}
