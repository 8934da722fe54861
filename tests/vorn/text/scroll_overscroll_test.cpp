// The overscroll record: a packet's delta is split into the part the content takes and the
// stretch past its end, a stretch is paid back before the content scrolls again, the end of the
// gesture hands the band to the return spring, the packet clock clears the history after a pause
// unless stretched, and a reset keeps the motion.

#include "vorn/text/scroll_overscroll.h"

#include "vorn/runtime/input_records.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace scroll_overscroll_test {

// A content of `room` points above and below the current place, in the offset convention.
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

TEST(ScrollOverscroll, SplitsPacketsIntoScrollAndStretch) {
  ScrollOverscroll o;
  o.SetMotion(ScrollBounceMotion::Default());
  Content c;
  EXPECT_FALSE(o.Packet(-60, 0, 300, 1.0, &Content::By, &c));  // all in range
  EXPECT_EQ(c.offset, -60);
  EXPECT_TRUE(o.Packet(-70, 1, 300, 1.01, &Content::By, &c));  // 40 past the bottom
  EXPECT_EQ(c.offset, -100);
  EXPECT_TRUE(o.Stretched());
  EXPECT_FLOAT_EQ(o.physics.offset, -30);
  EXPECT_LT(o.Shown(), 0);
  EXPECT_TRUE(o.Packet(50, 1, 300, 1.02, &Content::By, &c));  // pays the stretch back first
  EXPECT_FALSE(o.Stretched());
  EXPECT_EQ(c.offset, -80);
  EXPECT_TRUE(o.phased);
  o.Packet(-500, 1, 300, 1.03, &Content::By, &c);
  float pulled = o.Shown();
  EXPECT_LT(pulled, -20);
  // Released: the band stays where it shows and the return spring takes it back.
  EXPECT_TRUE(o.Packet(-5, 2, 300, 1.04, &Content::By, &c));
  EXPECT_FALSE(o.Stretched());
  EXPECT_FALSE(o.physics.dragging);
  EXPECT_LE(o.Shown(), pulled);  // held where it shows, not snapped back
  EXPECT_LT(o.Shown(), 0);
  EXPECT_TRUE(o.Advance(2.0));  // the first frame after the release starts the spring's clock
  EXPECT_TRUE(o.animating);
  float before = o.Shown();
  EXPECT_TRUE(o.Advance(2.05));
  EXPECT_GT(o.Shown(), before);  // moving back toward the edge
  EXPECT_LT(o.Shown(), 0);
  EXPECT_FALSE(o.Advance(4.0));  // settled
  EXPECT_EQ(o.Shown(), 0);
  EXPECT_FALSE(o.animating);
  EXPECT_EQ(c.offset, -100);
}

TEST(ScrollOverscroll, APacketPicksASpringingBandUpWhereItShows) {
  ScrollOverscroll o;
  Content c;
  c.offset = -100;
  o.Packet(-200, TouchBegan, 300, 1.0, &Content::By, &c);
  o.Packet(0, TouchEnded, 300, 1.01, &Content::By, &c);
  o.Advance(1.02);
  o.Advance(1.05);
  float shown = o.Shown();
  ASSERT_LT(shown, 0);
  o.Packet(0, TouchBegan, 300, 1.06, &Content::By, &c);  // a finger down again: no jump
  EXPECT_TRUE(o.Stretched());
  EXPECT_NEAR(o.Shown(), shown, 1e-3);
  // Pulling back over the edge: what is left after the band scrolls the content.
  o.Packet(150, TouchMoved, 300, 1.07, &Content::By, &c);
  EXPECT_FALSE(o.Stretched());
  EXPECT_GT(c.offset, -100);
  EXPECT_LT(c.offset, -50);
  float at = c.offset;
  o.Packet(NAN, TouchMoved, 300, 1.08, &Content::By, &c);  // not a number: nothing moves
  EXPECT_EQ(c.offset, at);
  EXPECT_EQ(o.Shown(), 0);
}

TEST(ScrollOverscroll, PacketClockClearsHistoryAfterAPause) {
  ScrollOverscroll o;
  Content c;
  o.Packet(-1, 1, 300, 5.0, &Content::By, &c);
  o.Packet(-1, 1, 300, 5.1, &Content::By, &c);
  EXPECT_EQ(o.samples, 2);
  EXPECT_FALSE(o.phased);  // moved packets only
  o.NotePacket(1, 5.4);    // 0.3 s later
  EXPECT_EQ(o.samples, 0);
  o.Packet(-1, 1, 300, 5.45, &Content::By, &c);
  o.physics.dragging = true;  // a stretched band keeps its history through a pause
  o.physics.offset = -5;
  o.NotePacket(0, 9.0);
  EXPECT_EQ(o.samples, 1);
  EXPECT_TRUE(o.phased);
  o.Reset();
  EXPECT_EQ(o.samples, 0);
  EXPECT_FALSE(o.has_time);
}

}  // namespace scroll_overscroll_test
}  // namespace vorn
