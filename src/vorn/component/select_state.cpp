// The select's state operations: items replaced with the selection remapped by id, selection by
// index and value, the pick and close handlers that empty the search field and report events,
// and the blur and outside-press handling. Events come from the state's own entity (self), so
// subscribers hear nothing after it is dropped.

#include "vorn/component/select_state.h"

#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn::component {

namespace {

int SsFirstWithId(const SearchableListItem* items, int n, base::Str id) {
  for (int i = 0; items && i < n; i++) {
    if (SearchableIdEq(items[i].id, id)) return i;
  }
  return -1;
}

int SsFirstValidSelected(const SearchableListState* s) {
  for (int at : s->selected) {
    if (at >= 0 && at < s->item_count) return at;
  }
  return -1;
}

void SsEmptyQuery(SelectState* s) {
  if (s->query && InputValue(s->query).len > 0) TextReplaceWhole(s->query, base::Str(""));
}

template <class E>
void SsEmitFromSelf(SelectState* s, Ctx* ctx, const E& event) {
  if (ctx && ctx->app) EntityEmit(ctx->app, ctx->window, s->self.id, event);
}

}  // namespace

Entity<SelectState> SelectState::New(App* app) {
  Entity<SelectState> e = EntityNewState<SelectState>(app);
  SelectState* s = EntityGet(app, e);
  if (!s) return e;
  s->self = e;
  s->query = &s->query_input;
  s->on_change = Listen(e, &SelectState::OnListChange);
  s->on_close = Listen(e, &SelectState::OnListClose);
  return e;
}

SelectState* SelectState::Searchable(bool on) {
  searchable = on;
  return this;
}

void SelectState::SetItems(const SearchableListItem* list, int n) {
  // The old items are read here for their ids: the caller replaces the array, then calls this.
  base::Vec<int> kept;
  base::Str highlightId{};
  bool hadHighlight = false;
  if (items && item_count > 0) {
    int row = this->list.selected;
    if (row >= 0 && row < matched.Size() && matched[row] >= 0 && matched[row] < item_count) {
      highlightId = items[matched[row]].id;
      hadHighlight = true;
    }
    for (int at : selected) {
      if (at < 0 || at >= item_count) continue;
      int now = SsFirstWithId(list, n, items[at].id);
      bool dup = false;
      for (int k : kept) dup = dup || k == now;
      if (now >= 0 && !dup) kept.Append(now);
    }
  }
  int highlightItem = hadHighlight ? SsFirstWithId(list, n, highlightId) : -1;
  SearchableListSearch(this, list, n, base::Str(""));
  selected.Clear();
  for (int k : kept) selected.Append(k);
  kept.Free();
  SearchableListHighlight(this, SearchableListMatchedRow(this, highlightItem));
}

void SelectState::SetSelectedIndex(int i, Ctx* ctx) {
  if (i < 0 || i >= item_count) selected.Clear();
  else SearchableListSelectOnly(this, i);
  SearchableListHighlight(this, SearchableListMatchedRow(this, SsFirstValidSelected(this)));
  Notify(ctx);
}

void SelectState::SetSelectedIndex(const IndexPath* path, Ctx* ctx) {
  SetSelectedIndex(path ? SearchableListFlatIndex(this, *path) : -1, ctx);
}

void SelectState::SetSelectedValue(base::Str value, Ctx* ctx) {
  SsEmptyQuery(this);
  SearchableListSearch(this, items, item_count, base::Str(""));
  SetSelectedIndex(SsFirstWithId(items, item_count, value), ctx);
}

bool SelectState::SelectedIndex(IndexPath* out) const {
  int row = list.selected;
  if (row < 0 || row >= matched.Size()) return false;
  IndexPath p = SearchableListPath(this, matched[row]);
  if (p.row < 0) return false;
  if (out) *out = p;
  return true;
}

base::Str SelectState::SelectedValue() const {
  int at = SsFirstValidSelected(this);
  return at >= 0 ? items[at].id : base::Str{};
}

void SelectState::Focus(Window* window) {
  if (window && trigger_focus != 0) WindowSetFocusId(window, trigger_focus);
}

