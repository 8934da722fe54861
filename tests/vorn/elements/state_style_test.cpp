// Refinement and resolution of state styles: whole groups only, later overrides winning.

#include <gtest/gtest.h>

#include "vorn/elements/state_style.h"

namespace vorn {
namespace {

constexpr Rgba kRed = RgbaHex(0xff0000), kBlue = RgbaHex(0x0000ff), kGrey = RgbaHex(0x777777);

// The target starts with only a radius and the source has none, so the result must hold the groups
// of both. A field counts only when its mask bit is set, and is copied only as part of a complete
// group.
TEST(StateStyleRefine, CopiesWholeGroupsAndKeepsBits) {
  StateStyle target;
  target.style.radius = 4;
  target.mask = StyleField::Radius;
  StateStyle source;
  source.style.border = 2;
  source.style.borderColor = kRed;
  // A side width forms a group together with the border colour, which all four sides and the
  // overall border share. The source sets that colour bit for the overall border, and this is
  // enough to complete the left side too.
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
  // The source's 30 must not leak through: the field stays 0 and the FontSize bit is missing from
  // the mask below. A bit without its value would make a later reader trust the 0.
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
  // A null target is accepted and nothing is written.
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
  // Applied from left to right over the base: the background goes from grey to red to blue. The
  // red foreground from first survives because second does not have the Fg bit, and the padding
  // comes from the base.
  const StateStyle* overrides[] = {&first, nullptr, &second};
  StateStyle r = StateStyleResolve(base, overrides, 3);
  EXPECT_EQ(r.style.bg.color, kBlue);
  EXPECT_EQ(r.style.fg, kRed);
  EXPECT_FLOAT_EQ(r.style.padL, 3);
  EXPECT_EQ(r.mask, StyleField::Bg | StyleField::Pad | StyleField::Fg);
  EXPECT_EQ(base.style.bg.color, kGrey);  // the base itself is untouched

  r = StateStyleResolve(base, overrides, 0);
  EXPECT_EQ(r.style.bg.color, kGrey);
  // A null array is treated as no overrides even though the count says 3, so the count alone must
  // not drive the loop.
  r = StateStyleResolve(base, nullptr, 3);
  EXPECT_EQ(r.mask, base.mask);
}

// The base passes on what refinement would: a gap (no state-style group) and a left border width
// without its colour stay behind, with their fields, while its background goes through.
TEST(StateStyleResolve, TheBaseGivesOnlyWholeGroups) {
  StateStyle base;
  base.style.gapX = 6;
  base.style.borderL = 3;
  base.style.bg = BackgroundSolidOf(kGrey);
  base.mask = StyleField::Gap | StyleField::BorderL | StyleField::Bg;
  // With no overrides, what is missing from the result was dropped from the base itself. The base
  // therefore passes through the same group filter as an override, instead of being copied as a
  // whole.
  StateStyle r = StateStyleResolve(base, nullptr, 0);
  EXPECT_EQ(r.mask, StyleField::Bg);
  EXPECT_FLOAT_EQ(r.style.gapX, 0);
  EXPECT_FLOAT_EQ(r.style.borderL, 0);
  EXPECT_EQ(r.style.bg.color, kGrey);
}

// Each builder: the field it writes, the presence flag it sets and the mask bits it adds.
TEST(StateStyleBuilders, EachWritesItsFieldFlagAndBits) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing: the colours they use
    // are constants at namespace scope.
    void (*build)(StateStyle*);
    bool (*wrote)(const Style&);
    // Zero for opacity and the borders, which have no presence flag in Style. For them the mask is
    // the only sign that a value was set.
    u32 flag;
    u32 bits;
  };
  const Case cases[] = {
      {"Bg", [](StateStyle* s) { s->Bg(BackgroundSolidOf(kRed)); }, [](const Style& t) { return t.bg.color == kRed; },
       StyleHasBg, StyleField::Bg},
      {"Fg", [](StateStyle* s) { s->Fg(kBlue); }, [](const Style& t) { return t.fg == kBlue; }, StyleHasFg,
       StyleField::Fg},
      {"HoverBg", [](StateStyle* s) { s->HoverBg(BackgroundSolidOf(kGrey)); },
       [](const Style& t) { return t.hoverBg.color == kGrey; }, StyleHasHoverBg, StyleField::HoverBg},
      {"HoverFg", [](StateStyle* s) { s->HoverFg(kRed); }, [](const Style& t) { return t.hoverFg == kRed; },
       StyleHasHoverFg, StyleField::HoverFg},
      {"ActiveBg", [](StateStyle* s) { s->ActiveBg(BackgroundSolidOf(kBlue)); },
       [](const Style& t) { return t.activeBg.color == kBlue; }, StyleHasActiveBg, StyleField::ActiveBg},
      {"Opacity", [](StateStyle* s) { s->Opacity(0.4f); }, [](const Style& t) { return t.opacity == 0.4f; }, 0,
       StyleField::Opacity},
      {"Border", [](StateStyle* s) { s->Border(2, kRed); },
       [](const Style& t) { return t.border == 2 && t.borderColor == kRed; }, 0,
       StyleField::BorderWidth | StyleField::BorderColor},
      {"BorderL", [](StateStyle* s) { s->BorderL(3, kRed); },
       [](const Style& t) { return t.borderL == 3 && t.borderColor == kRed; }, 0,
       StyleField::BorderL | StyleField::BorderColor},
      {"BorderR", [](StateStyle* s) { s->BorderR(4, kBlue); },
       [](const Style& t) { return t.borderR == 4 && t.borderColor == kBlue; }, 0,
       StyleField::BorderR | StyleField::BorderColor},
      {"BorderT", [](StateStyle* s) { s->BorderT(5, kGrey); },
       [](const Style& t) { return t.borderT == 5 && t.borderColor == kGrey; }, 0,
       StyleField::BorderT | StyleField::BorderColor},
      {"BorderB", [](StateStyle* s) { s->BorderB(6, kRed); },
       [](const Style& t) { return t.borderB == 6 && t.borderColor == kRed; }, 0,
       StyleField::BorderB | StyleField::BorderColor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh style for each case lets the comparisons below be exact, so a builder that sets one
    // flag or bit too many fails as well.
    StateStyle s;
    c.build(&s);
    EXPECT_TRUE(c.wrote(s.style));
    EXPECT_EQ(s.style.flags, c.flag);
    EXPECT_EQ(s.mask, c.bits);
  }
}

TEST(StateStyleBuilders, ChainAndShareTheLastBorderColour) {
  StateStyle s;
  s.BorderL(1, kRed).BorderT(2, kBlue).Fg(kGrey);
  EXPECT_FLOAT_EQ(s.style.borderL, 1);
  EXPECT_FLOAT_EQ(s.style.borderT, 2);
  // There is a single border colour for all sides. The blue given with the top border therefore
  // replaces the red of the left one, and the mask holds the colour bit once.
  EXPECT_EQ(s.style.borderColor, kBlue);
  EXPECT_EQ(s.mask, StyleField::BorderL | StyleField::BorderT | StyleField::BorderColor | StyleField::Fg);
}

TEST(StateStyleBuilders, ShadowsKeepThePointerAndANegativeCountBecomesZero) {
  // The style stores the pointer and does not copy the shadows, so the array must live at least as
  // long as each style that refers to it, including those it is refined into.
  static const BoxShadow items[2] = {};
  StateStyle s;
  s.Shadows(items, 2);
  EXPECT_EQ(s.style.shadows, items);
  EXPECT_EQ(s.style.shadowCount, 2);
  StateStyle n;
  // The negative count is stored as 0 but the mask bit is still set, so the group counts as
  // present with no shadows in it.
  n.Shadows(items, -1);
  EXPECT_EQ(n.style.shadowCount, 0);
  EXPECT_EQ(n.mask, StyleField::Shadows);
  // Refinement carries the group with its pointer.
  StateStyle t;
  StateStyleRefine(&t, s);
  EXPECT_EQ(t.style.shadows, items);
  EXPECT_EQ(t.style.shadowCount, 2);
}

// Neither an absent list nor a list of nulls may add mask bits; otherwise default values would
// pass for set ones and override a real style later.
TEST(StateStyleResolve, AnEmptyStyleResolvedAloneStaysEmpty) {
  StateStyle empty;
  EXPECT_EQ(StateStyleResolve(empty, nullptr, 0).mask, 0u);
  const StateStyle* none[] = {nullptr, nullptr};
  EXPECT_EQ(StateStyleResolve(empty, none, 2).mask, 0u);
}

}  // namespace
}  // namespace vorn
