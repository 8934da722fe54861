// Placement beside an anchor and at a point: the pure side and corner rules, the frame insets,
// the popup corner points, and the positioner builder in a headless window (where the layout pass
// places its element and its callback hears where and on which side).

#include "vorn/headless_components/positioner.h"

#include <gtest/gtest.h>

#include <functional>

#include "build_view.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/layout_pass/anchored.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

// Expected positions are worked out by hand and compared with two layers of code. The pure
// functions take an anchor or a point, a content size and a window size and return a rectangle,
// while the Positioner tests go through a real layout pass in a window of the same size. Those
// open a new app for each case and read the outcome straight after the window opens, since opening
// it already draws a frame. One test reads it through BoundsOut plus the overlay's flags, another
// through the OnPosition callback.
constexpr base::SizeF kWindow{400, 300};

TEST(PositionSideTest, PlacesBesideTheAnchorInsideTheMargin) {
  // Centred above the middle anchor, x is 150 + 50 - 40 = 160 and y is 100 - 2 - 50 = 48.
  // End-aligned to its right, x is 150 + 100 + 2 = 252 and y is 140 - 50 = 90.
  struct Case {
    const char* what;
    Bounds anchor;
    base::SizeF content;
    int placement;  // -1: none given
    Align align;
    float x, y;
    Placement side;
  };
  // Margin 4 and offset 2 throughout.
  const Bounds mid{150, 100, 100, 40};
  // A right placement beside the anchor at 300 would end at 300 + 80 + 2 + 80 = 462, past 396, so
  // it flips to 300 - 2 - 80 = 218. With equal room of 126 above and below, a box that fits
  // neither goes below, and its y is pulled up to 300 - 4 - 200 = 96. For a 500 wide box the right
  // limit is -104, and the left margin of 4 wins over it.
  const Case cases[] = {
      {"no placement prefers top", mid, {80, 50}, -1, AlignCenter, 160, 48, PlacementTop},
      {"automatic prefers top", mid, {80, 50}, PlacementAuto, AlignCenter, 160, 48, PlacementTop},
      {"bottom", mid, {80, 50}, PlacementBottom, AlignStart, 150, 142, PlacementBottom},
      {"left", mid, {80, 50}, PlacementLeft, AlignStart, 68, 100, PlacementLeft},
      {"right end-aligned", mid, {80, 50}, PlacementRight, AlignEnd, 252, 90, PlacementRight},
      {"right without room flips left",
       {300, 100, 80, 40},
       {80, 50},
       PlacementRight,
       AlignStart,
       218,
       100,
       PlacementLeft},
      // Taller than both rooms: the larger room wins (below 136 > above 116), then kept inside.
      {"too tall, more room below", {150, 120, 100, 40}, {80, 200}, -1, AlignStart, 150, 96, PlacementBottom},
      {"too tall, more room above", {150, 140, 100, 40}, {80, 200}, PlacementBottom, AlignStart, 150, 4, PlacementTop},
      {"too tall, equal rooms go below",
       {150, 130, 100, 40},
       {80, 200},
       PlacementTop,
       AlignStart,
       150,
       96,
       PlacementBottom},
      // End alignment at the right window edge shifts left to keep the margin.
      {"end-aligned at the right edge",
       {350, 100, 50, 20},
       {100, 40},
       PlacementBottom,
       AlignEnd,
       296,
       122,
       PlacementBottom},
      {"wider than the window sticks to the left margin",
       {100, 100, 50, 20},
       {500, 40},
       PlacementBottom,
       AlignStart,
       4,
       122,
       PlacementBottom},
  };
  for (const Case& c : cases) {
    // The 0 is a filler: for -1 a null pointer is passed below, so that no placement at all is
    // told apart from PlacementAuto.
    const Placement given = Placement(c.placement < 0 ? 0 : c.placement);
    ResolvedPosition r = PositionSide(c.anchor, c.content, kWindow, 4, c.placement < 0 ? nullptr : &given, c.align, 2);
    EXPECT_FLOAT_EQ(r.bounds.x, c.x) << c.what;
    EXPECT_FLOAT_EQ(r.bounds.y, c.y) << c.what;
    // The size comes back unchanged even when the box is larger than the window; keeping it inside
    // moves it and does not shrink it.
    EXPECT_FLOAT_EQ(r.bounds.w, c.content.w) << c.what;
    EXPECT_FLOAT_EQ(r.bounds.h, c.content.h) << c.what;
    EXPECT_EQ(r.side, c.side) << c.what;
    EXPECT_TRUE(r.has_side) << c.what;
  }
}

