// The dock of a file-manager window. Until panes are built, every window has exactly one pane
// whose only tab is the view's head: ensure-dock has nothing to create, there are no parked
// tabs to refresh or destroy, no saved layout can be restored (it would need panes), and a
// changed folder reloads no tab (that waits for the reload that keeps selection and scroll).
// Inserting a tab shows it in that one pane in place of the current tab, which it closes.

#include "tabs.h"

#include <utility>

#include "app_view.h"
#include "text_editor.h"
#include "vorn/elements/element.h"

namespace {

// Exchanges what two tabs show (list, tools, history, cursor, sort and view settings). The
// inputs stay with their records: the head's inputs are re-bound to the new contents.
void TabsSwapContents(AppTab* a, AppTab* b) {
  std::swap(a->list, b->list);
  std::swap(a->textEditor, b->textEditor);
  std::swap(a->terminal, b->terminal);
  std::swap(a->diskTree, b->diskTree);
  for (int i = 0; i < kAppHistoryMax; i++) std::swap(a->history[i], b->history[i]);
  std::swap(a->historyCount, b->historyCount);
  std::swap(a->historyIndex, b->historyIndex);
  std::swap(a->filterMode, b->filterMode);
  std::swap(a->filterText, b->filterText);
  std::swap(a->entryEditing, b->entryEditing);
  std::swap(a->entryRow, b->entryRow);
  std::swap(a->cursor, b->cursor);
  std::swap(a->anchor, b->anchor);
  std::swap(a->sortColumn, b->sortColumn);
  std::swap(a->sortDesc, b->sortDesc);
  std::swap(a->view, b->view);
  std::swap(a->pointerInside, b->pointerInside);
}

}  // namespace

void AppTabsInit(AppView*) {}

void AppInitTabInputs(AppView*) {}

void AppInsertTabInDock(AppView* view, int, AppTab* tab, int) {
  if (!tab) return;
  if (!view) {
    delete tab;
    return;
  }
  // The listeners of the tab's inputs belonged to another view; the renderer installs fresh ones.
  view->pathListenerInstalled = false;
  view->filterListenerInstalled = false;
  TabsSwapContents(view, tab);
  view->textTabActive = view->textEditor != nullptr;
  delete tab;  // now holds the contents of the tab it replaced
  AppInitTabInputs(view);
}

void AppFreeTextTabs(AppView* view) {
  if (!view) return;
  TextTabFree(view->textEditor);
  view->textEditor = nullptr;
}

void AppTabsDestroy(AppView*) {}

vorn::El* RenderDock(AppView* view, vorn::Ctx* ctx) {
  AppTabsInit(view);
  return vorn::Div(ctx->arena)->Grow(1)->MinW(0)->MinH(0);
}

vorn::El* RenderSplitMenu(AppView*, vorn::Ctx*) { return nullptr; }

bool AppDockRestoreLayout(AppView*) { return false; }

bool AppRefreshTabsWhere(AppView* view, bool (*predicate)(AppTab* tab), bool (*refresh)(AppView* view)) {
  if (!view || !predicate || !refresh) return false;
  return predicate(view) && refresh(view);
}

bool AppRefreshTabsShowingDirs(AppView*, const base::Str*, int) { return false; }
