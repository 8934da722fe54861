// Reading theme sets: the set object and each theme object by the rules of the format (keys
// ignoring ASCII case, first member wins, wrong types count as absent), and the embedded
// built-in "Default" set (data/default_theme_set.json). Nothing here allocates: every text
// refers into the caller's JSON tree.

#include "vorn/theme/theme_set.h"

#include <cfloat>
#include <cmath>

namespace vorn {

namespace {

const unsigned char kDefaultSet[] = {
#include "vorn/theme/default_theme_set.inc"
};

const JsonValue* Member(const JsonValue* object, const char* key, JsonKind kind) {
  const JsonValue* v = JsonGet(object, key);
  return v && v->kind == kind ? v : nullptr;
}

base::Str StringMember(const JsonValue* object, const char* key) {
  const JsonValue* v = Member(object, key, kJsonString);
  return v ? v->string : base::Str();
}

// A number member as a float; `absent` when it is missing, mistyped or not finite as a float
// (1e999 reads as infinity, 1e300 overflows a float): such sizes would reach radii and layout.
float FloatMember(const JsonValue* object, const char* key, float absent) {
  const JsonValue* v = Member(object, key, kJsonNumber);
  if (!v || !std::isfinite(v->number) || std::fabs(v->number) > FLT_MAX) return absent;
  return float(v->number);
}

}  // namespace

int ThemeSetConfig::Count() const { return themes && themes->kind == kJsonArray ? JsonLen(themes) : 0; }

bool ThemeSetConfigParse(const JsonValue* root, ThemeSetConfig* out) {
  if (!root || !out || root->kind != kJsonObject) return false;
  const JsonValue* themes = JsonGet(root, "themes");
  if (!themes || themes->kind != kJsonArray) return false;
  out->name = StringMember(root, "name");
  out->author = StringMember(root, "author");
  out->url = StringMember(root, "url");
  out->themes = themes;
  return true;
}

bool ThemeConfigFromJson(const JsonValue* theme, const ThemeSetConfig& set, ThemeConfig* out) {
  if (!theme || !out || theme->kind != kJsonObject) return false;
  base::Str name = StringMember(theme, "name");
  if (name.len < 1) return false;
  ThemeConfig c;
  c.name = name;
  c.author = set.author;
  c.url = set.url;
  c.is_dark = base::StrEqI(StringMember(theme, "mode"), "dark");
  const JsonValue* isDefault = Member(theme, "is_default", kJsonBool);
  c.is_default = isDefault && isDefault->boolean;
  c.colors = JsonGet(theme, "colors");
  c.font_size = FloatMember(theme, "font.size", 0);
  c.font_family = StringMember(theme, "font.family");
  c.mono_font_family = StringMember(theme, "mono_font.family");
  c.mono_font_size = FloatMember(theme, "mono_font.size", 0);
  c.radius = FloatMember(theme, "radius", -1);
  c.radius_lg = FloatMember(theme, "radius.lg", -1);
  c.window_radius = FloatMember(theme, "window.radius", -1);
  if (const JsonValue* shadow = Member(theme, "shadow", kJsonBool)) {
    c.shadow = shadow->boolean;
    c.has_shadow = true;
  }
  c.highlight = Member(theme, "highlight", kJsonObject);
  *out = c;
  return true;
}

base::Str ThemeDefaultSetJson() { return base::Str((const char*)kDefaultSet, (int)sizeof kDefaultSet); }

}  // namespace vorn