// The margin counts when choosing the side, not just when shifting the result: 54 - 4 = 50 is
// exactly enough, while 54 - 5 = 49 is not.
TEST(PositionSideTest, MarginLimitsTheRoomOnEverySide) {
  // 54 above the anchor: a 50-high box fits at margin 4 but not at margin 5.
  const Bounds anchor{150, 54, 100, 20};
  ResolvedPosition r = PositionSide(anchor, {80, 50}, kWindow, 4, nullptr, AlignStart, 0);
  EXPECT_EQ(r.side, PlacementTop);
  EXPECT_FLOAT_EQ(r.bounds.y, 4);
  r = PositionSide(anchor, {80, 50}, kWindow, 5, nullptr, AlignStart, 0);
  EXPECT_EQ(r.side, PlacementBottom);
  // Directly below the anchor with no offset: 54 + 20 = 74.
  EXPECT_FLOAT_EQ(r.bounds.y, 74);
}

// The positioner record in a 400 by 300 window: an 80 by 30 box beside an anchor, start-aligned
// (the anchor's right edge under right-to-left), above it with the offset, below it when the
// window's top leaves no room; occluding stops presses.
TEST(PositionerTest, PlacesItsOverlayBesideTheAnchor) {
  // Above, y is 150 - 8 - 30 = 112. Right to left, the anchor's right edge at 160 gives x = 160 -
  // 80 = 80. With 10 above the anchor there is no room for 38, so the box goes below at 10 + 20 +
  // 8 = 38.
  struct Case {
    const char* what;
    Bounds anchor;
    bool rtl;
    float x, y;
  } cases[] = {
      {"above, start-aligned", {100, 150, 60, 20}, false, 100, 112},
      {"right to left aligns the right edges", {100, 150, 60, 20}, true, 80, 112},
      {"no room above flips below", {100, 10, 60, 20}, false, 100, 38},
  };
  for (const Case& c : cases) {
    // The layout direction is set on the app, so a new one for each case keeps a right-to-left
    // case from affecting the next.
    App* app = TestAppNew();
    // Has to come before the window opens, because the frame drawn then is the one being measured.
    if (c.rtl) LayoutDirectionSetGlobal(app, LayoutRtl);
    Bounds placed{};
    El* overlay = nullptr;
    Entity<BuildView> view = EntityNew<BuildView>(app);
    // The locals are captured by reference, so they are declared outside and stay alive until the
    // app is freed at the end of the loop body.
    EntityGet(app, view)->build = [&](Ctx* ctx) {
      El* content = Div(ctx->arena)->W(80)->H(30)->BoundsOut(&placed);
      Positioner* p = Positioner::Side(ctx, c.anchor)->Align(AlignStart)->Offset(8)->Occlude()->Child(content);
      overlay = p->IntoEl();
      return Div(ctx->arena)->W(400)->H(300)->Child(overlay);
    };
    Window* w = TestWindowOpen(app, view.id, 400, 300, 1);
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(placed.x, c.x) << c.what;
    EXPECT_FLOAT_EQ(placed.y, c.y) << c.what;
    // Occlude shows up as this flag on the overlay; the element belongs to the app's frame, so it
    // is read before TestAppFree.
    EXPECT_NE(overlay->elFlags & ElStopMouseDown, 0u) << c.what;
    TestAppFree(app);
  }
  Ctx none{};
  // Both makers return null when there is no context, and so a chained setter must not follow
  // without a valid one.
  EXPECT_EQ(Positioner::Corner(nullptr, AnchorTopLeft, base::PointF{}), nullptr);
  EXPECT_EQ(Positioner::Side(nullptr, Bounds{}), nullptr);
  EXPECT_EQ(Positioner::Side(&none, Bounds{}), nullptr);  // no arena to build in
}

