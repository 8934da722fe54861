// Rubber-band physics: the band and its inverse (a property over fixed-seed random offsets), pulls
// that cross back over the edge, the return spring with its cap under the limit, the momentum
// suppression and the resting-finger catch; inputs that are not numbers; and stepping counted
// for heap allocations (this program's operator new counts them).

#include "vorn/headless_components/scroll_bounce_physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "vorn/heap_news.h"
#include "vorn/runtime/input_records.h"
#include "vorn/text/scroll_overscroll.h"

namespace vorn {
namespace scroll_bounce_physics_test {

constexpr f32 kNaN = std::numeric_limits<f32>::quiet_NaN();
constexpr f32 kInf = std::numeric_limits<f32>::infinity();

ScrollBouncePhysics Physics() {
  ScrollBouncePhysics p;
  p.motion = ScrollBounceMotion::Default();
  return p;
}

TEST(ScrollBounceMotion, Defaults) {
  ScrollBounceMotion m = ScrollBounceMotion::Default();
  EXPECT_FLOAT_EQ(m.resistance, 0.075f);
  EXPECT_NEAR(m.period_ms, 502.655f, 1e-3);
  EXPECT_NEAR(2 * M_PI / (m.period_ms / 1000), 12.5, 1e-4);
  EXPECT_EQ(m.limit, 36);
  EXPECT_TRUE(m.limited);
}

TEST(ScrollBouncePhysics, BandResistsAndStaysUnderTheLimit) {
  ScrollBouncePhysics p = Physics();
  p.Begin(400);
  p.Pull(1000);
  EXPECT_GT(p.Offset(), 30);
  EXPECT_LT(p.Offset(), 36);
  // Hand-worked: k·c / (k·|c| / e + 1) = 7.5 / 1.01875, then 36·tanh(x / 36).
  ScrollBouncePhysics q = Physics();
  q.Begin(400);
  q.Pull(100);
  f32 x = 0.075f * 100 / (0.075f * 100 / 400 + 1);
  EXPECT_NEAR(q.Offset(), 36 * std::tanh(x / 36), 1e-4);
  q.motion.limited = false;
  EXPECT_NEAR(q.Offset(), x, 1e-4);
  q.Pull(-300);  // crosses back: the offset is 0 and the band shows nothing
  EXPECT_EQ(q.Offset(), 0);
}

TEST(ScrollBouncePhysics, BeginKeepsTheDisplayedOffset) {
  std::mt19937 random(20261216);
  std::uniform_real_distribution<f32> shown(-35, 35), extent(100, 1200);
  for (int i = 0; i < 2000; i++) {
    // A released overscroll picked up again.
    ScrollBouncePhysics p = Physics();
    p.offset = shown(random);
    p.extent = extent(random);
    f32 before = p.Offset();
    p.Begin(extent(random));
    ASSERT_NEAR(p.Offset(), before, 2e-3) << "released " << before << " extent " << p.extent;
    EXPECT_TRUE(p.dragging);
    // A drag picked up again (a new gesture during a pull).
    f32 during = p.Offset();
    p.Begin(extent(random));
    ASSERT_NEAR(p.Offset(), during, 2e-3) << "dragging " << during;
  }
  // Without an overscroll the extent is taken from the call, at least 1.
  ScrollBouncePhysics q = Physics();
  q.Begin(0.25f);
  EXPECT_EQ(q.extent, 1);
  q.Reset();
  q.Begin(kNaN);
  EXPECT_EQ(q.extent, 1);
  EXPECT_FALSE(q.suppressing);
}

TEST(ScrollBouncePhysics, PullsSpillWhatCrossesTheEdge) {
  struct Case {
    f32 offset, delta, spill, after;
  } cases[] = {
      {20, -30, -10, 0},  // back over the edge: the rest is ordinary scrolling
      {20, 10, 0, 30},   {-3, -5, 0, -8},   {0, 5, 0, 5}, {0, -5, 0, -5}, {-3, 3, 0, 0},  // lands on the edge
      {-3, 10, 7, 0},    {20, kNaN, 0, 20},                                               // not a number: dropped
      {20, kInf, 0, 20},
  };
  for (const Case& c : cases) {
    ScrollBouncePhysics p = Physics();
    p.dragging = true;
    p.offset = c.offset;
    ScrollBouncePull r = p.Pull(c.delta);
    EXPECT_FLOAT_EQ(r.spill, c.spill) << c.offset << " " << c.delta;
    EXPECT_FLOAT_EQ(r.offset, c.after) << c.offset << " " << c.delta;
    EXPECT_FLOAT_EQ(p.offset, c.after) << c.offset << " " << c.delta;
  }
}

TEST(ScrollBouncePhysics, ReleaseHoldsAndSuppresses) {
  ScrollBouncePhysics p = Physics();
  p.Begin(300);
  p.Pull(200);
  f32 shown = p.Offset();
  EXPECT_FLOAT_EQ(p.Release(), shown);
  EXPECT_FALSE(p.dragging);
  EXPECT_TRUE(p.suppressing);
  EXPECT_FLOAT_EQ(p.Offset(), shown);
  ScrollBouncePhysics none = Physics();
  none.Begin(300);
  EXPECT_EQ(none.Release(), 0);
  EXPECT_FALSE(none.suppressing);
}

// The largest |offset| along the spring's path, stepped finely.
f32 Peak(ScrollBouncePhysics p) {
  f32 peak = std::fabs(p.offset);
  for (int i = 0; i < 4000 && p.Step(0.0005f); i++) peak = std::fmax(peak, std::fabs(p.offset));
  return peak;
}

TEST(ScrollBouncePhysics, LetGoNeverPeaksPastTheLimit) {
  const f32 pulls[] = {5, 100, 800, -40, -3000};
  const f32 speeds[] = {0, 50, 400, 5000, 1e5f, 1e7f};
  for (f32 pull : pulls) {
    for (f32 speed : speeds) {
      ScrollBouncePhysics p = Physics();
      p.Begin(300);
      p.Pull(pull);
      f32 a = p.Offset();
      p.LetGo(pull > 0 ? speed : -speed);  // outward
      EXPECT_FALSE(p.dragging);
      EXPECT_FLOAT_EQ(p.offset, a);
      EXPECT_LE(Peak(p), 36 + 1e-3f) << pull << " " << speed;
    }
  }
  // Closed form without the cap: offset a, outward speed g gives velocity g − ω·a.
  ScrollBouncePhysics slow = Physics();
  slow.Begin(300);
  slow.Pull(100);
  f32 a = slow.Offset();
  slow.LetGo(10);
  EXPECT_NEAR(slow.velocity, 10 - 12.5f * a, 1e-2);
}

TEST(ScrollBouncePhysics, LetGoIgnoresAVelocityBackTowardTheEdge) {
  ScrollBouncePhysics p = Physics();
  p.Begin(300);
  p.Pull(200);
  f32 a = p.Offset();
  p.LetGo(-5000);
  EXPECT_NEAR(p.velocity, -12.5f * a, 1e-2);
  ScrollBouncePhysics q = Physics();
  q.Begin(300);
  q.Pull(200);
  q.LetGo(kNaN);
  EXPECT_NEAR(q.velocity, -12.5f * a, 1e-2);
}

TEST(ScrollBouncePhysics, StepFollowsTheClosedFormAndSettles) {
  ScrollBouncePhysics p = Physics();
  p.offset = 20;
  p.velocity = 0;
  ASSERT_TRUE(p.Step(0.1f));
  // x(t) = (x0 + (v0 + ω·x0)·t)·e^(−ω·t) with ω = 12.5: (20 + 250·0.1)·e^(−1.25).
  EXPECT_NEAR(p.offset, 45 * std::exp(-1.25f), 1e-3);
  EXPECT_NEAR(p.velocity, std::exp(-1.25f) * (0 - 0.1f * 250 * 12.5f), 1e-2);
  // A negative or non-finite step behaves as 0.
  for (f32 dt : {-1.f, kNaN, 0.f}) {
    ScrollBouncePhysics q = Physics();
    q.offset = 20;
    q.velocity = 3;
    EXPECT_TRUE(q.Step(dt));
    EXPECT_FLOAT_EQ(q.offset, 20);
    EXPECT_FLOAT_EQ(q.velocity, 3);
  }
  EXPECT_FALSE(p.Step(10));  // settles to exactly 0
  EXPECT_EQ(p.offset, 0);
  EXPECT_EQ(p.velocity, 0);
  EXPECT_FALSE(p.Step(0.1f));  // nothing to move
  ScrollBouncePhysics dragging = Physics();
  dragging.Begin(300);
  dragging.Pull(50);
  EXPECT_FALSE(dragging.Step(0.1f));
  EXPECT_FLOAT_EQ(dragging.offset, 50);
}

TEST(ScrollBouncePhysics, NoSpringSnapsBack) {
  ScrollBouncePhysics p = Physics();
  p.motion.period_ms = 0;
  p.Begin(300);
  p.Pull(200);
  p.LetGo(100);
  EXPECT_EQ(p.offset, 0);
  EXPECT_EQ(p.velocity, 0);
  p.offset = 12;
  p.velocity = 4;
  EXPECT_FALSE(p.Step(0.01f));
  EXPECT_EQ(p.offset, 0);
  EXPECT_EQ(p.velocity, 0);
}

TEST(ScrollBounceSuppression, LiftsOnAPauseOrAReversal) {
  struct Event {
    double now;
    f32 delta;
    bool lifts;
  };
  // After a release on the top side (+1): the first event lifts only by reversing.
  ScrollBounceSuppression s;
  s.direction = 1;
  const Event events[] = {
      {10.0, 5, false},                      // first event, same direction
      {10.01, 4, false},                     // momentum every few milliseconds
      {10.02, 0, false}, {10.03, -2, true},  // the other way
      {10.2, 3, false},                      // 0.17 s
      {10.5, 3, true},                       // a pause of 0.25 s or more
  };
  for (const Event& e : events) EXPECT_EQ(s.Lifts(e.now, e.delta), e.lifts) << e.now;
  ScrollBounceSuppression fresh;
  EXPECT_FALSE(fresh.Lifts(1.0, -3));  // no side remembered, no previous event
}

TEST(ScrollBounceSuppression, ReleaseRemembersTheSideWhenAsked) {
  struct Case {
    f32 pull;
    bool remember;
    f32 direction;
  } cases[] = {{200, true, 1}, {-200, true, -1}, {200, false, 0}, {0, true, 0}};
  for (const Case& c : cases) {
    ScrollBouncePhysics p = Physics();
    p.Begin(300);
    p.Pull(c.pull);
    ScrollBounceSuppression s;
    s.direction = 5;
    s.Release(&p, c.remember);
    EXPECT_FALSE(p.dragging);
    EXPECT_EQ(p.suppressing, c.pull != 0) << c.pull;
    EXPECT_EQ(s.direction, c.direction) << c.pull << " " << c.remember;
  }
}

TEST(ScrollBounceCatch, ARestingFingerCatches) {
  struct Step {
    u8 phase;
    f32 delta;
  };
  struct Case {
    const char* name;
    Step steps[4];
    int count;
    bool caught;
  } cases[] = {
      {"rest and lift", {{TouchBegan, 0}, {TouchMoved, 3}, {TouchEnded, 0}}, 3, true},
      {"starts moving", {{TouchBegan, 2}, {TouchEnded, 0}}, 2, false},
      {"nine points", {{TouchBegan, 0}, {TouchMoved, 5}, {TouchMoved, -4}, {TouchEnded, 0}}, 4, false},
      {"eight points", {{TouchBegan, 0}, {TouchMoved, 5}, {TouchMoved, -3}, {TouchEnded, 0}}, 4, true},
      {"cancelled", {{TouchBegan, 0}, {TouchCancelled, 0}}, 2, false},
      {"no start", {{TouchMoved, 0}, {TouchEnded, 0}}, 2, false},
  };
  for (const Case& c : cases) {
    ScrollBounceCatch k;
    bool caught = false;
    for (int i = 0; i < c.count; i++) caught = k.Observe(c.steps[i].phase, c.steps[i].delta);
    EXPECT_EQ(caught, c.caught) << c.name;
    EXPECT_FALSE(k.armed) << c.name;
  }
}

TEST(ScrollBouncePhysics, SteppingAllocatesNothing) {
  ScrollBouncePhysics p = Physics();
  ScrollOverscroll over;
  over.SetMotion(ScrollBounceMotion::Default());
  float content = 0;
  auto by = [](void* user, float delta) {
    float* at = static_cast<float*>(user);
    float y = std::fmax(std::fmin(*at + delta, 0.f), -500.f);
    float applied = y - *at;
    *at = y;
    return applied;
  };
  long before = heap_news::HeapNews();
  for (int round = 0; round < 50; round++) {
    p.Begin(300);
    p.Pull(400);
    p.LetGo(2000);
    while (p.Step(1.f / 60)) {}
    over.Packet(40, TouchBegan, 300, round, by, &content);
    over.Packet(0, TouchEnded, 300, round + 0.01, by, &content);
    for (int frame = 1; frame < 200 && over.Step(round + 0.01 + frame / 60.0); frame++) {}
  }
  EXPECT_EQ(heap_news::HeapNews(), before);
  EXPECT_EQ(over.Shown(), 0);
}

}  // namespace scroll_bounce_physics_test
}  // namespace vorn
