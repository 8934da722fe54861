// Grid item placement: the in-flow children with their resolved lines, the estimate of the
// implicit grid, and the three placement passes (items locked to both axes, items locked to the
// secondary axis, then auto-placement with a cursor, sparse or dense) that create the grid items.
// Invariants: every search moves forward past at least one occupied cell or one track per step
// and every candidate end is capped, so each item is placed after finitely many steps.
#include "vorn/layout/grid_internal.h"

namespace taffy {

// Items keep their index among all children, skipped ones included, so childIndex still matches
// the tree. Results are appended to whatever out already holds.
void CollectPlacementChildren(TaffyTree* tree, NodeId node, const NamedLineResolver& resolver, uint16_t explicitColumns,
                              uint16_t explicitRows, base::Vec<PlacementChild>* out) {
  if (!tree->Get(node)) return;
  int n = tree->ChildCount(node);
  for (int i = 0; i < n; i++) {
    NodeId child = tree->GetChildId(node, i);
    const Style& s = tree->GetStyle(child);
    if (s.display == Display::None || s.position == Position::Absolute || s.position == Position::Fixed) continue;
    PlacementChild pc;
    pc.childIndex = (uint32_t)i;
    pc.node = child;
    pc.column = resolver.ResolveLineNames(s.gridColumn, GridAreaAxis::Column).IntoOriginZero(explicitColumns);
    pc.row = resolver.ResolveLineNames(s.gridRow, GridAreaAxis::Row).IntoOriginZero(explicitRows);
    out->Append(pc);
  }
}

namespace {

// When the widest span needs more tracks than the lines do, the rest is added at the back, so that
// PlaceUnlocked can fit such an item from the first line. Lines -2 to 5 with 3 explicit tracks
// give 2, 3, 2; a span of 9 makes it 2, 3, 4.
TrackCounts EstimateAxis(uint16_t explicitCount, int minLine, int maxLine, int span) {
  int negative = minLine < 0 ? -minLine : 0;
  int positive = maxLine > explicitCount ? maxLine - explicitCount : 0;
  if (span > negative + explicitCount + positive) positive = span - negative - explicitCount;
  return {(uint16_t)negative, explicitCount, (uint16_t)positive};
}

}  // namespace

void ComputeGridSizeEstimate(uint16_t explicitColumns, uint16_t explicitRows, const PlacementChild* children, int count,
                             TrackCounts* columns, TrackCounts* rows) {
  int colMin = 0, colMax = 0, colSpan = 0, rowMin = 0, rowMax = 0, rowSpan = 0;
  for (int i = 0; i < count; i++) {
    int16_t lo, hi;
    uint16_t span;
    ChildMinLineMaxLineSpan(children[i].column, &lo, &hi, &span);
    if (lo < colMin) colMin = lo;
    if (hi > colMax) colMax = hi;
    if (span > colSpan) colSpan = span;
    ChildMinLineMaxLineSpan(children[i].row, &lo, &hi, &span);
    if (lo < rowMin) rowMin = lo;
    if (hi > rowMax) rowMax = hi;
    if (span > rowSpan) rowSpan = span;
  }
  *columns = EstimateAxis(explicitColumns, colMin, colMax, colSpan);
  *rows = EstimateAxis(explicitRows, rowMin, rowMax, rowSpan);
}

// --- Recording ---

namespace {

// The start stops one line short of kGridMaxLines, so an end of at least start + 1 still fits
// within the limit. An empty or backward range becomes one track, which matters because MarkArea
// passes end minus start to memset as a size.
LineOzl ClampRecordedLines(LineOzl l) {
  int s = l.start < -kGridMaxLines ? -kGridMaxLines : l.start > kGridMaxLines - 1 ? kGridMaxLines - 1 : l.start;
  int e = l.end > kGridMaxLines ? kGridMaxLines : l.end;
  if (e <= s) e = s + 1;
  return {(int16_t)s, (int16_t)e};
}

// An unset self alignment is settled here from alignItems or justifyItems, so an item carries its
// final value.
void AppendGridItem(base::Vec<GridItem>* items, TaffyTree* tree, const PlacementRecord& r, LineOzl columns,
                    LineOzl rows, AlignItems alignItems, AlignItems justifyItems) {
  const Style& s = tree->GetStyle(r.node);
  GridItem it;
  it.node = r.node;
  it.source_order = (uint16_t)r.childIndex;
  it.row = rows;
  it.column = columns;
  it.is_compressible_replaced = s.itemIsReplaced || s.itemShrinkWraps;
  it.is_replaced = s.itemIsReplaced;
  it.overflow = s.overflow;
  it.box_sizing = s.boxSizing;
  it.size = s.size;
  it.min_size = s.minSize;
  it.max_size = s.maxSize;
  it.aspect_ratio = StyleAspectRatio(s);
  it.padding = s.padding;
  it.border = s.border;
  it.margin = s.margin;
  it.align_self = s.alignSelf.set ? s.alignSelf.value : alignItems;
  it.justify_self = s.justifySelf.set ? s.justifySelf.value : justifyItems;
  items->Append(it);
}

}  // namespace

// Both ranges are clamped before use, so the matrix and the item hold the same lines. MarkArea
// must come before the cursor lookup: it may grow the grid at the front, which changes
// negativeImplicit and moves the cursors to new indexes.
void RecordGridPlacement(CellOccupancyMatrix* m, base::Vec<GridItem>* items, TaffyTree* tree,
                         const PlacementRecord& record, AlignItems alignItems, AlignItems justifyItems) {
  LineOzl primary = ClampRecordedLines(record.primary);
  LineOzl secondary = ClampRecordedLines(record.secondary);
  bool rowFlow = record.primaryAxis == AbsoluteAxis::Horizontal;
  LineOzl columns = rowFlow ? primary : secondary;
  LineOzl rows = rowFlow ? secondary : primary;
  m->MarkArea(columns, rows, record.state);
  if (record.state == kCellAutoPlaced) {
    base::Vec<SparseCursor>& cursors = rowFlow ? m->rowCursors : m->columnCursors;
    int track = secondary.start + (rowFlow ? m->rows.negativeImplicit : m->columns.negativeImplicit);
    if (track >= 0 && track < cursors.len) {
      SparseCursor& c = cursors[track];
      // Only auto-placed items move a cursor, and only forward. It belongs to the item's first
      // secondary track; the other tracks of a spanning item keep theirs.
      if (!c.set || c.line < primary.end) c = {1, primary.end};
    }
  }
  AppendGridItem(items, tree, record, columns, rows, alignItems, justifyItems);
}

// --- The three passes ---

namespace {

// The line limits are read from the matrix at each call, so they follow its growth; a copy kept
// across Record can be out of date. The pointers are borrowed.
struct Placer {
  CellOccupancyMatrix* m;
  base::Vec<GridItem>* items;
  TaffyTree* tree;
  AbsoluteAxis primary, secondary;
  bool dense;
  AlignItems alignItems, justifyItems;