// Point mode: the box's corner on a window point, kept the margin inside the 400 by 300 window,
// whatever the layout direction.
TEST(PositionerTest, PutsItsOverlaysCornerOnAPointInsideTheMargin) {
  // A right corner at 200 puts the left edge at 200 - 80 = 120, and a bottom corner at 100 puts
  // the top at 100 - 30 = 70. From 50 the left edge would be -30 and is raised to the margin of 8;
  // at the bottom the limit is 300 - 8 - 30 = 262.
  struct Case {
    const char* what;
    base::PointF at;
    u8 corner;
    float margin;
    bool rtl;
    float x, y;
  } cases[] = {
      {"top-left on the point", {100, 100}, AnchorTopLeft, 4, false, 100, 100},
      {"top-right ends at the point", {200, 100}, AnchorTopRight, 4, false, 120, 100},
      {"right to left changes nothing", {200, 100}, AnchorTopRight, 4, true, 120, 100},
      {"bottom-right ends above the point", {200, 100}, AnchorBottomRight, 4, false, 120, 70},
      {"past the left edge stays inside", {50, 100}, AnchorTopRight, 8, true, 8, 100},
      {"past the bottom edge stays inside", {100, 290}, AnchorTopLeft, 8, false, 100, 262},
  };
  for (const Case& c : cases) {
    App* app = TestAppNew();
    // Top and right corners name physical sides here, so both directions must give the same
    // position for the same input.
    if (c.rtl) LayoutDirectionSetGlobal(app, LayoutRtl);
    Bounds placed{};
    Entity<BuildView> view = EntityNew<BuildView>(app);
    EntityGet(app, view)->build = [&](Ctx* ctx) {
      El* content = Div(ctx->arena)->W(80)->H(30)->BoundsOut(&placed);
      El* overlay = Positioner::Corner(ctx, Anchor(c.corner), c.at)->Margin(c.margin)->Child(content)->IntoEl();
      return Div(ctx->arena)->W(400)->H(300)->Child(overlay);
    };
    Window* w = TestWindowOpen(app, view.id, 400, 300, 1);
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(placed.x, c.x) << c.what;
    EXPECT_FLOAT_EQ(placed.y, c.y) << c.what;
    TestAppFree(app);
  }
}

TEST(PositionCornerTest, PutsTheCornerOnThePointAndKeepsTheContentInside) {
  // Centring takes off half of the 80 by 30 box: 100 - 40 = 60 across, 100 - 15 = 85 down. The far
  // limits are 400 - 4 - 80 = 316 and 300 - 4 - 30 = 266.
  struct Case {
    const char* what;
    // A plain byte, so that the table can also hold 9, which is not one of the listed corners.
    u8 corner;
    base::PointF at;
    float x, y;
  } cases[] = {
      {"top-left", AnchorTopLeft, {100, 100}, 100, 100},
      {"top-centre", AnchorTopCenter, {100, 100}, 60, 100},
      {"top-right", AnchorTopRight, {100, 100}, 20, 100},
      {"bottom-left", AnchorBottomLeft, {100, 100}, 100, 70},
      {"bottom-centre", AnchorBottomCenter, {100, 100}, 60, 70},
      {"bottom-right", AnchorBottomRight, {100, 100}, 20, 70},
      {"left-centre", AnchorLeftMiddle, {100, 100}, 100, 85},
      {"right-centre", AnchorRightMiddle, {100, 100}, 20, 85},
      {"values past 7 act as top-left", 9, {100, 100}, 100, 100},
      {"shifted left off the right edge", AnchorTopLeft, {380, 100}, 316, 100},
      {"shifted up off the bottom edge", AnchorTopLeft, {100, 290}, 100, 266},
      {"raised to the margin at the left", AnchorTopRight, {30, 100}, 4, 100},
  };
  for (const Case& c : cases) {
    ResolvedPosition r = PositionCorner(Anchor(c.corner), c.at, {80, 30}, kWindow, 4);
    EXPECT_FLOAT_EQ(r.bounds.x, c.x) << c.what;
    EXPECT_FLOAT_EQ(r.bounds.y, c.y) << c.what;
    EXPECT_FLOAT_EQ(r.bounds.w, 80) << c.what;
    // A corner placement has no side, so side just keeps PlacementTop; callers have to look at
    // has_side before using it.
    EXPECT_FALSE(r.has_side) << c.what;
    EXPECT_EQ(r.side, PlacementTop) << c.what;
  }
  // Insets (left, right, top, bottom) instead of one margin; a window smaller than the insets
  // leaves the content at the left and top insets.
  ResolvedPosition r = PositionCorner(AnchorTopLeft, {390, 290}, {80, 30}, kWindow, base::RectF{10, 20, 30, 40});
  // 400 - 20 - 80 = 300 with the right inset, and 300 - 40 - 30 = 230 with the bottom one.
  EXPECT_FLOAT_EQ(r.bounds.x, 300);
  EXPECT_FLOAT_EQ(r.bounds.y, 230);
  // The right limit is 20 - 20 - 80 = -80 and the bottom one 20 - 40 - 30 = -50, so the left and
  // top insets are applied last and win.
  r = PositionCorner(AnchorTopLeft, {0, 0}, {80, 30}, base::SizeF{20, 20}, base::RectF{10, 20, 30, 40});
  EXPECT_FLOAT_EQ(r.bounds.x, 10);
  EXPECT_FLOAT_EQ(r.bounds.y, 30);
}

