// The dock of a file-manager window: a tree of two-way splits whose leaves are panes with ordered
// tabs. Nodes live in a vector by index and never move; freed slots are reused. The state of the
// focused pane's active tab is at the view's head; that tab's slot holds the parking record, whose
// contents are the empty state that circulates between slot and head. Every operation that
// changes the focused pane or its active tab parks the head first and swaps the new tab in.

#include "tabs.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "app_view.h"
#include "feature_timers.h"
#include "file_list_pane.h"
#include "file_list_view.h"
#include "file_ops.h"
#include "filter.h"
#include "home_view_posix.h"
#include "places.h"
#include "terminal.h"
#include "text_editor.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace {

bool TabsIsLeaf(const AppView* view, int node) {
  return node >= 0 && node < (int)view->dock.size() && view->dock[node].used && !view->dock[node].split;
}

// Exchanges what two tabs hold: every field but the five inputs and the flags of their listeners,
// which stay with their records (a window may point at an input) and are re-bound to the new
// contents.
void TabsSwapContents(AppTab* a, AppTab* b) {
  std::swap(a->list, b->list);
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
  std::swap(a->entryText, b->entryText);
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
}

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

bool TabsValidTab(const AppView* view, int leaf, int tab) {
  return TabsIsLeaf(view, leaf) && tab >= 0 && tab < (int)view->dock[leaf].tabs.size();
}

// The focused pane exists and its active index names one of its slots.
bool TabsFocusedActiveValid(const AppView* view) {
  int leaf = view->dockFocused;
  return TabsIsLeaf(view, leaf) && TabsValidTab(view, leaf, view->dock[leaf].active);
}

// --- Parking and swapping ---

// The file menu acts on the current tab: it loses its target whenever that tab changes.
void TabsDismissFileMenu(AppView* view, vorn::Ctx* ctx) {
  if (ctx) FileMenuDismiss(view, ctx);
}

// Inputs of the head that have the focus lose it, so that no window keeps editing text that is
// about to belong to another tab.
void TabsBlurHeadInputs(AppView* view) {
  vorn::InputState* inputs[] = {&view->pathInput, &view->filterInput, &view->entryInput, &view->clipboardInput,
                                &view->previewInput};
  for (vorn::InputState* input : inputs) {
    if (input->focused && input->window) vorn::InputBlur(input, view->app, input->window);
  }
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
  u8 viewSettings[sizeof(from->view)];
  std::copy(std::begin(from->view), std::end(from->view), viewSettings);
  TabsClearHead(view);
  if (!AppLoadLocationToken(&view->list, base::Str(token.data(), (int)token.size()))) FileListLoadHome(&view->list);
  AppResetList(view);
  view->sortColumn = sortColumn;
  view->sortDesc = sortDesc;
  std::copy(std::begin(viewSettings), std::end(viewSettings), view->view);
  AppPushLoc(view);
  AppSelectRowNamed(view, base::Str(name.data(), (int)name.size()));
}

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
  if (TextTabAskSave(view)) return;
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

void AppInsertTabInDock(AppView* view, int leaf, AppTab* tab, int position) {
  if (!tab) return;
  if (!view) {
    delete tab;
    return;
  }
  // Listeners installed by another window's view do not belong here; the renderer installs fresh ones.
  tab->pathInput.onEvent = vorn::Listener{};
  tab->filterInput.onEvent = vorn::Listener{};
  tab->entryInput.onEvent = vorn::Listener{};
  tab->pathListenerInstalled = tab->filterListenerInstalled = false;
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
  if (tab->textEditor) return TextTabTitleTemp(tab->textEditor);
  if (tab->terminal) return TerminalTitleTemp(tab->terminal);
  return AppLocationTitleTemp(&tab->list);
}

