#include <gtest/gtest.h>

#include <vector>

#include "vorn/markdown/tokenizer.h"

using namespace markdown;

namespace {

std::vector<Event> DataEvents(i32 count) {
  std::vector<Event> events((size_t)count);
  for (i32 i = 0; i < count; i++) events[(size_t)i] = MakeEvent(i % 2 ? kExit : kEnter, Name::Data, Point{1, i, 0});
  return events;
}

}  // namespace

// The scan compares several events at once: a match in any slot of a block, in a last block that is
// cut short, or none at all, is found at its own index, from any start.
TEST(MarkdownEventWalk, NextNamedEventFindsEveryPlace) {
  for (i32 len = 0; len <= 13; len++) {
    for (i32 at = -1; at < len; at++) {  // -1: no event has the name
      std::vector<Event> events = DataEvents(len);
      if (at >= 0) events[(size_t)at].name = Name::HeadingAtx;
      // A name that shares the byte's other bits, and an event's other bytes holding the name's
      // value, must not count.
      if (len > 0) events[(size_t)(len - 1)].name = (Name)((u8)Name::HeadingAtx ^ 1);
      if (at >= 0 && at == len - 1) events[(size_t)at].name = Name::HeadingAtx;
      for (Event& e : events) {
        if (e.name != Name::HeadingAtx) e.content = (ContentKind)(u8)Name::HeadingAtx;
        e.point.index = (i32)Name::HeadingAtx;
      }
      for (i32 from = 0; from <= len; from++) {
        i32 want = at >= from ? at : len;
        EXPECT_EQ(NextNamedEvent(events.data(), from, len, Name::HeadingAtx), want)
            << "len " << len << " at " << at << " from " << from;
      }
    }
  }
}
