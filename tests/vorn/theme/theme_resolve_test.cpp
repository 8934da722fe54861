/*
 * Tests how a theme config read from JSON becomes a full Theme: given keys are taken, and the rest
 * fall back to other keys, to derived colours or to the base theme. Most tests hand a JSON object
 * to Resolve, which parses it into a Config and resolves it over the built-in theme of its mode.
 * ExpectColors then compares every colour with a base theme plus a list of differences, so an
 * unplanned change in one fallback shows up under its key. The last test closes the loop by
 * writing a resolved theme back to JSON and resolving that again.
 */
#include "vorn/theme/theme_resolve.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <string>

#include "hex_color.h"
#include "test_str.h"
#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/theme/theme_color.h"

namespace vorn {
namespace {

// One theme object parsed into a config; the JSON lives as long as the fixture.
struct Config {
  base::Arena* arena = base::ArenaNew();
  ThemeConfig config;
  // The outcome is kept instead of checked here, so that the caller can report it with its own
  // text.
  bool ok = false;
  explicit Config(const std::string& themeJson) {
    std::string json = R"j({"themes":[)j" + themeJson + "]}";
    JsonValue* root = JsonParse(arena, S(json));
    ThemeSetConfig set;
    ok = ThemeSetConfigParse(root, &set) && ThemeConfigFromJson(JsonAt(set.themes, 0), set, &config);
  }
  // Deleting the arena ends the life of the parsed JSON, and with it the colours object and the
  // font texts that config refers to.
  ~Config() { base::ArenaDelete(arena); }
};

// A resolved theme refers to its config's font texts, so the configs live as long as the program.
Theme Resolve(const std::string& themeJson) {
  // A deque does not move its elements when it grows at the end, so c stays valid and no Config is
  // copied. A copy would hold the same arena pointer, and both destructors would delete it.
  static std::deque<Config> configs;
  Config& c = configs.emplace_back(themeJson);
  EXPECT_TRUE(c.ok) << themeJson;
  Theme t;
  // A null base means the built-in theme of the config's own mode; the comparisons with
  // ThemeDefaultLight() and ThemeDefaultDark() below rely on this.
  ThemeConfigResolve(&t, &c.config, nullptr);
  return t;
}

Rgba ColorOf(const Theme& t, const char* key) { return *ThemeColorAt(&t, ThemeColorIndex(key)); }

// The key must belong to a colour that has a token, since ThemeColorToken gives a negative index
// for the others and it is used here unchecked. The result refers into t, so t has to outlive it.
const Background& TokenOf(const Theme& t, const char* key) {
  return t.tokens.items[ThemeColorToken(ThemeColorIndex(key))];
}

// One listed difference: a theme-set key and the hex colour wanted for it. Rows may come in any
// order because ExpectColors loads them into a map.
struct Expected {
  const char* key;
  const char* color;
};

// Every colour equals the base theme's except the listed ones; every colour with a solid
// token equals that token's colour.
void ExpectColors(const Theme& t, const Theme& base, const Expected* changed, int count, const char* what) {
  std::map<std::string, Rgba> want;
  for (int i = 0; i < count; i++) want[changed[i].key] = FromHex(changed[i].color);
  for (int i = 0; i < kThemeColorCount; i++) {
    // One colour has no theme-set key, so ThemeColorKey gives null for it. The name used here lets
    // a table list that colour, as the dark one does.
    const char* key = ThemeColorKey(i) ? ThemeColorKey(i) : "input_background";
    auto it = want.find(key);
    Rgba expect = it != want.end() ? it->second : *ThemeColorAt(&base, i);
    EXPECT_EQ(*ThemeColorAt(&t, i), expect) << what << ": " << key;
    int token = ThemeColorToken(i);
    if (token >= 0) {
      // The plain field and the token are written separately, so this catches a step that updates
      // one and forgets the other.
      EXPECT_EQ(t.tokens.items[token].color, *ThemeColorAt(&t, i)) << what << ": " << key;
    }
  }
}

// Worked out independently of the resolver (a separate script following the key table): the
// colours in which an empty "colors" object differs from the built-in theme of its mode.
const Expected kEmptyLight[] = {
    {"muted.foreground", "#505050"},
    {"ring", "#2563EB"},
    {"caret", "#171717"},
    {"selection.background", "#1717174C"},
    {"drag.border", "#171717A5"},
    {"title_bar.background", "#FFFFFF"},
    {"status_bar.background", "#FFFFFF"},
    {"tab_bar.background", "#FFFFFF"},
    {"tab.active.foreground", "#0A0A0A"},
    {"tab.foreground", "#0A0A0A"},
    {"table.head.background", "#FFFFFF"},
    {"table.head.foreground", "#505050"},
    {"table.foot.background", "#FFFFFF"},
    {"table.foot.foreground", "#505050"},
    {"table.row.border", "#E5E5E5"},
    {"table.even.background", "#FFFFFF"},
    {"list.active.background", "#E8E8E833"},
    {"list.active.border", "#737373"},
    {"table.active.background", "#E8E8E833"},
    {"table.active.border", "#737373"},
    {"base.red.light", "#E35151"},
    {"base.green.light", "#44B56E"},
    {"base.blue.light", "#5082EF"},
    {"base.yellow.light", "#D4A136"},
    {"base.cyan.light", "#39A7C1"},
    {"base.magenta.light", "#A85BEE"},
    {"chart.1", "#88AAF4"},
    {"chart.2", "#5686EF"},
    {"chart.4", "#124AC7"},
    {"chart.5", "#0D3895"},
    {"danger.background", "#DC2626"},
    {"danger.foreground", "#0A0A0A"},
    {"secondary.hover.background", "#E7E7E7"},
    {"secondary.active.background", "#CECECE"},
    {"secondary.foreground", "#0A0A0A"},
    {"accent.background", "#E5E5E5"},
    {"accent.foreground", "#0A0A0A"},
    {"primary.foreground", "#0A0A0A"},
    {"primary.hover.background", "#2E2E2E"},
    {"primary.active.background", "#141414"},
    {"sidebar.background", "#FBFBFB"},
    {"sidebar.foreground", "#0A0A0A"},
    {"sidebar.primary.foreground", "#0A0A0A"},
    {"sidebar.accent.foreground", "#0A0A0A"},
    {"scrollbar.thumb.background", "#E5E5E5"},
    {"scrollbar.thumb.hover.background", "#E5E5E5"},
    {"scrollbar.background", "#FFFFFF"},
    {"info.background", "#0891B2"},
    {"info.foreground", "#0A0A0A"},
    {"success.background", "#16A34A"},
    {"success.foreground", "#0A0A0A"},
    {"warning.background", "#CA8A04"},
    {"warning.foreground", "#0A0A0A"},
    {"skeleton.background", "#E5E5E5"},
    {"group_box.background", "#F4F4F4"},
    {"group_box.foreground", "#0A0A0A"},
    {"description_list.label.foreground", "#505050"},
    {"button.primary.foreground", "#0A0A0A"},
    {"button.primary.hover.background", "#2E2E2E"},
    {"button.primary.active.background", "#141414"},
    {"button.secondary.foreground", "#0A0A0A"},
    {"button.secondary.hover.background", "#E7E7E7"},
    {"button.secondary.active.background", "#CECECE"},
    {"button.danger.background", "#DC262633"},
    {"button.danger.foreground", "#DC2626"},
    {"button.danger.hover.background", "#DC26264C"},
    {"button.danger.active.background", "#DC262666"},
    {"button.success.background", "#16A34A33"},
    {"button.success.foreground", "#16A34A"},
    {"button.success.hover.background", "#16A34A4C"},
    {"button.success.active.background", "#16A34A66"},
    {"button.info.background", "#0891B233"},
    {"button.info.foreground", "#0891B2"},
    {"button.info.hover.background", "#0891B24C"},
    {"button.info.active.background", "#0891B266"},
    {"button.warning.background", "#CA8A0433"},
    {"button.warning.foreground", "#CA8A04"},
    {"button.warning.hover.background", "#CA8A044C"},
    {"button.warning.active.background", "#CA8A0466"},
    {"danger.hover.background", "#DF3C3C"},
    {"danger.active.background", "#C72020"},
    {"success.hover.background", "#2DAC5C"},
    {"success.active.background", "#139242"},
    {"info.hover.background", "#219CB9"},
    {"info.active.background", "#0782A0"},
    {"warning.hover.background", "#CF951D"},
    {"warning.active.background", "#B57C03"},
    {"list.hover.background", "#E5E5E599"},
    {"table.hover.background", "#E5E5E599"},
    {"switch.background", "#CECECE"},
};
// The values can be worked by hand. The input fill is the border #262626 at 0.3, alpha 76 or 0x4C;
// the button hover and pressed fills use 0.5 (0x7F) and 0.7 (0xB2). The primary hover is 250 at
// alpha 229 over 10, which is 225.5 and truncates to 0xE1. The pressed primary is 250 * 0.8 = 200,
// or 0xC8, where the light table shades by 0.9: 23 * 0.9 = 20.7, or 0x14.
const Expected kEmptyDark[] = {
    {"muted.foreground", "#B9B9B9"},
    {"input.border", "#262626"},
    {"input_background", "#2626264C"},
    {"ring", "#60A5FA"},
    {"selection.background", "#FAFAFA4C"},
    {"drag.border", "#FAFAFAA5"},
    {"title_bar.background", "#0A0A0A"},
    {"status_bar.background", "#0A0A0A"},
    {"tab_bar.background", "#0A0A0A"},
    {"tab.foreground", "#FAFAFA"},
    {"table.head.background", "#0A0A0A"},
    {"table.head.foreground", "#B9B9B9"},
    {"table.foot.background", "#0A0A0A"},
    {"table.foot.foreground", "#B9B9B9"},
    {"table.row.border", "#262626"},
    {"table.even.background", "#0A0A0A"},
    {"list.active.background", "#21212133"},
    {"list.active.border", "#9A9A9A"},
    {"table.active.background", "#21212133"},
    {"table.active.border", "#9A9A9A"},
    {"progress.bar.background", "#FAFAFA"},
    {"base.red.light", "#C85C5C"},
    {"base.green.light", "#3DB368"},
    {"base.blue.light", "#4E86CA"},
    {"base.yellow.light", "#CAA512"},
    {"base.cyan.light", "#1DAAC0"},
    {"base.magenta.light", "#9B6BCB"},
    {"chart.1", "#E6F0FE"},
    {"chart.2", "#A3CAFC"},
    {"chart.3", "#60A5FA"},
    {"chart.4", "#1C7FF7"},
    {"chart.5", "#065DC9"},
    {"chart.bullish", "#4ADE80"},
    {"chart.bearish", "#F87171"},
    {"danger.foreground", "#FAFAFA"},
    {"secondary.hover.background", "#232323"},
    {"secondary.active.background", "#1E1E1E"},
    {"primary.foreground", "#FAFAFA"},
    {"primary.hover.background", "#E1E1E1"},
    {"primary.active.background", "#C8C8C8"},
    {"sidebar.background", "#0E0E0E"},
    {"sidebar.foreground", "#FAFAFA"},
    {"sidebar.primary.background", "#FAFAFA"},
    {"sidebar.primary.foreground", "#FAFAFA"},
    {"sidebar.accent.foreground", "#FAFAFA"},
    {"scrollbar.thumb.background", "#262626"},
    {"scrollbar.thumb.hover.background", "#262626"},
    {"scrollbar.background", "#0A0A0A"},
    {"info.foreground", "#FAFAFA"},
    {"success.foreground", "#FAFAFA"},
    {"warning.foreground", "#FAFAFA"},
    {"skeleton.background", "#262626"},
    {"group_box.background", "#121212"},
    {"description_list.label.foreground", "#B9B9B9"},
    {"button.background", "#2626264C"},
    {"button.hover.background", "#2626267F"},
    {"button.active.background", "#262626B2"},
    {"button.primary.foreground", "#FAFAFA"},
    {"button.primary.hover.background", "#E1E1E1"},
    {"button.primary.active.background", "#C8C8C8"},
    {"button.secondary.hover.background", "#232323"},
    {"button.secondary.active.background", "#1E1E1E"},
    {"switch.background", "#1E1E1E"},
};
// The built-in "Default" set differs from the built-in themes only where it gives another
// colour than the derivation: every fallback it leaves to the resolver matches.
const Expected kDefaultLight[] = {
    {"drop_target.background", "#3B82F640"},     {"list.even.background", "#FAFAFA"},
    {"list.head.background", "#FAFAFA"},         {"list.hover.background", "#F5F5F5"},
    {"table.hover.background", "#F5F5F5"},       {"tab.background", "#00000000"},
    {"tab_bar.segmented.background", "#F5F5F5"},
};
// A key that is missing here must resolve to exactly the colour in ThemeDefaultDark(), so adding a
// colour to the default set that differs from the built-in theme needs a row.
const Expected kDefaultDark[] = {
    {"drop_target.background", "#3B82F619"}, {"list.even.background", "#17171766"},
    {"list.head.background", "#17171766"},   {"switch.background", "#404040"},
    {"tab.background", "#00000000"},         {"tab_bar.segmented.background", "#171717"},
};

TEST(ThemeResolve, EmptyColorsOverTheBuiltinThemes) {
  // The mode is left out, and the check further down expects light for that.
  Theme light = Resolve(R"j({"name":"L","colors":{}})j");
  ExpectColors(light, *ThemeDefaultLight(), kEmptyLight, sizeof kEmptyLight / sizeof kEmptyLight[0], "light");
  Theme dark = Resolve(R"j({"name":"D","mode":"dark","colors":{}})j");
  ExpectColors(dark, *ThemeDefaultDark(), kEmptyDark, sizeof kEmptyDark / sizeof kEmptyDark[0], "dark");
  EXPECT_EQ(light.mode, ThemeModeLight);
  EXPECT_EQ(dark.mode, ThemeModeDark);
  // The fallback of the primary hover fill composites the primary fill at 0.9 over the
  // background, and the alpha limits apply to the copied selection fill.
  EXPECT_EQ(light.primary_hover_background, ThemeOver(light.primary_background, 0.9f, light.background));
  // The selection fill is capped at 0.3 of full alpha, 76.5 truncated to 76, and the active list
  // fill at 0.2, which is 51. The opaque primary colour that the selection falls back to is
  // therefore cut to #1717174C.
  EXPECT_EQ(light.selection_background.a, 76);
  EXPECT_EQ(light.list_active_background.a, 51);
  // Without colours at all the result is the same.
  Theme none = Resolve(R"j({"name":"N","colors":"not an object"})j");
  ExpectColors(none, *ThemeDefaultLight(), kEmptyLight, sizeof kEmptyLight / sizeof kEmptyLight[0], "no colours");
}

TEST(ThemeResolve, BuiltinDefaultSetOverTheBuiltinThemes) {
  base::Arena* arena = base::ArenaNew();
  JsonValue* root = JsonParse(arena, ThemeDefaultSetJson());
  ThemeSetConfig set;
  ASSERT_TRUE(ThemeSetConfigParse(root, &set));
  // The order matters below: entry 0 is resolved as the light theme and entry 1 as the dark one.
  ASSERT_EQ(set.Count(), 2);
  ThemeConfig light, dark;
  ASSERT_TRUE(ThemeConfigFromJson(JsonAt(set.themes, 0), set, &light));
  ASSERT_TRUE(ThemeConfigFromJson(JsonAt(set.themes, 1), set, &dark));
  Theme t;
  ThemeConfigResolve(&t, &light, ThemeDefaultLight());
  ExpectColors(t, *ThemeDefaultLight(), kDefaultLight, sizeof kDefaultLight / sizeof kDefaultLight[0], "Default Light");
  EXPECT_EQ(t.radius, 6);
  EXPECT_EQ(t.radius_full, 9999);
  // The same Theme is filled a second time, so a colour left over from the light result would show
  // up as a difference from the dark table.
  ThemeConfigResolve(&t, &dark, ThemeDefaultDark());
  ExpectColors(t, *ThemeDefaultDark(), kDefaultDark, sizeof kDefaultDark / sizeof kDefaultDark[0], "Default Dark");
  // Comes last, because both configs refer to JSON that lives in this arena.
  base::ArenaDelete(arena);
}

TEST(ThemeResolve, KeyAliases) {
  // The dotted key wins over its underscore alias whichever comes first in the object. Once the
  // dotted key is present its alias is not consulted, even if the value is a number or an unknown
  // colour name. The result is then the fallback, #2563EB in the light theme.
  const struct {
    const char* colors;
    const char* want;
  } cases[] = {
      {R"j({"chart_3":"red-500"})j", "#EF4444"},
      {R"j({"CHART_3":"red-500"})j", "#EF4444"},
      {R"j({"chart_3":"red-500","chart.3":"green-500"})j", "#22C55E"},
      {R"j({"chart.3":"green-500","chart_3":"red-500"})j", "#22C55E"},
      {R"j({"chart.3":7,"chart_3":"red-500"})j", "#2563EB"},  // a mistyped key hides its alias
      {R"j({"chart.3":"nope","chart_3":"red-500"})j", "#2563EB"},
      {R"j({"chart_3":5})j", "#2563EB"},
  };
  for (const auto& c : cases) {
    Theme t = Resolve(std::string(R"j({"name":"A","colors":)j") + c.colors + "}");
    EXPECT_EQ(t.chart_3, FromHex(c.want)) << c.colors;
  }
  // Two more aliases, for drag.border and progress.bar.background; in the second only the first
  // dot is replaced by an underscore.
  Theme t = Resolve(R"j({"name":"A","colors":{"drag_border":"#010203","progress_bar.background":"#040506"}})j");
  EXPECT_EQ(t.drag_border, FromHex("#010203"));
  EXPECT_EQ(t.progress_bar_background, FromHex("#040506"));
}

TEST(ThemeResolve, GradientFillsAndAlphaLimits) {
  Theme t = Resolve(R"j({"name":"G","colors":{"primary.background":"linear-gradient(to right, red, blue)"}})j");
  const Background& primary = TokenOf(t, "primary.background");
  EXPECT_EQ(primary.kind, BackgroundLinearGradient);
  // The direction "to right" is stored as an angle of 90 degrees.
  EXPECT_EQ(primary.angle, 90);
  // A plain colour field cannot hold a gradient, so it takes the first stop. The name red reads as
  // #EF4444, the same value as red-500.
  EXPECT_EQ(t.primary_background, FromHex("#EF4444"));
  // The selection fill copies the gradient and scales its stops with its plain colour.
  const Background& selection = TokenOf(t, "selection.background");
  EXPECT_EQ(selection.kind, BackgroundLinearGradient);
  // Both opaque stops are scaled to alpha 76, or 0x4C, and the plain field below agrees with the
  // first of them.
  EXPECT_EQ(selection.from.color, FromHex("#EF44444C"));
  EXPECT_EQ(selection.to.color, FromHex("#3B82F64C"));
  EXPECT_EQ(t.selection_background, FromHex("#EF44444C"));
  // Keys that copy a token keep the gradient; the colour field holds its first colour.
  EXPECT_EQ(TokenOf(t, "progress.bar.background").kind, BackgroundLinearGradient);
  EXPECT_EQ(TokenOf(t, "button.primary.background").kind, BackgroundLinearGradient);

  Theme given = Resolve(R"j({"name":"G","colors":{"selection.background":"linear-gradient(red/20, blue)",
      "list.active.background":"#ff0000","table.active.background":"red-500/10"}})j");
  const Background& capped = TokenOf(given, "selection.background");
  EXPECT_EQ(capped.kind, BackgroundLinearGradient);
  // The cap works on each stop alone: red/20 is 0.2 of 255, or 51, and stays, while the opaque
  // blue stop is cut from 255 to 76.
  EXPECT_EQ(capped.from.color.a, 51);  // under the cap: kept
  EXPECT_EQ(capped.to.color.a, 76);    // capped
  // Opaque red is cut to the list limit of 51, or 0x33. In the next check red-500/10 has alpha 25,
  // or 0x19, which is already below the limit.
  EXPECT_EQ(given.list_active_background, FromHex("#FF000033"));
  EXPECT_EQ(given.table_active_background, FromHex("#EF444419"));  // under the cap: kept

