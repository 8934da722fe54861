// The tile grid engine: normalising, settling, compaction, re-flow, pushing, moving and resizing
// of grid areas. Every placement scans the placed set from its start (quadratic; grids hold
// tens of tiles). Edges are computed in 64 bits and stored back saturated, so no input makes
// row + row_span overflow; the engine cuts spans wider than the grid before compacting, which
// is what lets the horizontal wrap end.

#include "vorn/headless_components/grid_engine.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace vorn {

namespace {

// The edge is exclusive: column 3 with span 2 gives 5, the first column past the area. Bottom
// works the same way for rows.
i64 Right(const GridArea& a) { return (i64)a.col + a.col_span; }
i64 Bottom(const GridArea& a) { return (i64)a.row + a.row_span; }
int Sat(i64 v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : (int)v; }
bool SameId(base::Str a, base::Str b) { return a.len == b.len && base::StrEqRest(a, b); }
// False whenever compaction is off, even with axis X, so pushes on such a grid go up and down.
bool ByColumn(GridLayoutRules r) { return r.compaction && r.axis == AxisX; }
// A column count of zero or less acts as one column.
int Columns(GridLayoutRules r) { return r.cols > 1 ? r.cols : 1; }

// With duplicate ids the lowest index wins.
int FindId(const GridArea* areas, int n, base::Str id) {
  for (int i = 0; i < n; i++)
    if (SameId(areas[i].id, id)) return i;
  return -1;
}

// The indices ordered by (col, row) or by (row, col), ties in index order.
void IndicesOf(const GridArea* areas, int n, bool byColumn, base::Vec<int>* out) {
  out->Clear();
  for (int i = 0; i < n; i++) out->Append(i);
  // The sort has to be stable: areas at the same cell keep their index order, so the layout is the
  // same on each run.
  std::stable_sort(out->begin(), out->end(), [&](int a, int b) {
    const GridArea &x = areas[a], &y = areas[b];
    if (byColumn) return x.col != y.col ? x.col < y.col : x.row < y.row;
    return x.row != y.row ? x.row < y.row : x.col < y.col;
  });
}

// The first placed area that `a` overlaps, or -1.
int FirstOverlap(const GridArea* areas, const base::Vec<int>& placed, const GridArea& a) {
  // First means first in placement order, not the topmost or leftmost one.
  for (int p : placed)
    if (GridOverlaps(areas[p], a)) return p;
  return -1;
}

bool Contains(const base::Vec<int>& v, int x) {
  for (int y : v)
    if (y == x) return true;
  return false;
}

// --- Compaction ---

void CompactVertical(GridArea* areas, GridArea* a, const base::Vec<int>& placed) {
  // No placed area reaches past the lowest bottom edge, so starting there skips free rows only.
  // With placed areas ending at row 4, a tile at row 1000000 climbs from 4.
  i64 lowest = 0;
  for (int p : placed) lowest = Bottom(areas[p]) > lowest ? Bottom(areas[p]) : lowest;
  if (a->row > lowest) a->row = Sat(lowest);
  for (;;) {
    while (a->row >= 1) {
      GridArea up = *a;
      up.row--;
      if (FirstOverlap(areas, placed, up) >= 0) break;
      a->row = up.row;
    }
    // A tile that still overlaps here started on top of a placed area. It drops to that area's
    // bottom edge and tries again: at row 2 over an area with row 1 and span 3, it lands on row 4.
    int hit = FirstOverlap(areas, placed, *a);
    if (hit < 0) return;
    a->row = Sat(Bottom(areas[hit]));
  }
}

// Slides the area left until something blocks it, and wraps to column 0 of the next row when it
// sticks out on the right. In 4 columns with columns 0 to 2 of row 0 taken, a tile of span 2 at
// column 3 ends at column 0, row 1. The span must not exceed cols.
void CompactHorizontal(GridArea* areas, GridArea* a, const base::Vec<int>& placed, int cols) {
  for (;;) {
    while (a->col >= 1) {
      GridArea left = *a;
      left.col--;
      if (FirstOverlap(areas, placed, left) >= 0) break;
      a->col = left.col;
    }
    if (Right(*a) > cols) {
      a->col = 0;
      a->row = Sat((i64)a->row + 1);
      continue;
    }
    int hit = FirstOverlap(areas, placed, *a);
    if (hit < 0) return;
    a->col = Sat(Right(areas[hit]));
    if (Right(*a) > cols) {
      a->col = 0;
      a->row = Sat((i64)a->row + 1);
    }
  }
}

// --- Settling ---

void Settle(GridArea* areas, int n, GridLayoutRules rules, int keep) {
  // Compaction decides every unlocked position itself, so keep has no effect on this path.
  if (rules.compaction) {
    GridCompact(areas, n, rules);
    return;
  }
  base::Vec<int> placed, order;
  // Without compaction the locked areas and the kept one go in first and hold their places. The
  // others follow in reading order and only ever move down; gaps stay open.
  for (int i = 0; i < n; i++)
    if (areas[i].locked) placed.Append(i);
  if (keep >= 0 && keep < n && !areas[keep].locked) placed.Append(keep);
  IndicesOf(areas, n, false, &order);
  for (int i : order) {
    if (Contains(placed, i)) continue;
    for (int hit; (hit = FirstOverlap(areas, placed, areas[i])) >= 0;) areas[i].row = Sat(Bottom(areas[hit]));
    placed.Append(i);
  }
}

// Every span at most the column count, so horizontal compaction always terminates.
void CutSpans(GridArea* areas, int n, int cols) {
  for (int i = 0; i < n; i++) {
    if (areas[i].locked) continue;
    if (areas[i].col_span > cols) areas[i].col_span = cols;
    if (areas[i].col_span < 1) areas[i].col_span = 1;
  }
}

// --- Pushing ---

struct GridPush {
  GridLayoutRules rules;
  // One flag per area, set once it has moved in the current change. A flagged area is not pushed
  // by a later hit, which keeps chains from circling back.
  base::Vec<u8> moved;

