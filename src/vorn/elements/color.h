#pragma once
// Colour values of the kit: packed RGBA, HSL, Oklab, the background value (solid or
// two-stop linear gradient) and the built-in runtime style that elements fall back to
// when no theme value is given. Pure functions except the runtime style accessors.

#include "vorn/base/arena.h"
#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

struct App;

// One 32-bit word: red in the low byte, alpha in the high byte.
struct Rgba {
  u8 r = 0, g = 0, b = 0, a = 0;
  constexpr u32 Word() const { return u32(r) | u32(g) << 8 | u32(b) << 16 | u32(a) << 24; }
  friend constexpr bool operator==(Rgba x, Rgba y) { return x.Word() == y.Word(); }
};
static_assert(sizeof(Rgba) == 4);

constexpr Rgba RgbaTransparent() { return Rgba{}; }
constexpr Rgba RgbaFromWord(u32 w) { return Rgba{u8(w), u8(w >> 8), u8(w >> 16), u8(w >> 24)}; }
// 0xRRGGBB as written in colour tables, with a separate alpha.
constexpr Rgba RgbaHex(u32 rgb, u8 alpha = 255) { return Rgba{u8(rgb >> 16), u8(rgb >> 8), u8(rgb), alpha}; }
constexpr Rgba RgbaBlack() { return Rgba{0, 0, 0, 255}; }

// Hue as a fraction of a full turn; every component 0..1.
struct Hsla {
  f32 h = 0, s = 0, l = 0, a = 0;
};

struct ColorStop {
  Rgba color = RgbaBlack();
  f32 pos = 0;
};

enum BackgroundKind : u8 { BackgroundSolid = 0, BackgroundLinearGradient = 1 };

// Default: solid opaque black, both stops opaque black at 0, angle 180 (top to bottom).
struct Background {
  Rgba color = RgbaBlack();
  ColorStop from;
  ColorStop to;
  f32 angle = 180;
  u8 kind = BackgroundSolid;
};

constexpr Background BackgroundSolidOf(Rgba c) {
  Background bg;
  bg.color = c;
  return bg;
}

// --- Colour arithmetic ---
Rgba RgbaOpacity(Rgba c, float f);
Rgba RgbaMix(Rgba a, Rgba b, float t);
Rgba RgbaBlend(Rgba dst, Rgba src);
Rgba RgbaLighten(Rgba c, float amount);
Rgba RgbaDarken(Rgba c, float amount);
// HSL lightness times factor, clamped to 0..1.
Rgba RgbaScaleLightness(Rgba c, float factor);
Rgba RgbaWithHue(Rgba c, float hue);
Hsla HslaNew(float h, float s, float l, float a);
Rgba RgbaHsla(float h, float s, float l, float a);
Rgba HslaToRgba(Hsla c);
Rgba HslaToRgbaRounded(Hsla c);
Hsla HslaFromRgba(Rgba c);
Rgba RgbaMixHsl(Rgba a, Rgba b, float t);
Rgba RgbaOklch(float L, float C, float hueDegrees);
Rgba RgbaMixOklab(Rgba a, Rgba b, float t);
void RgbToOklab(Rgba c, float* L, float* A, float* B);
Rgba OklabToRgb(float L, float A, float B, float alpha);
// The Oklab lightness L of a colour, alpha ignored: 0 for black, 1 for white.
float OklabLightness(Rgba c);
// "#rrggbb" for an opaque colour, else "#rrggbbaa"; NUL-terminated copy in the arena
// (heap when null, freed with base::StrFree); empty on failure.
base::Str RgbaToHex(base::Arena* arena, Rgba c, bool upper);

// --- Backgrounds ---
Background BackgroundLinear(float angle, ColorStop from, ColorStop to);
Background BackgroundOpacity(Background bg, float f);
// Field by field; a gradient's stops and angle count only for a gradient, and a stop position
// that is not a number never equals itself.
bool BackgroundEq(const Background& a, const Background& b);
Background BackgroundClampAlpha(Background bg, float f);
void BackgroundLine(const Background& bg, Bounds box, base::PointF* from, base::PointF* to);

// --- Runtime style: the palette elements fall back to without a theme ---
struct RuntimeStyle {
  Rgba background = RgbaHex(0xfafafa);
  Rgba foreground = RgbaHex(0x171717);
  Rgba mutedForeground = RgbaHex(0x737373);
  Rgba border = RgbaHex(0xe5e5e5);
  Rgba borderSoft = RgbaHex(0xe5e5e5, 0x99);
  Rgba focusBorder = RgbaHex(0x171717);
  Rgba accent = RgbaHex(0x3b82f6);
  Rgba accentForeground = RgbaHex(0xfafafa);
  Rgba foregroundStrong = RgbaHex(0x171717);
  Background progressFill = BackgroundSolidOf(RgbaHex(0x171717));
  Background shadeLight = BackgroundSolidOf(RgbaHex(0x171717, 0x33));
  Background shadeMedium = BackgroundSolidOf(RgbaHex(0x171717, 0x66));
  Background clearBg = BackgroundSolidOf(RgbaTransparent());
  Background primaryBg = BackgroundSolidOf(RgbaHex(0x171717));
  Rgba primaryForeground = RgbaHex(0xfafafa);
  Rgba primaryHoverColor = RgbaHex(0x353535);
  Background outlineHoverBg = BackgroundSolidOf(RgbaHex(0xf5f5f5));
  Background secondaryBg = BackgroundSolidOf(RgbaHex(0xf5f5f5));
  Rgba secondaryForeground = RgbaHex(0x171717);
  Rgba secondaryHoverColor = RgbaHex(0xe5e5e5);
  Rgba compactBg = RgbaHex(0xd4d4d4);
  f32 radius = 6;
  f32 fontSize = 16;
  u8 scrollbarMode = 2;
  u8 reserved = 1;  // kept for the record's layout; nothing in the kit reads it
};

// The application global that holds an application's runtime style.
struct RuntimeStyleState {
  RuntimeStyle style;
};

const RuntimeStyle* RuntimeStyleNow(const App* app);
void RuntimeStyleInstall(App* app, const RuntimeStyle& style);

}  // namespace vorn
