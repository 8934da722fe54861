// The overscroll record: a packet's delta is split into the part the content takes and the pull
// past its end, a pull is paid back before the content scrolls again, a release hands 31 % of the
// measured speed to the spring only when it was measured within 50 ms, momentum running into an
// edge starts the spring, the packet clock forgets the samples after a pause unless pulled, the
// sample window stays bounded on a clock that does not move, and the spring settles.

#include "vorn/text/scroll_overscroll.h"

#include "vorn/runtime/input_records.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace scroll_overscroll_test {

// A content `max` points long in the offset convention: 0 at the top, -max at the bottom.
struct Content {
  float offset = 0, max = 100;
  static float By(void* user, float delta) {
    Content* c = static_cast<Content*>(user);
    float y = c->offset + delta;
    y = y < -c->max ? -c->max : y > 0 ? 0 : y;
    float applied = y - c->offset;
    c->offset = y;
    return applied;
  }
};

// The spring's angular frequency for the default period of 502.655 ms.
constexpr float kOmega = 12.5f;
// Times in 1/64 s steps, exact in binary, so the 50 ms window's edges are not a rounding matter.
constexpr double kTick = 1.0 / 64;

ScrollOverscroll Fresh() {
  ScrollOverscroll o;
  o.SetMotion(ScrollBounceMotion::Default());
  return o;
}

TEST(ScrollOverscroll, SplitsPacketsIntoScrollAndPull) {
  ScrollOverscroll o = Fresh();
  Content c;
  EXPECT_FALSE(o.Packet(-60, TouchBegan, 300, 1.0, &Content::By, &c));  // all in range
  EXPECT_EQ(c.offset, -60);
  EXPECT_TRUE(o.Packet(-70, TouchMoved, 300, 1.01, &Content::By, &c));  // 30 past the bottom
  EXPECT_EQ(c.offset, -100);
  EXPECT_TRUE(o.Pulling());
  EXPECT_FLOAT_EQ(o.physics.offset, -30);
  EXPECT_LT(o.Shown(), 0);
  EXPECT_TRUE(o.Packet(50, TouchMoved, 300, 1.02, &Content::By, &c));  // pays the pull back first
  EXPECT_EQ(o.physics.offset, 0);
  EXPECT_EQ(c.offset, -80);
  EXPECT_TRUE(o.phase_seen);
  o.Packet(-500, TouchMoved, 300, 1.03, &Content::By, &c);
  float pulled = o.Shown();
  EXPECT_LT(pulled, -20);
  // Released: the spring starts from where the band shows, not snapped back.
  EXPECT_TRUE(o.Packet(-5, TouchEnded, 300, 1.04, &Content::By, &c));
  EXPECT_FALSE(o.Pulling());
  EXPECT_TRUE(o.springing);
  EXPECT_LE(o.Shown(), pulled);
  EXPECT_TRUE(o.stepping);
  EXPECT_TRUE(o.Step(1.04 + 1.0 / 60));
  EXPECT_LT(o.Shown(), 0);
  EXPECT_FALSE(o.Step(4.0));  // settled
  EXPECT_EQ(o.Shown(), 0);
  EXPECT_FALSE(o.stepping);
  EXPECT_EQ(c.offset, -100);
}

TEST(ScrollOverscroll, ARawPullShowsThroughTheResistanceAndTheLimit) {
  ScrollOverscroll o = Fresh();
  Content c;
  o.Packet(100, TouchBegan, 500, 1.0, &Content::By, &c);  // at the top: nothing scrolls
  EXPECT_EQ(c.offset, 0);
  EXPECT_NEAR(o.Shown(), 7.287f, 0.001f);
  // A raw pull of 1000: f = 75 / 1.15 = 65.2, shown as 36 tanh(65.2 / 36) = 34.1, short of the limit.
  for (int i = 1; i < 10; i++) o.Packet(100, TouchMoved, 500, 1.0 + i * kTick, &Content::By, &c);
  EXPECT_NEAR(o.Shown(), 34.1f, 0.05f);
}

