// Grid track sizing worked by hand: the size of one fr, the early exit, percentage bases,
// fit-content limits, the gutter adjustment seen by the other axis, baseline shims and the
// stable item order of the intrinsic step.
#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>

#include "flex_test_util.h"
#include "grid_test_util.h"

using namespace taffy;
using namespace gridtest;

namespace {

// Runs the track sizing functions on hand-built track lists, without the rest of grid layout
// around them. SizingList alternates gutters and tracks, so track n sits at index 2n + 1 and grid
// line n at index 2n, and SizingItem turns an item's lines into list indexes by the same rule. The
// Sizing fixture owns both lists and the items while Input merely points at them, so a run writes
// its results in place and a second run starts from what the first one left. Tests preset base
// sizes and flags by hand where a case needs them.
GridTrackList SizingList(std::vector<TrackSizingFunction> tracks, float gap = 0) {
  GridTrackList l;
  PushGridGutter(&l, GPx(gap));
  for (const TrackSizingFunction& t : tracks) {
    PushGridTrack(&l, t.min, t.max);
    PushGridGutter(&l, GPx(gap));
  }
  CollapseGridTrack(&l[0]);
  CollapseGridTrack(&l.Last());
  return l;
}

GridItem SizingItem(NodeId node, LineOzl columns, LineOzl rows) {
  GridItem it;
  it.node = node;
  it.column = columns;
  it.row = rows;
  // Lines are zero-based here and must not be negative: line -1 would become index 65534 through
  // the unsigned cast. Lines {1, 2} give indexes 2 and 4, the gutters on both sides of the track
  // at index 3.
  it.column_indexes[0] = (uint16_t)(2 * columns.start);
  it.column_indexes[1] = (uint16_t)(2 * columns.end);
  it.row_indexes[0] = (uint16_t)(2 * rows.start);
  it.row_indexes[1] = (uint16_t)(2 * rows.end);
  it.margin = {GPx(0), GPx(0), GPx(0), GPx(0)};
  return it;
}

struct Sizing : ::testing::Test, flextest::Builder {
  GridTrackList columns, rows;
  base::Vec<GridItem> items;
  Sizing() {
    tree.measureFn = flextest::TreeMeasure;
    tree.measureData = &tree;
  }
  // The result holds pointers into the fixture, so a test may fill or replace columns, rows and
  // items before or after this call, as long as that happens before the run. Both available sizes
  // start as min-content; tests that need a definite size or max-content change the returned copy.
  TrackSizingInput Input(AbstractAxis axis) {
    TrackSizingInput in;
    in.tree = &tree;
    in.axis = axis;
    in.alignContent = {kAlignStart, 0};
    in.otherAlignContent = {kAlignStart, 0};
    in.available = {AvailableSpace::MinContent(), AvailableSpace::MinContent()};
    in.tracks = axis == AbstractAxis::Inline ? &columns : &rows;
    in.otherTracks = axis == AbstractAxis::Inline ? &rows : &columns;
    in.items = &items;
    in.estimate = TrackSizeEstimate::BaseSize;
    return in;
  }
};

TEST(GridFr, SizeOfOneFr) {
  GridTrackList l = SizingList({Track(GPx(0), CompactLength::Fr(1)), Track(GPx(0), CompactLength::Fr(1))});
  // The first argument of FindSizeOfFr below skips the leading gutter, and a length of 3 covers
  // track, gutter, track. Index 3 is therefore the second fr track.
  l[3].base_size = 300;
  // 200 each would leave the second track below its base: it becomes inflexible, 100 remains.
  EXPECT_FLOAT_EQ(FindSizeOfFr(l.els + 1, 3, 400), 100);
  // With no space the answer is 0 and does not go negative, although the second track still has
  // its base of 300.
  EXPECT_FLOAT_EQ(FindSizeOfFr(l.els + 1, 3, 0), 0);
  EXPECT_FLOAT_EQ(FindSizeOfFr(l.els, 0, 250), 250);  // no tracks: the space itself
  // Factors below 1 in sum still divide by 1.
  GridTrackList half = SizingList({Track(GPx(0), CompactLength::Fr(0.25f))});
  // 80 divided by the raw sum of 0.25 would give 320, four times the space there is.
  EXPECT_FLOAT_EQ(FindSizeOfFr(half.els, half.len, 80), 80);
  GridTrackList two = SizingList({Track(GPx(0), CompactLength::Fr(2)), Track(GPx(30))});
  two[3].base_size = 30;
  // The fixed track takes its base of 30 first, then the remaining 100 is shared by 2 fr.
  EXPECT_FLOAT_EQ(FindSizeOfFr(two.els, two.len, 130), 50);
}

TEST_F(Sizing, EqualFixedLimitsEndEarlyWithItemsUnsorted) {
  columns = SizingList({Track(GPx(50)), Track(GPx(70))});
  rows = SizingList({AutoTrack()});
  // The two-track item goes in first, so a sort by span would visibly swap the pair. That makes
  // the order of items a probe for whether the intrinsic step was reached.
  GridItem wide = SizingItem(Leaf(10, 10), {0, 2}, {0, 1});
  GridItem narrow = SizingItem(Leaf(10, 10), {1, 2}, {0, 1});
  wide.source_order = 0;
  narrow.source_order = 1;
  items.Append(wide);
  items.Append(narrow);
  TrackSizingAlgorithm(Input(AbstractAxis::Inline));
  EXPECT_FLOAT_EQ(columns[1].base_size, 50);
  EXPECT_FLOAT_EQ(columns[1].growth_limit, 50);
  EXPECT_FLOAT_EQ(columns[3].growth_limit, 70);
  EXPECT_EQ(items[0].source_order, 0);  // the span sort did not run
  // A 0px maximum with an auto minimum has no definite minimum: the call goes on and sorts.
  columns = SizingList({Track(CompactLength::Auto(), GPx(0)), Track(GPx(70))});
  TrackSizingAlgorithm(Input(AbstractAxis::Inline));
  EXPECT_EQ(items[0].source_order, 1);
}

TEST_F(Sizing, PercentagesFallBackToTheMinimumSizeButFitContentDoesNot) {
  columns = SizingList(
      {Track(CompactLength::Auto(), GPct(0.5f)), Track(CompactLength::Auto(), CompactLength::FitContentPercent(0.5f))});
  rows = SizingList({AutoTrack()});
  TrackSizingInput in = Input(AbstractAxis::Inline);
  // The inner size is still unset in the first run, so 50% of this minimum gives a growth limit of
  // 100, while the fit-content percentage finds no basis and its limit stays infinite.
  in.minSize = 200;
  TrackSizingAlgorithm(in);
  EXPECT_FLOAT_EQ(columns[1].growth_limit, 100);
  EXPECT_TRUE(isinf(columns[3].fit_content_limit));
  // A known inner size wins over the minimum of 200 that is still set: both percentages now give
  // 150.
  in.innerSize = {300, Unset()};
  TrackSizingAlgorithm(in);
  EXPECT_FLOAT_EQ(columns[1].growth_limit, 150);
  EXPECT_FLOAT_EQ(columns[3].fit_content_limit, 150);
}

TEST_F(Sizing, GuttersOfTheOtherAxisGetTheDistributedSpace) {
  columns = SizingList({Track(GPx(100)), Track(GPx(100)), Track(GPx(100))});
  // The inline axis is never sized in this test, so the column bases are written by hand. The
  // block run reads them through the BaseSize estimate: 400 - 3 x 100 leaves 100 free.
  for (int i = 1; i < 7; i += 2) columns[i].base_size = 100;
  rows = SizingList({AutoTrack()});
  TrackSizingInput in = Input(AbstractAxis::Block);
  in.innerSize = {400, Unset()};
  in.otherAlignContent = {kAlignSpaceAround, 0};
  TrackSizingAlgorithm(in);
  // Free 100, weighted count 2 + 2 x 2 = 6: each inner gutter (and the closing one) 100 / 6 x 2.
  for (int i : {2, 4, 6}) EXPECT_NEAR(columns[i].content_alignment_adjustment, 33.333f, 1e-3) << i;
  EXPECT_FLOAT_EQ(columns[0].content_alignment_adjustment, 0);
  // Centring puts no space between tracks, so this run must also overwrite the 33.333 left by the
  // previous one with 0.
  in.otherAlignContent = {kAlignCenter, 0};
  TrackSizingAlgorithm(in);
  EXPECT_FLOAT_EQ(columns[2].content_alignment_adjustment, 0);
}

TEST_F(Sizing, BaselineShimsLineUpTheItemsOfARow) {
  columns = SizingList({AutoTrack(), AutoTrack(), AutoTrack()});
  rows = SizingList({AutoTrack(), AutoTrack()});
  // The leaves report no baseline of their own, so the bottom edge serves: heights 10 and 14 give
  // baselines 10 and 14, and the shorter item is pushed down by 14 - 10 = 4.
  auto baselineItem = [&](float h, LineOzl c, LineOzl r) {
    GridItem it = SizingItem(Leaf(10, h), c, r);
    it.align_self = {kItemsBaseline, 0};
    return it;
  };
  items.Append(baselineItem(10, {0, 1}, {0, 1}));
  items.Append(baselineItem(14, {1, 2}, {0, 1}));
  items.Append(baselineItem(30, {2, 3}, {1, 2}));  // alone on its row line
  TrackSizingInput in = Input(AbstractAxis::Inline);
  in.hasBaselineAlignedItem = true;
  TrackSizingAlgorithm(in);
  // The run may reorder items, so each one is recognised by its placement and not by its position
  // in the vector.
  for (const GridItem& it : items) {
    if (it.row.start == 1) {
      EXPECT_FLOAT_EQ(it.baseline_shim, 0);
      EXPECT_TRUE(IsUnset(it.baseline));
    } else {
      EXPECT_FLOAT_EQ(it.baseline_shim, it.column.start == 0 ? 4 : 0);
      EXPECT_FLOAT_EQ(it.baseline, it.column.start == 0 ? 10 : 14);
    }
  }
}

TEST_F(Sizing, ItemOrderIsAStableSortBySpanAndStart) {
  columns = SizingList(std::vector<TrackSizingFunction>(6, AutoTrack()));
  // Index 5 is track 2. Just the maximum changes; the minimum stays auto.
  columns[5].max_track_sizing_function = CompactLength::Fr(1);
  rows = SizingList({AutoTrack()});
  NodeId leaf = Leaf(1, 1);
  for (int i = 0; i < 40; i++) {
    // Both formulas repeat after 10 steps, so the 40 items form 10 different placements with four
    // copies each. Those ties are what makes the stability check below meaningful. For i = 1 the
    // start is 7 % 5 = 2 and the span 1 + 3 % 2 = 2.
    int start = (i * 7) % 5, span = 1 + (i * 3) % 2;
    GridItem it = SizingItem(leaf, {(int16_t)start, (int16_t)(start + span)}, {0, 1});
    it.crosses_flexible_column = start + span > 2;  // spans the fr track (track 2)
    it.source_order = (uint16_t)i;
    items.Append(it);
  }
  TrackSizingAlgorithm(Input(AbstractAxis::Inline));
  // Tuples compare from left to right: items without the flexible flag first, then shorter spans,
  // then earlier start lines.
  auto key = [](const GridItem& it) {
    return std::make_tuple(it.crosses_flexible_column ? 1 : 0, it.column.end - it.column.start, (int)it.column.start);
  };
  for (int i = 1; i < items.len; i++) {
    ASSERT_LE(key(items[i - 1]), key(items[i])) << i;
    if (key(items[i - 1]) == key(items[i])) {
      EXPECT_LT(items[i - 1].source_order, items[i].source_order) << i;
    }
  }
}

TEST_F(Sizing, FlexibleColumnsUnderAMinContentWidthGetNothing) {
  columns = SizingList({Track(GPx(0), CompactLength::Fr(1))});
  rows = SizingList({Track(GPx(0), CompactLength::Fr(1))});
  GridItem it = SizingItem(Leaf(40, 30), {0, 1}, {0, 1});
  it.crosses_flexible_column = it.crosses_flexible_row = true;
  items.Append(it);
  TrackSizingInput in = Input(AbstractAxis::Inline);
  TrackSizingAlgorithm(in);
  EXPECT_FLOAT_EQ(columns[1].base_size, 0);
  // The columns keep their state from the min-content run, whose base of 0 does not hold back the
  // new result.
  in.available.width = AvailableSpace::MaxContent();
  TrackSizingAlgorithm(in);
  EXPECT_FLOAT_EQ(columns[1].base_size, 40);  // the fraction comes from the item
  // Rows under a min-content height still take the fraction from the contribution.
  items[0].has_available_space_cache = false;  // as grid layout does between the passes
  TrackSizingAlgorithm(Input(AbstractAxis::Block));
  EXPECT_FLOAT_EQ(rows[1].base_size, 30);
}

}  // namespace
