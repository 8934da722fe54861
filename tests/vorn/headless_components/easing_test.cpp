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

}  // namespace
}  // namespace vorn
