// The cell occupancy matrix of grid placement: which cells of the implicit grid hold items, the
// growth of the implicit grid around new areas, and the collision search that jumps past runs
// of occupied cells. Invariants: cells and cursors keep their lines when the grid grows; up to
// cellLimit cells the matrix keeps one byte per cell, past it only the occupied areas (so a
// style asking for 10000 x 10000 tracks costs memory per item, not per cell), with the same
// answers either way.
#include <stdlib.h>

#include "vorn/layout/grid_internal.h"

namespace taffy {

void CellOccupancyMatrix::Init(TrackCounts columnCounts, TrackCounts rowCounts) {
  columns = columnCounts;
  rows = rowCounts;
  columnCount = columns.Total();
  rowCount = rows.Total();
  int64_t n = (int64_t)rowCount * columnCount;
  sparse = n > cellLimit;
  cells.Clear();
  if (!sparse && n > 0 && cells.AppendBlanks((int)n) == nullptr) sparse = true;
  rowCursors.Clear();
  columnCursors.Clear();
  if (rowCount > 0) rowCursors.AppendBlanks(rowCount);
  if (columnCount > 0) columnCursors.AppendBlanks(columnCount);
  areas.Clear();
}

CellOccupancyMatrix::~CellOccupancyMatrix() {
  columnCursors.Free();
  rowCursors.Free();
  cells.Free();
  areas.Free();
}

uint8_t CellOccupancyMatrix::CellState(int rowIndex, int columnIndex) const {
  if (rowIndex < 0 || rowIndex >= rowCount || columnIndex < 0 || columnIndex >= columnCount) return 0;
  if (!sparse) return cells[rowIndex * columnCount + columnIndex];
  int r = rowIndex - rows.negativeImplicit, c = columnIndex - columns.negativeImplicit;
  uint8_t state = 0;
  for (const OccupiedArea& a : areas) {
    if (r >= a.rowStart && r < a.rowEnd && c >= a.columnStart && c < a.columnEnd) state = a.state;
  }
  return state;
}

void ShiftCursors(base::Vec<SparseCursor>* cursors, int oldCount, int before, int after) {
  if (before == 0 && after == 0) return;
  base::Vec<SparseCursor> grown;
  if (!grown.AppendBlanks(oldCount + before + after)) return;
  for (int i = 0; i < oldCount && i < cursors->len; i++) grown[before + i] = (*cursors)[i];
  *cursors = static_cast<base::Vec<SparseCursor>&&>(grown);
}

void CellOccupancyMatrix::Grow(int columnsBefore, int columnsAfter, int rowsBefore, int rowsAfter) {
  int newColumns = columnCount + columnsBefore + columnsAfter;
  int newRows = rowCount + rowsBefore + rowsAfter;
  int64_t n = (int64_t)newColumns * newRows;
  if (!sparse && n > cellLimit) {
    sparse = true;  // the areas list already holds every occupied cell
    cells.Free();
  }
  if (!sparse) {
    base::Vec<uint8_t> grown;
    if (n > 0 && !grown.AppendBlanks((int)n)) {
      sparse = true;
      cells.Free();
    } else {
      for (int r = 0; r < rowCount; r++) {
        memcpy(&grown[(r + rowsBefore) * newColumns + columnsBefore], &cells[r * columnCount], (size_t)columnCount);
      }
      cells = static_cast<base::Vec<uint8_t>&&>(grown);
    }
  }
  ShiftCursors(&rowCursors, rowCount, rowsBefore, rowsAfter);
  ShiftCursors(&columnCursors, columnCount, columnsBefore, columnsAfter);
  columns.negativeImplicit = (uint16_t)(columns.negativeImplicit + columnsBefore);
  columns.positiveImplicit = (uint16_t)(columns.positiveImplicit + columnsAfter);
  rows.negativeImplicit = (uint16_t)(rows.negativeImplicit + rowsBefore);
  rows.positiveImplicit = (uint16_t)(rows.positiveImplicit + rowsAfter);
  columnCount = newColumns;
  rowCount = newRows;
}

void CellOccupancyMatrix::MarkArea(LineOzl c, LineOzl r, CellOccupancyState state) {
  int cb = -(c.start + columns.negativeImplicit), ca = c.end + columns.negativeImplicit - columnCount;
  int rb = -(r.start + rows.negativeImplicit), ra = r.end + rows.negativeImplicit - rowCount;
  if (cb > 0 || ca > 0 || rb > 0 || ra > 0) Grow(cb > 0 ? cb : 0, ca > 0 ? ca : 0, rb > 0 ? rb : 0, ra > 0 ? ra : 0);
  areas.Append({c.start, c.end, r.start, r.end, (uint8_t)state});
  if (sparse) return;
  for (int row = r.start + rows.negativeImplicit; row < r.end + rows.negativeImplicit; row++) {
    memset(&cells[row * columnCount + c.start + columns.negativeImplicit], state, (size_t)(c.end - c.start));
  }
}

void CellOccupancyMatrix::OccupiedTracks(AbsoluteAxis axis, base::Vec<uint8_t>* out) const {
  bool horizontal = axis == AbsoluteAxis::Horizontal;
  int total = horizontal ? columnCount : rowCount;
  int offset = horizontal ? columns.negativeImplicit : rows.negativeImplicit;
  out->Clear();
  if (total <= 0 || !out->AppendBlanks(total)) return;
  for (const OccupiedArea& a : areas) {
    int s = (horizontal ? a.columnStart : a.rowStart) + offset;
    int e = (horizontal ? a.columnEnd : a.rowEnd) + offset;
    for (int t = s < 0 ? 0 : s; t < e && t < total; t++) (*out)[t] = 1;
  }
}

// --- Collision search ---

bool CellOccupancyMatrix::DenseJump(AbsoluteAxis movingAxis, int m0, int m1, int f0, int f1, int* qMax) const {
  bool horizontal = movingAxis == AbsoluteAxis::Horizontal;
  int total = horizontal ? columnCount : rowCount;
  bool found = false;
  for (int f = f0; f < f1; f++) {
    auto occupied = [&](int p) { return (horizontal ? cells[f * columnCount + p] : cells[p * columnCount + f]) != 0; };
    for (int p = m0; p < m1; p++) {
      if (!occupied(p)) continue;
      int q = p;
      while (q + 1 < total && occupied(q + 1)) q++;
      if (!found || q > *qMax) *qMax = q;
      found = true;
      p = q;  // every cell of the run ends at the same q
    }
  }
  return found;
}

namespace {

struct Interval {
  int start, end;
};

int CompareIntervals(const void* a, const void* b) {
  const Interval* x = (const Interval*)a;
  const Interval* y = (const Interval*)b;
  return x->start < y->start ? -1 : x->start > y->start ? 1 : 0;
}

int CompareInts(const void* a, const void* b) {
  int x = *(const int*)a, y = *(const int*)b;
  return x < y ? -1 : x > y ? 1 : 0;
}

// Last index of the merged runs of intervals that meet [m0, m1); -1 when none does.
int LastBlockingIndex(base::Vec<Interval>* runs, int m0, int m1) {
  if (runs->len > 1) qsort(runs->els, (size_t)runs->len, sizeof(Interval), CompareIntervals);
  int best = -1;
  for (int i = 0; i < runs->len;) {
    int s = (*runs)[i].start, e = (*runs)[i].end;
    int j = i + 1;
    while (j < runs->len && (*runs)[j].start <= e) {
      if ((*runs)[j].end > e) e = (*runs)[j].end;
      j++;
    }
    if (s < m1 && e > m0 && e - 1 > best) best = e - 1;
    i = j;
  }
  return best;
}

}  // namespace

// The fixed range is cut into slabs at the edges of the areas that cross it; within a slab every
// track sees the same areas, so one merge of their moving intervals answers for all its tracks.
bool CellOccupancyMatrix::SparseJump(AbsoluteAxis movingAxis, int m0, int m1, int f0, int f1, int* qMax) const {
  bool horizontal = movingAxis == AbsoluteAxis::Horizontal;
  int mOff = horizontal ? columns.negativeImplicit : rows.negativeImplicit;
  int fOff = horizontal ? rows.negativeImplicit : columns.negativeImplicit;
  base::Vec<int> cuts;
  cuts.Append(f0);
  cuts.Append(f1);
  for (const OccupiedArea& a : areas) {
    int fs = (horizontal ? a.rowStart : a.columnStart) + fOff, fe = (horizontal ? a.rowEnd : a.columnEnd) + fOff;
    if (fe <= f0 || fs >= f1) continue;
    if (fs > f0) cuts.Append(fs);
    if (fe < f1) cuts.Append(fe);
  }
  qsort(cuts.els, (size_t)cuts.len, sizeof(int), CompareInts);
  int best = -1;
  base::Vec<Interval> runs;
  for (int i = 0; i + 1 < cuts.len; i++) {
    int s = cuts[i];
    if (cuts[i + 1] == s) continue;
    runs.Clear();
    for (const OccupiedArea& a : areas) {
      int fs = (horizontal ? a.rowStart : a.columnStart) + fOff, fe = (horizontal ? a.rowEnd : a.columnEnd) + fOff;
      if (fs > s || fe <= s) continue;
      runs.Append({(horizontal ? a.columnStart : a.rowStart) + mOff, (horizontal ? a.columnEnd : a.rowEnd) + mOff});
    }
    int q = LastBlockingIndex(&runs, m0, m1);
    if (q > best) best = q;
  }
  if (best < 0) return false;
  *qMax = best;
  return true;
}

bool CellOccupancyMatrix::LineAreaCollisionJump(AbsoluteAxis movingAxis, LineOzl moving, LineOzl fixed,
                                                OriginZeroLine* out) const {
  bool horizontal = movingAxis == AbsoluteAxis::Horizontal;
  int nm = horizontal ? columns.negativeImplicit : rows.negativeImplicit;
  int tm = horizontal ? columnCount : rowCount;
  int nf = horizontal ? rows.negativeImplicit : columns.negativeImplicit;
  int tf = horizontal ? rowCount : columnCount;
  int m0 = moving.start + nm > 0 ? moving.start + nm : 0, m1 = moving.end + nm < tm ? moving.end + nm : tm;
  int f0 = fixed.start + nf > 0 ? fixed.start + nf : 0, f1 = fixed.end + nf < tf ? fixed.end + nf : tf;
  if (f0 >= f1 || m0 >= m1) return false;
  int q = 0;
  bool hit = sparse ? SparseJump(movingAxis, m0, m1, f0, f1, &q) : DenseJump(movingAxis, m0, m1, f0, f1, &q);
  if (!hit) return false;
  int line = q - nm + 1;
  *out = (OriginZeroLine)(line > kGridMaxCandidate ? kGridMaxCandidate : line);
  return true;
}

}  // namespace taffy