  Theme blue = Resolve(R"j({"name":"B","colors":{"selection.background":"blue-600"}})j");
  // The cap also applies to a solid colour that the config gives explicitly, not just to one
  // copied from the primary fill.
  EXPECT_EQ(blue.selection_background, FromHex("#2563EB4C"));
}

TEST(ThemeResolve, UnreadableKeyEqualsAbsentKey) {
  // The name "nope" is no known colour, so the key must behave as if it had not been written, both
  // for its own colour and for the keys that fall back to it.
  Theme nope = Resolve(R"j({"name":"N","colors":{"secondary.background":"nope"}})j");
  Theme absent = Resolve(R"j({"name":"N","colors":{}})j");
  for (int i = 0; i < kThemeColorCount; i++) EXPECT_EQ(*ThemeColorAt(&nope, i), *ThemeColorAt(&absent, i)) << i;
  EXPECT_TRUE(ThemeTokensEq(nope.tokens, absent.tokens));
  EXPECT_EQ(nope.secondary_background, ThemeDefaultLight()->secondary_background);
  // The keys that fall back to the secondary fill follow it.
  Theme changed = Resolve(R"j({"name":"C","colors":{"secondary.background":"#123456"}})j");
  // Each of these keys is absent from the config, so a changed secondary fill must reach them
  // through their fallbacks.
  for (const char* key : {"accent.background", "skeleton.background", "button.secondary.background",
                          "tab_bar.segmented.background", "scrollbar.thumb.background"}) {
    EXPECT_EQ(ColorOf(changed, key), FromHex("#123456")) << key;
  }
}

TEST(ThemeResolve, GivenListFillsSurviveTheDerivationStep) {
  Theme t = Resolve(R"j({"name":"L","colors":{"background":"linear-gradient(45deg, white, black)",
      "list.hover.background":"#102030","list.even.background":"#405060"}})j");
  EXPECT_EQ(t.list_hover_background, FromHex("#102030"));
  EXPECT_EQ(t.list_even_background, FromHex("#405060"));
  // The table fills are not given; they follow the list fills, which must therefore be settled
  // first. A derived hover or even-row colour that overwrote a given list fill would show up in
  // both places.
  EXPECT_EQ(t.table_hover_background, FromHex("#102030"));
  EXPECT_EQ(t.table_even_background, FromHex("#405060"));
  // The list fill copies the background's gradient and keeps it.
  EXPECT_EQ(TokenOf(t, "list.background").kind, BackgroundLinearGradient);
  // The head fill is not given either, yet it has to stay a gradient and not be flattened to the
  // first colour, white.
  EXPECT_EQ(TokenOf(t, "list.head.background").kind, BackgroundLinearGradient);
}

