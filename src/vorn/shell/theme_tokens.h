#pragma once
// The shell's theme tokens: a per-thread copy of the application's base theme tokens (colours,
// radius and spacing scales, typography, the dark flag) that scripts read by name. Every reader
// refreshes the copy from the innermost call scope's application first; the revision counts the
// refreshes that changed something.
//
//   reader ── SyncCurrentScope ── ScopeCurrentHost ── ThemeTokensSync(app) ── cache ── lookup

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"
#include "vorn/theme/base_theme.h"

namespace vorn {
struct App;
}  // namespace vorn

namespace vorn::shell {

struct ThemeTokenCache {
  ColorTokens colors;  // 17 named colours, then one that no name reads
  RadiusTokens radius;
  SpacingTokens spacing;
  TypographyTokens typography;  // family names point at the theme's strings or static text
  u8 mode = 0;                  // the base theme's dark flag
  u32 revision = 0;
  bool valid = false;
};

// What the cache holds before its first sync, and what a sync installs for an application without
// a base theme: the kit's light tokens with this desktop's families ("sans-serif", "DejaVu Sans
// Mono").
ThemeTokenCache ThemeTokenDefaults();

// Copies the app's base theme tokens (the defaults when it has none) into this thread's cache;
// when anything differs or the cache was not valid, writes them, marks the cache valid and adds 1
// to the revision. Returns the revision.
u32 ThemeTokensSync(App* app);

// Readers: each syncs from the innermost call scope first, then answers false for a null out
// pointer, a cache never synced on this thread, or a name it does not know (case-sensitive).
bool ThemeTokenColor(base::Str name, Hsla* out);
bool ThemeTokenSpacing(base::Str name, f32* out);
bool ThemeTokenRadius(base::Str name, f32* out);
bool ThemeTypographyTokens(TypographyTokens* out);
// The thread's revision, without syncing.
u32 ThemeTokensRevision();
// Syncs from the innermost call scope, as every reader does first, and returns the thread's
// revision: what a reader gave for a name stays right while this stays the same.
u32 ThemeTokensSyncCurrent();

// This thread's cache as it stands (no sync).
const ThemeTokenCache& ThemeTokensCurrent();
// The field of the index-th name of each list below; null past the list's end.
Rgba* ThemeColorTokenAt(ColorTokens* colors, int index);
f32* ThemeSpacingTokenAt(SpacingTokens* spacing, int index);
f32* ThemeRadiusTokenAt(RadiusTokens* radius, int index);

// Packed name lists: each name ends with a NUL, the list with an empty name.
const char* ThemeColorTokenNames();
const char* ThemeSpacingTokenNames();
const char* ThemeRadiusTokenNames();

}  // namespace vorn::shell
