#pragma once
// Turning a theme-set entry into a complete theme: start from a base theme (in practice the
// built-in theme of the entry's mode), then walk the 141 colour keys in a fixed order. A key the
// entry gives and that parses replaces the colour (and, for a fill, its token); any other key
// falls back to the base theme or to a value derived from keys resolved before it. Alpha limits
// of three selection-like fills, the derived colours, radii, fonts and the shadow switch follow.
//
//   ThemeConfigResolve ── rows 1..93 ── ThemeFillDerived ── rows 94..141 ── ClampToken
//                      ── ThemeTokensReset ── radii, fonts, shadow

#include "vorn/theme/theme.h"
#include "vorn/theme/theme_set.h"

namespace vorn {

// Fills `out` from the config over `base` (the built-in theme of the config's mode when null);
// returns out. A null theme or config changes nothing.
Theme* ThemeConfigResolve(Theme* out, const ThemeConfig* config, const Theme* base);

// True when the config's "colors" object gives the key (or its alias) as a string.
bool ThemeConfigNames(const ThemeConfig* config, const char* key);

// The string member of a "colors" object for a key: the first member whose key matches ignoring
// ASCII case; only when none matches, the key's alias. Null when neither gives a string.
const JsonValue* FindColor(const JsonValue* colors, const char* key);

}  // namespace vorn
