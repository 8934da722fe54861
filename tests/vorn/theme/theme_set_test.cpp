/*
 * Feeds JSON texts to the set reader and the per-theme reader, and checks which themes survive and
 * what their fields hold. A set is read first, because each theme is then read against it and
 * takes its author and url from there. The parsed nodes live in an arena, and a theme keeps
 * pointers to nodes such as its colors, so the parsed text has to stay in scope until the last
 * check. The last test runs the built-in set through the same path.
 */
#include "vorn/theme/theme_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/base/arena.h"

namespace vorn {
namespace {

// Ties the parsed tree to one scope: the arena is made before the constructor body parses into it
// and is deleted with the struct. Pass it by reference, as Load does, since a copy would hold the
// same arena pointer and delete it again.
struct Parsed {
  base::Arena* arena = base::ArenaNew();
  JsonValue* root = nullptr;
  explicit Parsed(const std::string& json) { root = JsonParse(arena, S(json)); }
  ~Parsed() { base::ArenaDelete(arena); }
};

// Every theme of a set that loads, in array order.
std::vector<ThemeConfig> Load(const Parsed& p) {
  std::vector<ThemeConfig> out;
  ThemeSetConfig set;
  // A refused set gives an empty vector, so callers assert the size before they index.
  if (!ThemeSetConfigParse(p.root, &set)) return out;
  for (int i = 0; i < set.Count(); i++) {
    ThemeConfig c;
    // Refused elements leave no gap, so an index in the result can differ from the one in the
    // array: in SkipsThemesWithoutAUsableName, elements 4 and 6 come back as 0 and 1.
    if (ThemeConfigFromJson(JsonAt(set.themes, i), set, &c)) out.push_back(c);
  }
  return out;
}

TEST(ThemeSet, SetMembers) {
  // "AUTHOR" and "author" count as the same key, and the earlier one gives "Ann".
  Parsed p(R"j({"$schema":"x","Name":"My set","AUTHOR":"Ann","url":"https://example.invalid/",
               "author":"second","themes":[]})j");
  ThemeSetConfig set;
  ASSERT_TRUE(ThemeSetConfigParse(p.root, &set));
  EXPECT_EQ(Std(set.name), "My set");
  EXPECT_EQ(Std(set.author), "Ann");
  EXPECT_EQ(Std(set.url), "https://example.invalid/");
  EXPECT_EQ(set.Count(), 0);
  // The same set object is filled again on purpose. The number in "name" and the missing author
  // must leave both empty, not "My set" and "Ann" from the first parse.
  Parsed q(R"j({"name":7,"themes":[{"name":"a"}]})j");
  ASSERT_TRUE(ThemeSetConfigParse(q.root, &set));
  EXPECT_EQ(set.name.len, 0);
  EXPECT_EQ(set.author.len, 0);
  EXPECT_EQ(set.Count(), 1);
  EXPECT_EQ(ThemeSetConfig().Count(), 0);
}

TEST(ThemeSet, SetsThatYieldNothing) {
  const char* cases[] = {
      R"j({"name":"x"})j",
      R"j({"themes":{}})j",
      R"j({"themes":"[]"})j",
      R"j({"themes":{"name":"a"},"themes":[{"name":"b"}]})j",  // the first "themes" wins
      R"j([{"themes":[]}])j",
      R"j(not json)j",
  };
  for (const char* json : cases) {
    Parsed p(json);
    ThemeSetConfig set;
    // A marker value: a failed parse must leave the output as it was, so the text has to survive
    // each case.
    set.name = "kept";
    EXPECT_FALSE(ThemeSetConfigParse(p.root, &set)) << json;
    EXPECT_EQ(Std(set.name), "kept") << json;
  }
  ThemeSetConfig set;
  EXPECT_FALSE(ThemeSetConfigParse(nullptr, &set));
  Parsed p(R"j({"themes":[]})j");
  EXPECT_FALSE(ThemeSetConfigParse(p.root, nullptr));
}

TEST(ThemeSet, KeysIgnoreCaseAndFirstMemberWins) {
  // The upper-case "THEMES" comes first and wins over the later "themes", so "Ignored" must not
  // appear. Within the first theme, "Name" beats "name" in the same way.
  Parsed p(R"j({"THEMES":[{"Name":"One","MODE":"Dark","name":"Two"},{"name":"Night","mode":"night"},
                          {"name":"Lower","mode":"dark"},{"name":"Darker","mode":"darker"}],
               "themes":[{"name":"Ignored"}]})j");
  std::vector<ThemeConfig> themes = Load(p);
  ASSERT_EQ(themes.size(), 4u);
  EXPECT_EQ(Std(themes[0].name), "One");
  // The value of the mode ignores case too, but has to be the whole word: "Dark" and "dark" give a
  // dark theme, while "night" and "darker" fall back to light.
  EXPECT_TRUE(themes[0].is_dark);
  EXPECT_EQ(Std(themes[1].name), "Night");
  EXPECT_FALSE(themes[1].is_dark);
  EXPECT_TRUE(themes[2].is_dark);
  EXPECT_FALSE(themes[3].is_dark);
}

