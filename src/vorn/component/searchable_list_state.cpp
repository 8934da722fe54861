// The searchable list state's selection rules, search, paths, the delegate's fallbacks and the
// key actions of the "List" and "Select" contexts. Items are known by id: two items with the same
// id are one selection. Every reader checks a selected index against the installed items before
// using it, so a selection left over from longer items is skipped rather than read.

#include "vorn/component/searchable_list_state.h"

#include "vorn/base/str.h"
#include "vorn/component/combobox.h"
#include "vorn/component/label.h"
#include "vorn/component/searchable_items.h"
#include "vorn/component/select_state.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/base_init.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"

namespace vorn::component {

namespace {

bool SlsValidFlat(int flat, int count) { return flat >= 0 && flat < count; }

// The first entry of `selected` naming an item with the id of items[index]; -1 when none.
int SlsSelectedPositionOfId(const SearchableListState* s, const SearchableListItem* items, int count, int index) {
  // Out-of-range entries are skipped, but items[index] is read without a check, so callers must
  // validate index first. Matching by id means a copy of a selected item elsewhere in the list is
  // found too.
  for (int p = 0; p < s->selected.Size(); p++) {
    int at = s->selected[p];
    if (SlsValidFlat(at, count) && SearchableIdEq(items[at].id, items[index].id)) return p;
  }
  return -1;
}

// Compares positions, not ids, unlike SlsSelectedPositionOfId; the path functions use it to refuse
// a duplicate entry.
bool SlsIsSelectedIndex(const SearchableListState* s, int index) {
  for (int at : s->selected) {
    if (at == index) return true;
  }
  return false;
}

// Without a context there is no app or window to call the listener with, so the call is dropped.
void SlsCallListener(Ctx* ctx, const Listener& l, const void* event) {
  if (ctx) ListenerCall(ctx->app, ctx->window, l, event);
}

}  // namespace

int SearchableListItemOfPath(const SearchableListItem* items, int count, IndexPath path) {
  // The scan below compares only section and row; the path's third part plays no role.
  if (!items || path.section < 0 || path.row < 0) return -1;
  int seen = 0;
  // With item sections 0, 0, 1, 1 the path (1, 1) skips items 0 and 1, counts item 2 as row 0 and
  // returns 3. Items of one section need not be adjacent for this to work.
  for (int i = 0; i < count; i++) {
    if (items[i].section != path.section) continue;
    if (seen == path.row) return i;
    seen++;
  }
  return -1;
}

// The three vectors are released here by hand. The items pointer is left alone because the state
// only points at an array installed by SearchableListSearch.
SearchableListState::~SearchableListState() {
  selected.Free();
  matched.Free();
  flat_items.Free();
}

SearchableListState* SearchableListStateOf(App* app, EntityId id) {
  if (!app) return nullptr;
  // The drop function serves as the entity's type tag. Each match casts to the exact stored type
  // first and lets the language convert that to the base, so a new state type built on
  // SearchableListState needs its own test here.
  if (EntityHasDrop(app, id, &EntityDropT<SearchableListState>)) {
    return static_cast<SearchableListState*>(EntityGet(app, id));
  }
  if (EntityHasDrop(app, id, &EntityDropT<SelectState>)) return static_cast<SelectState*>(EntityGet(app, id));
  if (EntityHasDrop(app, id, &EntityDropT<ComboboxState>)) return static_cast<ComboboxState*>(EntityGet(app, id));
  return nullptr;
}

// --- Paths ---

IndexPath SearchableListPath(const SearchableListState* s, int flat) {
  if (!s || !s->items || !SlsValidFlat(flat, s->item_count)) return IndexPath{0, -1, 0};
  int section = s->items[flat].section, row = 0;
  // The comparison adds 1 for each earlier item of the same section. With sections 0, 0, 1, 1,
  // item 3 gets row 1 because only item 2 counts, which SearchableListFlatIndex maps back to 3.
  for (int j = 0; j < flat; j++) row += s->items[j].section == section;
  return IndexPath{section, row, 0};
}

int SearchableListFlatIndex(const SearchableListState* s, IndexPath path) {
  if (!s || !s->items || s->item_count <= 0) return -1;
  return SearchableListItemOfPath(s->items, s->item_count, path);
}

// --- Delegate fallbacks ---

SearchableListDelegate SearchableListDelegate::Items(const SearchableListItem* list, int count) {
  // Only the pointer and the count are stored, so the array has to stay alive as long as the
  // delegate is used.
  SearchableListDelegate d;
  d.items = list;
  d.item_count = count;
  return d;
}

// Borrows the array of group pointers as Items does its array. Once groups is set it takes
// precedence over a flat array in the fallbacks below, and a null group reads as an empty section
// without a title.
SearchableListDelegate SearchableListDelegate::Groups(SearchableGroup* const* list, int count) {
  SearchableListDelegate d;
  d.groups = list;
  d.group_count = count;
  return d;
}

int SearchableListDelegate::SectionsCount(const App* app) const {
  // The callback takes a mutable App, hence the cast. Position asks for the count with a null app,
  // so a callback must cope with that.
  if (sectionsCount) return sectionsCount(user_data, const_cast<App*>(app));
  // A flat array counts as one section, number 0, even when it is empty.
  return groups ? group_count : 1;
}

base::Str SearchableListDelegate::SectionTitle(int section) const {
  if (sectionTitle) return sectionTitle(user_data, section);
  if (groups && section >= 0 && section < group_count && groups[section]) return groups[section]->title;
  return base::Str{};
}

int SearchableListDelegate::ItemsCount(int section) const {
  if (itemsCount) return itemsCount(user_data, section);
  if (groups) {
    return section >= 0 && section < group_count && groups[section] ? groups[section]->items.Size() : 0;
  }
  return section == 0 ? item_count : 0;
}

// The callback gets the path unchecked; only the fallbacks test the section and row, returning
// null for a path that names nothing.
const SearchableListItem* SearchableListDelegate::Item(IndexPath path) const {
  if (item) return item(user_data, path);
  if (path.row < 0) return nullptr;
  if (groups) {
    if (path.section < 0 || path.section >= group_count || !groups[path.section]) return nullptr;
    const base::Vec<SearchableListItem>& list = groups[path.section]->items;
    return path.row < list.Size() ? &list[path.row] : nullptr;
  }
  return path.section == 0 && items && path.row < item_count ? &items[path.row] : nullptr;
}

bool SearchableListDelegate::Matches(const SearchableListItem* it, base::Str query) const {
  if (matches) return matches(user_data, it, query);
  return SearchableItemMatches(it, query);
}

// A null result means the delegate draws nothing of its own for this row.
El* SearchableListDelegate::RenderItem(Ctx* ctx, IndexPath path, const SearchableListItem* it, bool checked) const {
  return renderItem ? renderItem(user_data, ctx, path, it, checked) : nullptr;
}

El* SearchableListDelegate::RenderSectionHeader(Ctx* ctx, int section) const {
  return renderSectionHeader ? renderSectionHeader(user_data, ctx, section) : nullptr;
}

bool SearchableListDelegate::IsItemEnabled(IndexPath path, const SearchableListItem* it, const App* app) const {
  if (isItemEnabled) return isItemEnabled(user_data, path, it, const_cast<App*>(app));
  return it && !it->disabled && !it->locked;
}

bool SearchableListDelegate::IsItemChecked(IndexPath path, const SearchableListItem* it,
                                           const SearchableListState* state, const App* app) const {
  if (isItemChecked) return isItemChecked(user_data, path, it, state, const_cast<App*>(app));
  if (!it || !state) return false;
  // The path is turned back into a flat index since the selection is stored as indices. A path
  // that names no item becomes -1, which reads as unchecked.
  return SearchableListIsChecked(state, state->items, state->item_count, SearchableListFlatIndex(state, path));
}

// A callback replaces the default entirely: the selection changes only if the callback changes it,
// for instance by calling SearchableListApply itself.
void SearchableListDelegate::OnWillChange(SearchableListState* state, const SearchableListChange* changes,
                                          int count) const {
  if (onWillChange) {
    onWillChange(user_data, state, changes, count);
    return;
  }
  if (state) SearchableListApply(state, state->items, state->item_count, changes, count);
}

bool SearchableListDelegate::Position(base::Str value, IndexPath* out) const {
  if (position) return position(user_data, value, out);
  // Sections and rows are walked in order through the delegate's own accessors, so callbacks are
  // honoured and the first item with the id wins. The output is written only on success.
  int sections = SectionsCount(nullptr);
  for (int s = 0; s < sections; s++) {
    int n = ItemsCount(s);
    for (int r = 0; r < n; r++) {
      const SearchableListItem* it = Item(IndexPath{s, r, 0});
      if (!it || !SearchableIdEq(it->id, value)) continue;
      if (out) *out = IndexPath{s, r, 0};
      return true;
    }
  }
  return false;
}

void SearchableListDelegate::OnConfirm(SearchableListState* state, IndexPath path, bool secondary) const {
  if (onConfirm) onConfirm(user_data, state, path, secondary);
}

// --- Selection rules ---

bool SearchableListIsChecked(const SearchableListState* s, const SearchableListItem* items, int count, int flat) {
  if (!s || !items || !SlsValidFlat(flat, count)) return false;
  // A locked item reads as checked whatever the selection or the delegate says, so this test comes
  // before both.
  if (items[flat].locked) return true;
  // The raw callback is tested and called here, not the IsItemChecked method: that method's
  // fallback calls this function, and the two would recurse without end.
  if (s->has_delegate && s->delegate.isItemChecked) {
    return s->delegate.isItemChecked(s->delegate.user_data, SearchableListPath(s, flat), &items[flat], s, nullptr);
  }
  return SlsSelectedPositionOfId(s, items, count, flat) >= 0;
}

bool SearchableListIsEnabled(const SearchableListState* s, const SearchableListItem* items, int count, int flat) {
  if (!s || !items || !SlsValidFlat(flat, count)) return false;
  const SearchableListItem& it = items[flat];
  // The delegate can only refuse an item. One it accepts must still pass the disabled, locked and
  // limit tests below.
  if (s->has_delegate && s->delegate.isItemEnabled &&
      !s->delegate.isItemEnabled(s->delegate.user_data, SearchableListPath(s, flat), &it, nullptr)) {
    return false;
  }
  if (it.disabled || it.locked) return false;
  // A full selection can still be reduced, never extended.
  if (s->max_selected > 0 && s->selected.Size() >= s->max_selected) {
    return SlsSelectedPositionOfId(s, items, count, flat) >= 0;
  }
  return true;
}

void SearchableListChangesFor(const SearchableListState* s, const SearchableListItem* items, int count, int flat,
                              base::Vec<SearchableListChange>* out) {
  if (!out) return;
  out->Clear();
  if (!s) return;
  // In multiple mode a pick is a toggle: a checked item yields one removal, an unchecked one a
  // single addition.
  if (s->multiple) {
    out->Append(SearchableListChange{SearchableListIsChecked(s, items, count, flat), flat});
    return;
  }
  // Single: remove everything, then add the pick, even when it was the selected one already.
  for (int at : s->selected) out->Append(SearchableListChange{true, at});
  out->Append(SearchableListChange{false, flat});
}

void SearchableListApply(SearchableListState* s, const SearchableListItem* items, int count,
                         const SearchableListChange* changes, int n) {
  if (!s || !items || !changes) return;
  for (int c = 0; c < n; c++) {
    int index = changes[c].index;
    // The id lookup below reads items[index], so an index outside the items has to be dropped
    // before it.
    if (!SlsValidFlat(index, count)) continue;
    int pos = SlsSelectedPositionOfId(s, items, count, index);
    if (!changes[c].remove) {
      // Room is measured at each change, so removals earlier in the same batch count. With a limit
      // of 1, remove 2 then add 5 ends with item 5; the reverse order would lose the addition.
      bool room = s->max_selected <= 0 || s->selected.Size() < s->max_selected;
      // An item whose id is already present is not added again, and an addition past the limit is
      // dropped silently.
      if (pos == -1 && room) s->selected.Append(index);
      continue;
    }
    // Reached with a selected index only if SearchableIdEq does not match an item with itself; the
    // exact position then decides.
    if (pos < 0) {
      for (int p = 0; p < s->selected.Size(); p++) {
        if (s->selected[p] == index) {
          pos = p;
          break;
        }
      }
    }
    if (pos >= 0) s->selected.RemoveAt(pos);
  }
}

bool SearchableListClick(SearchableListState* s, int flat) {
  if (!s) return false;
  base::Vec<SearchableListChange> changes;
  SearchableListChangesFor(s, s->items, s->item_count, flat, &changes);
  // A delegate's callback takes over the change. The array is freed right after the call, so the
  // callback must copy what it wants to keep.
  if (s->has_delegate && s->delegate.onWillChange) {
    s->delegate.onWillChange(s->delegate.user_data, s, changes.els, changes.Size());
  } else {
    SearchableListApply(s, s->items, s->item_count, changes.els, changes.Size());
  }
  changes.Free();
  // The answer depends on the mode alone, not on whether the selection changed: picking the
  // selected item again still closes a single list.
  return !s->multiple && s->close_on_pick;
}

void SearchableListSelectOnly(SearchableListState* s, int flat) {
  if (!s) return;
  // The index is stored without a range check or a look at the limit; readers skip it if it names
  // no item.
  s->selected.Clear();
  if (flat >= 0) s->selected.Append(flat);
}

void SearchableListSetMultiple(SearchableListState* s, bool multiple) {
  if (!s) return;
  s->multiple = multiple;
  // close_on_pick is overwritten on each call, so a caller wanting another value must set it
  // afterwards. The existing selection is kept, even when switching to single.
  s->close_on_pick = !multiple;
}

// --- Search and highlight ---

void SearchableListSearch(SearchableListState* s, const SearchableListItem* items, int n, base::Str query) {
  if (!s) return;
  base::Str q = base::StrTrim(query);
  // The array is borrowed, not copied, and must outlive its use by the state. Null items count as
  // zero whatever n says.
  s->items = items;
  s->item_count = items && n > 0 ? n : 0;
  s->matched.Clear();
  // A custom matcher sees the trimmed query even when it is empty. Without one, an empty query, or
  // one of spaces only, passes every item.
  bool custom = s->has_delegate && s->delegate.matches;
  if (s->item_count > 0) s->matched.Reserve(s->item_count);
  for (int i = 0; i < s->item_count; i++) {
    bool pass = custom ? s->delegate.matches(s->delegate.user_data, &items[i], q)
                       : q.len <= 0 || LabelQueryMatches(items[i].label, q);
    // Appending in ascending order is what lets SearchableListMatchedRow use a binary search;
    // matched must not be reordered.
    if (pass) s->matched.Append(i);
  }
  // The list counts visible rows, not items, so it has to follow matched after each refill.
  s->list.item_count = s->matched.Size();
}

int SearchableListMatchedRow(const SearchableListState* s, int flat) {
  if (!s || flat < 0) return -1;
  // matched is in item order: a binary search finds the row.
  int lo = 0, hi = s->matched.Size();
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (s->matched[mid] < flat) lo = mid + 1;
    else hi = mid;
  }
  // With matched 1, 4, 6, item 4 is found at row 1. Item 5 stops at row 2, which holds 6, so the
  // result is -1.
  return lo < s->matched.Size() && s->matched[lo] == flat ? lo : -1;
}

