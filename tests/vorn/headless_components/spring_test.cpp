// Springs: motion keys, the spring's setters, the damped oscillator as a pure step (rest, jumps,
// each damping regime settling on its target) and keyed spring values on a headless window whose
// frames follow the test platform's pinned clock.

#include "vorn/headless_components/spring.h"

#include <gtest/gtest.h>

#include <cmath>

#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

// FNV-1a 32 written out here, independent of the kit's hash.
u32 SpringTestFnv(const char* s) {
  u32 h = 2166136261u;
  for (; *s; s++) h = (h ^ u8(*s)) * 16777619u;
  return h;
}

TEST(MotionId, ThirtyBitsNeverZeroOrOne) {
  EXPECT_EQ(MotionId(base::Str()), 18652613u);
  EXPECT_EQ(MotionId(base::Str("")), 18652613u);
  for (const char* text : {"drop-x", "drop-y", "tab-reveal-3-0", "a"}) {
    u32 want = SpringTestFnv(text) & 0x3fffffffu;
    EXPECT_EQ(MotionId(base::Str(text)), want < 2 ? 1 : want) << text;
  }
  // The dock's drop-indicator slots are keyed by these texts' ids.
  EXPECT_EQ(MotionId(base::Str("drop-x")), 329723217u);
  EXPECT_EQ(MotionId(base::Str("drop-h")), 598165121u);
}

TEST(Spring, SettersRefuseValuesTheyCannotUse) {
  const Spring base{280, 0.85f, 0.1f, true};
  EXPECT_EQ(base.WithDamping(-1).dampingRatio, 0.85f);
  EXPECT_EQ(base.WithDamping(NAN).dampingRatio, 0.85f);
  EXPECT_EQ(base.WithDamping(INFINITY).dampingRatio, 0.85f);
  EXPECT_EQ(base.WithDamping(0).dampingRatio, 0.0f);
  EXPECT_EQ(base.WithDamping(2).dampingRatio, 2.0f);
  EXPECT_EQ(base.WithEpsilon(0).epsilon, 0.1f);
  EXPECT_EQ(base.WithEpsilon(-3).epsilon, 0.1f);
  EXPECT_EQ(base.WithEpsilon(NAN).epsilon, 0.1f);
  EXPECT_EQ(base.WithEpsilon(0.5f).epsilon, 0.5f);
  EXPECT_EQ(base.WithEpsilon(0.5f).periodMs, 280);  // the rest is kept
}

TEST(SpringAdvance, RestsJumpsAndFirstUse) {
  const Spring spring{280, 0.85f, 0.1f, true};
  SpringState s{};
  SpringStep first = SpringAdvance(&s, 40, spring, 1.0, false);
  EXPECT_EQ(first.value, 40);
  EXPECT_FALSE(first.moving);
  EXPECT_TRUE(s.initialised);
  EXPECT_FALSE(SpringAdvance(&s, 40, spring, 1.5, false).moving);  // at rest on its target
  struct Case {
    Spring spring;
    bool reduced;
  } jumps[] = {{spring, true}, {Spring{280, 0.85f, 0.1f, false}, false}, {Spring{0, 1, 0.1f, true}, false}};
  for (const Case& c : jumps) {
    SpringState j{};
    SpringAdvance(&j, 0, c.spring, 1.0, c.reduced);
    SpringStep step = SpringAdvance(&j, 100, c.spring, 1.016, c.reduced);
    EXPECT_EQ(step.value, 100);
    EXPECT_FALSE(step.moving);
  }
  EXPECT_EQ(SpringAdvance(nullptr, 7, spring, 1.0, false).value, 7);
}

TEST(SpringAdvance, EveryDampingSettlesOnTheTarget) {
  for (f32 damping : {0.3f, 0.85f, 1.0f, 1.00005f, 2.5f}) {
    const Spring spring{280, damping, 0.1f, true};
    SpringState s{};
    SpringAdvance(&s, 0, spring, 1.0, false);
    double t = 1.0;
    SpringStep step{0, true};
    f32 lowest = 0, highest = 0;
    int frames = 0;
    for (; step.moving && frames < 600; frames++) {
      t += 1.0 / 60;
      step = SpringAdvance(&s, 100, spring, t, false);
      lowest = std::fmin(lowest, step.value);
      highest = std::fmax(highest, step.value);
    }
    EXPECT_FALSE(step.moving) << damping;
    EXPECT_EQ(step.value, 100) << damping;
    EXPECT_GT(frames, 5) << damping;  // it moved over several frames, no jump
    EXPECT_GE(lowest, 0) << damping;
    if (damping >= 1) {
      EXPECT_LE(highest, 100.0f) << damping;  // no overshoot without oscillation
    }
    if (damping < 0.5f) {
      EXPECT_GT(highest, 101.0f) << damping;
    }
  }
}

