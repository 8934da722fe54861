// Stepping of animated values: segments, delays, reversals, colours, reduced motion, and the keyed
// states a window keeps while every frame asks for them.

#include <gtest/gtest.h>

#include "vorn/base/kit_clock.h"
#include "vorn/headless_components/motion_step.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

motion::Transition Linear(float ms, float delay = 0) {
  motion::Transition t;
  t.duration = ms;
  t.delay = delay;
  t.easing.kind = EasingLinear;
  return t;
}

constexpr double kT0 = 1000.0;

// Steps a float state at kT0 + ms.
MotionStep<float> At(MotionState<float>* s, float target, const motion::Transition& t, double ms,
                     bool reduced = false) {
  return MotionAdvance(s, target, t, kT0 + ms / 1000.0, reduced);
}

TEST(MotionAdvance, FirstUseRestsAtTheTarget) {
  MotionState<float> s{};
  MotionStep<float> r = At(&s, 7, Linear(200), 0);
  EXPECT_FLOAT_EQ(r.value, 7);
  EXPECT_FALSE(r.moving);
  EXPECT_EQ(r.status, MotionIdle);
  r = At(&s, 7, Linear(200), 5000);
  EXPECT_EQ(r.status, MotionIdle);
}

TEST(MotionAdvance, LinearRunReachesHalfwayAtHalfTime) {
  MotionState<float> s{};
  auto t = Linear(200);
  At(&s, 0, t, 0);
  MotionStep<float> r = At(&s, 100, t, 0);
  EXPECT_FLOAT_EQ(r.value, 0);
  EXPECT_EQ(r.status, MotionRunning);
  EXPECT_TRUE(r.moving);
  r = At(&s, 100, t, 100);
  EXPECT_FLOAT_EQ(r.value, 50);
  EXPECT_EQ(r.status, MotionRunning);
  EXPECT_TRUE(r.moving);
  r = At(&s, 100, t, 150);
  EXPECT_FLOAT_EQ(r.value, 75);
  for (double ms : {200.0, 201.0, 10000.0}) {
    r = At(&s, 100, t, ms);
    EXPECT_FLOAT_EQ(r.value, 100) << ms;
    EXPECT_EQ(r.status, MotionFinished) << ms;
    EXPECT_FALSE(r.moving) << ms;
  }
}

TEST(MotionAdvance, DelayHoldsTheOldValue) {
  MotionState<float> s{};
  auto t = Linear(200, 100);
  At(&s, 10, t, 0);
  for (double ms : {0.0, 50.0, 99.0}) {
    MotionStep<float> r = At(&s, 110, t, ms);
    EXPECT_FLOAT_EQ(r.value, 10) << ms;
    EXPECT_EQ(r.status, MotionDelayed) << ms;
    EXPECT_TRUE(r.moving) << ms;
  }
  MotionStep<float> r = At(&s, 110, t, 150);  // 50 ms into the 200 ms run
  EXPECT_FLOAT_EQ(r.value, 35);
  EXPECT_EQ(r.status, MotionRunning);
  r = At(&s, 110, t, 300);
  EXPECT_FLOAT_EQ(r.value, 110);
  EXPECT_EQ(r.status, MotionFinished);
}

TEST(MotionAdvance, NegativeDelayStartsPartWay) {
  MotionState<float> s{};
  auto t = Linear(200, -100);
  At(&s, 0, t, 0);
  MotionStep<float> r = At(&s, 100, t, 0);
  EXPECT_FLOAT_EQ(r.value, 50);
  EXPECT_EQ(r.status, MotionRunning);
  r = At(&s, 100, t, 50);
  EXPECT_FLOAT_EQ(r.value, 75);
  r = At(&s, 100, t, 100);
  EXPECT_EQ(r.status, MotionFinished);
  // A negative delay as long as the run finishes at once.
  MotionState<float> u{};
  At(&u, 0, Linear(200, -200), 0);
  r = At(&u, 100, Linear(200, -200), 0);
  EXPECT_FLOAT_EQ(r.value, 100);
  EXPECT_EQ(r.status, MotionFinished);
}

