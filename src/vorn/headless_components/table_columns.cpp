// The data table's columns and sorting: events, per-column widths, limits and edges that grow on
// demand and never shrink, auto-fit in device pixels, the display order with its moves and drop
// gaps, the resize and column-move gestures, and the descending-first sort cycle.

#include <cmath>

#include "vorn/base/str.h"
#include "vorn/headless_components/table_state.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

constexpr const char* kResizeDrag = "table-resize-col";
constexpr const char* kMoveDrag = "table-move-col";

void Deliver(TableState* s, Ctx* ctx, const TableEvent& e, bool subscribers) {
  if (!ctx) return;
  ListenerCall(ctx->app, ctx->window, s->on_event, &e);
  if (subscribers && s->self.Valid()) EntityEmit(ctx->app, ctx->window, s->self, e);
}

void EmitWidths(TableState* s, Ctx* ctx, bool subscribers) {
  TableEvent e;
  e.kind = TableEventKind::ColumnWidthsChanged;
  e.widths = s->widths.els;
  e.width_count = s->cols;
  Deliver(s, ctx, e, subscribers);
}

bool HasType(base::Str kind, const char* want) { return base::StrEq(kind, want); }

}  // namespace

void TableNotify(TableState* s, Ctx* ctx) {
  if (s && ctx) NotifyEntity(ctx->app, s->self, ctx->window);
}

void TableFixedBands(int cols, int fixed_left, int fixed_right, int* left, int* right) {
  int n = cols > 0 ? cols : 0;
  int l = fixed_left < 0 ? 0 : fixed_left > n ? n : fixed_left;
  int r = fixed_right < 0 ? 0 : fixed_right > n - l ? n - l : fixed_right;
  if (left) *left = l;
  if (right) *right = r;
}

TableState::~TableState() {
  widths.Free();
  min_widths.Free();
  max_widths.Free();
  order.Free();
  header_bounds.Free();
  edges.Free();
  delete overscroll;
}

void TableEmit(TableState* s, Ctx* ctx, TableEventKind kind, int row, int col, ColumnSort sort) {
  if (!s) return;
  TableEvent e;
  e.kind = kind;
  e.row = row;
  e.column = col;
  e.sort = sort;
  Deliver(s, ctx, e, true);
}

// --- Columns ---

void TableEnsureCols(TableState* s, int n) {
  if (!s) return;
  while (s->widths.Size() < n) s->widths.Append(0);
  while (s->min_widths.Size() < n) s->min_widths.Append(s->default_min);
  while (s->max_widths.Size() < n) s->max_widths.Append(s->default_max);
  while (s->order.Size() < n) s->order.Append(s->order.Size());
  while (s->header_bounds.Size() < n) s->header_bounds.Append(Bounds{});
  while (s->edges.Size() < n) s->edges.Append(TableColEdge{});
}

float TableColWidth(const TableState* s, int col, float fallback) {
  if (!s || col < 0 || col >= s->widths.Size() || !(s->widths[col] > 0)) return fallback;
  return s->widths[col];
}

bool TableColWidthNow(const TableState* s, int col, float* out) {
  if (!s || !out || col < 0 || col >= s->cols || col >= s->widths.Size()) return false;
  *out = s->widths[col];
  return true;
}

void TableSeedColWidth(TableState* s, int col, float w) {
  if (!s || col < 0) return;
  TableEnsureCols(s, col + 1);
  if (!(s->widths[col] > 0)) s->widths[col] = w;
}

namespace {
float ClampWith(float w, float lo, float hi) {
  w = w < lo ? lo : w;
  return hi > 0 && w > hi ? hi : w;
}
}  // namespace

float TableClampColWidth(const TableState* s, float w) { return s ? ClampWith(w, s->default_min, s->default_max) : w; }

float TableClampColWidth(const TableState* s, int col, float w) {
  if (!s) return w;
  if (col < 0 || col >= s->min_widths.Size() || col >= s->max_widths.Size()) return TableClampColWidth(s, w);
  return ClampWith(w, s->min_widths[col], s->max_widths[col]);
}

void TableSetColConstraints(TableState* s, int col, float min, float max) {
  if (!s || col < 0) return;
  TableEnsureCols(s, col + 1);
  s->min_widths[col] = min;
  s->max_widths[col] = max;
}