void SearchableListHighlight(SearchableListState* s, int row) {
  if (!s) return;
  // The row is stored unchecked. Passing -1 also cancels a pending request to bring a row into
  // view.
  s->list.selected = row;
  s->reveal = row;
}

// --- Selection by path ---

void SearchableListState::SelectedValues(base::Vec<base::Str>* out) const {
  if (!out) return;
  out->Clear();
  if (!items) return;
  for (int at : selected) {
    if (SlsValidFlat(at, item_count)) out->Append(items[at].id);
  }
}

// Replaces the whole selection in the order of the paths. The limit and the disabled flags are not
// consulted and no listener is called; a null array just clears.
void SearchableListState::SetSelectedIndices(const IndexPath* paths, int n) {
  selected.Clear();
  for (int i = 0; paths && i < n; i++) {
    int at = SearchableListItemOfPath(items, item_count, paths[i]);
    if (at >= 0 && !SlsIsSelectedIndex(this, at)) selected.Append(at);
  }
}

// False means the path names no item, the index is already selected, or the append failed.
bool SearchableListState::AddSelectedIndex(IndexPath path) {
  int at = SearchableListItemOfPath(items, item_count, path);
  if (at < 0 || SlsIsSelectedIndex(this, at)) return false;
  return selected.Append(at);
}

