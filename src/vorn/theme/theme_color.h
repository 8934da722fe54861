#pragma once
// Colour texts of theme files: hexadecimal colours, "white" and "black", and the 19 palette
// scales of 11 shades written as name, optional shade and optional alpha percentage
// ('blue-600/40'); background texts add a two-stop 'linear-gradient(...)'. Every parser
// returns false on a bad text and leaves its output untouched. Small builders make colours
// from HSL and OKLCH values.
//
//   ThemeParseBackground ── ThemeParseColor ── ParseHexRgba / ScaleOf
//                        └─ ParseColorStop ── ThemeParseColor

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"

namespace vorn {

constexpr int kPaletteShadeCount = 11;
constexpr int kNumPaletteScales = 19;

// One palette scale: shades 50, 100, 200 ... 900, 950 packed as 0xAARRGGBB, where an alpha of 0
// stands for opaque (every stored value has 0 there).
struct PaletteScale {
  const char* name;
  u32 shades[kPaletteShadeCount];
};

extern const int kPaletteShadeNums[kPaletteShadeCount];
extern const PaletteScale kPaletteScales[kNumPaletteScales];

// Named colours; 2 to 20 follow the palette table.
enum ColorName : u8 {
  ColorWhite = 0,
  ColorBlack,
  ColorNeutral,
  ColorGray,
  ColorRed,
  ColorOrange,
  ColorAmber,
  ColorYellow,
  ColorLime,
  ColorGreen,
  ColorEmerald,
  ColorTeal,
  ColorCyan,
  ColorSky,
  ColorBlue,
  ColorIndigo,
  ColorViolet,
  ColorPurple,
  ColorFuchsia,
  ColorPink,
  ColorRose,
};

// The 19 palette names (values 2 to 20), white and black not among them.
extern const ColorName kPublicColorNames[kNumPaletteScales];

bool ThemeParseColor(base::Str text, Rgba* out);
bool ThemeParseBackground(base::Str text, Background* out);
// One gradient stop: a colour and an optional "N%" position (defaultPos without one).
bool ParseColorStop(base::Str text, float defaultPos, ColorStop* out);

// The scale's colour at a shade number; a shade not in the table gives the 500 shade.
bool ScaleOf(const PaletteScale* scale, int shade, Rgba* out);
const ColorName* ColorNameAll(int* count);
bool ColorNameParse(base::Str text, ColorName* out);
// White, black, or the palette colour at the shade; opaque black for an unknown name.
Rgba ColorNameScale(ColorName name, int shade);

Rgba ThemeWhite();
Rgba ThemeBlack();
// Hue in degrees, saturation and lightness in percent; opaque.
Rgba ThemeHsl(float hue, float saturation, float lightness);
// Oklab lightness, chroma and hue in degrees; opaque.
Rgba ThemeOklch(float lightness, float chroma, float hue);

}  // namespace vorn