TEST(ThemeResolve, LinksAndWarningPressed) {
  Theme t = Resolve(R"j({"name":"K","colors":{"link":"green"}})j");
  EXPECT_EQ(t.link, FromHex("#22C55E"));
  // Without keys of their own, the active and hover links both take the link colour.
  EXPECT_EQ(t.link_active, FromHex("#22C55E"));
  EXPECT_EQ(t.link_hover, FromHex("#22C55E"));
  Theme own = Resolve(R"j({"name":"K","colors":{"link":"green","link.hover":"red"}})j");
  EXPECT_EQ(own.link_hover, FromHex("#EF4444"));
  // Giving link.hover changes only the hover colour; the active one still follows link and not the
  // hover colour.
  EXPECT_EQ(own.link_active, FromHex("#22C55E"));
  // Half-transparent warning: the shaded colour (lightness times 0.9) is composited over the
  // white background by its own alpha 127, worked out by hand as #E8D083.
  Theme w = Resolve(R"j({"name":"W","colors":{"warning.background":"yellow-500/50"}})j");
  // Half of 255 is 127.5, truncated to 127, which is 0x7F.
  EXPECT_EQ(w.warning_background, FromHex("#EAB3087F"));
  // Shading #EAB308 by 0.9 gives 210, 161, 7. At 127/255 over white, red is 210 * 0.498 + 255 *
  // 0.502 = 232.6, truncated to 232 or 0xE8. Green and blue come to 208 (0xD0) and 131 (0x83) in
  // the same way.
  EXPECT_EQ(w.warning_active_background, FromHex("#E8D083"));
  // The button text copies the warning fill with its alpha, since compositing is for the pressed
  // fill alone.
  EXPECT_EQ(w.button_warning_foreground, FromHex("#EAB3087F"));
}