  // Must run before MoveElement, which indexes the flags by area.
  void Begin(int n) {
    moved.Clear();
    for (int i = 0; i < n; i++) moved.Append(0);
  }
  void MoveElement(GridArea* areas, int n, int index, bool setCol, int col, bool setRow, int row, bool user);
  void Away(GridArea* areas, int n, int collidesWith, int toMove, bool user);
};

// Puts one area at its new cell and makes room by calling Away for each area it now overlaps; Away
// calls back here, so a push travels down the chain. A coordinate whose set flag is false stays as
// it is.
void GridPush::MoveElement(GridArea* areas, int n, int index, bool setCol, int col, bool setRow, int row, bool user) {
  GridArea& a = areas[index];
  if (a.locked) return;
  int oldCol = a.col, oldRow = a.row;
  int newCol = setCol ? col : oldCol, newRow = setRow ? row : oldRow;
  // An unchanged position returns before the area is flagged as moved and before overlaps are
  // looked at.
  if (newCol == oldCol && newRow == oldRow) return;
  a.col = newCol;
  a.row = newRow;
  moved[index] = 1;
  bool byColumn = ByColumn(rules);
  base::Vec<int> order, hits;
  IndicesOf(areas, n, byColumn, &order);
  // For a move up or left the order is reversed, so the hit farthest down or right is pushed
  // first. A move that leaves the main coordinate unchanged counts as backwards too.
  bool back = byColumn ? oldCol >= newCol : oldRow >= newRow;
  if (back && n >= 2)
    for (int i = 0, j = order.Size() - 1; i < j; i++, j--) {
      int t = order[i];
      order[i] = order[j];
      order[j] = t;
    }
  // The hits are collected before the first push, because pushing changes the coordinates being
  // tested.
  for (int i : order)
    if (i != index && GridOverlaps(areas[i], areas[index])) hits.Append(i);
  for (int other : hits) {
    if (moved[other]) continue;
    // A locked area cannot give way, so the moving area is sent away from it instead.
    if (areas[other].locked) {
      Away(areas, n, other, index, user);
    } else {
      Away(areas, n, index, other, user);
    }
  }
}

// Moves toMove clear of collidesWith along the main axis. On a direct user move it first tries the
// place just before the obstacle: with the obstacle at row 3 and a span of 2, that is row 1. If
// that place is taken, or the clamp at 0 leaves it overlapping, the area goes behind the obstacle.
void GridPush::Away(GridArea* areas, int n, int collidesWith, int toMove, bool user) {
  bool horizontal = ByColumn(rules);
  const GridArea c = areas[collidesWith];
  const GridArea m = areas[toMove];
  if (user) {
    GridArea trial = m;
    if (horizontal) {
      trial.col = Sat(c.col - (i64)m.col_span > 0 ? c.col - (i64)m.col_span : 0);
    } else {
      trial.row = Sat(c.row - (i64)m.row_span > 0 ? c.row - (i64)m.row_span : 0);
    }
    bool free = !GridOverlaps(trial, c);
    for (int i = 0; free && i < n; i++)
      if (i != toMove && i != collidesWith && GridOverlaps(areas[i], trial)) free = false;
    if (free) {
      // The user flag is dropped here, so areas further down the chain are only pushed forwards.
      MoveElement(areas, n, toMove, horizontal, trial.col, !horizontal, trial.row, false);
      return;
    }
  }
  MoveElement(areas, n, toMove, horizontal, Sat(Right(c)), !horizontal, Sat(Bottom(c)), false);
}

// One span clamped between its minimum and maximum; the maximum wins.
int ClampSpan(int span, int minSpan, int maxSpan) {
  // A maximum of zero or less means no limit. Span 2 with minimum 5 and maximum 3 gives 3.
  int hi = maxSpan > 0 ? maxSpan : INT_MAX;
  int lo = minSpan < hi ? minSpan : hi;
  int v = span > lo ? span : lo;
  return v < hi ? v : hi;
}

bool OverlapsAnyOther(const GridArea* areas, int n, int index, bool lockedOnly) {
  for (int i = 0; i < n; i++)
    if (i != index && (!lockedOnly || areas[i].locked) && GridOverlaps(areas[i], areas[index])) return true;
  return false;
}

void CopyOut(const base::Vec<GridArea>& work, base::Vec<GridArea>* out) {
  out->Clear();
  for (const GridArea& a : work) out->Append(a);
}

}  // namespace