TEST(MotionAdvance, ReversalTakesTheShareAlreadyTravelled) {
  MotionState<float> s{};
  auto t = Linear(200);
  At(&s, 0, t, 0);
  At(&s, 100, t, 0);
  MotionStep<float> r = At(&s, 0, t, 60);  // 30 % of the way: turn back
  EXPECT_FLOAT_EQ(r.value, 30);
  EXPECT_EQ(r.status, MotionRunning);
  r = At(&s, 0, t, 90);  // half of the 60 ms way back
  EXPECT_NEAR(r.value, 15, 1e-3);
  r = At(&s, 0, t, 119);
  EXPECT_EQ(r.status, MotionRunning);
  r = At(&s, 0, t, 120);  // 60 ms back, give or take the rounding of the share
  EXPECT_NEAR(r.value, 0, 1e-3);
  r = At(&s, 0, t, 121);
  EXPECT_FLOAT_EQ(r.value, 0);
  EXPECT_EQ(r.status, MotionFinished);
  EXPECT_FALSE(r.moving);
}

TEST(MotionAdvance, ReversalOfAReversalScalesAgain) {
  MotionState<float> s{};
  auto t = Linear(200);
  At(&s, 0, t, 0);
  At(&s, 100, t, 0);
  At(&s, 0, t, 60);                          // back from 30 in 60 ms
  MotionStep<float> r = At(&s, 100, t, 90);  // at 15, half way back: turn towards 100 again
  EXPECT_NEAR(r.value, 15, 1e-3);
  // Share: 0.5 x 0.3 + 0.7 = 0.85 of 200 ms = 170 ms for 15 -> 100.
  r = At(&s, 100, t, 90 + 85);
  EXPECT_NEAR(r.value, 57.5, 1e-3);
  r = At(&s, 100, t, 90 + 169);
  EXPECT_EQ(r.status, MotionRunning);
  r = At(&s, 100, t, 90 + 171);
  EXPECT_EQ(r.status, MotionFinished);
}

TEST(MotionAdvance, NewTargetThatIsNoReversalTakesTheWholeTransition) {
  MotionState<float> s{};
  auto t = Linear(200);
  At(&s, 0, t, 0);
  At(&s, 100, t, 0);
  MotionStep<float> r = At(&s, 50, t, 100);  // at 50 already, now towards 50: a plain new segment
  EXPECT_FLOAT_EQ(r.value, 50);
  r = At(&s, 200, t, 100);  // then towards 200 from 50, over the full 200 ms
  r = At(&s, 200, t, 200);
  EXPECT_FLOAT_EQ(r.value, 125);
  EXPECT_EQ(r.status, MotionRunning);
}

TEST(MotionAdvance, ReducedMotionAndZeroDurationJump) {
  MotionState<float> s{};
  At(&s, 0, Linear(200), 0);
  MotionStep<float> r = At(&s, 100, Linear(200), 10, true);
  EXPECT_FLOAT_EQ(r.value, 100);
  EXPECT_EQ(r.status, MotionFinished);
  EXPECT_FALSE(r.moving);
  r = At(&s, 100, Linear(200), 20);  // settled: nothing left to move
  EXPECT_EQ(r.status, MotionIdle);

  auto insist = Linear(200);
  insist.animateWhenReduced = true;
  r = At(&s, 0, insist, 30, true);
  EXPECT_EQ(r.status, MotionRunning);
  r = At(&s, 0, insist, 130, true);
  EXPECT_FLOAT_EQ(r.value, 50);

  MotionState<float> z{};
  At(&z, 0, Linear(0), 0);
  r = At(&z, 100, Linear(0), 10);
  EXPECT_FLOAT_EQ(r.value, 100);
  EXPECT_EQ(r.status, MotionFinished);
  EXPECT_FALSE(r.moving);
}

TEST(MotionAdvance, EasingShapesTheRun) {
  MotionState<float> s{};
  motion::Transition t = Linear(100);
  t.easing.kind = EasingSteps;
  t.easing.steps = 2;
  t.easing.stepPosition = JumpEnd;
  At(&s, 0, t, 0);
  At(&s, 100, t, 0);
  EXPECT_FLOAT_EQ(At(&s, 100, t, 40).value, 0);
  EXPECT_FLOAT_EQ(At(&s, 100, t, 60).value, 50);
}