void SelectState::SetOpen(bool flag, Ctx* ctx) {
  if (open != flag) SelectToggleOpen(this, ctx);
}

void SelectState::ToggleMenu(Ctx* ctx) { SelectToggleOpen(this, ctx); }

void SelectToggleOpen(SelectState* s, Ctx* ctx) { SelectToggleOpen(static_cast<SearchableListState*>(s), ctx); }

void SelectState::OnToggle(SelectState* s, Ctx* ctx, const ClickEvent*) { SelectToggleOpen(s, ctx); }

void SelectState::ClearQueryAndRestore(Ctx* ctx) {
  SsEmptyQuery(this);
  SearchableListSearch(this, items, item_count, base::Str(""));
  SearchableListHighlight(this, SearchableListMatchedRow(this, SsFirstValidSelected(this)));
  Notify(ctx);
}

void SelectClear(SearchableListState* s, Ctx* ctx) {
  if (!s) return;
  s->selected.Clear();
  Notify(ctx);
}

void SelectClear(SelectState* s, Ctx* ctx) {
  if (!s) return;
  s->selected.Clear();
  SearchableListHighlight(s, -1);
  Notify(ctx);
  SsEmitFromSelf(s, ctx, SelectEvent{});
}

void SelectState::Clean(Ctx* ctx) { SelectClear(this, ctx); }

// --- Focus and outside presses ---

void SelectState::WatchBlur(Window* window) {
  // A closed window takes no subscriptions. (The headless platform keeps no platform window for
  // an open one, so that is not the test: its selects must close on blur as on the desktop.)
  if (!window || window->closed) return;
  if (trigger_focus == 0) trigger_focus = FocusHandleNew(window->app);
  if (list_focus == 0) list_focus = FocusHandleNew(window->app);
  Listener blur = Listen(self, &SelectState::OnBlur);
  if (window != watched_window) {
    watched_window = window;
    watched_query_focus = 0;
    WindowOnBlur(window, list_focus, blur);
    WindowOnBlur(window, trigger_focus, blur);
  }
  if (!query) return;
  if (query->focusId == 0) query->focusId = FocusHandleNew(window->app);
  if (query->focusId != watched_query_focus) {
    watched_query_focus = query->focusId;
    WindowOnBlur(window, query->focusId, blur);
  }
}

void SelectState::OnBlur(SelectState* s, Ctx* ctx, const void*) {
  if (!s || !ctx) return;
  int focused = WindowFocusedId(ctx->window);
  // Focus only moved inside the select: between the trigger, the list and its search field.
  bool inside = focused != 0 &&
                (focused == s->list_focus || focused == s->trigger_focus || (s->query && focused == s->query->focusId));
  if (inside) return;
  s->ClearQueryAndRestore(ctx);
  if (s->open) SelectToggleOpen(s, ctx);
  Notify(ctx);
}

void SelectState::OnMouseDownOut(SelectState* s, Ctx* ctx, const MouseDownEvent*) {
  if (!s || !s->open) return;
  SelectToggleOpen(s, ctx);
  if (ctx) s->Focus(ctx->window);
}

// --- Picks and closing ---

void SelectState::OnListChange(SelectState* s, Ctx* ctx, const ListEvent* e) {
  if (!s || !e || e->kind != ListEventConfirm) return;
  SelectEvent event;
  if (e->index >= 0 && e->index < s->item_count && s->items) {
    event.selected = true;
    event.index = SearchableListPath(s, e->index);
    event.value = s->items[e->index].id;
  }
  s->ClearQueryAndRestore(ctx);
  if (ctx) s->Focus(ctx->window);
  SsEmitFromSelf(s, ctx, event);
  if (s->was_open) SsEmitFromSelf(s, ctx, DismissEvent{});
}

void SelectState::OnListClose(SelectState* s, Ctx* ctx, const TickEvent*) {
  if (!s) return;
  s->ClearQueryAndRestore(ctx);
  SsEmitFromSelf(s, ctx, DismissEvent{});
}

}  // namespace vorn::component
