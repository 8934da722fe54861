// Laying out from the root (margins, right-to-left, relative offsets, block roots, non-finite
// space) and pixel rounding.
#include "vorn/layout/layout.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace taffy;

namespace {

// The root's content is half of the width it is offered (all of it when indefinite: 10).
LayoutOutput HalfWidth(const LayoutInput& in, NodeId, void*, const Style&, void*) {
  // Halving the offer lets a test read from the root's width how much space it was given: 30 means
  // that 60 was offered.
  float w = in.availableSpace.width.IsDefinite() ? in.availableSpace.width.value * 0.5f : 10;
  return OutputFromSize({w, 5});
}

struct RootFixture : ::testing::Test {
  TaffyTree tree;
  void SetUp() override { tree.Init(0); }
  void TearDown() override { tree.Free(); }
  // Each call adds a new leaf, so a test can change the style and run again without meeting
  // results cached for an earlier node. It returns the unrounded layout, which keeps these checks
  // apart from pixel rounding.
  Layout Run(const Style& s, SizeAvail avail) {
    NodeId root = tree.NewLeaf(s);
    tree.ComputeLayoutWithMeasure(root, avail, HalfWidth, nullptr);
    return tree.GetUnroundedLayout(root);
  }
};

SizeAvail Definite(float w, float h) { return {AvailableSpace::Definite(w), AvailableSpace::Definite(h)}; }

TEST_F(RootFixture, MarginsShrinkTheSpaceAndPlaceTheRoot) {
  Style s;
  // The edges are listed left, right, top, bottom.
  s.margin = {CompactLength::Length(10), CompactLength::Length(30), CompactLength::Length(4), CompactLength::Length(0)};
  Layout l = Run(s, Definite(100, 50));
  EXPECT_EQ(l.size.w, 30);  // half of 100 - 40
  EXPECT_EQ(l.location.x, 10);
  EXPECT_EQ(l.location.y, 4);
  EXPECT_EQ(l.margin.right, 30);

  s.direction = Direction::Rtl;
  l = Run(s, Definite(100, 50));
  // Right-to-left, the root is placed from the right edge: the available 100 less the right margin
  // of 30 and its own width of 30.
  EXPECT_EQ(l.location.x, 100 - 30 - 30);
}

TEST_F(RootFixture, BlockRootTakesTheAvailableWidthAsItsKnownWidth) {
  Style s;
  s.display = Display::Block;
  s.margin.left = CompactLength::Length(10);
  s.margin.right = CompactLength::Length(10);
  NodeId root = tree.NewLeaf(s);
  tree.ComputeLayout(root, Definite(100, 50));  // leaf layout without a measure function
  // A block root fills what its margins leave, 100 - 10 - 10 = 80. The height is not filled in the
  // same way and stays 0, as the leaf has no content.
  EXPECT_EQ(tree.GetUnroundedLayout(root).size.w, 80);
  EXPECT_EQ(tree.GetUnroundedLayout(root).size.h, 0);
  s.maxSize.width = CompactLength::Length(60);
  s.size.width = CompactLength::Length(90);
  // The same node is laid out again, so the new style must replace the first result of 80. The
  // maximum of 60 beats the styled 90.
  tree.SetStyle(root, s);
  tree.ComputeLayout(root, Definite(100, 50));
  EXPECT_EQ(tree.GetUnroundedLayout(root).size.w, 60);  // clamped styled width
}

TEST_F(RootFixture, RelativeRootIsOffsetByItsInsets) {
  Style s;
  s.position = Position::Relative;
  // The root is 50 wide, half of 100, and would sit at 0 left-to-right or at 50 right-to-left.
  // With both insets given, left decides in the first case and right in the second. A lone right
  // inset of 7 moves the root by -7, and a lone left inset of 5 by +5.
  struct Case {
    float left, right;  // NAN for auto
    Direction dir;
    float x;
  } cases[] = {
      {5, 7, Direction::Ltr, 5},
      {NAN, 7, Direction::Ltr, -7},
      {5, 7, Direction::Rtl, 100 - 50 - 7},
      {5, NAN, Direction::Rtl, 100 - 50 + 5},
  };
  for (const Case& c : cases) {
    // NaN equals nothing, itself included, so auto has to be detected with isnan.
    s.inset.left = std::isnan(c.left) ? CompactLength::Auto() : CompactLength::Length(c.left);
    s.inset.right = std::isnan(c.right) ? CompactLength::Auto() : CompactLength::Length(c.right);
    s.inset.top = CompactLength::Percent(0.1f);
    s.direction = c.dir;
    Layout l = Run(s, Definite(100, 50));
    EXPECT_EQ(l.location.x, c.x);
    EXPECT_EQ(l.location.y, 5);  // 10 % of the height 50
  }
}

TEST_F(RootFixture, PaddingBorderAndScrollbarAreRecorded) {
  Style s;
  s.padding.left = CompactLength::Percent(0.1f);
  s.border.top = CompactLength::Length(2);
  // Scrolling in x puts a bar along a horizontal edge. It takes up height, so the 12 shows up in h
  // and w stays 0.
  s.overflow = {Overflow::Scroll, Overflow::Visible};
  s.scrollbarWidth = 12;
  Layout l = Run(s, Definite(200, 50));
  EXPECT_EQ(l.padding.left, 20);
  EXPECT_EQ(l.border.top, 2);
  EXPECT_EQ(l.scrollbarSize.w, 0);
  EXPECT_EQ(l.scrollbarSize.h, 12);
}

TEST_F(RootFixture, NonFiniteAvailableSpaceIsTreatedAsIndefinite) {
  Style s;
  s.padding.left = CompactLength::Percent(0.5f);
  for (float bad : {NAN, INFINITY, -INFINITY}) {
    // A percentage of NaN or infinity would spread into padding and position. With the space taken
    // as indefinite, the 50 % padding resolves to 0 and HalfWidth gives its fixed answer of 10.
    Layout l = Run(s, Definite(bad, bad));
    EXPECT_EQ(l.size.w, 10);  // content measured under max-content, padding 0
    EXPECT_EQ(l.padding.left, 0);
    EXPECT_EQ(l.location.x, 0);
  }
}

TEST_F(RootFixture, StaleRootDoesNothing) {
  NodeId n = tree.NewLeaf(Style());
  tree.Remove(n);
  // Both calls get an id whose node is gone. They have to return without touching the tree, so the
  // live count stays 0.
  ComputeRootLayout(&tree, n, Definite(10, 10));
  RoundLayout(&tree, n);
  EXPECT_EQ(tree.liveCount, 0);
}

// --- Rounding ---

Layout At(float x, float y, float w, float h) {
  Layout l;
  l.location = {x, y};
  l.size = {w, h};
  return l;
}

TEST_F(RootFixture, RoundingKeepsNeighboursSeamless) {
  NodeId a = tree.NewLeaf(Style()), b = tree.NewLeaf(Style());
  NodeId ids[] = {a, b};
  NodeId root = tree.NewWithChildren(Style(), ids, 2);
  // Unrounded layouts are written by hand in the rounding tests, so RoundLayout runs on exact
  // inputs without a layout pass before it.
  tree.SetUnroundedLayout(root, At(0, 0, 100, 100));
  // This box ends at 10.3 + 20.4 = 30.7, where the next one starts, and both edges round to 31.
  // Rounding the width by itself would give 20 and leave a one pixel gap.
  tree.SetUnroundedLayout(a, At(10.3f, 0, 20.4f, 10));
  tree.SetUnroundedLayout(b, At(30.7f, -0.5f, 10, 10));
  RoundLayout(&tree, root);
  EXPECT_EQ(tree.GetLayout(a).location.x, 10);
  EXPECT_EQ(tree.GetLayout(a).size.w, 21);  // R(30.7) - R(10.3)
  EXPECT_EQ(tree.GetLayout(b).location.x, 31);
  EXPECT_EQ(tree.GetLayout(b).location.y, 0);               // floor(-0.5 + 0.5), not -1
  EXPECT_EQ(tree.GetUnroundedLayout(a).location.x, 10.3f);  // unrounded copy untouched
}

TEST_F(RootFixture, RoundingUsesAbsolutePositionsAndRoundsEdges) {
  NodeId child = tree.NewLeaf(Style());
  NodeId root = tree.NewWithChildren(Style(), &child, 1);
  tree.SetUnroundedLayout(root, At(0.4f, 0.4f, 50, 50));
  // With the root's 0.4 added, the child spans 0.6 to 10.8. Rounding its own offset of 0.2 would
  // give 0 instead of 1.
  Layout c = At(0.2f, 0, 10.2f, 3.3f);
  c.border = {1.3f, 1.3f, 0, 0};
  c.padding = {0.6f, 0, 0, 0};
  c.margin = {0.25f, 0, 0, 0};
  c.scrollbarSize = {7.5f, 0};
  c.scrollableOverflow = {0, 12.2f, 0, 3.3f};
  tree.SetUnroundedLayout(child, c);
  RoundLayout(&tree, root);
  const Layout& f = tree.GetLayout(child);
  // Child absolute x = 0.6: R(0.6) - R(0.4) = 1.
  EXPECT_EQ(f.location.x, 1);
  EXPECT_EQ(f.size.w, 11 - 1);         // R(10.8) - R(0.6)
  EXPECT_EQ(f.border.left, 2 - 1);     // R(1.9) - R(0.6)
  EXPECT_EQ(f.border.right, 11 - 10);  // R(10.8) - R(9.5)
  // Padding is measured from the box's outer edge, not from inside the border: 0.6 + 0.6 = 1.2
  // rounds to the same pixel as the edge, so nothing remains.
  EXPECT_EQ(f.padding.left, 1 - 1);    // R(1.2) - R(0.6)
  EXPECT_EQ(f.scrollbarSize.w, 8);
  EXPECT_EQ(f.scrollableOverflow.right, 13 - 1);  // R(12.8) - R(0.6)
  EXPECT_EQ(f.margin.left, 0.25f);                // margins stay unrounded
}

TEST_F(RootFixture, OutOfFlowBoxesAreRoundedRelativeToTheirHost) {
  Style abs;
  abs.position = Position::Absolute;
  NodeId box = tree.NewLeaf(abs);
  NodeId mid = tree.NewWithChildren(Style(), &box, 1);
  NodeId root = tree.NewWithChildren(Style(), &mid, 1);
  tree.SetUnroundedLayout(root, At(0, 0, 100, 100));
  tree.SetUnroundedLayout(mid, At(0.6f, 0, 10, 10));
  tree.SetUnroundedLayout(box, At(0.6f, 0, 5, 5));
  // 77 is a marker that no rounding of these boxes yields; if it survives, the walk left the box
  // alone.
  Layout before = At(77, 0, 0, 0);
  tree.SetFinalLayout(box, before);
  RoundLayout(&tree, root);
  EXPECT_EQ(tree.GetLayout(box).location.x, 77);  // not rounded as mid's in-flow child
  // Hoisting makes the root the box's host. Counted through mid, the result would be R(1.2) -
  // R(0.6) = 0, so the 1 below shows which origin was used.
  tree.AddHoistedChildren(root, &box, 1);
  RoundLayout(&tree, root);
  EXPECT_EQ(tree.GetLayout(box).location.x, 1);  // relative to the root: R(0.6)
}

// A hidden box is never hoisted, so the walk reaches it through its parent whatever its
// position: a positioned box hidden after a layout must not keep its old rounded box.
TEST_F(RootFixture, APositionedBoxHiddenAfterALayoutLosesItsRoundedBox) {
  for (Position position : {Position::Absolute, Position::Fixed}) {
    Style box;
    box.position = position;
    box.inset.left = CompactLength::Length(10);
    box.inset.top = CompactLength::Length(10);
    box.size = {CompactLength::Length(20), CompactLength::Length(20)};
    NodeId leaf = tree.NewLeaf(box);
    Style root;
    root.display = Display::Block;
    NodeId top = tree.NewWithChildren(root, &leaf, 1);
    tree.ComputeLayout(top, Definite(100, 100));
    // The box must have a real rounded size first, or the zeros expected after hiding it would
    // prove nothing.
    EXPECT_EQ(tree.GetLayout(leaf).size.w, 20);
    box.display = Display::None;
    tree.SetStyle(leaf, box);
    tree.ComputeLayout(top, Definite(100, 100));
    EXPECT_EQ(tree.GetUnroundedLayout(leaf).size.w, 0);
    EXPECT_EQ(tree.GetLayout(leaf).size.w, 0) << int(position);
    EXPECT_EQ(tree.GetLayout(leaf).location.x, 0) << int(position);
  }
}

TEST_F(RootFixture, DeepTreesRoundWithoutRecursion) {
  NodeId prev = tree.NewLeaf(Style());
  NodeId deepest = prev;
  tree.SetUnroundedLayout(prev, At(0.5f, 0, 1, 1));
  // A walk with one call per level would nest about 100000 frames and could exhaust the stack.
  // Steps of 0.25 add up exactly in a float at this size, so the final comparison can be exact.
  for (int i = 0; i < 100000; i++) {
    NodeId p = tree.NewWithChildren(Style(), &prev, 1);
    tree.SetUnroundedLayout(p, At(0.25f, 0, 1, 1));
    prev = p;
  }
  RoundLayout(&tree, prev);
  // Absolute x of the deepest = 100000 * 0.25 + 0.5 = 25000.5; its parent's is 25000.
  EXPECT_EQ(tree.GetLayout(deepest).location.x, 25001 - 25000);
}

}  // namespace
