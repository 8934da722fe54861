/*
 * Checks where anchored boxes end up, at three levels: the free geometry functions, the
 * PlaceAnchored pass over small element trees, and the moves of whole subtrees. The element tests
 * run no layout; they write window coordinates straight into bounds, as if layout had finished,
 * and then call the pass. Their elements hang under one root, whose child list is emptied between
 * table rows so that a row does not meet the boxes of the one before. Watched elements report
 * through a callback into the fixture's log, to be compared with the expected placement.
 */
#include "vorn/layout_pass/anchored.h"

#include <gtest/gtest.h>

#include "vorn/elements/element.h"

namespace vorn {
namespace {

// Insets in the order the placement reads them: left, right, top, bottom.
base::RectF Insets(float l, float r, float t, float b) { return base::RectF{l, r, t, b}; }

// Holds the last report and the number of reports, so a wrong placement can be told from a missing
// or repeated one.
struct PlacedLog {
  int calls = 0;
  Bounds anchor;
  AnchoredPlacement placed;
};

// Context is the log that Watch handed over. The placement is copied, so the log does not depend
// on how long the pointer stays valid.
void RecordPlaced(Bounds anchor, void* context, const AnchoredPlacement* placement) {
  auto* log = static_cast<PlacedLog*>(context);
  log->calls++;
  log->anchor = anchor;
  log->placed = *placement;
}

void ExpectBounds(const El* el, float x, float y, float w, float h) {
  EXPECT_FLOAT_EQ(el->bounds.x, x);
  EXPECT_FLOAT_EQ(el->bounds.y, y);
  EXPECT_FLOAT_EQ(el->bounds.w, w);
  EXPECT_FLOAT_EQ(el->bounds.h, h);
}

// The arena owns the elements, so root is made after it and no element may be used past TearDown.
// Root has the size of the 400 x 300 window that the tests mostly pass.
class AnchoredTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arena = base::ArenaNew();
    root = Box(0, 0, 400, 300);
  }
  void TearDown() override { base::ArenaDelete(arena); }

  // Bounds are in window coordinates, not relative to the parent.
  El* Box(float x, float y, float w, float h) {
    El* el = Div(arena);
    el->bounds = Bounds{x, y, w, h};
    return el;
  }
  // A parent box under the root with one child; returns the child.
  El* ChildOf(Bounds parent, Bounds child) {
    El* p = Box(parent.x, parent.y, parent.w, parent.h);
    El* c = Box(child.x, child.y, child.w, child.h);
    // Child returns the element it was called on, so p goes under root with c already below it.
    root->Child(p->Child(c));
    return c;
  }
  // The element keeps a pointer to the callback, which therefore is a fixture member and not a
  // local. Elements watched together would share one log.
  void Watch(El* el) {
    callback = PlacedCallback{RecordPlaced, &log};
    el->EnsureEvents()->onPlaced = &callback;
  }

  base::Arena* arena = nullptr;
  El* root = nullptr;
  PlacedLog log;
  PlacedCallback callback;
};

// --- Free geometry ---

TEST(AnchorPositionTest, EachAnchorPoint) {
  struct Case {
    int anchor;
    float x, y;
  };
  // The rectangle ends at x 110 and y 60. With gap 5, anchors 0 to 2 lie below at y 65, 3 to 5
  // above at 15, 6 to the right and 7 to the left. The values 8 and 200 fall back to the top-left
  // corner without the gap.
  const Bounds r{10, 20, 100, 40};
  const Case cases[] = {
      {0, 10, 65},  {1, 60, 65},  {2, 110, 65}, {3, 10, 15}, {4, 60, 15},
      {5, 110, 15}, {6, 115, 40}, {7, 5, 40},   {8, 10, 20}, {200, 10, 20},
  };
  for (const Case& c : cases) {
    base::PointF p = AnchorPosition(Anchor(c.anchor), r, 5);
    EXPECT_FLOAT_EQ(p.x, c.x) << "anchor " << c.anchor;
    EXPECT_FLOAT_EQ(p.y, c.y) << "anchor " << c.anchor;
  }
}