TEST(ScrollOverscroll, PullingBackPastTheEdgeScrollsTheRest) {
  ScrollOverscroll o = Fresh();
  Content c;
  c.offset = 0;
  o.Packet(50, TouchBegan, 500, 1.0, &Content::By, &c);
  ASSERT_EQ(o.physics.offset, 50);
  o.Packet(-80, TouchMoved, 500, 1.01, &Content::By, &c);
  EXPECT_EQ(o.physics.offset, 0);
  EXPECT_EQ(o.Shown(), 0);
  EXPECT_EQ(c.offset, -30);
}

// Pulls at the top by 15.625 points every 1/64 s (1000 points per second), then ends the
// gesture `late` seconds after the last moving packet.
struct ReleaseCase {
  double late;
  float handed;  // the speed the let-go gets
};

TEST(ScrollOverscroll, AReleaseHandsOnTheSpeedMeasuredWithin50Ms) {
  ReleaseCase cases[] = {{0.03, 310}, {0.0, 310}, {0.0625, 0}, {0.3, 0}};
  for (const ReleaseCase& rc : cases) {
    ScrollOverscroll o = Fresh();
    Content c;
    double t = 1.0;
    o.Packet(0, TouchBegan, 500, t, &Content::By, &c);
    for (int i = 1; i <= 6; i++) o.Packet(15.625f, TouchMoved, 500, t + i * kTick, &Content::By, &c);
    ASSERT_FLOAT_EQ(o.velocity_estimate, 1000) << rc.late;
    float shown = o.Shown();
    ASSERT_GT(shown, 0);
    EXPECT_TRUE(o.Packet(0, TouchEnded, 500, t + 6 * kTick + rc.late, &Content::By, &c));
    EXPECT_FALSE(o.Pulling());
    EXPECT_FLOAT_EQ(o.physics.offset, shown) << rc.late;
    // The spring's velocity is the release speed less omega times the offset.
    EXPECT_NEAR(o.physics.velocity, rc.handed - kOmega * shown, 0.01f) << rc.late;
  }
}

TEST(ScrollOverscroll, MomentumIntoTheBottomEdgeStartsTheSpring) {
  ScrollOverscroll o = Fresh();
  Content c;
  c.offset = -70;
  double t = 1.0;
  o.Packet(0, TouchBegan, 500, t - kTick, &Content::By, &c);
  o.Packet(-10, TouchMoved, 500, t, &Content::By, &c);
  EXPECT_FALSE(o.Packet(0, TouchEnded, 500, t + kTick, &Content::By, &c));  // nothing pulled
  EXPECT_EQ(c.offset, -80);
  EXPECT_FALSE(o.springing);
  // Momentum arrives as moved packets after the end of the gesture.
  o.Packet(-10, TouchMoved, 500, t + 2 * kTick, &Content::By, &c);
  o.Packet(-10, TouchMoved, 500, t + 3 * kTick, &Content::By, &c);
  EXPECT_EQ(c.offset, -100);
  EXPECT_FALSE(o.springing);
  EXPECT_TRUE(o.Packet(-10, TouchMoved, 500, t + 4 * kTick, &Content::By, &c));  // into the edge
  EXPECT_TRUE(o.springing);
  // Speed over the last 62.5 ms: 30 points after the oldest kept sample, -480 points per second.
  EXPECT_FLOAT_EQ(o.velocity_estimate, -480);
  EXPECT_NEAR(o.physics.velocity, 0.31f * -480, 0.01f);
  float deepest = 0;
  int frames = 0;
  while (o.Step(t + 4 * kTick + (frames + 1) / 60.0) && frames < 1000) {
    deepest = std::fmin(deepest, o.Shown());
    frames++;
  }
  EXPECT_LT(deepest, -1);  // past the bottom, then back
  EXPECT_LT(frames, 90);
  EXPECT_EQ(o.Shown(), 0);
}

TEST(ScrollOverscroll, PlainWheelsScrollWithoutABand) {
  ScrollOverscroll o = Fresh();
  Content c;
  for (int i = 0; i < 20; i++) EXPECT_FALSE(o.Packet(-10, TouchMoved, 500, 1.0 + i * kTick, &Content::By, &c));
  EXPECT_EQ(c.offset, -100);
  EXPECT_EQ(o.Shown(), 0);
  EXPECT_FALSE(o.phase_seen);
}