void AppFreeTextTabs(AppView* view) {
  if (!view) return;
  TextTabFree(view->textEditor);
  view->textEditor = nullptr;
  for (AppDockNode& node : view->dock) {
    for (AppTab* tab : node.tabs) {
      if (!tab) continue;
      TextTabFree(tab->textEditor);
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

// --- Rendering ---

namespace {

// Splits are not nested deeper than this; a deeper tree is drawn as empty panes.
constexpr int kDockRenderMaxDepth = 64;

vorn::El* DockRenderNode(AppView* view, vorn::Ctx* ctx, int node, int depth);

// The content of the tab at the head: text and terminal tabs have no renderer yet and show an
// empty area; every other tab is a file list.
vorn::El* DockTabContent(AppView* view, vorn::Ctx* ctx) {
  if (view->textEditor || view->terminal) return vorn::Div(ctx->arena);
  return RenderFileList(view, ctx);
}

// A pane: its active tab's content, rendered with that tab at the head (a pane without the focus
// swaps its tab in and back) and the pane as the rendered leaf; its bounds are recorded.
vorn::El* DockRenderLeaf(AppView* view, vorn::Ctx* ctx, int leaf) {
  const AppDockNode& node = view->dock[leaf];
  bool focused = leaf == view->dockFocused;
  AppTab* parked = !focused && TabsValidTab(view, leaf, node.active) ? node.tabs[node.active] : nullptr;
  vorn::El* pane = vorn::Div(ctx->arena)->FlexCol()->MinW(0)->MinH(0)->Grow(1);
  if (const vorn::Theme* theme = vorn::ThemeNow(ctx->app)) pane->Bg(vorn::ThemeTokenByKey(*theme, "background"));
  pane->BoundsOut(&view->dock[leaf].paneBounds);
  if (!focused && !parked) return pane;  // a pane without a tab (never between frames)
  int renderLeaf = view->renderLeaf;
  AppTab* paintTab = view->paintTab;
  view->renderLeaf = leaf;
  view->paintTab = nullptr;  // the pane's tab is at the head while its content is built
  // Only the tab state moves, not input texts: the head's inputs keep their caret and focus.
  if (parked) TabsSwapContents(view, parked);
  vorn::El* content = DockTabContent(view, ctx);
  if (parked) TabsSwapContents(view, parked);
  view->renderLeaf = renderLeaf;
  view->paintTab = paintTab;
  if (content) pane->Child(content->Grow(1)->MinH(0)->MinW(0));
  return pane;
}

// A split: its two children side by side or stacked, sized by the ratio, with a 1-point divider.
vorn::El* DockRenderSplit(AppView* view, vorn::Ctx* ctx, int node, int depth) {
  // Read once: the children render in between.
  const bool vertical = view->dock[node].vertical;
  const float ratio = view->dock[node].ratio;
  const int firstNode = view->dock[node].first, secondNode = view->dock[node].second;
  vorn::El* split = vorn::Div(ctx->arena)->MinW(0)->MinH(0)->Grow(1)->ItemsStretch();
  if (vertical) {
    split->FlexCol();
  } else {
    split->FlexRow();
  }
  split->BoundsOut(&view->dock[node].paneBounds);
  vorn::El* first = DockRenderNode(view, ctx, firstNode, depth + 1);
  vorn::El* second = DockRenderNode(view, ctx, secondNode, depth + 1);
  vorn::El* divider = vorn::Div(ctx->arena)->Shrink(0);
  if (vertical) {
    divider->H(1)->W(-2);
  } else {
    divider->W(1)->H(-2);
  }
  if (const vorn::Theme* theme = vorn::ThemeNow(ctx->app)) divider->Bg(vorn::ThemeTokenByKey(*theme, "border"));
  split->Child(first->Grow(ratio)->Shrink(1)->Basis(0)->MinW(0)->MinH(0));
  split->Child(divider);
  split->Child(second->Grow(1 - ratio)->Shrink(1)->Basis(0)->MinW(0)->MinH(0));
  return split;
}

vorn::El* DockRenderNode(AppView* view, vorn::Ctx* ctx, int node, int depth) {
  if (node < 0 || node >= (int)view->dock.size() || !view->dock[node].used || depth > kDockRenderMaxDepth) {
    return vorn::Div(ctx->arena)->Grow(1)->MinW(0)->MinH(0);
  }
  if (view->dock[node].split) return DockRenderSplit(view, ctx, node, depth);
  return DockRenderLeaf(view, ctx, node);
}

}  // namespace

vorn::El* RenderDock(AppView* view, vorn::Ctx* ctx) {
  if (!ctx) return nullptr;
  if (!view) return vorn::Div(ctx->arena)->Grow(1)->MinW(0)->MinH(0);
  AppTabsInit(view);
  return DockRenderNode(view, ctx, view->dockRoot, 0)->Grow(1)->MinW(0)->MinH(0);
}

vorn::El* RenderSplitMenu(AppView*, vorn::Ctx*) { return nullptr; }
bool SplitMenuIsOpen(vorn::Ctx*) { return false; }
void SplitMenuDismissOutside(vorn::Ctx*, float, float) {}

bool AppDockRestoreLayout(AppView*) { return false; }

bool AppRefreshTabsWhere(AppView* view, bool (*predicate)(AppTab* tab), bool (*refresh)(AppView* view)) {
  if (!view || !predicate || !refresh) return false;
  bool any = false, headMet = false;
  AppTabRef refs[kAppTabsPerView];
  int count = AppCollectTabs(view, refs, kAppTabsPerView);
  for (int i = 0; i < count; i++) {
    AppTab* tab = refs[i].state;
    if (refs[i].active) headMet = true;
    if (!predicate(tab)) continue;
    if (refs[i].active) {
      any = refresh(view) || any;
      continue;
    }
    // A parked tab is refreshed at the head and swapped back.
    TabsSwapContents(view, tab);
    any = refresh(view) || any;
    TabsSwapContents(view, tab);
  }
  if (!headMet && predicate(view)) any = refresh(view) || any;
  return any;
}

bool AppRefreshTabsShowingDirs(AppView*, const base::Str*, int) { return false; }
