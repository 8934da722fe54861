// The select's action mapping over open, closed and blocked states, and the selection highlight
// rectangles on one line, two lines and several lines, forwards and backwards.

#include <gtest/gtest.h>

#include <string>

#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/select_keys.h"

namespace vorn {
namespace {

TEST(SelectKeys, ActionTable) {
  struct Case {
    const char* name;
    u32 action;
    bool open, blocked;
    SelectAction want;
  };
  const Case cases[] = {
      {"up closed opens", action::SelectUp(), false, false, SelectActionOpen},
      {"down closed opens", action::SelectDown(), false, false, SelectActionOpen},
      {"arrows open go to the list", action::SelectDown(), true, false, SelectActionNone},
      {"confirm closed opens", action::Confirm(), false, false, SelectActionOpen},
      {"confirm open chooses", action::Confirm(), true, false, SelectActionChoose},
      {"cancel open closes", action::Cancel(), true, false, SelectActionClose},
      {"cancel closed does nothing", action::Cancel(), false, false, SelectActionNone},
      {"blocked", action::Confirm(), true, true, SelectActionNone},
      {"other", action::SelectLeft(), false, false, SelectActionNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SelectActionOf(c.action, c.open, c.blocked), c.want);
  }
  EXPECT_EQ(std::string(SelectContext().s, size_t(SelectContext().len)), "Select");
}

TEST(SelectionQuads, OneTwoAndThreeRectangles) {
  Bounds box{0, 0, 100, 200};
  Bounds r[3];
  ASSERT_EQ(SelectionQuadBounds({10, 0}, {30, 0}, box, 20, r), 1);
  EXPECT_FLOAT_EQ(r[0].x, 10);
  EXPECT_FLOAT_EQ(r[0].w, 20);
  EXPECT_FLOAT_EQ(r[0].h, 20);
  // Dragged backwards on one line: the same rectangle.
  ASSERT_EQ(SelectionQuadBounds({30, 0}, {10, 0}, box, 20, r), 1);
  EXPECT_FLOAT_EQ(r[0].x, 10);
  EXPECT_FLOAT_EQ(r[0].w, 20);

  ASSERT_EQ(SelectionQuadBounds({10, 0}, {30, 40}, box, 20, r), 3);
  EXPECT_FLOAT_EQ(r[0].x, 10);
  EXPECT_FLOAT_EQ(r[0].w, 90);
  EXPECT_FLOAT_EQ(r[1].x, 0);
  EXPECT_FLOAT_EQ(r[1].y, 20);
  EXPECT_FLOAT_EQ(r[1].h, 20);  // from y 20 to 40
  EXPECT_FLOAT_EQ(r[1].w, 100);
  EXPECT_FLOAT_EQ(r[2].y, 40);
  EXPECT_FLOAT_EQ(r[2].w, 30);

  // Adjacent lines: no middle rectangle.
  ASSERT_EQ(SelectionQuadBounds({50, 0}, {20, 20}, box, 20, r), 2);
  EXPECT_FLOAT_EQ(r[1].y, 20);
  EXPECT_FLOAT_EQ(r[1].w, 20);
  EXPECT_EQ(SelectionQuadBounds({0, 0}, {1, 1}, box, 20, nullptr), 0);
}

}  // namespace
}  // namespace vorn
