// Checked easing constructors, keyframe timing, stagger delays and transition progress, against
// values worked out by hand from the definitions of each curve and timing rule.

#include "vorn/headless_components/motion_timing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "vorn/base/arena.h"

namespace vorn {
namespace {

TEST(EasingConstructors, StepsRejectCountsWithoutJumps) {
  struct Case {
    u32 count;
    u8 position;
    bool ok;
  } cases[] = {{0, JumpEnd, false}, {1, JumpNone, false}, {0, JumpBoth, false},
               {1, JumpEnd, true},  {2, JumpNone, true},  {4, JumpStart, true}};
  for (const Case& c : cases) {
    EasingResult r = Easing::Steps(c.count, c.position);
    EXPECT_EQ(r.ok, c.ok) << c.count << " " << int(c.position);
    EXPECT_EQ(r.error, c.ok ? EasingErrorNone : EasingErrorSteps);
    if (!c.ok) {
      EXPECT_EQ(r.easing.kind, EasingEaseOut);  // the default comes back
    }
  }
  struct Sample {
    u32 count;
    u8 position;
    float t, want;
  } samples[] = {{4, JumpEnd, 0.5f, 0.5f},
                 {4, JumpEnd, 0.99f, 0.75f},
                 {4, JumpStart, 0, 0.25f},
                 {3, JumpBoth, 1, 1},
                 {3, JumpBoth, 0, 0.25f}};
  for (const Sample& s : samples)
    EXPECT_FLOAT_EQ(Easing::Steps(s.count, s.position).easing.Sample(s.t), s.want) << s.count << " at " << s.t;
}

TEST(EasingConstructors, CubicBezierChecksOnlyX) {
  EXPECT_TRUE(Easing::CubicBezier(0.5f, 2, 0.5f, -1).ok);  // y is free
  EasingResult overshoot = Easing::CubicBezier(0.3f, 1.5f, 0.7f, 1.5f);
  ASSERT_TRUE(overshoot.ok);
  // At parameter 0.5: x = 0.1125 + 0.2625 + 0.125 = 0.5, y = 0.5625 + 0.5625 + 0.125 = 1.25.
  EXPECT_NEAR(overshoot.easing.Sample(0.5f), 1.25f, 1e-4);
  const float bad[][4] = {{1.2f, 0, 0.5f, 1}, {0.2f, 0, -0.1f, 1}, {NAN, 0, 0.5f, 1}, {0.2f, INFINITY, 0.5f, 1}};
  for (const auto& p : bad) {
    EasingResult r = Easing::CubicBezier(p[0], p[1], p[2], p[3]);
    EXPECT_FALSE(r.ok) << p[0] << " " << p[1] << " " << p[2];
    EXPECT_EQ(r.error, EasingErrorCubicBezier);
    EXPECT_EQ(r.easing.kind, EasingEaseOut);
  }
  EXPECT_TRUE(Easing::CubicBezier(0, 0, 1, 1).ok);  // the ends of 0..1 are inside
}

TEST(EasingConstructors, LinearStopsFillMissingInputs) {
  base::Arena* arena = base::ArenaNew();
  const LinearStop spread[] = {{0, 0, false}, {0.8f, 0, false}, {1, 0, false}};
  EasingResult r = Easing::LinearStops(arena, spread, 3);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.easing.stopCount, 3);
  const float inputs[] = {0, 0.5f, 1};
  for (int i = 0; i < 3; i++) EXPECT_FLOAT_EQ(r.easing.stops[2 * i], inputs[i]) << i;
  EXPECT_FLOAT_EQ(r.easing.Sample(0.25f), 0.4f);
  EXPECT_FLOAT_EQ(r.easing.Sample(0.75f), 0.9f);
  // Two given inputs with two stops between them: thirds.
  const LinearStop thirds[] = {{0, 0.1f, true}, {0.2f, 0, false}, {0.4f, 0, false}, {1, 0.7f, true}};
  EasingResult t = Easing::LinearStops(arena, thirds, 4);
  ASSERT_TRUE(t.ok);
  EXPECT_FLOAT_EQ(t.easing.stops[2], 0.3f);
  EXPECT_FLOAT_EQ(t.easing.stops[4], 0.5f);

