// The combobox state's commits and events, and the builder that fills a select from it. A change
// event fires once per committed difference from the snapshot (a reordered selection counts as
// one); a confirm event ends a single pick, a toggle that closed the popup or a press outside.

#include "vorn/component/combobox.h"

#include "vorn/component/translations.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn::component {

namespace {

// Keeps a searchable list's selection, open flag and query field in step, reports commits as
// events, and builds a Select wired to that state. The selection is a list of item indices, and
// the snapshot is a copy of it from the last commit. Picks arrive through OnListChange, which
// compares the two, emits what changed and then copies the selection over. Setters called from
// code refresh the snapshot as well, so their changes are not reported by the next pick.
// Combobox::IntoEl prepares the state first and then copies its collected settings into a fresh
// Select.
base::Str CbValueAt(const SearchableListState* s, int at) {
  return s->items && at >= 0 && at < s->item_count ? s->items[at].id : base::Str{};
}

// Keeps the order as well as the members, because OnListChange compares position by position.
void CbCopyInto(base::Vec<int>* to, const base::Vec<int>& from) {
  to->Clear();
  for (int v : from) to->Append(v);
}

void CbBlurQuery(ComboboxState* s, Ctx* ctx) {
  if (ctx && ctx->window && s->query.focused) InputBlur(&s->query, ctx->app, ctx->window);
}

}  // namespace

ComboboxState::~ComboboxState() { snapshot.Free(); }

Entity<ComboboxState> ComboboxState::New(App* app) {
  if (!app) return Entity<ComboboxState>{kNoEntity};
  Entity<ComboboxState> e = EntityNewState<ComboboxState>(app);
  if (ComboboxState* s = EntityGet(app, e)) {
    // Emit sends events from this id, so it has to be stored before the state can report anything.
    s->entity = e.id;
    s->on_change = Listen(e, &ComboboxState::OnListChange);
  }
  return e;
}

// Sets the combobox's own flag and the list's. CbPrepareState later derives the list's flag from
// multi_select, so the two must agree.
ComboboxState* ComboboxState::Multiple(bool on) {
  multi_select = on;
  SearchableListSetMultiple(this, on);
  return this;
}

ComboboxState* ComboboxState::Searchable(bool on) {
  searchable = on;
  return this;
}

void ComboboxState::SetItems(const SearchableListItem* list, int n) {
  SearchableListSearch(this, list, n, base::Str(""));
}

void ComboboxState::SetDelegate(const SearchableListDelegate& d) {
  delegate = d;
  has_delegate = true;
}

base::Str ComboboxState::SelectedValue() const {
  return selected.Size() > 0 ? CbValueAt(this, selected[0]) : base::Str{};
}

// While open the focus belongs to the list; while closed it belongs to the trigger.
int ComboboxState::FocusHandleNow() const { return open ? list_focus : trigger_focus; }

void ComboboxState::SetSelectedIndices(const IndexPath* paths, int n, Ctx* ctx) {
  SearchableListState::SetSelectedIndices(paths, n);
  // Taking the snapshot now means the next pick is compared with this selection. No event is
  // emitted for a change made from code.
  CbCopyInto(&snapshot, selected);
  Notify(ctx);
}

bool ComboboxState::AddSelectedIndex(IndexPath path, Ctx* ctx) {
  // A refused path leaves the snapshot alone and asks for no redraw.
  if (!SearchableListState::AddSelectedIndex(path)) return false;
  CbCopyInto(&snapshot, selected);
  Notify(ctx);
  return true;
}

bool ComboboxState::RemoveSelectedIndex(IndexPath path, Ctx* ctx) {
  if (!SearchableListState::RemoveSelectedIndex(path)) return false;
  CbCopyInto(&snapshot, selected);
  Notify(ctx);
  return true;
}