// The anchor names the point of the box that lands on p. For anchor 4 that is the middle of the
// bottom edge: x = 100 - 25 = 75, y = 100 - 20 = 80.
TEST(AnchoredCornerResolveTest, PutsTheAnchorPointOnThePointAndClamps) {
  struct Case {
    int anchor;
    base::PointF p;
    base::SizeF size;
    base::RectF insets;
    float x, y;
  };
  const base::SizeF view{400, 300};
  const base::RectF none = Insets(0, 0, 0, 0), four = Insets(4, 4, 4, 4);
  // The far limit is window less inset less box: 400 - 4 - 50 = 346. For the 500-wide box it is
  // -104, below the near limit, so the left inset 4 decides.
  const Case cases[] = {
      {0, {100, 100}, {50, 20}, none, 100, 100},
      {2, {100, 100}, {50, 20}, none, 50, 100},
      {4, {100, 100}, {50, 20}, none, 75, 80},
      {5, {100, 100}, {50, 20}, none, 50, 80},
      {6, {100, 100}, {50, 20}, none, 100, 90},
      {7, {100, 100}, {50, 20}, none, 50, 90},
      {9, {100, 100}, {50, 20}, none, 100, 100},
      // Past the right and bottom edges: pulled back inside the margin.
      {0, {380, 100}, {50, 20}, four, 346, 100},
      {0, {100, 290}, {50, 20}, four, 100, 276},
      // Past the left edge, and wider than the window: the left inset wins.
      {2, {20, 100}, {50, 20}, four, 4, 100},
      {0, {10, 10}, {500, 20}, four, 4, 10},
      // Each inset applies to its own edge.
      {0, {0, 0}, {50, 20}, Insets(10, 20, 30, 40), 10, 30},
      {0, {390, 290}, {50, 20}, Insets(10, 20, 30, 40), 330, 240},
  };
  for (const Case& c : cases) {
    AnchoredPlacement r = AnchoredCornerResolve(Anchor(c.anchor), c.p, c.size, view, c.insets);
    EXPECT_FLOAT_EQ(r.x, c.x) << "anchor " << c.anchor << " at " << c.p.x << "," << c.p.y;
    EXPECT_FLOAT_EQ(r.y, c.y) << "anchor " << c.anchor << " at " << c.p.x << "," << c.p.y;
    EXPECT_FLOAT_EQ(r.w, c.size.w);
    EXPECT_FLOAT_EQ(r.h, c.size.h);
    // 255 stands for no side; a corner placement does not pick one.
    EXPECT_EQ(r.side, 255);
  }
}

// The float argument selects the overload with one margin for all edges. The first box stops at
// 400 - 6 - 50 = 344; the second would start at 10 - 50 = -40 and is raised to 6.
TEST(AnchoredCornerResolveTest, MarginFormUsesTheMarginOnAllSides) {
  AnchoredPlacement r = AnchoredCornerResolve(AnchorTopLeft, {390, 295}, {50, 20}, {400, 300}, 6.0f);
  EXPECT_FLOAT_EQ(r.x, 344);
  EXPECT_FLOAT_EQ(r.y, 274);
  r = AnchoredCornerResolve(AnchorBottomRight, {10, 10}, {50, 20}, {400, 300}, 6.0f);
  EXPECT_FLOAT_EQ(r.x, 6);
  EXPECT_FLOAT_EQ(r.y, 6);
}

