#pragma once
// The data table's retained state, without any drawing: row and column counts, the selection (a
// row, a column or a cell) with a separate context target for secondary presses, sorting, the
// width, limits and padding of every column, the display order of the columns with the resize
// and move gestures, the scroll positions with the visible ranges, loading more rows, keyboard
// navigation and rubber-band wheel scrolling. The styled table renders it and wires the handlers
// below as element listeners; a delegate sorts, moves columns and measures for it.
//
//   header click ── TablePerformSort ── delegate sort ── SortChanged
//   row / cell / header click ── TableSelect* (scroll into view) ── TableEmit
//   key action ── TableOnAction ── TablePerform ── TableSelect*
//   wheel ── OnBounceWheel ── ScrollBounceOwnedWheel ── OnScroll
// Events go to the on-event listener first, then to subscribers from the state's own entity id.
// Listener arguments arrive as 64-bit words: a cell is row × 4096 + column in 64 bits, so rows
// past 524,287 still decode.

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/headless_components/positive_scroll.h"
#include "vorn/headless_components/virtual_list.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/pointer_state.h"
#include "vorn/text/scroll_overscroll.h"

namespace vorn {

struct El;

enum TableSelectionKind : u8 {
  TableSelectNone = 0,
  TableSelectRowKind = 1,
  TableSelectColKind = 2,
  TableSelectCellKind = 3
};
enum ColumnSort : u8 { ColumnSortNone = 0, ColumnSortAscending = 1, ColumnSortDescending = 2 };

enum class TableEventKind : u8 {
  RowSelected = 0,
  ColumnSelected = 1,
  CellSelected = 2,
  RowActivated = 3,
  CellActivated = 4,
  ContextRowChanged = 5,
  ContextCellChanged = 6,
  SortChanged = 7,
  ColumnWidthsChanged = 8,
  ColumnMoved = 9,
  SelectionCleared = 10,
};

struct TableEvent {
  TableEventKind kind = TableEventKind::RowSelected;
  int row = -1;
  int column = -1;
  ColumnSort sort = ColumnSortNone;
  const float* widths = nullptr;  // the state's own widths, valid until the next change
  int width_count = 0;
};

struct TableSelection {
  TableSelectionKind kind = TableSelectNone;
  int row = -1;
  int column = -1;
};

struct TableColEdge {
  bool fit_allowed = true;
  bool own_padding = false;
  float left = 0, right = 0;
};

enum class TableAction : u8 {
  None = 0,
  Up = 1,
  Down = 2,
  PrevColumn = 3,
  NextColumn = 4,
  First = 5,
  Last = 6,
  PageUp = 7,
  PageDown = 8,
  Cancel = 9,
};

using TableSortFn = void (*)(Ctx* ctx, void* user, int column, ColumnSort sort);
using TableColumnMoveFn = void (*)(Ctx* ctx, void* user, int from, int to);
using TableMeasureFn = bool (*)(Ctx* ctx, void* user, int column, float* width);
using TableLoadMoreFn = void (*)(Ctx* ctx, void* user);

struct TableState {
  int rows = 0, cols = 0;
  TableSelectionKind selection_kind = TableSelectNone;
  int selected_row = -1, selected_col = -1;
  int cell_row = -1, cell_col = -1;
  int context_row = -1, context_cell_row = -1, context_cell_col = -1;
  bool row_selectable = true;
  bool column_selectable = true;
  bool select_on_modifier_click = true;
  bool cell_selectable = false;
  bool keep_cell_on_reclick = true;
  bool wrap_navigation = false;
  bool sortable = true;
  int sort_column = -1;
  ColumnSort sort = ColumnSortNone;
  int page_rows = 10;
  bool column_resizable = true;
  base::Vec<float> widths, min_widths, max_widths;
  float default_min = 20, default_max = 0;
  // Resize gesture.
  int resizing_col = -1;
  bool resize_armed = false;
  float resize_origin_x = 0, resize_start_width = 0;
  int fitted_col = -1;
  float pad_left = 8, pad_right = 8, pad_top = 4, pad_bottom = 4;
  base::Vec<TableColEdge> edges;
  // Column order: display position → column index; the identity until seeded.
  base::Vec<int> order;
  bool order_seeded = false;
  bool column_movable = true;
  bool fixed_columns = true;  // the table pins its fixed columns
  bool row_header = true;     // the row-header column, shown in cell-selection mode only
  int dragged_pos = -1, drop_gap = -1;
  base::Vec<Bounds> header_bounds;
  float row_height = 32, scroll_y = 0, viewport_height = 0, content_height = 0;
  bool rubber_band = false;
  PositiveScroll scroll;
  ScrollOverscroll* overscroll = nullptr;
  OngoingScroll wheel_gesture;
  float scroll_x = 0;
  int fixed_left = 0, fixed_right = 0;
  float middle_viewport_width = 0;
  Bounds middle_bounds;  // the scrolling area as last laid out; its width is the next viewport
  int visible_rows_first = 0, visible_rows_end = 0, visible_cols_first = 0, visible_cols_end = 0;
  bool loading = false, has_more = false;
  int load_more_threshold = 20;
  // What the last load-more request was made for: asked again only once the row total or the
  // loading answer changed or the visible end moved further.
  int load_more_total = -1, load_more_end = -1;
  bool load_more_loading = false, load_more_asked = false;
  Listener on_event;
  EntityId self;
  // Delegate.
  void* delegate_user = nullptr;
  TableSortFn sort_fn = nullptr;
  TableColumnMoveFn column_move_fn = nullptr;
  TableMeasureFn measure_fn = nullptr;
  TableLoadMoreFn load_more_fn = nullptr;
  FocusHandle focus = 0;  // 0 until a table takes one