// Touching edges do not overlap: column 0 with span 2 leaves column 2 free.
bool GridOverlaps(const GridArea& a, const GridArea& b) {
  return Right(b) > a.col && Right(a) > b.col && Bottom(b) > a.row && Bottom(a) > b.row;
}

// --- Normalising, compaction, re-flow ---

void GridNormalize(GridArea* areas, int n, GridLayoutRules rules) {
  if (!areas || n <= 0) return;
  int cols = Columns(rules);
  for (int i = 0; i < n; i++) {
    GridArea& a = areas[i];
    a.col_span = ClampSpan(a.col_span, a.min_col_span, a.max_col_span);
    if (a.col_span < 1) a.col_span = 1;
    // The column count is applied last and beats the minimum: a minimum of 6 in 4 columns gives 4.
    // It also guarantees that the shift below never yields a negative column.
    if (a.col_span > cols) a.col_span = cols;
    a.row_span = ClampSpan(a.row_span, a.min_row_span, a.max_row_span);
    if (a.row_span <= 0) a.row_span = 1;
    if (Right(a) > cols) a.col = cols - a.col_span;
  }
  base::Vec<int> order, locked;
  IndicesOf(areas, n, ByColumn(rules), &order);
  for (int i : order)
    if (areas[i].locked) locked.Append(i);
  // Settling treats locked areas as fixed, so overlaps among them must be resolved first. The
  // earlier one in sort order stays and the later one drops below it. The scan restarts after each
  // drop, since the new row may hit an area already passed.
  for (int k = 1; k < locked.Size(); k++) {
    GridArea& a = areas[locked[k]];
    for (int j = 0; j < k;) {
      if (GridOverlaps(areas[locked[j]], a)) {
        a.row = Sat(Bottom(areas[locked[j]]));
        j = 0;
      } else {
        j++;
      }
    }
  }
  Settle(areas, n, rules, -1);
}

void GridCompact(GridArea* areas, int n, GridLayoutRules rules) {
  if (!areas || n <= 0 || !rules.compaction) return;
  int cols = Columns(rules);
  // Has to come before any placing, as CompactHorizontal relies on it.
  CutSpans(areas, n, cols);
  base::Vec<int> placed, order;
  // Locked areas are obstacles from the start, wherever they come in the order.
  for (int i = 0; i < n; i++)
    if (areas[i].locked) placed.Append(i);
  IndicesOf(areas, n, ByColumn(rules), &order);
  for (int i : order) {
    if (areas[i].locked) continue;
    if (rules.axis == AxisX) {
      CompactHorizontal(areas, &areas[i], placed, cols);
    } else {
      CompactVertical(areas, &areas[i], placed);
    }
    placed.Append(i);
  }
}