TEST(ThemeSet, SkipsThemesWithoutAUsableName) {
  Parsed p(R"j({"author":"Set author","url":"u","themes":[7,{"name":""},{"name":42},{"mode":"dark"},
               {"name":"Kept","author":"Own author","url":"own"},null,{"name":"Also"}]})j");
  std::vector<ThemeConfig> themes = Load(p);
  ASSERT_EQ(themes.size(), 2u);
  EXPECT_EQ(Std(themes[0].name), "Kept");
  EXPECT_EQ(Std(themes[0].author), "Set author");  // a theme's own credits are not read
  EXPECT_EQ(Std(themes[0].url), "u");
  EXPECT_EQ(Std(themes[1].name), "Also");
  ThemeSetConfig set;
  ThemeConfig c;
  c.name = "untouched";
  EXPECT_FALSE(ThemeConfigFromJson(nullptr, set, &c));
  EXPECT_EQ(Std(c.name), "untouched");
}

TEST(ThemeSet, MemberTypesAndDefaults) {
  Parsed p(R"j({"themes":[
      {"name":"Plain"},
      {"name":"Typed","is_default":true,"shadow":false,"radius":0,"radius.lg":10,"window.radius":3,
       "font.size":14.5,"font.family":"","mono_font.family":"Mono X","mono_font.size":12,
       "colors":{"background":"red"},"highlight":{"created":"#00ff00"}},
      {"name":"Mistyped","is_default":1,"shadow":"false","radius":"4","font.size":"12",
       "font.family":5,"colors":"red","highlight":[1]},
      {"name":"Odd numbers","radius":-4,"font.size":1e999,"mono_font.size":-1e999,"radius.lg":1e300,
       "window.radius":-0.0}]})j");
  std::vector<ThemeConfig> themes = Load(p);
  ASSERT_EQ(themes.size(), 4u);
  const ThemeConfig& plain = themes[0];
  EXPECT_FALSE(plain.is_dark);
  EXPECT_FALSE(plain.is_default);
  EXPECT_EQ(plain.colors, nullptr);
  EXPECT_EQ(plain.font_size, 0);
  EXPECT_EQ(plain.font_family.s, nullptr);
  EXPECT_EQ(plain.mono_font_family.s, nullptr);
  EXPECT_EQ(plain.mono_font_size, 0);
  // A missing radius reads as -1 because 0 is a real value, which the next theme gives. Font sizes
  // use 0 for missing instead.
  EXPECT_EQ(plain.radius, -1);
  EXPECT_EQ(plain.radius_lg, -1);
  EXPECT_EQ(plain.window_radius, -1);
  EXPECT_TRUE(plain.shadow);
  // The shadow defaults to true, so only this flag tells a theme that asks for a shadow from one
  // that says nothing.
  EXPECT_FALSE(plain.has_shadow);
  EXPECT_EQ(plain.highlight, nullptr);

  const ThemeConfig& typed = themes[1];
  EXPECT_TRUE(typed.is_default);
  EXPECT_FALSE(typed.shadow);
  EXPECT_TRUE(typed.has_shadow);
  EXPECT_EQ(typed.radius, 0);
  EXPECT_EQ(typed.radius_lg, 10);
  EXPECT_EQ(typed.window_radius, 3);
  EXPECT_EQ(typed.font_size, 14.5f);
  ASSERT_NE(typed.font_family.s, nullptr);  // an empty text is given
  EXPECT_EQ(typed.font_family.len, 0);
  EXPECT_EQ(Std(typed.mono_font_family), "Mono X");
  EXPECT_EQ(typed.mono_font_size, 12);
  ASSERT_NE(typed.colors, nullptr);
  EXPECT_EQ(typed.colors->kind, kJsonObject);
  ASSERT_NE(typed.highlight, nullptr);
  EXPECT_EQ(Std(JsonString(JsonGet(typed.highlight, "created"), base::Str())), "#00ff00");

  const ThemeConfig& mistyped = themes[2];
  // The number 1 is not taken as true, and the quoted "false" and "4" below are not converted
  // either: a member of the wrong type counts as missing.
  EXPECT_FALSE(mistyped.is_default);
  EXPECT_TRUE(mistyped.shadow);
  EXPECT_FALSE(mistyped.has_shadow);
  EXPECT_EQ(mistyped.radius, -1);
  EXPECT_EQ(mistyped.font_size, 0);
  EXPECT_EQ(mistyped.font_family.s, nullptr);
  ASSERT_NE(mistyped.colors, nullptr);  // kept whatever its type
  EXPECT_EQ(mistyped.colors->kind, kJsonString);
  EXPECT_EQ(mistyped.highlight, nullptr);

  const ThemeConfig& odd = themes[3];
  EXPECT_EQ(odd.radius, -4);  // below 0: not given
  // 1e999 is beyond the range of a double, while the 1e300 given for radius.lg fits a double but
  // not a float. Both end as the value for a missing member.
  EXPECT_EQ(odd.font_size, 0);
  EXPECT_EQ(odd.mono_font_size, 0);
  EXPECT_EQ(odd.radius_lg, -1);
  // Negative zero compares equal to 0, so it counts as given and does not become -1.
  EXPECT_EQ(odd.window_radius, 0);
}