  TableState() = default;
  TableState(const TableState&) = delete;
  TableState& operator=(const TableState&) = delete;
  ~TableState();

  // --- Pointer handlers (listeners the owner attaches; arguments as listener words) ---
  static void OnSortClick(TableState* s, Ctx* ctx, const ClickEvent* e, u64 col);
  static void OnResizeMouseDown(TableState* s, Ctx* ctx, const MouseDownEvent* e, u64 col);
  static void OnResizeDrag(TableState* s, Ctx* ctx, const DragMoveEvent* e);
  static void OnResizeEnd(TableState* s, Ctx* ctx, const MouseUpEvent* e);
  static void OnColDragMove(TableState* s, Ctx* ctx, const DragMoveEvent* e);
  static void OnColDrop(TableState* s, Ctx* ctx, const DropEvent* e);
  static void OnColDragEnd(TableState* s, Ctx* ctx, const MouseUpEvent* e);
  static void OnRowClick(TableState* s, Ctx* ctx, const ClickEvent* e, u64 row);
  static void OnCellClick(TableState* s, Ctx* ctx, const ClickEvent* e, u64 packed);
  static void OnRowMouseDown(TableState* s, Ctx* ctx, const MouseDownEvent* e, u64 row);
  static void OnCellMouseDown(TableState* s, Ctx* ctx, const MouseDownEvent* e, u64 packed);
  static void OnRightClickOutside(TableState* s, Ctx* ctx, const MouseDownEvent* e);
  static void OnHeadClick(TableState* s, Ctx* ctx, const ClickEvent* e, u64 col);
  static void OnScroll(TableState* s, Ctx* ctx, const ScrollEvent* e);
  static void OnScrollXY(TableState* s, Ctx* ctx, const ScrollEvent* e);
  static void OnBounceWheel(TableState* s, Ctx* ctx, const ScrollWheelEvent* e);
};

// The listener word of a cell: row × 4096 + column, in 64 bits.
inline u64 TableCellArg(int row, int col) { return (u64)(i64)row * 4096 + (u64)col; }

// --- Events ---
// Notifies the state's entity through the context; nothing for a null context.
void TableNotify(TableState* s, Ctx* ctx);
// The fixed column counts as every operation uses them: left within 0..cols, right within
// 0..cols - left.
void TableFixedBands(int cols, int fixed_left, int fixed_right, int* left, int* right);
void TableEmit(TableState* s, Ctx* ctx, TableEventKind kind, int row, int col, ColumnSort sort);

// --- Columns ---
void TableEnsureCols(TableState* s, int n);
float TableColWidth(const TableState* s, int col, float fallback);
bool TableColWidthNow(const TableState* s, int col, float* out);
void TableSeedColWidth(TableState* s, int col, float w);
float TableClampColWidth(const TableState* s, float w);
float TableClampColWidth(const TableState* s, int col, float w);
void TableSetColConstraints(TableState* s, int col, float min, float max);
void TableSetColEdge(TableState* s, int col, bool fit_allowed, bool own_padding, float left, float right);
bool TableResizeCol(TableState* s, Ctx* ctx, int col, float w);
bool TableFitCol(TableState* s, Ctx* ctx, int col);
void TableRefreshCols(TableState* s);
void TableSeedColOrder(TableState* s, int n);
int TableColAt(const TableState* s, int position);
int TableDisplayOfCol(const TableState* s, int col);
bool TableMoveColumn(TableState* s, int from, int to);
void TableMoveColumnEvent(TableState* s, Ctx* ctx, int from, int to);
int TableDragGapAt(const Bounds* header, int n, float x, int dragged, int fixed_left, int fixed_right);

// --- Sorting ---
ColumnSort TableNextSort(ColumnSort sort);
ColumnSort TableSortOf(const TableState* s, int col);
void TablePerformSort(TableState* s, Ctx* ctx, int col);

// --- Selection ---
void TableSetSelectedRow(TableState* s, Ctx* ctx, int row);
void TableSelectRow(TableState* s, Ctx* ctx, int row, bool scroll);
void TableSetSelectedCol(TableState* s, Ctx* ctx, int col);
void TableSelectCol(TableState* s, Ctx* ctx, int col, bool scroll);
void TableSetSelectedCell(TableState* s, Ctx* ctx, int row, int col);
void TableSelectCell(TableState* s, Ctx* ctx, int row, int col, bool scroll);
void TableSetSelection(TableState* s, Ctx* ctx, TableSelection selection);
void TableClearSelection(TableState* s, Ctx* ctx);
int TableSelectedRow(const TableState* s);
int TableSelectedCol(const TableState* s);
bool TableSelectedCell(const TableState* s, int* row, int* col);
TableSelection TableSelectionOf(const TableState* s);
void SelectOnModifierClick(TableState* s, bool on);
bool TableSelectsRowOnClick(const TableState* s, const Modifiers& mods);
bool TableEscalatesToRow(const TableState* s, int row, int col, bool double_click, const Modifiers& mods);

// --- Scrolling into view ---
void TableScrollToRow(TableState* s, int row, ScrollStrategy strategy);
void TableScrollToCol(TableState* s, int col, ScrollStrategy strategy);

// --- Keys ---
base::Str TableContext();
void TableInitKeys();
TableAction TableActionOf(u32 action);
void TableOnAction(TableState* s, Ctx* ctx, const ActionEvent* e);
void TableBindKeys(Ctx* ctx, El* el, Entity<TableState> table);
void TablePerform(TableState* s, Ctx* ctx, TableAction action);

// --- Visible ranges and loading ---
bool TableVisibleRowsChanged(TableState* s, int first, int end, int count);
bool TableVisibleColsChanged(TableState* s, int first, int end, int count);
void TableVisibleCols(const TableState* s, int* first, int* end);
int TableExtraRowsNeeded(float viewport, float content, float row_height);
bool TableShouldLoadMore(const TableState* s, int last_visible);

// --- Rubber-band wheel ---
// True when the event was used for vertical scrolling; the gesture record may be null.
bool ScrollBounceOwnedWheel(ScrollOverscroll* over, OngoingScroll* gesture, ScrollbarHandle handle, bool bounce,
                            const ScrollWheelEvent* event, Ctx* ctx, Listener on_scroll);

}  // namespace vorn