void GridReflowed(const GridArea* areas, int n, int cols, base::Vec<GridArea>* out) {
  if (!out) return;
  // The output is emptied before the input is read, so areas must not point into it. The result is
  // in reading order, not in input order.
  out->Clear();
  if (!areas || n <= 0) return;
  base::Vec<int> order;
  IndicesOf(areas, n, false, &order);
  for (int i : order) {
    GridArea a = areas[i];
    // Locks are dropped so that each area can flow into the new column count.
    a.locked = false;
    out->Append(a);
  }
  GridNormalize(out->els, out->Size(), GridLayoutRules{cols, true, AxisY, false});
}

// The row count is the largest bottom edge: row 2 with span 3 gives 5. A null or empty list gives
// 0.
int GridRows(const GridArea* areas, int n) {
  i64 rows = 0;
  for (int i = 0; areas && i < n; i++) rows = Bottom(areas[i]) > rows ? Bottom(areas[i]) : rows;
  return Sat(rows);
}

// --- Moving and resizing ---

namespace {
// The first steps of a move or resize: the area with the id, unlocked (else -1), and a working
// copy of all areas; the output starts empty.
int BeginChange(const GridArea* areas, int n, base::Str id, base::Vec<GridArea>* work, base::Vec<GridArea>* out) {
  if (!out) return -1;
  out->Clear();
  int index = FindId(areas, n, id);
  if (index < 0 || areas[index].locked) return -1;
  for (int i = 0; i < n; i++) work->Append(areas[i]);
  return index;
}
}  // namespace

// Moves on a working copy: clamp the column, push the areas in the way, then settle. The output
// stays empty when the result is false.
bool GridMoveItem(const GridArea* areas, int n, base::Str id, int col, int row, GridLayoutRules rules,
                  base::Vec<GridArea>* out) {
  base::Vec<GridArea> work;
  int index = BeginChange(areas, n, id, &work, out);
  if (index < 0) return false;
  // The last column at which the area still fits: span 4 in 12 columns allows 8, so a request for
  // 10 becomes 8.
  i64 maxCol = (i64)rules.cols - work[index].col_span;
  col = col < 0 ? 0 : col > maxCol ? Sat(maxCol > 0 ? maxCol : 0) : col;
  if (rules.prevent_collision) {
    GridArea probe = work[index];
    probe.col = col;
    probe.row = row;
    for (int i = 0; i < n; i++)
      if (i != index && GridOverlaps(work[i], probe)) return false;
  }
  GridPush push{rules, {}};
  push.Begin(n);
  push.MoveElement(work.els, n, index, true, col, true, row, true);
  // The moved area keeps its place only without compaction; otherwise it is compacted along with
  // the rest.
  Settle(work.els, n, rules, index);
  CopyOut(work, out);
  return true;
}

bool GridResizeItem(const GridArea* areas, int n, base::Str id, int col_span, int row_span, GridLayoutRules rules,
                    base::Vec<GridArea>* out) {
  base::Vec<GridArea> work;
  int index = BeginChange(areas, n, id, &work, out);
  if (index < 0) return false;
  GridArea& a = work[index];
  // The area grows from its own column and never shifts left: at column 9 of 12 there is room for
  // 3.
  int room = Sat((i64)rules.cols - a.col > 0 ? (i64)rules.cols - a.col : 0);
  int colBound = a.max_col_span > 0 && a.max_col_span < room ? a.max_col_span : room;
  // ClampSpan reads 0 as no maximum, so a bound of 0 would lift the limit.
  if (colBound < 1) colBound = 1;
  int wantCols = ClampSpan(col_span, a.min_col_span, colBound);
  int wantRows = ClampSpan(row_span, a.min_row_span, a.max_row_span);
  // Tried in order: both spans, the width alone, the height alone. The first that touches no
  // locked area wins; unlocked ones can still be pushed.
  const int candidates[3][2] = {{wantCols, wantRows}, {wantCols, a.row_span}, {a.col_span, wantRows}};
  bool found = false;
  for (const auto& c : candidates) {
    a.col_span = c[0];
    a.row_span = c[1];
    if (!OverlapsAnyOther(work.els, n, index, true)) {
      found = true;
      break;
    }
  }
  if (!found || (rules.prevent_collision && OverlapsAnyOther(work.els, n, index, false))) return false;
  GridPush push{rules, {}};
  push.Begin(n);
  // Flagged as moved so that no push chain shifts the resized area itself.
  push.moved[index] = 1;
  base::Vec<int> order, hits;
  IndicesOf(work.els, n, ByColumn(rules), &order);
  for (int i : order)
    if (i != index && GridOverlaps(work[i], work[index])) hits.Append(i);
  // Hits go straight down even on a grid compacted by column: an area resized to row 1 and span 3
  // sends them to row 4.
  for (int i : hits) push.MoveElement(work.els, n, i, false, 0, true, Sat(Bottom(work[index])), false);
  Settle(work.els, n, rules, index);
  CopyOut(work, out);
  return true;
}

