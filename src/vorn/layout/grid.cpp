// Grid layout of one container: its insets and sizes, the explicit grid and names, placement,
// the track lists, the column and row sizing passes (again when percentages meet an indefinite
// size or an item's min-content contribution changed), then alignment and the items
// (grid_items.cpp). Invariants: every vector lives for one call and is freed on every return;
// no infinite growth limit or NaN reaches an output; the grid summary is rewritten only by
// perform-layout runs.
#include "vorn/layout/grid_internal.h"

namespace taffy {

namespace {

// --- Steps 1 to 5: insets, sizes and available space ---

void ResolveInsets(GridLayoutState& g) {
  const Style& s = *g.style;
  CalcResolver calc = g.tree->calc;
  // The parent's width is the basis for all four sides, so a percentage top padding also follows
  // the width, not the height.
  g.padding = s.padding.ResolveOrZero(g.input.parentSize.w, calc);
  g.border = s.border.ResolveOrZero(g.input.parentSize.w, calc);
  float sw = StyleScrollbarWidth(s);
  // Only Overflow::Scroll reserves a gutter, and vertical scrolling takes it from the width. With
  // 10 of padding, 1 of border and a scrollbar of 15, right-to-left gives a left inset of 26 and a
  // right inset of 11.
  g.gutterV = s.overflow.y == Overflow::Scroll ? sw : 0;
  g.gutterH = s.overflow.x == Overflow::Scroll ? sw : 0;
  g.rtl = s.direction == Direction::Rtl;
  g.inset = {g.padding.left + g.border.left + (g.rtl ? g.gutterV : 0),
             g.padding.right + g.border.right + (g.rtl ? 0 : g.gutterV), g.padding.top + g.border.top,
             g.padding.bottom + g.border.bottom + g.gutterH};
  // insetSum includes the gutters and turns an outer size into a content size. pbSum leaves them
  // out and is the floor for outer sizes. The two must not be swapped.
  g.insetSum = {g.inset.left + g.inset.right, g.inset.top + g.inset.bottom};
  g.pbSum = {g.padding.left + g.padding.right + g.border.left + g.border.right,
             g.padding.top + g.padding.bottom + g.border.top + g.border.bottom};
  g.scrollContainer = IsScrollOverflow(s.overflow.x) || IsScrollOverflow(s.overflow.y);
}

AlignContent NormalContent(AlignContent a) {
  if (a.keyword == kAlignUnset) return {kAlignStretch, 0};
  return a;
}

// Fills each axis's outer, inner and available sizes. An axis without a preferred size keeps outer
// and inner unset, and later steps test for that to decide whether the tracks determine the size.
void ResolveSizes(GridLayoutState& g) {
  StyledSizes ss = ResolveNodeStyledSizes(*g.style, g.input.parentSize, g.tree->calc, g.pbSum,
                                          g.input.sizingMode == SizingMode::InherentSize);
  g.minSize = ss.minSize;
  g.maxSize = ss.maxSize;
  for (int a = 0; a < 2; a++) {
    float known = AxisOf(g.input.knownDimensions, a);
    // A dimension fixed by the caller wins over the styled size.
    AxisOf(g.preferred, a) = IsSet(known) ? known : AxisOf(ss.size, a);
    float pref = AxisOf(g.preferred, a);
    AvailableSpace in = a == 0 ? g.input.availableSpace.width : g.input.availableSpace.height;
    AvailableSpace space = IsSet(pref) ? AvailableSpace::Definite(pref) : in;
    if (space.IsDefinite()) {
      // The order matters: clamp the outer size, raise it to padding plus border, then take off
      // the insets. A preferred 200 with a maximum of 150 and insets of 20 leaves 130 for the
      // tracks.
      float v = MaxF(ClampF(space.value, AxisOf(g.minSize, a), AxisOf(g.maxSize, a)), AxisOf(g.pbSum, a));
      space = AvailableSpace::Definite(v - AxisOf(g.insetSum, a));
    }
    (a == 0 ? g.availableGrid.width : g.availableGrid.height) = space;
    float outer =
        IsSet(pref) ? MaxF(ClampF(pref, AxisOf(g.minSize, a), AxisOf(g.maxSize, a)), AxisOf(g.pbSum, a)) : Unset();
    AxisOf(g.outer, a) = outer;
    AxisOf(g.inner, a) = IsSet(outer) ? outer - AxisOf(g.insetSum, a) : Unset();
    float mn = AxisOf(g.minSize, a), mx = AxisOf(g.maxSize, a);
    AxisOf(g.minInner, a) = IsSet(mn) ? mn - AxisOf(g.insetSum, a) : Unset();
    AxisOf(g.maxInner, a) = IsSet(mx) ? mx - AxisOf(g.insetSum, a) : Unset();
  }
  g.alignContent = NormalContent(g.style->alignContent);
  g.justifyContent = NormalContent(g.style->justifyContent);
}

// --- Steps 7 to 9: explicit grid, names and placement ---

void ExplicitGrid(GridLayoutState& g) {
  for (int a = 0; a < 2; a++) {
    float size = AxisOf(g.outer, a);
    if (IsUnset(size)) size = AxisOf(g.maxSize, a);
    if (IsUnset(size)) size = AxisOf(g.minSize, a);
    // Without any of the three sizes the axis has no size to fill: raising "unset" to the
    // padding and border would make it a definite 0, which 0-wide tracks fill 10000 times.
    if (IsSet(size)) {
      size = MaxF(ClampF(size, AxisOf(g.minSize, a), AxisOf(g.maxSize, a)), AxisOf(g.pbSum, a));
      size -= AxisOf(g.insetSum, a);
    }
    // With only a minimum size, or no size, the repeat count must reach the size; otherwise it
    // must stay within it. Without gaps or insets, 100-wide tracks repeat 3 times for a minimum of
    // 250 but 2 times for a maximum of 250.
    bool fill = IsUnset(AxisOf(g.outer, a)) && IsUnset(AxisOf(g.maxSize, a));
    AutoRepeatStrategy strategy = fill ? AutoRepeatStrategy::SmallestThatFills : AutoRepeatStrategy::LargestThatFits;
    uint32_t v = ComputeExplicitGridSizeInAxis(*g.style, size, strategy, g.tree->calc,
                                               a == 0 ? AbsoluteAxis::Horizontal : AbsoluteAxis::Vertical);
    // The result packs two counts: repetitions in the low 16 bits, explicit tracks in the high 16.
    // For example, 0x00050002 means 2 repetitions and 5 tracks.
    g.repetitions[a] = (uint16_t)(v & 0xFFFFu);
    g.explicitCount[a] = (uint16_t)(v >> 16);
  }
  // Init needs the repetition counts of both axes, so it can't move into the loop above. The area
  // counts read below exist only after it.
  g.resolver.Init(*g.style, g.repetitions[0], g.repetitions[1]);
  uint16_t areaCounts[2] = {g.resolver.areaColumnCount, g.resolver.areaRowCount};
  for (int a = 0; a < 2; a++) {
    int e = g.explicitCount[a] > areaCounts[a] ? g.explicitCount[a] : areaCounts[a];
    g.explicitCount[a] = (uint16_t)(e > kGridMaxLines ? kGridMaxLines : e);
  }
  // The resolver gets the final counts back, after areas have widened them and the cap has been
  // applied, because PlaceItems hands it on to collect the children.
  g.resolver.explicitColumnCount = g.explicitCount[0];
  g.resolver.explicitRowCount = g.explicitCount[1];
}

void PlaceItems(GridLayoutState& g) {
  base::Vec<PlacementChild> children;
  CollectPlacementChildren(g.tree, g.node, g.resolver, g.explicitCount[0], g.explicitCount[1], &children);
  TrackCounts columns, rows;
  // The estimate gives the matrix its starting counts before any item is placed. Later steps read
  // the counts from the matrix, not from this estimate.
  ComputeGridSizeEstimate(g.explicitCount[0], g.explicitCount[1], children.els, children.len, &columns, &rows);
  g.matrix.Init(columns, rows);
  PlaceGridItems(&g.matrix, &g.items, g.tree, children.els, children.len, g.style->gridAutoFlow, g.style->alignItems,
                 g.style->justifyItems);
}

// --- Steps 10 to 12: track lists, item indexes and flags ---

void BuildTrackLists(GridLayoutState& g) {
  // Runs after placement, since both the track counts and the occupied tracks come from the filled
  // matrix.
  for (int a = 0; a < 2; a++) {
    bool columns = a == 0;
    base::Vec<uint8_t> used;
    g.matrix.OccupiedTracks(columns ? AbsoluteAxis::Horizontal : AbsoluteAxis::Vertical, &used);
    TrackListInput in;
    in.counts = columns ? g.matrix.columns : g.matrix.rows;
    in.templateComponents = columns ? g.style->gridTemplateColumns : g.style->gridTemplateRows;
    in.autoTracks = columns ? g.style->gridAutoColumns : g.style->gridAutoRows;
    in.gap = columns ? g.style->gap.width : g.style->gap.height;
    in.occupiedTracks = used.els;
    in.occupiedCount = used.len;
    InitializeGridTracks(columns ? &g.columns : &g.rows, in);
  }
}

bool IsIntrinsicForFlags(CompactLength f) { return TrackKindIsIntrinsic(f) || f.IsSizingCalc(); }

// Scans the entries strictly between an item's two line indexes, including the gutters inside the
// span. Indexes 2 and 6 visit entries 3, 4 and 5: two tracks and the gutter between them. An empty
// span leaves both flags false.
void FlagsOver(const GridTrackList& list, const uint16_t* ix, bool* flexible, bool* intrinsic) {
  *flexible = *intrinsic = false;
  for (int i = ix[0] + 1; i < ix[1] && i < list.len; i++) {
    const GridTrack& t = list[i];
    *flexible = *flexible || TrackKindIsFlexible(t.max_track_sizing_function);
    *intrinsic = *intrinsic || IsIntrinsicForFlags(t.min_track_sizing_function) ||
                 IsIntrinsicForFlags(t.max_track_sizing_function);
  }
}

void IndexItems(GridLayoutState& g) {
  int nc = g.matrix.columns.negativeImplicit, nr = g.matrix.rows.negativeImplicit;
  for (GridItem& it : g.items) {
    it.row_indexes[0] = (uint16_t)(2 * (it.row.start + nr));
    it.row_indexes[1] = (uint16_t)(2 * (it.row.end + nr));
    it.column_indexes[0] = (uint16_t)(2 * (it.column.start + nc));
    it.column_indexes[1] = (uint16_t)(2 * (it.column.end + nc));
    FlagsOver(g.rows, it.row_indexes, &it.crosses_flexible_row, &it.crosses_intrinsic_row);
    FlagsOver(g.columns, it.column_indexes, &it.crosses_flexible_column, &it.crosses_intrinsic_column);
  }
}

}  // namespace

// True for heights that need a basis to resolve. UsesPercentages applies the same test to track
// sizing functions.
bool HeightDependsOnRows(const Dimension& h) {
  uint32_t c = h.Class();
  return c == kTagPercent || c == kTagFitContentPercent || c == kTagCalc || c == kTagSizingCalc;
}

// Reads the row flags, so IndexItems must have run. A height that follows the rows is accepted
// only when no spanned row is intrinsic or flexible; otherwise the height and the row size would
// depend on each other.
bool ItemIsBaselineCandidate(const GridItem& it) {
  if (it.align_self.keyword != kItemsBaseline || it.margin.top.IsAuto() || it.margin.bottom.IsAuto()) return false;
  return !HeightDependsOnRows(it.size.height) || (!it.crosses_intrinsic_row && !it.crosses_flexible_row);
}

namespace {

// --- Steps 13 to 16: sizing passes ---

float SumOfBases(const GridTrackList& l) {
  // Gutter entries are summed as well, so the result already contains the gaps.
  float s = 0;
  for (const GridTrack& t : l) s += t.base_size;
  return s;
}

// The content size is a parameter rather than g.inner because the row pass and the repeated passes
// know more than the first column pass did.
void SizeAxis(GridLayoutState& g, AbstractAxis axis, base::SizeF inner, TrackSizeEstimate estimate, bool baseline) {
  bool columns = axis == AbstractAxis::Inline;
  TrackSizingInput in;
  in.tree = g.tree;
  in.axis = axis;
  in.minSize = columns ? g.minInner.w : g.minInner.h;
  in.maxSize = columns ? g.maxInner.w : g.maxInner.h;
  in.alignContent = columns ? g.justifyContent : g.alignContent;
  in.otherAlignContent = columns ? g.alignContent : g.justifyContent;
  in.available = g.availableGrid;
  in.innerSize = inner;
  in.tracks = columns ? &g.columns : &g.rows;
  in.otherTracks = columns ? &g.rows : &g.columns;
  in.items = &g.items;
  in.estimate = estimate;
  in.hasBaselineAlignedItem = baseline;
  TrackSizingAlgorithm(in);
}

// Border-box size of one side: the preferred size if there is one, else insets plus tracks. Tracks
// of 300 with insets of 20 and a maximum of 250 give 250.
float ContainerSide(const GridLayoutState& g, int a, float sum) {
  float v = AxisOf(g.preferred, a);
  if (IsUnset(v)) v = AxisOf(g.insetSum, a) + sum;
  return MaxF(ClampF(v, AxisOf(g.minSize, a), AxisOf(g.maxSize, a)), AxisOf(g.pbSum, a));
}

bool UsesPercentages(const GridTrackList& l) {
  for (const GridTrack& t : l) {
    if (HeightDependsOnRows(Dimension(t.min_track_sizing_function)) ||
        HeightDependsOnRows(Dimension(t.max_track_sizing_function))) {
      return true;
    }
  }
  return false;
}

// The area cache holds both axes in one entry, so it is dropped whichever axis is cleared; the
// contribution caches are dropped for the given axis only. A value left set would be reused by the
// next pass without measuring.
void ClearAxisCaches(GridLayoutState& g, int a) {
  for (GridItem& it : g.items) {
    it.has_available_space_cache = false;
    it.min_content_contribution_cache[a] = Unset();
    it.minimum_contribution_cache[a] = Unset();
    it.max_content_contribution_cache[a] = Unset();
  }
}

// True when some item crossing an intrinsic track of the axis has a new min-content size.
bool ContributionsChanged(GridLayoutState& g, AbstractAxis axis) {
  bool columns = axis == AbstractAxis::Inline;
  int a = columns ? 0 : 1;
  bool changed = false;
  // The loop doesn't stop at the first change, because it also refreshes the caches that the next
  // pass reads.
  for (GridItem& it : g.items) {
    if (!(columns ? it.crosses_intrinsic_column : it.crosses_intrinsic_row)) continue;
    base::SizeF area = ItemGridAreaSize(it, axis, columns ? g.columns : g.rows, columns ? g.rows : g.columns, g.content,
                                        TrackSizeEstimate::BaseSize, g.tree->calc);
    base::SizeF avail = columns ? base::SizeF{Unset(), area.h} : base::SizeF{area.w, Unset()};
    float fresh = ItemContentContribution(it, axis, g.tree, area, avail, AvailableKind::MinContent);
    // Comparing bits lets two identical NaNs count as equal. An item whose contribution was still
    // unset counts as changed once it has a size.
    if (!(FloatBits(fresh) == FloatBits(it.min_content_contribution_cache[a]))) changed = true;
    it.available_space_cache[0] = area.w;
    it.available_space_cache[1] = area.h;
    it.has_available_space_cache = true;
    it.min_content_contribution_cache[a] = fresh;
    // These two were measured against the old area, so they are dropped and measured again on
    // demand.
    it.max_content_contribution_cache[a] = Unset();
    it.minimum_contribution_cache[a] = Unset();
  }
  return changed;
}

void UpdateContent(GridLayoutState& g) {
  // The outer sides are held only to padding plus border, so a gutter could push the difference
  // below 0.
  g.content = {Floor0(g.width - g.insetSum.w), Floor0(g.height - g.insetSum.h)};
}

void SecondPasses(GridLayoutState& g) {
  bool columnsPct = UsesPercentages(g.columns), rowsPct = UsesPercentages(g.rows);
  bool columnsAgain = false, columnsByContribution = false;
  // Percentage columns had no width to resolve against in the first pass. Now g.content supplies
  // one, so the columns are sized again without comparing contributions.
  if (IsUnset(g.outer.w) && columnsPct) {
    ClearAxisCaches(g, 0);
    columnsAgain = true;
  } else {
    columnsAgain = columnsByContribution = ContributionsChanged(g, AbstractAxis::Inline);
  }
  bool rowsNeedPct = IsUnset(g.outer.h) && rowsPct;
  if (rowsNeedPct) ClearAxisCaches(g, 1);
  bool rowsAgain = rowsNeedPct, rowsByContribution = false;
  if (columnsAgain) {
    SizeAxis(g, AbstractAxis::Inline, g.content, TrackSizeEstimate::BaseSize, false);
    // New column widths can change item heights, so the rows are checked only after the columns
    // were sized again.
    if (!rowsNeedPct) rowsAgain = rowsByContribution = ContributionsChanged(g, AbstractAxis::Block);
  }
  if (rowsAgain) SizeAxis(g, AbstractAxis::Block, g.content, TrackSizeEstimate::BaseSize, false);
  // Percentage tracks don't resize the container, since that would move their own basis. If the
  // first pass gave a width of 200, a 50% column becomes 100 and the container stays at 200.
  if (columnsByContribution && !columnsPct) g.width = ContainerSide(g, 0, SumOfBases(g.columns));
  if (rowsByContribution && !rowsPct) g.height = ContainerSide(g, 1, SumOfBases(g.rows));
  UpdateContent(g);
}

LayoutOutput WidthOnly(const GridLayoutState& g, float columnSum) {
  float w = MaxF(ClampF(g.insetSum.w + columnSum, g.minSize.w, g.maxSize.w), g.pbSum.w);
  return OutputFromSize({w, 0});
}

// Steps 1 to 16; true when the output is already final.
bool SizeGrid(GridLayoutState& g, LayoutOutput* out) {
  ResolveInsets(g);
  ResolveSizes(g);
  // When the styles already settle the answer, no list is built and no child is measured here.
  if (ComputeSizeFromStyles(g.input, g.outer, out)) return true;
  ExplicitGrid(g);
  PlaceItems(g);
  BuildTrackLists(g);
  IndexItems(g);
  bool baseline = false;
  for (const GridItem& it : g.items) baseline = baseline || ItemIsBaselineCandidate(it);
  // Columns go first, while the rows have no sizes yet, so row extents are estimated from their
  // max sizing functions.
  SizeAxis(g, AbstractAxis::Inline, g.inner, TrackSizeEstimate::MaxSizingFunction, baseline);
  float columnSum = SumOfBases(g.columns);
  if (g.input.runMode == RunMode::ComputeSize && g.input.axis == RequestedAxis::Horizontal) {
    *out = WidthOnly(g, columnSum);
    return true;
  }
  // These areas were computed from estimated rows. The row pass must see the real column widths,
  // so it computes them afresh.
  for (GridItem& it : g.items) it.has_available_space_cache = false;
  // An indefinite width is replaced by the column sum, which gives the row pass a definite width.
  base::SizeF inner{IsSet(g.inner.w) ? g.inner.w : columnSum, g.inner.h};
  SizeAxis(g, AbstractAxis::Block, inner, TrackSizeEstimate::BaseSize, false);
  g.width = ContainerSide(g, 0, columnSum);
  g.height = ContainerSide(g, 1, SumOfBases(g.rows));
  UpdateContent(g);
  // Size-only runs end with the sizes of the first passes; the repeated passes below run in the
  // other modes.
  if (g.input.runMode == RunMode::ComputeSize) {
    *out = OutputFromSize({g.width, g.height});
    return true;
  }
  SecondPasses(g);
  return false;
}

}  // namespace

GridLayoutState::~GridLayoutState() {
  resolver.Free();
  items.Free();
  columns.Free();
  rows.Free();
  itemCandidates.Free();
}

LayoutOutput ComputeGridLayout(TaffyTree* tree, NodeId node, const LayoutInput& input) {
  // The state lives on the stack, so its destructor frees the vectors on the early return as well.
  GridLayoutState g;
  g.tree = tree;
  g.node = node;
  g.style = &tree->GetStyle(node);
  g.input = input;
  LayoutOutput out;
  if (SizeGrid(g, &out)) return out;
  return FinishGridLayout(g);
}

}  // namespace taffy