void ComboboxState::SetSelectedValues(const base::Str* values, int n, Ctx* ctx) {
  // The filter is dropped first, so values are looked up with no query narrowing the list.
  if (InputValue(&query).len > 0) TextReplaceWhole(&query, base::Str(""));
  SearchableListSearch(this, items, item_count, base::Str(""));
  selected.Clear();
  for (int v = 0; values && v < n; v++) {
    int at = -1;
    IndexPath path;
    // The delegate is asked first; when it does not know the value, the items are scanned by id.
    bool viaDelegate = has_delegate && delegate.Position(values[v], &path);
    if (viaDelegate) {
      at = SearchableListItemOfPath(items, item_count, path);
    } else {
      for (int i = 0; items && i < item_count && at < 0; i++) {
        if (SearchableIdEq(items[i].id, values[v])) at = i;
      }
    }
    bool dup = false;
    for (int k : selected) dup = dup || k == at;
    // Unknown and repeated values are skipped, and the order of the values is kept. With items a,
    // b, c and no delegate, the values c, x, a, c select 2, 0.
    if (at >= 0 && !dup) selected.Append(at);
  }
  CbCopyInto(&snapshot, selected);
  Notify(ctx);
}

void ComboboxState::ClearSelection(Ctx* ctx) {
  selected.Clear();
  snapshot.Clear();
  // Both lists are emptied before the event, so it carries no values. It is sent even when nothing
  // was selected.
  Emit(ctx, ComboboxEventChange);
  Notify(ctx);
}

void ComboboxState::Emit(Ctx* ctx, ComboboxEventKind kind) {
  if (!ctx || !ctx->app) return;
  base::Vec<base::Str> values;
  SelectedValues(&values);
  // The event points into the local values, which are freed right after the emit, so a listener
  // that keeps them must copy them.
  ComboboxEvent event{kind, values.els, values.Size()};
  EntityEmit(ctx->app, ctx->window, entity, event);
  values.Free();
}

void ComboboxState::SetQuery(base::Str text, Ctx* ctx) {
  TextReplaceWhole(&query, text);
  SearchableListSearch(this, items, item_count, text);
  Notify(ctx);
}

void ComboboxState::SetOpen(bool flag, Ctx* ctx) {
  // SelectToggleOpen flips the flag, so it may run only when the wanted state differs from the
  // current one.
  if (open != flag) {
    SelectToggleOpen(this, ctx);
    if (flag) {
      if (ctx && ctx->window && searchable) InputFocus(&query, ctx->app, ctx->window);
      return;
    }
  } else if (flag) {
    return;
  }
  // Reached after closing and also when already closed, so a query field that still holds the
  // focus loses it in both cases.
  CbBlurQuery(this, ctx);
}

void ComboboxState::Focus(Window* window) const {
  if (window && trigger_focus != 0) WindowSetFocusId(window, trigger_focus);
}

// --- Handlers ---

void ComboboxState::OnListChange(ComboboxState* s, Ctx* ctx, const ListEvent* e) {
  if (!s || !e || e->kind != ListEventConfirm) return;
  // Equal sizes are checked first, which keeps the snapshot index in range. Going from a, b to b,
  // a differs at position 0 and so counts as a change.
  bool unchanged = s->selected.Size() == s->snapshot.Size();
  for (int i = 0; unchanged && i < s->selected.Size(); i++) {
    unchanged = SearchableIdEq(CbValueAt(s, s->selected[i]), CbValueAt(s, s->snapshot[i]));
  }
  base::Str confirmed = CbValueAt(s, e->index);
  bool confirmedSelected = false;
  for (int at : s->selected) confirmedSelected = confirmedSelected || SearchableIdEq(CbValueAt(s, at), confirmed);
  // The snapshot moves on before the event, so a listener that alters the selection starts from
  // the new commit.
  CbCopyInto(&s->snapshot, s->selected);
  if (!unchanged) s->Emit(ctx, ComboboxEventChange);
  // Multiple selection stops here and stays open. A single pick that changed nothing and is not
  // selected was not taken: no confirm follows, and a popup that has closed is opened again.
  // Picking the selected item again does continue, giving a confirm without a change.
  if (s->multi_select || (unchanged && !confirmedSelected)) {
    if (!s->multi_select && !s->open) SelectToggleOpen(s, ctx);
    return;
  }
  if (s->has_delegate) {
    IndexPath path = SearchableListPath(s, e->index);
    s->delegate.OnConfirm(s, path, false);
  }
  s->Emit(ctx, ComboboxEventConfirm);
  // The popup may already be closed by now, and an unguarded toggle would open it again.
  if (s->open) SelectToggleOpen(s, ctx);
  CbBlurQuery(s, ctx);
  if (ctx) s->Focus(ctx->window);
}

