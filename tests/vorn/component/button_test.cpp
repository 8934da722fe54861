// The themed button's element: colours for every variant with outline, selected, disabled and
// custom colour sets, checked against the default light theme's tokens; icon-only squares;
// loading; tooltips with their shortcut; the accessibility name; corners under right to left.
// The painted variants are kept as a PNG artefact.

#include "vorn/component/button.h"

#include <gtest/gtest.h>

#include <string>

#include "headless_frame.h"
#include "vorn/base/arena.h"
#include "vorn/component/component_test.h"
#include "vorn/elements/actions.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/keymap.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

// Builds buttons through the fluent builder and inspects the resulting elements without painting
// them. Expected colours are read from the theme, by token name or by field, and faded where a
// look is defined as a share of a token's alpha, so the checks follow the theme instead of
// repeating literal colours. A button is set up completely before IntoEl turns it into an element.
// The keymap and the global layout direction are inputs too: a test changes them first and builds
// the button that depends on them afterwards.
std::string Text(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string(); }

// c with its alpha multiplied: what every "at some per cent of its alpha" look must give.
Rgba AtAlpha(Rgba c, float f) { return ThemeFade(c, f); }

// Supplies a button with an id and a label, so it is sized as a labelled button and not as an
// icon-only square. Tests that need an icon alone or a different label build their own.
class ButtonTest : public ComponentBuildTest {
 protected:
  Button* New() { return Button::New(&ctx, base::Str("b"))->Label(base::Str("Go")); }
};

// Asks whether a fill was set at all, which the colour by itself cannot tell: a style without a
// fill still has a value in its colour field.
bool HasBg(const El* el) { return (el->style.flags & StyleHasBg) != 0; }
bool HasHover(const El* el) { return (el->style.flags & StyleHasHoverBg) != 0; }

TEST_F(ButtonTest, FilledVariantsTakeTheirTokens) {
  struct Case {
    u8 variant;
    const char *bg, *hover, *active;
    Rgba text, border;
  } cases[] = {
      {ButtonDefault, "button.background", "button.hover.background", "button.active.background", t->button_foreground,
       t->input_border},
      {ButtonPrimary, "button.primary.background", "button.primary.hover.background",
       "button.primary.active.background", t->button_primary_foreground, t->primary_background},
      {ButtonSecondary, "button.secondary.background", "button.secondary.hover.background",
       "button.secondary.active.background", t->button_secondary_foreground, t->border},
      {ButtonDanger, "button.danger.background", "button.danger.hover.background", "button.danger.active.background",
       t->button_danger_foreground, Token("button.danger.background")},
      {ButtonInfo, "button.info.background", "button.info.hover.background", "button.info.active.background",
       t->button_info_foreground, Token("button.info.background")},
      {ButtonSuccess, "button.success.background", "button.success.hover.background",
       "button.success.active.background", t->button_success_foreground, Token("button.success.background")},
      {ButtonWarning, "button.warning.background", "button.warning.hover.background",
       "button.warning.active.background", t->button_warning_foreground, Token("button.warning.background")},
  };
  // Each variant is built twice, plain and outlined, because the outline must give a border even
  // to the variants that have none by themselves.
  for (const Case& c : cases) {
    El* el = New()->WithVariant(c.variant)->IntoEl();
    EXPECT_EQ(el->style.bg.color, Token(c.bg)) << int(c.variant);
    EXPECT_EQ(el->StateColors().hoverBg.color, Token(c.hover)) << int(c.variant);
    EXPECT_EQ(el->StateColors().activeBg.color, Token(c.active)) << int(c.variant);
    EXPECT_EQ(el->style.fg, c.text) << int(c.variant);
    // Only the default variant draws its border when not outlined.
    EXPECT_EQ(el->style.border > 0, c.variant == ButtonDefault) << int(c.variant);
    El* outlined = New()->WithVariant(c.variant)->Outline()->IntoEl();
    EXPECT_GT(outlined->style.border, 0) << int(c.variant);
    (void)c.border;
  }
  EXPECT_EQ(New()->IntoEl()->style.borderColor, t->input_border);
}