TEST(MotionAdvance, ColoursBlendThroughTheHuesBetween) {
  const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255};
  MotionState<Rgba> s{};
  auto t = Linear(200);
  MotionAdvance(&s, red, t, kT0, false);
  MotionStep<Rgba> r = MotionAdvance(&s, blue, t, kT0, false);
  EXPECT_EQ(r.value, red);
  r = MotionAdvance(&s, blue, t, kT0 + 0.1, false);
  EXPECT_EQ(r.value, green);  // numerically between hue 0 and hue 240, not through magenta
  r = MotionAdvance(&s, blue, t, kT0 + 0.2, false);
  EXPECT_EQ(r.value, blue);
  EXPECT_EQ(r.status, MotionFinished);

  // The ends are the colours themselves, with no loss through HSL.
  const Rgba odd{17, 99, 200, 128};
  MotionState<Rgba> u{};
  MotionAdvance(&u, odd, t, kT0, false);
  MotionAdvance(&u, red, t, kT0, false);
  EXPECT_EQ(MotionAdvance(&u, red, t, kT0 + 1, false).value, red);
  EXPECT_EQ(MotionAdvance(&u, odd, t, kT0 + 1, false).value, red);  // reversal starts where it stands
  EXPECT_EQ(MotionAdvance(&u, odd, t, kT0 + 2, false).value, odd);
}

// --- Reduced-motion preference ---

class ReduceMotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MotionResetReduceForTest();
    app = AppMake(false);
  }
  void TearDown() override {
    AppRelease(app);
    MotionResetReduceForTest();
  }
  App* app = nullptr;
};

TEST_F(ReduceMotionTest, SystemPreferenceUnlessTheApplicationChose) {
  EXPECT_FALSE(MotionReduced(app));
  ApplyReduceMotionPreference(true);
  EXPECT_TRUE(MotionReduced(app));  // no global: the process flag, which follows the system
  EXPECT_TRUE(MotionReduced(nullptr));
  AppReduceMotion* g = AppGlobalEnsure<AppReduceMotion>(app);
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(MotionReduced(app));  // no explicit choice: the known system preference
  MotionSetReduced(false, app);
  EXPECT_FALSE(MotionReduced(app));
  EXPECT_TRUE(MotionReduced(nullptr));
  ApplyReduceMotionPreference(false);
  MotionSetReduced(true, app);
  EXPECT_TRUE(MotionReduced(app));
}

TEST_F(ReduceMotionTest, StoredChoiceWhileTheSystemIsUnknown) {
  AppReduceMotion* g = AppGlobalEnsure<AppReduceMotion>(app);
  g->reduced = true;
  EXPECT_TRUE(MotionReduced(app));
  MotionSetReduced(true, nullptr);  // the process's explicit choice survives a system report
  ApplyReduceMotionPreference(false);
  EXPECT_TRUE(MotionReduced(nullptr));
}

TEST_F(ReduceMotionTest, ChangingTheEffectiveFlagRedrawsWindows) {
  Window* w = WindowOpen(app, base::Str("m"), 100, 100, WinOpts{});
  w->redraw = false;
  MotionSetReduced(false, app);  // unchanged
  EXPECT_FALSE(w->redraw);
  MotionSetReduced(true, app);
  EXPECT_TRUE(w->redraw);
}

// --- Keyed states of a window ---

struct Animated {
  u32 key = 42;
  float target = 0;
  bool ask = true;
  motion::Transition transition = Linear(200);
  MotionStep<float> last{};
  static El* Render(Animated* a, Ctx* ctx) {
    if (a->ask) a->last = MotionValueWithStatus(ctx, a->key, a->target, a->transition);
    return nullptr;
  }
};

class KeyedMotionTest : public ReduceMotionTest {
 protected:
  void SetUp() override {
    ReduceMotionTest::SetUp();
    TimeNowPin(kT0);
    w = WindowOpen(app, base::Str("m"), 100, 100, WinOpts{});
    view = EntityNew<Animated>(app);
    w->root = view.id;
  }
  void TearDown() override {
    ReduceMotionTest::TearDown();
    TimeNowUnpin();
  }
  // Draws one frame at kT0 + ms.
  MotionStep<float> FrameAt(double ms) {
    TimeNowPin(kT0 + ms / 1000.0);
    WindowDrawFrameHeadless(w, 100, 100);
    return A()->last;
  }
  Animated* A() { return EntityGet(app, view); }