// Sides are 0 top, 1 bottom, 2 left, 3 right, and -1 acts as top; align 0, 1, 2 is start, centre,
// end. A side without room yields to the opposite one, and if neither fits the roomier side is
// taken.
TEST(AnchoredSideResolveTest, SidesPreferencesFlipsAndTies) {
  struct Case {
    const char* what;
    Bounds anchor;
    base::SizeF size;
    int side, align;
    float x, y;
    int chosen;
  };
  // Window 400 x 300, no insets, gap 4. Anchor (150, 100, 100, 40) has 100 above, 160 below,
  // 150 on each side.
  const Bounds mid{150, 100, 100, 40};
  // Top gives y = 100 - 4 - 50 = 46, bottom 140 + 4 = 144. In a tie, a preferred top still goes
  // below, whereas left and right keep the preferred side. Clamping moves the box but leaves the
  // reported side as chosen.
  const Case cases[] = {
      {"default prefers top", mid, {80, 50}, -1, 0, 150, 46, 0},
      {"side 0 is top", mid, {80, 50}, 0, 0, 150, 46, 0},
      {"bottom", mid, {80, 50}, 1, 0, 150, 144, 1},
      {"left", mid, {80, 50}, 2, 0, 66, 100, 2},
      {"right", mid, {80, 50}, 3, 0, 254, 100, 3},
      {"bottom centred", mid, {80, 50}, 1, 1, 160, 144, 1},
      {"bottom end-aligned", mid, {80, 50}, 1, 2, 170, 144, 1},
      {"right centred", mid, {80, 50}, 3, 1, 254, 95, 3},
      {"right end-aligned", mid, {80, 50}, 3, 2, 254, 90, 3},
      {"top without room flips down", {150, 20, 100, 40}, {80, 50}, -1, 0, 150, 64, 1},
      {"bottom without room flips up", {150, 240, 100, 40}, {80, 50}, 1, 0, 150, 186, 0},
      {"left without room flips right", {20, 100, 100, 40}, {80, 50}, 2, 0, 124, 100, 3},
      {"right without room flips left", {300, 100, 80, 40}, {80, 50}, 3, 0, 216, 100, 2},
      // Too tall for either side: the roomier one (below 140 > above 120), then clamped.
      {"neither fits, roomier below", {150, 120, 100, 40}, {80, 200}, -1, 0, 150, 100, 1},
      {"neither fits, roomier above", {150, 140, 100, 40}, {80, 200}, 1, 0, 150, 0, 0},
      {"top/bottom tie goes below", {150, 130, 100, 40}, {80, 200}, -1, 0, 150, 100, 1},
      {"left tie stays left", mid, {300, 50}, 2, 0, 0, 100, 2},
      {"right tie stays right", mid, {300, 50}, 3, 0, 100, 100, 3},
      {"right preferred, left roomier", {200, 100, 100, 40}, {300, 50}, 3, 0, 0, 100, 2},
  };
  for (const Case& c : cases) {
    AnchoredPlacement r = AnchoredSideResolve(c.anchor, c.size, {400, 300}, Insets(0, 0, 0, 0), c.side, c.align, 4);
    EXPECT_FLOAT_EQ(r.x, c.x) << c.what;
    EXPECT_FLOAT_EQ(r.y, c.y) << c.what;
    EXPECT_EQ(r.side, c.chosen) << c.what;
    EXPECT_FLOAT_EQ(r.w, c.size.w) << c.what;
    EXPECT_FLOAT_EQ(r.h, c.size.h) << c.what;
  }
}

TEST(AnchoredSideResolveTest, RoomsAreMeasuredInsideTheInsets) {
  // 70 above the anchor, of which the top inset of 30 takes away enough that 50 no longer fits.
  const base::RectF in = Insets(10, 20, 30, 40);
  // The room above is 70 - 30 = 40, so the box starts at the anchor's bottom edge, 70 + 40 = 110.
  AnchoredPlacement r = AnchoredSideResolve(Bounds{150, 70, 100, 40}, {80, 50}, {400, 300}, in, -1, 0, 0);
  EXPECT_EQ(r.side, 1);
  EXPECT_FLOAT_EQ(r.y, 110);
  // The right inset of 20 leaves 380 - 300 = 80 on the right: an 81-wide box goes left.
  r = AnchoredSideResolve(Bounds{200, 100, 100, 40}, {81, 50}, {400, 300}, in, 3, 0, 0);
  EXPECT_EQ(r.side, 2);
  EXPECT_FLOAT_EQ(r.x, 119);
  // One point narrower, the box fills the 80 exactly, and an exact fit counts as fitting.
  r = AnchoredSideResolve(Bounds{200, 100, 100, 40}, {80, 50}, {400, 300}, in, 3, 0, 0);
  EXPECT_EQ(r.side, 3);
  EXPECT_FLOAT_EQ(r.x, 300);
}