TEST(ThemeSet, BuiltinDefaultSet) {
  Parsed p(Std(ThemeDefaultSetJson()));
  ThemeSetConfig set;
  ASSERT_TRUE(ThemeSetConfigParse(p.root, &set));
  EXPECT_EQ(Std(set.name), "Default");
  EXPECT_EQ(Std(set.author), "Morvane File Manager");
  std::vector<ThemeConfig> themes = Load(p);
  ASSERT_EQ(themes.size(), 2u);
  // Rows follow the order of the themes, light then dark, and columns follow the order of names
  // below.
  const char* highlights[2][3] = {{"#16a34a", "#ca8a04", "#dc2626"}, {"#4ade80", "#facc15", "#f87171"}};
  for (int i = 0; i < 2; i++) {
    const ThemeConfig& t = themes[i];
    EXPECT_EQ(Std(t.name), i == 0 ? "Default Light" : "Default Dark");
    EXPECT_EQ(t.is_dark, i == 1);
    EXPECT_TRUE(t.is_default);
    EXPECT_FALSE(t.has_shadow);
    EXPECT_EQ(t.font_family.s, nullptr);
    EXPECT_EQ(t.radius, -1);
    ASSERT_NE(t.highlight, nullptr);
    const char* names[] = {"created", "modified", "deleted"};
    for (int k = 0; k < 3; k++) {
      EXPECT_EQ(Std(JsonString(JsonGet(t.highlight, names[k]), base::Str())), highlights[i][k]);
    }
    ASSERT_NE(t.colors, nullptr);
    // Exact member counts: adding or removing a colour in the built-in set means changing these
    // numbers as well.
    EXPECT_EQ(JsonLen(t.colors), i == 0 ? 100 : 95);
  }
  EXPECT_EQ(Std(JsonString(JsonGet(themes[0].colors, "chart.grid"), base::Str())), "neutral-200/60");
  EXPECT_EQ(Std(JsonString(JsonGet(themes[1].colors, "drag_border"), base::Str())), "#3b82f6");
  EXPECT_EQ(JsonGet(themes[1].colors, "table.active.background"), nullptr);
}

}  // namespace
}  // namespace vorn
