// The data table's selection (row, column or cell, with the separate context target of secondary
// presses) and bringing rows and columns into view. A request that does not apply changes
// nothing and emits nothing. The into-view rule is shared with virtual lists as pure functions.

#include "vorn/headless_components/table_state.h"
#include "vorn/runtime/input_dispatch.h"

namespace vorn {

namespace {

// Tells whether a click carries a modifier that can hold back row selection;
// TableSelectsRowOnClick is where the setting for it is applied.
bool ShiftOrCommand(const Modifiers& m) { return m.shift || m.cmd; }

}  // namespace

// --- Setting the selection ---

void TableSetSelectedRow(TableState* s, Ctx* ctx, int row) {
  if (!s || !s->row_selectable || row < 0 || row >= s->rows) return;
  s->selection_kind = TableSelectRowKind;
  s->selected_row = row;
  // The old cell and every context target are dropped, but selected_col keeps its value. That is
  // harmless because the queries look at selection_kind before they read a coordinate.
  s->cell_row = s->cell_col = -1;
  s->context_row = s->context_cell_row = s->context_cell_col = -1;
  TableNotify(s, ctx);
  TableEmit(s, ctx, TableEventKind::RowSelected, row, -1, ColumnSortNone);
  // Sent after each row selection, even when no context row was set, so a listener gets two events
  // in this order.
  TableEmit(s, ctx, TableEventKind::ContextRowChanged, -1, -1, ColumnSortNone);
}

void TableSelectRow(TableState* s, Ctx* ctx, int row, bool scroll) {
  if (!s || !s->row_selectable || row < 0 || row >= s->rows) return;
  // The row checks are repeated above so that a refused request does not scroll either. Scrolling
  // comes first, so listeners to RowSelected already see the new position.
  if (scroll && s->viewport_height > 0) TableScrollToRow(s, row, ScrollNearest);
  TableSetSelectedRow(s, ctx, row);
}

void TableSetSelectedCol(TableState* s, Ctx* ctx, int col) {
  if (!s || !s->column_selectable || col < 0 || col >= s->cols) return;
  s->selection_kind = TableSelectColKind;
  s->selected_col = col;
  TableNotify(s, ctx);
  TableEmit(s, ctx, TableEventKind::ColumnSelected, -1, col, ColumnSortNone);
}

void TableSelectCol(TableState* s, Ctx* ctx, int col, bool scroll) {
  if (!s || !s->column_selectable || col < 0 || col >= s->cols) return;
  if (scroll) TableScrollToCol(s, col, ScrollNearest);
  TableSetSelectedCol(s, ctx, col);
}

void TableSetSelectedCell(TableState* s, Ctx* ctx, int row, int col) {
  if (!s || !s->cell_selectable || row < 0 || row >= s->rows || col < 0 || col >= s->cols) return;
  s->selection_kind = TableSelectCellKind;
  s->cell_row = row;
  s->cell_col = col;
  // Only the cell's context target is reset here; context_row stays, unlike in row selection,
  // which resets both.
  s->context_cell_row = s->context_cell_col = -1;
  TableNotify(s, ctx);
  TableEmit(s, ctx, TableEventKind::CellSelected, row, col, ColumnSortNone);
}

void TableSelectCell(TableState* s, Ctx* ctx, int row, int col, bool scroll) {
  if (!s || !s->cell_selectable || row < 0 || row >= s->rows || col < 0 || col >= s->cols) return;
  if (scroll) {
    if (s->viewport_height > 0) {
      double h = s->row_height;
      // Centres the row, then clamps. With 100 rows of 32 and a viewport of 320, row 50 gives 1600
      // + 16 - 160 = 1456, row 99 gives 3024 and is cut to the limit 2880, and row 0 gives -144
      // and becomes 0.
      double y = row * h + h / 2 - s->viewport_height / 2;
      double limit = s->rows * h - s->viewport_height;
      y = y > limit ? limit : y;
      // The clamp to 0 comes last because the limit is negative when the rows are shorter than the
      // viewport.
      s->scroll_y = float(y < 0 ? 0 : y);
    }
    // Stands outside the height check because horizontal scrolling depends on
    // middle_viewport_width, which TableScrollToCol checks itself.
    TableScrollToCol(s, col, ScrollNearest);
  }
  TableSetSelectedCell(s, ctx, row, col);
}

void TableClearSelection(TableState* s, Ctx* ctx) {
  if (!s) return;
  s->selection_kind = TableSelectNone;
  // Context targets survive a clear, and the event goes out even if nothing was selected.
  s->selected_row = s->selected_col = -1;
  s->cell_row = s->cell_col = -1;
  TableNotify(s, ctx);
  TableEmit(s, ctx, TableEventKind::SelectionCleared, -1, -1, ColumnSortNone);
}

// Goes through the setters, so their checks and events apply and nothing scrolls. A refused row,
// column or cell leaves the previous selection in place.
void TableSetSelection(TableState* s, Ctx* ctx, TableSelection sel) {
  switch (sel.kind) {
    case TableSelectNone:
      TableClearSelection(s, ctx);
      break;
    case TableSelectRowKind:
      TableSetSelectedRow(s, ctx, sel.row);
      break;
    case TableSelectColKind:
      TableSetSelectedCol(s, ctx, sel.column);
      break;
    case TableSelectCellKind:
      TableSetSelectedCell(s, ctx, sel.row, sel.column);
      break;
    default:
      break;
  }
}

// --- Queries ---

int TableSelectedRow(const TableState* s) {
  return s && s->selection_kind == TableSelectRowKind ? s->selected_row : -1;
}

int TableSelectedCol(const TableState* s) {
  return s && s->selection_kind == TableSelectColKind ? s->selected_col : -1;
}

bool TableSelectedCell(const TableState* s, int* row, int* col) {
  // The outputs are written only on success, and either pointer may be null.
  if (!s || s->selection_kind != TableSelectCellKind || s->cell_row < 0 || s->cell_col < 0) return false;
  if (row) *row = s->cell_row;
  if (col) *col = s->cell_col;
  return true;
}

TableSelection TableSelectionOf(const TableState* s) {
  if (!s) return TableSelection{};
  // Each result carries -1 in the fields its kind does not use, so coordinates left from an
  // earlier selection never show.
  if (s->selection_kind == TableSelectRowKind && s->selected_row >= 0)
    return TableSelection{TableSelectRowKind, s->selected_row, -1};
  if (s->selection_kind == TableSelectColKind && s->selected_col >= 0)
    return TableSelection{TableSelectColKind, -1, s->selected_col};
  if (s->selection_kind == TableSelectCellKind && s->cell_row >= 0 && s->cell_col >= 0)
    return TableSelection{TableSelectCellKind, s->cell_row, s->cell_col};
  return TableSelection{};
}

void SelectOnModifierClick(TableState* s, bool on) {
  if (s) s->select_on_modifier_click = on;
}

bool TableSelectsRowOnClick(const TableState* s, const Modifiers& mods) {
  return s && (s->select_on_modifier_click || !ShiftOrCommand(mods));
}

bool TableEscalatesToRow(const TableState* s, int row, int col, bool double_click, const Modifiers& mods) {
  if (!s || s->keep_cell_on_reclick || double_click || !s->row_selectable) return false;
  // A click on the cell that is already selected moves the selection up to its row. This only
  // answers the question; OnCellClick applies the same conditions itself.
  bool onCell = s->selection_kind == TableSelectCellKind && s->cell_row >= 0 && s->cell_col >= 0 &&
                s->cell_row == row && s->cell_col == col;
  return onCell && TableSelectsRowOnClick(s, mods);
}

// --- Pointer handlers ---

void TableState::OnRowClick(TableState* s, Ctx* ctx, const ClickEvent* e, u64 arg) {
  if (!s || !e) return;
  int row = (int)(i64)arg;
  WindowStopPropagation(ctx);
  if (TableSelectsRowOnClick(s, e->modifiers)) TableSelectRow(s, ctx, row, true);
  // Exactly 2, so a third quick click does not activate again. Activation does not depend on the
  // modifiers, which may have kept the row from being selected.
  if (e->clickCount == 2) TableEmit(s, ctx, TableEventKind::RowActivated, row, -1, ColumnSortNone);
}

void TableState::OnCellClick(TableState* s, Ctx* ctx, const ClickEvent* e, u64 packed) {
  if (!s || !e || !s->cell_selectable) return;
  i64 word = (i64)packed;
  if (word < 0) return;
  // Undoes TableCellArg: row 3, column 5 arrives as 12293, and 12293 / 4096 = 3 with remainder 5.
  // Columns must stay below 4096 to survive the packing.
  i64 row64 = word / 4096;
  // Checked before narrowing, since a larger value could wrap to a valid row.
  if (row64 > 0x7fffffff) return;
  int row = (int)row64, col = (int)(word % 4096);
  bool onCell =
      s->selection_kind == TableSelectCellKind && s->cell_row >= 0 && s->cell_row == row && s->cell_col == col;
  // A double click is left out so that it ends on the cell. On a selected cell its first click
  // moves to the row, and its second selects the cell again and activates it.
  if (!s->keep_cell_on_reclick && e->clickCount != 2 && onCell && s->row_selectable) {
    if (TableSelectsRowOnClick(s, e->modifiers)) {
      TableSelectRow(s, ctx, row, true);
    } else {
      TableSelectCell(s, ctx, row, col, true);
    }
    return;
  }
  TableSelectCell(s, ctx, row, col, true);
  if (e->clickCount == 2) TableEmit(s, ctx, TableEventKind::CellActivated, row, col, ColumnSortNone);
}

void TableState::OnRowMouseDown(TableState* s, Ctx* ctx, const MouseDownEvent* e, u64 arg) {
  if (!s || !e || e->button != MouseRight) return;
  int row = (int)(i64)arg;
  s->context_row = row;
  s->context_cell_row = s->context_cell_col = -1;
  TableEmit(s, ctx, TableEventKind::ContextRowChanged, row, -1, ColumnSortNone);
  TableNotify(s, ctx);
}

void TableState::OnCellMouseDown(TableState* s, Ctx* ctx, const MouseDownEvent* e, u64 packed) {
  if (!s || !e || e->button != MouseRight || !s->cell_selectable) return;
  i64 word = (i64)packed;
  if (word < 0 || word / 4096 > 0x7fffffff) return;
  // Otherwise a row listener receiving the same press would replace the cell target with a row
  // target. It follows the checks, so with cell selection off the press travels on.
  WindowStopPropagation(ctx);
  s->context_cell_row = (int)(word / 4096);
  s->context_cell_col = (int)(word % 4096);
  s->context_row = -1;
  TableEmit(s, ctx, TableEventKind::ContextCellChanged, s->context_cell_row, s->context_cell_col, ColumnSortNone);
  TableNotify(s, ctx);
}

void TableState::OnRightClickOutside(TableState* s, Ctx* ctx, const MouseDownEvent* e) {
  if (!s) return;
  s->context_row = s->context_cell_row = s->context_cell_col = -1;
  // Clearing a cell target is also reported as ContextRowChanged with -1; no ContextCellChanged is
  // sent.
  TableEmit(s, ctx, TableEventKind::ContextRowChanged, -1, -1, ColumnSortNone);
  TableNotify(s, ctx);
}

void TableState::OnHeadClick(TableState* s, Ctx* ctx, const ClickEvent* e, u64 arg) {
  int col = (int)(i64)arg;
  if (!s || !s->column_selectable || col < 0 || col >= s->cols) return;
  s->selection_kind = TableSelectColKind;
  s->selected_col = col;
  TableScrollToCol(s, col, ScrollNearest);
  TableNotify(s, ctx);
  TableEmit(s, ctx, TableEventKind::ColumnSelected, -1, col, ColumnSortNone);
}

// --- Scrolling into view ---

void TableScrollToRow(TableState* s, int row, ScrollStrategy strategy) {
  // Written as a negated comparison so that a NaN height is refused along with zero.
  if (!s || !(s->viewport_height > 0) || row < 0 || row >= s->rows) return;
  s->scroll_y = VirtualListScrollToRow(s->rows, s->row_height, row, s->scroll_y, s->viewport_height, strategy);
}

void TableScrollToCol(TableState* s, int col, ScrollStrategy strategy) {
  if (!s || s->cols < 1) return;
  // Widths must be summed in display order, which differs from the column index once columns have
  // been moved.
  int p = TableDisplayOfCol(s, col);
  if (p < 0) return;
  int L, R;
  TableFixedBands(s->cols, s->fixed_left, s->fixed_right, &L, &R);
  int m = s->cols - L - R;
  // Columns fixed on the right never need scrolling. Columns fixed on the left pass this test and
  // get a negative k below.
  if (p >= s->cols - R || !(s->middle_viewport_width > 0) || m <= 0) return;
  int k = p - L;
  double t = 0, total = 0, size = 0;
  for (int i = 0; i < m; i++) {
    float w = TableColWidth(s, TableColAt(s, L + i), 0);
    if (i < k) t += w;
    // For a left fixed column the first middle column stands in, with offset 0. With six columns,
    // one fixed on each side and middle widths of 100, display position 3 gives k = 2, offset 200,
    // size 100 and total 400.
    if (i == (k > 0 ? k : 0)) size = w;
    total += w;
  }
  s->scroll_x = VirtualListScrollTo(t, size, s->scroll_x, s->middle_viewport_width, total, strategy);
}

}  // namespace vorn
