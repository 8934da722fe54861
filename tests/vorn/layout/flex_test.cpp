// Flexbox layout: expectations worked by hand from the flex layout rules.
#include "vorn/layout/flex.h"

#include <gtest/gtest.h>

#include <cmath>

#include "vorn/layout/align.h"

#include "flex_test_util.h"

using namespace taffy;
using namespace flextest;

namespace {

// These tests build small trees, lay them out and compare boxes with numbers that can be worked
// out by hand. The Flex fixture is itself a Builder, so a test calls Leaf and Box for the nodes,
// Lay for the root and then L for each result; tests that run through a table make a new Builder
// per case. Some tests skip Lay and ask the tree directly, and these set the measure function and
// its data first and reset the function afterwards. The last groups call the alignment and line
// balancing functions with plain numbers and no tree.
struct Flex : ::testing::Test, Builder {};

TEST_F(Flex, RowPlacesItemsInOrderAndStretchesThem) {
  NodeId a = Leaf(50, 20), b = Leaf(50, 10), c = Leaf(50, 20);
  NodeId root = Box(Row(300), {a, b, c});
  Lay(root, 1000, 1000);
  EXPECT_EQ(L(root).size.w, 300);
  // The row has no height of its own, so its one line is as tall as the tallest item, 20, and b
  // grows from 10 to that.
  EXPECT_EQ(L(root).size.h, 20);
  EXPECT_EQ(L(a).location.x, 0);
  EXPECT_EQ(L(b).location.x, 50);
  EXPECT_EQ(L(c).location.x, 100);
  EXPECT_EQ(L(b).size.h, 20);  // stretched to the line
}

TEST_F(Flex, GrowSharesFreeSpaceByFactor) {
  Style s;
  s.flexBasis = Px(0);
  s.flexGrow = 1;
  NodeId a = Leaf(0, 20, s);
  s.flexGrow = 2;
  NodeId b = Leaf(0, 20, s);
  Style capped;
  capped.flexBasis = Px(0);
  capped.flexGrow = 1;
  capped.maxSize.width = Px(80);
  NodeId c = Leaf(0, 20, capped);
  s.flexGrow = 1;
  NodeId d = Leaf(0, 20, s);
  // With bases of 0 the whole 300 is free and splits 1 to 2, into 100 and 200.
  NodeId r1 = Box(Row(300), {a, b});
  // The first split would give c and d 150 each. That breaks c's maximum of 80, so c is fixed
  // there and d is given what remains, 300 - 80.
  NodeId r2 = Box(Row(300), {c, d});
  NodeId root = Box(Column(), {r1, r2});
  Lay(root, 1000, 1000);
  EXPECT_FLOAT_EQ(L(a).size.w, 100);
  EXPECT_FLOAT_EQ(L(b).size.w, 200);
  EXPECT_FLOAT_EQ(L(b).location.x, 100);
  EXPECT_FLOAT_EQ(L(c).size.w, 80);  // frozen at its maximum, the rest goes to d
  EXPECT_FLOAT_EQ(L(d).size.w, 220);
}

TEST_F(Flex, GrowSumBelowOneDistributesOnlyThatShare) {
  Style half;
  half.flexGrow = 0.5f;
  NodeId a = Leaf(50, 20, half);
  NodeId r1 = Box(Row(200), {a});
  Style quarter;
  quarter.flexGrow = 0.25f;
  NodeId b = Leaf(50, 20, quarter), c = Leaf(50, 20, quarter);
  Style gapped = Row(200);
  gapped.gap.width = Px(10);
  NodeId r2 = Box(gapped, {b, c});
  NodeId root = Box(Column(), {r1, r2});
  Lay(root, 1000, 1000);
  EXPECT_FLOAT_EQ(L(a).size.w, 125);  // 50 + 150 x 0.5
  // Initial free 200 - 110 = 90; the share is 90 x 0.5 less the gap: 35, split evenly.
  EXPECT_FLOAT_EQ(L(b).size.w, 67.5f);
  // The first item ends at 67.5 and the gap adds 10.
  EXPECT_FLOAT_EQ(L(c).location.x, 77.5f);
}

TEST_F(Flex, ScrollContainerItemsHaveNoAutomaticMinimum) {
  Style clip;
  // Setting overflow on the main axis removes the content-based minimum width. The first row can
  // then shrink its 400 of content equally to 150 each, while the second row keeps both items at
  // 200 and overflows its 300.
  clip.overflow.x = Overflow::Hidden;
  NodeId a = Leaf(200, 20, clip), b = Leaf(200, 20, clip);
  NodeId c = Leaf(200, 20), d = Leaf(200, 20);
  NodeId r1 = Box(Row(300), {a, b});
  NodeId r2 = Box(Row(300), {c, d});
  NodeId root = Box(Column(), {r1, r2});
  Lay(root, 1000, 1000);
  EXPECT_FLOAT_EQ(L(a).size.w, 150);
  EXPECT_FLOAT_EQ(L(b).location.x, 150);
  EXPECT_FLOAT_EQ(L(c).size.w, 200);  // min-content floor
  EXPECT_FLOAT_EQ(L(d).location.x, 200);
}

TEST_F(Flex, JustifyContentKeywords) {
  struct Case {
    uint8_t keyword;
    int items;
    FlexDirection direction;
    // Expected left edges of the first and second item; x1 is not read in the cases with one item.
    float x0, x1;
  } cases[] = {
      {kAlignCenter, 1, FlexDirection::Row, 125, 0},
      {kAlignSpaceBetween, 1, FlexDirection::Row, 0, 0},   // falls back to flex-start
      {kAlignSpaceAround, 1, FlexDirection::Row, 125, 0},  // falls back to center
      {kAlignFlexEnd, 1, FlexDirection::Row, 250, 0},
      {kAlignEnd, 1, FlexDirection::RowReverse, 250, 0},
      {kAlignSpaceBetween, 2, FlexDirection::Row, 0, 250},
      {kAlignSpaceAround, 2, FlexDirection::Row, 50, 200},
      {kAlignSpaceEvenly, 2, FlexDirection::Row, 200.f / 3, 50 + 400.f / 3},
      {kAlignFlexStart, 2, FlexDirection::RowReverse, 250, 200},
      {kAlignUnset, 2, FlexDirection::RowReverse, 250, 200},
  };
  // One item of 50 leaves 250 free and two leave 200. For space-around with two items each gets
  // 100 around it, half on either side: the first starts at 50 and the second at 50 + 50 + 100 =
  // 200. In a reversed row flex-start moves to the right edge, while plain end stays at the right.
  for (const Case& c : cases) {
    Builder b;
    NodeId i0 = b.Leaf(50, 20), i1 = b.Leaf(50, 20);
    Style s = Row(300);
    s.flexDirection = c.direction;
    s.justifyContent.keyword = c.keyword;
    NodeId root = c.items == 1 ? b.Box(s, {i0}) : b.Box(s, {i0, i1});
    b.Lay(root, 1000, 1000);
    // The space-evenly case works with thirds, so the positions are compared within a small
    // tolerance.
    EXPECT_NEAR(b.L(i0).location.x, c.x0, 1e-3) << (int)c.keyword;
    if (c.items == 2) {
      EXPECT_NEAR(b.L(i1).location.x, c.x1, 1e-3) << (int)c.keyword;
    }
  }
}

TEST_F(Flex, AutoMarginsTakeFreeMainSpace) {
  Style left;
  left.margin.left = CompactLength::Auto();
  NodeId a = Leaf(50, 20, left);
  Style both = left;
  both.margin.right = CompactLength::Auto();
  NodeId b = Leaf(50, 20, both);
  NodeId root = Box(Column(), {Box(Row(300), {a}), Box(Row(300), {b})});
  Lay(root, 1000, 1000);
  EXPECT_EQ(L(a).location.x, 250);
  // The resolved margin is reported in the layout as a number; the auto value has become the 250
  // of free space.
  EXPECT_EQ(L(a).margin.left, 250);
  // Two auto margins on the main axis share the free 250, so 125 lands on each side and the item
  // is centred.
  EXPECT_EQ(L(b).location.x, 125);
}

TEST_F(Flex, AlignItemsAndSafeCrossAlignment) {
  struct Case {
    // The second number beside the keyword is the safety mode, where 2 means safe.
    AlignItems align;
    float height;
    float y;
  } cases[] = {
      {{kItemsCenter, 0}, 20, 40},   {{kItemsFlexEnd, 0}, 20, 80},
      {{kItemsEnd, 0}, 20, 80},      {{kItemsCenter, 2}, 150, 0},  // safe: overflowing item goes to the start
      {{kItemsCenter, 0}, 150, -25},                               // unsafe centre
  };
  for (const Case& c : cases) {
    Builder b;
    Style item;
    // A fixed height keeps the item from being stretched and decides whether it overflows the 100
    // tall row. Centring a height of 150 gives (100 - 150) / 2 = -25 unless the safe mode is set.
    item.size.height = Px(c.height);
    NodeId i = b.Leaf(50, 20, item);
    Style s = Row(300, 100);
    s.alignItems = c.align;
    NodeId root = b.Box(s, {i});
    b.Lay(root, 1000, 1000);
    EXPECT_FLOAT_EQ(b.L(i).location.y, c.y) << (int)c.align.keyword << " " << c.height;
  }
}

TEST_F(Flex, RightToLeftRowStartsAtTheRightEdgeWithTheGutterOnTheLeft) {
  NodeId a = Leaf(50, 20), b = Leaf(50, 20);
  Style s = Row(300);
  s.direction = Direction::Rtl;
  NodeId r1 = Box(s, {a, b});
  NodeId c = Leaf(50, 20), d = Leaf(50, 20);
  // The style is reused, so this row is right to left as well. Scrolling on the y axis reserves a
  // gutter of 10, which leaves an inner width of 290.
  s.overflow.y = Overflow::Scroll;
  s.scrollbarWidth = 10;
  s.justifyContent.keyword = kAlignFlexEnd;
  NodeId r2 = Box(s, {c, d});
  Style rel;
  rel.position = Position::Relative;
  rel.inset.right = Px(10);
  NodeId e = Leaf(50, 20, rel);
  // Starting again from a new row style drops the gutter and the flex-end alignment, which would
  // otherwise shift the third row's item.
  s = Row(300);
  s.direction = Direction::Rtl;
  NodeId r3 = Box(s, {e});
  NodeId root = Box(Column(), {r1, r2, r3});
  Lay(root, 1000, 1000);
  // The first item touches the right edge, 300 - 50 = 250, and the next one is placed to its left.
  EXPECT_EQ(L(a).location.x, 250);
  EXPECT_EQ(L(b).location.x, 200);
  EXPECT_EQ(L(c).location.x, 60);   // free 190 at the end (left) of the inner box
  EXPECT_EQ(L(d).location.x, 10);   // just right of the left gutter
  EXPECT_EQ(L(e).location.x, 240);  // right: 10 moves the box 10 to the left
}

TEST_F(Flex, WrapFillsLinesGreedily) {
  Style s = Row(300);
  s.flexWrap = FlexWrap::Wrap;
  NodeId items[5];
  // Three items of 100 fill the 300 exactly and still fit on one line; the fourth is the first to
  // wrap.
  for (NodeId& n : items) n = Leaf(100, 20);
  NodeId root = Box(s, {items[0], items[1], items[2], items[3], items[4]});
  Lay(root, 1000, 1000);
  EXPECT_EQ(L(items[2]).location.x, 200);
  EXPECT_EQ(L(items[2]).location.y, 0);
  EXPECT_EQ(L(items[3]).location.x, 0);
  EXPECT_EQ(L(items[3]).location.y, 20);
  EXPECT_EQ(L(root).size.h, 40);
}

TEST_F(Flex, BalancedWrapEvensOutLines) {
  Style s = Row(1000);
  s.flexWrap = FlexWrap::Balanced;
  // All four items need 400 of the 1000, so filling greedily would give a single line. Asking for
  // two lines is what causes the split, and balancing makes it two and two.
  s.lineCount = 2;
  NodeId items[4];
  for (NodeId& n : items) n = Leaf(100, 20);
  NodeId root = Box(s, {items[0], items[1], items[2], items[3]});
  Lay(root, 2000, 1000);
  EXPECT_EQ(L(items[1]).location.y, 0);
  EXPECT_EQ(L(items[2]).location.x, 0);  // two lines of two
  EXPECT_EQ(L(items[2]).location.y, 20);
}

TEST_F(Flex, WrapReverseStacksLinesFromTheCrossEnd) {
  Style s = Row(300, 100);
  s.flexWrap = FlexWrap::WrapReverse;
  s.alignContent.keyword = kAlignFlexStart;
  NodeId items[5];
  for (NodeId& n : items) n = Leaf(100, 20);
  NodeId root = Box(s, {items[0], items[1], items[2], items[3], items[4]});
  Lay(root, 1000, 1000);
  // With the cross axis reversed, flex-start is the bottom edge: the first line sits at 100 - 20 =
  // 80 and the second, holding the fourth and fifth items, above it at 60.
  EXPECT_EQ(L(items[0]).location.y, 80);
  EXPECT_EQ(L(items[4]).location.y, 60);
}

TEST_F(Flex, WrappingLinesSplitTheCrossSpace) {
  Style s = Row(Unset(), 300);
  s.flexWrap = FlexWrap::Wrap;
  // The cross space is split for three lines although a single item is laid out, which takes two
  // gaps of 10 out of the 300.
  s.lineCount = 3;
  s.gap.height = Px(10);
  s.alignContent.keyword = kAlignStart;  // keep the line at its content height
  Style item;
  item.margin.top = Px(3);
  NodeId a = Leaf(50, 20, item);
  NodeId root = Box(s, {a});
  Lay(root, 1000, 1000);
  // The leaf made above is the sole one in this test, so the front record is the one that noted
  // its measure calls.
  Content& content = contents.front();
  ASSERT_GE(content.calls, 1);
  // The first measurement (the base size) knows the stretched height: (300 - 20) / 3 - 3.
  EXPECT_NEAR(content.firstKnown.h, 280.0f / 3 - 3, 1e-3);
  EXPECT_EQ(L(a).size.h, 20);  // its hypothetical height, measured without that constraint
}

TEST_F(Flex, RowBaselinesAlignParticipantsOnly) {
  Style s = Row(300);
  s.alignItems = {kItemsBaseline, 0};
  Style autoTop;
  autoTop.margin.top = CompactLength::Auto();
  // Item a takes 20 plus this margin of 10, which leaves 30 of the 60 tall line for the auto
  // margin. Had it joined the baseline group, it would sit at 40 and its bottom margin would
  // stretch the line to 70.
  autoTop.margin.bottom = Px(10);
  NodeId a = Leaf(50, 20, autoTop), b = Leaf(50, 30), c = Leaf(50, 60);
  NodeId root = Box(s, {a, b, c});
  Lay(root, 1000, 1000);
  // A leaf without a baseline of its own uses its bottom edge, so b needs an offset of 60 - 30.
  EXPECT_EQ(L(b).location.y, 30);  // baselines 30 and 60 meet at 60
  EXPECT_EQ(L(c).location.y, 0);
  EXPECT_EQ(L(a).location.y, 30);  // not a participant: its auto top margin takes 60 - 30
  EXPECT_EQ(L(root).size.h, 60);
}

TEST_F(Flex, ContainerBaselineIsTheFirstParticipants) {
  Style s = Row(300);
  s.alignItems = {kItemsBaseline, 0};
  NodeId a = Leaf(50, 20), b = Leaf(50, 40);
  NodeId row = Box(s, {a, b});
  LayoutInput in;
  in.availableSpace = {AvailableSpace::Definite(500), AvailableSpace::Definite(500)};
  // This call goes to the tree directly and not through Lay, so the measure function and its data
  // have to be set by hand.
  tree.measureFn = TreeMeasure;
  tree.measureData = &tree;
  LayoutOutput out = tree.ComputeChildLayout(row, in);
  // The tallest baseline is 40, so a is pushed down by 20 and its bottom edge lands at 20 + 20.
  EXPECT_EQ(out.firstBaselines[0], 40);  // a sits at y 20 with its bottom as baseline
  EXPECT_TRUE(IsUnset(out.firstBaselines[1]));
  tree.measureFn = nullptr;
}

TEST_F(Flex, AbsoluteChildrenBecomeCandidatesInChildOrder) {
  Style abs;
  abs.position = Position::Absolute;
  NodeId a = Leaf(10, 10, abs), b = Leaf(50, 20), c = Leaf(10, 10, abs);
  NodeId root = Box(Row(300, 100), {a, b, c});
  Lay(root, 1000, 1000);
  // No box between the absolute children and the root claims them, so both end up with the root.
  // The in-flow b between them does not disturb their order.
  ASSERT_EQ(tree.HoistedChildCount(root), 2);  // the root claims them
  EXPECT_EQ(tree.HoistedChildAt(root, 0), a);
  EXPECT_EQ(tree.HoistedChildAt(root, 1), c);
  EXPECT_EQ(L(b).location.x, 0);  // out-of-flow children take no space

  Builder nb;
  Style relative = Row(200, 50);
  // A relative position makes the inner box claim its absolute children itself, so none of them
  // reach the outer box.
  relative.position = Position::Relative;
  NodeId x = nb.Leaf(10, 10, abs), y = nb.Leaf(10, 10, abs);
  NodeId inner = nb.Box(relative, {x, nb.Leaf(5, 5), y});
  NodeId outer = nb.Box(Row(300, 100), {inner});
  nb.Lay(outer, 1000, 1000);
  EXPECT_EQ(nb.tree.HoistedChildCount(outer), 0);
  ASSERT_EQ(nb.tree.HoistedChildCount(inner), 2);
  EXPECT_EQ(nb.tree.HoistedChildAt(inner, 0), x);
}

TEST_F(Flex, ColumnWithoutDefiniteHeightDoesNotWrap) {
  Style s = Column();
  s.flexWrap = FlexWrap::Wrap;
  NodeId a = Leaf(10, 30), b = Leaf(10, 30), c = Leaf(10, 30);
  NodeId root = Box(s, {a, b, c});
  // The 50 of available height is not a definite height of the container. The three items
  // therefore stay in one column and reach 90 instead of breaking at 50.
  Lay(root, 100, 50);
  EXPECT_EQ(L(c).location.x, 0);
  EXPECT_EQ(L(c).location.y, 60);
  EXPECT_EQ(L(root).size.h, 90);
}

TEST_F(Flex, EmptyContainerIsItsInset) {
  Style s;
  s.padding = {Px(5), Px(5), Px(5), Px(5)};
  NodeId root = Box(s, {});
  // The container does have a child, but one with display none, so it must be treated like a
  // container without items.
  tree.AddChild(root, Leaf(1, 1, [] {
                  Style none;
                  none.display = Display::None;
                  return none;
                }()));
  tree.measureFn = TreeMeasure;
  tree.measureData = &tree;
  LayoutInput in;
  in.availableSpace = {AvailableSpace::MaxContent(), AvailableSpace::MaxContent()};
  LayoutOutput out = tree.ComputeChildLayout(root, in);
  tree.measureFn = nullptr;
  // Padding of 5 on each side adds up to 10x10, although the hidden leaf has a size of 1x1.
  EXPECT_EQ(out.size.w, 10);
  EXPECT_EQ(out.size.h, 10);
  EXPECT_TRUE(IsUnset(out.firstBaselines[0]));
  EXPECT_EQ(out.scrollableOverflow.right, 0);
  EXPECT_EQ(out.scrollableOverflow.bottom, 0);
}

TEST_F(Flex, HiddenChildKeepsItsSourceOrderAndClearsItsSubtree) {
  Style none;
  none.display = Display::None;
  NodeId inner = Leaf(5, 5);
  NodeId a = Leaf(10, 10), hidden = Box(none, {inner}), b = Leaf(10, 10);
  NodeId root = Box(Row(), {a, hidden, b});
  Lay(root, 100, 100);
  // A hidden child still uses up its place in the source order, so b gets order 2 and not 1, but
  // it takes no room: b starts right after a, at 10.
  EXPECT_EQ(L(hidden).order, 1u);
  EXPECT_EQ(L(hidden).size.w, 0);
  // The leaf inside has 5x5 content, so its zero size shows that hiding reaches the whole subtree.
  EXPECT_EQ(L(inner).size.w, 0);
  EXPECT_EQ(L(b).order, 2u);
  EXPECT_EQ(L(b).location.x, 10);
}

TEST_F(Flex, IntrinsicMainSizes) {
  NodeId a = Leaf(50, 10), b = Leaf(70, 10);
  NodeId row = Box(Row(), {a, b});
  Style wrap;
  wrap.flexWrap = FlexWrap::Wrap;
  NodeId c = Leaf(50, 10), d = Leaf(70, 10);
  NodeId wrapping = Box(wrap, {c, d});
  tree.measureFn = TreeMeasure;
  tree.measureData = &tree;
  base::SizeF unset{Unset(), Unset()};
  SizeAvail maxContent{AvailableSpace::MaxContent(), AvailableSpace::MaxContent()};
  // Under min-content each item of the wrapping row may stand on a line of its own, so the width
  // is the larger of 50 and 70. The row that cannot wrap needs both together, 120.
  SizeAvail minContent{AvailableSpace::MinContent(), AvailableSpace::MaxContent()};
  EXPECT_EQ(
      tree.MeasureChildSize(row, unset, unset, maxContent, SizingMode::InherentSize, AbsoluteAxis::Horizontal, {}),
      120);
  EXPECT_EQ(
      tree.MeasureChildSize(wrapping, unset, unset, minContent, SizingMode::InherentSize, AbsoluteAxis::Horizontal, {}),
      70);  // the longest line
  tree.measureFn = nullptr;
}

TEST_F(Flex, ImposedWidthKeepsOneLineAndUnsetsPercentBases) {
  Style s;
  s.flexWrap = FlexWrap::Wrap;
  Style item;
  item.flexBasis = Pct(0.5f);
  NodeId a = Leaf(100, 10, item), b = Leaf(100, 10, item), c = Leaf(100, 10, item);
  NodeId row = Box(s, {a, b, c});
  tree.measureFn = TreeMeasure;
  tree.measureData = &tree;
  LayoutInput in;
  in.knownDimensions = {200, Unset()};
  // The width of 200 is given but marked as not definite, so the 50% basis has nothing to resolve
  // against and falls back to the content width of 100. A definite 200 would give the same 100,
  // but then the third item would go to a new line. Its place at x 200, y 0 tells the two apart.
  in.definite = {false, true};
  in.availableSpace = {AvailableSpace::Definite(200), AvailableSpace::MaxContent()};
  tree.ComputeChildLayout(row, in);
  tree.measureFn = nullptr;
  EXPECT_EQ(L(c).location.y, 0);
  EXPECT_EQ(L(c).location.x, 200);  // content widths, no shrinking below min-content
}

TEST_F(Flex, PercentagesResolveAgainstTheInnerSize) {
  Style half;
  half.size.width = Pct(0.5f);
  NodeId a = Leaf(10, 10, half);
  Style basis;
  basis.flexBasis = Pct(0.25f);
  basis.size.width = Px(190);
  NodeId b = Leaf(10, 10, basis);
  Style s = Row(220);
  s.padding = {Px(10), Px(10), Px(0), Px(0)};
  NodeId root = Box(s, {a, b});
  Lay(root, 1000, 1000);
  // The 220 wide box has 10 of padding on each side, so percentages see 200: half is 100 and a
  // quarter is 50. Measured against the outer width they would be 110 and 55.
  EXPECT_FLOAT_EQ(L(a).size.w, 100);
  EXPECT_FLOAT_EQ(L(b).size.w, 50);  // the basis wins over the width
  EXPECT_FLOAT_EQ(L(b).location.x, 110);
}

TEST_F(Flex, DeepNestingIsBoundedNotFatal) {
  NodeId prev = Leaf(10, 10);
  NodeId deepest = prev;
  // Each level adds a nested layout computation, so 3000 levels would go very deep without a limit
  // on the recursion.
  for (int i = 0; i < 3000; i++) prev = Box(Row(100), {prev});
  Layout stale;
  stale.size = {5, 5};
  // A made-up 5x5 box is planted on the innermost leaf before the layout. Without it the zero
  // checked below could simply be the value the leaf started with.
  tree.SetUnroundedLayout(deepest, stale);
  Lay(prev, 100, 100);
  EXPECT_EQ(L(deepest).size.w, 0);  // beyond the bound: hidden
  // The limit affects the deep levels; the outermost box still gets its own width.
  EXPECT_EQ(L(prev).size.w, 100);
}

// --- Alignment helpers ---

TEST(Alignment, FallbackAndOffsets) {
  // The arguments are the free space, the item count and the alignment with its safety mode. With
  // one item there is nothing to put space between, so the space keywords turn into plain
  // positions.
  EXPECT_EQ(ApplyAlignmentFallback(100, 1, {kAlignSpaceBetween, 0}), kAlignFlexStart);
  EXPECT_EQ(ApplyAlignmentFallback(100, 1, {kAlignSpaceAround, 0}), kAlignCenter);
  // Safe centring gives way to start because the free space is negative; the next line has the
  // same numbers without the safe mode and keeps center.
  EXPECT_EQ(ApplyAlignmentFallback(-10, 3, {kAlignCenter, 2}), kAlignStart);
  EXPECT_EQ(ApplyAlignmentFallback(-10, 3, {kAlignCenter, 0}), kAlignCenter);
  // NaN compares false with everything, so free space that is not a number must not trigger the
  // overflow fallback.
  EXPECT_EQ(ApplyAlignmentFallback(NAN, 3, {kAlignSpaceBetween, 0}), kAlignSpaceBetween);
  EXPECT_EQ(ApplyAlignmentFallback(50, 3, {kAlignUnset, 0}), kAlignStretch);
  EXPECT_EQ(ComputeAlignmentOffset(-10, 3, 0, kAlignCenter, false, true), -5);
  EXPECT_EQ(ComputeAlignmentOffset(40, 0, 0, kAlignSpaceAround, false, true), 20);  // n 0 -> 1
  // The last argument says whether this is the first item. For a later one, negative free space
  // counts as 0 and just the gap of 5 remains.
  EXPECT_EQ(ComputeAlignmentOffset(-40, 3, 5, kAlignSpaceBetween, false, false), 5);
  // Three items have two spaces between them, so each gets 40 / 2, plus the gap of 5.
  EXPECT_EQ(ComputeAlignmentOffset(40, 3, 5, kAlignSpaceBetween, false, false), 25);
  // Reversed, flex-start puts the whole free 40 before the first item and flex-end puts none
  // there.
  EXPECT_EQ(ComputeAlignmentOffset(40, 3, 0, kAlignFlexStart, true, true), 40);
  EXPECT_EQ(ComputeAlignmentOffset(40, 3, 0, kAlignFlexEnd, true, true), 0);
}

// --- Balanced line wrapping ---

TEST(Balanced, LineCountsTable) {
  struct Case {
    std::vector<float> sizes;
    float limit, gap;
    // The wanted number is a minimum: the first case asks for one line but needs two, as 500 does
    // not fit in 300. It is also capped by the item count, as in the case asking for five lines
    // with two items.
    int wanted;
    std::vector<int> counts;
  } cases[] = {
      {{100, 100, 100, 100, 100}, 300, 0, 1, {3, 2}},  // equal costs: the later break wins
      {{100, 100, 100, 100}, 1000, 0, 2, {2, 2}},
      {{50, 400, 50}, 300, 0, 1, {1, 1, 1}},         // too wide: alone on its line
      {{100, 100, 0, 100, 100}, 300, 0, 2, {3, 2}},  // the zero-size item ends a line
      {{10, 10}, 100, 0, 5, {1, 1}},                 // more wanted than items
      {{10}, 100, 0, 1, {1}},
      {{100, 100, 100, 100, 100, 100}, 1e9f, 10, 3, {2, 2, 2}},
      {{-5, 20, 20}, 30, 0, 1, {2, 1}},  // negative sizes count 0
  };
  for (const Case& c : cases) {
    // There can be no more lines than items, so this many slots are enough. Filling them with -1
    // makes an entry that was counted but not written show up in the comparison.
    std::vector<int> out(c.sizes.size(), -1);
    int k = BalancedLineItemCounts(c.sizes.data(), (int)c.sizes.size(), c.limit, c.gap, c.wanted, out.data());
    out.resize(k > 0 ? k : 0);
    EXPECT_EQ(out, c.counts);
  }
  // With no items the function returns 0 and must not touch the null pointers.
  EXPECT_EQ(BalancedLineItemCounts(nullptr, 0, 10, 0, 1, nullptr), 0);
}

TEST(Balanced, HugeTablesFallBackToGreedy) {
  // Items of size 1 fill each line exactly, so balancing and greedy filling agree on 100 per line.
  // Pairing 200000 items with 2000 lines comes to 400 million combinations, which is the work the
  // fallback avoids.
  std::vector<float> sizes(200000, 1);
  std::vector<int> out(sizes.size());
  // 200000 items in 100-pixel lines need 2000 lines: the break table would be too large.
  int k = BalancedLineItemCounts(sizes.data(), (int)sizes.size(), 100, 0, 1, out.data());
  // The count is asserted before it is used as an index for the last line below.
  ASSERT_EQ(k, 2000);
  EXPECT_EQ(out[0], 100);
  EXPECT_EQ(out[k - 1], 100);
}

}  // namespace