TEST(ScrollOverscroll, TheSpringSettlesWithinABoundedNumberOfFrames) {
  for (float pull : {-40.f, -500.f, -5000.f, 300.f}) {
    ScrollOverscroll o = Fresh();
    Content c;
    c.offset = pull < 0 ? -100 : 0;
    o.Packet(pull, TouchBegan, 500, 1.0, &Content::By, &c);
    o.Packet(pull, TouchMoved, 500, 1.0 + kTick, &Content::By, &c);
    o.Packet(0, TouchEnded, 500, 1.0 + 2 * kTick, &Content::By, &c);
    int frames = 0;
    while (o.Step(1.0 + 2 * kTick + (frames + 1) / 60.0) && frames < 1000) {
      EXPECT_LE(std::fabs(o.Shown()), 36.5f) << pull;  // the release never throws it past the limit
      frames++;
    }
    EXPECT_LT(frames, 90) << pull;
    EXPECT_EQ(o.Shown(), 0) << pull;
    EXPECT_EQ(o.physics.velocity, 0) << pull;
  }
}

TEST(ScrollOverscroll, PacketClockForgetsSamplesAfterAPause) {
  ScrollOverscroll o = Fresh();
  Content c;
  o.Packet(-1, TouchMoved, 300, 5.0, &Content::By, &c);
  o.Packet(-1, TouchMoved, 300, 5.1, &Content::By, &c);
  EXPECT_EQ(o.samples, 2);
  EXPECT_FALSE(o.phase_seen);     // moved packets only
  o.TouchPhase(TouchMoved, 5.4);  // 0.3 s later
  EXPECT_EQ(o.samples, 0);
  EXPECT_FALSE(o.velocity_valid);
  o.Packet(-1, TouchMoved, 300, 5.45, &Content::By, &c);
  o.physics.dragging = true;  // a pulled band keeps its samples through a pause
  o.physics.offset = -5;
  o.TouchPhase(TouchBegan, 9.0);
  EXPECT_EQ(o.samples, 1);
  EXPECT_TRUE(o.phase_seen);
  o.Reset();
  EXPECT_EQ(o.samples, 0);
  EXPECT_FALSE(o.has_packet);
  EXPECT_FLOAT_EQ(o.physics.motion.limit, 36);  // the motion stays
}

TEST(ScrollOverscroll, SamplesStayBoundedAndNonNumbersAreDropped) {
  ScrollOverscroll o = Fresh();
  Content c;
  c.max = 1e9f;
  for (int i = 0; i < 1000; i++) o.Packet(-1, TouchMoved, 300, 2.0, &Content::By, &c);  // a clock that does not move
  EXPECT_EQ(o.samples, kOverscrollSamples);
  EXPECT_TRUE(std::isfinite(o.velocity_estimate));
  float at = c.offset;
  int samples = o.samples;
  EXPECT_FALSE(o.Packet(NAN, TouchMoved, 300, 2.0, &Content::By, &c));
  EXPECT_FALSE(o.Packet(INFINITY, TouchBegan, 300, 2.0, &Content::By, &c));
  EXPECT_EQ(c.offset, at);
  EXPECT_EQ(o.samples, samples);
  EXPECT_FALSE(o.Pulling());
}

TEST(ScrollOverscroll, AFingerRestingOnASpringingBandPicksItUp) {
  ScrollOverscroll o = Fresh();
  Content c;
  c.offset = -100;
  o.Packet(-200, TouchBegan, 300, 1.0, &Content::By, &c);
  o.Packet(0, TouchEnded, 300, 1.01, &Content::By, &c);
  o.Step(1.02);
  o.Step(1.05);
  float shown = o.Shown();
  ASSERT_LT(shown, 0);
  o.Packet(0, TouchBegan, 300, 1.06, &Content::By, &c);  // a finger down again: no jump
  EXPECT_TRUE(o.Pulling());
  EXPECT_NEAR(o.Shown(), shown, 1e-3);
  // Lifted without moving: let go where it shows.
  EXPECT_TRUE(o.Packet(0, TouchEnded, 300, 1.07, &Content::By, &c));
  EXPECT_FALSE(o.Pulling());
  EXPECT_NEAR(o.Shown(), shown, 1e-3);
  EXPECT_NEAR(o.physics.velocity, -kOmega * shown, 0.01f);
}

}  // namespace scroll_overscroll_test
}  // namespace vorn