TEST(ThemeResolve, RadiiFontsShadowAndMode) {
  // A missing large radius is the radius plus 2, so 4 gives 6 and 6 gives 8, but a radius of 0
  // keeps it at 0. The full radius is 9999 unless the radius is 0, which makes it 0 as well. A
  // negative radius, or one too large to represent such as 1e999, counts as absent and leaves the
  // default 6.
  struct {
    const char* json;
    float radius, radiusLg, windowRadius, radiusFull;
  } radii[] = {
      {R"j({"name":"R","radius":0})j", 0, 0, 0, 0},
      {R"j({"name":"R","radius":4,"radius.lg":10})j", 4, 10, 0, 9999},
      {R"j({"name":"R","radius":4})j", 4, 6, 0, 9999},
      {R"j({"name":"R","radius.lg":3,"window.radius":12})j", 6, 3, 12, 9999},
      {R"j({"name":"R"})j", 6, 8, 0, 9999},
      {R"j({"name":"R","radius":-4})j", 6, 8, 0, 9999},
      {R"j({"name":"R","radius":1e999})j", 6, 8, 0, 9999},
  };
  for (const auto& r : radii) {
    Theme t = Resolve(r.json);
    EXPECT_EQ(t.radius, r.radius) << r.json;
    EXPECT_EQ(t.radius_lg, r.radiusLg) << r.json;
    EXPECT_EQ(t.window_radius, r.windowRadius) << r.json;
    EXPECT_EQ(t.radius_full, r.radiusFull) << r.json;
  }
  // This config gives no radius, so the square corners have to come from the base passed below.
  Config square(R"j({"name":"Sq"})j");
  Theme base = *ThemeDefaultLight();
  base.radius = 0;
  Theme t;
  ThemeConfigResolve(&t, &square.config, &base);
  EXPECT_EQ(t.radius_full, 0);  // follows the base's radius

  Theme fonts = Resolve(R"j({"name":"F","font.size":14,"font.family":"","mono_font.family":"Mono X",
      "mono_font.size":11,"shadow":false})j");
  EXPECT_EQ(fonts.font_size, 14);
  // An empty family is a given value, so it replaces the base's name: the text has length 0 but a
  // pointer that is not null.
  ASSERT_NE(fonts.font_family.s, nullptr);
  EXPECT_EQ(fonts.font_family.len, 0);
  EXPECT_EQ(Std(fonts.mono_font_family), "Mono X");
  EXPECT_EQ(fonts.mono_font_size, 11);
  EXPECT_EQ(fonts.shadow, 0);
  // The first of two equal keys counts: font.size is 0 here, which is not a usable size, and the
  // later 20 is not tried. The text "false" is not a boolean, so the shadow stays on, and the
  // negative mono size falls back to 13.
  Theme kept = Resolve(R"j({"name":"F","font.size":0,"mono_font.size":-3,"shadow":"false","font.size":20})j");
  EXPECT_EQ(kept.font_size, 16);
  EXPECT_EQ(Std(kept.font_family), ".SystemUIFont");
  EXPECT_EQ(kept.mono_font_size, 13);
  EXPECT_EQ(kept.shadow, 1);
  // A number too large to represent is treated like a missing one.
  Theme huge = Resolve(R"j({"name":"F","font.size":1e999})j");
  EXPECT_EQ(huge.font_size, 16);

  Theme darkOverLight;
  // The mode name is matched without regard to case.
  Config dark(R"j({"name":"D","mode":"DARK"})j");
  ThemeConfigResolve(&darkOverLight, &dark.config, ThemeDefaultLight());
  EXPECT_EQ(darkOverLight.mode, ThemeModeDark);
  // The config's mode decides the derivation even when the base is light: the input fill is the
  // border colour at 0.3, as in the dark rules.
  EXPECT_EQ(darkOverLight.input_background, ThemeFade(darkOverLight.input_border, 0.3f));
}