// --- Geometry ---

GridMetrics GridMetrics::New(float width, int cols, float row_height, float gap_x, float gap_y) {
  int c = cols > 1 ? cols : 1;
  // One gap fewer than columns: width 100 with 4 columns and gaps of 4 gives 22 each.
  float cw = (width - gap_x * (c - 1)) / c;
  return GridMetrics{width, cw < 0 ? 0 : cw, row_height, gap_x, gap_y};
}

float GridMetrics::Left(int col) const { return (col_width + gap_x) * col; }
float GridMetrics::Top(int row) const { return (row_height + gap_y) * row; }

float GridMetrics::SpanWidth(int n) const {
  // Includes the inner gaps only: two columns of 22 with a gap of 4 span 48.
  float w = col_width * n + gap_x * (n - 1 > 0 ? n - 1 : 0);
  return w < 0 ? 0 : w;
}

float GridMetrics::SpanHeight(int n) const {
  float h = row_height * n + gap_y * (n - 1 > 0 ? n - 1 : 0);
  return h < 0 ? 0 : h;
}

namespace {
// v / pitch rounded half away from zero, never negative; 0 for a pitch that is not positive.
int CellsAt(float v, float pitch) {
  if (!(pitch > 0)) return 0;
  double r = std::round((double)v / pitch);
  return r < 0 ? 0 : r > INT_MAX ? INT_MAX : (int)r;
}
}  // namespace

// Picks the nearest column start, not the column under x: with a pitch of 26, x 12 gives 0 and x
// 14 gives 1.
int GridMetrics::ColumnAt(float x) const { return CellsAt(x, col_width + gap_x); }
int GridMetrics::RowAt(float y) const { return CellsAt(y, row_height + gap_y); }

int GridMetrics::ColumnsSpanning(float w) const {
  // Adding one gap makes this the inverse of SpanWidth: 48 + 4 over a pitch of 26 is 2.
  int n = CellsAt(w + gap_x, col_width + gap_x);
  return n < 1 ? 1 : n;
}

int GridMetrics::RowsSpanning(float h) const {
  int n = CellsAt(h + gap_y, row_height + gap_y);
  return n < 1 ? 1 : n;
}

// --- Value setters ---

GridArea GridArea::New(base::Str id) {
  GridArea a;
  a.id = id;
  return a;
}

// Like the other setters, returns a changed copy and leaves the original alone, so calls can be
// chained.
GridArea GridArea::Col(int v) const {
  GridArea a = *this;
  a.col = v;
  return a;
}

GridArea GridArea::Row(int v) const {
  GridArea a = *this;
  a.row = v;
  return a;
}

GridArea GridArea::ColSpan(int v) const {
  GridArea a = *this;
  a.col_span = v > 1 ? v : 1;
  return a;
}

GridArea GridArea::RowSpan(int v) const {
  GridArea a = *this;
  a.row_span = v > 1 ? v : 1;
  return a;
}

GridArea GridArea::MinSpan(int cols, int rows) const {
  GridArea a = *this;
  a.min_col_span = cols > 1 ? cols : 1;
  a.min_row_span = rows > 1 ? rows : 1;
  return a;
}

GridArea GridArea::MaxSpan(int cols, int rows) const {
  GridArea a = *this;
  // Raised to at least 1, so this setter cannot restore the unlimited value 0.
  a.max_col_span = cols > 1 ? cols : 1;
  a.max_row_span = rows > 1 ? rows : 1;
  return a;
}

GridArea GridArea::Locked(bool v) const {
  GridArea a = *this;
  a.locked = v;
  return a;
}

}  // namespace vorn
