// The dock of a file-manager window. Until panes and tab strips are built, a window has one pane:
// ensure-dock gives it that pane, whose active slot parks while the head holds the tab's state;
// an inserted tab joins that pane and becomes the current tab. The other tabs of the pane stay
// parked (their strip is drawn with the panes). No saved layout is restored (it needs splits),
// and a changed folder reloads no tab (that waits for the reload that keeps selection and scroll).

#include "tabs.h"

#include <new>
#include <utility>

#include "app_view.h"
#include "text_editor.h"
#include "vorn/elements/element.h"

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
  std::swap(a->lastClickRow, b->lastClickRow);
  std::swap(a->rangeEndRow, b->rangeEndRow);
  std::swap(a->scrollTargetRow, b->scrollTargetRow);
  std::swap(a->typeCol, b->typeCol);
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

// A node slot: the first one not in use, else a new one; -1 when none can be made.
int TabsDockAlloc(AppView* view) {
  for (int i = 0; i < (int)view->dock.size(); i++) {
    if (view->dock[i].used) continue;
    view->dock[i] = AppDockNode{};
    return i;
  }
  view->dock.emplace_back();
  return (int)view->dock.size() - 1;
}

// Swaps the tab of a slot into the head; the slot keeps what the head held, as its parking tab.
void TabsSwapIn(AppView* view, int leaf, int index) {
  AppDockNode& node = view->dock[leaf];
  TabsSwapContents(view, node.tabs[index]);
  node.active = index;
  view->textTabActive = view->textEditor != nullptr;
}

// The first pane, with the given tab (its state already at the head or to be swapped in) as its
// only slot; it becomes root, focused and rendered pane.
void TabsCreateFirstPane(AppView* view, AppTab* slot) {
  int leaf = TabsDockAlloc(view);
  view->dock[leaf].tabs.push_back(slot);
  view->dock[leaf].active = 0;
  view->dockRoot = view->dockFocused = view->renderLeaf = leaf;
}

}  // namespace

void AppTabsInit(AppView* view) {
  if (!view || view->dockRoot >= 0) return;
  TabsCreateFirstPane(view, new AppTab());
}

void AppInitTabInputs(AppView*) {}

void AppInsertTabInDock(AppView* view, int leaf, AppTab* tab, int position) {
  if (!tab) return;
  if (!view) {
    delete tab;
    return;
  }
  if (view->dockRoot < 0) {
    TabsCreateFirstPane(view, tab);
    TabsSwapIn(view, view->dockRoot, 0);
    AppInitTabInputs(view);
    return;
  }
  int target = TabsIsLeaf(view, leaf) ? leaf : view->dockFocused;
  if (!TabsIsLeaf(view, target) || target != view->dockFocused) {
    delete tab;  // only the focused pane exists while panes cannot be split
    return;
  }
  AppDockNode& node = view->dock[target];
  int count = (int)node.tabs.size();
  if (position < 0 || position > count) position = count;
  // Park: the current tab's state goes back to its slot.
  if (node.active >= 0 && node.active < count && node.tabs[node.active]) TabsSwapContents(view, node.tabs[node.active]);
  node.tabs.insert(node.tabs.begin() + position, tab);
  TabsSwapIn(view, target, position);
  AppInitTabInputs(view);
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
  AppTabsInit(view);
  int position = view->dockFocused >= 0 ? view->dock[view->dockFocused].active + 1 : -1;
  AppInsertTabInDock(view, -1, new AppTab(), position);
}

void AppTabsDestroy(AppView* view) {
  if (!view) return;
  // The head keeps the current tab's state; the focused pane's active slot only parks.
  for (AppDockNode& node : view->dock) {
    for (AppTab* tab : node.tabs) delete tab;
    node.tabs.clear();
  }
  view->dock.clear();
  view->dockRoot = view->dockFocused = view->renderLeaf = -1;
}

vorn::El* RenderDock(AppView* view, vorn::Ctx* ctx) {
  AppTabsInit(view);
  return vorn::Div(ctx->arena)->Grow(1)->MinW(0)->MinH(0);
}

vorn::El* RenderSplitMenu(AppView*, vorn::Ctx*) { return nullptr; }
bool SplitMenuIsOpen(vorn::Ctx*) { return false; }

bool AppDockRestoreLayout(AppView*) { return false; }

void AppSplitDock(AppView*, vorn::Ctx*, vorn::DockDrop) {}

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
