// The per-window motion runtime on a headless window whose frames the test steps by hand: slots
// and their sweep, repeating phases, keyframe sampling, and presence entering, exiting and
// turning back part-way.

#include "vorn/headless_components/motion_runtime.h"

#include <gtest/gtest.h>

#include <cmath>

#include "vorn/base/arena.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

motion::Transition LinearRun(float ms, float delay = 0) {
  motion::Transition t;
  t.duration = ms;
  t.delay = delay;
  t.easing.kind = EasingLinear;
  return t;
}

class MotionRuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    w = TestWindowOpen(app, EntityId{}, 200, 100, 1);
    w->frameStart = 10;
    ctx = Ctx{app, w, nullptr, EntityId{}, 0};
  }
  void TearDown() override {
    MotionResetReduceForTest();
    TestAppFree(app);
  }
  // The next frame at a time in seconds after the first: slots the last frame did not touch go.
  void FrameAt(double seconds) {
    WindowMotionSweep(w);
    w->frame++;
    w->animationFrameWanted = false;
    w->frameStart = 10 + seconds;
  }
  App* app = nullptr;
  Window* w = nullptr;
  Ctx ctx;
};

TEST_F(MotionRuntimeTest, SlotsAreZeroedKeptWhileUsedAndSweptAfter) {
  auto* a = static_cast<int*>(MotionSlot(&ctx, 7, 16));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(a[3], 0);
  a[0] = 42;
  FrameAt(0.016);
  EXPECT_EQ(static_cast<int*>(MotionSlot(&ctx, 7, 16))[0], 42);  // looked up in the last frame
  FrameAt(0.032);                                                // this frame does not look it up ...
  FrameAt(0.048);
  EXPECT_EQ(static_cast<int*>(MotionSlot(&ctx, 7, 16))[0], 0);  // ... so it starts over
  EXPECT_EQ(MotionSlot(&ctx, 8, 0), nullptr);
  Ctx bare{app, nullptr, nullptr, EntityId{}, 0};
  EXPECT_EQ(MotionSlot(&bare, 7, 16), nullptr);
  EXPECT_EQ(MotionSlot(nullptr, 7, 16), nullptr);
}

TEST_F(MotionRuntimeTest, RepeatPhaseWrapsEachPeriod) {
  EXPECT_FLOAT_EQ(MotionRepeat(&ctx, 5, 1000), 0);
  EXPECT_TRUE(w->animationFrameWanted);
  FrameAt(0.25);
  EXPECT_NEAR(MotionRepeat(&ctx, 5, 1000), 0.25f, 1e-5);
  FrameAt(1.25);
  EXPECT_NEAR(MotionRepeat(&ctx, 5, 1000), 0.25f, 1e-5);
  FrameAt(1.5);
  EXPECT_NEAR(MotionRepeat(&ctx, 5, 1000, EaseInCubic), 0.125f, 1e-5);
  FrameAt(1.6);
  EXPECT_FLOAT_EQ(MotionRepeat(&ctx, 5, 0), 0);
  EXPECT_FLOAT_EQ(MotionRepeat(&ctx, 5, NAN), 0);
  EXPECT_FALSE(w->animationFrameWanted);  // an unusable period asks for nothing
  Ctx bare{app, nullptr, nullptr, EntityId{}, 0};
  EXPECT_FLOAT_EQ(MotionRepeat(&bare, 5, 1000), 0);
}

TEST_F(MotionRuntimeTest, KeyframesStartOnFirstUse) {
  Timing t;
  t.duration = 200;
  t.delay = SignedDuration{100, false};
  t.easing.kind = EasingLinear;
  u8 status = 0;
  bool reduced = true;
  TimingSample s = AnimateKeyframesSample(&ctx, 9, t, &status, &reduced);
  EXPECT_FALSE(reduced);
  EXPECT_EQ(status, MotionDelayed);
  EXPECT_TRUE(w->animationFrameWanted);
  FrameAt(0.2);
  s = AnimateKeyframesSample(&ctx, 9, t, &status, &reduced);
  EXPECT_EQ(status, MotionRunning);
  EXPECT_NEAR(s.value, 0.5f, 1e-4);
  FrameAt(0.4);
  s = AnimateKeyframesSample(&ctx, 9, t, &status, &reduced);
  EXPECT_EQ(status, MotionFinished);
  EXPECT_FLOAT_EQ(s.value, 1);
  EXPECT_FALSE(w->animationFrameWanted);

  MotionSetReduced(true, app);
  FrameAt(0.5);
  s = AnimateKeyframesSample(&ctx, 10, t, &status, &reduced);
  EXPECT_TRUE(reduced);
  EXPECT_EQ(status, MotionFinished);
  EXPECT_EQ(s.phase, TimingBefore);
  EXPECT_FLOAT_EQ(s.value, 0);
  EXPECT_FALSE(w->animationFrameWanted);
}

TEST_F(MotionRuntimeTest, PresenceEntersFromZeroAndAbsentStartsSettled) {
  Presence in{21, true, LinearRun(200)};
  PresenceSample s = in.Sample(&ctx);
  EXPECT_EQ(s.phase, PresenceEntering);
  EXPECT_FLOAT_EQ(s.value, 0);
  EXPECT_TRUE(w->animationFrameWanted);
  Presence out{22, false, LinearRun(200)};
  PresenceSample a = out.Sample(&ctx);
  EXPECT_EQ(a.phase, PresenceAbsent);
  EXPECT_EQ(a.status, MotionFinished);
  FrameAt(0.1);
  s = in.Sample(&ctx);
  out.Sample(&ctx);
  EXPECT_NEAR(s.value, 0.5f, 1e-4);
  EXPECT_EQ(s.status, MotionRunning);
  FrameAt(0.2);
  s = in.Sample(&ctx);
  EXPECT_EQ(s.phase, PresencePresent);
  EXPECT_FLOAT_EQ(s.value, 1);
  EXPECT_FALSE(w->animationFrameWanted);
}

