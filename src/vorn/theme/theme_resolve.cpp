// Resolution of a theme-set entry into a complete theme: the ordered key table with each key's
// fallback, the key aliases, the alpha limits of the selection-like fills, then radii, fonts and
// the shadow switch. A fill key writes its token and its colour (the token's plain colour); a
// colour key writes its colour only. Nothing fails: a missing or unreadable key falls back.

#include "vorn/theme/theme_resolve.h"

#include "vorn/theme/theme_color.h"

namespace vorn {

namespace {

// How a key that is not read gets its value. "ref" is the key it is derived from (its value
// as resolved so far), "over" composites over the resolved background.
enum Fallback : u8 {
  kFromBase,        // the base theme's colour, or its token for a fill
  kDerived,         // what the derivation step left in the theme
  kCopy,            // ref's colour
  kTokenCopy,       // ref's token, a gradient included
  kSolidOf,         // solid(ref)
  kOver,            // over(ref, k)
  kOverOnMuted,     // ref composited over muted.background with its alpha times k
  kSolidOver,       // solid(over(ref, k))
  kSolidLight,      // solid(light(ref, k))
  kSolidLightOver,  // solid(over(light(ref, k), 1))
  kSolidMix,        // solid(mix(ref, k))
  kSolidAlpha,      // solid(alpha(ref, k))
  kLight,           // light(ref, k)
  kAlpha,           // alpha(ref, k)
};

// Factors that depend on the entry's mode: pressed shades (0.8 dark, 0.9 light) and the group
// box's tint of the secondary fill (0.3 dark, 0.4 light).
constexpr float kModeK = -1;
constexpr float kModeG = -2;

struct Row {
  const char* key;
  bool fill;  // a background text with a token; else a colour
  Fallback fallback;
  const char* ref;
  float k;
};

// Rows 1 to 93 resolve before the derivation step, the rest after it.
constexpr int kRowsBeforeDerivation = 93;
constexpr int kInputBackgroundAfterRow = 18;

const Row kRows[] = {
    {"background", true, kFromBase, nullptr, 0},
    {"base.red", false, kFromBase, nullptr, 0},
    {"base.green", false, kFromBase, nullptr, 0},
    {"base.blue", false, kFromBase, nullptr, 0},
    {"base.magenta", false, kFromBase, nullptr, 0},
    {"base.yellow", false, kFromBase, nullptr, 0},
    {"base.cyan", false, kFromBase, nullptr, 0},
    {"base.red.light", false, kOver, "base.red", 0.8f},
    {"base.green.light", false, kOver, "base.green", 0.8f},
    {"base.blue.light", false, kOver, "base.blue", 0.8f},
    {"base.magenta.light", false, kOver, "base.magenta", 0.8f},
    {"base.yellow.light", false, kOver, "base.yellow", 0.8f},
    {"base.cyan.light", false, kOver, "base.cyan", 0.8f},
    {"border", false, kFromBase, nullptr, 0},
    {"foreground", false, kFromBase, nullptr, 0},
    {"input.border", false, kCopy, "border", 0},
    {"muted.background", true, kFromBase, nullptr, 0},
    {"muted.foreground", false, kOverOnMuted, "foreground", 0.7f},
    {"primary.background", true, kFromBase, nullptr, 0},
    {"primary.foreground", false, kCopy, "foreground", 0},
    {"primary.hover.background", true, kSolidOver, "primary.background", 0.9f},
    {"primary.active.background", true, kSolidLight, "primary.background", kModeK},
    {"secondary.background", true, kFromBase, nullptr, 0},
    {"secondary.foreground", false, kCopy, "foreground", 0},
    {"secondary.hover.background", true, kSolidOver, "secondary.background", 0.9f},
    {"secondary.active.background", true, kSolidLight, "secondary.background", kModeK},
    {"success.background", true, kSolidOf, "base.green", 0},
    {"success.foreground", false, kCopy, "primary.foreground", 0},
    {"info.background", true, kSolidOf, "base.cyan", 0},
    {"info.foreground", false, kCopy, "primary.foreground", 0},
    {"warning.background", true, kSolidOf, "base.yellow", 0},
    {"warning.foreground", false, kCopy, "primary.foreground", 0},
    {"accent.background", true, kTokenCopy, "secondary.background", 0},
    {"accent.foreground", false, kCopy, "foreground", 0},
    {"group_box.background", true, kSolidOver, "secondary.background", kModeG},
    {"group_box.foreground", false, kCopy, "foreground", 0},
    {"caret", false, kCopy, "primary.background", 0},
    {"chart.1", false, kLight, "base.blue", 1.4f},
    {"chart.2", false, kLight, "base.blue", 1.2f},
    {"chart.3", false, kCopy, "base.blue", 0},
    {"chart.4", false, kLight, "base.blue", 0.8f},
    {"chart.5", false, kLight, "base.blue", 0.6f},
    {"chart.bullish", false, kCopy, "base.green", 0},
    {"chart.bearish", false, kCopy, "base.red", 0},
    {"chart.grid", false, kAlpha, "border", 0.6f},
    {"danger.background", true, kSolidOf, "base.red", 0},
    {"danger.foreground", false, kCopy, "primary.foreground", 0},
    {"description_list.label.background", true, kSolidOver, "border", 0.2f},
    {"description_list.label.foreground", false, kCopy, "muted.foreground", 0},
    {"drag.border", false, kAlpha, "primary.background", 0.65f},
    {"list.background", true, kTokenCopy, "background", 0},
    {"list.active.background", true, kSolidOver, "primary.background", 0.1f},
    {"list.active.border", false, kOver, "primary.background", 0.6f},
    {"list.even.background", true, kTokenCopy, "list.background", 0},
    {"list.head.background", true, kTokenCopy, "list.background", 0},
    {"list.hover.background", true, kSolidAlpha, "accent.background", 0.6f},
    {"list.highlight.foreground", false, kCopy, "base.blue", 0},
    {"popover.background", true, kTokenCopy, "background", 0},
    {"popover.foreground", false, kCopy, "foreground", 0},
    {"progress.bar.background", true, kTokenCopy, "primary.background", 0},
    {"ring", false, kCopy, "base.blue", 0},
    {"scrollbar.thumb.background", true, kTokenCopy, "accent.background", 0},
    {"scrollbar.thumb.hover.background", true, kTokenCopy, "scrollbar.thumb.background", 0},
    {"scrollbar.background", true, kTokenCopy, "background", 0},
    {"selection.background", true, kTokenCopy, "primary.background", 0},
    {"sidebar.background", true, kSolidOver, "border", 0.15f},
    {"sidebar.accent.background", true, kTokenCopy, "accent.background", 0},
    {"sidebar.accent.foreground", false, kCopy, "accent.foreground", 0},
    {"sidebar.border", false, kCopy, "border", 0},
    {"sidebar.foreground", false, kCopy, "foreground", 0},
    {"sidebar.primary.background", true, kTokenCopy, "primary.background", 0},
    {"sidebar.primary.foreground", false, kCopy, "primary.foreground", 0},
    {"skeleton.background", true, kTokenCopy, "secondary.background", 0},
    {"tab.active.background", true, kTokenCopy, "background", 0},
    {"tab.active.foreground", false, kCopy, "foreground", 0},
    {"tab_bar.background", true, kTokenCopy, "background", 0},
    {"tab.foreground", false, kCopy, "foreground", 0},
    {"table.background", true, kTokenCopy, "list.background", 0},
    {"table.active.background", true, kTokenCopy, "list.active.background", 0},
    {"table.active.border", false, kCopy, "list.active.border", 0},
    {"table.even.background", true, kTokenCopy, "list.even.background", 0},
    {"table.head.background", true, kTokenCopy, "list.head.background", 0},
    {"table.head.foreground", false, kCopy, "muted.foreground", 0},
    {"table.foot.background", true, kTokenCopy, "list.head.background", 0},
    {"table.foot.foreground", false, kCopy, "muted.foreground", 0},
    {"table.row.border", false, kCopy, "border", 0},
    {"title_bar.background", true, kTokenCopy, "background", 0},
    {"title_bar.border", false, kCopy, "border", 0},
    {"status_bar.border", false, kCopy, "title_bar.border", 0},
    {"overlay", true, kFromBase, nullptr, 0},
    {"status_bar.background", true, kTokenCopy, "title_bar.background", 0},
    {"switch.thumb.background", true, kTokenCopy, "background", 0},
    {"slider.thumb.background", true, kTokenCopy, "background", 0},
    {"button.background", true, kDerived, nullptr, 0},
    {"button.foreground", false, kCopy, "foreground", 0},
    {"button.hover.background", true, kDerived, nullptr, 0},
    {"button.active.background", true, kDerived, nullptr, 0},
    {"button.primary.background", true, kTokenCopy, "primary.background", 0},
    {"button.primary.foreground", false, kCopy, "primary.foreground", 0},
    {"button.primary.hover.background", true, kTokenCopy, "primary.hover.background", 0},
    {"button.primary.active.background", true, kTokenCopy, "primary.active.background", 0},
    {"button.secondary.background", true, kTokenCopy, "secondary.background", 0},
    {"button.secondary.foreground", false, kCopy, "secondary.foreground", 0},
    {"button.secondary.hover.background", true, kTokenCopy, "secondary.hover.background", 0},
    {"button.secondary.active.background", true, kTokenCopy, "secondary.active.background", 0},
    {"success.hover.background", true, kSolidOver, "success.background", 0.9f},
    {"success.active.background", true, kSolidLight, "success.background", kModeK},
    {"button.success.background", true, kSolidMix, "success.background", 0.2f},
    {"button.success.foreground", false, kCopy, "success.background", 0},
    {"button.success.hover.background", true, kSolidMix, "success.background", 0.3f},
    {"button.success.active.background", true, kSolidMix, "success.background", 0.4f},
    {"info.hover.background", true, kSolidOver, "info.background", 0.9f},
    {"info.active.background", true, kSolidLight, "info.background", kModeK},
    {"button.info.background", true, kSolidMix, "info.background", 0.2f},
    {"button.info.foreground", false, kCopy, "info.background", 0},
    {"button.info.hover.background", true, kSolidMix, "info.background", 0.3f},
    {"button.info.active.background", true, kSolidMix, "info.background", 0.4f},
    {"warning.hover.background", true, kSolidOver, "warning.background", 0.9f},
    {"warning.active.background", true, kSolidLightOver, "warning.background", kModeK},
    {"button.warning.background", true, kSolidMix, "warning.background", 0.2f},
    {"button.warning.foreground", false, kCopy, "warning.background", 0},
    {"button.warning.hover.background", true, kSolidMix, "warning.background", 0.3f},
    {"button.warning.active.background", true, kSolidMix, "warning.background", 0.4f},
    {"danger.active.background", true, kSolidLight, "danger.background", kModeK},
    {"danger.hover.background", true, kSolidOver, "danger.background", 0.9f},
    {"button.danger.background", true, kSolidMix, "danger.background", 0.2f},
    {"button.danger.foreground", false, kCopy, "danger.background", 0},
    {"button.danger.hover.background", true, kSolidMix, "danger.background", 0.3f},
    {"button.danger.active.background", true, kSolidMix, "danger.background", 0.4f},
    {"accordion.background", true, kTokenCopy, "background", 0},
    {"drop_target.background", true, kSolidAlpha, "primary.background", 0.2f},
    {"link", false, kCopy, "primary.background", 0},
    {"link.active", false, kCopy, "link", 0},
    {"link.hover", false, kCopy, "link", 0},
    {"table.hover.background", true, kTokenCopy, "list.hover.background", 0},
    {"slider.background", true, kTokenCopy, "primary.background", 0},
    {"switch.background", true, kTokenCopy, "secondary.active.background", 0},
    {"tab.background", true, kTokenCopy, "background", 0},
    {"tab_bar.segmented.background", true, kTokenCopy, "secondary.background", 0},
    {"tiles.background", true, kTokenCopy, "background", 0},
    {"window.border", false, kCopy, "border", 0},
};
constexpr int kRowCount = sizeof kRows / sizeof kRows[0];
static_assert(kRowCount == 141);

struct Alias {
  const char* key;
  const char* alias;
};

const Alias kKeyAliases[] = {
    {"chart.1", "chart_1"},
    {"chart.2", "chart_2"},
    {"chart.3", "chart_3"},
    {"chart.4", "chart_4"},
    {"chart.5", "chart_5"},
    {"chart.bullish", "chart_bullish"},
    {"chart.bearish", "chart_bearish"},
    {"chart.grid", "chart_grid"},
    {"drag.border", "drag_border"},
    {"progress.bar.background", "progress_bar.background"},
};

// What one resolution works on: the theme being filled, the base and the mode.
struct Resolver {
  Theme* t;
  const Theme* base;
  const ThemeConfig* config;
  bool dark;
};

float FactorOf(const Resolver& r, float k) {
  if (k == kModeK) return r.dark ? 0.8f : 0.9f;
  if (k == kModeG) return r.dark ? 0.3f : 0.4f;
  return k;
}

Rgba& ColorOf(Theme* t, const char* key) { return *ThemeColorAt(t, ThemeColorIndex(base::Str(key))); }

Background& TokenOf(Theme* t, const char* key) { return ThemeTokenByKey(*t, key); }

// The fallback of a row as a fill; a colour row uses its plain colour.
Background FallbackFill(const Resolver& r, const Row& row) {
  Theme* t = r.t;
  float k = FactorOf(r, row.k);
  switch (row.fallback) {
    case kFromBase: {
      int i = ThemeColorIndex(base::Str(row.key));
      int token = ThemeColorToken(i);
      return token >= 0 ? r.base->tokens.items[token] : BackgroundSolidOf(*ThemeColorAt(r.base, i));
    }
    case kDerived:
      return TokenOf(t, row.key);
    case kCopy:
    case kSolidOf:
      return BackgroundSolidOf(ColorOf(t, row.ref));
    case kTokenCopy:
      return TokenOf(t, row.ref);
    case kOver:
    case kSolidOver:
      return BackgroundSolidOf(ThemeOver(ColorOf(t, row.ref), k, t->background));
    case kOverOnMuted:
      return BackgroundSolidOf(ThemeOver(ColorOf(t, row.ref), k, t->muted_background));
    case kSolidLight:
    case kLight:
      return BackgroundSolidOf(ThemeShade(ColorOf(t, row.ref), k));
    case kSolidLightOver:
      return BackgroundSolidOf(ThemeOver(ThemeShade(ColorOf(t, row.ref), k), 1, t->background));
    case kSolidMix:
      return BackgroundSolidOf(ThemeFade(ColorOf(t, row.ref), k));
    case kSolidAlpha:
    case kAlpha:
      return BackgroundSolidOf(ThemeScaleAlpha(ColorOf(t, row.ref), k));
  }
  return BackgroundSolidOf(RgbaBlack());
}

// Whether the row's key was read from the config into *fill.
bool ReadRow(const Resolver& r, const Row& row, Background* fill) {
  const JsonValue* v = FindColor(r.config->colors, row.key);
  if (!v) return false;
  if (row.fill) return ThemeParseBackground(v->string, fill);
  Rgba c;
  if (!ThemeParseColor(v->string, &c)) return false;
  *fill = BackgroundSolidOf(c);
  return true;
}

void ResolveRow(const Resolver& r, const Row& row) {
  Background fill;
  if (!ReadRow(r, row, &fill)) fill = FallbackFill(r, row);
  ColorOf(r.t, row.key) = fill.color;
  if (row.fill) TokenOf(r.t, row.key) = fill;
}

// The derivation step fills the button, status, list and surface colours from the colours
// resolved so far; the rows after it re-resolve most of them. The rows before it are final:
// the derivation would otherwise overwrite list fills that the entry gave (or that copied a
// gradient) with plain copies of the background.
void FillDerivedKeepingResolved(const Resolver& r) {
  Theme resolved = *r.t;
  ThemeFillDerived(r.t, r.dark);
  for (int i = 0; i < kRowsBeforeDerivation; i++) {
    const Row& row = kRows[i];
    ColorOf(r.t, row.key) = ColorOf(&resolved, row.key);
    if (row.fill) TokenOf(r.t, row.key) = TokenOf(&resolved, row.key);
  }
}

// The alpha limit of a selection-like fill. A gradient the entry gave keeps its stops under the
// cap; a gradient copied from another key is scaled down with its plain colour. The plain
// colour, and the key's colour with it, never exceeds the cap.
void ClampToken(Rgba* color, Background* token, bool given, float limit) {
  int cap = limit >= 1 ? 255 : limit > 0 ? int(limit * 255) : 0;
  if (token->kind == BackgroundLinearGradient) {
    if (given) {
      *token = BackgroundClampAlpha(*token, limit);
    } else {
      float c = token->color.a / 255.0f;
      float factor = c > 0 ? (c < limit ? c : limit) / c : 1;
      factor = factor < 0 ? 0 : factor > 1 ? 1 : factor;
      token->from.color.a = u8(factor * token->from.color.a);
      token->to.color.a = u8(factor * token->to.color.a);
    }
  }
  if (token->color.a > cap) token->color.a = u8(cap);
  *color = token->color;
}

void ApplyAlphaLimits(const Resolver& r) {
  const struct {
    const char* key;
    float limit;
  } limits[] = {{"list.active.background", 0.2f}, {"table.active.background", 0.2f}, {"selection.background", 0.3f}};
  for (const auto& l : limits) {
    bool given = FindColor(r.config->colors, l.key) != nullptr;
    ClampToken(&ColorOf(r.t, l.key), &TokenOf(r.t, l.key), given, l.limit);
  }
}

void ApplyRadii(Theme* t, const ThemeConfig& c) {
  if (c.radius >= 0) {
    t->radius = c.radius;
    t->radius_lg = c.radius > 0 ? c.radius + 2 : 0;
  }
  if (c.radius_lg >= 0) t->radius_lg = c.radius_lg;
  if (c.window_radius >= 0) t->window_radius = c.window_radius;
  t->radius_full = t->radius > 0 ? 9999 : 0;
}

void ApplyFontsAndShadow(Theme* t, const ThemeConfig& c) {
  if (c.font_size > 0) t->font_size = c.font_size;
  if (c.font_family.s) t->font_family = c.font_family;
  if (c.mono_font_family.s) t->mono_font_family = c.mono_font_family;
  if (c.mono_font_size > 0) t->mono_font_size = c.mono_font_size;
  if (c.has_shadow) t->shadow = c.shadow ? 1 : 0;
}

const JsonValue* StringMemberI(const JsonValue* colors, const char* key, bool* matched) {
  const JsonValue* v = JsonGet(colors, key);
  *matched = v != nullptr;
  return v && v->kind == kJsonString ? v : nullptr;
}

}  // namespace

const JsonValue* FindColor(const JsonValue* colors, const char* key) {
  if (!colors || colors->kind != kJsonObject || !key) return nullptr;
  bool matched = false;
  const JsonValue* v = StringMemberI(colors, key, &matched);
  if (matched) return v;
  for (const Alias& a : kKeyAliases) {
    if (base::StrEq(base::Str(key), a.key)) return StringMemberI(colors, a.alias, &matched);
  }
  return nullptr;
}

bool ThemeConfigNames(const ThemeConfig* config, const char* key) {
  return config && FindColor(config->colors, key) != nullptr;
}

Theme* ThemeConfigResolve(Theme* out, const ThemeConfig* config, const Theme* base) {
  if (!out || !config) return out;
  bool dark = config->is_dark;
  if (!base) base = dark ? ThemeDefaultDark() : ThemeDefaultLight();
  Theme baseCopy;
  if (base == out) base = &(baseCopy = *out);  // fallbacks read the base while out changes
  *out = *base;
  out->mode = dark ? ThemeModeDark : ThemeModeLight;
  Resolver r{out, base, config, dark};
  for (int i = 0; i < kRowCount; i++) {
    if (i == kRowsBeforeDerivation) FillDerivedKeepingResolved(r);
    ResolveRow(r, kRows[i]);
    if (i + 1 == kInputBackgroundAfterRow) {
      out->input_background = dark ? ThemeFade(out->input_border, 0.3f) : out->background;
    }
  }
  ApplyAlphaLimits(r);
  ThemeTokensReset(out);
  ApplyRadii(out, *config);
  ApplyFontsAndShadow(out, *config);
  return out;
}

}  // namespace vorn
