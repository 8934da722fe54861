// The per-thread token cache and its readers. The cache has no lock: each thread reads and
// refreshes only its own copy, and a theme change reaches it at that thread's next read inside a
// call scope. Lists of names and the record fields they read stand side by side so that each
// reader is one table walk.

#include "vorn/shell/theme_tokens.h"

#include <cstring>

#include "vorn/shell/call_scope.h"
#include "vorn/shell/name_index.h"

namespace vorn::shell {

namespace {

thread_local ThemeTokenCache gThemeCache = ThemeTokenDefaults();

constexpr char kColorNames[] =
    "background\0foreground\0surface\0surface_foreground\0primary\0primary_foreground\0secondary\0"
    "secondary_foreground\0muted\0muted_foreground\0accent\0accent_foreground\0destructive\0"
    "destructive_foreground\0border\0input\0ring\0";
constexpr char kSpacingNames[] = "xxs\0xs\0sm\0md\0lg\0xl\0xxl\0";
constexpr char kRadiusNames[] = "none\0sm\0md\0lg\0xl\0full\0";

constexpr Rgba ColorTokens::*kColorFields[] = {&ColorTokens::background,  &ColorTokens::foreground,
                                               &ColorTokens::surface,     &ColorTokens::surface_foreground,
                                               &ColorTokens::primary,     &ColorTokens::primary_foreground,
                                               &ColorTokens::secondary,   &ColorTokens::secondary_foreground,
                                               &ColorTokens::muted,       &ColorTokens::muted_foreground,
                                               &ColorTokens::accent,      &ColorTokens::accent_foreground,
                                               &ColorTokens::destructive, &ColorTokens::destructive_foreground,
                                               &ColorTokens::border,      &ColorTokens::input,
                                               &ColorTokens::ring};
constexpr f32 SpacingTokens::*kSpacingFields[] = {&SpacingTokens::xxs, &SpacingTokens::xs, &SpacingTokens::sm,
                                                  &SpacingTokens::md,  &SpacingTokens::lg, &SpacingTokens::xl,
                                                  &SpacingTokens::xxl};
constexpr f32 RadiusTokens::*kRadiusFields[] = {&RadiusTokens::none, &RadiusTokens::sm, &RadiusTokens::md,
                                                &RadiusTokens::lg,   &RadiusTokens::xl, &RadiusTokens::full};

bool SameText(base::Str a, base::Str b) { return a.len == b.len && (a.len == 0 || base::StrEqRest(a, b)); }

bool SameStyle(const TextStyleToken& a, const TextStyleToken& b) {
  return a.size == b.size && a.line_height == b.line_height && a.weight == b.weight;
}

bool SameTypography(const TypographyTokens& a, const TypographyTokens& b) {
  return SameText(a.sans, b.sans) && SameText(a.mono, b.mono) && SameStyle(a.xs, b.xs) && SameStyle(a.sm, b.sm) &&
         SameStyle(a.md, b.md) && SameStyle(a.lg, b.lg) && SameStyle(a.xl, b.xl) && SameStyle(a.mono_md, b.mono_md);
}

bool SameScales(const ThemeTokenCache& a, const RadiusTokens& radius, const SpacingTokens& spacing) {
  for (auto f : kRadiusFields) {
    if (a.radius.*f != radius.*f) return false;
  }
  for (auto f : kSpacingFields) {
    if (a.spacing.*f != spacing.*f) return false;
  }
  return true;
}

// The names of a packed list by position: a render looks a token up for every style that names
// one, so each list is indexed once.
template <int N>
struct PackedNames {
  NameIndex<N> index;
  explicit PackedNames(const char* list) {
    for (const char* p = list; *p; p += std::strlen(p) + 1) index.Add(base::Str(p));
  }
};

constexpr int kColorCount = (int)(sizeof kColorFields / sizeof kColorFields[0]);
constexpr int kSpacingCount = (int)(sizeof kSpacingFields / sizeof kSpacingFields[0]);
constexpr int kRadiusCount = (int)(sizeof kRadiusFields / sizeof kRadiusFields[0]);

// The position of name in its list, -1 when absent.
template <int N>
int IndexIn(const PackedNames<N>& names, base::Str name) {
  if (name.len <= 0 || !name.s) return -1;
  return names.index.Find(name);
}

const PackedNames<kColorCount>& ColorNames() {
  static const PackedNames<kColorCount> names(kColorNames);
  return names;
}
const PackedNames<kSpacingCount>& SpacingNames() {
  static const PackedNames<kSpacingCount> names(kSpacingNames);
  return names;
}
const PackedNames<kRadiusCount>& RadiusNames() {
  static const PackedNames<kRadiusCount> names(kRadiusNames);
  return names;
}

void SyncCurrentScope() {
  ScopeHostContext host = ScopeCurrentHost();
  if (host.app) ThemeTokensSync(host.app);
}

}  // namespace

const ThemeTokenCache& ThemeTokensCurrent() { return gThemeCache; }

Rgba* ThemeColorTokenAt(ColorTokens* colors, int index) {
  return index >= 0 && index < (int)(sizeof kColorFields / sizeof kColorFields[0]) ? &(colors->*kColorFields[index])
                                                                                   : nullptr;
}

f32* ThemeSpacingTokenAt(SpacingTokens* spacing, int index) {
  return index >= 0 && index < (int)(sizeof kSpacingFields / sizeof kSpacingFields[0])
             ? &(spacing->*kSpacingFields[index])
             : nullptr;
}

f32* ThemeRadiusTokenAt(RadiusTokens* radius, int index) {
  return index >= 0 && index < (int)(sizeof kRadiusFields / sizeof kRadiusFields[0]) ? &(radius->*kRadiusFields[index])
                                                                                     : nullptr;
}

ThemeTokenCache ThemeTokenDefaults() {
  ThemeTokenCache c;
  c.typography.sans = base::Str("sans-serif");
  c.typography.mono = base::Str("DejaVu Sans Mono");
  return c;
}

// Every token read syncs, so a sync compares the cache with the theme in place and copies only
// when something differs: building the defaults and a copy per read cost more than the lookup.
u32 ThemeTokensSync(App* app) {
  static const ThemeTokenCache kDefaults = ThemeTokenDefaults();
  const base_theme::Theme* theme = app ? BaseThemeGlobal(app) : nullptr;
  const ColorTokens& colors = theme ? theme->colors : kDefaults.colors;
  const RadiusTokens& radius = theme ? theme->radius : kDefaults.radius;
  const SpacingTokens& spacing = theme ? theme->spacing : kDefaults.spacing;
  const TypographyTokens& typography = theme ? theme->typography : kDefaults.typography;
  u8 mode = theme ? (theme->is_dark ? 1 : 0) : kDefaults.mode;
  ThemeTokenCache& cache = gThemeCache;
  // The colours are whole bytes side by side: compared as one block, as equal as field by field.
  static_assert(sizeof(ColorTokens) == 18 * sizeof(Rgba) && sizeof(Rgba) == 4);
  bool same = cache.valid && std::memcmp(&cache.colors, &colors, sizeof colors) == 0 &&
              SameScales(cache, radius, spacing) && SameTypography(cache.typography, typography) && cache.mode == mode;
  if (!same) {
    ThemeTokenCache copy = kDefaults;
    copy.colors = colors;
    copy.radius = radius;
    copy.spacing = spacing;
    copy.typography = typography;
    copy.mode = mode;
    copy.revision = cache.revision + 1;
    copy.valid = true;
    cache = copy;
  }
  return cache.revision;
}

bool ThemeTokenColor(base::Str name, Hsla* out) {
  SyncCurrentScope();
  if (!out || !gThemeCache.valid) return false;
  int i = IndexIn(ColorNames(), name);
  if (i < 0) return false;
  *out = HslaFromRgba(gThemeCache.colors.*kColorFields[i]);
  return true;
}

bool ThemeTokenSpacing(base::Str name, f32* out) {
  SyncCurrentScope();
  if (!out || !gThemeCache.valid) return false;
  int i = IndexIn(SpacingNames(), name);
  if (i < 0) return false;
  *out = gThemeCache.spacing.*kSpacingFields[i];
  return true;
}

bool ThemeTokenRadius(base::Str name, f32* out) {
  SyncCurrentScope();
  if (!out || !gThemeCache.valid) return false;
  int i = IndexIn(RadiusNames(), name);
  if (i < 0) return false;
  *out = gThemeCache.radius.*kRadiusFields[i];
  return true;
}

bool ThemeTypographyTokens(TypographyTokens* out) {
  SyncCurrentScope();
  if (!out || !gThemeCache.valid) return false;
  *out = gThemeCache.typography;
  return true;
}

u32 ThemeTokensRevision() { return gThemeCache.revision; }

u32 ThemeTokensSyncCurrent() {
  SyncCurrentScope();
  return gThemeCache.revision;
}

const char* ThemeColorTokenNames() { return kColorNames; }
const char* ThemeSpacingTokenNames() { return kSpacingNames; }
const char* ThemeRadiusTokenNames() { return kRadiusNames; }

}  // namespace vorn::shell
