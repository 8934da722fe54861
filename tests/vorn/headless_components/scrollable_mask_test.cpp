// The wheel bits a scroller takes, and the scroll identity it gets from its path unless it has
// a scroll id of its own.

#include "vorn/headless_components/scrollable_mask.h"

#include <gtest/gtest.h>

#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/hit_records.h"

namespace vorn {
namespace {

TEST(ScrollableMaskTest, MarksTheWheelMotionsAndKeepsAScrollIdOfItsOwn) {
  struct Case {
    const char* name;
    int axis;  // -1: the vertical wheel
    int scrollId;
    u8 bits;
    bool fromPath;
  } cases[] = {
      {"horizontal", 0, 0, ScrollFilterHorizontal, true},
      {"vertical", 1, 0, ScrollFilterVertical, true},
      {"vertical wheel", -1, 0, ScrollVerticalToHorizontal, true},
      {"with its own id", -1, 42, ScrollVerticalToHorizontal, false},
  };
  base::Arena* arena = base::ArenaNew();
  for (const Case& c : cases) {
    El* el = Div(arena);
    if (c.scrollId) el->ScrollId(c.scrollId);
    El* out = c.axis < 0 ? ScrollableMask::ApplyVerticalWheel(el) : ScrollableMask::Apply(el, c.axis);
    EXPECT_EQ(out, el) << c.name;
    EXPECT_EQ(el->scrollMask, c.bits) << c.name;
    EXPECT_EQ(el->scrollId, c.scrollId) << c.name;
    EXPECT_EQ((el->elFlags & ElScrollFromPath) != 0, c.fromPath) << c.name;
  }
  // Bits add up: a horizontal scroller that also takes the vertical wheel.
  El* both = ScrollableMask::ApplyVerticalWheel(ScrollableMask::Apply(Div(arena), 0));
  EXPECT_EQ(both->scrollMask, ScrollFilterHorizontal | ScrollVerticalToHorizontal);
  EXPECT_EQ(ScrollableMask::Apply(nullptr, 0), nullptr);
  EXPECT_EQ(ScrollableMask::ApplyVerticalWheel(nullptr), nullptr);
  base::ArenaDelete(arena);
}

}  // namespace
}  // namespace vorn
