// The element's state-style block as it starts, and the resolution of checkbox and switch layers.

#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/elements/style.h"

namespace vorn {
namespace {

// Each layer has a background colour of its own, so the resolved colour alone tells which layer
// was applied last.
constexpr Rgba kBase = RgbaHex(0x101010), kChecked = RgbaHex(0x00aa00), kMixed = RgbaHex(0x0000aa),
               kOff = RgbaHex(0x888888), kText = RgbaHex(0xfafafa);

// The mask bit is what makes a field count when layers are merged; the colour and its "has" flag
// are filled in beside it, so the layer is also a complete style by itself.
StateStyle Bg(Rgba c) {
  StateStyle ss;
  ss.style.bg = BackgroundSolidOf(c);
  ss.style.flags |= StyleHasBg;
  ss.mask = StyleField::Bg;
  return ss;
}

// Takes the layer by value and returns the changed copy, so calls can be nested around Bg. The
// mask bit is added with |=, because a plain assignment would drop the background the layer
// already carries.
StateStyle WithFg(StateStyle ss, Rgba c) {
  ss.style.fg = c;
  ss.style.flags |= StyleHasFg;
  ss.mask |= StyleField::Fg;
  return ss;
}

// Opacity gets no "has" flag here; the mask bit alone marks it as set.
StateStyle WithOpacity(StateStyle ss, float o) {
  ss.style.opacity = o;
  ss.mask |= StyleField::Opacity;
  return ss;
}

// The block of state slots is made on demand: the pointer stays null until a style with a
// non-empty mask arrives, and that style then fills one slot.
TEST(StyleStatesBlock, CreatedByTheFirstStateStyleWithEveryOtherSlotAtDefaults) {
  base::Arena* arena = base::ArenaNew();
  El* el = Div(arena);
  EXPECT_EQ(el->StyleStates(), nullptr);
  el->Hover(StateStyle{});  // an empty mask creates nothing
  EXPECT_EQ(el->StyleStates(), nullptr);
  el->Focus(Bg(kChecked));
  const ElStyleStates* st = el->StyleStates();
  ASSERT_NE(st, nullptr);
  // A default style laid over zeroed bytes, as the block's slots are made.
  alignas(Style) unsigned char fresh[sizeof(Style)] = {};
  // memcmp below also compares padding bytes, which a constructor need not write. Starting from
  // zeroed storage makes them equal to the padding in the block's slots; a plain local Style could
  // differ there.
  new (fresh) Style();
  for (int slot = 0; slot < kStyleSlotCount; slot++) {
    // Focus is the one slot written above, so it is checked separately after the loop.
    if (slot == SlotFocus) continue;
    EXPECT_EQ(std::memcmp(&st->slots[slot], fresh, sizeof(Style)), 0) << slot;
    EXPECT_EQ(st->masks[slot], 0u) << slot;
  }
  EXPECT_EQ(st->masks[SlotFocus], StyleField::Bg);
  EXPECT_EQ(st->slots[SlotFocus].bg.color, kChecked);
  EXPECT_EQ(st->dragOverType.len, 0);
  EXPECT_EQ(st->groupHoverName.len, 0);
  EXPECT_EQ(st->groupActiveName.len, 0);
  EXPECT_EQ(st->groupActive, nullptr);
  base::ArenaDelete(arena);
}

TEST(ResolveCheckboxStyle, LayersApplyByState) {
  // Only the base sets a foreground, so kText in a result shows that the layers above it left that
  // field alone.
  StateStyle base = WithFg(Bg(kBase), kText), checked = Bg(kChecked), mixed = Bg(kMixed);
  struct Case {
    CheckboxState state;
    const StateStyle* indeterminate;
    Rgba bg;
  } cases[] = {
      {CheckboxUnchecked, &mixed, kBase},
      {CheckboxChecked, &mixed, kChecked},
      {CheckboxIndeterminate, &mixed, kMixed},
      {CheckboxIndeterminate, nullptr, kBase},  // only a checked layer: the base stays
  };
  for (const Case& c : cases) {
    // The state picks at most one layer above the base. With CheckboxIndeterminate and &mixed the
    // result is kMixed, and the checked layer, though passed every time, does not show through.
    StateStyle r = ResolveCheckboxStyle(c.state, false, &base, &checked, c.indeterminate, nullptr);
    EXPECT_EQ(r.style.bg.color, c.bg) << int(c.state);
    EXPECT_EQ(r.style.fg, kText) << int(c.state);  // no layer sets it: the base's
    // The result's mask is the union of the layers applied. The base already brings both bits, so
    // a checked or mixed background adds no new one.
    EXPECT_EQ(r.mask, StyleField::Bg | StyleField::Fg) << int(c.state);
  }
}

TEST(ResolveCheckboxStyle, DisabledLayerWinsFieldByField) {
  StateStyle checked = WithFg(Bg(kChecked), kText);
  // Overlaps the checked layer in the background and adds opacity, so one call shows a field
  // replaced, a field added and a field kept.
  StateStyle disabled = WithOpacity(Bg(kOff), 0.5f);
  StateStyle r = ResolveCheckboxStyle(CheckboxChecked, true, nullptr, &checked, nullptr, &disabled);
  EXPECT_EQ(r.style.bg.color, kOff);
  EXPECT_FLOAT_EQ(r.style.opacity, 0.5f);
  EXPECT_EQ(r.style.fg, kText);  // the checked layer's, which the disabled layer does not set
  EXPECT_EQ(r.mask, StyleField::Bg | StyleField::Fg | StyleField::Opacity);

  // Not disabled: the disabled layer is ignored; disabled without a layer changes nothing.
  r = ResolveCheckboxStyle(CheckboxChecked, false, nullptr, &checked, nullptr, &disabled);
  EXPECT_EQ(r.style.bg.color, kChecked);
  // No applied layer sets opacity now, so this is the default of 1.
  EXPECT_FLOAT_EQ(r.style.opacity, 1);
  r = ResolveCheckboxStyle(CheckboxChecked, true, nullptr, &checked, nullptr, nullptr);
  EXPECT_EQ(r.style.bg.color, kChecked);
}

TEST(ResolveCheckboxStyle, NothingGivenIsTheDefault) {
  StateStyle r = ResolveCheckboxStyle(CheckboxChecked, true, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(r.mask, 0u);
  EXPECT_EQ(r.style.bg.color, Style().bg.color);
  // -1 is the width of a default Style. A result made of zeroed bytes would have 0 here, so this
  // tells a constructed default from an empty one.
  EXPECT_FLOAT_EQ(r.style.w, -1);
}

TEST(ResolveSwitchStyle, CheckedThenDisabled) {
  // The disabled layer carries nothing but opacity, so the background has to come from below it:
  // with both flags true, kChecked stays and is joined by 0.4, which gives the three-bit mask of
  // the last row.
  StateStyle base = Bg(kBase), checked = WithFg(Bg(kChecked), kText), disabled = WithOpacity(StateStyle{}, 0.4f);
  struct Case {
    bool checked, disabled;
    Rgba bg;
    float opacity;
    u32 mask;
  } cases[] = {
      {false, false, kBase, 1, StyleField::Bg},
      {true, false, kChecked, 1, StyleField::Bg | StyleField::Fg},
      {false, true, kBase, 0.4f, StyleField::Bg | StyleField::Opacity},
      {true, true, kChecked, 0.4f, StyleField::Bg | StyleField::Fg | StyleField::Opacity},
  };
  for (const Case& c : cases) {
    StateStyle r = ResolveSwitchStyle(c.checked, c.disabled, &base, &checked, &disabled);
    EXPECT_EQ(r.style.bg.color, c.bg) << c.checked << c.disabled;
    EXPECT_FLOAT_EQ(r.style.opacity, c.opacity) << c.checked << c.disabled;
    EXPECT_EQ(r.mask, c.mask) << c.checked << c.disabled;
  }
}

TEST(ResolveSwitchStyle, WithoutBaseOnlyTheApplicableLayers) {
  StateStyle checked = Bg(kChecked), disabled = WithOpacity(Bg(kOff), 0.3f);
  StateStyle r = ResolveSwitchStyle(true, false, nullptr, &checked, &disabled);
  // With a null base the mask holds just the checked layer's bit, so a caller can tell which
  // fields were really given from those at their defaults.
  EXPECT_EQ(r.mask, StyleField::Bg);
  EXPECT_EQ(r.style.bg.color, kChecked);
  EXPECT_FLOAT_EQ(r.style.opacity, 1);
  EXPECT_EQ(r.style.fg, Style().fg);
  r = ResolveSwitchStyle(true, true, nullptr, &checked, &disabled);
  EXPECT_EQ(r.style.bg.color, kOff);  // the disabled layer comes last
}

}  // namespace
}  // namespace vorn