  Window* w = nullptr;
  Entity<Animated> view;
};

TEST_F(KeyedMotionTest, FramesStepTheValueAndAskForMoreFrames) {
  EXPECT_EQ(FrameAt(0).status, MotionIdle);
  EXPECT_FALSE(w->animationFrameWanted);
  A()->target = 100;
  FrameAt(0);
  EXPECT_TRUE(w->animationFrameWanted);  // moving: the next frame is asked for
  MotionStep<float> r = FrameAt(100);
  EXPECT_FLOAT_EQ(r.value, 50);
  EXPECT_TRUE(w->animationFrameWanted);
  r = FrameAt(200);
  EXPECT_FLOAT_EQ(r.value, 100);
  EXPECT_EQ(r.status, MotionFinished);
  EXPECT_FALSE(w->animationFrameWanted);
  EXPECT_EQ(w->motion.len, 1);
}

TEST_F(KeyedMotionTest, AFrameThatDoesNotAskDropsTheState) {
  FrameAt(0);
  A()->target = 100;
  FrameAt(0);
  FrameAt(50);
  A()->ask = false;
  FrameAt(60);
  EXPECT_EQ(w->motion.len, 0);
  A()->ask = true;
  MotionStep<float> r = FrameAt(70);  // a new state starts at its target without animating
  EXPECT_FLOAT_EQ(r.value, 100);
  EXPECT_EQ(r.status, MotionIdle);
}

TEST_F(KeyedMotionTest, TheFrameTimeWinsOverTheClock) {
  Ctx ctx{app, w, nullptr, kNoEntity, 0};
  auto t = Linear(200);
  MotionValueWithStatus(&ctx, 7u, 0.0f, t);
  MotionValueWithStatus(&ctx, 7u, 100.0f, t);
  w->frameStart = kT0 + 0.05;  // the clock stays at kT0
  EXPECT_FLOAT_EQ(MotionValueWithStatus(&ctx, 7u, 100.0f, t).value, 25);
}

TEST_F(KeyedMotionTest, ReducedApplicationJumpsAndAsksNoFrame) {
  FrameAt(0);
  MotionSetReduced(true, app);
  A()->target = 100;
  MotionStep<float> r = FrameAt(10);
  EXPECT_FLOAT_EQ(r.value, 100);
  EXPECT_EQ(r.status, MotionFinished);
  EXPECT_FALSE(w->animationFrameWanted);
}

TEST_F(KeyedMotionTest, NoWindowGivesTheTargetFinished) {
  Ctx noWindow{app, nullptr, nullptr, kNoEntity, 0};
  for (Ctx* ctx : {&noWindow, static_cast<Ctx*>(nullptr)}) {
    MotionStep<Rgba> r = MotionValueWithStatus(ctx, 1u, Rgba{1, 2, 3, 4}, Linear(200));
    EXPECT_EQ(r.value, (Rgba{1, 2, 3, 4}));
    EXPECT_FALSE(r.moving);
    EXPECT_EQ(r.status, MotionFinished);
  }
}

// A target, duration or delay that is no number settles at once and never reaches painting.
TEST(MotionAdvance, NonFiniteInputsSettleAtOnce) {
  MotionState<float> s{};
  At(&s, 20, Linear(200), 0);
  MotionStep<float> r = At(&s, NAN, Linear(200), 16);
  EXPECT_FLOAT_EQ(r.value, 20);
  EXPECT_FALSE(r.moving);
  for (motion::Transition bad : {Linear(NAN), Linear(INFINITY), Linear(200, NAN)}) {
    MotionState<float> b{};
    At(&b, 0, bad, 0);
    r = At(&b, 100, bad, 16);
    EXPECT_FLOAT_EQ(r.value, 100);
    EXPECT_FALSE(r.moving);
  }
  MotionState<float> fresh{};
  r = At(&fresh, INFINITY, Linear(200), 0);
  EXPECT_FLOAT_EQ(r.value, 0);
}

}  // namespace
}  // namespace vorn