TEST(ThemeResolve, NullArgumentsAndAliasedBase) {
  Theme t;
  // An arbitrary mark that shows whether the call with a null config wrote to the theme.
  t.radius = 42;
  EXPECT_EQ(ThemeConfigResolve(&t, nullptr, ThemeDefaultLight()), &t);
  EXPECT_EQ(t.radius, 42);
  Config c(R"j({"name":"X","colors":{"background":"red"}})j");
  EXPECT_EQ(ThemeConfigResolve(nullptr, &c.config, nullptr), nullptr);
  // The theme may be its own base: fallbacks read the base as it was.
  Theme self = *ThemeDefaultLight();
  // Target and base are the same object. If the resolver wrote into it while still reading
  // fallbacks, later keys would see colours already changed by the red background and differ from
  // the separate result.
  ThemeConfigResolve(&self, &c.config, &self);
  Theme separate;
  ThemeConfigResolve(&separate, &c.config, ThemeDefaultLight());
  for (int i = 0; i < kThemeColorCount; i++) EXPECT_EQ(*ThemeColorAt(&self, i), *ThemeColorAt(&separate, i)) << i;
}

TEST(ThemeResolve, FindColorAndNames) {
  // Covers the lookup cases in one object: a key in another case, values of the wrong type, an
  // alias, and a key given twice.
  Config c(R"j({"name":"X","colors":{"Background":"red","border":7,"chart_1":"blue","chart_2":3,
      "caret":"#fff","caret":"#000"}})j");
  ASSERT_TRUE(c.ok);
  const JsonValue* colors = c.config.colors;
  // Keys in the JSON are matched without regard to case, so "Background" answers for "background".
  const JsonValue* bg = FindColor(colors, "background");
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(Std(bg->string), "red");
  // A value that is not a string counts as not found; the check for chart.2 shows the same rule
  // through an alias.
  EXPECT_EQ(FindColor(colors, "border"), nullptr);
  // A mere prefix of a key must not match.
  EXPECT_EQ(FindColor(colors, "backgroun"), nullptr);
  ASSERT_NE(FindColor(colors, "chart.1"), nullptr);
  EXPECT_EQ(FindColor(colors, "chart.2"), nullptr);
  EXPECT_EQ(FindColor(colors, "CHART.1"), nullptr);  // aliases are looked up exactly
  // As with font.size, the first of two equal keys wins.
  EXPECT_EQ(Std(FindColor(colors, "caret")->string), "#fff");
  EXPECT_EQ(FindColor(nullptr, "background"), nullptr);
  // Follows the same lookup as FindColor: an alias counts as naming the key, while a number under
  // "border" does not.
  EXPECT_TRUE(ThemeConfigNames(&c.config, "background"));
  EXPECT_TRUE(ThemeConfigNames(&c.config, "chart.1"));
  EXPECT_FALSE(ThemeConfigNames(&c.config, "border"));
  EXPECT_FALSE(ThemeConfigNames(&c.config, "ring"));
  EXPECT_FALSE(ThemeConfigNames(nullptr, "ring"));
}