TEST(PositionerFrameInsetsTest, KeepsContentOffTheFrameExceptOnTiledEdges) {
  // A tiled edge loses its inset on its own, whatever the other three do; without a frame no edge
  // has one.
  struct Case {
    const char* what;
    bool framed;
    Tiling tiling;
    float left, right, top, bottom;
  } cases[] = {
      {"framed, free", true, Tiling{}, 6, 6, 6, 6},
      {"unframed", false, Tiling{}, 0, 0, 0, 0},
      {"tiled on the left and top", true, Tiling{1, 0, 1, 0}, 0, 6, 0, 6},
      {"tiled everywhere", true, Tiling{1, 1, 1, 1}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The four insets come in the same order that PositionCorner takes them, so this result can be
    // handed to it as it is.
    base::RectF r = PositionerFrameInsets(c.framed, c.tiling, 6);
    // Field order: left, right, top, bottom.
    EXPECT_FLOAT_EQ(r.x, c.left) << c.what;
    // The rectangle type just carries four distances here: y is the right inset and w the top one,
    // not a position and a width.
    EXPECT_FLOAT_EQ(r.y, c.right) << c.what;
    EXPECT_FLOAT_EQ(r.w, c.top) << c.what;
    EXPECT_FLOAT_EQ(r.h, c.bottom) << c.what;
  }
}

TEST(PopupResolvedCornerTest, NamesTheAttachmentPointOfEachCorner) {
  // The size and origin differ in each number, so a mix-up of axes would show in the results.
  const Bounds box{10, 100, 40, 20};
  // Across, the points are 10, 10 + 20 = 30 and 10 + 40 = 50. Bottom anchors give a y one box
  // height above the origin, 100 - 20 = 80, not the lower edge at 120. The two middle anchors give
  // the box's origin, the same as top-left.
  struct Case {
    Anchor anchor;
    float x, y;
  } cases[] = {
      {AnchorTopLeft, 10, 100},    {AnchorTopCenter, 30, 100},   {AnchorTopRight, 50, 100},
      {AnchorBottomLeft, 10, 80},  {AnchorBottomCenter, 30, 80}, {AnchorBottomRight, 50, 80},
      {AnchorLeftMiddle, 10, 100}, {AnchorRightMiddle, 10, 100},
  };
  for (const Case& c : cases) {
    base::PointF p = PopupResolvedCorner(c.anchor, box);
    EXPECT_FLOAT_EQ(p.x, c.x) << int(c.anchor);
    EXPECT_FLOAT_EQ(p.y, c.y) << int(c.anchor);
  }
}

// What the builder's element reports through its callback after the layout pass placed it.
struct PositionReported {
  // Tells a callback that did not run from one that reported zeros.
  int calls = 0;
  ResolvedPosition last;
  // Static because OnPosition takes a plain function and a data pointer; the pointer passed is the
  // record itself.
  static void On(void* data, ResolvedPosition placed) {
    auto* r = static_cast<PositionReported*>(data);
    r->calls++;
    r->last = placed;
  }
};

TEST(PositionerTest, SettersOfTheOtherModeNegativeMarginsAndTheCallback) {
  struct Case {
    const char* what;
    // Returns the builder unfinished, so that the loop can add the callback and turn it into an
    // element in one place.
    std::function<Positioner*(Ctx*, El*)> make;
    bool rtl;
    float x, y;
    bool hasSide;
    Placement side;
  } cases[] = {
      {"automatic reports the side it chose",
       [](Ctx* ctx, El* c) {
         // Defaults are centred with no offset: x is 100 + 30 - 40 = 90. The 10 points above
         // cannot hold a 30 high box, so it goes below at 10 + 20 = 30.
         return Positioner::Side(ctx, Bounds{100, 10, 60, 20})->Child(c);
       },
       false, 90, 30, true, PlacementBottom},
      {"automatic with room above reports top",
       [](Ctx* ctx, El* c) {
         // Here there is room, so y is 150 - 30 = 120.
         return Positioner::Side(ctx, Bounds{100, 150, 60, 20})->Child(c);
       },
       false, 90, 120, true, PlacementTop},
      {"placement, align and offset on a corner positioner do nothing",
       [](Ctx* ctx, El* c) {
         // These setters belong to side mode; in corner mode the box stays at (100, 100) and
         // reports no side.
         return Positioner::Corner(ctx, AnchorTopLeft, {100, 100})
             ->Placement(PlacementRight)
             ->Align(AlignEnd)
             ->Offset(30)
             ->Child(c);
       },
       false, 100, 100, false, PlacementTop},
      {"a point on a side positioner does nothing",
       [](Ctx* ctx, El* c) {
         // The point is ignored, and the box still follows its anchor: 150 + 20 = 170.
         return Positioner::Side(ctx, Bounds{100, 150, 60, 20})->Position({5, 5})->Placement(PlacementBottom)->Child(c);
       },
       false, 90, 170, true, PlacementBottom},
      {"a corner positioner moved by Position",
       [](Ctx* ctx, El* c) {
         // In corner mode the later point replaces the one given to Corner.
         return Positioner::Corner(ctx, AnchorTopLeft, {100, 100})->Position({200, 50})->Child(c);
       },
       false, 200, 50, false, PlacementTop},
      {"a negative margin acts as 0",
       [](Ctx* ctx, El* c) {
         // With the margin taken as 0 the box ends exactly at the window's edges, 400 - 80 = 320
         // and 300 - 30 = 270. Used as it stands, -20 would have let it hang over them.
         return Positioner::Corner(ctx, AnchorTopLeft, {390, 290})->Margin(-20)->Child(c);
       },
       false, 320, 270, false, PlacementTop},
      {"right to left, bottom and start align to the anchor's right edge",
       [](Ctx* ctx, El* c) {
         // Start means the right edge here: 100 + 60 - 80 = 80.
         return Positioner::Side(ctx, Bounds{100, 150, 60, 20})
             ->Placement(PlacementBottom)
             ->Align(AlignStart)
             ->Child(c);
       },
       true, 80, 170, true, PlacementBottom},
      {"right to left leaves a left placement's align alone",
       [](Ctx* ctx, El* c) {
         // Beside the anchor, align works up and down, so the direction has no say: x is 200 - 80
         // = 120 and the tops meet at 150.
         return Positioner::Side(ctx, Bounds{200, 150, 60, 20})->Placement(PlacementLeft)->Align(AlignStart)->Child(c);
       },
       true, 120, 150, true, PlacementLeft},
  };
  for (const Case& c : cases) {
    App* app = TestAppNew();
    if (c.rtl) LayoutDirectionSetGlobal(app, LayoutRtl);
    // A new record for each case, so that calls and last cannot carry over from the one before.
    PositionReported seen;
    Entity<BuildView> view = EntityNew<BuildView>(app);
    EntityGet(app, view)->build = [&](Ctx* ctx) {
      El* content = Div(ctx->arena)->W(80)->H(30);
      El* overlay = c.make(ctx, content)->OnPosition(&PositionReported::On, &seen)->IntoEl();
      return Div(ctx->arena)->W(400)->H(300)->Child(overlay);
    };
    Window* w = TestWindowOpen(app, view.id, 400, 300, 1);
    ASSERT_NE(w, nullptr);
    // A lower bound, because the window may lay out more than one frame while opening; the values
    // checked below are those of the last call.
    EXPECT_GE(seen.calls, 1) << c.what;
    EXPECT_FLOAT_EQ(seen.last.bounds.x, c.x) << c.what;
    EXPECT_FLOAT_EQ(seen.last.bounds.y, c.y) << c.what;
    EXPECT_EQ(seen.last.has_side, c.hasSide) << c.what;
    EXPECT_EQ(seen.last.side, c.side) << c.what;
    TestAppFree(app);
  }
}

}  // namespace
}  // namespace vorn
