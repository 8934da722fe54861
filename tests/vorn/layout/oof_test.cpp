// Absolutely and fixed positioned boxes: insets that stretch, auto margins that centre or take
// the overflow, self-alignment with safe, unsafe and default overflow, sizing keywords, which
// node claims a box, and the overflow a box adds to its container (mirrored right-to-left).
// Expected values worked by hand from CSS positioned layout.
#include "flow_fixture.h"

using namespace flowtest;

namespace {

// Holds the scene of one box in one container that most of these tests share. Tests that need
// nested parents, or content inside the box, build their own tree and call Run themselves.
struct OofFlow : FlowFixture {
  // A positioned 200 x 100 container (padding box = containing block) holding one box.
  NodeId Container(const Style& box, NodeId* out, Direction dir = Direction::Ltr) {
    *out = Add(box);
    // The box goes in first because the container is created with its child's id. The caller gets
    // the box through out, and the returned id is the container, which is also the root of the
    // run.
    Style c = Block(200, 100);
    c.position = Position::Relative;
    c.direction = dir;
    NodeId root = Add(c, {*out});
    Run(root, 200, 100);
    return root;
  }
};

// A negative argument leaves that inset or width as Absolute() made it, so negative insets can't
// be asked for here. Zero is a real value: Boxed(0, 0) pins both edges, while Boxed(10, -1) sets
// only the left one.
Style Boxed(float left, float right, float w = -1) {
  Style s = Absolute();
  if (left >= 0) s.inset.left = Px(left);
  if (right >= 0) s.inset.right = Px(right);
  if (w >= 0) s.size.width = Px(w);
  return s;
}

TEST_F(OofFlow, BothInsetsStretchTheBoxLessItsMargins) {
  Style s = Boxed(10, 10);
  // The margins come out of the space between the insets: the width is 200 - 10 - 10 - 5 - 5 = 170
  // and the box starts at 10 + 5 = 15. Vertically only the insets count, 100 - 10 - 20 = 70.
  Margins(&s, 5, 5, 0, 0);
  s.inset.top = Px(10);
  s.inset.bottom = Px(20);
  NodeId box;
  NodeId root = Container(s, &box);
  EXPECT_EQ(L(box).size.w, 170);
  EXPECT_EQ(L(box).location.x, 15);
  EXPECT_EQ(L(box).size.h, 70);
  EXPECT_EQ(L(box).location.y, 10);
  EXPECT_EQ(tree.HoistedChildCount(root), 1);
  EXPECT_EQ(tree.HoistedChildAt(root, 0), box);
}

TEST_F(OofFlow, AutoMarginsCentreOrTakeTheOverflow) {
  // The insets leave 200 - 20 = 180. A width of 100 has 80 to spare, 40 a side, so x = 10 + 40. A
  // width of 300 is 120 too much: the right margin takes -120 left-to-right, the left one
  // right-to-left, which moves x to 10 - 120 = -110.
  struct Case {
    const char* name;
    float width;
    Direction dir;
    float x, marginLeft, marginRight;
  } cases[] = {
      {"fits: centred", 100, Direction::Ltr, 50, 40, 40},
      {"too wide, left-to-right: end margin negative", 300, Direction::Ltr, 10, 0, -120},
      {"too wide, right-to-left: start margin negative", 300, Direction::Rtl, -110, -120, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    tree.Clear();
    Style s = Boxed(10, 10, k.width);
    s.margin.left = CompactLength::Auto();
    s.margin.right = CompactLength::Auto();
    NodeId box;
    Container(s, &box, k.dir);
    EXPECT_EQ(L(box).location.x, k.x);
    EXPECT_EQ(L(box).margin.left, k.marginLeft);
    EXPECT_EQ(L(box).margin.right, k.marginRight);
  }
}

TEST_F(OofFlow, AutoMarginsCentreVertically) {
  Style s = Absolute();
  // Both insets are set because CSS turns auto margins into zero next to an auto inset. The 100 -
  // 20 = 80 left over splits into 40 above and 40 below.
  s.inset.top = Px(0);
  s.inset.bottom = Px(0);
  s.size.height = Px(20);
  s.margin.top = CompactLength::Auto();
  s.margin.bottom = CompactLength::Auto();
  NodeId box;
  Container(s, &box);
  EXPECT_EQ(L(box).location.y, 40);
}

TEST_F(OofFlow, SelfAlignmentOverflowRules) {
  // The inset area runs from 10 to 190, too narrow for 300. End alignment puts the box at 190 -
  // 300 = -110, which unsafe keeps. Safe goes back to the area's start at 10. The default shifts
  // the box only until it meets the container's own edge at 0, past the inset.
  struct Case {
    const char* name;
    uint8_t overflow;
    float x;
  } cases[] = {
      {"safe end falls back to start", 2, 10},
      {"unsafe end overflows the start", 1, -110},
      {"default end is kept inside the containing block", 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    tree.Clear();
    Style s = Boxed(10, 10, 300);
    s.justifySelf.set = true;
    s.justifySelf.value = {2, k.overflow};  // end
    NodeId box;
    Container(s, &box);
    EXPECT_EQ(L(box).location.x, k.x);
  }
}

TEST_F(OofFlow, EndAlignmentWithinTheInsets) {
  Style s = Boxed(10, 10, 100);
  s.justifySelf.set = true;
  s.justifySelf.value = {2, 0};
  NodeId box;
  Container(s, &box);
  EXPECT_EQ(L(box).location.x, 90);  // 200 - 10 - 100
}

TEST_F(OofFlow, SizingKeywords) {
  // stretch with one inset: everything right of it; max-content: the content's width.
  Style s = Boxed(10, -1);
  s.size.width = CompactLength::Stretch();
  NodeId box;
  Container(s, &box);
  EXPECT_EQ(L(box).size.w, 190);
  EXPECT_EQ(L(box).location.x, 10);

  tree.Clear();
  NodeId content = Add(Block(70, 10));
  // Insets of 0 on both sides would stretch an auto width to 200, so a result of 70 shows that the
  // keyword wins.
  Style m = Boxed(0, 0);
  m.size.width = CompactLength::MaxContent();
  NodeId nm = Add(m, {content});
  // Container() adds its box without children, so the same scene is built by hand for a box with
  // content.
  Style c = Block(200, 100);
  c.position = Position::Relative;
  NodeId root = Add(c, {nm});
  Run(root, 200, 100);
  EXPECT_EQ(L(nm).size.w, 70);  // not stretched between the insets
}

TEST_F(OofFlow, OverflowContributionIsMirroredRightToLeft) {
  // The box spans 150 to 250 across and 20 to 50 down. Right-to-left, distances run from the
  // container's right edge at 200: 200 - 250 = -50 and 200 - 150 = 50. The box without width adds
  // nothing vertically either, though it is 30 high.
  struct Case {
    const char* name;
    Direction dir;
    float width;
    RectEdges want;
  } cases[] = {
      {"left-to-right", Direction::Ltr, 100, {0, 250, 0, 50}},
      {"right-to-left measures from the right edge", Direction::Rtl, 100, {-50, 50, 0, 50}},
      {"nothing for a box without width", Direction::Ltr, 0, {0, 0, 0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    tree.Clear();
    Style s = Boxed(150, -1, k.width);
    s.inset.top = Px(20);
    s.size.height = Px(30);
    NodeId box;
    NodeId root = Container(s, &box, k.dir);
    RectEdges got = L(root).scrollableOverflow;
    EXPECT_EQ(got.left, k.want.left);
    EXPECT_EQ(got.right, k.want.right);
    EXPECT_EQ(got.top, k.want.top);
    EXPECT_EQ(got.bottom, k.want.bottom);
  }
}

TEST_F(OofFlow, OverflowOfAPositionedBoxReachesOuterContainers) {
  Style x = Boxed(80, -1, 50);
  x.size.height = Px(10);
  NodeId nx = Add(x);
  Style p = Block(100, 50);
  p.position = Position::Relative;
  NodeId np = Add(p, {nx});
  NodeId root = Add(Block(), {np});
  Run(root, 300, 300);
  // The box ends at 80 + 50 = 130, beyond its 100 wide parent, and the root sees the same edge
  // through that parent. The root's bottom of 50 is the parent's height.
  EXPECT_EQ(L(np).scrollableOverflow.right, 130);
  EXPECT_EQ(L(root).scrollableOverflow.right, 130);
  EXPECT_EQ(L(root).scrollableOverflow.bottom, 50);
}

TEST_F(OofFlow, FixedBoxReachesTheRootAbsoluteStopsAtThePositionedParent) {
  Style f = Absolute(Position::Fixed);
  f.inset.left = Px(5);
  f.inset.top = Px(5);
  f.size = {Px(10), Px(10)};
  NodeId fixed = Add(f);
  Style a = Absolute();
  a.inset.left = Px(1);
  a.inset.top = Px(2);
  a.size = {Px(5), Px(5)};
  NodeId abs = Add(a);
  Style p = Block(100, 50);
  p.position = Position::Relative;
  // Moving the parent to (20, 30) keeps its origin apart from the root's; at the same origin,
  // offsets from either would look alike.
  Margins(&p, 20, 0, 30, 0);
  NodeId np = Add(p, {fixed, abs});
  NodeId root = Add(Block(), {np});
  Run(root, 300, 200);
  EXPECT_EQ(L(np).location.x, 20);
  EXPECT_EQ(L(np).location.y, 30);
  EXPECT_EQ(L(abs).location.x, 1);  // relative to its containing block, the parent
  EXPECT_EQ(L(abs).location.y, 2);
  EXPECT_EQ(L(fixed).location.x, 5);  // relative to the root, which hosts it
  EXPECT_EQ(L(fixed).location.y, 5);
  ASSERT_EQ(tree.HoistedChildCount(np), 1);
  EXPECT_EQ(tree.HoistedChildAt(np, 0), abs);
  ASSERT_EQ(tree.HoistedChildCount(root), 1);
  EXPECT_EQ(tree.HoistedChildAt(root, 0), fixed);
}

TEST_F(OofFlow, AbsoluteBoxSkipsStaticAncestors) {
  Style x = Absolute();
  x.inset.left = Px(5);
  x.inset.top = Px(5);
  x.size = {Px(10), Px(10)};
  NodeId nx = Add(x);
  Style s = Block(100, 50);
  Margins(&s, 0, 0, 30, 0);
  NodeId ns = Add(s, {nx});
  Style r = Block();
  r.position = Position::Relative;
  NodeId root = Add(r, {ns});
  Run(root, 300, 200);
  EXPECT_EQ(tree.HoistedChildCount(ns), 0);
  EXPECT_EQ(tree.HoistedChildCount(root), 1);
  // The static parent's top margin of 30 plays no part, as the inset counts from the root.
  EXPECT_EQ(L(nx).location.y, 5);
}

}  // namespace
