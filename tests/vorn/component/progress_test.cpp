// Progress bars, circles and spinners: clamped and accessible values, the sweep of an
// indeterminate bar (mirrored right to left, still under reduced motion), the glide of a
// determinate bar over the theme's standard duration, the circle's label threshold and ring
// painting, and the spinner's turn period. Frames run on the headless platform's pinned clock;
// the painted frame is kept as a PNG artefact.

#include "vorn/component/progress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "headless_frame.h"
#include "vorn/base/arena.h"
#include "vorn/component/component_test.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

constexpr int kW = 600, kH = 300;
constexpr float kTrack = 400;  // the bars' width

struct ProgressSetup {
  float value = 50;
  bool loading = false;
  float circleSize = 48;
  float spinnerSpeed = 0;
};

struct ProgressShown {
  Bounds track, indicator, circle;
  El* circleLabel = nullptr;  // valid only inside the frame that built it
  bool circleHasLabel = false;
  float spinnerTurn = 0;
};

struct ProgressView {
  ProgressSetup* setup = nullptr;
  ProgressShown* shown = nullptr;

  static El* Render(ProgressView* self, Ctx* ctx) {
    const Theme& t = *ThemeNow(ctx->app);
    ProgressSetup& s = *self->setup;
    ProgressShown& out = *self->shown;
    El* root = Div(ctx->arena)->SizeFull()->Bg(ThemeTokenByKey(t, "background"));
    El* bar = Progress::New(ctx)->Value(s.value)->W(kTrack)->Loading(s.loading)->Id(base::Str("bar"))->IntoEl();
    bar->firstChild->BoundsOut(&out.track);
    bar->firstChild->firstChild->BoundsOut(&out.indicator);
    root->Child(bar->Absolute()->Left(20)->Top(20));
    El* circle = ProgressCircle::New(ctx)->Value(s.value)->Size(s.circleSize)->Id(base::Str("ring"))->IntoEl();
    out.circleHasLabel = circle->firstChild != nullptr;
    root->Child(circle->Absolute()->Left(20)->Top(80)->BoundsOut(&out.circle));
    El* spinner = Spinner::New(ctx)->Speed(s.spinnerSpeed)->Size(24)->Id(base::Str("spin"))->IntoEl();
    out.spinnerTurn = spinner->firstChild ? spinner->firstChild->Cold().rotate : -1;
    root->Child(spinner->Absolute()->Left(200)->Top(80));
    return root;
  }
};

class ProgressFrameTest : public ComponentAppTest {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    Entity<ProgressView> view = EntityNew<ProgressView>(app);
    EntityGet(app, view)->setup = &setup;
    EntityGet(app, view)->shown = &shown;
    w = TestWindowOpen(app, view.id, kW, kH, 1);
  }
  void TearDown() override {
    MotionResetReduceForTest();
    ComponentAppTest::TearDown();
  }
  void DrawAfter(double ms) {
    TestAdvanceClock(app, ms);
    w->redraw = true;
    TestDraw(w);
  }
  // Where the indicator starts and ends along the track, as fractions of it.
  float StartFraction() const { return (shown.indicator.x - shown.track.x) / shown.track.w; }
  float EndFraction() const { return (shown.indicator.x + shown.indicator.w - shown.track.x) / shown.track.w; }

  ProgressSetup setup;
  ProgressShown shown;
  Window* w = nullptr;
};

TEST(ProgressElement, ValuesAreClampedForAssistiveTechnology) {
  base::Arena* arena = base::ArenaNew();
  Ctx ctx{nullptr, nullptr, arena, EntityId{}, 0};
  struct Case {
    float value;
    bool loading;
    bool hasValue;
    float want;
  } cases[] = {{150, false, true, 100},
               {-5, false, true, 0},
               {NAN, false, true, 0},
               {42, false, true, 42},
               {42, true, false, 0}};
  for (const Case& c : cases) {
    El* bar = Progress::New(&ctx)->Value(c.value)->Loading(c.loading)->IntoEl();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role, RoleProgressIndicator);
    EXPECT_EQ((bar->ariaBits & 1) != 0, c.hasValue) << c.value;
    if (c.hasValue) {
      EXPECT_FLOAT_EQ(bar->Aria().ariaNumericValue, c.want) << c.value;
    }
    EXPECT_FLOAT_EQ(bar->Aria().ariaMaxNumericValue, 100);
    EXPECT_EQ(std::string(bar->id.s, size_t(bar->id.len)), "progress");  // the default id
    El* ring = ProgressCircle::New(&ctx)->Value(c.value)->Loading(c.loading)->IntoEl();
    EXPECT_EQ((ring->ariaBits & 1) != 0, c.hasValue);
    if (c.hasValue) {
      EXPECT_FLOAT_EQ(ring->Aria().ariaNumericValue, c.want);
    }
  }
  EXPECT_FLOAT_EQ(Progress::New(&ctx)->WithSize(UiSize::XSmall())->height, 4);
  EXPECT_FLOAT_EQ(Progress::New(&ctx)->WithSize(UiSize::Large())->height, 10);
  EXPECT_FLOAT_EQ(Progress::New(&ctx)->WithSize(UiSize::Points(13))->height, 13);
  base::ArenaDelete(arena);
}

TEST_F(ProgressFrameTest, FullAndEmptyBars) {
  for (float value : {150.0f, -5.0f}) {
    setup.value = value;
    DrawAfter(1000);  // past any glide
    float want = value > 100 ? 1 : 0;
    EXPECT_NEAR(EndFraction(), want, 0.01f) << value;
    EXPECT_NEAR(shown.track.w, kTrack, 0.5f);
  }
}

