// The logical element setters under both layout directions of an application.

#include <gtest/gtest.h>

#include "vorn/elements/element.h"
#include "vorn/runtime/layout_direction.h"

namespace vorn {
namespace {

// Each test sets the direction in an application global, builds elements in a per-test arena and
// reads back the physical left and right fields. The setters have already turned start and end
// into a side when they return, so the direction must be set before an element's chain runs.
class LogicalSetters : public ::testing::Test {
 protected:
  void SetUp() override {
    app = AppMake(false);
    arena = base::ArenaNew();
  }
  void TearDown() override {
    base::ArenaDelete(arena);
    AppRelease(app);
  }
  void SetRtl(bool rtl) { AppGlobalEnsure<GlobalLayoutDirection>(app)->value = rtl ? LayoutRtl : LayoutLtr; }
  App* app = nullptr;
  base::Arena* arena = nullptr;
};

TEST_F(LogicalSetters, StartAndEndFollowTheDirection) {
  for (bool rtl : {false, true}) {
    SetRtl(rtl);
    El* el = Div(arena)->PadS(3, app)->PadE(4, app)->MarginS(5, app)->MarginE(6, app);
    el->InsetS(7, app)->BorderS(2, RgbaHex(0x112233), app)->FlexRowDir(app)->TextStart(app);
    const ElStyle& s = el->style;
    EXPECT_EQ(s.padL, rtl ? 4 : 3) << rtl;
    EXPECT_EQ(s.padR, rtl ? 3 : 4) << rtl;
    EXPECT_EQ(s.marginL, rtl ? 6 : 5) << rtl;
    EXPECT_EQ(s.marginR, rtl ? 5 : 6) << rtl;
    // An inset side that no setter wrote reads -1, so under right to left the 7 is on the right
    // and the left stays -1.
    EXPECT_EQ(el->Insets().left, rtl ? -1 : 7) << rtl;
    EXPECT_EQ(el->Insets().right, rtl ? 7 : -1) << rtl;
    EXPECT_EQ(s.borderL, rtl ? 0 : 2) << rtl;
    EXPECT_EQ(s.borderR, rtl ? 2 : 0) << rtl;
    EXPECT_EQ(s.borderColor.g, 0x22);
    EXPECT_EQ(s.direction, rtl ? 2 : 0) << rtl;                  // row-reverse under right to left
    // Bits 3 and 4 hold the alignment plus one: right is stored as 3 and decodes to 2.
    EXPECT_EQ(((s.textBits >> 3) & 3) - 1, rtl ? 2 : 0) << rtl;  // right or left alignment
    El* end = Div(arena)->InsetE(1, app)->BorderE(1, RgbaHex(0), app)->TextEnd(app);
    EXPECT_EQ(end->Insets().right, rtl ? -1 : 1);
    EXPECT_EQ(end->style.borderR, rtl ? 0 : 1);
    EXPECT_EQ(((end->style.textBits >> 3) & 3) - 1, rtl ? 0 : 2);
  }
}

TEST_F(LogicalSetters, LogicalMarginClearsTheAutoMark) {
  SetRtl(true);
  // Right to left is needed here: the end margin then lands on the left, the side MlAuto marked,
  // and must drop bit 0 as it writes 3.
  El* el = Div(arena)->MlAuto()->MarginE(3, app);
  EXPECT_EQ(el->style.marginAuto & 1, 0);
  EXPECT_EQ(el->style.marginL, 3);
}

TEST_F(LogicalSetters, StartRadiusSetsTheTwoStartCorners) {
  struct Case {
    bool rtl, end;
    float tl, tr, br, bl;
  } cases[] = {
      {false, false, 8, 4, 4, 8},
      {true, false, 4, 8, 8, 4},
      {false, true, 4, 8, 8, 4},
      {true, true, 8, 4, 4, 8},
  };
  for (const Case& c : cases) {
    SetRtl(c.rtl);
    El* el = Div(arena)->Radius(4);
    if (c.end) el->RadiusE(8, app);
    else el->RadiusS(8, app);
    const ElStyle& s = el->style;
    EXPECT_EQ(s.radiusTL, c.tl);
    EXPECT_EQ(s.radiusTR, c.tr);
    EXPECT_EQ(s.radiusBR, c.br);
    EXPECT_EQ(s.radiusBL, c.bl);
    // The single radius takes the larger top corner, 8 out of 4 and 8, in each of the four rows.
    EXPECT_EQ(s.radius, 8);
    EXPECT_TRUE(s.flags & StylePerCornerRadii);
  }
  // Corner radii already in use are kept on the other side.
  SetRtl(false);
  El* el = Div(arena)->Corners(1, 2, 3, 4)->RadiusS(6, app);
  EXPECT_EQ(el->style.radiusTR, 2);
  EXPECT_EQ(el->style.radiusBR, 3);
  EXPECT_EQ(el->style.radiusTL, 6);
  EXPECT_EQ(el->style.radiusBL, 6);
}

TEST_F(LogicalSetters, NoApplicationReadsLeftToRight) {
  // A null application is accepted, so start is the left side.
  El* el = Div(arena)->PadS(3, nullptr);
  EXPECT_EQ(el->style.padL, 3);
}

}  // namespace
}  // namespace vorn
