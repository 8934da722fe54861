// Refinement and resolution of state styles: whole groups only, later overrides winning.

#include <gtest/gtest.h>

#include "vorn/elements/state_style.h"

namespace vorn {
namespace {

constexpr Rgba kRed = RgbaHex(0xff0000), kBlue = RgbaHex(0x0000ff), kGrey = RgbaHex(0x777777);

TEST(StateStyleRefine, CopiesWholeGroupsAndKeepsBits) {
  StateStyle target;
  target.style.radius = 4;
  target.mask = StyleField::Radius;
  StateStyle source;
  source.style.border = 2;
  source.style.borderColor = kRed;
  source.style.borderL = 5;
  source.style.fontSize = 30;
  source.style.opacity = 0.25f;
  // All-sides width with its colour, a left width without the colour, a font size (no group) and
  // opacity.
  source.mask = StyleField::BorderWidth | StyleField::BorderColor | StyleField::BorderL | StyleField::FontSize |
                StyleField::Opacity;
  StateStyleRefine(&target, source);
  EXPECT_FLOAT_EQ(target.style.border, 2);
  EXPECT_EQ(target.style.borderColor, kRed);
  EXPECT_FLOAT_EQ(target.style.opacity, 0.25f);
  EXPECT_FLOAT_EQ(target.style.fontSize, 0);  // not a state-style group
  EXPECT_FLOAT_EQ(target.style.radius, 4);    // never cleared
  EXPECT_EQ(target.mask, StyleField::Radius | StyleField::BorderWidth | StyleField::BorderColor | StyleField::BorderL |
                             StyleField::Opacity);
  // The left width is a whole group too: the shared colour bit is set.
  EXPECT_FLOAT_EQ(target.style.borderL, 5);

  StateStyle lone;
  lone.style.borderT = 9;
  lone.mask = StyleField::BorderT;  // a top width without its colour is no whole group
  StateStyle t2;
  StateStyleRefine(&t2, lone);
  EXPECT_FLOAT_EQ(t2.style.borderT, 0);
  EXPECT_EQ(t2.mask, 0u);
  StateStyleRefine(nullptr, lone);
}

TEST(StateStyleResolve, LaterOverridesWinAndNullsAreSkipped) {
  StateStyle base;
  base.style.bg = BackgroundSolidOf(kGrey);
  base.style.padL = 3;
  base.mask = StyleField::Bg | StyleField::Pad;
  StateStyle first, second;
  first.style.bg = BackgroundSolidOf(kRed);
  first.style.fg = kRed;
  first.mask = StyleField::Bg | StyleField::Fg;
  second.style.bg = BackgroundSolidOf(kBlue);
  second.mask = StyleField::Bg;
  const StateStyle* overrides[] = {&first, nullptr, &second};
  StateStyle r = StateStyleResolve(base, overrides, 3);
  EXPECT_EQ(r.style.bg.color, kBlue);
  EXPECT_EQ(r.style.fg, kRed);
  EXPECT_FLOAT_EQ(r.style.padL, 3);
  EXPECT_EQ(r.mask, StyleField::Bg | StyleField::Pad | StyleField::Fg);
  EXPECT_EQ(base.style.bg.color, kGrey);  // the base itself is untouched

  r = StateStyleResolve(base, overrides, 0);
  EXPECT_EQ(r.style.bg.color, kGrey);
  r = StateStyleResolve(base, nullptr, 3);
  EXPECT_EQ(r.mask, base.mask);
}

}  // namespace
}  // namespace vorn