void TableSetColEdge(TableState* s, int col, bool fit_allowed, bool own_padding, float left, float right) {
  if (!s || col < 0) return;
  TableEnsureCols(s, col + 1);
  s->edges[col] = TableColEdge{fit_allowed, own_padding, left, right};
}

bool TableResizeCol(TableState* s, Ctx* ctx, int col, float w) {
  if (!s || !s->column_resizable || col < 0 || col >= s->cols) return false;
  TableEnsureCols(s, col + 1);
  float v = TableClampColWidth(s, col, w);
  if (s->widths[col] == v) return false;
  s->widths[col] = v;
  TableNotify(s, ctx);
  return true;
}

bool TableFitCol(TableState* s, Ctx* ctx, int col) {
  if (!s || col < 0 || !s->column_resizable || col >= s->cols || col >= s->edges.Size()) return false;
  if (!s->edges[col].fit_allowed || !s->measure_fn) return false;
  float m = 0;
  if (!s->measure_fn(ctx, s->delegate_user, col, &m)) return false;
  const TableColEdge& edge = s->edges[col];
  float left = edge.own_padding ? edge.left : s->pad_left;
  float right = edge.own_padding ? edge.right : s->pad_right;
  float scale = ctx && ctx->window && ctx->window->paint.dpi > 0 ? ctx->window->paint.dpi / 96 : 1;
  // The content in whole device pixels, never less than it measured.
  float p = std::ceil(m * scale);
  if (p / scale < m) p += 1;
  float w = (std::ceil(left * scale) + p + std::ceil(right * scale)) / scale;
  TableEnsureCols(s, col + 1);
  w = TableClampColWidth(s, col, w);
  if (s->widths[col] == w) return true;
  s->widths[col] = w;
  TableNotify(s, ctx);
  EmitWidths(s, ctx, true);
  return true;
}

void TableRefreshCols(TableState* s) {
  if (!s) return;
  for (float& w : s->widths) w = 0;
  s->order_seeded = false;
  s->resizing_col = -1;
  s->dragged_pos = -1;
  s->drop_gap = -1;
}

void TableSeedColOrder(TableState* s, int n) {
  if (!s) return;
  n = n < 0 ? 0 : n;
  TableEnsureCols(s, n);
  if (s->order_seeded && n == s->cols) return;
  for (int i = 0; i < n; i++) s->order[i] = i;
  s->order_seeded = true;
}

int TableColAt(const TableState* s, int position) {
  if (s && s->order_seeded && position >= 0 && position < s->cols && position < s->order.Size())
    return s->order[position];
  return position;
}

int TableDisplayOfCol(const TableState* s, int col) {
  if (!s || s->cols <= 0) return -1;
  for (int p = 0; p < s->cols; p++)
    if (TableColAt(s, p) == col) return p;
  return -1;
}

bool TableMoveColumn(TableState* s, int from, int to) {
  if (!s) return false;
  TableEnsureCols(s, s->cols);
  if (from < 0 || from >= s->cols || to < 0 || to > s->cols || to == from || to == from + 1) return false;
  if (!s->order_seeded) {
    for (int i = 0; i < s->cols; i++) s->order[i] = i;
    s->order_seeded = true;
  }
  int col = s->order[from];
  s->order.RemoveAt(from);
  s->order.InsertAt(from < to ? to - 1 : to, col);
  return true;
}

void TableMoveColumnEvent(TableState* s, Ctx* ctx, int from, int to) {
  if (!TableMoveColumn(s, from, to)) return;
  TableEvent e;
  e.kind = TableEventKind::ColumnMoved;
  e.row = to;
  e.column = from;
  Deliver(s, ctx, e, false);
  if (s->column_move_fn) s->column_move_fn(ctx, s->delegate_user, from, to);
  TableNotify(s, ctx);
}

int TableDragGapAt(const Bounds* header, int n, float x, int dragged, int fixed_left, int fixed_right) {
  if (!header || n <= 0) return -1;
  int L, R;
  TableFixedBands(n, fixed_left, fixed_right, &L, &R);
  int start = L, end = n - R;  // the middle band
  if (L > 0 && x < header[L - 1].x + header[L - 1].w) {
    start = 0;
    end = L;
  } else if (R > 0 && x >= header[n - R].x) {
    start = n - R;
    end = n;
  }
  if (dragged < start || dragged >= end) return -1;
  int gap = end;
  for (int i = start; i < end; i++)
    if (x < header[i].x + header[i].w / 2) {
      gap = i;
      break;
    }
  return gap == dragged || gap == dragged + 1 ? -1 : gap;
}