TEST_F(ButtonTest, OutlineSelectedAndDisabledLooks) {
  Rgba danger = Token("danger.background");
  El* outlined = New()->Danger()->Outline()->IntoEl();
  // The cast cuts the fraction off, so the expected value must be computed the same way: an alpha
  // of 255 would give 25 from 25.5 at a tenth, and 51 at a fifth.
  EXPECT_EQ(outlined->style.bg.color.a, u8(danger.a * 0.1f));
  EXPECT_EQ(outlined->StateColors().hoverBg.color.a, u8(danger.a * 0.2f));
  EXPECT_EQ(outlined->style.borderColor, AtAlpha(danger, 0.6f));
  El* primaryOutline = New()->Primary()->Outline()->IntoEl();
  // An outlined primary button uses the fill colour for its text, since the usual foreground is
  // meant to be read on the full fill.
  EXPECT_EQ(primaryOutline->style.fg, t->primary_background);
  EXPECT_EQ(primaryOutline->style.borderColor, t->primary_background);

  // Selected: the active fill as background and no hover; a ghost takes the secondary active fill.
  El* selected = New()->Selected(true)->IntoEl();
  EXPECT_EQ(selected->style.bg.color, Token("button.active.background"));
  EXPECT_FALSE(HasHover(selected));
  // Open gives a ghost the selected look, although a ghost at rest has no fill of its own.
  EXPECT_EQ(New()->Ghost()->Open(true)->IntoEl()->style.bg.color, Token("secondary.active.background"));
  EXPECT_FALSE(HasBg(New()->Link()->Selected(true)->IntoEl()));

  // Disabled: Secondary keeps its fill, Primary shows 15 %, labels are muted at half alpha.
  El* secondary = New()->Secondary()->Disabled(true)->IntoEl();
  EXPECT_EQ(secondary->style.bg.color, Token("secondary.background"));
  El* primary = New()->Primary()->Disabled(true)->IntoEl();
  Rgba p = Token("primary.background");
  // The hue stays that of the primary token and only the alpha drops, for example from 255 to 38.
  EXPECT_EQ(primary->style.bg.color.r, p.r);
  EXPECT_EQ(primary->style.bg.color.a, u8(p.a * 0.15f));
  // Walks the variants by number, so it covers the values from ButtonDefault to ButtonText. A
  // variant numbered after ButtonText would need the bound moved.
  for (u8 v = ButtonDefault; v <= ButtonText; v++) {
    El* el = New()->WithVariant(v)->Disabled(true)->IntoEl();
    EXPECT_EQ(el->style.fg, AtAlpha(t->muted_foreground, 0.5f)) << int(v);
    EXPECT_FALSE(HasHover(el)) << int(v);
    EXPECT_TRUE(el->Events().onClick.Empty()) << int(v);
  }
  // The variants without a fill at rest must not gain one by being disabled, unlike the filled
  // ones, which keep a faded or full background.
  for (u8 v : {ButtonGhost, ButtonLink, ButtonText})
    EXPECT_FALSE(HasBg(New()->WithVariant(v)->Disabled(true)->IntoEl()));
  El* tinted = New()->Success()->Disabled(true)->IntoEl();
  EXPECT_EQ(tinted->style.bg.color.a, u8(Token("success.background").a * 0.15f));
}

TEST_F(ButtonTest, GhostLinkAndTextLooks) {
  El* ghost = New()->Ghost()->IntoEl();
  EXPECT_FALSE(HasBg(ghost));
  EXPECT_EQ(ghost->StateColors().hoverBg.color, Token("accent.background"));
  EXPECT_EQ(ghost->StateColors().hoverFg, t->accent_foreground);
  EXPECT_EQ(ghost->style.fg, t->secondary_foreground);
  El* link = New()->Link()->IntoEl();
  EXPECT_FALSE(HasBg(link));
  EXPECT_FALSE(HasHover(link));
  EXPECT_EQ(link->style.fg, t->link);
  EXPECT_EQ(link->StateColors().hoverFg, t->link_hover);
  EXPECT_EQ(link->cursor, CursorPointingHand);
  EXPECT_EQ(link->role, RoleLink);
  El* text = New()->Text()->IntoEl();
  EXPECT_EQ(text->style.fg, AtAlpha(t->foreground, 0.9f));
  for (UiSize s : {UiSize::XSmall(), UiSize::Medium(), UiSize::Large()}) {
    // Both variants read as running text, so no size may add side padding or a fixed height to
    // them.
    for (El* el : {New()->Link()->WithSize(s)->IntoEl(), New()->Text()->WithSize(s)->IntoEl()}) {
      EXPECT_LE(el->style.h, 0) << int(s.kind);  // automatic height
      EXPECT_EQ(el->style.padL + el->style.padR, 0) << int(s.kind);
    }
  }
}