bool SearchableListState::RemoveSelectedIndex(IndexPath path) {
  int at = SearchableListItemOfPath(items, item_count, path);
  // Compares indices, so an entry for another item with the same id stays. An unknown path gives
  // -1 and the loop never starts.
  for (int p = 0; at >= 0 && p < selected.Size(); p++) {
    if (selected[p] != at) continue;
    selected.RemoveAt(p);
    return true;
  }
  return false;
}

// --- Opening, closing and focus ---

namespace {

// Focus goes back to where it was before opening only when it is still inside the list: a
// focus the user moved elsewhere meanwhile stays where it is.
// The first selected item that still names an item; -1 when none.
int SlsFirstSelected(const SearchableListState* s) {
  for (int at : s->selected) {
    if (SlsValidFlat(at, s->item_count)) return at;
  }
  return -1;
}

void SlsReturnFocus(SearchableListState* s, Window* w) {
  int focused = WindowFocusedId(w);
  // All three ids must be known: where to return to, which element is the list, and what has focus
  // now. Callers therefore clear restore_focus only after this call.
  if (!w || s->restore_focus == 0 || s->list_focus == 0 || focused == 0) return;
  bool inside = focused == s->list_focus || WindowFocusContains(w, s->list_focus, focused);
  if (!inside) return;
  // If the remembered focus can't be restored, the trigger is the second choice.
  if (!WindowRestoreFocus(w, s->restore_focus) && s->trigger_focus != 0) {
    WindowRestoreFocus(w, s->trigger_focus);
  }
}

void HighlightSlsFirstSelected(SearchableListState* s) {
  int row = -1;
  // The item index must be translated to a matched row. A selected item filtered out by the query
  // gives -1, so nothing is highlighted.
  if (s->selected.Size() > 0 && s->matched.Size() > 0) row = SearchableListMatchedRow(s, SlsFirstSelected(s));
  SearchableListHighlight(s, row);
}

}  // namespace

