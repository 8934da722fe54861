// The data table's keyboard (nine navigation actions in the "DataTable" key context moving the
// selection), the visible row and column ranges the owner rebuilds from, the decision to load
// more rows, and the scroll listeners. An action the table knows is always consumed.

#include "vorn/elements/actions.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/table_state.h"
#include "vorn/runtime/keymap.h"

namespace vorn {

namespace {

int ClampRow(i64 v, int last) { return v < 0 ? 0 : v > last ? last : (int)v; }

struct TableKey {
  const char* chord;
  u32 (*action)();
  TableAction meaning;
};

const TableKey kTableKeys[] = {
    {"escape", &action::Cancel, TableAction::Cancel},
    {"up", &action::SelectUp, TableAction::Up},
    {"down", &action::SelectDown, TableAction::Down},
    {"left", &action::SelectPrevColumn, TableAction::PrevColumn},
    {"right", &action::SelectNextColumn, TableAction::NextColumn},
    {"home", &action::SelectFirst, TableAction::First},
    {"end", &action::SelectLast, TableAction::Last},
    {"pageup", &action::SelectPageUp, TableAction::PageUp},
    {"pagedown", &action::SelectPageDown, TableAction::PageDown},
};
constexpr int kTableKeyCount = int(sizeof kTableKeys / sizeof kTableKeys[0]);

bool CancelSelection(TableState* s, Ctx* ctx) {
  bool valid = (s->selection_kind == TableSelectRowKind && s->selected_row >= 0) ||
               (s->selection_kind == TableSelectColKind && s->selected_col >= 0) ||
               (s->selection_kind == TableSelectCellKind && s->cell_row >= 0 && s->cell_col >= 0);
  if (!valid) return false;
  s->selection_kind = TableSelectNone;
  s->selected_row = s->selected_col = s->cell_row = s->cell_col = -1;
  TableNotify(s, ctx);
  TableEmit(s, ctx, TableEventKind::SelectionCleared, -1, -1, ColumnSortNone);
  return true;
}

// One step along an axis: back (-1) or forward (+1) from `at` within 0..last; `none` is the
// start when nothing is chosen yet (forward only), `stay` the place at an end without wrapping.
int Step(int at, int dir, int last, bool wrap, int stay) {
  if (dir < 0) return at > 0 ? at - 1 : wrap ? last : stay;
  if (at < 0) return 0;
  return at < last ? at + 1 : wrap ? 0 : last;
}

void PerformRowMode(TableState* s, Ctx* ctx, TableAction a, int r, int c) {
  bool wrap = s->wrap_navigation;
  bool rowFirst = s->selection_kind == TableSelectRowKind && s->row_selectable;
  switch (a) {
    case TableAction::Up:
      TableSelectRow(s, ctx, Step(s->selected_row, -1, r, wrap, 0), true);
      break;
    case TableAction::Down:
      TableSelectRow(s, ctx, Step(s->selected_row, 1, r, wrap, r), true);
      break;
    case TableAction::PrevColumn:
      TableSelectCol(s, ctx, Step(s->selected_col, -1, c, wrap, 0), true);
      break;
    case TableAction::NextColumn:
      TableSelectCol(s, ctx, Step(s->selected_col, 1, c, wrap, c), true);
      break;
    case TableAction::First:
      rowFirst ? TableSelectRow(s, ctx, 0, true) : TableSelectCol(s, ctx, 0, true);
      break;
    case TableAction::Last:
      rowFirst ? TableSelectRow(s, ctx, r, true) : TableSelectCol(s, ctx, c, true);
      break;
    case TableAction::PageUp:
      TableSelectRow(s, ctx, ClampRow((i64)(s->selected_row > 0 ? s->selected_row : 0) - s->page_rows, r), true);
      break;
    case TableAction::PageDown:
      TableSelectRow(s, ctx, ClampRow((i64)(s->selected_row > 0 ? s->selected_row : 0) + s->page_rows, r), true);
      break;
    default:
      break;
  }
}

void PerformCellMode(TableState* s, Ctx* ctx, TableAction a, int r, int c) {
  bool wrap = s->wrap_navigation;
  int row = s->cell_row, col = s->cell_col;
  switch (a) {
    case TableAction::Up:
      row = Step(row, -1, r, wrap, row);
      break;
    case TableAction::Down:
      row = Step(row, 1, r, wrap, r);
      break;
    case TableAction::PrevColumn:
      col = Step(col, -1, c, wrap, col);
      break;
    case TableAction::NextColumn:
      col = Step(col, 1, c, wrap, c);
      break;
    case TableAction::First:
      col = 0;
      break;
    case TableAction::Last:
      col = c;
      break;
    case TableAction::PageUp:
      row = ClampRow((i64)row - s->page_rows, r);
      break;
    case TableAction::PageDown:
      row = ClampRow((i64)row + s->page_rows, r);
      break;
    default:
      return;
  }
  TableSelectCell(s, ctx, row, col, true);
}

}  // namespace

base::Str TableContext() { return base::Str("DataTable"); }

void TableInitKeys() {
  static bool bound = false;
  static u32 boundAt = 0;
  if (bound && boundAt == KeymapGeneration()) return;
  KeyBinding keys[kTableKeyCount];
  for (int i = 0; i < kTableKeyCount; i++)
    keys[i] = KeyBinding{kTableKeys[i].chord, kTableKeys[i].action(), "DataTable", 0};
  KeymapBind(keys, kTableKeyCount);
  bound = true;
  boundAt = KeymapGeneration();
}

TableAction TableActionOf(u32 id) {
  for (const TableKey& k : kTableKeys)
    if (k.action() == id) return k.meaning;
  return TableAction::None;
}

void TableOnAction(TableState* s, Ctx* ctx, const ActionEvent* e) {
  if (!s || !e) return;
  TableAction a = TableActionOf(e->action);
  if (a == TableAction::None) {
    const_cast<ActionEvent*>(e)->propagate = true;
    return;
  }
  TablePerform(s, ctx, a);
}

void TableBindKeys(Ctx* ctx, El* el, Entity<TableState> table) {
  if (!ctx || !el || !table.Valid()) return;
  TableInitKeys();
  el->KeyContext(TableContext());
  for (const TableKey& k : kTableKeys) el->OnAction(k.action(), Listen(table, &TableOnAction));
}

void TablePerform(TableState* s, Ctx* ctx, TableAction a) {
  if (!s || a == TableAction::None) return;
  if (a == TableAction::Cancel) {
    CancelSelection(s, ctx);
    return;
  }
  if (s->rows <= 0) return;
  int r = s->rows - 1, c = s->cols - 1;
  if (s->selection_kind == TableSelectCellKind) {
    if (s->cell_row < 0) {
      TableSelectCell(s, ctx, 0, a == TableAction::Last ? c : 0, true);
      return;
    }
    PerformCellMode(s, ctx, a, r, c);
    return;
  }
  PerformRowMode(s, ctx, a, r, c);
}

// --- Scroll listeners ---

void TableState::OnScroll(TableState* s, Ctx* ctx, const ScrollEvent* e) {
  if (!s || !e) return;
  s->scroll_y = e->offsetY;
  TableNotify(s, ctx);
}

void TableState::OnScrollXY(TableState* s, Ctx* ctx, const ScrollEvent* e) {
  if (!s || !e) return;
  s->scroll_y = e->offsetY;
  s->scroll_x = e->offsetX;
  TableNotify(s, ctx);
}

// --- Visible ranges and loading ---

namespace {
bool StoreRange(int first, int end, int count, int* storedFirst, int* storedEnd) {
  int e = end > first ? end : first;
  // A range of fewer than two entries in a list of several is transient.
  if (count > 1 && e - first < 2) return false;
  e = e < count ? e : count;
  int s = first < e ? first : e;
  if (count >= 1 && e <= first) return false;
  if (s == *storedFirst && e == *storedEnd) return false;
  *storedFirst = s;
  *storedEnd = e;
  return true;
}
}  // namespace

bool TableVisibleRowsChanged(TableState* s, int first, int end, int count) {
  return s && StoreRange(first, end, count, &s->visible_rows_first, &s->visible_rows_end);
}

bool TableVisibleColsChanged(TableState* s, int first, int end, int count) {
  return s && StoreRange(first, end, count, &s->visible_cols_first, &s->visible_cols_end);
}

void TableVisibleCols(const TableState* s, int* first, int* end) {
  int f = 0, e = 0;
  if (s) {
    int L, R;
    TableFixedBands(s->cols, s->fixed_left, s->fixed_right, &L, &R);
    int m = s->cols - L - R;
    if (s->middle_viewport_width > 0 && m > 0) {
      double right = 0, limit = (double)s->scroll_x + s->middle_viewport_width;
      f = m;
      e = m;
      for (int i = 0; i < m; i++) {
        right += TableColWidth(s, TableColAt(s, L + i), 0);
        if (f == m && right > s->scroll_x) f = i;
        if (right > limit) {
          e = i + 2;
          break;
        }
      }
      f = f < m ? f : 0;  // scrolled past every column: counted from the first
      e = e < m ? e : m;
    }
  }
  if (first) *first = f;
  if (end) *end = e;
}

int TableExtraRowsNeeded(float viewport, float content, float row_height) {
  float room = viewport - content;
  if (!(room > 0) || !(row_height > 0)) return 0;
  return int(room / row_height);
}

bool TableShouldLoadMore(const TableState* s, int last_visible) {
  return s && s->has_more && !s->loading && (i64)s->rows - last_visible <= s->load_more_threshold;
}

}  // namespace vorn