  const LinearStop decreasing[] = {{0, 0.6f, true}, {1, 0.4f, true}};
  const LinearStop outside[] = {{0, -0.2f, true}, {1, 1, true}};
  const LinearStop notANumber[] = {{NAN, 0, false}, {1, 1, false}};
  const LinearStop one[] = {{0, 0, false}};
  struct Case {
    base::Arena* arena;
    const LinearStop* stops;
    int count;
  } bad[] = {
      {arena, decreasing, 2}, {arena, outside, 2}, {arena, notANumber, 2}, {arena, one, 1}, {nullptr, spread, 3}};
  for (const Case& c : bad) {
    EasingResult b = Easing::LinearStops(c.arena, c.stops, c.count);
    EXPECT_FALSE(b.ok) << c.count;
    EXPECT_EQ(b.error, EasingErrorLinearStops);
  }
  base::ArenaDelete(arena);
}

TEST(EasingConstructors, Messages) {
  EXPECT_STREQ(EasingErrorMessage(EasingErrorCubicBezier),
               "cubic Bézier control points must be finite and x must be within 0..=1");
  EXPECT_STREQ(EasingErrorMessage(EasingErrorNone), EasingErrorMessage(EasingErrorCubicBezier));
  EXPECT_STREQ(EasingErrorMessage(EasingErrorSteps), "step easing requires a valid step count");
  EXPECT_STREQ(EasingErrorMessage(EasingErrorLinearStops), "linear easing stops are invalid");
  EXPECT_STREQ(EasingErrorMessage(9), "");
  EXPECT_STREQ(SpringErrorMessage(SpringErrorDamping), "spring damping must be finite and non-negative");
  EXPECT_STREQ(SpringErrorMessage(SpringErrorEpsilon), "spring epsilon must be finite and greater than zero");
  EXPECT_STREQ(SpringErrorMessage(2), "");
}

Easing LinearEasing() {
  Easing e;
  e.kind = EasingLinear;
  return e;
}

TEST(Timing, AlternateRunsOddIterationsBackwards) {
  Timing t;
  t.duration = 100;
  t.iterations = 2;
  t.direction = PlaybackAlternate;
  t.easing = LinearEasing();
  TimingSample mid = t.Sample(130);
  EXPECT_EQ(mid.phase, TimingActive);
  EXPECT_EQ(mid.iteration, 1u);
  EXPECT_NEAR(mid.value, 0.7f, 1e-5);  // 30 ms into iteration 1, which runs from 1 to 0
  EXPECT_TRUE(mid.active);
  EXPECT_FALSE(mid.done);
  TimingSample end = t.Sample(250);
  EXPECT_EQ(end.phase, TimingAfter);
  EXPECT_EQ(end.iteration, 1u);
  EXPECT_FLOAT_EQ(end.value, 0);
  EXPECT_TRUE(end.done);
  EXPECT_FALSE(end.active);
}

TEST(Timing, DelaysBeforeAndNegative) {
  Timing t;
  t.duration = 200;
  t.easing = LinearEasing();
  t.delay = SignedDuration{50, true};
  TimingSample s = t.Sample(0);
  EXPECT_EQ(s.phase, TimingActive);
  EXPECT_FLOAT_EQ(s.value, 0.25f);  // already 50 ms in
  t.delay = SignedDuration{50, false};
  s = t.Sample(20);
  EXPECT_EQ(s.phase, TimingBefore);
  EXPECT_FALSE(s.active);
  EXPECT_FALSE(s.done);
  EXPECT_FLOAT_EQ(s.value, 0);
  t.direction = PlaybackReverse;
  EXPECT_FLOAT_EQ(t.Sample(20).value, 1);  // a reversed run waits at its start, 1
  EXPECT_FLOAT_EQ(t.Sample(100).value, 0.75f);
}

TEST(Timing, IterationCountsAndDirections) {
  Timing t;
  t.duration = 100;
  t.easing = LinearEasing();
  t.iterations = 0;
  EXPECT_EQ(t.Sample(10).phase, TimingAfter);  // no iterations: at the end at once
  t.infinite = true;
  TimingSample forever = t.Sample(12345);
  EXPECT_EQ(forever.phase, TimingActive);
  EXPECT_EQ(forever.iteration, 123u);
  EXPECT_NEAR(forever.value, 0.45f, 1e-3);
  t.infinite = false;
  t.iterations = 3;
  t.direction = PlaybackAlternateReverse;  // iterations 0 and 2 run backwards
  EXPECT_NEAR(t.Sample(20).value, 0.8f, 1e-5);
  EXPECT_NEAR(t.Sample(120).value, 0.2f, 1e-5);
  EXPECT_FLOAT_EQ(t.Sample(400).value, 0);  // ends after the backwards iteration 2
  EXPECT_FLOAT_EQ(t.Directed(1, 0.3f), 0.3f);
  t.duration = 0;
  EXPECT_EQ(t.Sample(0).phase, TimingAfter);
}

TEST(Stagger, DelaysFromEachOrigin) {
  struct Case {
    u8 from;
    int index;
    float want[5];
  } cases[] = {{StaggerCenter, 0, {2, 1, 0, 1, 2}},
               {StaggerFirst, 0, {0, 1, 2, 3, 4}},
               {StaggerLast, 0, {4, 3, 2, 1, 0}},
               {StaggerIndex, 9, {4, 3, 2, 1, 0}}};  // an index past the end is the last item
  for (const Case& c : cases) {
    Stagger s{10, c.from, c.index};
    for (int i = 0; i < 5; i++) EXPECT_FLOAT_EQ(s.Delay(i, 5), 10 * c.want[i]) << int(c.from) << " item " << i;
  }
  const Stagger first{10, StaggerFirst, 0};
  EXPECT_FLOAT_EQ(first.Delay(3, 0), 0);
  EXPECT_FLOAT_EQ(first.Delay(7, 3), 20);  // the index is clamped
}

TEST(MotionProgress, DelayRunAndEnd) {
  motion::Transition tr;
  tr.duration = 200;
  tr.delay = 50;
  u8 status = 0;
  EXPECT_FLOAT_EQ(MotionProgress(tr, 20, 200, &status), 0);
  EXPECT_EQ(status, MotionDelayed);
  EXPECT_FLOAT_EQ(MotionProgress(tr, 150, 200, &status), 0.5f);
  EXPECT_EQ(status, MotionRunning);
  EXPECT_FLOAT_EQ(MotionProgress(tr, 250, 200, &status), 1);
  EXPECT_EQ(status, MotionFinished);
  tr.delay = -100;
  EXPECT_FLOAT_EQ(MotionProgress(tr, 0, 200, &status), 0.5f);
  tr.easing.kind = EasingLinear;
  EXPECT_FLOAT_EQ(MotionSample(tr, 0.3f), 0.3f);
}

TEST(MotionIds, TwoTextsCombine) {
  base::Str a("dialog"), b("enter");
  EXPECT_EQ(MotionId(a, b), MotionId(a) * 31u + MotionId(b));
  EXPECT_EQ(motion::TransitionId(a, b).id, MotionId(a, b));
  EXPECT_EQ(motion::TransitionId(a).id, MotionId(a));
  EXPECT_NE(MotionId(a, b), MotionId(b, a));
}

TEST(SpringTry, ChecksDampingAndEpsilon) {
  const Spring base{280, 0.85f, 0.1f, true};
  struct Case {
    float v;
    bool ok;
  } dampings[] = {{-1, false}, {NAN, false}, {INFINITY, false}, {0, true}, {2, true}};
  for (const Case& c : dampings) {
    SpringResult r = base.TryWithDamping(c.v);
    EXPECT_EQ(r.ok, c.ok) << c.v;
    if (c.ok) {
      EXPECT_EQ(r.spring.dampingRatio, c.v);
    } else {
      EXPECT_EQ(r.error, SpringErrorDamping);
      EXPECT_EQ(r.spring.periodMs, 0);  // the default spring
    }
  }
  Case epsilons[] = {{0, false}, {-3, false}, {NAN, false}, {0.5f, true}};
  for (const Case& c : epsilons) {
    SpringResult r = base.TryWithEpsilon(c.v);
    EXPECT_EQ(r.ok, c.ok) << c.v;
    EXPECT_EQ(r.ok ? r.spring.periodMs : f32(r.error), c.ok ? 280.0f : f32(SpringErrorEpsilon)) << c.v;
  }
}

}  // namespace
}  // namespace vorn