TEST(AnchoredSideResolveTest, MarginFormEqualsUniformInsets) {
  // Exactly 50 above at margin 0 fits (h <= room); margin 8 leaves 42, so it goes below.
  AnchoredPlacement r = AnchoredSideResolve(Bounds{150, 50, 100, 40}, {80, 50}, {400, 300}, 0.0f, -1, 0, 0);
  EXPECT_EQ(r.side, 0);
  EXPECT_FLOAT_EQ(r.y, 0);
  r = AnchoredSideResolve(Bounds{150, 50, 100, 40}, {80, 50}, {400, 300}, 8.0f, -1, 0, 0);
  EXPECT_EQ(r.side, 1);
  EXPECT_FLOAT_EQ(r.y, 90);
}

// --- Placement of elements ---

TEST_F(AnchoredTest, BelowAndAboveWithFlipAndWindowClamp) {
  // Without the flip flag the preferred side stays and the clamp alone acts: a box starting at 250
  // is pulled up to 300 - 4 - 100 = 196, over its parent, and still reports side 1.
  struct Case {
    const char* what;
    float parentY, parentH, popupH;
    bool below, flip;
    float y;
    int side;
  };
  // Window 400 x 300, gap 0, default margin 4.
  const Case cases[] = {
      {"fits below", 50, 50, 100, true, true, 100, 1},
      // Button bottom 50 from the window's bottom: no room below (46), room above.
      {"flips above", 200, 50, 100, true, true, 100, 0},
      {"no flip: clamped into the window", 200, 50, 100, true, false, 196, 1},
      {"above without room flips below", 60, 40, 100, false, true, 100, 1},
      {"above, no flip: clamped to the top margin", 60, 40, 100, false, false, 4, 0},
      // Rooms 96 and 96: below on a tie, then clamped.
      {"tie goes below", 100, 100, 150, false, true, 146, 1},
      // Room above 106, below 86: above, clamped to the top margin.
      {"roomier above", 110, 100, 150, true, true, 4, 0},
  };
  for (const Case& c : cases) {
    El* popup = ChildOf(Bounds{50, c.parentY, 100, c.parentH}, Bounds{50, 0, 80, c.popupH});
    if (c.below) popup->AnchorBelow(0);
    else popup->AnchorAbove(0);
    popup->AnchorFlip(c.flip);
    Watch(popup);
    // A fresh log for each row, or the calls would add up and the check for one report would fail.
    log = PlacedLog{};
    PlaceAnchored(root, 400, 300, Insets(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(popup->bounds.x, 50) << c.what;
    EXPECT_FLOAT_EQ(popup->bounds.y, c.y) << c.what;
    EXPECT_EQ(log.calls, 1) << c.what;
    EXPECT_EQ(log.placed.side, c.side) << c.what;
    EXPECT_FLOAT_EQ(log.placed.y, c.y) << c.what;
    EXPECT_FLOAT_EQ(log.anchor.y, c.parentY) << c.what;
    // Unlinks this row's boxes, or the next pass would place them again and report to the same
    // log. Their memory stays with the arena.
    root->firstChild = root->lastChild = nullptr;
  }
}

// The left limit 10 + 4 = 14 wins because the right one, 400 - 6 - 4 - 500, is negative.
// Vertically, 20 + 20 + 2 = 42.
TEST_F(AnchoredTest, BoxWiderThanTheWindowSitsAtLeftInsetPlusMargin) {
  El* popup = ChildOf(Bounds{300, 20, 50, 20}, Bounds{300, 0, 500, 30});
  popup->AnchorBelow(2);
  PlaceAnchored(root, 400, 300, Insets(10, 6, 0, 0));
  ExpectBounds(popup, 14, 42, 500, 30);
}

// With a window width of 0, x keeps the parent's 300 where the clamp would have given 14.
TEST_F(AnchoredTest, ZeroViewportSkipsTheWindowClamp) {
  El* popup = ChildOf(Bounds{300, 20, 50, 20}, Bounds{300, 0, 500, 30});
  popup->AnchorBelow(2);
  PlaceAnchored(root, 0, 300, Insets(10, 6, 0, 0));
  ExpectBounds(popup, 300, 42, 500, 30);
}

// Rounding comes after the side is worked out: 20.4 + 10 = 30.4 becomes 30. Halves go up, 10.5 to
// 11 and 20.5 to 21, so this is not rounding to even.
TEST_F(AnchoredTest, SidePlacedElementsRoundToWholePoints) {
  struct Case {
    Bounds rect;
    float x, y;
  };
  const Case cases[] = {
      {{10.5f, 20.4f, 30, 10}, 11, 30},
      {{10.4f, 20.6f, 30, 10}, 10, 31},
      {{20.5f, 40.5f, 30, 10}, 21, 51},
  };
  for (const Case& c : cases) {
    El* popup = ChildOf(Bounds{0, 0, 400, 300}, Bounds{0, 0, 30, 20});
    popup->Absolute();
    // With this flag the box is placed against anchorRect instead of its parent's bounds.
    popup->style.flags |= StyleAnchorSide;
    popup->EnsureCold()->anchorRect = c.rect;
    popup->EnsureCold()->anchorSide = 1;
    popup->EnsureCold()->anchorAlign = 0;
    Watch(popup);
    PlaceAnchored(root, 400, 300, Insets(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(popup->bounds.x, c.x) << c.rect.x;
    EXPECT_FLOAT_EQ(popup->bounds.y, c.y) << c.rect.y;
    // The callback reports the side rectangle as the anchor and the rounded position.
    EXPECT_FLOAT_EQ(log.anchor.x, c.rect.x);
    EXPECT_FLOAT_EQ(log.placed.x, c.x);
    EXPECT_EQ(log.placed.side, 1);
    root->firstChild = root->lastChild = nullptr;
  }
}

TEST_F(AnchoredTest, SidePlacementKeepsTheMarginFromTheWindowEdges) {
  // Preferred top has 10 - 4 = 6 of room: too little, so it opens below, centred by default.
  El* popup = ChildOf(Bounds{0, 0, 400, 300}, Bounds{0, 0, 60, 20});
  popup->Absolute();
  popup->style.flags |= StyleAnchorSide;
  popup->EnsureCold()->anchorRect = Bounds{370, 10, 20, 10};
  // Side and align keep their defaults, top and centre. Opening below then gives y = 10 + 10 + 2 =
  // 22.
  popup->EnsureCold()->anchorGap = 2;
  PlaceAnchored(root, 400, 300, Insets(0, 0, 0, 0));
  // Centred x = 350 is clamped to 400 - 4 - 60 = 336.
  ExpectBounds(popup, 336, 22, 60, 20);
}

// The pass acts when a point offset and a fraction are both present; -1 marks an offset not given.
// Fractions refer to the content box: left is 10 + 8 + 90 = 108, right is 190 - 8 - 45 - 20 = 117.
TEST_F(AnchoredTest, FractionPlusPointOffsets) {
  struct Case {
    const char* what;
    float left, leftRel, right, rightRel;
    bool fixed;
    float x;
  };
  // Parent at x 0, 200 wide, padding 10 each side: content width 180. Child 20 wide at x 5.
  const Case cases[] = {
      {"left 8 + half", 8, 0.5f, -1, 0, false, 108},
      {"right 8 + quarter", -1, 0, 8, 0.25f, false, 117},
      {"right wins over left", 8, 0.5f, 8, 0.25f, false, 117},
      {"fraction alone is the engine's", 0, 0.5f, -1, 0, false, 5},
      {"no offset at all", -1, 0.5f, -1, 0, false, 5},
      {"points alone are the engine's", 8, 0, -1, 0, false, 5},
      {"fixed elements are not offset", 8, 0.5f, -1, 0, true, 5},
  };
  for (const Case& c : cases) {
    El* p = Box(0, 0, 200, 100);
    p->PadX(10);
    El* child = Box(5, 7, 20, 10);
    El* grandchild = Box(6, 8, 4, 4);
    child->Child(grandchild);
    root->Child(p->Child(child));
    if (c.fixed) child->Fixed();
    else child->Absolute();
    child->Left(c.left)->LeftRel(c.leftRel)->Right(c.right)->RightRel(c.rightRel);
    Watch(child);
    log = PlacedLog{};
    PlaceAnchored(root, 400, 300, Insets(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(child->bounds.x, c.x) << c.what;
    EXPECT_FLOAT_EQ(child->bounds.y, 7) << c.what;
    // Descendants must shift by the same distance: 108 - 5 = 103 takes the grandchild from 6 to
    // 109.
    EXPECT_FLOAT_EQ(grandchild->bounds.x, 6 + c.x - 5) << c.what;
    // Not anchored: never reported.
    EXPECT_EQ(log.calls, 0) << c.what;
    root->firstChild = root->lastChild = nullptr;
  }
}

// Corners 0 to 2 hang below at 140 + 6 = 146, 3 to 5 stand above at 100 - 6 - 30 = 64, 6 and 7 sit
// beside the parent. Top is added to y and Bottom subtracted; given both, Top wins, hence 149 in
// the last row.
TEST_F(AnchoredTest, ParentCornersWithGapAndVerticalOffset) {
  struct Case {
    int corner;
    float top, bottom;
    float x, y;
  };
  // Parent (100, 100, 120, 40), box 50 x 30, gap 6.
  const Case cases[] = {
      {0, -1, -1, 100, 146}, {1, -1, -1, 135, 146}, {2, -1, -1, 170, 146}, {3, -1, -1, 100, 64},
      {4, -1, -1, 135, 64},  {5, -1, -1, 170, 64},  {6, -1, -1, 226, 105}, {7, -1, -1, 44, 105},
      {9, -1, -1, 100, 100}, {0, 3, -1, 100, 149},  {0, -1, 3, 100, 143},  {0, 3, 5, 100, 149},
  };
  for (const Case& c : cases) {
    El* box = ChildOf(Bounds{100, 100, 120, 40}, Bounds{0, 0, 50, 30});
    box->AnchorCorner(u8(c.corner), 0, 6);
    box->Top(c.top)->Bottom(c.bottom);
    Watch(box);
    log = PlacedLog{};
    PlaceAnchored(root, 400, 300, Insets(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(box->bounds.x, c.x) << "corner " << c.corner;
    EXPECT_FLOAT_EQ(box->bounds.y, c.y) << "corner " << c.corner;
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.placed.side, 255) << "corner " << c.corner;
    EXPECT_FLOAT_EQ(log.anchor.x, 100);
    EXPECT_FLOAT_EQ(log.anchor.w, 120);
    root->firstChild = root->lastChild = nullptr;
  }
}

// The anchor names the box's corner, not the parent's: its bottom right meets the parent's top
// right at x 220 and is lifted by the gap to y 94.
TEST_F(AnchoredTest, CornerFiveSitsOnTheParentsTopRightMinusTheGap) {
  El* box = ChildOf(Bounds{100, 100, 120, 40}, Bounds{0, 0, 50, 30});
  box->AnchorCorner(AnchorBottomRight, 0, 6);
  PlaceAnchored(root, 400, 300, Insets(0, 0, 0, 0));
  EXPECT_FLOAT_EQ(box->bounds.x + box->bounds.w, 100 + 120);
  EXPECT_FLOAT_EQ(box->bounds.y + box->bounds.h, 100 - 6);
}

TEST_F(AnchoredTest, CallbackSideIsNoneWithoutAVerticalSide) {
  struct Case {
    const char* what;
    u32 flags;
    float x, y;
    int side;
    bool anchorIsRect;
  };
  // Parent (100, 100, 120, 40); box 50 x 20 laid out at (7, 9); point (390, 50).
  const Case cases[] = {
      {"centred horizontally only", StyleAbsolute | StyleAnchorCenterX, 135, 9, 255, false},
      {"point placement", StyleAbsolute | StyleAnchorSide | StyleAnchorAtPoint, 346, 50, 255, false},
      {"side placement", StyleAbsolute | StyleAnchorSide, 200, 270, 1, true},
      {"centred and below", StyleAbsolute | StyleAnchorCenterX | StyleAnchorBelow, 135, 140, 1, false},
  };
  for (const Case& c : cases) {
    El* box = ChildOf(Bounds{100, 100, 120, 40}, Bounds{7, 9, 50, 20});
    box->style.flags |= c.flags;
    // The point and the rectangle are filled in for all rows, so the flags alone choose between
    // them. With both flags set the point wins, and its x of 390 is clamped to 400 - 4 - 50 = 346.
    box->EnsureCold()->anchorPoint = base::PointF{390, 50};
    box->EnsureCold()->anchorRect = Bounds{200, 250, 30, 20};
    box->EnsureCold()->anchorSide = 1;
    box->EnsureCold()->anchorAlign = 0;
    Watch(box);
    log = PlacedLog{};
    PlaceAnchored(root, 400, 300, Insets(0, 0, 0, 0));
    EXPECT_EQ(log.calls, 1) << c.what;
    EXPECT_EQ(log.placed.side, c.side) << c.what;
    EXPECT_FLOAT_EQ(log.placed.x, c.x) << c.what;
    EXPECT_FLOAT_EQ(log.placed.y, c.y) << c.what;
    EXPECT_FLOAT_EQ(log.placed.w, 50) << c.what;
    // Side placement reports the rectangle as the anchor; the other rows, even the point one,
    // report the parent.
    EXPECT_FLOAT_EQ(log.anchor.x, c.anchorIsRect ? 200 : 100) << c.what;
    EXPECT_FLOAT_EQ(box->bounds.x, c.x) << c.what;
    EXPECT_FLOAT_EQ(box->bounds.y, c.y) << c.what;
    root->firstChild = root->lastChild = nullptr;
  }
}

// The corner box goes below the menu's old bottom edge, 0 + 80 = 80, and must then be left out
// when the menu's subtree moves. Item and its text do move, by the same 140 as the menu.
TEST_F(AnchoredTest, FixedChildIsPlacedAgainstItsParentBeforeTheParentMoves) {
  El* button = Box(100, 100, 120, 40);
  El* menu = Box(100, 0, 120, 80);
  El* corner = Box(0, 0, 50, 30);
  El* item = Box(100, 0, 10, 10);
  El* itemText = Box(101, 1, 5, 5);
  root->Child(button->Child(menu->Child(corner)->Child(item->Child(itemText))));
  menu->AnchorBelow(0);
  corner->AnchorCorner(AnchorTopLeft, 0, 0);
  PlaceAnchored(root, 400, 300, Insets(0, 0, 0, 0));
  ExpectBounds(menu, 100, 140, 120, 80);
  // Against the menu's bounds before it moved down by 140, and not carried along.
  ExpectBounds(corner, 100, 80, 50, 30);
  ExpectBounds(item, 100, 140, 10, 10);
  ExpectBounds(itemText, 101, 141, 5, 5);
}

// The box was laid out at x 0 but lands relative to the parent: 100 + 12 = 112 with Left, and 220
// - 10 - 50 = 160 with both offsets, where Right wins.
TEST_F(AnchoredTest, FixedAnchoredElementFollowsItsParentHorizontally) {
  struct Case {
    float left, right, x;
  };
  // Parent (100, 60, 120, 40); a fixed element centred on nothing, anchored below.
  const Case cases[] = {{-1, -1, 100}, {12, -1, 112}, {12, 10, 160}};
  for (const Case& c : cases) {
    El* box = ChildOf(Bounds{100, 60, 120, 40}, Bounds{0, 0, 50, 20});
    box->Fixed()->AnchorBelow(3);
    box->Left(c.left)->Right(c.right);
    PlaceAnchored(root, 400, 300, Insets(0, 0, 0, 0));
    ExpectBounds(box, c.x, 103, 50, 20);
    root->firstChild = root->lastChild = nullptr;
  }
}

// A point offset without a fraction or an anchor gives the pass nothing to do, so the absolute box
// keeps its laid-out position despite Left(8).
TEST_F(AnchoredTest, LooseAbsoluteAndInFlowChildrenStayPut) {
  El* absolute = ChildOf(Bounds{10, 10, 100, 100}, Bounds{20, 30, 10, 10});
  absolute->Absolute()->Left(8);
  El* inFlow = Box(40, 50, 10, 10);
  root->firstChild->Child(inFlow);
  PlaceAnchored(root, 400, 300, Insets(0, 0, 0, 0));
  ExpectBounds(absolute, 20, 30, 10, 10);
  ExpectBounds(inFlow, 40, 50, 10, 10);
}

// --- Subtree moves ---

TEST_F(AnchoredTest, TranslateSubtreeSkipsFixedSubtreesAndTheElementItself) {
  El* a = Box(10, 10, 5, 5);
  El* fixed = Box(20, 20, 5, 5);
  El* underFixed = Box(21, 21, 1, 1);
  El* deep = Box(30, 30, 5, 5);
  fixed->Fixed();
  root->Child(a->Child(deep))->Child(fixed->Child(underFixed));
  // The walk does not enter a fixed element, so underFixed stays put although it is not fixed
  // itself.
  TranslateSubtree(root, 3, -4);
  ExpectBounds(root, 0, 0, 400, 300);
  ExpectBounds(a, 13, 6, 5, 5);
  ExpectBounds(deep, 33, 26, 5, 5);
  ExpectBounds(fixed, 20, 20, 5, 5);
  ExpectBounds(underFixed, 21, 21, 1, 1);
  TranslateSubtree(nullptr, 1, 1);
}

TEST_F(AnchoredTest, LayoutSetScrollYMovesInFlowChildrenByTheChange) {
  El* row = Box(0, 100, 400, 20);
  El* rowText = Box(5, 102, 50, 16);
  El* overlay = Box(0, 10, 30, 30);
  El* pinned = Box(0, 20, 30, 30);
  overlay->Absolute();
  pinned->Fixed();
  root->Child(row->Child(rowText))->Child(overlay)->Child(pinned);

  // In-flow children shift by old offset minus new: 0 - 30 takes the row from 100 to 70, and the
  // later 30 - 10 brings it to 90. Absolute and fixed children keep their place.
  LayoutSetScrollY(root, 30);
  EXPECT_FLOAT_EQ(root->scrollY, 30);
  ExpectBounds(row, 0, 70, 400, 20);
  ExpectBounds(rowText, 5, 72, 50, 16);
  ExpectBounds(overlay, 0, 10, 30, 30);
  ExpectBounds(pinned, 0, 20, 30, 30);

  LayoutSetScrollY(root, 30);  // unchanged offset: nothing moves
  ExpectBounds(row, 0, 70, 400, 20);

  LayoutSetScrollY(root, 10);
  EXPECT_FLOAT_EQ(root->scrollY, 10);
  ExpectBounds(row, 0, 90, 400, 20);
  ExpectBounds(rowText, 5, 92, 50, 16);
  // A null element has to be tolerated, as in TranslateSubtree.
  LayoutSetScrollY(nullptr, 5);
}

}  // namespace
}  // namespace vorn