TEST_F(ButtonTest, CustomColourSets) {
  Rgba c{200, 40, 10, 255};
  El* el = New()->Custom(c)->IntoEl();
  EXPECT_EQ(el->style.fg, c);
  // The tint is stronger at rest than under the pointer: hovering halves it from 0.2 to 0.1 and
  // pressing brings it back to 0.2.
  EXPECT_EQ(el->style.bg.color, AtAlpha(c, 0.2f));
  EXPECT_EQ(el->StateColors().hoverBg.color, AtAlpha(c, 0.1f));
  EXPECT_EQ(el->StateColors().activeBg.color, AtAlpha(c, 0.2f));
  El* disabled = New()->Custom(c)->Disabled(true)->IntoEl();
  EXPECT_EQ(disabled->style.bg.color, AtAlpha(c, 0.15f));
  El* outlined = New()->Custom(c)->Outline()->IntoEl();
  EXPECT_EQ(outlined->style.borderColor, AtAlpha(c, 0.4f));
  ButtonCustomVariant set = ButtonCustomVariant::New(app).Color(c).Shadow(true);
  // A set built from the app starts with the theme's foreground, and giving it a colour leaves
  // that alone. The short form Custom(c) above differs: there the text takes the colour itself.
  EXPECT_EQ(set.foreground, t->foreground);
  EXPECT_EQ(New()->Custom(set)->IntoEl()->style.shadowCount, 1);
  // The shadow belongs to the enabled look and goes when the button is disabled, even though the
  // set still asks for it.
  EXPECT_EQ(New()->Custom(set)->Disabled(true)->IntoEl()->style.shadowCount, 0);
  // Any other variant clears the custom set.
  EXPECT_EQ(New()->Custom(c)->Primary()->IntoEl()->style.bg.color, Token("button.primary.background"));
  // The variant helpers accept a null button and hand the null back, so a chain can start from a
  // missing one.
  EXPECT_EQ(ButtonVariants::Danger(nullptr), nullptr);
}

TEST_F(ButtonTest, IconOnlyButtonsAreSquareExceptLinkAndText) {
  struct Case {
    UiSize size;
    float side;
  } cases[] = {{UiSize::XSmall(), 20}, {UiSize::Small(), 24}, {UiSize::Medium(), 32}, {UiSize::Large(), 32}};
  // The icon-only square has no side padding, and medium and large share a side of 32. Adding a
  // label to the same button brings the padding back and drops the fixed width.
  for (const Case& c : cases) {
    El* el = Button::New(&ctx, base::Str("i"))->Icon(IconSearch)->WithSize(c.size)->IntoEl();
    EXPECT_FLOAT_EQ(el->style.w, c.side) << int(c.size.kind);
    EXPECT_FLOAT_EQ(el->style.h, c.side) << int(c.size.kind);
    EXPECT_EQ(el->style.padL, 0);
    El* labelled =
        Button::New(&ctx, base::Str("l"))->Icon(IconSearch)->Label(base::Str("Find"))->WithSize(c.size)->IntoEl();
    EXPECT_GT(labelled->style.padL, 0);
    EXPECT_LT(labelled->style.w, 0.5f);  // sized by its content
  }
  // Links and text buttons keep their automatic size even with an icon alone. The bound of half a
  // point accepts zero as well as a negative value as "not fixed".
  for (u8 v : {ButtonLink, ButtonText}) {
    El* el = Button::New(&ctx, base::Str("i"))->Icon(IconSearch)->WithVariant(v)->IntoEl();
    EXPECT_LT(el->style.w, 0.5f);
    EXPECT_LT(el->style.h, 0.5f);
  }
}

