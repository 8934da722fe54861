// Overlay scrollbars painted into an off-screen bitmap on the pinned test clock: where track and
// thumb land, which modes show a bar when, the thumb widening while hovered, reduced motion,
// placements, faded colours and areas whose sizes are not numbers.

#include "vorn/paint/scrollbar_paint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "paint_test_canvas.h"
#include "vorn/base/kit_clock.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

// Opaque, distinct colours for the six look backgrounds: tracks at rest, hovered, hot; thumbs at
// rest, hovered, dragged.
constexpr Rgba kLook[6] = {{200, 0, 0, 255},   {0, 200, 0, 255},   {0, 0, 200, 255},
                           {200, 200, 0, 255}, {0, 200, 200, 255}, {200, 0, 200, 255}};
constexpr int kTrackRest = 0, kTrackOver = 1, kTrackHot = 2, kThumbRest = 3, kThumbOver = 4;

class ScrollbarPaintTest : public ::testing::Test {
 protected:
  static constexpr int W = 120, H = 120;
  void SetUp() override {
    app = TestAppNew();
    w = TestWindowOpen(app, EntityId{}, 300, 200, 1);
    ASSERT_NE(w, nullptr);
    ctx.app = app;
    ctx.window = w;
    ctx.paintApp = TestPaintApp();
    area = Div(nullptr);
    area->bounds = Bounds{0, 0, 100, 100};
    area->ScrollY(0)->ScrollId(7);
    area->contentH = 1000;
    area->elFlags |= ElScrollbarLookResolved;
    for (int i = 0; i < 6; i++) area->EnsureBars()->scrollbarLook.backgrounds[i] = BackgroundSolidOf(kLook[i]);
    area->EnsureBars()->scrollbarMotion = ScrollbarMotionFor(ScrollbarAfterScrollOrHover, false);
  }
  void TearDown() override {
    ElFree(area);
    MotionSetReduced(false, app);
    TestAppFree(app);
  }
  // Paints the bars alone; true when a bar was reported visible.
  bool Paint() {
    EXPECT_TRUE(PaintTargetBeginOffscreen(&ctx, W, H));
    bool visible = PaintScrollbars(&ctx, area);
    pixels.assign(W * H * 4, 0);
    EXPECT_TRUE(PaintTargetEndOffscreen(&ctx, pixels.data()));
    return visible;
  }
  Bgra At(int x, int y) const {
    const u8* p = &pixels[(y * W + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  static Bgra Px(int look) { return Bgra{kLook[look].b, kLook[look].g, kLook[look].r, 255}; }
  void Later(double seconds) { TestAdvanceClock(app, seconds * 1000); }

  App* app = nullptr;
  Window* w = nullptr;
  PaintCtx ctx;
  El* area = nullptr;
  std::vector<u8> pixels;
};

TEST_F(ScrollbarPaintTest, ThumbOfAScrolledAreaSitsWhereTheOffsetPutsIt) {
  area->ScrollMode(ScrollbarAlways);
  area->scrollY = 450;
  ASSERT_TRUE(Paint());
  // Track x 84..99; thumb 48 long less 4 at each end, starting 4 + 0.5 x 52 = 30 below the top,
  // 6 wide and 4 from the right edge (x 90..95).
  EXPECT_EQ(At(84, 10), Px(kTrackRest));
  EXPECT_EQ(At(90, 30), Px(kThumbRest));
  EXPECT_EQ(At(95, 69), Px(kThumbRest));
  EXPECT_EQ(At(92, 29), Px(kTrackRest));
  EXPECT_EQ(At(92, 70), Px(kTrackRest));
  EXPECT_EQ(At(89, 50), Px(kTrackRest));
  EXPECT_EQ(At(96, 50), Px(kTrackRest));
  EXPECT_EQ(At(83, 50), kNone);  // nothing left of the track
}

TEST_F(ScrollbarPaintTest, ContentNotMoreThanOnePointLargerShowsNoBar) {
  area->ScrollMode(ScrollbarAlways);
  area->contentH = 100.5f;
  EXPECT_FALSE(Paint());
  EXPECT_EQ(At(90, 10), kNone);
  area->contentH = 101.5f;
  EXPECT_TRUE(Paint());
}

TEST_F(ScrollbarPaintTest, SizesThatAreNotNumbersDrawNothingAndReportNoBar) {
  const f32 nan = std::nanf(""), inf = INFINITY;
  struct Case {
    f32 content, offset, width;
  } cases[] = {{nan, 0, 100}, {inf, 0, 100}, {1000, nan, 100}, {1000, 0, nan}};
  for (const Case& c : cases) {
    area->ScrollMode(ScrollbarAlways);
    area->contentH = c.content, area->scrollY = c.offset, area->bounds.w = c.width;
    EXPECT_FALSE(Paint()) << c.content << " " << c.offset << " " << c.width;
    EXPECT_EQ(At(90, 10), kNone);
  }
}

TEST_F(ScrollbarPaintTest, ModesDecideWhatRevealsABar) {
  enum Reveal { Nothing, Hover, Scroll };
  struct Case {
    ScrollbarMode mode;
    Reveal reveal;
    bool shown;
  } cases[] = {
      {ScrollbarAlways, Nothing, true},
      {ScrollbarHover, Nothing, false},
      {ScrollbarHover, Hover, true},
      {ScrollbarAfterScrollOrHover, Hover, false},
      {ScrollbarAfterScrollOrHover, Scroll, true},
      {ScrollbarAfterScroll, Hover, false},
      {ScrollbarAfterScroll, Scroll, true},
  };
  int id = 100;
  for (const Case& c : cases) {
    area->ScrollId(++id)->ScrollMode(c.mode);
    area->scrollY = 0;
    ctx.pointer = base::PointF{-1, -1};
    Paint();  // the first frame of an id only meets its offsets
    if (c.reveal == Hover) ctx.pointer = base::PointF{92, 90};
    if (c.reveal == Scroll) area->scrollY = 20;
    Paint();
    Later(1);  // past any fade-in
    EXPECT_EQ(Paint(), c.shown) << int(c.mode) << " " << int(c.reveal);
  }
}

TEST_F(ScrollbarPaintTest, AfterScrollModeFadesOutTwoSecondsAfterTheLastScroll) {
  area->ScrollMode(ScrollbarAfterScroll);
  Paint();
  area->scrollY = 40;
  EXPECT_FALSE(Paint());  // the fade-in starts at opacity 0: the frame asks for another
  EXPECT_TRUE(ctx.wantsFrame);
  EXPECT_DOUBLE_EQ(w->scrollbarFadeDue, TimeNow() + 2);  // the hide delay's end wakes the window
  Later(0.15);
  EXPECT_TRUE(Paint());
  EXPECT_NEAR(At(84, 10).a, 0.5 * 255, 2);  // fades in linearly
  Later(1.75);
  ctx.pointer = base::PointF{92, 90};  // hovering does not hold a bar in this mode
  EXPECT_TRUE(Paint());
  EXPECT_EQ(At(84, 10), Px(kTrackOver));
  Later(0.2);
  ctx.wantsFrame = false;
  EXPECT_TRUE(Paint());  // the fade-out starts
  EXPECT_TRUE(ctx.wantsFrame);
  Later(0.25);
  EXPECT_TRUE(Paint());  // 1 - 0.5^3 of the colour left, slid 16 x 0.5^3 = 2 to the right
  EXPECT_NEAR(At(95, 80).a, 0.875 * 255, 2);
  EXPECT_EQ(At(85, 80), kNone);
  EXPECT_GT(At(86, 80).a, 0);
  Later(0.3);
  EXPECT_FALSE(Paint());
  EXPECT_EQ(At(84, 10), kNone);
}

TEST_F(ScrollbarPaintTest, HoveringKeepsAShownBarInAfterScrollOrHoverMode) {
  area->ScrollMode(ScrollbarAfterScrollOrHover);
  Paint();
  area->scrollY = 40;
  Paint();
  ctx.pointer = base::PointF{92, 90};
  for (int i = 0; i < 4; i++) {
    Later(1.5);
    EXPECT_TRUE(Paint()) << i;
  }
  ctx.pointer = base::PointF{20, 20};  // off the track: the delay runs out
  Later(2);
  EXPECT_TRUE(Paint());  // the fade-out starts
  Later(0.6);
  EXPECT_FALSE(Paint());
}

TEST_F(ScrollbarPaintTest, HoveredThumbWidensFromSixToEightOverPointThreeSeconds) {
  area->ScrollMode(ScrollbarAlways);
  ctx.pointer = base::PointF{20, 20};
  Paint();
  ctx.pointer = base::PointF{93, 20};  // 7 from the right edge, on the resting thumb (y 4..51)
  ctx.wantsFrame = false;
  Paint();
  EXPECT_TRUE(ctx.wantsFrame);
  EXPECT_EQ(At(90, 20), Px(kThumbOver));  // still 6 wide: x 90..95
  EXPECT_EQ(At(89, 20), Px(kTrackHot));
  Later(0.15);
  Paint();  // 6 + 2 x (1 - 0.5^3) = 7.75: x 88.25..95, pixel 88 partly covered
  EXPECT_EQ(At(89, 20), Px(kThumbOver));
  EXPECT_NE(At(88, 20), Px(kThumbOver));
  Later(0.2);
  ctx.wantsFrame = false;
  Paint();
  EXPECT_EQ(At(88, 20), Px(kThumbOver));
  EXPECT_EQ(At(87, 20), Px(kTrackHot));
  EXPECT_FALSE(ctx.wantsFrame);
}

TEST_F(ScrollbarPaintTest, ReducedMotionJumpsWidthsAndShowsAndHidesWithoutFading) {
  MotionSetReduced(true, app);
  area->ScrollMode(ScrollbarAfterScrollOrHover);
  Paint();
  area->scrollY = 40;
  ctx.wantsFrame = false;
  EXPECT_TRUE(Paint());
  EXPECT_EQ(At(84, 90), Px(kTrackRest));  // fully shown at once
  ctx.pointer = base::PointF{93, 30};
  Paint();
  EXPECT_EQ(At(88, 30), Px(kThumbOver));  // 8 wide at once
  EXPECT_FALSE(ctx.wantsFrame);
  ctx.pointer = base::PointF{20, 20};
  Later(2);
  EXPECT_FALSE(Paint());
  EXPECT_FALSE(ctx.wantsFrame);
}

TEST_F(ScrollbarPaintTest, ALeftVerticalBarMovesAndShortensTheHorizontalTrack) {
  area->ScrollMode(ScrollbarAlways)->ScrollX(0);
  area->contentW = 1000;
  ASSERT_TRUE(Paint());
  // Horizontal track x 0..83 (16 shorter for the vertical bar), thumb from x 4, rows 90..95.
  EXPECT_EQ(At(18, 92), Px(kThumbRest));
  EXPECT_EQ(At(50, 92), Px(kTrackRest));
  area->ScrollPlacement(ScrollbarVerticalLeft);
  ASSERT_TRUE(Paint());
  // Vertical bar at x 0..15, thumb at x 4..9; the horizontal track from x 16, its thumb from 20.
  EXPECT_EQ(At(5, 20), Px(kThumbRest));
  EXPECT_EQ(At(18, 92), Px(kTrackRest));
  EXPECT_EQ(At(50, 92), Px(kThumbRest));
  EXPECT_EQ(At(99, 92), Px(kTrackRest));
}

TEST_F(ScrollbarPaintTest, HidingOneAxisKeepsTheOther) {
  area->ScrollMode(ScrollbarAlways)->ScrollX(0)->HideScrollbarY();
  area->contentW = 1000;
  ASSERT_TRUE(Paint());
  EXPECT_EQ(At(92, 20), kNone);
  EXPECT_EQ(At(5, 92), Px(kThumbRest));
  area->HideScrollbar();
  EXPECT_FALSE(Paint());
  EXPECT_EQ(At(5, 92), kNone);
}

TEST(ScrollbarColours, OpacityBelowOneScalesAlphaAndLeavesTheRest) {
  El* el = Div(nullptr);
  el->elFlags |= ElScrollbarLookResolved;
  el->EnsureBars()->scrollbarLook.backgrounds[0] = BackgroundSolidOf(Rgba{10, 20, 30, 200});
  el->EnsureBars()->scrollbarLook.backgrounds[3] =
      BackgroundLinear(90, ColorStop{Rgba{1, 2, 3, 100}, 0}, ColorStop{{}, 1});
  el->EnsureBars()->scrollbarLook.backgrounds[3].to.color = Rgba{4, 5, 6, 51};
  RuntimeStyle rs;
  struct Case {
    f32 opacity;
    u8 track, from, to;
  } cases[] = {{0.5f, 100, 50, 25}, {1, 200, 100, 51}, {2, 200, 100, 51}, {-1, 0, 0, 0}, {0.99f, 198, 99, 50}};
  for (const Case& c : cases) {
    Background track = ScrollbarBarBg(el, rs, ScrollbarAtRest, c.opacity);
    Background thumb = ScrollbarThumbBg(el, rs, ScrollbarOverBar, c.opacity);
    EXPECT_EQ(track.color.a, c.track) << c.opacity;
    EXPECT_EQ(track.color.r, 10);
    EXPECT_EQ(thumb.from.color.a, c.from) << c.opacity;
    EXPECT_EQ(thumb.to.color.a, c.to) << c.opacity;
    EXPECT_EQ(thumb.to.color.b, 6);
  }
  ElFree(el);
}

TEST(ScrollbarColours, StatesPickTheirBackgrounds) {
  El* el = Div(nullptr);
  el->elFlags |= ElScrollbarLookResolved;
  for (int i = 0; i < 6; i++) el->EnsureBars()->scrollbarLook.backgrounds[i] = BackgroundSolidOf(kLook[i]);
  RuntimeStyle rs;
  const int track[4] = {0, 1, 2, 2}, thumb[4] = {3, 3, 4, 5};
  for (int s = 0; s < 4; s++) {
    EXPECT_EQ(ScrollbarBarBg(el, rs, ScrollbarPaintState(s), 1).color, kLook[track[s]]) << s;
    EXPECT_EQ(ScrollbarThumbBg(el, rs, ScrollbarPaintState(s), 1).color, kLook[thumb[s]]) << s;
  }
  // Without a look the runtime style answers: one track colour, a hot thumb for states 2 and 3.
  El* plain = Div(nullptr);
  EXPECT_EQ(ScrollbarBarBg(plain, rs, ScrollbarAtRest, 1).color,
            ScrollbarBarBg(plain, rs, ScrollbarThumbDragged, 1).color);
  EXPECT_EQ(ScrollbarThumbBg(plain, rs, ScrollbarAtRest, 1).color,
            ScrollbarThumbBg(plain, rs, ScrollbarOverBar, 1).color);
  EXPECT_FALSE(ScrollbarThumbBg(plain, rs, ScrollbarOverBar, 1).color ==
               ScrollbarThumbBg(plain, rs, ScrollbarOverThumb, 1).color);
  ElFree(plain);
  ElFree(el);
}

TEST(ScrollbarWidth, TransitionsEaseOutAndRetargetFromTheShownValue) {
  ScalarTransition t;
  bool set = false, moving = false;
  EXPECT_EQ(WidthTarget(&t, &set, 6, 0.3f, 10, &moving), 6);  // the first value is taken at once
  EXPECT_TRUE(set);
  EXPECT_EQ(WidthTarget(&t, &set, 8, 0.3f, 10, &moving), 6);
  EXPECT_TRUE(moving);
  moving = false;
  EXPECT_NEAR(WidthTarget(&t, &set, 8, 0.3f, 10.15, &moving), 7.75, 1e-4);
  EXPECT_TRUE(moving);
  // Back to 6 half-way: from the value shown then.
  EXPECT_NEAR(WidthTarget(&t, &set, 6, 0.3f, 10.15, &moving), 7.75, 1e-4);
  EXPECT_NEAR(t.from, 7.75, 1e-4);
  moving = false;
  EXPECT_EQ(WidthTarget(&t, &set, 6, 0.3f, 10.5, &moving), 6);
  EXPECT_FALSE(moving);
  EXPECT_EQ(WidthTarget(&t, &set, 8, 0, 10.6, &moving), 8);  // no duration: at once
  EXPECT_FALSE(moving);
}

}  // namespace
}  // namespace vorn
