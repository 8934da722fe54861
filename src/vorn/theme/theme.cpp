// The theme record's constructor, its colour tables (record order, keys, token pairs), the two
// built-in themes and the motion, colour and shadow token defaults. The built-in themes are
// built once and never written afterwards; their base colours come from the data file
// builtin_colors.txt, the rest is derived.

#include "vorn/theme/theme.h"

#include <cstddef>
#include <mutex>

#include "vorn/base/platform.h"

namespace vorn {

namespace {

// A row ties one colour's key to the byte offset of its field in Theme, which lets ThemeColorAt
// reach the field by number. The token is the index of its fill in ThemeTokens::items, or -1.
struct ColorField {
  const char* key;
  size_t offset;
  int token;
};

// The rows come from the same macro that declares the colour fields in Theme, so index i here is
// the i-th declared colour and a row naming a missing field does not compile.
constexpr ColorField kColorFields[kThemeColorCount] = {
#define VORN_THEME_COLOR_ROW(field, key, token) {key, offsetof(Theme, field), token},
    VORN_THEME_COLORS(VORN_THEME_COLOR_ROW)
#undef VORN_THEME_COLOR_ROW
};

struct TokenColors {
  int color[kThemeTokenCount];
};

// Inverts the token column of kColorFields at compile time. Slots start at -1 so that a token
// without a row can be recognised; if two rows named one token, the later would win. Row 19,
// table.head.background, has token 23, so color[23] becomes 19.
constexpr TokenColors MakeTokenColors() {
  TokenColors t{};
  for (int i = 0; i < kThemeTokenCount; i++) t.color[i] = -1;
  for (int i = 0; i < kThemeColorCount; i++) {
    if (kColorFields[i].token >= 0) t.color[kColorFields[i].token] = i;
  }
  return t;
}

constexpr TokenColors kTokenColors = MakeTokenColors();

// Every token belongs to exactly one colour.
constexpr bool EveryTokenPaired() {
  for (int i = 0; i < kThemeTokenCount; i++) {
    if (kTokenColors.color[i] < 0) return false;
  }
  return true;
}
// Stops the build when a token has no colour, which leaves -1 from ThemeTokenColor to mean an
// index out of range.
static_assert(EveryTokenPaired());

// Base colours of the built-in themes, packed 0xRRGGBBAA.
struct BuiltinColor {
  const char* key;
  u32 light;
  u32 dark;
};

constexpr BuiltinColor kBuiltinColors[] = {
#include "vorn/theme/builtin_colors.inc"
};

// Each cast to u8 keeps the low byte of the shifted value: 0x11223344 gives 0x11, 0x22, 0x33 and
// 0x44 in that order.
Rgba RgbaFromPacked(u32 rrggbbaa) {
  return Rgba{u8(rrggbbaa >> 24), u8(rrggbbaa >> 16), u8(rrggbbaa >> 8), u8(rrggbbaa)};
}

void StoreBaseColors(Theme* t, bool dark) {
  // A key that matches no colour gives index -1, for which ThemeColorAt returns null, and the row
  // is skipped. Colours absent from the data still hold the black of Theme's initialisers when
  // this returns.
  for (const BuiltinColor& c : kBuiltinColors) {
    if (Rgba* field = ThemeColorAt(t, ThemeColorIndex(base::Str(c.key))))
      *field = RgbaFromPacked(dark ? c.dark : c.light);
  }
}

// The order matters: the base colours and radii are stored before ThemeFillDerived runs on them,
// and ThemeTokensReset comes last, when the colours are complete.
void BuildDefault(Theme* t, bool dark) {
  t->mode = dark ? ThemeModeDark : ThemeModeLight;
  StoreBaseColors(t, dark);
  t->radius = 6;
  t->radius_lg = 8;
  t->radius_full = 9999;
  ThemeFillDerived(t, dark);
  ThemeTokensReset(t);
}

}  // namespace

// --- Colour tables ---

const char* ThemeColorKey(int i) { return i >= 0 && i < kThemeColorCount ? kColorFields[i].key : nullptr; }

Rgba* ThemeColorAt(Theme* t, int i) {
  if (!t || i < 0 || i >= kThemeColorCount) return nullptr;
  // The result points into *t, so it is valid only as long as that theme and writes go straight to
  // the field.
  return reinterpret_cast<Rgba*>(reinterpret_cast<char*>(t) + kColorFields[i].offset);
}

const Rgba* ThemeColorAt(const Theme* t, int i) { return ThemeColorAt(const_cast<Theme*>(t), i); }

int ThemeColorIndex(base::Str key) {
  for (int i = 0; i < kThemeColorCount; i++) {
    // The one row without a key is matched by its field name instead: "input_background" returns
    // 5, although ThemeColorKey(5) is null.
    if (kColorFields[i].key ? base::StrEq(key, kColorFields[i].key) : base::StrEq(key, "input_background")) return i;
  }
  return -1;
}

int ThemeColorToken(int i) { return i >= 0 && i < kThemeColorCount ? kColorFields[i].token : -1; }

Background& ThemeTokenByKey(Theme& t, const char* key) {
  // Goes from key to colour index to token index, for example "table.head.background" to 19 to 23.
  // Neither step is checked here, so the caller must pass the key of a colour that has a fill.
  return t.tokens.items[ThemeColorToken(ThemeColorIndex(base::Str(key)))];
}

const Background& ThemeTokenByKey(const Theme& t, const char* key) {
  return ThemeTokenByKey(const_cast<Theme&>(t), key);
}

int ThemeTokenColor(int token) { return token >= 0 && token < kThemeTokenCount ? kTokenColors.color[token] : -1; }

// --- Records ---

Theme::Theme() {
  font_family = base::Str(".SystemUIFont");
  mono_font_family = base::Str(base::PlatMonoFontName());
}

ThemeToken ThemeToken::New(Rgba color, Background fill) { return ThemeToken{color, fill}; }

ThemeToken ThemeToken::Solid(Rgba color) { return ThemeToken{color, BackgroundSolidOf(color)}; }

MotionTokens MotionTokens::Default() {
  // duration_instant is not assigned below and keeps its 0.
  MotionTokens m;
  m.duration_fast = 120;
  m.duration_normal = 180;
  m.duration_slow = 280;
  // Each curve is given by two control points. The enter curve rises steeply and settles slowly,
  // the exit curve starts slowly and speeds up, and the standard curve eases at both ends.
  m.ease_enter = Easing::CubicBezier(0.16f, 1, 0.3f, 1).easing;
  m.ease_exit = Easing::CubicBezier(0.4f, 0, 1, 1).easing;
  m.ease_standard = Easing::CubicBezier(0.2f, 0, 0, 1).easing;
  m.spring = Spring{180, 1, 0.001f, true};
  m.spring_soft = Spring{280, 0.85f, 0.1f, true};
  m.slide_distance = 4;
  m.slide_distance_lg = 8;
  return m;
}

ColorTokens::ColorTokens()
    : background(RgbaHex(0xFFFFFF)),
      foreground(RgbaHex(0x090909)),
      surface(RgbaHex(0xFFFFFF)),
      surface_foreground(RgbaHex(0x090909)),
      primary(RgbaHex(0x161616)),
      primary_foreground(RgbaHex(0xF9F9F9)),
      secondary(RgbaHex(0xE4E4E4)),
      secondary_foreground(RgbaHex(0x161616)),
      muted(RgbaHex(0xF5F5F5)),
      muted_foreground(RgbaHex(0x737373)),
      accent(RgbaHex(0xF5F5F5)),
      accent_foreground(RgbaHex(0x161616)),
      destructive(RgbaHex(0xEE4444)),
      destructive_foreground(RgbaHex(0xF9F9F9)),
      border(RgbaHex(0xE4E4E4)),
      input(RgbaHex(0xE4E4E4)),
      ring(RgbaHex(0xA2A2A2)),
      selection(RgbaHex(0x55A0FC, 0x4C)) {}

ColorTokens ColorTokens::Light() { return ColorTokens(); }

ColorTokens ColorTokens::Dark() {
  // Starts from the light set and then overwrites all 18 colours. A colour added to the struct but
  // not here would keep its light value in dark mode.
  ColorTokens c;
  c.background = RgbaHex(0x090909);
  c.foreground = RgbaHex(0xF9F9F9);
  c.surface = RgbaHex(0x090909);
  c.surface_foreground = RgbaHex(0xF9F9F9);
  c.primary = RgbaHex(0xF9F9F9);
  c.primary_foreground = RgbaHex(0x161616);
  c.secondary = RgbaHex(0x252525);
  c.secondary_foreground = RgbaHex(0xF9F9F9);
  c.muted = RgbaHex(0x252525);
  c.muted_foreground = RgbaHex(0xA2A2A2);
  c.accent = RgbaHex(0x252525);
  c.accent_foreground = RgbaHex(0xF9F9F9);
  c.destructive = RgbaHex(0xF87171);
  c.destructive_foreground = RgbaHex(0xDB2626);
  c.border = RgbaHex(0x252525);
  c.input = RgbaHex(0x2F2F2F);
  c.ring = RgbaHex(0x737373);
  c.selection = RgbaHex(0x1D4ED8, 0x4C);
  return c;
}

bool operator==(const ColorTokens& a, const ColorTokens& b) {
  const Rgba* x = &a.background;
  const Rgba* y = &b.background;
  // The loop reads the members as one array starting at background, which needs 18 colours without
  // padding or other members. Adding a colour breaks the build here until both counts are raised.
  static_assert(sizeof(ColorTokens) == 18 * sizeof(Rgba));
  for (int i = 0; i < 18; i++) {
    if (!(x[i] == y[i])) return false;
  }
  return true;
}

ShadowTokens ShadowTokens::Elevations(Rgba color) {
  // Offset y, blur and spread of levels 1 to 3: each level lifts the surface further.
  static const f32 kLevels[3][3] = {{1, 2, 0}, {4, 8, -2}, {12, 24, -4}};
  ShadowTokens s;
  for (int i = 0; i < 3; i++) {
    BoxShadow shadow;
    shadow.y = kLevels[i][0];
    shadow.blur = kLevels[i][1];
    shadow.spread = kLevels[i][2];
    // All three levels share the given colour; only offset, blur and spread tell them apart.
    shadow.color = color;
    s.levels[i].Append(shadow);  // a list that cannot grow stays empty
  }
  return s;
}

ShadowTokens SemanticShadowElevations(Rgba color) { return ShadowTokens::Elevations(color); }

const BoxShadow* ShadowFirst(const base::Vec<BoxShadow>& list) { return list.len > 0 ? &list.els[0] : nullptr; }

BoxShadow* ShadowFirst(base::Vec<BoxShadow>& list) { return list.len > 0 ? &list.els[0] : nullptr; }

// --- Built-in themes ---

namespace {

struct BuiltinTheme {
  Theme theme;
  bool built = false;
};

// The two records are never freed, so pointers handed out by the functions below stay valid until
// the process ends.
BuiltinTheme* Builtin(bool dark) {
  // The records are made under a one-time initialisation; building follows on the main thread.
  static BuiltinTheme* themes[2];
  static std::once_flag once;
  std::call_once(once, [] {
    themes[0] = new BuiltinTheme();
    themes[1] = new BuiltinTheme();
  });
  BuiltinTheme* b = themes[dark ? 1 : 0];
  // Each mode is built at its own first request. The flag has no lock, unlike the allocation
  // above, so that first request must come from the main thread.
  if (!b->built) {
    BuildDefault(&b->theme, dark);
    b->built = true;
  }
  return b;
}

}  // namespace

const Theme* ThemeDefaultLight() { return &Builtin(false)->theme; }

const Theme* ThemeDefaultDark() { return &Builtin(true)->theme; }

const Theme* ThemeLight() { return ThemeDefaultLight(); }

const Theme* ThemeDark() { return ThemeDefaultDark(); }

}  // namespace vorn