TEST_F(ProgressFrameTest, DeterminateValueGlidesOverTheStandardDuration) {
  setup.value = 20;
  DrawAfter(1000);
  EXPECT_NEAR(EndFraction(), 0.2f, 0.005f);
  setup.value = 80;
  DrawAfter(16);  // the glide starts in this frame
  float first = EndFraction();
  DrawAfter(60);
  float mid = EndFraction();
  EXPECT_GT(mid, first);
  EXPECT_LT(mid, 0.8f - 0.01f);  // still on the way after 60 of 180 ms
  DrawAfter(200);
  EXPECT_NEAR(EndFraction(), 0.8f, 0.005f);
  const float duration = ThemeNow(app)->motion.duration_normal;
  EXPECT_FLOAT_EQ(duration, 180);
}

TEST_F(ProgressFrameTest, IndeterminateSweepAndItsMirror) {
  setup.loading = true;
  DrawAfter(16);
  DrawAfter(734);
  auto ease = [](float x) { return x < 0.5f ? 2 * x * x : 1 - (2 - 2 * x) * (2 - 2 * x) / 2; };
  float start = StartFraction(), end = EndFraction();
  // The band's edges follow lead and trail of one phase p: start = E(max(2p - 1, 0)), end = 1 - E(1 - p).
  bool found = false;
  for (float p = 0; p < 1; p += 0.001f) {
    float lead = ease(std::fmin(std::fmax(2 * p - 1, 0.0f), 1.0f)), trail = ease(1 - p);
    if (std::fabs(lead - start) < 0.01f && std::fabs(1 - trail - end) < 0.01f) found = true;
  }
  EXPECT_TRUE(found) << start << " " << end;
  LayoutDirectionSetGlobal(app, LayoutRtl);
  DrawAfter(16);
  float rtlStart = StartFraction(), rtlEnd = EndFraction();
  found = false;
  for (float p = 0; p < 1; p += 0.001f) {
    float lead = ease(std::fmin(std::fmax(2 * p - 1, 0.0f), 1.0f)), trail = ease(1 - p);
    if (std::fabs(1 - lead - rtlEnd) < 0.01f && std::fabs(trail - rtlStart) < 0.01f) found = true;
  }
  EXPECT_TRUE(found) << rtlStart << " " << rtlEnd;  // mirrored: the band grows from the right edge
}

TEST_F(ProgressFrameTest, ReducedMotionShowsAStillMiddleBand) {
  MotionSetReduced(true, app);
  setup.loading = true;
  for (double ms : {16.0, 330.0, 500.0}) {
    DrawAfter(ms);
    EXPECT_NEAR(StartFraction(), 0.325f, 0.003f);
    EXPECT_NEAR(EndFraction(), 0.675f, 0.003f);
    EXPECT_FLOAT_EQ(shown.spinnerTurn, 0);  // the spinner does not turn either
  }
}

TEST_F(ProgressFrameTest, CircleLabelOnlyFromTwentyEightPoints) {
  struct Case {
    float size;
    bool label;
  } cases[] = {{24, false}, {27.9f, false}, {28, true}, {48, true}};
  for (const Case& c : cases) {
    setup.circleSize = c.size;
    DrawAfter(16);
    EXPECT_EQ(shown.circleHasLabel, c.label) << c.size;
  }
}

TEST_F(ProgressFrameTest, SpinnerTurnsOncePerPeriod) {
  struct Case {
    float speed, periodMs;
  } cases[] = {{0, 800}, {-3, 800}, {2000, 2000}};
  for (const Case& c : cases) {
    setup.spinnerSpeed = c.speed;
    DrawAfter(5000);  // a frame without the spinner's key would restart it: keep drawing
    float a = shown.spinnerTurn;
    DrawAfter(c.periodMs / 4);
    float quarter = shown.spinnerTurn;
    DrawAfter(c.periodMs * 3 / 4);
    EXPECT_NEAR(shown.spinnerTurn, a, 1e-3) << c.speed;  // a whole turn later: the same angle
    EXPECT_NEAR(std::fmod(quarter - a + 1, 1.0f), 0.25f, 1e-3) << c.speed;
  }
}

// The painted frame: the track, a half bar, and the ring with its arc from twelve to six o'clock
// on the right side (clockwise) over a faint full circle.
TEST_F(ProgressFrameTest, PaintsBarAndRingAtHalf) {
  setup.value = 50;
  setup.circleSize = 100;
  DrawAfter(1000);
  HeadlessFrame frame(w, kW, kH);
  EXPECT_TRUE(frame.WritePng("component_frames", "progress.png"));
  const Theme& t = *ThemeNow(app);
  auto px = [&](float x, float y) { return ComponentPixel(frame, x, y); };
  Rgba bar = ThemeTokenByKey(t, "progress.bar.background").color;
  Rgba background = ThemeTokenByKey(t, "background").color;
  float midY = shown.track.y + shown.track.h / 2;
  EXPECT_EQ(px(shown.track.x + kTrack * 0.25f, midY), bar);
  Rgba faintTrack = px(shown.track.x + kTrack * 0.75f, midY);
  EXPECT_NE(faintTrack, bar);
  EXPECT_NE(faintTrack, background);
  Bounds c = shown.circle;
  float cx = c.x + c.w / 2, cy = c.y + c.h / 2, r = c.w * 0.42f;
  Rgba right = px(cx + r, cy), left = px(cx - r, cy);
  Rgba top = px(cx, cy - r);
  // Full strength on the right half (the arc), faint on the left half (the track alone).
  EXPECT_LT(int(right.r) + right.g + right.b, int(left.r) + left.g + left.b - 200);
  EXPECT_LT(int(top.r) + top.g + top.b, int(left.r) + left.g + left.b - 200);
  EXPECT_NE(left, background);
}

}  // namespace
}  // namespace vorn::component