void SelectToggleOpen(SearchableListState* s, Ctx* ctx) {
  if (!s) return;
  Window* w = ctx ? ctx->window : nullptr;
  s->open = !s->open;
  if (!s->open) {
    // Focus is returned first because the next line forgets where it came from.
    SlsReturnFocus(s, w);
    s->restore_focus = 0;
    s->placement = 255;
    s->popup_height = 0;
  } else {
    // The current focus has to be read before it moves to the list, or the list itself would be
    // remembered.
    s->restore_focus = WindowFocusedId(w);
    if (w && s->list_focus != 0) WindowSetFocusId(w, s->list_focus);
  }
  // Opening shows the first selected item's row; a closed popup keeps no highlight of its own
  // (the select's close handler puts it back on the selection).
  if (s->open) HighlightSlsFirstSelected(s);
  else SearchableListHighlight(s, -1);
  // The listener runs after the closed state is complete, so it can change the highlight without
  // this function overwriting it.
  if (!s->open && ctx) {
    TickEvent tick{};
    SlsCallListener(ctx, s->on_close, &tick);
  }
  Notify(ctx);
}

// --- Row clicks and keys ---

void SearchableListState::OnRowClick(SearchableListState* s, Ctx* ctx, const ClickEvent*, u64 arg) {
  // The row travels as a u64; going through i64 brings a negative row back as negative, to be
  // refused below. The click event is not read, which lets the key handlers pass null.
  int row = int(i64(arg));
  if (!s || row < 0 || row >= s->matched.Size()) return;
  // The highlight moves even to a disabled row; only the pick is refused.
  s->list.selected = row;
  int flat = s->matched[row];
  if (!SearchableListIsEnabled(s, s->items, s->item_count, flat)) return;
  bool was = s->open;
  // A pick that closes the popup does so here rather than through SelectToggleOpen, so on_close is
  // not called. was_open tells on_change that the popup had been open before this pick.
  if (SearchableListClick(s, flat)) {
    s->was_open = was;
    s->open = false;
    s->placement = 255;
    s->popup_height = 0;
    SlsReturnFocus(s, ctx ? ctx->window : nullptr);
    s->restore_focus = 0;
  }
  // The event carries the item's index, not the matched row.
  ListEvent event{ListEventConfirm, flat, false};
  SlsCallListener(ctx, s->on_change, &event);
  // Cleared right after on_change so that a later listener call doesn't see it; OnConfirm already
  // runs with it false.
  s->was_open = false;
  if (s->has_delegate && !s->suppress_confirm) s->delegate.OnConfirm(s, SearchableListPath(s, flat), false);
  Notify(ctx);
}

