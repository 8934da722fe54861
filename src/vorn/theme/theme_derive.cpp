// Derived colours of a theme and the rules that keep each colour field and its background
// token in step: derivation from the base colours, resetting solid tokens, reconciling a theme
// after a direct edit, background equality and the bulk colour copy. Every derived colour with
// a token also gets the token's solid fill.

#include "vorn/theme/theme.h"

namespace vorn {

namespace {

// Alpha bytes scaled by k with truncation; NaN and negative factors give 0.
u8 ScaledAlpha(u8 alpha, float k) {
  float a = alpha * k;
  if (!(a > 0)) return 0;
  return a >= 255 ? 255 : u8(a);
}

// Index of a colour field of t in record order, -1 for a pointer outside its colours.
int FieldIndex(const Theme* t, const Rgba* field) {
  for (int i = 0; i < kThemeColorCount; i++) {
    if (ThemeColorAt(t, i) == field) return i;
  }
  return -1;
}

void Derive(Theme* t, Rgba* field, Rgba c) {
  *field = c;
  int token = ThemeColorToken(FieldIndex(t, field));
  if (token >= 0) t->tokens.items[token] = BackgroundSolidOf(c);
}

// The hover, pressed and four button colours of a status colour (success, info, warning,
// danger). Warning's pressed colour alone is composited over the background.
struct StatusColors {
  Rgba* hover;
  Rgba* active;
  Rgba* button[4];  // background, foreground, hover, active
};

void DeriveStatus(Theme* t, Rgba base, const StatusColors& s, float shade, bool activeOver) {
  Rgba shaded = ThemeShade(base, shade);
  Derive(t, s.hover, ThemeOver(base, 0.9f, t->background));
  Derive(t, s.active, activeOver ? ThemeOver(shaded, 1, t->background) : shaded);
  Derive(t, s.button[0], ThemeFade(base, 0.2f));
  Derive(t, s.button[1], base);
  Derive(t, s.button[2], ThemeFade(base, 0.3f));
  Derive(t, s.button[3], ThemeFade(base, 0.4f));
}

void DeriveButtons(Theme* t, bool dark) {
  Derive(t, &t->button_background, dark ? ThemeFade(t->input_border, 0.3f) : t->background);
  Derive(t, &t->button_foreground, t->foreground);
  Derive(t, &t->button_hover_background, ThemeFade(t->input_border, 0.5f));
  Derive(t, &t->button_active_background, ThemeFade(t->input_border, 0.7f));
  Derive(t, &t->button_primary_background, t->primary_background);
  Derive(t, &t->button_primary_foreground, t->primary_foreground);
  Derive(t, &t->button_primary_hover_background, t->primary_hover_background);
  Derive(t, &t->button_primary_active_background, t->primary_active_background);
  Derive(t, &t->button_secondary_background, t->secondary_background);
  Derive(t, &t->button_secondary_foreground, t->secondary_foreground);
  Derive(t, &t->button_secondary_hover_background, t->secondary_hover_background);
  Derive(t, &t->button_secondary_active_background, t->secondary_active_background);
}

void DeriveStatuses(Theme* t, float shade) {
  DeriveStatus(t, t->success_background,
               {&t->success_hover_background,
                &t->success_active_background,
                {&t->button_success_background, &t->button_success_foreground, &t->button_success_hover_background,
                 &t->button_success_active_background}},
               shade, false);
  DeriveStatus(t, t->info_background,
               {&t->info_hover_background,
                &t->info_active_background,
                {&t->button_info_background, &t->button_info_foreground, &t->button_info_hover_background,
                 &t->button_info_active_background}},
               shade, false);
  DeriveStatus(t, t->warning_background,
               {&t->warning_hover_background,
                &t->warning_active_background,
                {&t->button_warning_background, &t->button_warning_foreground, &t->button_warning_hover_background,
                 &t->button_warning_active_background}},
               shade, true);
  DeriveStatus(t, t->danger_background,
               {&t->danger_hover_background,
                &t->danger_active_background,
                {&t->button_danger_background, &t->button_danger_foreground, &t->button_danger_hover_background,
                 &t->button_danger_active_background}},
               shade, false);
}

void DeriveSurfaces(Theme* t) {
  Derive(t, &t->accordion_background, t->background);
  Derive(t, &t->link, t->primary_background);
  Derive(t, &t->link_active, t->primary_background);
  Derive(t, &t->link_hover, t->primary_background);
  Derive(t, &t->slider_background, t->primary_background);
  Derive(t, &t->drop_target_background, ThemeScaleAlpha(t->primary_background, 0.2f));
  Derive(t, &t->list_background, t->background);
  Derive(t, &t->list_even_background, t->background);
  Derive(t, &t->list_head_background, t->background);
  Derive(t, &t->list_hover_background, ThemeScaleAlpha(t->accent_background, 0.6f));
  Derive(t, &t->table_hover_background, t->list_hover_background);
  Derive(t, &t->switch_background, t->secondary_active_background);
  Derive(t, &t->tab_background, t->background);
  Derive(t, &t->tab_bar_segmented_background, t->secondary_background);
  Derive(t, &t->tiles_background, t->background);
  Derive(t, &t->window_border, t->border);
}

}  // namespace

// --- Colour operations ---

Rgba ThemeOver(Rgba c, float k, Rgba b) {
  c.a = ScaledAlpha(c.a, k);
  return RgbaBlend(b, c);
}

Rgba ThemeFade(Rgba c, float t) { return RgbaMixOklab(c, RgbaTransparent(), t); }

Rgba ThemeScaleAlpha(Rgba c, float k) {
  c.a = ScaledAlpha(c.a, k);
  return c;
}

Rgba ThemeShade(Rgba c, float factor) {
  Rgba out = RgbaScaleLightness(c, factor);
  out.a = c.a;  // lightness alone changes; the HSL round trip must not cost alpha
  return out;
}

// --- Derivation and tokens ---

void ThemeFillDerived(Theme* t, bool dark) {
  if (!t) return;
  DeriveButtons(t, dark);
  DeriveStatuses(t, dark ? 0.8f : 0.9f);
  DeriveSurfaces(t);
}

void ThemeTokensReset(Theme* t) {
  if (!t) return;
  for (int i = 0; i < kThemeTokenCount; i++) {
    Background& token = t->tokens.items[i];
    if ((token.kind & 1) == 0) token = BackgroundSolidOf(*ThemeColorAt(t, ThemeTokenColor(i)));
  }
}

void ThemeTokensReconcile(Theme* live, const Theme* before, const ThemeTokens* tokensBefore) {
  if (!live || !before || !tokensBefore) return;
  for (int i = 0; i < kThemeTokenCount; i++) {
    int c = ThemeTokenColor(i);
    Rgba* color = ThemeColorAt(live, c);
    Background& token = live->tokens.items[i];
    if (*color == *ThemeColorAt(before, c)) {
      // The colour was left alone: it follows a token the caller changed.
      if (!BackgroundEq(token, tokensBefore->items[i])) *color = token.color;
    } else if (!(*color == token.color)) {
      token = BackgroundSolidOf(*color);
    }
  }
}

bool ThemeTokensEq(const ThemeTokens& a, const ThemeTokens& b) {
  for (int i = 0; i < kThemeTokenCount; i++) {
    if (!BackgroundEq(a.items[i], b.items[i])) return false;
  }
  return true;
}

void ThemeSetColors(Theme* dst, const Theme& src) {
  if (!dst) return;
  for (int i = 0; i < kThemeColorCount; i++) *ThemeColorAt(dst, i) = *ThemeColorAt(&src, i);
}

}  // namespace vorn
