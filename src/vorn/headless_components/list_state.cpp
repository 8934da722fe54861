// The list state: the row model over sections, row heights and scrolling an entry into view, the
// selection with its listeners and events, searching from the query field, paging and the look of
// the active row. Operations that notify or emit need a context; without one they change what
// they may and stay silent.

#include <cstdlib>
#include <cstring>

#include "vorn/base/hash.h"
#include "vorn/base/platform.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/list.h"
#include "vorn/text/input_state.h"

namespace vorn {

namespace {

// Tolerates a missing context or app, so setters can change their fields first and call this last
// without checking.
void ListNotify(ListState* s, Ctx* ctx) {
  if (ctx && ctx->app) NotifyEntity(ctx->app, s->entity, ctx->window);
}

// The event usually points at a local of the caller, so a listener that wants it later has to copy
// what it needs.
void ListCall(Ctx* ctx, const Listener& l, const void* event) {
  if (ctx) ListenerCall(ctx->app, ctx->window, l, event);
}

// The owner's on_event listener hears the event before the entity's subscribers do; a list without
// a valid entity reaches on_event alone.
void ListEmit(ListState* s, Ctx* ctx, ListEventKind kind, int entry, bool secondary) {
  if (!ctx) return;
  ListEvent e{kind, entry, secondary};
  ListCall(ctx, s->on_event, &e);
  if (s->entity.Valid()) EntityEmit(ctx->app, ctx->window, s->entity, e);
}

ListSelectionChange ListChangeOf(const ListState* s, int entry) {
  ListSelectionChange c;
  c.has_selection = entry >= 0;
  c.path = entry >= 0 ? ListIndexPathOf(s, entry) : kListEmptyPath;
  return c;
}

// The selection (or right-click) listener with the entry's change.
void ListCallChange(ListState* s, Ctx* ctx, const Listener& l, int entry) {
  ListSelectionChange c = ListChangeOf(s, entry);
  ListCall(ctx, l, &c);
}

// Folds negative and too large entries into -1, the value for no entry, so the setters and getters
// share one range test.
int ListInRange(const ListState* s, int entry) { return entry >= 0 && entry < s->item_count ? entry : -1; }

bool ListIsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Returns a view into the same bytes, not a copy. " \tab\n" has length 5: a stops at 2 and b at 4,
// which leaves "ab". All-blank text ends with a equal to b and gives length 0; null text stays
// null.
base::Str ListTrim(base::Str t) {
  int a = 0, b = t.s ? t.len : 0;
  while (a < b && ListIsBlank(t.s[a])) a++;
  while (b > a && ListIsBlank(t.s[b - 1])) b--;
  return base::Str(t.s ? t.s + a : nullptr, b - a);
}

bool ListSameQuery(const ListState* s, base::Str q) { return base::StrSameAsKept(s->last_query, s->last_query_len, q); }

void ListKeepQuery(ListState* s, base::Str q) { base::StrKeep(&s->last_query, &s->last_query_len, q); }

// Shared by the query field and the two direct calls. skip_unchanged compares after trimming, so a
// space typed behind "abc" starts no new search. Without a context the selection stays as it is,
// while the scroll offset and the kept query still change.
void ListStartSearch(ListState* s, Ctx* ctx, base::Str text, bool skip_unchanged, bool select_first) {
  base::Str q = ListTrim(text);
  if (skip_unchanged && ListSameQuery(s, q)) return;
  // The query may live in the field's own text, which the owner's filtering must not invalidate.
  ListCall(ctx, s->on_search, &q);
  if (ctx) {
    // item_count is read after on_search has run, so a listener that refills the list from within
    // the call has its new count used here: with no results left the selection becomes -1 instead
    // of 0.
    s->selected = select_first && s->item_count > 0 ? 0 : -1;
    ListCallChange(s, ctx, s->on_selection, s->selected);
    ListNotify(s, ctx);
  }
  s->scroll_offset = 0;
  // q is still a view of the caller's text at this point, so those bytes must outlive both
  // listeners above. While on_search runs, last_query still holds the previous query.
  ListKeepQuery(s, q);
  ListNotify(s, ctx);
}

// The move of the selection by one, wrapping.
void ListStep(ListState* s, Ctx* ctx, bool down) {
  if (s->item_count <= 0) return;
  // In a list that is not selectable the keys leave the selection alone, but the scroll below
  // still brings an already selected entry into view.
  if (s->selectable) {
    int next = down ? ListNextIndex(s) : ListPrevIndex(s);
    if (ctx) {
      s->selected = next;
      ListCallChange(s, ctx, s->on_selection, next);
      ListNotify(s, ctx);
    }
    ListEmit(s, ctx, ListEventSelect, next, false);
  }
  // Reads the field again rather than the computed index, because the selection listener may have
  // changed it in the meantime.
  if (s->selected != -1) ListScrollToItem(s, s->selected, ScrollNearest);
}

}  // namespace

// The kept query is the one raw heap block the state frees by hand; with copying deleted it has a
// single owner. query_input belongs to someone else and is left alone.
ListState::~ListState() {
  std::free(last_query);
  last_query = nullptr;
}

// --- Row model ---

void ListSetSections(ListState* s, const int* counts, int count, bool has_headers, bool has_footers) {
  if (!s) return;
  s->section_counts.Clear();
  int total = 0;
  for (int i = 0; i < count && counts; i++) {
    // A negative count becomes an empty section instead of being dropped, so section numbers keep
    // matching the owner's array.
    int n = counts[i] > 0 ? counts[i] : 0;
    s->section_counts.Append(n);
    total += n;
  }
  // item_count must equal the sum of section_counts, since the entry and row lookups rely on both.
  // The selected and right-clicked entries are not adjusted here: after shrinking to 5 items a
  // selected 8 stays stored, and ListSelectedIndex then reports no selection.
  s->item_count = total;
  s->has_section_headers = has_headers;
  s->has_section_footers = has_footers;
}

// One section without header or footer makes row and entry indices the same. It also switches off
// headers and footers set by an earlier ListSetSections.
void ListSetCount(ListState* s, int n) {
  int one = n > 0 ? n : 0;
  ListSetSections(s, &one, 1, false, false);
}

// An empty section adds nothing, not even its header. Counts {2, 0, 3} with headers alone give 3 +
// 4 = 7 rows.
int ListRowCount(const ListState* s) {
  if (!s) return 0;
  int rows = 0;
  int extra = (s->has_section_headers ? 1 : 0) + (s->has_section_footers ? 1 : 0);
  for (int n : s->section_counts)
    if (n > 0) rows += n + extra;
  return rows;
}

// Walks the sections with at as the first row and entry as the first entry of the current one.
// With counts {2, 0, 3} and headers, row 4 passes section 0 (rows 0 to 2) and the header in row 3,
// and is item 0 of section 2, entry 2. A row outside the list returns the default, whose kind is
// also 0, so callers have to look at entry -1 to tell it from an item.
ListRow ListRowAt(const ListState* s, int row) {
  ListRow out;
  if (!s || row < 0) return out;
  int at = 0, entry = 0;
  for (int section = 0; section < s->section_counts.Size(); section++) {
    int n = s->section_counts[section];
    if (n <= 0) continue;
    if (s->has_section_headers) {
      if (row == at) return ListRow{1, section, 0, -1};
      at++;
    }
    if (row < at + n) return ListRow{0, section, row - at, entry + row - at};
    at += n;
    entry += n;
    if (s->has_section_footers) {
      if (row == at) return ListRow{2, section, 0, -1};
      at++;
    }
  }
  return out;
}

IndexPath ListIndexPathOf(const ListState* s, int entry) {
  if (!s || entry < 0 || entry >= s->item_count) return kListEmptyPath;
  int first = 0;
  for (int section = 0; section < s->section_counts.Size(); section++) {
    int n = s->section_counts[section];
    // Empty sections need no test of their own: entry is at least first here, so with n at 0 the
    // comparison fails and the walk moves on.
    if (entry < first + n) return IndexPath{section, entry - first, 0};
    first += n;
  }
  return kListEmptyPath;
}

// The inverse of ListIndexPathOf, ignoring the column. With counts {2, 0, 3}, section 2 row 1 is
// entry 2 + 0 + 1 = 3. The empty path has row -1 and so gives -1.
int ListEntryOf(const ListState* s, IndexPath path) {
  if (!s || path.section < 0 || path.row < 0 || path.section >= s->section_counts.Size()) return -1;
  if (path.row >= s->section_counts[path.section]) return -1;
  int entry = 0;
  for (int i = 0; i < path.section; i++) entry += s->section_counts[i];
  return entry + path.row;
}

int ListRowOfEntry(const ListState* s, int entry) {
  if (!s || entry < 0 || entry >= s->item_count) return -1;
  int rows = 0, first = 0;
  int extra = (s->has_section_headers ? 1 : 0) + (s->has_section_footers ? 1 : 0);
  for (int n : s->section_counts) {
    if (n <= 0) continue;
    // With counts {2, 0, 3} and headers, entry 3 arrives here with rows = 3 and first = 2, giving
    // row 3 + 1 + 3 - 2 = 5. This has to mirror the row order that ListRowAt walks.
    if (entry < first + n) return rows + (s->has_section_headers ? 1 : 0) + entry - first;
    rows += n + extra;
    first += n;
  }
  return -1;
}

int ListNextIndex(const ListState* s) {
  if (!s || s->item_count <= 0) return -1;
  // Wraps from the last item to 0. No selection, or one left beyond the end by a shrunken list,
  // also starts at 0.
  return s->selected < 0 || s->selected >= s->item_count - 1 ? 0 : s->selected + 1;
}

int ListPrevIndex(const ListState* s) {
  if (!s || s->item_count <= 0) return -1;
  // Wraps from 0 to the last item; no selection or one beyond the end lands there too.
  return s->selected <= 0 || s->selected > s->item_count - 1 ? s->item_count - 1 : s->selected - 1;
}

// --- Heights and scrolling ---

namespace {

// The sections with rows, in order, and whether they carry headers and footers: what the table
// of row heights is made from besides the heights.
u64 ListRowShape(const ListState* s) {
  // Sections {2, 3} and {3, 2} have equal row totals but place their headers differently, so the
  // counts are hashed in order. Empty sections are left out because they have no rows to move.
  u8 flags = u8((s->has_section_headers ? 1 : 0) | (s->has_section_footers ? 2 : 0));
  u64 h = base::Fnv1a64(base::kFnv64Offset, &flags, 1);
  for (int n : s->section_counts)
    if (n > 0) h = base::Fnv1a64(h, &n, sizeof n);
  return h;
}

}  // namespace

void ListPrepareRowHeights(ListState* s, float item_h, float header_h, float footer_h) {
  if (!s) return;
  int rows = ListRowCount(s);
  u64 shape = ListRowShape(s);
  // Compared before the fields below are overwritten; moved after them, the test would compare the
  // new heights with themselves and keep an outdated table.
  bool same = rows == s->row_heights.Size() && item_h == s->item_height && header_h == s->header_height &&
              shape == s->row_shape;
  s->row_shape = shape;
  bool footerSame = footer_h == s->footer_height;
  s->item_height = item_h;
  s->header_height = header_h;
  s->footer_height = footer_h;
  // Items alone are all item_height high: a table of one height per row would only cost memory
  // and a pass over every row whenever the total changes (each page a long list loads), and
  // scrolling to an item would sum it instead of multiplying.
  if (!s->has_section_headers && !s->has_section_footers) {
    s->row_heights.Free();
    s->row_sums.Free();
    return;
  }
  if (same && footerSame) return;
  s->row_heights.Clear();
  s->row_sums.Clear();
  // On failure both tables stay empty, so the row count no longer matches and the next call tries
  // again.
  if (!s->row_heights.Reserve(rows)) return;
  for (int n : s->section_counts) {
    if (n <= 0) continue;
    if (s->has_section_headers) s->row_heights.Append(header_h);
    for (int i = 0; i < n; i++) s->row_heights.Append(item_h);
    if (s->has_section_footers) s->row_heights.Append(footer_h);
  }
  // Summed in row order in doubles, as a frame that summed the rows itself would.
  if (!s->row_sums.Resize(rows + 1)) return;
  double at = 0;
  // Each total is stored before its row is added. A 20-point header and two 32-point items give 0,
  // 20, 52 and finally 84.
  for (int i = 0; i < rows; i++) {
    s->row_sums[i] = at;
    at += s->row_heights[i];
  }
  s->row_sums[rows] = at;
}

const base::Vec<float>* ListRowHeights(const ListState* s) {
  return s && s->row_heights.Size() > 0 ? &s->row_heights : nullptr;
}

// Compares sizes alone, so after the sections change ListPrepareRowHeights has to run before these
// totals describe the new rows.
const double* ListRowSums(const ListState* s, int total) {
  return s && s->row_sums.Size() == total + 1 ? s->row_sums.els : nullptr;
}

void ListScrollToItem(ListState* s, int entry, ScrollStrategy strategy) {
  // Before the first layout the viewport height is 0 and there is nothing to scroll within; the
  // negated comparison turns away NaN as well.
  if (!s || entry < 0 || !(s->viewport_height > 0) || s->section_counts.Size() == 0) return;
  // Scrolling works in rows, not entries, so that headers and footers above the item count towards
  // its position.
  int row = ListRowOfEntry(s, entry);
  int total = ListRowCount(s);
  if (row < 0 || row >= total) return;
  // Heights count only while they match the rows; every row is item_height high otherwise.
  bool built = s->row_heights.Size() == total;
  const double* sums = built ? ListRowSums(s, total) : nullptr;
  if (sums) {
    // The running totals give the row's start and the content length the heights would sum to.
    s->scroll_offset = VirtualListScrollTo(sums[row], s->row_heights[row], s->scroll_offset, s->viewport_height,
                                           sums[total], strategy);
    return;
  }
  s->scroll_offset =
      built ? VirtualListScrollToItem(s->row_heights.els, total, row, s->scroll_offset, s->viewport_height, strategy)
            : VirtualListScrollToRow(total, s->item_height, row, s->scroll_offset, s->viewport_height, strategy);
}

// --- Selection and right-click ---

void ListSetSelectedIndex(ListState* s, Ctx* ctx, int entry, bool scroll, ScrollStrategy strategy) {
  // An entry out of range clears the selection. This reports to on_selection but emits no
  // ListEvent, and it works on lists that are not selectable too.
  if (!s || !ctx) return;
  s->selected = ListInRange(s, entry);
  ListCallChange(s, ctx, s->on_selection, s->selected);
  if (scroll && s->selected != -1) ListScrollToItem(s, s->selected, strategy);
  ListNotify(s, ctx);
}

bool ListSelectedIndex(const ListState* s, IndexPath* path_out) {
  // path_out is optional and stays untouched when the answer is false.
  if (!s || ListInRange(s, s->selected) < 0) return false;
  if (path_out) *path_out = ListIndexPathOf(s, s->selected);
  return true;
}

void ListSetRightClickedIndex(ListState* s, Ctx* ctx, int entry) {
  if (!s || !ctx) return;
  s->right_clicked = ListInRange(s, entry);
  ListCallChange(s, ctx, s->on_right_click, s->right_clicked);
  ListNotify(s, ctx);
}

bool ListRightClickedIndex(const ListState* s, IndexPath* path_out) {
  if (!s || ListInRange(s, s->right_clicked) < 0) return false;
  if (path_out) *path_out = ListIndexPathOf(s, s->right_clicked);
  return true;
}

void ListRightClickRow(ListState* s, Ctx* ctx, int entry) {
  // The selectable test is made here because ListSetRightClickedIndex does not make it.
  if (s && s->selectable) ListSetRightClickedIndex(s, ctx, entry);
}

void ListClickRow(ListState* s, Ctx* ctx, int entry, bool secondary) {
  if (!s || !s->selectable) return;
  // A click first drops the right-clicked item and tells its listener, even when none was set.
  if (ctx) {
    s->right_clicked = -1;
    ListCallChange(s, ctx, s->on_right_click, -1);
    ListNotify(s, ctx);
  }
  s->selected = entry;
  ListCallChange(s, ctx, s->on_selection, entry);
  // The confirm listener receives just the secondary flag, so the selection listener has to run
  // first for the owner to know which item is meant.
  ListCall(ctx, s->on_confirm, &secondary);
  ListNotify(s, ctx);
  ListEmit(s, ctx, ListEventConfirm, entry, secondary);
}

void ListSetItemToMeasureIndex(ListState* s, Ctx* ctx, IndexPath path) {
  if (!s) return;
  s->item_to_measure = path;
  ListNotify(s, ctx);
}

// --- Search ---

void ListSetQuery(ListState* s, Ctx* ctx, base::Str text) {
  if (!s || !ctx) return;
  if (s->query_input) InputSetValue(s->query_input, text);
  // Asks for a search even when the text equals the last query, so an owner can use it to refresh
  // the results.
  ListStartSearch(s, ctx, text, false, true);
}

void ListSearchFromInput(ListState* s, Ctx* ctx, base::Str text) {
  if (!s || !ctx) return;
  // Leaves the query field's text alone and, unlike ListSetQuery, ends with no item selected.
  ListStartSearch(s, ctx, text, false, false);
}

void ListCancelSearch(ListState* s, Ctx* ctx) {
  if (s && ctx) ListCall(ctx, s->on_search_cancel, nullptr);
}

// --- Paging ---

bool ListShouldLoadMore(const ListState* s, int last_visible_row) {
  // Widened to 64 bits so that a negative last row cannot overflow the subtraction. With 100 rows
  // and the threshold at 20, this turns true from last visible row 80 on.
  return s && s->has_more && !s->loading && i64(ListRowCount(s)) - last_visible_row <= s->load_more_threshold;
}

// Changes none of the paging fields; loading and has_more are left for others to update.
void ListRequestLoadMore(ListState* s, Ctx* ctx) {
  if (s && ctx) ListCall(ctx, s->on_load_more, nullptr);
}

// --- Actions ---

void ListPerform(ListState* s, Ctx* ctx, ListAction action, bool secondary) {
  if (!s) return;
  switch (action) {
    case ListActionSelectUp:
    case ListActionSelectDown:
      ListStep(s, ctx, action == ListActionSelectDown);
      break;
    case ListActionConfirm:
    case ListActionSecondaryConfirm: {
      if (s->item_count <= 0 || s->selected == -1 || !ctx) return;
      bool alt = secondary || action == ListActionSecondaryConfirm;
      // Reported again although the selection has not moved, so confirming by key gives the
      // listeners the same selection-then-confirm order as a click.
      ListCallChange(s, ctx, s->on_selection, s->selected);
      ListCall(ctx, s->on_confirm, &alt);
      ListNotify(s, ctx);
      ListEmit(s, ctx, ListEventConfirm, s->selected, alt);
      break;
    }
    case ListActionCancel:
      if (!ctx) return;
      if (s->cancel_clears_selection) {
        s->selected = -1;
        ListCallChange(s, ctx, s->on_selection, -1);
        ListNotify(s, ctx);
      }
      ListCall(ctx, s->on_cancel, nullptr);
      ListNotify(s, ctx);
      // Carries -1 when cancelling cleared the selection, otherwise the entry that is still
      // selected.
      ListEmit(s, ctx, ListEventCancel, s->selected, false);
      break;
    default:
      break;
  }
}

// --- Element listeners ---

void ListState::OnRowClick(ListState* s, Ctx* ctx, const ClickEvent* e, u64 entry) {
  // The platform's shortcut modifier asks for the alternative confirmation.
  bool secondary = e && (base::PlatSecondaryIsCommand() ? e->modifiers.cmd : e->modifiers.ctrl);
  // The listener argument is unsigned; going back through i64 lets a stored -1 arrive as -1.
  ListClickRow(s, ctx, int(i64(entry)), secondary);
}

void ListState::OnRowMouseDown(ListState* s, Ctx* ctx, const MouseDownEvent* e, u64 entry) {
  if (!s || !ctx || !e || e->button != MouseRight || !s->selectable) return;
  ListSetRightClickedIndex(s, ctx, int(i64(entry)));
}

void ListState::OnMouseDownOut(ListState* s, Ctx* ctx, const void*) {
  // With nothing right-clicked this returns early, so ordinary presses outside the list cause no
  // listener call and no notification.
  if (!s || s->right_clicked == -1) return;
  s->right_clicked = -1;
  ListCallChange(s, ctx, s->on_right_click, -1);
  ListNotify(s, ctx);
}

void ListState::OnScroll(ListState* s, Ctx* ctx, const ScrollEvent* e) {
  if (!s || !e) return;
  s->scroll_offset = e->offsetY;
  ListNotify(s, ctx);
}

void ListState::OnQueryInput(ListState* s, Ctx* ctx, const InputEvent* e) {
  if (!s || !e || e->kind != InputEventChange || !s->query_input) return;
  // Skips unchanged text, so edits that alter surrounding blanks alone keep the selection and
  // scroll offset; a real change selects the first result.
  ListStartSearch(s, ctx, InputValue(s->query_input), true, true);
}

// --- Settings and the active row ---

ListSettings* ListSettingsNow(App* app) { return AppGlobalEnsure<ListSettings>(app); }

void ListSettingsSet(App* app, const ListSettings& settings) {
  if (ListSettings* now = ListSettingsNow(app)) now->active_filled = settings.active_filled;
}

ListActiveStyle ListActiveStyleOf(const ListSettings* settings, Background first_bg, Rgba color, Background second_bg,
                                  bool use_first) {
  ListActiveStyle st;
  bool filled = settings ? settings->active_filled : true;
  // first_bg needs both the caller's use_first and the filled setting, which counts as on when
  // there are no settings; every other combination gives second_bg.
  st.background = use_first && filled ? first_bg : second_bg;
  st.border_width = 0;
  st.border_color = color;
  st.overlay = false;
  return st;
}

El* ListActiveOverlay(base::Arena* arena, Rgba color, float radius) {
  El* el = Div(arena);
  if (!el) return nullptr;
  return el->Absolute()->Inset0()->Radius(radius)->Border(1, color);
}

}  // namespace vorn