// --- Sorting ---

ColumnSort TableNextSort(ColumnSort sort) {
  if (sort == ColumnSortAscending) return ColumnSortNone;
  if (sort == ColumnSortDescending) return ColumnSortAscending;
  return ColumnSortDescending;
}

ColumnSort TableSortOf(const TableState* s, int col) { return s && col == s->sort_column ? s->sort : ColumnSortNone; }

void TablePerformSort(TableState* s, Ctx* ctx, int col) {
  if (!s || col < 0 || !s->sortable || col >= s->cols) return;
  ColumnSort next = col == s->sort_column ? TableNextSort(s->sort) : ColumnSortDescending;
  s->sort_column = col;
  s->sort = next;
  if (s->sort_fn) s->sort_fn(ctx, s->delegate_user, col, next);
  TableNotify(s, ctx);
  TableEmit(s, ctx, TableEventKind::SortChanged, -1, col, next);
}

void TableState::OnSortClick(TableState* s, Ctx* ctx, const ClickEvent* e, u64 col) {
  TablePerformSort(s, ctx, (int)(i64)col);
}

// --- Resize gesture ---

void TableState::OnResizeMouseDown(TableState* s, Ctx* ctx, const MouseDownEvent* e, u64 arg) {
  if (!s || !e || e->button != MouseLeft) return;
  int col = (int)(i64)arg;
  if (col < 0 || col >= s->cols) return;
  TableEnsureCols(s, col + 1);
  s->resize_origin_x = e->x;
  s->resize_start_width = s->widths[col];
  s->resize_armed = true;
  if (e->clickCount == 1) s->fitted_col = -1;
  if (e->clickCount == 2 && TableFitCol(s, ctx, col)) s->fitted_col = col;
}

void TableState::OnResizeDrag(TableState* s, Ctx* ctx, const DragMoveEvent* e) {
  if (!s || !e || !HasType(e->drag.kind, kResizeDrag)) return;
  int col = e->drag.value;
  if (col < 0 || col >= s->cols || col == s->fitted_col) return;
  TableEnsureCols(s, col + 1);
  if (!s->resize_armed || col >= s->widths.Size()) return;
  s->resizing_col = col;
  TableResizeCol(s, ctx, col, s->resize_start_width + (e->move.x - s->resize_origin_x));
}

void TableState::OnResizeEnd(TableState* s, Ctx* ctx, const MouseUpEvent* e) {
  if (!s) return;
  s->resize_armed = false;
  if (s->resizing_col < 0) return;
  s->resizing_col = -1;
  EmitWidths(s, ctx, false);
  TableNotify(s, ctx);
}

// --- Column-move gesture ---

void TableState::OnColDragMove(TableState* s, Ctx* ctx, const DragMoveEvent* e) {
  if (!s || !e || !HasType(e->drag.kind, kMoveDrag) || !s->column_movable) return;
  TableEnsureCols(s, s->cols);
  int tag = e->drag.value;
  int gap = TableDragGapAt(s->header_bounds.els, s->cols, e->move.x, tag, s->fixed_left, s->fixed_right);
  if (tag == s->dragged_pos && gap == s->drop_gap) return;
  s->dragged_pos = tag;
  s->drop_gap = gap;
  TableNotify(s, ctx);
}

void TableState::OnColDrop(TableState* s, Ctx* ctx, const DropEvent* e) {
  if (!s || !e || !HasType(e->drag.kind, kMoveDrag) || !s->column_movable) return;
  TableEnsureCols(s, s->cols);
  int tag = e->drag.value;
  int gap = TableDragGapAt(s->header_bounds.els, s->cols, e->at.x, tag, s->fixed_left, s->fixed_right);
  s->dragged_pos = -1;
  s->drop_gap = -1;
  if (gap != -1) {
    TableMoveColumnEvent(s, ctx, tag, gap);
  } else {
    TableNotify(s, ctx);
  }
}

void TableState::OnColDragEnd(TableState* s, Ctx* ctx, const MouseUpEvent* e) {
  if (!s || s->dragged_pos < 0) return;
  s->dragged_pos = -1;
  s->drop_gap = -1;
  TableNotify(s, ctx);
}

}  // namespace vorn
