// Grid item contributions measured on leaves of known content size: margins in the column pass,
// clamped preferred sizes, keyword sizes, scroll containers, automatic minimums, and how an item
// is measured (known width for stretched items, none for replaced ones, the stretch-fit space).
#include <gtest/gtest.h>

#include <math.h>

#include "flex_test_util.h"
#include "grid_test_util.h"

using namespace taffy;
using namespace gridtest;

namespace {

// Each test builds one or more items over a hand-made column list and reads back the contribution.
// The track lists alternate gutter, track, gutter, so track k sits at index 2k + 1.
struct Contributions : ::testing::Test, flextest::Builder {
  GridTrackList columns, rows;
  Contributions() {
    tree.measureFn = flextest::TreeMeasure;
    tree.measureData = &tree;
    Columns({AutoTrack()});
    PushGridGutter(&rows, GPx(0));
    PushGridTrack(&rows, GPx(100), GPx(100));
    // No track sizing runs here, so the base size is set by hand; the measurer below is told to
    // estimate the rows by BaseSize.
    rows.Last().base_size = 100;
    PushGridGutter(&rows, GPx(0));
  }
  // Replaces the whole list: n tracks give 2n + 1 entries, the outer gutters included.
  void Columns(std::vector<TrackSizingFunction> list) {
    columns.Clear();
    PushGridGutter(&columns, GPx(0));
    for (auto& t : list) {
      PushGridTrack(&columns, t.min, t.max);
      PushGridGutter(&columns, GPx(0));
    }
  }
  // The item starts at the first column and lies in the single row. Its end index is the gutter
  // that closes the span: span 2 ends at 4 and covers the tracks at 1 and 3.
  GridItem Item(NodeId node, int16_t span = 1) {
    GridItem it;
    it.node = node;
    it.column = {0, span};
    it.column_indexes[1] = (uint16_t)(2 * span);
    it.row = {0, 1};
    it.row_indexes[1] = 2;
    it.margin = {GPx(0), GPx(0), GPx(0), GPx(0)};
    return it;
  }
  // The result points at the fixture's tree and rows, so a later change to either is seen through
  // it.
  IntrinsicSizeMeasurer Measurer() {
    return {&tree, &rows, TrackSizeEstimate::BaseSize, AbstractAxis::Inline, {Unset(), Unset()}};
  }
};

TEST_F(Contributions, PercentageMarginsCountZeroInTheColumnPass) {
  GridItem it = Item(Leaf(50, 10));
  // The 40% adds nothing, leaving 50 + 0 + 6 = 56 for all three contributions.
  it.margin.left = GPct(0.4f);
  it.margin.right = GPx(6);
  EXPECT_FLOAT_EQ(Measurer().MinContentContribution(it, columns), 56);
  EXPECT_FLOAT_EQ(Measurer().MaxContentContribution(it, columns), 56);
  EXPECT_FLOAT_EQ(Measurer().MinimumContribution(it, columns), 56);  // automatic minimum: min-content
}

TEST_F(Contributions, MinimumOfAPreferredSizeIsClampedByMinAndMax) {
  // Content of 500 is far above both expected values, so a result taken from the content instead
  // of the sizes would show.
  GridItem it = Item(Leaf(500, 10));
  it.size.width = GPx(100);
  EXPECT_FLOAT_EQ(Measurer().MinimumContribution(it, columns), 100);
  GridItem raised = Item(Leaf(500, 10));
  raised.size.width = GPx(100);
  raised.min_size.width = GPx(150);
  EXPECT_FLOAT_EQ(Measurer().MinimumContribution(raised, columns), 150);
}

TEST_F(Contributions, KeywordSizesAndScrollContainers) {
  GridItem keyword = Item(Leaf(70, 10));
  keyword.size.width = CompactLength::MinContent();
  EXPECT_FLOAT_EQ(Measurer().MinimumContribution(keyword, columns), 70);
  GridItem scroll = Item(Leaf(70, 10));
  scroll.overflow.x = Overflow::Hidden;
  scroll.margin.left = GPx(4);
  EXPECT_FLOAT_EQ(Measurer().MinimumContribution(scroll, columns), 4);  // 0 plus its margin
  GridItem minimum = Item(Leaf(70, 10));
  // With no preferred width, the explicit minimum of 33 replaces the automatic one, which would be
  // the content's 70.
  minimum.min_size.width = GPx(33);
  EXPECT_FLOAT_EQ(Measurer().MinimumContribution(minimum, columns), 33);
}

TEST_F(Contributions, AutomaticMinimums) {
  Columns({AutoTrack(), Track(CompactLength::Auto(), CompactLength::Fr(1))});
  GridItem spanning = Item(Leaf(45, 10), 2);
  EXPECT_FLOAT_EQ(Measurer().MinimumContribution(spanning, columns), 0);  // spans a flexible track
  // Span 1 covers just the auto track, so the flexible neighbour no longer zeroes the minimum.
  GridItem single = Item(Leaf(45, 10));
  EXPECT_FLOAT_EQ(Measurer().MinimumContribution(single, columns), 45);
  Columns({Track(GPx(20), GPx(20))});
  GridItem fixedMin = Item(Leaf(45, 10));
  EXPECT_FLOAT_EQ(Measurer().MinimumContribution(fixedMin, columns), 0);  // no auto minimum
  // min(min-content 80, max(50, padding plus border 60)).
  Columns({Track(CompactLength::Auto(), GPx(50))});
  Style padded;
  padded.padding.left = GPx(30);
  padded.padding.right = GPx(30);
  GridItem limited = Item(Leaf(20, 10, padded));
  // Item() copies just the node id, so the padding is given twice: the leaf's style makes its
  // min-content 20 + 60 = 80, and the item's own copy supplies the floor of 60 that beats the 50px
  // track limit.
  limited.padding = padded.padding;
  EXPECT_FLOAT_EQ(Measurer().MinimumContribution(limited, columns), 60);
}

TEST_F(Contributions, StretchedItemsAreMeasuredWithTheAreaWidth) {
  for (bool replaced : {false, true}) {
    NodeId leaf = Leaf(30, 40);
    // This is the record of the leaf just added, so it has to be fetched before another Leaf call.
    flextest::Content& content = contents.back();
    GridItem it = Item(leaf);
    it.is_replaced = replaced;
    // The height is asked for in an area 200 wide with no definite height. The result is 40 either
    // way; what differs is the known width handed to the measure function.
    float h = ItemContentContribution(it, AbstractAxis::Block, &tree, {200, Unset()}, {200, Unset()},
                                      AvailableKind::MinContent);
    EXPECT_FLOAT_EQ(h, 40);
    if (replaced) {
      EXPECT_TRUE(IsUnset(content.lastKnown.w));
    } else {
      EXPECT_FLOAT_EQ(content.lastKnown.w, 200);
    }
  }
}

TEST_F(Contributions, StretchFitWidthIsMeasuredInTheAreaLessMargins) {
  NodeId leaf = Leaf(300, 10);
  flextest::Content& content = contents.back();
  GridItem it = Item(leaf);
  it.size.width = CompactLength::FitContent();
  it.margin.left = GPx(10);
  it.margin.right = GPx(10);
  // The returned width is ignored, as the test is about the recorded inputs: no known width, and
  // 200 - 10 - 10 = 180 of available space.
  ItemContentContribution(it, AbstractAxis::Inline, &tree, {200, 100}, {Unset(), 100}, AvailableKind::MaxContent);
  EXPECT_TRUE(IsUnset(content.lastKnown.w));
  ASSERT_TRUE(content.lastAvail.width.IsDefinite());
  EXPECT_FLOAT_EQ(content.lastAvail.width.value, 180);
}

TEST_F(Contributions, SpannedTrackLimit) {
  Columns({Track(CompactLength::Auto(), CompactLength::FitContentLength(30)), Track(GPx(0), GPct(0.5f))});
  GridItem it = Item(Leaf(1, 1), 2);
  // The fit-content limit gives 30 and half of 100 gives 50. Without a definite space the
  // percentage has no basis, so the sum is unset.
  EXPECT_FLOAT_EQ(SpannedTrackLimit(it, AbstractAxis::Inline, columns, 100, {}), 80);
  EXPECT_TRUE(IsUnset(SpannedTrackLimit(it, AbstractAxis::Inline, columns, Unset(), {})));
  Columns({AutoTrack()});
  // An auto maximum sets no limit, even when the space is definite.
  EXPECT_TRUE(IsUnset(SpannedTrackLimit(Item(Leaf(1, 1)), AbstractAxis::Inline, columns, 100, {})));
}

}  // namespace