void ComboboxState::OnToggle(ComboboxState* s, Ctx* ctx, const ClickEvent*) {
  if (!s) return;
  bool wasOpen = s->open;
  s->SetOpen(!s->open, ctx);
  // Only closing confirms and returns the focus to the trigger; opening emits nothing.
  if (wasOpen && !s->open) {
    s->Emit(ctx, ComboboxEventConfirm);
    if (ctx) s->Focus(ctx->window);
  }
}

void ComboboxState::OnClear(ComboboxState* s, Ctx* ctx, const ClickEvent*) {
  if (s) s->ClearSelection(ctx);
}

void ComboboxState::OnMouseDownOut(ComboboxState* s, Ctx* ctx, const MouseDownEvent* e) {
  if (!s || !s->open) return;
  const Bounds& b = s->trigger_bounds;
  // A press on the trigger itself leaves the popup open: the trigger takes no clicks while it
  // is shown, so this press would otherwise close and nothing reopen it.
  if (e && e->x >= b.x && e->x < b.x + b.w && e->y >= b.y && e->y < b.y + b.h) return;
  s->Emit(ctx, ComboboxEventConfirm);
  // The flag is read again because a listener of the confirm event may have closed the popup, and
  // the toggle would then reopen it.
  if (s->open) SelectToggleOpen(s, ctx);
  CbBlurQuery(s, ctx);
  if (ctx) s->Focus(ctx->window);
}

// --- Trigger context ---

int ComboboxTriggerContext::SelectionCount() const { return state ? state->selected.Size() : 0; }

int ComboboxTriggerContext::SelectionIndex(int i) const {
  // The range check also covers a missing state, whose count is 0, so state is not dereferenced
  // then.
  return i >= 0 && i < SelectionCount() ? state->selected[i] : -1;
}

const SearchableListItem* ComboboxTriggerContext::SelectionItem(int i) const {
  int at = SelectionIndex(i);
  // An index can outlast the item list it was made for, so it is checked against the current
  // count.
  if (at < 0 || !state->items || at >= state->item_count) return nullptr;
  return &state->items[at];
}

base::Str ComboboxTriggerContext::Placeholder() const { return has_placeholder ? placeholder : base::Str{}; }

// --- Builder ---

Combobox* Combobox::New(Ctx* ctx, base::Str id, Entity<SearchableListState> state, InputState* query) {
  Combobox* b = BuilderNew<Combobox>(ctx);
  if (!b) return nullptr;
  b->select.arena = CtxArena(ctx);
  b->select.ctx = ctx;
  b->select.id = id;
  b->select.state = state;
  b->select.header.query = query;
  return b;
}

Combobox* Combobox::New(Ctx* ctx, base::Str id, Entity<ComboboxState> state) {
  // The query is passed as null because IntoEl takes it from the state, depending on the
  // searchable flag.
  Combobox* b = New(ctx, id, ComboboxListEntity(state), nullptr);
  if (!b) return nullptr;
  b->combo_state = state;
  if (ComboboxState* s = EntityGet(CtxApp(ctx), state)) {
    s->entity = state.id;
    // Each builder made over this state switches searching on, so a caller who wants it off has to
    // say so after New.
    s->searchable = true;
    s->on_change = Listen(state, &ComboboxState::OnListChange);
  }
  return b;
}

Combobox* Combobox::SearchPlaceholder(base::Str text) {
  search_placeholder = text;
  return this;
}

Combobox* Combobox::Multiple(bool on) {
  App* app = CtxApp(select.ctx);
  // A combobox state also keeps its own multi_select flag; a plain list state has only the list's.
  if (ComboboxState* cs = EntityGet(app, combo_state)) cs->Multiple(on);
  else SearchableListSetMultiple(SearchableListStateOf(app, select.state), on);
  return this;
}

Combobox* Combobox::MaxSelected(int n) {
  if (SearchableListState* s = SearchableListStateOf(CtxApp(select.ctx), select.state)) s->max_selected = n;
  return this;
}