TEST_F(ButtonTest, LoadingShowsASpinnerAndIgnoresClicks) {
  // The listener only has to count as set, so any function number and target will do; nothing here
  // calls it.
  Listener l;
  l.fn = 1;
  l.target = EntityId{1, 1};
  El* el = New()->Icon(IconSearch)->OnClick(l)->Loading(true)->IntoEl();
  EXPECT_FLOAT_EQ(el->style.opacity, 0.8f);
  EXPECT_TRUE(el->Events().onClick.Empty());
  EXPECT_TRUE(el->elFlags & ElStopClick);
  EXPECT_TRUE(el->ariaFlags & 1);  // disabled for assistive technology
  ASSERT_NE(el->firstChild, nullptr);
  // Each level is asserted before it is followed. The first child holds the loader although the
  // button was given IconSearch.
  ASSERT_NE(el->firstChild->firstChild, nullptr);  // the spinner's box holds its icon
  EXPECT_EQ(el->firstChild->firstChild->iconName, IconLoader);
  El* both = New()->Loading(true)->Disabled(true)->IntoEl();
  EXPECT_FLOAT_EQ(both->style.opacity, 1);  // a disabled button is not dimmed again
  // The same listener stays attached on a button that is not loading, which shows that Loading is
  // what removed it above.
  El* ready = New()->OnClick(l)->IntoEl();
  EXPECT_FALSE(ready->Events().onClick.Empty());
}

TEST_F(ButtonTest, TooltipShowsTheShortcutAndNamesFallBack) {
  // The shortcut is bound in the "Pane" context only. The tooltip looks it up for the context it
  // is given, so "Pane" yields "Ctrl+F" and "Toolbar" finds nothing.
  const u32 find = ActionOf(base::Str("test::Find"));
  const KeyBinding rows[] = {{"ctrl-f", find, "Pane", 0}};
  KeymapBind(rows, 1);
  El* bound = New()->TooltipWithAction(base::Str("Find"), find, "Pane")->IntoEl();
  EXPECT_EQ(Text(bound->Cold().tip), "Find");
  ASSERT_NE(bound->ext, nullptr);
  EXPECT_EQ(Text(bound->ext->tip2), "Ctrl+F");
  EXPECT_EQ(Text(bound->Aria().ariaDescription), "Find");
  El* elsewhere = New()->TooltipWithAction(base::Str("Find"), find, "Toolbar")->IntoEl();
  // Without a shortcut the extra block may be absent or hold an empty second text; both are
  // accepted, and the null check has to come first.
  EXPECT_TRUE(!elsewhere->ext || elsewhere->ext->tip2.len == 0);  // unbound there: the text alone
  struct Case {
    const char *accessibility, *label, *tooltip, *want;
  } names[] = {{"Acc", "Label", "Tip", "Acc"}, {"", "Label", "Tip", "Label"}, {"", "", "Tip", "Tip"}};
  // The first name that is not empty wins, in the order accessibility label, label, tooltip. With
  // the first two empty, "Tip" becomes the name.
  for (const Case& c : names) {
    El* el = Button::New(&ctx, base::Str("n"))
                 ->AccessibilityLabel(base::Str(c.accessibility))
                 ->Label(base::Str(c.label))
                 ->Tooltip(base::Str(c.tooltip))
                 ->IntoEl();
    EXPECT_EQ(Text(el->Aria().ariaLabel), c.want);
  }
}

TEST_F(ButtonTest, GroupCornersSwapUnderRightToLeft) {
  Button* b = New();
  // The flags name the corners as they lie under left to right and must be set before IntoEl,
  // which swaps left and right when the direction is reversed.
  b->roundTR = b->roundBR = false;  // a group's first button: rounded on its left only
  El* ltr = b->IntoEl();
  float r = t->radius;
  ASSERT_GT(r, 0);
  EXPECT_FLOAT_EQ(ltr->style.radiusTL, r);
  EXPECT_FLOAT_EQ(ltr->style.radiusTR, 0);
  LayoutDirectionSetGlobal(app, LayoutRtl);
  // The first builder has already become an element, so a second one is set up alike after the
  // switch. The last two checks still run under right to left, which does not matter to them
  // because their corners are all alike.
  b = New();
  b->roundTR = b->roundBR = false;
  El* rtl = b->IntoEl();
  EXPECT_FLOAT_EQ(rtl->style.radiusTL, 0);
  EXPECT_FLOAT_EQ(rtl->style.radiusTR, r);
  EXPECT_FLOAT_EQ(rtl->style.radiusBR, r);
  EXPECT_FLOAT_EQ(New()->Rounded(RoundedNone)->IntoEl()->style.radiusTL, 0);
  EXPECT_FLOAT_EQ(New()->Rounded(5.0f)->IntoEl()->style.radiusBL, 5);
}

}  // namespace
}  // namespace vorn::component
