// The cell occupancy matrix of grid placement: which cells of the implicit grid hold items, the
// growth of the implicit grid around new areas, and the collision search that jumps past runs
// of occupied cells. Invariants: cells and cursors keep their lines when the grid grows; up to
// cellLimit cells the matrix keeps one byte per cell, past it the merged runs of occupied cells
// of each row and each column (so a style asking for 10000 x 10000 tracks costs memory and time
// per item, not per cell), with the same answers either way.
#include <string.h>

#include "vorn/layout/grid_internal.h"

namespace taffy {

void CellOccupancyMatrix::Init(TrackCounts columnCounts, TrackCounts rowCounts) {
  columns = columnCounts;
  rows = rowCounts;
  columnCount = columns.Total();
  rowCount = rows.Total();
  int64_t n = (int64_t)rowCount * columnCount;
  cells.Clear();
  FreeRuns();
  areas.Clear();
  sparse = false;
  if (n > cellLimit || (n > 0 && cells.AppendBlanks((int)n) == nullptr)) BeginSparse();
  rowCursors.Clear();
  columnCursors.Clear();
  if (rowCount > 0) rowCursors.AppendBlanks(rowCount);
  if (columnCount > 0) columnCursors.AppendBlanks(columnCount);
}

CellOccupancyMatrix::~CellOccupancyMatrix() {
  columnCursors.Free();
  rowCursors.Free();
  cells.Free();
  FreeRuns();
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

// --- Runs of the sparse mode ---

namespace {

// Opens `before` empty tracks at the front and `after` at the back; the runs keep their lines.
void ShiftTrackRuns(base::Vec<TrackRuns>* tracks, int before, int after) {
  if (before > 0) {
    void* front = base::VecInsertSpaceNT(tracks->NT(), (int)sizeof(TrackRuns), 0, before);
    if (front) memset(front, 0, sizeof(TrackRuns) * (size_t)before);  // the moved headers stay behind
  }
  if (after > 0) tracks->AppendBlanks(after);
}

void FreeTrackRuns(base::Vec<TrackRuns>* tracks) {
  for (TrackRuns& t : *tracks) t.runs.Free();
  tracks->Free();
}

// Index of the first run whose end reaches `line` (so runs from there on may meet it or touch it).
int FirstRunReaching(const base::Vec<OccupiedRun>& runs, int line) {
  int lo = 0, hi = runs.len;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (runs[mid].end < line) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// Adds [start, end) to the track, merged with every run it overlaps or touches.
void AddRun(TrackRuns* track, int start, int end) {
  base::Vec<OccupiedRun>& runs = track->runs;
  int i = FirstRunReaching(runs, start);
  int j = i;
  while (j < runs.len && runs[j].start <= end) {
    if (runs[j].start < start) start = runs[j].start;
    if (runs[j].end > end) end = runs[j].end;
    j++;
  }
  OccupiedRun merged{(int16_t)start, (int16_t)end};
  if (j == i) {
    runs.InsertAt(i, merged);
    return;
  }
  runs[i] = merged;
  if (j > i + 1) runs.RemoveAt(i + 1, j - i - 1);
}

// End line of the run that meets [start, end) in the track; none when no run does. Runs are
// disjoint, so the last one starting before `end` reaches furthest.
bool RunEndMeeting(const TrackRuns& track, int start, int end, int* runEnd) {
  const base::Vec<OccupiedRun>& runs = track.runs;
  int lo = 0, hi = runs.len;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (runs[mid].start < end) lo = mid + 1;
    else hi = mid;
  }
  if (lo == 0 || runs[lo - 1].end <= start) return false;
  *runEnd = runs[lo - 1].end;
  return true;
}

}  // namespace

void CellOccupancyMatrix::BeginSparse() {
  sparse = true;
  cells.Free();
  FreeRuns();
  if (rowCount > 0) rowRuns.AppendBlanks(rowCount);
  if (columnCount > 0) columnRuns.AppendBlanks(columnCount);
  for (const OccupiedArea& a : areas) MarkRuns(a);
}

void CellOccupancyMatrix::FreeRuns() {
  FreeTrackRuns(&rowRuns);
  FreeTrackRuns(&columnRuns);
}

void CellOccupancyMatrix::MarkRuns(const OccupiedArea& a) {
  for (int r = a.rowStart + rows.negativeImplicit; r < a.rowEnd + rows.negativeImplicit; r++) {
    if (r >= 0 && r < rowRuns.len) AddRun(&rowRuns[r], a.columnStart, a.columnEnd);
  }
  for (int c = a.columnStart + columns.negativeImplicit; c < a.columnEnd + columns.negativeImplicit; c++) {
    if (c >= 0 && c < columnRuns.len) AddRun(&columnRuns[c], a.rowStart, a.rowEnd);
  }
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
  bool toSparse = false;
  if (!sparse && n > cellLimit) toSparse = true;
  if (!sparse && !toSparse) {
    base::Vec<uint8_t> grown;
    if (n > 0 && !grown.AppendBlanks((int)n)) {
      toSparse = true;
    } else {
      for (int r = 0; r < rowCount; r++) {
        memcpy(&grown[(r + rowsBefore) * newColumns + columnsBefore], &cells[r * columnCount], (size_t)columnCount);
      }
      cells = static_cast<base::Vec<uint8_t>&&>(grown);
    }
  }
  if (sparse) {
    ShiftTrackRuns(&rowRuns, rowsBefore, rowsAfter);
    ShiftTrackRuns(&columnRuns, columnsBefore, columnsAfter);
  }
  ShiftCursors(&rowCursors, rowCount, rowsBefore, rowsAfter);
  ShiftCursors(&columnCursors, columnCount, columnsBefore, columnsAfter);
  columns.negativeImplicit = (uint16_t)(columns.negativeImplicit + columnsBefore);
  columns.positiveImplicit = (uint16_t)(columns.positiveImplicit + columnsAfter);
  rows.negativeImplicit = (uint16_t)(rows.negativeImplicit + rowsBefore);
  rows.positiveImplicit = (uint16_t)(rows.positiveImplicit + rowsAfter);
  columnCount = newColumns;
  rowCount = newRows;
  if (toSparse) BeginSparse();  // the areas list holds every occupied cell so far
}

void CellOccupancyMatrix::MarkArea(LineOzl c, LineOzl r, CellOccupancyState state) {
  int cb = -(c.start + columns.negativeImplicit), ca = c.end + columns.negativeImplicit - columnCount;
  int rb = -(r.start + rows.negativeImplicit), ra = r.end + rows.negativeImplicit - rowCount;
  if (cb > 0 || ca > 0 || rb > 0 || ra > 0) Grow(cb > 0 ? cb : 0, ca > 0 ? ca : 0, rb > 0 ? rb : 0, ra > 0 ? ra : 0);
  OccupiedArea area{c.start, c.end, r.start, r.end, (uint8_t)state};
  areas.Append(area);
  if (sparse) return MarkRuns(area);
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
  if (sparse) {
    const base::Vec<TrackRuns>& tracks = horizontal ? columnRuns : rowRuns;
    for (int t = 0; t < total && t < tracks.len; t++) (*out)[t] = tracks[t].runs.len > 0;
    return;
  }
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

// Each fixed track answers from its own runs: the one that meets the moving range, if any.
bool CellOccupancyMatrix::SparseJump(AbsoluteAxis movingAxis, int m0, int m1, int f0, int f1, int* qMax) const {
  bool horizontal = movingAxis == AbsoluteAxis::Horizontal;
  int mOff = horizontal ? columns.negativeImplicit : rows.negativeImplicit;
  const base::Vec<TrackRuns>& tracks = horizontal ? rowRuns : columnRuns;
  int best = -1;
  for (int f = f0; f < f1 && f < tracks.len; f++) {
    int runEnd;
    if (RunEndMeeting(tracks[f], m0 - mOff, m1 - mOff, &runEnd) && runEnd - 1 + mOff > best) best = runEnd - 1 + mOff;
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