Combobox* Combobox::OnQueryFocus(Listener l) {
  select.header.on_query_focus = l;
  return this;
}

Combobox* Combobox::RenderTrigger(void* user, ComboboxTriggerFn fn) {
  render_trigger = fn;
  render_trigger_user = user;
  return this;
}

Combobox* Combobox::RenderFooter(void* user, ComboboxElFn fn) {
  render_footer = fn;
  render_footer_user = user;
  return this;
}

Combobox* Combobox::RenderEmpty(void* user, ComboboxElFn fn) {
  render_empty = fn;
  render_empty_user = user;
  return this;
}

Combobox* Combobox::Refine(const Style& style, u32 mask) {
  // Replaces the style and mask of an earlier call; the two are not merged.
  refine.style = style;
  refine.mask = mask;
  return this;
}

Combobox* Combobox::Refiner(ElRefiner r) {
  refiner = r;
  return this;
}

namespace {

// Steps 4.1 to 4.7: the state takes the items and the flags; the renderers fill the select.
void CbPrepareState(Combobox* b, ComboboxState* cs) {
  Select& f = b->select;
  // Comes before the renderers, so a trigger renderer that reads the selection's items finds the
  // current list.
  SearchableListSearch(cs, f.header.items, f.header.item_count, base::Str(""));
  cs->multiple = cs->multi_select;
  // A single pick closes the popup, while multiple selection keeps it open for more.
  cs->close_on_pick = !cs->multi_select;
  cs->suppress_confirm = true;
  if (f.header.has_delegate) {
    cs->delegate = f.header.delegate;
    cs->has_delegate = true;
  }
  if (b->render_trigger) {
    ComboboxTriggerContext trigger;
    trigger.state = cs;
    trigger.placeholder = f.placeholder;
    trigger.has_placeholder = f.placeholder.s && f.placeholder.len > 0;
    trigger.open = cs->open;
    trigger.disabled = f.disabled;
    trigger.size = f.header.size;
    f.trigger_el = b->render_trigger(f.ctx, b->render_trigger_user, &trigger);
  }
  if (b->render_footer) f.header.footer = b->render_footer(f.ctx, b->render_footer_user);
  // A listener set by the caller is kept; the state's own handler only fills an empty place.
  if (f.on_toggle.Empty()) f.on_toggle = Listen(b->combo_state, &ComboboxState::OnToggle);
  if (f.on_clear.Empty()) f.on_clear = Listen(b->combo_state, &ComboboxState::OnClear);
}

}  // namespace

El* Combobox::IntoEl() {
  Ctx* ctx = select.ctx;
  ComboboxState* cs = EntityGet(CtxApp(ctx), combo_state);
  // With a combobox state this overrides any query set on the builder; null leaves the select
  // without a search field.
  if (cs) select.header.query = cs->searchable ? &cs->query : nullptr;
  if (select.header.query) {
    base::Str text = search_placeholder.len > 0 ? search_placeholder : Tr("ComboBox.search_placeholder");
    InputSetPlaceholder(select.header.query, text);
  }
  if (cs) CbPrepareState(this, cs);
  Select* s = Select::New(ctx, select.id, select.state);
  El* el = nullptr;
  if (s) {
    *s = select;
    // The copy above overwrote everything Select::New had set, so the arena and the defaults below
    // must follow it.
    s->arena = CtxArena(ctx);
    if (s->empty_text.len <= 0) s->empty_text = Tr("ComboBox.empty");
    if (refine.mask != 0) s->trigger_refine = refine;
    s->trigger_refiner = refiner;
    if (render_empty) s->empty_el = render_empty(ctx, render_empty_user);
    if (cs) {
      s->on_mouse_down_out = Listen(combo_state, &ComboboxState::OnMouseDownOut);
      // The select reports the trigger's bounds into the state, where OnMouseDownOut tests presses
      // against them.
      s->trigger_bounds_out = &cs->trigger_bounds;
    }
    el = s->IntoEl();
  }
  // A heap builder is destroyed and freed here, so it serves a single IntoEl call.
  if (!select.arena) {
    this->~Combobox();
    BuilderFree(nullptr, this);
  }
  return el;
}

}  // namespace vorn::component