// The colour or fill of a key as a theme-set text that reads back to the same value.
std::string FillText(const Background& bg) {
  // The text has to be released with StrFree, so it is copied into a std::string first.
  base::Str color = RgbaToHex(nullptr, bg.color, false);
  std::string out = Std(color);
  base::StrFree(color);
  if (bg.kind != BackgroundLinearGradient) return out;
  base::Str from = RgbaToHex(nullptr, bg.from.color, false);
  base::Str to = RgbaToHex(nullptr, bg.to.color, false);
  char buf[160];
  // Nine significant digits are enough to restore a float exactly, which the BackgroundEq checks
  // on angle and stop positions need. Positions are stored from 0 to 1 and written as percentages,
  // so 0.25 becomes 25%.
  std::snprintf(buf, sizeof buf, "linear-gradient(%.9gdeg, %s %.9g%%, %s %.9g%%)", bg.angle, from.s,
                bg.from.pos * 100.0, to.s, bg.to.pos * 100.0);
  // Freed only now, because snprintf reads both texts through their pointers.
  base::StrFree(from);
  base::StrFree(to);
  return buf;
}

TEST(ThemeResolve, ASetGivingEveryKeyOfAThemeResolvesToIt) {
  // A theme with gradients, translucent colours and its own radii and fonts.
  Theme first = Resolve(R"j({"name":"Src","mode":"dark","radius":3,"radius.lg":7,"window.radius":9,
      "font.size":15,"font.family":"Sans X","mono_font.family":"Mono X","mono_font.size":12,"shadow":false,
      "colors":{"background":"linear-gradient(to bottom right, #101010, #202020 50%)",
                "primary.background":"linear-gradient(to left, sky-400 25%, blue-900/80 75%)",
                "warning.background":"amber-400/70","border":"neutral-700/50"}})j");
  base::StrBuilder b;
  JsonWriter w{&b};
  // A null name is passed for the root and for objects inside the array, since neither has a key.
  w.BeginObject(nullptr);
  w.BeginArray("themes");
  w.BeginObject(nullptr);
  w.String("name", "Copy");
  w.String("mode", "dark");
  w.Number("radius", first.radius);
  w.Number("radius.lg", first.radius_lg);
  w.Number("window.radius", first.window_radius);
  w.Number("font.size", first.font_size);
  w.String("font.family", first.font_family);
  w.String("mono_font.family", first.mono_font_family);
  w.Number("mono_font.size", first.mono_font_size);
  // The theme stores the shadow as a number, but the config accepts only a boolean for it.
  w.Bool("shadow", first.shadow != 0);
  w.BeginObject("colors");
  for (int i = 0; i < kThemeColorCount; i++) {
    const char* key = ThemeColorKey(i);
    // This colour cannot be written. The loop over every colour below still compares it, so the
    // resolver has to derive the same value again from the copied input border.
    if (!key) continue;
    int token = ThemeColorToken(i);
    // The token is preferred because it carries the whole gradient; the plain field has only the
    // first stop. Colours without a token are wrapped as a solid fill so that one writer serves
    // both.
    std::string text =
        token >= 0 ? FillText(first.tokens.items[token]) : FillText(BackgroundSolidOf(*ThemeColorAt(&first, i)));
    w.String(key, S(text));
  }
  w.EndObject();
  w.EndObject();
  w.EndArray();
  w.EndObject();
  std::string json = Std(b.AsStr());
  // The constructor of Config adds the outer wrapper itself, so the 11 characters of {"themes":[
  // are cut from the front and the 2 of ]} from the end. This holds only while the writer emits no
  // white space there.
  Config copy(json.substr(std::strlen(R"j({"themes":[)j"), json.size() - std::strlen(R"j({"themes":[)j") - 2));
  ASSERT_TRUE(copy.ok);
  Theme second;
  // Resolved over the plain dark built-in theme, so whatever matches the source must have come
  // through the written text or been derived from it.
  ThemeConfigResolve(&second, &copy.config, nullptr);
  for (int i = 0; i < kThemeColorCount; i++) {
    EXPECT_EQ(*ThemeColorAt(&second, i), *ThemeColorAt(&first, i)) << (ThemeColorKey(i) ? ThemeColorKey(i) : "input");
  }
  // Compared apart from the colours, because two gradients can share a first stop and still differ
  // in angle, position or second colour.
  for (int i = 0; i < kThemeTokenCount; i++) {
    EXPECT_TRUE(BackgroundEq(second.tokens.items[i], first.tokens.items[i])) << ThemeColorKey(ThemeTokenColor(i));
  }
  // Makes sure that a gradient really took part, since two solid fills would also pass the loop
  // above.
  EXPECT_EQ(TokenOf(second, "background").kind, BackgroundLinearGradient);
  EXPECT_EQ(second.radius, 3);
  EXPECT_EQ(second.radius_lg, 7);
  EXPECT_EQ(second.window_radius, 9);
  EXPECT_EQ(second.font_size, 15);
  EXPECT_EQ(Std(second.font_family), "Sans X");
  EXPECT_EQ(Std(second.mono_font_family), "Mono X");
  EXPECT_EQ(second.mono_font_size, 12);
  EXPECT_EQ(second.shadow, 0);
}

}  // namespace
}  // namespace vorn