namespace {

// The previous or next matched row, wrapping; from none the last or the first.
void SlsStepHighlight(SearchableListState* s, bool down) {
  int n = s->matched.Size();
  if (n <= 0) return;
  int at = s->list.selected;
  int next;
  // With 3 rows, down goes from 2 to 0 and up from 0 to 2. A highlight beyond the rows, left by a
  // longer result, is treated like an end: down gives 0, up gives 2.
  if (down) next = at < 0 || at >= n - 1 ? 0 : at + 1;
  else next = at <= 0 || at >= n ? n - 1 : at - 1;
  SearchableListHighlight(s, next);
}

}  // namespace

void SearchableListState::OnListAction(SearchableListState* s, Ctx* ctx, const ActionEvent* e) {
  if (!s || !e) return;
  auto* event = const_cast<ActionEvent*>(e);
  if (e->action == action::SelectUp() || e->action == action::SelectDown()) {
    SlsStepHighlight(s, e->action == action::SelectDown());
    Notify(ctx);
  } else if (e->action == action::Confirm()) {
    // Confirm takes the same path as a click, so the enabled test and the listeners apply equally.
    if (s->list.selected >= 0) OnRowClick(s, ctx, nullptr, u64(s->list.selected));
  } else if (e->action == action::Cancel()) {
    s->list.selected = -1;
    // The cancel listener receives a null event.
    SlsCallListener(ctx, s->list.on_cancel, nullptr);
    Notify(ctx);
  } else {
    // Actions not handled here are passed on to outer handlers.
    event->propagate = true;
  }
}

