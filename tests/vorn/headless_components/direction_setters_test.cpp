/*
 * Runs the same start and end setters under both layout directions and checks which physical side
 * each one writes.
 */
#include "vorn/headless_components/direction_setters.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(LayoutDirection, StartAndEndFollowTheDirection) {
  base::Arena* arena = base::ArenaNew();
  LayoutDirectionSet(LayoutLtr);
  El* ltr = PadStart(Div(arena), 3);
  MarginEnd(ltr, 4);
  InsetStart(ltr, 5);
  FlexRowDir(ltr);
  EXPECT_EQ(ltr->style.padL, 3);
  EXPECT_EQ(ltr->style.marginR, 4);
  EXPECT_EQ(ltr->style.left, 5);
  EXPECT_EQ(ltr->style.direction, 0);

  LayoutDirectionSet(LayoutRtl);
  El* rtl = PadStart(Div(arena), 3);
  MarginEnd(rtl, 4);
  InsetStart(rtl, 5);
  BorderStart(rtl, 2, RgbaBlack());
  // The order is start-top, end-top, end-bottom, start-bottom, so from right to left 1 lands top
  // right and 3 bottom left.
  CornersDir(rtl, 1, 2, 3, 4);
  FlexRowDir(rtl);
  EXPECT_EQ(rtl->style.padR, 3);
  EXPECT_EQ(rtl->style.padL, 0);
  EXPECT_EQ(rtl->style.marginL, 4);
  EXPECT_EQ(rtl->style.right, 5);
  EXPECT_EQ(rtl->style.borderR, 2);
  EXPECT_EQ(rtl->style.radiusTL, 2);  // the end-top corner sits on the left
  EXPECT_EQ(rtl->style.radiusTR, 1);
  EXPECT_EQ(rtl->style.radiusBR, 4);
  EXPECT_EQ(rtl->style.radiusBL, 3);
  EXPECT_EQ(rtl->style.direction, 2);
  // The direction is set without a context and outlasts this test, so it is put back for later
  // ones.
  LayoutDirectionSet(LayoutLtr);
  base::ArenaDelete(arena);
}

}  // namespace
}  // namespace vorn