// Entering 200 ms linear, turned back at 60 ms (progress 0.3): the exit takes 0.3 × 200 = 60 ms.
TEST_F(MotionRuntimeTest, PresenceTurnedBackTakesTheCoveredShare) {
  MotionState<float> st{};
  motion::Transition tr = LinearRun(200);
  PresenceAdvance(&st, true, tr, 1.0, false);
  PresenceSample s = PresenceAdvance(&st, true, tr, 1.06, false);
  EXPECT_NEAR(s.value, 0.3f, 1e-4);
  s = PresenceAdvance(&st, false, tr, 1.06, false);
  EXPECT_EQ(s.phase, PresenceExiting);
  EXPECT_NEAR(s.value, 0.3f, 1e-4);
  s = PresenceAdvance(&st, false, tr, 1.09, false);
  EXPECT_NEAR(s.value, 0.15f, 1e-4);  // halfway through the 60 ms way back
  EXPECT_EQ(s.status, MotionRunning);
  s = PresenceAdvance(&st, false, tr, 1.1205, false);
  EXPECT_EQ(s.phase, PresenceAbsent);
  EXPECT_FLOAT_EQ(s.value, 0);
  // A fresh run from rest takes the whole duration.
  s = PresenceAdvance(&st, true, tr, 2.0, false);
  s = PresenceAdvance(&st, true, tr, 2.1, false);
  EXPECT_NEAR(s.value, 0.5f, 1e-4);
}

TEST_F(MotionRuntimeTest, PresenceSettlesUnderReducedMotionAndOnBadInput) {
  MotionSetReduced(true, app);
  Presence in{31, true, LinearRun(200)};
  PresenceSample s = in.Sample(&ctx);
  EXPECT_EQ(s.phase, PresencePresent);
  EXPECT_FLOAT_EQ(s.value, 1);
  EXPECT_FALSE(w->animationFrameWanted);
  MotionSetReduced(false, app);
  for (float bad : {NAN, INFINITY, 0.0f, -5.0f}) {
    MotionState<float> st{};
    PresenceSample b = PresenceAdvance(&st, true, LinearRun(bad), 1.0, false);
    EXPECT_EQ(b.phase, PresencePresent) << bad;
    EXPECT_FLOAT_EQ(b.value, 1) << bad;
    EXPECT_EQ(b.status, MotionFinished) << bad;
  }
  MotionState<float> st{};
  EXPECT_EQ(PresenceAdvance(&st, true, LinearRun(100), NAN, false).status, MotionFinished);
  EXPECT_EQ(PresenceAdvance(nullptr, false, LinearRun(100), 1, false).phase, PresenceAbsent);
}

// The user's choice against the platform's setting, and redraws only when the flag changes.
TEST_F(MotionRuntimeTest, ReduceMotionPreferenceFollowsTheChoiceThenTheSystem) {
  w->redraw = false;
  SetReduceMotionPreference(ReduceMotionReduce, app);
  EXPECT_TRUE(MotionReduced(app));
  EXPECT_TRUE(w->redraw);
  w->redraw = false;
  MotionSetReduced(true, app);
  EXPECT_FALSE(w->redraw);             // already reduced: nothing to redraw
  ApplyReduceMotionPreference(false);  // the platform says animate
  EXPECT_TRUE(MotionReduced(app));     // the explicit choice wins
  SetReduceMotionPreference(ReduceMotionSystem, app);
  EXPECT_FALSE(MotionReduced(app));
  EXPECT_TRUE(w->redraw);
  ApplyReduceMotionPreference(true);
  EXPECT_TRUE(MotionReduced(app));
  SetReduceMotionPreference(ReduceMotionNoReduce, app);
  EXPECT_FALSE(MotionReduced(app));
  SetReduceMotionPreference(7, app);  // any value past Reduce never reduces
  EXPECT_FALSE(MotionReduced(app));
  // Without an application: the process-wide values.
  SetReduceMotionPreference(ReduceMotionReduce, nullptr);
  EXPECT_TRUE(MotionReduced(nullptr));
  SetReduceMotionPreference(ReduceMotionSystem, nullptr);
  EXPECT_TRUE(MotionReduced(nullptr));  // the system preference read before is true
  ApplyReduceMotionPreference(false);
  EXPECT_FALSE(MotionReduced(nullptr));
}

// Once its slots exist, sampling takes no memory: no new slot, nothing from the frame or temp arena.
TEST_F(MotionRuntimeTest, SamplingAllocatesNothing) {
  base::Arena* frame = base::ArenaNew();
  ctx.arena = frame;
  Timing t;
  t.duration = 300;
  t.infinite = true;
  Presence p{41, true, LinearRun(200)};
  auto sampleAll = [&] {
    MotionRepeat(&ctx, 40, 800);
    u8 status = 0;
    bool reduced = false;
    AnimateKeyframesSample(&ctx, 42, t, &status, &reduced);
    p.Sample(&ctx);
  };
  sampleAll();
  int slots = w->motion.len;
  u64 temp = base::GetTempArena()->allocCount, frameCount = frame->allocCount;
  for (int i = 1; i <= 200; i++) {
    FrameAt(i / 60.0);
    sampleAll();
  }
  EXPECT_EQ(w->motion.len, slots);
  EXPECT_EQ(base::GetTempArena()->allocCount, temp);
  EXPECT_EQ(frame->allocCount, frameCount);
  base::ArenaDelete(frame);
}

}  // namespace
}  // namespace vorn