void SearchableListState::OnAction(SearchableListState* s, Ctx* ctx, const ActionEvent* e) {
  if (!s || !e) return;
  auto* event = const_cast<ActionEvent*>(e);
  bool move = e->action == action::SelectUp() || e->action == action::SelectDown();
  bool confirm = e->action == action::Confirm();
  if (!s->open) {
    // A closed select opens on the arrows and confirm; Cancel goes on to an enclosing dialog.
    if (move || confirm) SelectToggleOpen(s, ctx);
    else event->propagate = true;
    return;
  }
  if (move) {
    SlsStepHighlight(s, e->action == action::SelectDown());
    Notify(ctx);
  } else if (confirm) {
    // Without a highlighted row, confirm leaves the popup open and the selection unchanged.
    if (s->list.selected < 0) return;
    OnRowClick(s, ctx, nullptr, u64(s->list.selected));
    // The element that now has focus must not take this Enter as a press of its own.
    if (ctx && ctx->window) ctx->window->enterConsumed = true;
  } else if (e->action == action::Cancel()) {
    SelectToggleOpen(s, ctx);
  } else {
    event->propagate = true;
  }
}

void SelectBindKeys(Ctx* ctx, El* el, Entity<SearchableListState> state) {
  if (!ctx || !el || !state.id.Valid()) return;
  SelectInitKeys();
  el->KeyContext(base::Str("Select"));
  Listener l = Listen(state, &SearchableListState::OnAction);
  // One listener serves all four actions and tells them apart by the event's action. They are
  // bound whether or not the popup is open, since OnAction also opens it.
  const u32 actions[] = {action::SelectUp(), action::SelectDown(), action::Confirm(), action::Cancel()};
  for (u32 a : actions) el->OnAction(a, l);
}

}  // namespace vorn::component