  const LinePlain& PrimaryOf(const PlacementChild& c) const {
    return primary == AbsoluteAxis::Horizontal ? c.column : c.row;
  }
  const LinePlain& SecondaryOf(const PlacementChild& c) const {
    return primary == AbsoluteAxis::Horizontal ? c.row : c.column;
  }
  const TrackCounts& Counts(AbsoluteAxis a) const { return a == AbsoluteAxis::Horizontal ? m->columns : m->rows; }
  int FirstLine(AbsoluteAxis a) const { return -(int)Counts(a).negativeImplicit; }
  int LastLine(AbsoluteAxis a) const { return Counts(a).explicitCount + Counts(a).positiveImplicit; }

  void Record(const PlacementChild& c, LineOzl p, LineOzl s, CellOccupancyState state) {
    RecordGridPlacement(m, items, tree, {c.node, c.childIndex, primary, p, s, state}, alignItems, justifyItems);
  }
  // Moves pos along the axis until (pos, pos + span) meets no occupied cell beside `fixed`.
  int SlideClear(AbsoluteAxis moving, int pos, int span, LineOzl fixed) const {
    // Each jump is the line just past the furthest blocking run: with cells 0 to 2 occupied, pos =
    // 0 becomes 3. At kGridMaxCandidate the range is empty, which counts as no collision and ends
    // the loop; ClampRecordedLines later turns such an empty range into one track.
    for (;;) {
      int end = pos + span < kGridMaxCandidate ? pos + span : kGridMaxCandidate;
      OriginZeroLine jump;
      if (!m->LineAreaCollisionJump(moving, {(int16_t)pos, (int16_t)end}, fixed, &jump)) return pos;
      pos = jump;
    }
  }
};

int Capped(int v) { return v < kGridMaxCandidate ? v : kGridMaxCandidate; }

// Pass 2: a line in the secondary axis only.
void PlaceSecondaryLocked(Placer& pl, const PlacementChild& c) {
  LineOzl sec = pl.SecondaryOf(c).ResolveDefiniteGridLines();
  int pos = pl.FirstLine(pl.primary);
  if (!pl.dense) {
    const base::Vec<SparseCursor>& cursors =
        pl.primary == AbsoluteAxis::Horizontal ? pl.m->rowCursors : pl.m->columnCursors;
    int track = sec.start + pl.Counts(pl.secondary).negativeImplicit;
    // A sparse search resumes at the furthest end an auto-placed item has reached in this track,
    // so gaps behind it stay open. A dense one starts at the first line and can fill them. The
    // cursor holds a line, not an index, so growth does not invalidate it.
    if (track >= 0 && track < cursors.len && cursors[track].set) pos = cursors[track].line;
  }
  int span = pl.PrimaryOf(c).IndefiniteSpan();
  pos = pl.SlideClear(pl.primary, pos, span, sec);
  pl.Record(c, {(int16_t)pos, (int16_t)Capped(pos + span)}, sec, kCellAutoPlaced);
}

// A position in line numbers: the next candidate in the primary axis, and the track of the
// secondary axis being filled.
struct Cursor {
  int primary, secondary;
};

// Pass 3, with a line in the primary axis: slides along the secondary axis.
LineOzl PlacePrimaryLocked(Placer& pl, const PlacementChild& c, Cursor cur, LineOzl* prim) {
  *prim = pl.PrimaryOf(c).ResolveDefiniteGridLines();
  int span = pl.SecondaryOf(c).IndefiniteSpan();
  int pos = pl.FirstLine(pl.secondary);
  // A fixed line behind the cursor would mean going back within the current track, so the search
  // starts one track later. With the cursor at column 3 of row 0, an item locked to column 1
  // starts at row 1, one locked to column 3 at row 0.
  if (!pl.dense) pos = prim->start >= cur.primary ? cur.secondary : Capped(cur.secondary + 1);
  pos = pl.SlideClear(pl.secondary, pos, span, *prim);
  return {(int16_t)pos, (int16_t)Capped(pos + span)};
}

// Pass 3, with no line at all: row by row (column by column) from the cursor.
LineOzl PlaceUnlocked(Placer& pl, const PlacementChild& c, Cursor cur, LineOzl* prim) {
  int s = pl.PrimaryOf(c).IndefiniteSpan();
  int secSpan = pl.SecondaryOf(c).IndefiniteSpan();
  int p = cur.primary, q = cur.secondary;
  int first = pl.FirstLine(pl.primary), last = pl.LastLine(pl.primary);
  for (;;) {
    int end = Capped(p + s);
    if (end > last) {
      if (p == first) break;  // wider than the grid: placed at its first line
      q = Capped(q + 1);
      p = first;
      continue;
    }
    OriginZeroLine jump;
    LineOzl fixed{(int16_t)q, (int16_t)Capped(q + secSpan)};
    if (!pl.m->LineAreaCollisionJump(pl.primary, {(int16_t)p, (int16_t)end}, fixed, &jump)) break;
    p = jump;
  }
  *prim = {(int16_t)p, (int16_t)Capped(p + s)};
  return {(int16_t)q, (int16_t)Capped(q + secSpan)};
}

}  // namespace

// Definite items go first, so that the later passes find their cells occupied; they are not
// checked against each other and may overlap. Items are thus appended in placement order, not
// child order, and source_order keeps the child index.
void PlaceGridItems(CellOccupancyMatrix* matrix, base::Vec<GridItem>* items, TaffyTree* tree,
                    const PlacementChild* children, int count, GridAutoFlow flow, AlignItems alignItems,
                    AlignItems justifyItems) {
  bool rowFlow = flow == GridAutoFlow::Row || flow == GridAutoFlow::RowDense;
  Placer pl{matrix,
            items,
            tree,
            rowFlow ? AbsoluteAxis::Horizontal : AbsoluteAxis::Vertical,
            rowFlow ? AbsoluteAxis::Vertical : AbsoluteAxis::Horizontal,
            flow == GridAutoFlow::RowDense || flow == GridAutoFlow::ColumnDense,
            alignItems,
            justifyItems};
  for (int i = 0; i < count; i++) {
    const PlacementChild& c = children[i];
    if (!pl.PrimaryOf(c).IsDefinite() || !pl.SecondaryOf(c).IsDefinite()) continue;
    pl.Record(c, pl.PrimaryOf(c).ResolveDefiniteGridLines(), pl.SecondaryOf(c).ResolveDefiniteGridLines(),
              kCellDefinite);
  }
  for (int i = 0; i < count; i++) {
    const PlacementChild& c = children[i];
    if (pl.SecondaryOf(c).IsDefinite() && !pl.PrimaryOf(c).IsDefinite()) PlaceSecondaryLocked(pl, c);
  }
  // Read after the first two passes, since they can add tracks in front and lower the first lines.
  Cursor cur{pl.FirstLine(pl.primary), pl.FirstLine(pl.secondary)};
  for (int i = 0; i < count; i++) {
    const PlacementChild& c = children[i];
    if (pl.SecondaryOf(c).IsDefinite()) continue;
    LineOzl prim;
    LineOzl sec =
        pl.PrimaryOf(c).IsDefinite() ? PlacePrimaryLocked(pl, c, cur, &prim) : PlaceUnlocked(pl, c, cur, &prim);
    pl.Record(c, prim, sec, kCellAutoPlaced);
    const GridItem& placed = items->Last();
    cur = pl.dense
              ? Cursor{pl.FirstLine(pl.primary), pl.FirstLine(pl.secondary)}
              : Cursor{rowFlow ? placed.column.end : placed.row.end, rowFlow ? placed.row.start : placed.column.start};
  }
}

void GridSizeEstimateForTest(uint16_t explicitColumns, uint16_t explicitRows, const LinePlacement* columns,
                             const LinePlacement* rows, int count, uint16_t columnCounts[3], uint16_t rowCounts[3]) {
  base::Vec<PlacementChild> children;
  for (int i = 0; i < count; i++) {
    children.Append({0, 0, columns[i].IntoOriginZeroIgnoringNamed(explicitColumns),
                     rows[i].IntoOriginZeroIgnoringNamed(explicitRows)});
  }
  TrackCounts c, r;
  ComputeGridSizeEstimate(explicitColumns, explicitRows, children.els, children.len, &c, &r);
  columnCounts[0] = c.negativeImplicit, columnCounts[1] = c.explicitCount, columnCounts[2] = c.positiveImplicit;
  rowCounts[0] = r.negativeImplicit, rowCounts[1] = r.explicitCount, rowCounts[2] = r.positiveImplicit;
}

// The return value is the number of items placed, which can exceed capacity; out then holds the
// first ones in placement order. The counts come from the matrix after placement, so they include
// tracks added beyond the estimate.
int GridPlaceForTest(TaffyTree* tree, NodeId node, uint16_t explicitColumns, uint16_t explicitRows, GridAutoFlow flow,
                     GridPlacementForTest* out, int capacity, uint16_t columnCounts[3], uint16_t rowCounts[3]) {
  NamedLineResolver resolver;
  resolver.Init(tree->GetStyle(node), 0, 0);
  resolver.explicitColumnCount = explicitColumns;
  resolver.explicitRowCount = explicitRows;
  base::Vec<PlacementChild> children;
  CollectPlacementChildren(tree, node, resolver, explicitColumns, explicitRows, &children);
  TrackCounts c, r;
  ComputeGridSizeEstimate(explicitColumns, explicitRows, children.els, children.len, &c, &r);
  CellOccupancyMatrix matrix;
  matrix.Init(c, r);
  base::Vec<GridItem> items;
  AlignItems start{1, 0};
  PlaceGridItems(&matrix, &items, tree, children.els, children.len, flow, start, start);
  for (int i = 0; i < items.len && i < capacity; i++) {
    out[i] = {items[i].column.start, items[i].column.end, items[i].row.start, items[i].row.end};
  }
  columnCounts[0] = matrix.columns.negativeImplicit, columnCounts[1] = matrix.columns.explicitCount;
  columnCounts[2] = matrix.columns.positiveImplicit;
  rowCounts[0] = matrix.rows.negativeImplicit, rowCounts[1] = matrix.rows.explicitCount;
  rowCounts[2] = matrix.rows.positiveImplicit;
  resolver.Free();
  return items.len;
}

}  // namespace taffy