TEST(SpringAdvance, LongPausesAdvanceAtMostATenthOfASecond) {
  const Spring spring{280, 1, 0.1f, true};
  SpringState a{}, b{};
  SpringAdvance(&a, 0, spring, 1.0, false);
  SpringAdvance(&b, 0, spring, 1.0, false);
  SpringAdvance(&a, 100, spring, 1.0, false);
  SpringAdvance(&b, 100, spring, 1.0, false);
  f32 paused = SpringAdvance(&a, 100, spring, 5.0, false).value;
  f32 tenth = SpringAdvance(&b, 100, spring, 1.1, false).value;
  EXPECT_EQ(paused, tenth);
  EXPECT_GT(paused, 0);
  EXPECT_LT(paused, 100);
}

// Values that are no number never come out of a spring: it settles where it rests instead.
TEST(SpringAdvance, NonFiniteInputsSettleAtOnce) {
  const Spring good{280, 1, 0.1f, true};
  SpringState s{};
  SpringAdvance(&s, 30, good, 1.0, false);
  SpringStep step = SpringAdvance(&s, NAN, good, 1.016, false);
  EXPECT_EQ(step.value, 30);
  EXPECT_FALSE(step.moving);
  const Spring bad[] = {{NAN, 1, 0.1f, true}, {280, NAN, 0.1f, true}, {280, 1, NAN, true}, {INFINITY, 1, 0.1f, true}};
  for (const Spring& spring : bad) {
    SpringState b{};
    SpringAdvance(&b, 0, spring, 1.0, false);
    SpringStep jump = SpringAdvance(&b, 100, spring, 1.016, false);
    EXPECT_EQ(jump.value, 100) << spring.periodMs << " " << spring.dampingRatio << " " << spring.epsilon;
    EXPECT_FALSE(jump.moving);
  }
  SpringState fresh{};
  EXPECT_EQ(SpringAdvance(&fresh, INFINITY, good, 1.0, false).value, 0);
  SpringState late{};
  SpringAdvance(&late, 0, good, 1.0, false);
  SpringAdvance(&late, 100, good, 1.0, false);
  step = SpringAdvance(&late, 100, good, NAN, false);  // a clock that is no number does not step
  EXPECT_TRUE(std::isfinite(step.value));
  EXPECT_EQ(step.value, 0);
}

class SpringWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    w = TestWindowOpen(app, EntityId{}, 200, 100, 1);
    ctx = Ctx{app, w, nullptr, EntityId{}, 0};
  }
  void TearDown() override {
    MotionResetReduceForTest();
    TestAppFree(app);
  }
  // One frame later on the pinned clock.
  void NextFrame() {
    w->animationFrameWanted = false;
    w->frameStart += 1.0 / 60;
  }
  App* app = nullptr;
  Window* w = nullptr;
  Ctx ctx;
};

TEST_F(SpringWindowTest, SeededKeyMovesUntilSettled) {
  const Spring spring{280, 0.85f, 0.5f, true};
  const u32 key = MotionId(base::Str("seeded"));
  EXPECT_EQ(SpringValue(&ctx, MotionId(base::Str("fresh")), 60, spring), 60);  // a new key is at its target
  SpringSeed(&ctx, key, 0);
  int frames = 0;
  f32 value = 0;
  bool wanted = true;
  for (; wanted && frames < 300; frames++) {
    NextFrame();
    value = SpringValue(&ctx, key, 100, spring);
    wanted = w->animationFrameWanted;
    if (wanted) {
      EXPECT_GE(value, 0);
      EXPECT_LT(value, 100 + 10);  // a light overshoot of an under-damped spring
    }
  }
  EXPECT_FALSE(wanted);
  EXPECT_EQ(value, 100);
  EXPECT_GT(frames, 5);
  NextFrame();
  EXPECT_EQ(SpringValue(&ctx, key, 100, spring), 100);
  EXPECT_FALSE(w->animationFrameWanted);  // settled: no more frames
}

TEST_F(SpringWindowTest, ReducedMotionJumps) {
  const Spring spring{280, 0.85f, 0.5f, true};
  MotionSetReduced(true, app);
  const u32 key = MotionId(base::Str("reduced"));
  SpringSeed(&ctx, key, 0);
  NextFrame();
  EXPECT_EQ(SpringValue(&ctx, key, 100, spring), 100);
  EXPECT_FALSE(w->animationFrameWanted);
}

TEST_F(SpringWindowTest, WithoutAWindowTheTargetAndNoSeed) {
  Ctx bare{app, nullptr, nullptr, EntityId{}, 0};
  SpringSeed(&bare, 5, 0);
  SpringSeed(nullptr, 5, 0);
  EXPECT_EQ(SpringValue(&bare, 5, 42, Spring{280, 1, 0.1f, true}), 42);
  EXPECT_EQ(SpringValue(nullptr, 5, 43, Spring{280, 1, 0.1f, true}), 43);
}

}  // namespace
}  // namespace vorn
