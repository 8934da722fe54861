// The data table builder: its setters, the copies it keeps (columns and group rows, in the frame
// arena, or on the heap without one and freed with the builder), the preparation that hands the
// frame's settings to the TableState before every build, and the plain-text export.

#include "vorn/component/data_table.h"

#include <cstdlib>
#include <cstring>

#include "vorn/component/table.h"
#include "vorn/runtime/focus.h"

namespace vorn::component {

namespace {

// A heap copy made without an arena: a link to the previous one, then the bytes.
struct DtHeapCopy {
  // The copy made before this one, null for the first, so the chain starting at heap_copies runs
  // from newest to oldest.
  DtHeapCopy* previous;
};

// Returns null for a size of zero or less and when memory runs out. A null `from` reserves the
// bytes without filling them, and the caller must then write every entry before reading it. The
// copy is bytewise and runs no constructors, so it only suits plain value records.
void* DtCopyBytes(DataTable* t, const void* from, int bytes) {
  if (bytes <= 0) return nullptr;
  if (t->arena) {
    void* to = base::Alloc(t->arena, bytes);
    if (to && from) std::memcpy(to, from, size_t(bytes));
    return to;
  }
  auto* block = static_cast<DtHeapCopy*>(std::malloc(sizeof(DtHeapCopy) + size_t(bytes)));
  if (!block) return nullptr;
  block->previous = static_cast<DtHeapCopy*>(t->heap_copies);
  t->heap_copies = block;
  // The payload starts right behind the link, so it is aligned for pointers, which is enough for
  // records made of pointers, ints and floats.
  void* to = block + 1;
  if (from) std::memcpy(to, from, size_t(bytes));
  return to;
}

// Row heights by size kind: 26, 30, 32, 40 for kinds 1 to 4, the value for kind 0, else 32.
f32 DtRowHeightOf(UiSize s) {
  switch (s.kind) {
    case 0:
      return s.value;
    case 1:
      return 26;
    case 2:
      return 30;
    case 4:
      return 40;
    default:
      return 32;
  }
}

}  // namespace

DataTable::~DataTable() {
  // The link lies inside the block being freed, so it is read first. A builder with an arena never
  // fills this chain and frees nothing here.
  for (auto* block = static_cast<DtHeapCopy*>(heap_copies); block;) {
    DtHeapCopy* previous = block->previous;
    std::free(block);
    block = previous;
  }
}

DataTable* DataTable::New(Ctx* ctx, base::Str id, Entity<TableState> state) {
  DataTable* t = BuilderNew<DataTable>(ctx);
  if (!t) return nullptr;
  t->arena = CtxArena(ctx);
  t->ctx = ctx;
  t->id = id;
  t->state = state;
  return t;
}

DataTable* DataTable::Columns(const TableColumn* first, int count) {
  // Cleared before the checks, so null input, a count below 1 or a failed copy leaves a table with
  // no columns, never a count without an array. The records are copied, but their strings still
  // point at the caller's text.
  columns = nullptr;
  column_count = 0;
  if (!first || count < 1) return this;
  columns = static_cast<TableColumn*>(DtCopyBytes(this, first, int(sizeof(TableColumn)) * count));
  if (columns) column_count = count;
  return this;
}

// Keeps a copy of the callbacks. Columns and row count are not asked for here but in
// DataTablePrepare, so an export made before that still sees the earlier ones. The fields set here
// are assigned again at that point; a setter meant to override them belongs in the delegate's
// configure callback.
DataTable* DataTable::Delegate(const TableDelegate& d) {
  delegate = d;
  has_delegate = true;
  user_data = d.user_data;
  context_menu = d.context_menu;
  last_empty_col = d.last_empty_col;
  on_visible_rows = d.on_visible_rows;
  on_visible_cols = d.on_visible_cols;
  cell_text = d.cell_text;
  cell_label = d.cell_label;
  row_label = d.row_label;
  return this;
}

DataTable* DataTable::Rows(int count, void* user, TableCellFn cell) {
  row_count = count;
  user_data = user;
  render_cell = cell;
  return this;
}

DataTable* DataTable::Stripe(bool on) {
  stripe = on;
  return this;
}
DataTable* DataTable::Bordered(bool on) {
  bordered = on;
  return this;
}
DataTable* DataTable::FocusRing(bool on) {
  focus_ring = on;
  return this;
}
DataTable* DataTable::FixedColsBorder(bool on) {
  fixed_cols_border = on;
  return this;
}
DataTable* DataTable::ScrollBounce(bool on) {
  scroll_bounce = on ? 1 : 0;
  return this;
}
DataTable* DataTable::AccessibilityLabel(base::Str label) {
  accessibility_label = label;
  return this;
}
DataTable* DataTable::ScrollbarVisible(bool vertical, bool horizontal) {
  scrollbar_visible_y = vertical;
  scrollbar_visible_x = horizontal;
  return this;
}
DataTable* DataTable::ScrollbarMode(vorn::ScrollbarMode mode) {
  scrollbar_mode = mode;
  scrollbar_mode_set = true;
  return this;
}
DataTable* DataTable::WithSize(UiSize s) {
  size = s;
  // Also replaces the row height, so the later call wins: RowHeight(50) and then a size of kind 2
  // gives 30, the other order gives 50.
  row_height = DtRowHeightOf(s);
  return this;
}
DataTable* DataTable::RowHeight(f32 h) {
  row_height = h;
  return this;
}
DataTable* DataTable::HeaderRowHeight(f32 h) {
  header_row_height = h;
  return this;
}
DataTable* DataTable::H(f32 h) {
  height = h;
  return this;
}
DataTable* DataTable::Empty(El* el) {
  empty = el;
  return this;
}
DataTable* DataTable::LastEmptyCol(TableElFn fn) {
  last_empty_col = fn;
  return this;
}
DataTable* DataTable::OnVisibleRows(TableRangeFn fn) {
  on_visible_rows = fn;
  return this;
}
DataTable* DataTable::OnVisibleCols(TableRangeFn fn) {
  on_visible_cols = fn;
  return this;
}
DataTable* DataTable::CellText(TableTextFn fn) {
  cell_text = fn;
  return this;
}
DataTable* DataTable::CellLabel(TableTextFn fn) {
  cell_label = fn;
  return this;
}
DataTable* DataTable::RowLabel(TableRowTextFn fn) {
  row_label = fn;
  return this;
}
DataTable* DataTable::FitColumn(TableFitFn fn) {
  fit_column = fn;
  return this;
}
DataTable* DataTable::ContextMenu(TableContextMenuFn fn) {
  context_menu = fn;
  return this;
}

DataTable* DataTable::GroupHeader(const ColumnGroup* first, int count) {
  // Bad input keeps the rows added so far, unlike Columns, which clears first.
  if (!first || count < 1) return this;
  auto* groups = static_cast<ColumnGroup*>(DtCopyBytes(this, first, int(sizeof(ColumnGroup)) * count));
  int rows = group_header_count + 1;
  auto* grown = static_cast<TableGroupHeader*>(DtCopyBytes(this, nullptr, int(sizeof(TableGroupHeader)) * rows));
  // Both allocations are checked before the builder changes, so a failure leaves the earlier group
  // rows intact. With two rows present, the new array has three entries: 0 and 1 are carried over
  // and the new row goes to index 2. The outgrown array stays allocated as long as the other
  // copies.
  if (!groups || !grown) return this;
  for (int i = 0; i < group_header_count; i++) grown[i] = group_headers[i];
  grown[group_header_count] = TableGroupHeader{groups, count};
  group_headers = grown;
  group_header_count = rows;
  return this;
}

// --- Export ---

void DataTable::Headers(base::Vec<base::Str>* out) const {
  if (!out) return;
  for (int c = 0; c < column_count; c++) out->Append(TableColumnHeaderText(columns[c]));
}

void DataTable::DumpRange(int from, int to, base::Vec<base::Str>* headers, base::Vec<base::Str>* cells) const {
  Headers(headers);
  if (!cells) return;
  // With 5 rows, a range of -2 to 9 becomes 0 to 5 and yields rows 0 to 4. A range that ends at or
  // before its start adds no cells, though the headers are already appended. Existing vector
  // contents are kept.
  from = from < 0 ? 0 : from;
  to = to > row_count ? row_count : to;
  for (int r = from; r < to; r++)
    for (int c = 0; c < column_count; c++) cells->Append(cell_text ? cell_text(ctx, user_data, r, c) : base::Str(""));
}

void DataTable::Dump(base::Vec<base::Str>* headers, base::Vec<base::Str>* cells) const {
  DumpRange(0, row_count, headers, cells);
}

f32 DataTable::ColWidth(const TableState* s, int column) const {
  return TableColWidth(s, column, columns[column].width);
}

// --- Preparing a build ---

namespace {

// Step 1: the delegate's values replace Columns and Rows on every build.
void DtAdoptDelegate(DataTable* t) {
  const TableDelegate& d = t->delegate;
  t->user_data = d.user_data;
  int n = d.column_count ? d.column_count(t->ctx, d.user_data) : 0;
  t->row_count = d.row_count ? d.row_count(t->ctx, d.user_data) : 0;
  t->columns = nullptr;
  t->column_count = 0;
  // Reserved without contents; the loop below assigns all n entries. If this fails, the column
  // count stays 0 while the row count is kept.
  if (n > 0) t->columns = static_cast<TableColumn*>(DtCopyBytes(t, nullptr, int(sizeof(TableColumn)) * n));
  if (t->columns) {
    t->column_count = n;
    for (int c = 0; c < n; c++)
      t->columns[c] = d.column ? d.column(t->ctx, d.user_data, c) : TableColumn::New(base::Str(""), base::Str(""));
  }
  t->render_cell = d.render_cell;
  t->context_menu = d.context_menu;
  t->on_visible_rows = d.on_visible_rows;
  t->last_empty_col = d.last_empty_col;
  t->cell_text = d.cell_text;
  t->on_visible_cols = d.on_visible_cols;
  t->row_label = d.row_label;
  t->cell_label = d.cell_label;
  // Runs last, so setters called by the delegate override the values just adopted.
  if (d.configure) d.configure(t->ctx, d.user_data, t);
}

// Step 3: what the state needs of this frame.
void DtCopyIntoState(DataTable* t, TableState* s) {
  s->self = t->state.id;
  // The handle is allocated once and stays in the state, so later frames reuse it.
  if (s->focus == 0 && t->ctx) s->focus = FocusHandleNew(t->ctx);
  s->rows = t->row_count > 0 ? t->row_count : 0;
  s->cols = t->column_count;
  s->row_height = t->row_height;
  f32 x = 8, y = 4;
  TableCellPaddingOf(t->size, &x, &y);  // the state fits columns with them
  s->pad_left = s->pad_right = x;
  s->pad_top = s->pad_bottom = y;
  s->delegate_user = t->user_data;
  if (t->has_delegate) {
    const TableDelegate& d = t->delegate;
    s->sort_fn = d.on_sort;
    s->column_move_fn = d.on_move_column;
    s->load_more_fn = d.load_more;
    s->measure_fn = d.fit_column;
    // A missing callback counts as false here and for has_more; a missing threshold callback gives
    // 20.
    s->loading = d.loading && d.loading(t->ctx, d.user_data);
    s->has_more = d.has_more && d.has_more(t->ctx, d.user_data);
    s->load_more_threshold = d.load_more_threshold ? d.load_more_threshold(d.user_data) : 20;
  } else {
    // The state outlives the builder, so callbacks left by an earlier build with a delegate must
    // be cleared. FitColumn's function is used only on this path.
    s->sort_fn = nullptr;
    s->column_move_fn = nullptr;
    s->load_more_fn = nullptr;
    s->measure_fn = t->fit_column;
  }
}

// Steps 4 and 5: column arrays, order, widths, limits, fit records and the first requested sort.
void DtSeedColumns(DataTable* t, TableState* s, int previous_cols) {
  int n = t->column_count;
  // Must come first: the loops below write into arrays that this call sizes for n columns.
  TableEnsureCols(s, n);
  // A changed column count drops the user's arrangement: order 2, 0, 1 becomes 0, 1, 2, 3 when a
  // fourth column arrives. With an unchanged count the order is kept, even if the columns
  // themselves differ.
  if (!s->order_seeded || previous_cols != n) {
    for (int i = 0; i < n; i++) s->order[i] = i;
    s->order_seeded = true;
  }
  for (int c = 0; c < n; c++) {
    const TableColumn& col = t->columns[c];
    TableSeedColWidth(s, c, col.width);
    TableSetColConstraints(s, c, col.min_width, col.max_width);
    TableSetColEdge(s, c, col.resizable, col.has_paddings, col.paddings[0], col.paddings[1]);
    // The first sortable column that requests a sort wins. Once sort_column is set, later builds
    // leave it alone, so a column's request does not override a sort already in the state.
    if (s->sort_column < 0 && col.sortable && col.sort != ColumnSortNone) {
      s->sort_column = c;
      s->sort = col.sort;
    }
  }
}

// Step 6: fixed columns counted in display order; the first left-count displayed columns form the
// left area and the last right-count the right area.
void DtCountFixed(DataTable* t, TableState* s) {
  if (!s->fixed_columns) {
    s->fixed_left = s->fixed_right = 0;
    return;
  }
  int left = 0, right = 0;
  for (int p = 0; p < t->column_count; p++) {
    int c = TableColAt(s, p);
    // Skips positions that map to no current column, which also keeps the columns array from being
    // read out of range.
    if (c < 0 || c >= t->column_count || !t->columns[c].fixed) continue;
    if (t->columns[c].fixed_side == ColumnFixedRight) {
      right++;
    } else {
      left++;
    }
  }
  TableFixedBands(t->column_count, left, right, &s->fixed_left, &s->fixed_right);
}

}  // namespace

TableState* DataTablePrepare(DataTable* t) {
  if (!t) return nullptr;
  // Comes before the state is resolved, so the builder holds the delegate's columns and rows even
  // when null is returned.
  if (t->has_delegate) DtAdoptDelegate(t);
  TableState* s = t->ctx ? EntityGet(t->ctx->app, t->state) : nullptr;
  if (!s) return nullptr;
  // Read before DtCopyIntoState overwrites it; afterwards old and new count would always match and
  // the order would never be reset.
  int previous_cols = s->cols;
  DtCopyIntoState(t, s);
  DtSeedColumns(t, s, previous_cols);
  // Needs the order that DtSeedColumns has just set up, because it looks columns up by display
  // position.
  DtCountFixed(t, s);
  return s;
}

}  // namespace vorn::component
