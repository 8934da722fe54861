// Sampling of easing curves against values worked out from the curve definitions.

#include <gtest/gtest.h>

#include "vorn/headless_components/easing.h"

namespace vorn {
namespace {

Easing Kind(u8 kind) {
  Easing e;
  e.kind = kind;
  return e;
}

Easing Steps(u32 n, u8 position) {
  Easing e = Kind(EasingSteps);
  e.steps = n;
  e.stepPosition = position;
  return e;
}

float Half(float t) { return t / 2; }

TEST(EasingSample, NamedCurvesKeepTheirEndsAndShape) {
  for (u8 kind : {EasingLinear, EasingEase, EasingEaseIn, EasingEaseOut, EasingEaseInOut}) {
    Easing e = Kind(kind);
    EXPECT_NEAR(e.Sample(0), 0, 1e-5) << int(kind);
    EXPECT_NEAR(e.Sample(1), 1, 1e-5) << int(kind);
    EXPECT_NEAR(e.Sample(-3), 0, 1e-5) << int(kind);  // progress is clamped
    EXPECT_NEAR(e.Sample(7), 1, 1e-5) << int(kind);
  }
  EXPECT_FLOAT_EQ(Kind(EasingLinear).Sample(0.3f), 0.3f);
  // Ease-in and ease-out mirror each other through the centre; ease-in-out is symmetric.
  EXPECT_NEAR(Kind(EasingEaseIn).Sample(0.3f), 1 - Kind(EasingEaseOut).Sample(0.7f), 1e-4);
  EXPECT_NEAR(Kind(EasingEaseInOut).Sample(0.5f), 0.5f, 1e-4);
  // ease-out (0, 0, 0.58, 1): parameter 0.5 lands at x = 0.2175 + 0.125 = 0.3425 with y = 0.5.
  EXPECT_NEAR(Kind(EasingEaseOut).Sample(0.3425f), 0.5f, 1e-4);
  EXPECT_LT(Kind(EasingEaseIn).Sample(0.5f), 0.5f);
  EXPECT_GT(Kind(EasingEase).Sample(0.5f), 0.5f);
}

TEST(EasingSample, CustomBezierMayOvershoot) {
  Easing e = Kind(EasingCubicBezier);
  e.x1 = 0.3f, e.y1 = 1.5f, e.x2 = 0.7f, e.y2 = 1.5f;
  // At parameter 0.5: x = 0.1125 + 0.2625 + 0.125 = 0.5, y = 0.5625 + 0.5625 + 0.125 = 1.25.
  EXPECT_NEAR(e.Sample(0.5f), 1.25f, 1e-4);
}

TEST(EasingSample, StepFunctions) {
  struct Case {
    u32 n;
    u8 position;
    float t, want;
  } cases[] = {
      {4, JumpEnd, 0.5f, 0.5f},  {4, JumpEnd, 0.99f, 0.75f}, {4, JumpEnd, 1, 1},
      {4, JumpStart, 0, 0.25f},  {3, JumpBoth, 1, 1},        {3, JumpBoth, 0, 0.25f},
      {3, JumpNone, 0.5f, 0.5f}, {3, JumpNone, 0.99f, 1},    {1, JumpNone, 0.4f, 0.4f},  // no jumps: passes through
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(Steps(c.n, c.position).Sample(c.t), c.want) << c.n << " " << int(c.position) << " " << c.t;
  }
}

TEST(EasingSample, LinearStopsAndFunctions) {
  const f32 stops[] = {0, 0, 0.5f, 0.8f, 0.5f, 0.9f, 1, 1};  // a jump at 0.5
  Easing e = Kind(EasingLinearStops);
  e.stops = stops;
  e.stopCount = 4;
  EXPECT_FLOAT_EQ(e.Sample(0.25f), 0.4f);
  EXPECT_FLOAT_EQ(e.Sample(0.5f), 0.9f);
  EXPECT_FLOAT_EQ(e.Sample(0.75f), 0.95f);
  EXPECT_FLOAT_EQ(e.Sample(1), 1);
  const f32 late[] = {0.2f, 0.3f, 1, 1};
  e.stops = late;
  e.stopCount = 2;
  EXPECT_FLOAT_EQ(e.Sample(0.1f), 0.3f);  // before the first input: the first output

  Easing f = Kind(EasingFunction);
  EXPECT_FLOAT_EQ(f.Sample(0.6f), 0.6f);  // no function: identity
  f.function = Half;
  EXPECT_FLOAT_EQ(f.Sample(0.6f), 0.3f);
}

TEST(CubicBezier, EndsHoldAndTheClampedFormCutsOvershoot) {
  EXPECT_FLOAT_EQ(CubicBezier(0.25f, 0.1f, 0.25f, 1.0f, 0), 0);
  EXPECT_FLOAT_EQ(CubicBezier(0.25f, 0.1f, 0.25f, 1.0f, 1), 1);
  // (0.3, -0.5, 0.7, 1.5) dips below 0 early and rises above 1 late.
  float early = UnclampedCubicBezier(0.3f, -0.5f, 0.7f, 1.5f, 0.1f);
  float late = UnclampedCubicBezier(0.3f, -0.5f, 0.7f, 1.5f, 0.9f);
  EXPECT_LT(early, 0);
  EXPECT_GT(late, 1);
  EXPECT_EQ(CubicBezier(0.3f, -0.5f, 0.7f, 1.5f, 0.1f), 0);
  EXPECT_EQ(CubicBezier(0.3f, -0.5f, 0.7f, 1.5f, 0.9f), 1);
  // At parameter 0.5 the curve is at x = 0.5 with y = 3/8 (-0.5) + 3/8 (1.5) + 1/8 = 0.5.
  EXPECT_NEAR(UnclampedCubicBezier(0.3f, -0.5f, 0.7f, 1.5f, 0.5f), 0.5f, 1e-4);
  EXPECT_FLOAT_EQ(UnclampedCubicBezier(0.3f, -0.5f, 0.7f, 1.5f, 7), 1);  // time is clamped
}

// A curve whose x is flat at both ends (control x values 0 and 1) still lands on t everywhere.
TEST(CubicBezier, FlatEndedCurveLandsOnTime) {
  // x(s) = 3 s^2 - 2 s^3 for control x values 0 and 1; y equals x, so the result is t.
  for (float t : {0.0f, 0.05f, 0.3f, 0.5f, 0.95f, 1.0f}) EXPECT_NEAR(CubicBezier(0, 0, 1, 1, t), t, 1e-4) << t;
}

TEST(EaseFunctions, ValuesAndClamping) {
  struct Case {
    const char* name;
    EaseFn fn;
    float t, want;
  } cases[] = {
      {"linear", EaseLinear, 1.5f, 1},
      {"linear", EaseLinear, -1, 0},
      {"in cubic", EaseInCubic, 0.5f, 0.125f},
      {"out cubic", EaseOutCubic, 0.5f, 0.875f},
      {"out cubic", EaseOutCubic, 2, 1},
      {"in-out cubic", EaseInOutCubic, 0.5f, 0.5f},
      {"in-out cubic", EaseInOutCubic, 0.25f, 0.0625f},
      {"in-out cubic", EaseInOutCubic, 0.75f, 0.9375f},
      {"quadratic", EaseQuadratic, 2, 4},
      {"in-out quad", EaseInOutQuad, 0.25f, 0.125f},
      {"in-out quad", EaseInOutQuad, 0.75f, 0.875f},
      {"out quint", EaseOutQuint, 2, 2},
      {"out quint", EaseOutQuint, 0.5f, 0.96875f},
      {"bounce in-out", EaseBounceInOut, 0.25f, 0.5f},
      {"bounce in-out", EaseBounceInOut, 0.125f, 0.125f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(c.fn(c.t), c.want) << c.name << " at " << c.t;
  EXPECT_FLOAT_EQ(EaseBounce(nullptr, 0.25f), 0.5f);
  EXPECT_FLOAT_EQ(EaseBounce(nullptr, 0.5f), 1);
  EXPECT_FLOAT_EQ(EaseBounce(nullptr, 1), 0);
  EXPECT_FLOAT_EQ(EaseBounce(EaseInCubic, 0.75f), 0.125f);
  EXPECT_FLOAT_EQ(ClampF01(-0.5f), 0);
  EXPECT_FLOAT_EQ(ClampF01(0.25f), 0.25f);
  EXPECT_FLOAT_EQ(ClampF01(3), 1);
}

TEST(Lerp, NumbersPointsAndColours) {
  EXPECT_FLOAT_EQ(Lerp(2.0f, 6.0f, 0.25f), 3);
  EXPECT_FLOAT_EQ(Lerp(2.0f, 6.0f, 1.5f), 8);  // not clamped
  base::PointF p = Lerp(base::PointF{0, 10}, base::PointF{10, 30}, 0.5f);
  EXPECT_FLOAT_EQ(p.x, 5);
  EXPECT_FLOAT_EQ(p.y, 20);
  Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  Rgba mid = Lerp(red, blue, 0.5f);  // hue 0 to 240 straight: 120, pure green
  EXPECT_EQ(mid.r, 0);
  EXPECT_EQ(mid.g, 255);
  EXPECT_EQ(mid.b, 0);
  EXPECT_EQ(mid.a, 255);
  Rgba odd{10, 20, 30, 40};
  Rgba start = Lerp(odd, blue, 0);
  EXPECT_EQ(start.r, 10);
  EXPECT_EQ(start.g, 20);
  EXPECT_EQ(start.b, 30);
  EXPECT_EQ(start.a, 40);
  EXPECT_EQ(Lerp(odd, blue, 1).b, 255);
}

}  // namespace
}  // namespace vorn
