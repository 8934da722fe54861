#pragma once
// The styled data table's inputs: the column and column-group value records, the delegate that
// supplies everything by callbacks, and the frame builder that copies its settings into the
// kit's TableState at the start of every build and exports the cells as plain text.
//
//   TableColumn::New ── Width / Sortable / FixedLeft ... (copies)     ColumnGroup::New
//   DataTable::New ── Columns / Rows or Delegate ── setters ── DataTablePrepare
//       ── delegate adopted ── state: counts, sizes, callbacks ── column arrays, order, sort, fixed
//   DataTable::Headers / DumpRange / Dump ── header texts, cell_text per cell
//   DataTable::IntoEl ── DataTablePrepare ── root: loading rows | areas, header, body or empty
//       ── context-menu wrapper (when context_menu is set)
//
// Widths, order, sort, selection and scroll offsets survive frames in the caller's TableState
// entity; the builder and everything it copies live in the frame arena.

#include "vorn/base/arena.h"
#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/elements/el_records.h"
#include "vorn/headless_components/table_state.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct PopupMenuState;
}

namespace vorn::component {

struct PopupMenu;
struct DataTable;

enum ColumnFixed : u8 { ColumnFixedLeft = 0, ColumnFixedRight = 1 };

// One column: a plain value whose strings are views that must outlive the frame. Every setter
// returns a modified copy.
struct TableColumn {
  base::Str name{};
  f32 width = 100;
  bool align_right = false;
  bool sortable = false;
  bool selectable = true;
  bool resizable = true;
  bool fixed = false;
  base::Str key{};
  base::Str title{};
  bool align_center = false;
  ColumnSort sort = ColumnSortNone;
  bool has_paddings = false;
  f32 paddings[4] = {0, 0, 0, 0};  // left, right, top, bottom
  ColumnFixed fixed_side = ColumnFixedLeft;
  bool movable = true;
  f32 min_width = 20;
  f32 max_width = 1200;

  static TableColumn New(base::Str key, base::Str title);
  TableColumn Width(f32 w) const;
  TableColumn MinWidth(f32 w) const;
  TableColumn MaxWidth(f32 w) const;
  TableColumn Sort(ColumnSort s) const;
  TableColumn Sortable() const;
  TableColumn Ascending() const;
  TableColumn Descending() const;
  TableColumn TextCenter() const;
  TableColumn TextRight() const;
  // Left, right, top and bottom from the rectangle's x, y, w and h.
  TableColumn Paddings(base::RectF p) const;
  TableColumn P0() const;
  TableColumn Fixed(ColumnFixed side) const;
  TableColumn FixedLeft() const;
  TableColumn FixedRight() const;
  TableColumn Resizable(bool on) const;
  TableColumn Movable(bool on) const;
  TableColumn Selectable(bool on) const;
};

// The header text of a column: its title, or its name when the title has no text.
base::Str TableColumnHeaderText(const TableColumn& column);

struct ColumnGroup {
  base::Str title{};
  u32 span = 1;  // consecutive displayed columns covered

  // A larger span keeps its low 32 bits; a span of 0 (also after that) becomes 1.
  static ColumnGroup New(base::Str title, u64 span);
};

// One row of column groups, copied into the frame arena.
struct TableGroupHeader {
  ColumnGroup* groups = nullptr;
  int count = 0;
};

using TableCellFn = El* (*)(Ctx* ctx, void* user, int row, int column);
using TableContextMenuFn = PopupMenu* (*)(Ctx* ctx, void* user, int row, PopupMenu* menu);
using TableElFn = El* (*)(Ctx* ctx, void* user);
using TableRangeFn = void (*)(Ctx* ctx, void* user, int first, int end);
using TableTextFn = base::Str (*)(Ctx* ctx, void* user, int row, int column);
using TableRowTextFn = base::Str (*)(Ctx* ctx, void* user, int row);
using TableFitFn = bool (*)(Ctx* ctx, void* user, int column, f32* width);

// Every input of the table as callbacks, for data that is not in memory as arrays. Any may be
// empty.
struct TableDelegate {
  void* user_data = nullptr;
  int (*column_count)(Ctx* ctx, void* user) = nullptr;
  int (*row_count)(Ctx* ctx, void* user) = nullptr;
  TableColumn (*column)(Ctx* ctx, void* user, int column) = nullptr;
  void (*on_sort)(Ctx* ctx, void* user, int column, ColumnSort sort) = nullptr;
  TableElFn render_header_row = nullptr;
  El* (*render_group_cell)(Ctx* ctx, void* user, base::Str title, int span, f32 width) = nullptr;
  El* (*render_header_cell)(Ctx* ctx, void* user, int column) = nullptr;
  El* (*render_row)(Ctx* ctx, void* user, int row) = nullptr;
  TableCellFn render_cell = nullptr;
  void (*configure)(Ctx* ctx, void* user, DataTable* table) = nullptr;
  TableContextMenuFn context_menu = nullptr;
  void (*on_move_column)(Ctx* ctx, void* user, int from, int to) = nullptr;
  TableFitFn fit_column = nullptr;
  TableTextFn cell_label = nullptr;
  TableRowTextFn row_label = nullptr;
  TableElFn render_empty = nullptr;
  bool (*loading)(Ctx* ctx, void* user) = nullptr;
  TableElFn render_loading = nullptr;
  bool (*has_more)(Ctx* ctx, void* user) = nullptr;
  int (*load_more_threshold)(void* user) = nullptr;
  void (*load_more)(Ctx* ctx, void* user) = nullptr;
  TableElFn last_empty_col = nullptr;
  TableRangeFn on_visible_rows = nullptr;
  TableRangeFn on_visible_cols = nullptr;
  TableTextFn cell_text = nullptr;
};

struct DataTable {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  Entity<TableState> state;
  TableColumn* columns = nullptr;
  int column_count = 0;
  TableCellFn render_cell = nullptr;
  void* user_data = nullptr;
  int row_count = 0;
  bool stripe = false;
  bool bordered = true;
  bool focus_ring = true;
  base::Str accessibility_label{};
  bool fixed_cols_border = true;
  bool scrollbar_visible_y = true;
  bool scrollbar_visible_x = true;
  bool scrollbar_mode_set = false;
  vorn::ScrollbarMode scrollbar_mode = ScrollbarAfterScrollOrHover;
  int scroll_bounce = -1;                     // -1 the kit's default (on), 0 off, 1 on
  TableGroupHeader* group_headers = nullptr;  // top row first, in the frame arena
  int group_header_count = 0;
  f32 height = 0;  // above 0: the body's height, the header adding to it; else fill the parent
  El* empty = nullptr;
  TableContextMenuFn context_menu = nullptr;
  TableElFn last_empty_col = nullptr;
  TableRangeFn on_visible_rows = nullptr;
  TableRangeFn on_visible_cols = nullptr;
  TableTextFn cell_text = nullptr;
  TableTextFn cell_label = nullptr;
  TableRowTextFn row_label = nullptr;
  TableFitFn fit_column = nullptr;
  f32 row_height = 32;
  f32 header_row_height = 0;  // 0 or less: the header rows are row_height high
  UiSize size{};
  TableDelegate delegate{};
  bool has_delegate = false;
  void* heap_copies = nullptr;  // the copies made without an arena, freed with the builder

