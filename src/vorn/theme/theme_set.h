#pragma once
// Theme sets in JSON: one object with a set name, credits ("author", "url") and an array of
// theme objects ("themes"). Keys match ignoring ASCII case, the first member of a name wins and
// a member of the wrong JSON type counts as absent. A set's records point into the parsed JSON
// tree and live as long as it does; the theme registry interns what it keeps.
//
//   JsonParse ── ThemeSetConfigParse ── for each element of themes: ThemeConfigFromJson

#include "vorn/base/json.h"
#include "vorn/base/str.h"

namespace vorn {

struct ThemeSetConfig {
  base::Str name;
  base::Str author;
  base::Str url;
  const JsonValue* themes = nullptr;  // the array of theme objects

  int Count() const;
};

// One theme of a set, as the registry keeps it.
struct ThemeConfig {
  base::Str name;  // never empty; compared exactly
  base::Str author;
  base::Str url;
  bool is_dark = false;
  bool is_default = false;
  const JsonValue* colors = nullptr;
  float font_size = 0;         // 0: not given
  base::Str font_family;       // null: not given (an empty text is given)
  base::Str mono_font_family;  // null: not given
  float mono_font_size = 0;    // 0: not given
  float radius = -1;           // below 0: not given
  float radius_lg = -1;
  float window_radius = -1;
  bool shadow = true;
  bool has_shadow = false;
  const JsonValue* highlight = nullptr;
};

// False for a null argument, a root that is no object, or a first "themes" member that is
// missing or no array; out is written only on success.
bool ThemeSetConfigParse(const JsonValue* root, ThemeSetConfig* out);

// Reads one element of a set's "themes". False (out untouched) for an element that is no object
// or has no "name" string of at least one byte: the set's other themes still load. A number that
// is not finite as a float counts as not given.
bool ThemeConfigFromJson(const JsonValue* theme, const ThemeSetConfig& set, ThemeConfig* out);

// The built-in "Default" set's JSON text (embedded at build time; static, never freed).
base::Str ThemeDefaultSetJson();

}  // namespace vorn
