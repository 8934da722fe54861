// Block flow: margin collapsing (siblings, through empty boxes, with the parent, held by a
// minimum height), clearance and pending floats, formatting-context roots beside and below
// floats, horizontal alignment, sizing keywords and static positions. Expected values are worked
// by hand from the CSS block formatting rules.
#include "flow_fixture.h"

using namespace flowtest;

namespace {

using BlockFlow = FlowFixture;

TEST_F(BlockFlow, SiblingMarginsCollapseThroughAnEmptyBlock) {
  Style a = Block(-1, 10);
  Margins(&a, 0, 0, 0, 20);
  Style e = Block();  // empty, no padding or height: collapses through
  Margins(&e, 0, 0, 30, 5);
  Style b = Block(-1, 10);
  Margins(&b, 0, 0, 10, 0);
  NodeId na = Add(a), ne = Add(e), nb = Add(b);
  NodeId root = Add(Block(), {na, ne, nb});
  Run(root, 200, 500);
  EXPECT_EQ(L(na).location.y, 0);
  EXPECT_EQ(L(na).size.w, 200);
  // 20, 30, 5 and 10 all adjoin: one gap of 30 below A.
  EXPECT_EQ(L(nb).location.y, 40);
  EXPECT_EQ(L(ne).size.h, 0);
  EXPECT_EQ(L(root).size.h, 50);
}

TEST_F(BlockFlow, FirstAndLastMarginsCollapseWithTheParent) {
  Style c = Block(-1, 20);
  Margins(&c, 0, 0, 25, 15);
  NodeId nc = Add(c);
  Style p = Block();
  Margins(&p, 0, 0, 10, 0);
  NodeId np = Add(p, {nc});
  Style s = Block(-1, 10);
  Margins(&s, 0, 0, 5, 0);
  NodeId ns = Add(s);
  NodeId root = Add(Block(), {np, ns});
  Run(root, 200, 500);
  EXPECT_EQ(L(np).location.y, 25);  // max(10, 25)
  EXPECT_EQ(L(nc).location.y, 0);   // the child's margin went out through the parent's top
  EXPECT_EQ(L(np).size.h, 20);
  EXPECT_EQ(L(ns).location.y, 60);  // 45 + max(15, 5)
  EXPECT_EQ(L(root).size.h, 70);
}

TEST_F(BlockFlow, PaddingStopsCollapsingWithTheParent) {
  Style c = Block(-1, 20);
  Margins(&c, 0, 0, 25, 15);
  NodeId nc = Add(c);
  Style p = Block();
  p.padding.top = Px(1);
  p.padding.bottom = Px(2);
  NodeId np = Add(p, {nc});
  NodeId root = Add(Block(), {np});
  Run(root, 200, 500);
  EXPECT_EQ(L(np).location.y, 0);
  EXPECT_EQ(L(nc).location.y, 26);  // padding 1 + margin 25
  EXPECT_EQ(L(np).size.h, 1 + 25 + 20 + 15 + 2);
}

TEST_F(BlockFlow, EmptyFirstChildPassesItsMarginsUpThroughTheParent) {
  Style e = Block();
  Margins(&e, 0, 0, 12, 18);
  Style x = Block(-1, 10);
  Margins(&x, 0, 0, 4, 0);
  NodeId ne = Add(e), nx = Add(x);
  NodeId np = Add(Block(), {ne, nx});
  NodeId root = Add(Block(), {np});
  Run(root, 200, 500);
  EXPECT_EQ(L(np).location.y, 18);  // 12, 18 and 4 all collapse into the parent's top
  EXPECT_EQ(L(nx).location.y, 0);   // placed at the parent's content top
  EXPECT_EQ(L(np).size.h, 10);
}

TEST_F(BlockFlow, MinimumHeightKeepsTheBoxsOwnBottomMargin) {
  struct Case {
    const char* name;
    float minHeight;  // negative: none
    float boxHeight, nextY;
  } cases[] = {
      // The child's bottom margin 30 leaves through the box's bottom and meets the box's own 5.
      {"no minimum", -1, 20, 20 + 30},
      // Held by its minimum height, the box ends its own margins: 50 + 5.
      {"minimum holds the height", 50, 50, 55},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    tree.Clear();
    Style c = Block(-1, 20);
    Margins(&c, 0, 0, 0, 30);
    NodeId nc = Add(c);
    Style m = Block();
    Margins(&m, 0, 0, 0, 5);
    if (k.minHeight >= 0) m.minSize.height = Px(k.minHeight);
    NodeId nm = Add(m, {nc});
    NodeId ns = Add(Block(-1, 10));
    NodeId root = Add(Block(), {nm, ns});
    Run(root, 200, 500);
    EXPECT_EQ(L(nm).size.h, k.boxHeight);
    EXPECT_EQ(L(ns).location.y, k.nextY);
  }
}

TEST_F(BlockFlow, FloatsInsideAnEmptyBlockDoNotStopItCollapsingThrough) {
  Style a = Block(-1, 10);
  Margins(&a, 0, 0, 0, 10);
  NodeId na = Add(a);
  NodeId nf = Add(Floated(FloatDirection::Left, 50, 20));
  NodeId ne = Add(Block(), {nf});
  Style b = Block(-1, 10);
  Margins(&b, 0, 0, 15, 0);
  NodeId nb = Add(b);
  NodeId root = Add(Block(), {na, ne, nb});
  Run(root, 200, 500);
  EXPECT_EQ(L(ne).size.h, 0);
  EXPECT_EQ(L(nb).location.y, 25);  // 10 + max(10, 15): E did not separate the margins
  EXPECT_EQ(L(nf).size.w, 50);
}

TEST_F(BlockFlow, ClearLeftStartsBelowTheFloatWithoutCollapsingItsMargin) {
  NodeId nf = Add(Floated(FloatDirection::Left, 100, 50));
  Style c = Block(-1, 10);
  Margins(&c, 0, 0, 10, 0);
  c.clear = Clear::Left;
  NodeId nc = Add(c);
  NodeId root = Add(Block(), {nf, nc});
  Run(root, 300, 500);
  EXPECT_EQ(L(nf).location.x, 0);
  EXPECT_EQ(L(nf).location.y, 0);
  EXPECT_EQ(L(nc).location.y, 50);  // border edge at the float's bottom, not 10
  EXPECT_EQ(L(nc).size.w, 300);
  EXPECT_EQ(L(root).size.h, 60);
}

TEST_F(BlockFlow, ClearRightIgnoresLeftFloats) {
  NodeId nf = Add(Floated(FloatDirection::Left, 100, 50));
  Style c = Block(-1, 10);
  c.clear = Clear::Right;
  NodeId nc = Add(c);
  NodeId root = Add(Block(), {nf, nc});
  Run(root, 300, 500);
  EXPECT_EQ(L(nc).location.y, 0);
  EXPECT_EQ(L(root).size.h, 50);  // the root holds its float
}

TEST_F(BlockFlow, PendingFloatGivesALaterClearingBoxClearance) {
  // F floats at the top of P while P's top margin still collapses with its parent's; Q's own
  // margin (50) would already put it below F, but the pending float forces clearance, so P's
  // margin stops collapsing and Q sits right below F.
  NodeId nf = Add(Floated(FloatDirection::Left, 100, 40));
  Style q = Block(-1, 10);
  Margins(&q, 0, 0, 50, 0);
  q.clear = Clear::Left;
  NodeId nq = Add(q);
  NodeId np = Add(Block(), {nf, nq});
  NodeId root = Add(Block(), {np});
  Run(root, 300, 500);
  EXPECT_EQ(L(np).location.y, 0);
  EXPECT_EQ(L(nf).location.y, 0);
  EXPECT_EQ(L(nq).location.y, 40);
  EXPECT_EQ(L(np).size.h, 50);
}

TEST_F(BlockFlow, RelayoutStillSeesFloatsOfAnUnchangedSibling) {
  NodeId nf = Add(Floated(FloatDirection::Left, 100, 50));
  NodeId nb = Add(Block(), {nf});
  Style c = Block(-1, 10);
  c.clear = Clear::Left;
  NodeId nc = Add(c);
  NodeId root = Add(Block(), {nb, nc});
  Run(root, 300, 500);
  EXPECT_EQ(L(nc).location.y, 50);
  c.size.height = Px(20);  // only the clearing box changes; B keeps its cached layout input
  tree.SetStyle(nc, c);
  Run(root, 300, 500);
  EXPECT_EQ(L(nc).location.y, 50);
  EXPECT_EQ(L(nc).size.h, 20);
  EXPECT_EQ(L(root).size.h, 70);
}

// A block laid out beside a float keeps no result for a layout without it: once the float is
// gone, the formatting-context root inside the block no longer moves below where it was.
TEST_F(BlockFlow, RelayoutAfterAFloatIsGoneLaysTheBlockBesideItAgain) {
  NodeId nf = Add(Floated(FloatDirection::Left, 100, 50));
  Style g = Block(250, 20);
  g.display = Display::FlowRoot;
  NodeId ng = Add(g);
  NodeId nb = Add(Block(), {ng});
  NodeId root = Add(Block(), {nf, nb});
  Run(root, 300, 500);
  EXPECT_EQ(L(ng).location.y, 50);   // 250 does not fit beside the float
  tree.SetStyle(nf, Block(100, 0));  // the float becomes an empty block
  Run(root, 300, 500);
  EXPECT_EQ(L(nb).location.y, 0);
  EXPECT_EQ(L(ng).location.y, 0);
  EXPECT_EQ(L(nb).size.h, 20);
}

TEST_F(BlockFlow, FormattingContextRootsSitBesideOrBelowFloats) {
  NodeId nf = Add(Floated(FloatDirection::Left, 100, 50));
  Style b1 = Block(-1, 20);
  b1.overflow = {Overflow::Hidden, Overflow::Hidden};
  Margins(&b1, 10, 0, 0, 0);  // absorbed by the float's occupancy
  NodeId n1 = Add(b1);
  Style b2 = Block(250, 20);
  b2.display = Display::FlowRoot;
  NodeId n2 = Add(b2);
  NodeId root = Add(Block(), {nf, n1, n2});
  Run(root, 300, 500);
  EXPECT_EQ(L(n1).location.x, 100);
  EXPECT_EQ(L(n1).location.y, 0);
  EXPECT_EQ(L(n1).size.w, 200);
  // 250 does not fit beside the float (200 free): moved below it.
  EXPECT_EQ(L(n2).location.x, 0);
  EXPECT_EQ(L(n2).location.y, 50);
  EXPECT_EQ(L(root).size.h, 70);
}

TEST_F(BlockFlow, RightToLeftFormattingContextRootBesideARightFloat) {
  NodeId nf = Add(Floated(FloatDirection::Right, 100, 50));
  Style b = Block(-1, 20);
  b.overflow = {Overflow::Hidden, Overflow::Hidden};
  Margins(&b, 0, 10, 0, 0);  // the start margin, absorbed by the float
  NodeId nb = Add(b);
  Style r = Block();
  r.direction = Direction::Rtl;
  NodeId root = Add(r, {nf, nb});
  Run(root, 300, 500);
  EXPECT_EQ(L(nf).location.x, 200);
  EXPECT_EQ(L(nb).location.x, 0);
  EXPECT_EQ(L(nb).size.w, 200);
  EXPECT_EQ(L(nb).location.y, 0);
}

TEST_F(BlockFlow, AlignContentShiftsTheChildren) {
  struct Case {
    const char* name;
    uint8_t keyword, overflow;
    float childHeight, y;
  } cases[] = {
      {"center", kAlignCenter, 0, 20, 40},
      {"end", kAlignEnd, 0, 20, 80},
      {"space-between falls back to flex-start", kAlignSpaceBetween, 0, 20, 0},
      {"space-around falls back to center", kAlignSpaceAround, 0, 20, 40},
      {"unsafe center overflows upwards", kAlignCenter, 0, 150, -25},
      {"safe center falls back to start", kAlignCenter, 2, 150, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    tree.Clear();
    NodeId child = Add(Block(-1, k.childHeight));
    Style box = Block(-1, 100);
    box.alignContent = {k.keyword, k.overflow};
    NodeId nbox = Add(box, {child});
    NodeId root = Add(Block(), {nbox});
    Run(root, 200, 500);
    EXPECT_EQ(L(child).location.y, k.y);
    EXPECT_EQ(L(nbox).size.h, 100);
  }
}

TEST_F(BlockFlow, FormattingContextRootHoldsItsFloatsAbovePaddingAndBorder) {
  NodeId nf = Add(Floated(FloatDirection::Left, 40, 50));
  Style r = Block();
  r.display = Display::FlowRoot;
  r.padding.top = Px(5);
  r.padding.bottom = Px(7);
  NodeId nr = Add(r, {nf});
  NodeId root = Add(Block(), {nr});
  Run(root, 300, 500);
  EXPECT_EQ(L(nf).location.y, 5);
  EXPECT_EQ(L(nr).size.h, 5 + 50 + 7);
}

TEST_F(BlockFlow, FloatsStackSideBySideIn250Wide) {
  NodeId f1 = Add(Floated(FloatDirection::Left, 100, 20));
  NodeId f2 = Add(Floated(FloatDirection::Left, 100, 20));
  NodeId f3 = Add(Floated(FloatDirection::Left, 100, 20));
  NodeId f4 = Add(Floated(FloatDirection::Right, 40, 10));
  NodeId root = Add(Block(), {f1, f2, f3, f4});
  Run(root, 250, 500);
  struct {
    NodeId n;
    float x, y;
  } want[] = {{f1, 0, 0}, {f2, 100, 0}, {f3, 0, 20}, {f4, 210, 20}};
  for (auto& w : want) {
    EXPECT_EQ(L(w.n).location.x, w.x);
    EXPECT_EQ(L(w.n).location.y, w.y);
  }
  EXPECT_EQ(L(root).size.h, 40);
}

TEST_F(BlockFlow, AutoWidthFloatShrinksToItsContent) {
  NodeId inner = Add(Block(60, 10));
  Style f = Block();
  f.floatDirection = FloatDirection::Right;
  NodeId nf = Add(f, {inner});
  NodeId root = Add(Block(), {nf});
  Run(root, 300, 500);
  EXPECT_EQ(L(nf).size.w, 60);
  EXPECT_EQ(L(nf).location.x, 240);
}

TEST_F(BlockFlow, HorizontalAlignment) {
  struct Case {
    const char* name;
    Direction dir;
    uint8_t textAlign;
    bool centerSelf;
    float x, w;
  } cases[] = {
      {"start", Direction::Ltr, 0, false, 0, 50},
      {"right-to-left start", Direction::Rtl, 0, false, 150, 50},
      {"text-align center", Direction::Ltr, 3, false, 75, 50},
      {"text-align right", Direction::Ltr, 2, false, 150, 50},
      {"text-align left, right-to-left", Direction::Rtl, 1, false, 0, 50},
      {"justify-self center, auto width shrinks", Direction::Ltr, 0, true, 80, 40},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    tree.Clear();
    NodeId child;
    if (k.centerSelf) {
      Style c = Block();
      c.justifySelf.set = true;
      c.justifySelf.value = {7, 0};
      child = Add(c, {Add(Block(40, 10))});
    } else {
      child = Add(Block(50, 10));
    }
    Style r = Block();
    r.direction = k.dir;
    r.textAlign = k.textAlign;
    NodeId root = Add(r, {child});
    Run(root, 200, 500);
    EXPECT_EQ(L(child).size.w, k.w);
    EXPECT_EQ(L(child).location.x, k.x);
  }
}

TEST_F(BlockFlow, AutoMarginsCentreAFixedWidthChild) {
  Style c = Block(60, 10);
  c.margin.left = CompactLength::Auto();
  c.margin.right = CompactLength::Auto();
  NodeId nc = Add(c);
  NodeId root = Add(Block(), {nc});
  Run(root, 200, 500);
  EXPECT_EQ(L(nc).location.x, 70);
  EXPECT_EQ(L(nc).margin.left, 70);
  EXPECT_EQ(L(nc).margin.right, 70);
}

struct AvailableLog {
  float width = -1;
};

LayoutOutput LogAvailableWidth(const LayoutInput& in, NodeId, void*, const Style&, void* data) {
  AvailableLog* log = (AvailableLog*)data;
  if (in.runMode == RunMode::ComputeSize && in.availableSpace.width.IsDefinite()) {
    log->width = in.availableSpace.width.value;
  }
  float w = in.availableSpace.width.IsDefinite() ? in.availableSpace.width.value : 120;
  if (w > 120) w = 120;  // content 120 wide, wraps when offered less
  if (IsSet(in.knownDimensions.w)) w = in.knownDimensions.w;
  return OutputFromSize({w, 10});
}

TEST_F(BlockFlow, FitContentLengthMeasuresWithExactlyThatWidth) {
  Style c = Block();
  c.size.width = CompactLength::FitContentLength(70);
  NodeId nc = Add(c);
  NodeId root = Add(Block(), {nc});
  AvailableLog log;
  tree.ComputeLayoutWithMeasure(root, {AvailableSpace::Definite(300), AvailableSpace::Definite(300)}, LogAvailableWidth,
                                &log);
  EXPECT_EQ(log.width, 70);
  EXPECT_EQ(L(nc).size.w, 70);
}

TEST_F(BlockFlow, ContentWidthOfAFloatedBlockPutsFloatsSideBySide) {
  // A float whose width is auto is as wide as its in-flow content or its floats side by side.
  NodeId a = Add(Floated(FloatDirection::Left, 30, 10));
  NodeId b = Add(Floated(FloatDirection::Left, 45, 10));
  Style cb = Floated(FloatDirection::Right, 20, 10);
  cb.clear = Clear::Both;  // restarts both sums
  NodeId c = Add(cb);
  Style outer = Block();
  outer.floatDirection = FloatDirection::Left;
  NodeId no = Add(outer, {a, b, c});
  NodeId root = Add(Block(), {no});
  Run(root, 300, 500);
  EXPECT_EQ(L(no).size.w, 75);
  EXPECT_EQ(L(c).location.y, 10);
  EXPECT_EQ(L(c).location.x, 55);
}

TEST_F(BlockFlow, AbsoluteChildStaticPosition) {
  struct Case {
    const char* name;
    Direction dir;
    uint8_t justify;  // 0: none
    float x, y;
  } cases[] = {
      {"start", Direction::Ltr, 0, 5, 35},
      {"right-to-left without alignment is at the end", Direction::Rtl, 0, 185, 35},
      {"justify-self center", Direction::Ltr, 7, 95, 35},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    tree.Clear();
    NodeId na = Add(Block(-1, 30));
    Style x = Absolute();
    x.size = {Px(10), Px(10)};
    if (k.justify) {
      x.justifySelf.set = true;
      x.justifySelf.value = {k.justify, 0};
    }
    NodeId nx = Add(x);
    Style r = Block(200);
    r.position = Position::Relative;
    r.direction = k.dir;
    r.alignItems = {7, 0};  // does not apply to the static position
    r.padding = {Px(5), Px(5), Px(5), Px(5)};
    NodeId root = Add(r, {na, nx});
    Run(root, 200, 500);
    EXPECT_EQ(L(nx).location.x, k.x);
    EXPECT_EQ(L(nx).location.y, k.y);
    EXPECT_EQ(tree.HoistedChildCount(root), 1);
  }
}

TEST_F(BlockFlow, HiddenChildIsClearedAndSkipped) {
  NodeId gone = Add(Block(50, 50));
  Style hidden = Block(50, 50);
  hidden.display = Display::None;
  tree.SetStyle(gone, hidden);
  NodeId next = Add(Block(-1, 10));
  NodeId root = Add(Block(), {gone, next});
  Run(root, 100, 100);
  EXPECT_EQ(L(gone).size.w, 0);
  EXPECT_EQ(L(next).location.y, 0);
  EXPECT_EQ(L(root).size.h, 10);
}

TEST_F(BlockFlow, ScrollableOverflowReachesTheContainer) {
  struct Case {
    const char* name;
    Overflow childOverflow;
    float rootRight;
  } cases[] = {
      {"visible child passes its wide content on", Overflow::Visible, 200},
      {"clipping child contributes its own box only", Overflow::Hidden, 50},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    tree.Clear();
    NodeId g = Add(Block(200, 10));
    Style c = Block(50, 20);
    c.overflow = {k.childOverflow, k.childOverflow};
    NodeId nc = Add(c, {g});
    NodeId root = Add(Block(), {nc});
    Run(root, 100, 100);
    EXPECT_EQ(L(nc).scrollableOverflow.right, 200);
    EXPECT_EQ(L(root).scrollableOverflow.right, k.rootRight);
    EXPECT_EQ(L(root).scrollableOverflow.bottom, 20);
  }
}

}  // namespace