  ~DataTable();

  static DataTable* New(Ctx* ctx, base::Str id, Entity<TableState> state);
  DataTable* Columns(const TableColumn* first, int count);
  DataTable* Delegate(const TableDelegate& d);
  DataTable* Rows(int count, void* user, TableCellFn cell);
  DataTable* Stripe(bool on);
  DataTable* Bordered(bool on);
  DataTable* FocusRing(bool on);
  DataTable* FixedColsBorder(bool on);
  DataTable* ScrollBounce(bool on);
  DataTable* AccessibilityLabel(base::Str label);
  DataTable* ScrollbarVisible(bool vertical, bool horizontal);
  DataTable* ScrollbarMode(vorn::ScrollbarMode mode);
  // Rows of 26, 30, 32 and 40 for kinds 1 to 4, the size's own value for kind 0, else 32.
  DataTable* WithSize(UiSize s);
  DataTable* RowHeight(f32 h);
  DataTable* HeaderRowHeight(f32 h);
  DataTable* H(f32 h);
  DataTable* Empty(El* el);
  DataTable* LastEmptyCol(TableElFn fn);
  DataTable* OnVisibleRows(TableRangeFn fn);
  DataTable* OnVisibleCols(TableRangeFn fn);
  DataTable* CellText(TableTextFn fn);
  DataTable* CellLabel(TableTextFn fn);
  DataTable* RowLabel(TableRowTextFn fn);
  DataTable* FitColumn(TableFitFn fn);
  DataTable* ContextMenu(TableContextMenuFn fn);
  // Appends one row of groups below the rows added before; null or an empty array is ignored.
  DataTable* GroupHeader(const ColumnGroup* first, int count);

  // Header texts in column order (not display order).
  void Headers(base::Vec<base::Str>* out) const;
  // Header texts, then cell_text of rows max(from, 0) .. min(to, row_count) - 1, row by row in
  // column order (empty texts without cell_text). Either vector may be null.
  void DumpRange(int from, int to, base::Vec<base::Str>* headers, base::Vec<base::Str>* cells) const;
  void Dump(base::Vec<base::Str>* headers, base::Vec<base::Str>* cells) const;
  // The displayed width of a valid column: the state's width when above 0, else the column's.
  f32 ColWidth(const TableState* s, int column) const;

  // The table's root element, wrapped in its context menu when `context_menu` is set. Call New,
  // then Columns and Rows (or Delegate), then setters, then this, all within one frame.
  El* IntoEl();
};

// The preparation every build starts with: adopts the delegate, then copies counts, row height,
// cell paddings, user data and callbacks into the state, grows its column arrays (resetting the
// order when it was never set or the column count changed), seeds widths, limits, fit records
// and the first requested sort, and counts the fixed columns in display order. Returns the
// resolved state, null when the handle does not resolve.
TableState* DataTablePrepare(DataTable* table);

// The root's capture-phase mouse-down listener: a right press forgets the old context target
// before the pressed row records the new one.
void TableCaptureContextPress(TableState* s, Ctx* ctx, const MouseDownEvent* e);
// The context-menu wrapper's has-items hook, over the record IntoEl keeps in the frame arena:
// true when the caller puts at least one item in a menu for the target row. With no target at
// all it clears the targets, emits the context event and notifies.
bool TableContextMenuHasItems(Ctx* ctx, void* record, Entity<PopupMenuState> menu);

}  // namespace vorn::component
