/*
 * Checks the built-in light and dark themes, the lookups between colours, keys and tokens, and the
 * default motion, shadow and colour sets against literal expected values. The colour tests walk
 * indices from 0 to kThemeColorCount - 1, so the order of the expected table is part of what is
 * checked: row i must describe colour i. The built-in themes come as shared pointers that the
 * tests read without changing. Tests that need a theme or token set of their own construct it
 * locally, so the tests can run in any order.
 */
#include "vorn/theme/theme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "hex_color.h"
#include "test_str.h"
#include "vorn/component/notification_delivery.h"

namespace vorn {
namespace {

// One expected colour: its lookup key and its value in each built-in theme. The row carries no
// index, because its position in the table is the colour's index; inserting a row in the middle
// shifts the expectation for each colour after it.
struct ColorRow {
  // Usually what ThemeColorKey returns for the row. The input_background row is the exception: the
  // lookup gives null there, and the row holds the member's name instead.
  const char* key;
  // Hex text as FromHex reads it: six digits for an opaque colour, eight when the last two give
  // the alpha.
  const char* light;
  const char* dark;
};

// The built-in colours in record order: the base colours as given, the derived ones worked out
// by hand from the derivation rules (fades scale alpha only, "over" blends into the background,
// shades scale HSL lightness by 0.9 or 0.8).
const ColorRow kBuiltinColors[] = {
    {"background", "#FFFFFF", "#0A0A0A"},
    {"foreground", "#0A0A0A", "#FAFAFA"},
    {"border", "#E5E5E5", "#262626"},
    {"muted.foreground", "#737373", "#A3A3A3"},
    {"input.border", "#E5E5E5", "#2F2F2F"},
    {"input_background", "#FFFFFF", "#2F2F2F4C"},
    {"ring", "#A3A3A3", "#737373"},
    {"caret", "#0A0A0A", "#FAFAFA"},
    {"selection.background", "#55A0FC4C", "#1D4ED84C"},
    {"drag.border", "#3B82F6", "#3B82F6"},
    {"title_bar.background", "#F8F8F8", "#171717"},
    {"title_bar.border", "#E5E5E5", "#262626"},
    {"status_bar.background", "#F8F8F8", "#171717"},
    {"status_bar.border", "#E5E5E5", "#262626"},
    {"tab_bar.background", "#F5F5F5", "#171717"},
    {"tab.active.background", "#FFFFFF", "#0A0A0A"},
    {"tab.active.foreground", "#171717", "#FAFAFA"},
    {"tab.foreground", "#404040", "#D4D4D4"},
    {"table.background", "#FFFFFF", "#0A0A0A"},
    {"table.head.background", "#FAFAFA", "#17171766"},
    {"table.head.foreground", "#737373", "#525252"},
    {"table.foot.background", "#FAFAFA", "#17171766"},
    {"table.foot.foreground", "#737373", "#A3A3A3"},
    {"table.row.border", "#E5E5E5B3", "#262626B3"},
    {"table.even.background", "#FAFAFA", "#17171766"},
    {"list.active.background", "#BFDBFE33", "#1E40AF33"},
    {"list.active.border", "#60A5FA", "#1D4ED8"},
    {"table.active.background", "#BFDBFE33", "#1E40AF33"},
    {"table.active.border", "#60A5FA", "#1D4ED8"},
    {"progress.bar.background", "#171717", "#F5F5F5"},
    {"base.red", "#DC2626", "#F87171"},
    {"base.green", "#16A34A", "#4ADE80"},
    {"base.blue", "#2563EB", "#60A5FA"},
    {"base.yellow", "#CA8A04", "#FACC15"},
    {"base.cyan", "#0891B2", "#22D3EE"},
    {"base.magenta", "#9333EA", "#C084FC"},
    {"base.red.light", "#F87171", "#FCA5A5"},
    {"base.green.light", "#4ADE80", "#86EFAC"},
    {"base.blue.light", "#60A5FA", "#93C5FD"},
    {"base.yellow.light", "#FACC15", "#FDE047"},
    {"base.cyan.light", "#22D3EE", "#67E8F9"},
    {"base.magenta.light", "#C084FC", "#D8B4FE"},
    {"chart.1", "#93C5FD", "#93C5FD"},
    {"chart.2", "#3B82F6", "#3B82F6"},
    {"chart.3", "#2563EB", "#2563EB"},
    {"chart.4", "#1D4ED8", "#1D4ED8"},
    {"chart.5", "#1E40AF", "#1E40AF"},
    {"chart.bullish", "#16A34A", "#16A34A"},
    {"chart.bearish", "#DC2626", "#DC2626"},
    {"chart.grid", "#E5E5E599", "#26262699"},
    {"danger.background", "#EF4444", "#F87171"},
    {"danger.foreground", "#FAFAFA", "#DC2626"},
    {"popover.background", "#FFFFFF", "#0A0A0A"},
    {"popover.foreground", "#0A0A0A", "#FAFAFA"},
    {"secondary.hover.background", "#E5E5E5", "#292929"},
    {"secondary.active.background", "#D4D4D4", "#212121"},
    {"secondary.foreground", "#171717", "#FAFAFA"},
    {"secondary.background", "#E5E5E5", "#262626"},
    {"muted.background", "#F5F5F5", "#262626"},
    {"accent.background", "#F5F5F5", "#262626"},
    {"accent.foreground", "#171717", "#FAFAFA"},
    {"primary.background", "#171717", "#FAFAFA"},
    {"primary.foreground", "#FAFAFA", "#171717"},
    {"primary.hover.background", "#262626", "#F5F5F5"},
    {"primary.active.background", "#0A0A0A", "#E5E5E5"},
    {"sidebar.background", "#FAFAFA", "#0A0A0A"},
    {"sidebar.foreground", "#171717", "#F5F5F5"},
    {"sidebar.primary.background", "#171717", "#F5F5F5"},
    {"sidebar.primary.foreground", "#FAFAFA", "#0A0A0A"},
    {"sidebar.accent.background", "#E5E5E5", "#262626"},
    {"sidebar.accent.foreground", "#171717", "#F5F5F5"},
    {"sidebar.border", "#E5E5E5", "#262626"},
    {"scrollbar.thumb.background", "#A3A3A3E6", "#525252E6"},
    {"scrollbar.thumb.hover.background", "#A3A3A3", "#525252"},
    {"scrollbar.background", "#FAFAFA00", "#17171700"},
    {"info.background", "#06B6D4", "#22D3EE"},
    {"info.foreground", "#FAFAFA", "#0891B2"},
    {"success.background", "#22C55E", "#4ADE80"},
    {"success.foreground", "#FAFAFA", "#16A34A"},
    {"warning.background", "#EAB308", "#FACC15"},
    {"warning.foreground", "#FAFAFA", "#CA8A04"},
    {"skeleton.background", "#F5F5F5", "#171717"},
    {"switch.thumb.background", "#FFFFFF", "#0A0A0A"},
    {"slider.thumb.background", "#FFFFFF", "#0A0A0A"},
    {"overlay", "#0000000D", "#00000033"},
    {"group_box.background", "#F5F5F5", "#0A0A0A"},
    {"group_box.foreground", "#171717", "#FAFAFA"},
    {"description_list.label.background", "#F9F9F9", "#0F0F0F"},
    {"description_list.label.foreground", "#737373", "#A3A3A3"},
    {"button.background", "#FFFFFF", "#2F2F2F4C"},
    {"button.foreground", "#0A0A0A", "#FAFAFA"},
    {"button.hover.background", "#E5E5E57F", "#2F2F2F7F"},
    {"button.active.background", "#E5E5E5B2", "#2F2F2FB2"},
    {"button.primary.background", "#171717", "#FAFAFA"},
    {"button.primary.foreground", "#FAFAFA", "#171717"},
    {"button.primary.hover.background", "#262626", "#F5F5F5"},
    {"button.primary.active.background", "#0A0A0A", "#E5E5E5"},
    {"button.secondary.background", "#E5E5E5", "#262626"},
    {"button.secondary.foreground", "#171717", "#FAFAFA"},
    {"button.secondary.hover.background", "#E5E5E5", "#292929"},
    {"button.secondary.active.background", "#D4D4D4", "#212121"},
    {"button.danger.background", "#EF444433", "#F8717133"},
    {"button.danger.foreground", "#EF4444", "#F87171"},
    {"button.danger.hover.background", "#EF44444C", "#F871714C"},
    {"button.danger.active.background", "#EF444466", "#F8717166"},
    {"button.success.background", "#22C55E33", "#4ADE8033"},
    {"button.success.foreground", "#22C55E", "#4ADE80"},
    {"button.success.hover.background", "#22C55E4C", "#4ADE804C"},
    {"button.success.active.background", "#22C55E66", "#4ADE8066"},
    {"button.info.background", "#06B6D433", "#22D3EE33"},
    {"button.info.foreground", "#06B6D4", "#22D3EE"},
    {"button.info.hover.background", "#06B6D44C", "#22D3EE4C"},
    {"button.info.active.background", "#06B6D466", "#22D3EE66"},
    {"button.warning.background", "#EAB30833", "#FACC1533"},
    {"button.warning.foreground", "#EAB308", "#FACC15"},
    {"button.warning.hover.background", "#EAB3084C", "#FACC154C"},
    {"button.warning.active.background", "#EAB30866", "#FACC1566"},
    {"danger.hover.background", "#F05757", "#DF6666"},
    {"danger.active.background", "#EC2727", "#F42C2C"},
    {"success.hover.background", "#38CA6E", "#43C873"},
    {"success.active.background", "#1EB154", "#24C860"},
    {"info.hover.background", "#1FBDD8", "#1FBED6"},
    {"info.active.background", "#05A3BE", "#0FB1CA"},
    {"warning.hover.background", "#ECBA21", "#E1B813"},
    {"warning.active.background", "#D2A107", "#D4AA04"},
    {"accordion.background", "#FFFFFF", "#0A0A0A"},
    {"drop_target.background", "#17171733", "#FAFAFA33"},
    {"link", "#171717", "#FAFAFA"},
    {"link.active", "#171717", "#FAFAFA"},
    {"link.hover", "#171717", "#FAFAFA"},
    {"list.background", "#FFFFFF", "#0A0A0A"},
    {"list.even.background", "#FFFFFF", "#0A0A0A"},
    {"list.head.background", "#FFFFFF", "#0A0A0A"},
    {"list.hover.background", "#F5F5F599", "#26262699"},
    {"list.highlight.foreground", "#2563EB", "#60A5FA"},
    {"table.hover.background", "#F5F5F599", "#26262699"},
    {"slider.background", "#171717", "#FAFAFA"},
    {"switch.background", "#D4D4D4", "#212121"},
    {"tab.background", "#FFFFFF", "#0A0A0A"},
    {"tab_bar.segmented.background", "#E5E5E5", "#262626"},
    {"tiles.background", "#FFFFFF", "#0A0A0A"},
    {"window.border", "#E5E5E5", "#262626"},
};

// Compares both built-in themes with the table by index, then reads a few colours through their
// named members, which ties the members to the values the index lookup gives.
TEST(Theme, BuiltinColorsInRecordOrder) {
  // This must stop the test rather than just record a failure: the loop below runs to
  // kThemeColorCount and would read past the end of a shorter table.
  ASSERT_EQ(sizeof kBuiltinColors / sizeof kBuiltinColors[0], size_t(kThemeColorCount));
  const Theme* light = ThemeDefaultLight();
  const Theme* dark = ThemeDefaultDark();
  for (int i = 0; i < kThemeColorCount; i++) {
    const ColorRow& row = kBuiltinColors[i];
    const char* key = ThemeColorKey(i);
    // A null key stands for the colour that has no public key. Putting the name in its place makes
    // a null at any other index fail, since that row's key is a different string.
    EXPECT_STREQ(key ? key : "input_background", row.key);
    EXPECT_EQ(*ThemeColorAt(light, i), FromHex(row.light)) << row.key;
    EXPECT_EQ(*ThemeColorAt(dark, i), FromHex(row.dark)) << row.key;
  }
  // Read by member name, since the loop above reaches this colour by position and its key is null.
  EXPECT_EQ(light->input_background, FromHex("#FFFFFF"));
  EXPECT_EQ(dark->input_background, FromHex("#2F2F2F4C"));
  // In the dark theme the button takes the translucent input fill, alpha 0x4C, which is 76 of 255
  // or about 30%. In the light theme it equals the opaque page background, as the next check
  // shows.
  EXPECT_EQ(dark->button_background, FromHex("#2F2F2F4C"));
  EXPECT_EQ(light->button_background, light->background);
}

// Checks that each token of both themes holds a solid fill of its colour, and that the mapping
// between colours and tokens is the same read in either direction.
TEST(Theme, BuiltinTokensAreSolidFillsOfTheirColors) {
  for (const Theme* t : {ThemeDefaultLight(), ThemeDefaultDark()}) {
    int paired = 0;
    for (int i = 0; i < kThemeColorCount; i++) {
      // Token numbers have an order of their own and are not colour indices: selection.background
      // is colour 8 in the table but token 18. A negative result means the colour has no token.
      int token = ThemeColorToken(i);
      if (token < 0) continue;
      paired++;
      // The round trip also rules out two colours sharing a token, because the reverse lookup can
      // give back just one of them.
      EXPECT_EQ(ThemeTokenColor(token), i);
      const Background& bg = t->tokens.items[token];
      EXPECT_TRUE(BackgroundEq(bg, BackgroundSolidOf(*ThemeColorAt(t, i)))) << ThemeColorKey(i);
      // A solid fill still has gradient fields. They are expected at fixed values, an angle of 180
      // and a black first stop, whatever the fill's own colour is.
      EXPECT_EQ(bg.angle, 180);
      EXPECT_EQ(bg.from.color, RgbaBlack());
    }
    // With no token shared, a count equal to kThemeTokenCount means that no token is left without
    // a colour.
    EXPECT_EQ(paired, kThemeTokenCount);
  }
  // Spot checks of the token column.
  EXPECT_EQ(ThemeColorToken(ThemeColorIndex("selection.background")), 18);
  EXPECT_EQ(ThemeColorToken(ThemeColorIndex("description_list.label.background")), 78);
  EXPECT_EQ(ThemeColorToken(ThemeColorIndex("button.danger.active.background")), 62);
  // The last row of the table is a colour without a token, so a valid key can still give -1 here.
  EXPECT_EQ(ThemeColorToken(ThemeColorIndex("window.border")), -1);
  // Lookups report failure by value: -1 for an unknown key or a token past the end, null for a
  // missing theme or an index past the end. Valid indices stop at the count minus one, so the
  // count itself is the first bad one.
  EXPECT_EQ(ThemeColorIndex("nope"), -1);
  EXPECT_EQ(ThemeColorAt((Theme*)nullptr, 0), nullptr);
  EXPECT_EQ(ThemeColorAt(ThemeDefaultLight(), kThemeColorCount), nullptr);
  EXPECT_EQ(ThemeTokenColor(kThemeTokenCount), -1);
}

// A plainly constructed Theme is not the built-in light theme, although its mode says light: its
// colours and tokens are opaque black and its radii are 0. Its fonts and font sizes do match the
// built-in ones.
TEST(Theme, ConstructorDefaults) {
  Theme t;
  for (int i = 0; i < kThemeColorCount; i++) EXPECT_EQ(*ThemeColorAt(&t, i), RgbaBlack()) << i;
  for (const Background& bg : t.tokens.items) EXPECT_TRUE(BackgroundEq(bg, BackgroundSolidOf(RgbaBlack())));
  EXPECT_EQ(t.radius, 0);
  EXPECT_EQ(t.radius_lg, 0);
  EXPECT_EQ(t.window_radius, 0);
  EXPECT_EQ(t.radius_full, 0);
  EXPECT_EQ(t.mode, ThemeModeLight);
  EXPECT_EQ(Std(t.font_family), ".SystemUIFont");
  EXPECT_EQ(t.font_size, 16);
  EXPECT_EQ(Std(t.mono_font_family), "DejaVu Sans Mono");
  EXPECT_EQ(t.mono_font_size, 13);
  EXPECT_EQ(t.shadow, 1);
  EXPECT_EQ(t.focus_ring, 1);
  EXPECT_EQ(t.scrollbar_mode, 2);
  EXPECT_EQ(t.transparent, RgbaTransparent());
  EXPECT_EQ(t.notification_placement, AnchorTopRight);
  // The four entries are not uniform: the one at index 2 is 50 while the others are 16, so a
  // change in their order would show.
  EXPECT_EQ(t.notification_spacing[0], 16);
  EXPECT_EQ(t.notification_spacing[1], 16);
  EXPECT_EQ(t.notification_spacing[2], 50);
  EXPECT_EQ(t.notification_spacing[3], 16);
  EXPECT_EQ(t.notification_limit, 10u);
  EXPECT_EQ(t.notification_width, 382);
  EXPECT_EQ(t.notification_delivery, component::NotificationDeliveryWindow);
  EXPECT_EQ(t.sheet_top, 34);
  EXPECT_EQ(t.caret_blink.intervalMs, 500);
  EXPECT_EQ(t.caret_blink.stopAfterMs, -1);
  // One duration is enough to show that the constructor takes the default motion set; the values
  // themselves are checked in MotionDefaults.
  EXPECT_EQ(t.motion.duration_normal, MotionTokens::Default().duration_normal);
}

// Checks what the colour table does not cover: which object each accessor returns, and the modes,
// radii and fonts of the two themes.
TEST(Theme, BuiltinRadiiFontsAndModes) {
  const Theme* light = ThemeDefaultLight();
  const Theme* dark = ThemeDefaultDark();
  // These compare addresses, not contents. Both accessors must give the same object, so a pointer
  // kept by one caller equals the one another caller gets.
  EXPECT_EQ(ThemeLight(), light);
  EXPECT_EQ(ThemeDark(), dark);
  EXPECT_EQ(ThemeDefaultLight(), light);  // built once
  EXPECT_EQ(light->mode, ThemeModeLight);
  EXPECT_EQ(dark->mode, ThemeModeDark);
  for (const Theme* t : {light, dark}) {
    EXPECT_EQ(t->radius, 6);
    EXPECT_EQ(t->radius_lg, 8);
    // A radius far beyond half the side of ordinary controls, which gives fully rounded ends when
    // it is clamped to the box.
    EXPECT_EQ(t->radius_full, 9999);
    EXPECT_EQ(t->window_radius, 0);
    EXPECT_EQ(Std(t->font_family), ".SystemUIFont");
    EXPECT_EQ(t->font_size, 16);
    EXPECT_EQ(Std(t->mono_font_family), "DejaVu Sans Mono");
    EXPECT_EQ(t->mono_font_size, 13);
  }
}

TEST(Theme, MotionDefaults) {
  MotionTokens m = MotionTokens::Default();
  EXPECT_EQ(m.duration_instant, 0);
  EXPECT_EQ(m.duration_fast, 120);
  EXPECT_EQ(m.duration_normal, 180);
  EXPECT_EQ(m.duration_slow, 280);
  struct Curve {
    // Refers to the easing inside m instead of copying it, so m has to outlive this array.
    const Easing& e;
    float x1, y1, x2, y2;
  } curves[] = {{m.ease_enter, 0.16f, 1, 0.3f, 1}, {m.ease_exit, 0.4f, 0, 1, 1}, {m.ease_standard, 0.2f, 0, 0, 1}};
  for (const Curve& c : curves) {
    // Built from the same four numbers, but just its kind is compared. The control points are
    // checked against the row itself, so a factory that altered them could not hide a wrong
    // default.
    Easing want = Easing::CubicBezier(c.x1, c.y1, c.x2, c.y2).easing;
    EXPECT_EQ(c.e.kind, EasingCubicBezier);
    EXPECT_EQ(want.kind, EasingCubicBezier);
    // Exact comparison works here because both sides come from the same float literals with no
    // arithmetic in between.
    EXPECT_EQ(c.e.x1, c.x1);
    EXPECT_EQ(c.e.y1, c.y1);
    EXPECT_EQ(c.e.x2, c.x2);
    EXPECT_EQ(c.e.y2, c.y2);
    // The fields that belong to other kinds of easing keep neutral values: one step, and no list
    // of stops.
    EXPECT_EQ(c.e.steps, 1u);
    EXPECT_EQ(c.e.stops, nullptr);
    EXPECT_EQ(c.e.stopCount, 0);
  }
  // The enter curve overshoots nothing and ends at 1.
  EXPECT_FLOAT_EQ(m.ease_enter.Sample(1), 1);
  // The curve starts fast and settles slowly. With control points (0.16, 1) and (0.3, 1), half the
  // time gives roughly 0.97 of the way, well above the 0.5 of a linear curve.
  EXPECT_GT(m.ease_enter.Sample(0.5f), 0.5f);
  EXPECT_EQ(m.spring.periodMs, 180);
  // A damping ratio of 1 is critical damping: the spring settles without passing its target. The
  // soft spring's 0.85 lies below 1, so it overshoots slightly.
  EXPECT_EQ(m.spring.dampingRatio, 1);
  EXPECT_FLOAT_EQ(m.spring.epsilon, 0.001f);
  EXPECT_TRUE(m.spring.enabled);
  // The spring periods match two of the durations above: 180 for the normal one and 280 for the
  // slow one.
  EXPECT_EQ(m.spring_soft.periodMs, 280);
  EXPECT_FLOAT_EQ(m.spring_soft.dampingRatio, 0.85f);
  EXPECT_FLOAT_EQ(m.spring_soft.epsilon, 0.1f);
  EXPECT_TRUE(m.spring_soft.enabled);
  EXPECT_EQ(m.slide_distance, 4);
  EXPECT_EQ(m.slide_distance_lg, 8);
}

// A default ColorTokens is the light set and Dark() gives the other. Equality goes by value, and
// the copies changed below show that one channel of one colour is enough to break it.
TEST(Theme, ColorTokenSets) {
  ColorTokens light;
  ColorTokens dark = ColorTokens::Dark();
  EXPECT_EQ(light.background, FromHex("#FFFFFF"));
  // Close to the built-in theme's danger.background, #EF4444, but not equal to it. The dark
  // foreground, #F9F9F9 against #FAFAFA, differs in the same way, so values cannot be carried over
  // from the theme table.
  EXPECT_EQ(light.destructive, FromHex("#EE4444"));
  EXPECT_EQ(light.selection, FromHex("#55A0FC4C"));
  EXPECT_EQ(dark.foreground, FromHex("#F9F9F9"));
  EXPECT_EQ(dark.destructive_foreground, FromHex("#DB2626"));
  EXPECT_EQ(dark.input, FromHex("#2F2F2F"));
  EXPECT_EQ(dark.selection, FromHex("#1D4ED84C"));
  EXPECT_TRUE(light == ColorTokens());
  EXPECT_FALSE(light == dark);
  ColorTokens other = light;
  other.selection.a = 0x4D;  // only the alpha of the last colour differs
  EXPECT_FALSE(light == other);
  // Start again from light, so that the background's red, 0xFE against 0xFF, is the one
  // difference. Without the reset the changed alpha would already make the sets unequal and the
  // next check would prove nothing.
  other = light;
  other.background.r = 0xFE;
  EXPECT_FALSE(light == other);
}

// Checks the three elevation levels made from one colour, and that taking the first shadow of an
// empty list gives null.
TEST(Theme, ShadowLevels) {
  Rgba c = FromHex("#00000040");
  ShadowTokens s = ShadowTokens::Elevations(c);
  // Columns are vertical offset, blur and spread, one row for each level. The blur is twice the
  // offset in each row, and the negative spreads pull the two higher shadows in: level 2 drops 12,
  // blurs 24 and shrinks by 4.
  const float want[3][3] = {{1, 2, 0}, {4, 8, -2}, {12, 24, -4}};
  for (int i = 0; i < 3; i++) {
    ASSERT_EQ(s.levels[i].len, 1);
    const BoxShadow* first = ShadowFirst(s.levels[i]);
    // Stops the test here, since the checks below read through the pointer.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->x, 0);
    EXPECT_EQ(first->y, want[i][0]);
    EXPECT_EQ(first->blur, want[i][1]);
    EXPECT_EQ(first->spread, want[i][2]);
    // The colour passes through unchanged, its alpha of 0x40 included; the levels differ in
    // geometry alone.
    EXPECT_EQ(first->color, c);
    EXPECT_EQ(first->inset, 0);
  }
  ShadowTokens same = SemanticShadowElevations(c);
  EXPECT_EQ(same.levels[2].els[0].blur, 24);
  base::Vec<BoxShadow> empty;
  EXPECT_EQ(ShadowFirst(empty), nullptr);
  // The same call through a const reference, so that read-only lists are covered as well.
  const base::Vec<BoxShadow>& constEmpty = empty;
  EXPECT_EQ(ShadowFirst(constEmpty), nullptr);
}

// Pins the numbers behind the names, so reordering the enum shows up here. They are plain choices
// and not bit flags: combining 0 and 1 as bits would give 1, while Both is 2.
TEST(Theme, NotificationDeliveryValues) {
  EXPECT_EQ(int(component::NotificationDeliveryWindow), 0);
  EXPECT_EQ(int(component::NotificationDeliverySystem), 1);
  EXPECT_EQ(int(component::NotificationDeliveryBoth), 2);
}

}  // namespace
}  // namespace vorn
