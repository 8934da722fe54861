// The grid layout pass, worked by hand from the grid rules: container sizes, the explicit grid
// with auto-fit collapse and areas, right-to-left columns, the width-only run, the second row
// pass for percentages, out-of-flow static rectangles, hidden children and the baseline.
#include <gtest/gtest.h>

#include "flex_test_util.h"
#include "grid_test_util.h"

using namespace taffy;
using namespace gridtest;

namespace {

// Builds small node trees and lays them out as grids, then compares boxes, baselines and the
// stored grid summary with hand-computed values. Grid and Placed make container and item styles.
// Run calls ComputeGridLayout directly and returns its output, which tests use for baselines,
// out-of-flow candidates and size-only runs; the others go through Lay and read boxes with L. Info
// reads the summary kept on the node, which is filled in by a full layout, so a test must lay the
// grid out before looking at it.
struct GridPass : ::testing::Test, flextest::Builder {
  GridStore g;
  Style Grid(std::vector<GridTemplateComponent> columns, std::vector<GridTemplateComponent> rows = {}) {
    Style s;
    s.display = Display::Grid;
    s.gridTemplateColumns = g.Template(std::move(columns));
    s.gridTemplateRows = g.Template(std::move(rows));
    return s;
  }
  // The column comes first, then the row, both as 1-based line numbers. The automatic end line
  // makes the item one track wide and high, so Placed(2, 1) is the second column of the first row.
  Style Placed(int16_t column, int16_t row) {
    Style s;
    s.gridColumn = Lines(GLine(column), GAuto());
    s.gridRow = Lines(GLine(row), GAuto());
    return s;
  }
  const GridInfo& Info(NodeId n) { return tree.Get(n)->cold->gridInfo; }
  // The width and height are space offered to the grid, not sizes forced on it, so a grid without
  // a size of its own can come out smaller. The measure function is installed here because the
  // call goes straight to the grid pass.
  LayoutOutput Run(NodeId n, RunMode mode, RequestedAxis axis, float w, float h) {
    LayoutInput in;
    in.runMode = mode;
    in.axis = axis;
    in.availableSpace = {AvailableSpace::Definite(w), AvailableSpace::Definite(h)};
    tree.measureFn = flextest::TreeMeasure;
    tree.measureData = &tree;
    return ComputeGridLayout(&tree, n, in);
  }
};

TEST_F(GridPass, WithoutChildrenTheTemplateSizesTheGrid) {
  Style s = Grid({g.Single(Track(GPx(100))), g.Single(Track(GPx(50)))}, {g.Single(Track(GPx(30)))});
  s.padding = {GPx(5), GPx(5), GPx(5), GPx(5)};
  NodeId grid = Box(s, {});
  // Widths add up to 5 + 100 + 50 + 5 = 160 and heights to 5 + 30 + 5 = 40. The offered 1000 does
  // not stretch the grid.
  LayoutOutput out = Run(grid, RunMode::PerformLayout, RequestedAxis::Both, 1000, 1000);
  EXPECT_FLOAT_EQ(out.size.w, 160);
  EXPECT_FLOAT_EQ(out.size.h, 40);
  EXPECT_TRUE(IsUnset(out.firstBaselines[0]));
  EXPECT_TRUE(IsUnset(out.firstBaselines[1]));
  EXPECT_EQ(out.oofCandidates.len, 0);
  const GridInfo& info = Info(grid);
  ASSERT_TRUE(info.present);
  std::vector<float> edges(info.columns.trackEdges.begin(), info.columns.trackEdges.end());
  // Edges come as a start and end pair for each track, measured from the border box, so the first
  // starts after the padding of 5. Touching tracks repeat the shared value 105.
  EXPECT_EQ(edges, (std::vector<float>{5, 105, 105, 155}));
}

TEST_F(GridPass, AutoFitCollapsesTheEmptyRepetitionAutoFillDoesNot) {
  // Both kinds get the same tree: 350 holds three columns of 100, and the two leaves are placed
  // automatically in the first two.
  for (uint8_t kind : {(uint8_t)1, (uint8_t)0}) {
    Style s = Grid({g.Repeat(kind, 0, {Track(GPx(100))})});
    s.size.width = GPx(350);
    NodeId a = Leaf(10, 10), b = Leaf(10, 10);
    NodeId grid = Box(s, {a, b});
    Lay(grid, 1000, 1000);
    const GridInfo& info = Info(grid);
    EXPECT_EQ(info.columns.explicitCount, 3);
    EXPECT_EQ(info.columns.autoRepetitions, 3);
    std::vector<int32_t> runs(info.columns.collapsedRuns.begin(), info.columns.collapsedRuns.end());
    std::vector<int32_t> want;
    // A run is a half-open range of zero-based tracks, so {2, 3} is the third column alone.
    // Collapsing does not lower the explicit count, which stays 3 above.
    if (kind == 1) want = {2, 3};
    EXPECT_EQ(runs, want);
    EXPECT_FLOAT_EQ(L(b).location.x, 100);
  }
}

// An axis with no size, no max size and no min size repeats its auto-fill or auto-fit tracks
// once, whatever its padding; a size from any of the three still decides the count.
TEST_F(GridPass, AutoRepeatWithoutAnySizeRepeatsOnce) {
  // With a maximum of 50, two 20px rows fit (40, where three would need 60). With a minimum of 50
  // the rows must fill it, so three are made. Zero-height rows can never fill a minimum, which is
  // why that case ends at the line limit.
  struct {
    const char* what;
    bool columns;
    uint8_t kind;
    TrackSizingFunction track;
    float padding, minSize, maxSize;
    int repetitions;
  } cases[] = {
      {"0px rows, auto-fill", false, 0, Track(GPx(0)), 0, Unset(), Unset(), 1},
      {"percentage rows, auto-fit", false, 1, Track(GPct(0.1f)), 0, Unset(), Unset(), 1},
      {"0px rows inside padding", false, 0, Track(GPx(0)), 5, Unset(), Unset(), 1},
      {"0px columns at max-content", true, 0, Track(GPx(0)), 0, Unset(), Unset(), 1},
      {"percentage columns inside padding", true, 1, Track(GPct(0.25f)), 4, Unset(), Unset(), 1},
      {"20px rows under a max height of 50", false, 0, Track(GPx(20)), 0, Unset(), 50, 2},
      {"20px rows filling a min height of 50", false, 0, Track(GPx(20)), 0, 50, Unset(), 3},
      {"0px rows with a min height: the line limit", false, 0, Track(GPx(0)), 0, 50, Unset(), 10000},
  };
  for (auto& c : cases) {
    Style s = c.columns ? Grid({g.Repeat(c.kind, 0, {c.track})}) : Grid({}, {g.Repeat(c.kind, 0, {c.track})});
    s.padding = {GPx(c.padding), GPx(c.padding), GPx(c.padding), GPx(c.padding)};
    // References into the style of this iteration, so that one loop body can set the limits of
    // either axis. An unset value leaves the style's default in place.
    Dimension& mn = c.columns ? s.minSize.width : s.minSize.height;
    Dimension& mx = c.columns ? s.maxSize.width : s.maxSize.height;
    if (IsSet(c.minSize)) mn = GPx(c.minSize);
    if (IsSet(c.maxSize)) mx = GPx(c.maxSize);
    NodeId grid = Box(s, {Leaf(10, 10)});
    Lay(grid);
    const GridAxisPositions& axis = c.columns ? Info(grid).columns : Info(grid).rows;
    // The template is a single one-track repeat, so its repetitions and the explicit count must
    // agree.
    EXPECT_EQ(axis.autoRepetitions, c.repetitions) << c.what;
    EXPECT_EQ(axis.explicitCount, c.repetitions) << c.what;
  }
}

TEST_F(GridPass, AreasRaiseTheExplicitColumnCount) {
  Style s = Grid({g.Single(Track(GPx(10))), g.Single(Track(GPx(20)))});
  s.gridTemplateAreas = g.Areas({{base::Str("wide"), 1, 2, 1, 5}});
  s.gridAreaCounts[0] = 1;
  s.gridAreaCounts[1] = 4;
  s.gridAutoColumns = g.Tracks({Track(GPx(7))});
  NodeId grid = Box(s, {Leaf(1, 1)});
  Lay(grid, 1000, 1000);
  const GridInfo& info = Info(grid);
  EXPECT_EQ(info.columns.explicitCount, 4);
  std::vector<float> edges(info.columns.trackEdges.begin(), info.columns.trackEdges.end());
  // Columns 3 and 4 have no template entry and take the 7px automatic size: 30 to 37 and 37 to 44.
  EXPECT_EQ(edges, (std::vector<float>{0, 10, 10, 30, 30, 37, 37, 44}));
}

TEST_F(GridPass, RightToLeftColumnsRunFromTheRight) {
  Style s = Grid({g.Single(Track(GPx(100))), g.Single(Track(GPx(200)))});
  s.direction = Direction::Rtl;
  s.size.width = GPx(300);
  NodeId first = Leaf(10, 10, Placed(1, 1)), second = Leaf(10, 10, Placed(2, 1));
  NodeId grid = Box(s, {first, second});
  Lay(grid, 1000, 1000);
  // Positions are still measured from the left. Column 1 takes the rightmost 100 of the 300, from
  // 200 to 300, and column 2 the remaining 0 to 200.
  EXPECT_FLOAT_EQ(L(first).location.x, 200);
  EXPECT_FLOAT_EQ(L(first).size.w, 100);
  EXPECT_FLOAT_EQ(L(second).location.x, 0);
  EXPECT_FLOAT_EQ(L(second).size.w, 200);
}

TEST_F(GridPass, AWidthOnlyRunStopsAfterTheColumns) {
  Style s = Grid({g.Single(AutoTrack())}, {g.Single(Track(GPx(500)))});
  s.padding.left = GPx(3);
  NodeId grid = Box(s, {Leaf(40, 30)});
  LayoutOutput out = Run(grid, RunMode::ComputeSize, RequestedAxis::Horizontal, 1000, 1000);
  // The auto column takes the leaf's 40 and the left padding adds 3. The height reads 0 because
  // the rows were not sized, even though the template fixes them at 500.
  EXPECT_FLOAT_EQ(out.size.w, 43);
  EXPECT_FLOAT_EQ(out.size.h, 0);
  LayoutOutput both = Run(grid, RunMode::ComputeSize, RequestedAxis::Both, 1000, 1000);
  EXPECT_FLOAT_EQ(both.size.h, 500);
  EXPECT_FALSE(Info(grid).present);  // size runs leave no summary
}

TEST_F(GridPass, PercentageRowsAreSizedAgainstTheFirstPassHeight) {
  // First pass: the 50% row acts as auto (100) beside the 20 row: 120 high. Second pass: 60 for
  // the 50% row and the auto row stretched to the rest.
  Style s = Grid({g.Single(Track(GPx(100)))}, {g.Single(Track(GPct(0.5f))), g.Single(AutoTrack())});
  NodeId a = Leaf(10, 100, Placed(1, 1)), b = Leaf(10, 20, Placed(1, 2));
  NodeId grid = Box(s, {a, b});
  Lay(grid, 1000, 1000);
  // The second pass resizes the rows inside the container but not the container itself, which
  // keeps the 120 of the first pass.
  EXPECT_FLOAT_EQ(L(grid).size.h, 120);
  EXPECT_FLOAT_EQ(L(b).location.y, 60);
  EXPECT_FLOAT_EQ(L(b).size.h, 60);
  // The item ends up at the row's 60 and not at the 100 it measured, so it was laid out after the
  // rows got their final size.
  EXPECT_FLOAT_EQ(L(a).size.h, 60);
}

TEST_F(GridPass, StaticRectangleOfOutOfFlowChildren) {
  // The position decides whether the grid is the containing block of its absolute child. If it is
  // not, the child's column line is ignored for the static rectangle.
  for (Position containerPosition : {Position::Static, Position::Relative}) {
    Style s = Grid({g.Single(Track(GPx(100))), g.Single(Track(GPx(100)))}, {g.Single(Track(GPx(50)))});
    // The size includes the padding, so the content box runs from 10 to 290 and from 10 to 190.
    s.size = {GPx(300), GPx(200)};
    s.padding = {GPx(10), GPx(10), GPx(10), GPx(10)};
    s.position = containerPosition;
    Style abs;
    abs.position = Position::Absolute;
    abs.gridColumn = Lines(GLine(2), GAuto());
    NodeId grid = Box(s, {Leaf(10, 10, abs)});
    LayoutOutput out = Run(grid, RunMode::PerformLayout, RequestedAxis::Both, 1000, 1000);
    ASSERT_EQ(out.oofCandidates.len, 1);
    const OofCandidate& c = out.oofCandidates[0];
    if (containerPosition == Position::Static) {
      EXPECT_FLOAT_EQ(c.xStaticStart, 10);  // the content box, lines or not
      EXPECT_FLOAT_EQ(c.xStaticEnd, 290);
      EXPECT_FLOAT_EQ(c.yStaticStart, 10);
      EXPECT_FLOAT_EQ(c.yStaticEnd, 190);
    } else {
      EXPECT_FLOAT_EQ(c.xStaticStart, 110);  // column line 2
      EXPECT_FLOAT_EQ(c.xStaticEnd, 300);    // no end line: the padding-box edge
      EXPECT_FLOAT_EQ(c.yStaticStart, 0);
      EXPECT_FLOAT_EQ(c.yStaticEnd, 200);
    }
  }
}

TEST_F(GridPass, HiddenAndOutOfFlowChildrenFollowTheItemsInOrder) {
  Style hidden;
  hidden.display = Display::None;
  Style abs;
  abs.position = Position::Absolute;
  NodeId a = Leaf(10, 10), b = Leaf(10, 10, hidden), c = Leaf(10, 10, abs), d = Leaf(10, 10);
  NodeId grid = Box(Grid({g.Single(Track(GPx(50))), g.Single(Track(GPx(50)))}), {a, b, c, d});
  LayoutOutput out = Run(grid, RunMode::PerformLayout, RequestedAxis::Both, 1000, 1000);
  EXPECT_EQ(L(a).order, 0u);
  EXPECT_EQ(L(d).order, 1u);
  // The hidden and the absolute child take no cell, so the fourth child lands in the second
  // column, at x = 50.
  EXPECT_FLOAT_EQ(L(d).location.x, 50);
  // Items are numbered first, then the others in document order: a and d get 0 and 1, b gets 2 and
  // c gets 3.
  EXPECT_EQ(L(b).order, 2u);
  EXPECT_FLOAT_EQ(L(b).size.w, 0);
  ASSERT_EQ(out.oofCandidates.len, 1);
  EXPECT_EQ(out.oofCandidates[0].order, 3u);
}

TEST_F(GridPass, ContainerBaselineComesFromTheFirstRow) {
  auto run = [&](bool baseline, bool contain) {
    Style s = Grid({g.Single(Track(GPx(50))), g.Single(Track(GPx(50)))});
    if (contain) s.contain = 1;
    Style b;
    if (baseline) b.alignSelf = {{kItemsBaseline, 0}, true};
    // Two columns put the third leaf in the second row, so its height of 5 must not influence the
    // result.
    NodeId grid = Box(s, {Leaf(10, 30), Leaf(10, 20, b), Leaf(10, 5)});
    return Run(grid, RunMode::PerformLayout, RequestedAxis::Both, 1000, 1000).firstBaselines[0];
  };
  EXPECT_FLOAT_EQ(run(true, false), 20);   // the baseline-aligned item of the first row
  EXPECT_FLOAT_EQ(run(false, false), 30);  // else the row's first item (stretched to 30)
  EXPECT_TRUE(IsUnset(run(true, true)));
}

TEST_F(GridPass, OutOfFlowAreaFromTheSummary) {
  Style s = Grid({g.Single(Track(GPx(100))), g.Single(Track(GPx(60)))}, {g.Single(Track(GPx(40)))});
  s.position = Position::Relative;
  Style abs;
  abs.position = Position::Absolute;
  abs.gridColumn = Lines(GLine(2), GLine(3));
  NodeId child = Leaf(5, 5, abs);
  NodeId grid = Box(s, {Leaf(10, 10), child});
  RectEdges area;
  // Without a finished layout there is no summary to read, so the call reports failure and the
  // caller has to use its own rectangle.
  EXPECT_FALSE(GridOofArea(&tree, grid, child, {1, 2, 3, 4}, &area));  // not laid out yet
  Run(grid, RunMode::PerformLayout, RequestedAxis::Both, 1000, 1000);
  // The fallback is given as left, right, top, bottom. Its four values differ from each other and
  // from any grid edge, so each result shows where it came from: the column lines replace -1 and
  // 999, and the missing row lines keep -2 and 888.
  ASSERT_TRUE(GridOofArea(&tree, grid, child, {-1, 999, -2, 888}, &area));
  EXPECT_FLOAT_EQ(area.left, 100);
  EXPECT_FLOAT_EQ(area.right, 160);
  EXPECT_FLOAT_EQ(area.top, -2);  // no row lines: the fallback
  EXPECT_FLOAT_EQ(area.bottom, 888);
}

TEST_F(GridPass, AbsoluteChildrenOfAPositionedGridUseTheirArea) {
  Style s = Grid({g.Single(Track(GPx(100))), g.Single(Track(GPx(60)))}, {g.Single(Track(GPx(40)))});
  s.position = Position::Relative;
  Style abs;
  abs.position = Position::Absolute;
  abs.gridColumn = Lines(GLine(2), GLine(3));
  // The insets are left, right, top, bottom. Zero on both horizontal sides stretches the child
  // over the area, 60 wide instead of its measured 5, while the automatic bottom leaves just the
  // top offset of 5 to place it vertically.
  abs.inset = {GPx(0), GPx(0), GPx(5), CompactLength::Auto()};
  NodeId child = Leaf(5, 5, abs);
  NodeId grid = Box(s, {Leaf(10, 10), child});
  Lay(grid, 1000, 1000);
  EXPECT_FLOAT_EQ(L(child).location.x, 100);  // the area of column 2
  EXPECT_FLOAT_EQ(L(child).size.w, 60);
  EXPECT_FLOAT_EQ(L(child).location.y, 5);  // no row lines: the padding box
}

// A replaced item keeps its measured width under normal alignment where any other item
// stretches over its column; with an explicit stretch both fill it.
TEST_F(GridPass, ReplacedItemsAreMeasuredNotStretched) {
  struct Case {
    bool replaced;
    bool explicitStretch;
    float wantW;
  };
  for (Case c : {Case{false, false, 200}, Case{true, false, 30}, Case{true, true, 200}}) {
    Style leafStyle;
    leafStyle.itemIsReplaced = c.replaced;
    if (c.explicitStretch) {
      leafStyle.justifySelf.set = true;
      leafStyle.justifySelf.value = {9, 0};  // stretch
    }
    NodeId item = Leaf(30, 40, leafStyle);
    NodeId grid = Box(Grid({g.Single(Track(GPx(200)))}, {g.Single(Track(GPx(100)))}), {item});
    Lay(grid, 500, 500);
    EXPECT_FLOAT_EQ(L(item).size.w, c.wantW) << c.replaced << c.explicitStretch;
    // The narrow replaced item also starts at the column's left edge: it is neither centred nor
    // moved to the end.
    EXPECT_FLOAT_EQ(L(item).location.x, 0);
  }
}

// Grids nested past the depth bound are laid out as hidden (zero boxes) instead of recursing
// on: the layout returns, and the boxes above the bound are still sized.
TEST_F(GridPass, NestedGridsPastTheDepthBoundAreHidden) {
  const int depth = vorn::kMaxTreeDepth + 20;
  NodeId inner = Leaf(10, 10);
  // Index 0 is the leaf and each further entry wraps the one before it, so the last entry is the
  // outermost grid and the root to lay out.
  std::vector<NodeId> chain{inner};
  for (int i = 0; i < depth; i++) {
    Style s = Grid({g.Single(AutoTrack())});
    s.padding.left = GPx(1);
    chain.push_back(Box(s, {chain.back()}));
  }
  Lay(chain.back(), 5000, 5000);
  const Layout& outer = L(chain.back());
  EXPECT_GT(outer.size.w, 10);  // each level above the bound adds its padding
  // The leaf measures 10 x 10 whenever it is reached, so zeros here show that the bound cut in
  // above it.
  EXPECT_EQ(L(inner).size.w, 0);
  EXPECT_EQ(L(inner).size.h, 0);
  int sized = 0;
  for (NodeId n : chain) sized += L(n).size.w > 0 ? 1 : 0;
  // The chain has 21 more boxes than the bound, so this limit fails if the recursion runs to the
  // end. The check below it rules out the opposite, a chain hidden almost as a whole.
  EXPECT_LE(sized, vorn::kMaxTreeDepth + 1);
  EXPECT_GT(sized, 1);
}

}  // namespace
