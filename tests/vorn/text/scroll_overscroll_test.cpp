// The overscroll record: a packet's delta is split into the part the content takes and the
// stretch past its end, a stretch is paid back before the content scrolls again, the packet
// clock clears the history after a pause unless stretched, and a reset keeps the motion.

#include "vorn/text/scroll_overscroll.h"

#include <gtest/gtest.h>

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
  EXPECT_TRUE(o.stretched);
  EXPECT_FLOAT_EQ(o.stretch, -30);
  EXPECT_LT(o.Shown(), 0);
  EXPECT_TRUE(o.Packet(50, 1, 300, 1.02, &Content::By, &c));  // pays the stretch back first
  EXPECT_FALSE(o.stretched);
  EXPECT_EQ(c.offset, -80);
  EXPECT_TRUE(o.phased);
  o.Packet(-500, 1, 300, 1.03, &Content::By, &c);
  EXPECT_TRUE(o.Packet(-5, 2, 300, 1.04, &Content::By, &c));  // released: the band lets go
  EXPECT_FALSE(o.stretched);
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
  o.stretched = true;  // a stretched band keeps its history through a pause
  o.NotePacket(0, 9.0);
  EXPECT_EQ(o.samples, 1);
  EXPECT_TRUE(o.phased);
  o.Reset();
  EXPECT_EQ(o.samples, 0);
  EXPECT_FALSE(o.has_time);
}

}  // namespace scroll_overscroll_test
}  // namespace vorn
