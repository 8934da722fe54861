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

TEST(ScrollableMaskTest, BuilderMarksItsTargetWithIdAndDebugOutline) {
  base::Arena* arena = base::ArenaNew();
  Ctx ctx;
  ctx.arena = arena;
  struct Case {
    const char* name;
    int axis;  // -1: the vertical wheel
    const char* id;
    bool debug;
    u8 bits;
  } cases[] = {
      {"horizontal", 0, nullptr, false, ScrollFilterHorizontal},
      {"vertical with id", 1, "rows", false, ScrollFilterVertical},
      {"vertical wheel, debug", -1, nullptr, true, ScrollVerticalToHorizontal},
  };
  for (const Case& c : cases) {
    El* target = Div(arena)->Id(base::Str("own"))->ScrollId(9);
    ScrollableMask* m =
        c.axis < 0 ? ScrollableMask::VerticalWheel(&ctx, target) : ScrollableMask::New(&ctx, c.axis, target);
    ASSERT_NE(m, nullptr) << c.name;
    El* out = m->Id(base::Str(c.id))->Debug(c.debug)->IntoEl();
    EXPECT_EQ(out, target) << c.name;
    EXPECT_EQ(target->scrollMask, c.bits) << c.name;
    // A given id becomes the path id and moves the scroll identity to the path; else the
    // target keeps its own scroll id.
    EXPECT_TRUE(base::StrEq(target->id, c.id ? c.id : "own")) << c.name;
    EXPECT_EQ((target->elFlags & ElClickFromPath) != 0, c.id != nullptr) << c.name;
    EXPECT_EQ((target->elFlags & ElScrollFromPath) != 0, c.id != nullptr) << c.name;
    EXPECT_EQ(target->style.border, c.debug ? 1 : 0) << c.name;
    if (c.debug) {
      EXPECT_EQ(target->style.borderColor, RgbaHex(0xffff00)) << c.name;
    }
  }
  // Without a target: a new, empty element and no bits anywhere.
  El* empty = ScrollableMask::New(&ctx, 1, nullptr)->Id(base::Str("x"))->Debug(true)->IntoEl();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->scrollMask, 0);
  EXPECT_EQ(empty->firstChild, nullptr);
  EXPECT_EQ(empty->style.border, 0);
  Ctx heap;
  EXPECT_EQ(ScrollableMask::New(&heap, 0, Div(arena)), nullptr);  // a builder needs the frame arena
  base::ArenaDelete(arena);
}

}  // namespace
}  // namespace vorn
