// The colour grammar of theme files: hexadecimal and named palette colours with shade and
// alpha, the palette table (data/palette.txt, embedded at build time), name lookups and the
// HSL and OKLCH builders. Numbers are plain decimals of at most 31 characters, read in the C
// locale from a stack copy; "inf", "nan" and hexadecimal floats are not numbers here.

#include "vorn/theme/theme_color.h"

#include "vorn/theme/theme_number.h"

namespace vorn {

const int kPaletteShadeNums[kPaletteShadeCount] = {50, 100, 200, 300, 400, 500, 600, 700, 800, 900, 950};

const PaletteScale kPaletteScales[kNumPaletteScales] = {
#include "vorn/theme/palette_table.inc"
};

const ColorName kPublicColorNames[kNumPaletteScales] = {
    ColorNeutral, ColorGray,    ColorRed,     ColorOrange, ColorAmber, ColorYellow, ColorLime,
    ColorGreen,   ColorEmerald, ColorTeal,    ColorCyan,   ColorSky,   ColorBlue,   ColorIndigo,
    ColorViolet,  ColorPurple,  ColorFuchsia, ColorPink,   ColorRose,
};

namespace {

constexpr int kShade500 = 5;

bool IsDigits(base::Str s) {
  for (int i = 0; i < s.len; i++) {
    if (s.s[i] < '0' || s.s[i] > '9') return false;
  }
  return true;
}

// The shade number of a shade text: 1 to 9 digits, else 500.
int ShadeOf(base::Str text) {
  if (text.len < 1 || text.len > 9 || !IsDigits(text)) return 500;
  int n = 0;
  for (int i = 0; i < text.len; i++) n = n * 10 + (text.s[i] - '0');
  return n;
}

bool ParseHexColor(base::Str digits, Rgba* out) {
  u32 packed = 0;
  if (!base::ParseHexRgba(digits, &packed)) return false;
  *out = Rgba{u8(packed >> 24), u8(packed >> 16), u8(packed >> 8), u8(packed)};
  return true;
}

// "white" and "black" (any case, any shade), else the first palette scale of that name.
bool NamedColor(base::Str name, int shade, Rgba* out) {
  if (base::StrEqI(name, "white")) return *out = ThemeWhite(), true;
  if (base::StrEqI(name, "black")) return *out = ThemeBlack(), true;
  for (const PaletteScale& scale : kPaletteScales) {
    if (base::StrEqI(name, scale.name)) return ScaleOf(&scale, shade, out);
  }
  return false;
}

// The alpha suffix after "/": a number above 100 fails the colour; one from 0 to 100 scales
// the alpha; anything else leaves the colour as it is.
bool ApplyAlphaSuffix(base::Str text, Rgba* color) {
  double n = 0;
  if (!ThemeDecimal(text, &n) || n < 0) return true;
  if (n > 100) return false;
  double f = n / 100;
  color->a = u8(f * color->a);
  return true;
}

int FindByte(base::Str s, char c, int from, int to) {
  for (int i = from; i < to; i++) {
    if (s.s[i] == c) return i;
  }
  return -1;
}

}  // namespace

bool ThemeParseColor(base::Str text, Rgba* out) {
  if (!text.s || !out || text.len < 1) return false;
  Rgba color;
  if (text.s[0] == '#') {
    if (!ParseHexColor(base::Str(text.s + 1, text.len - 1), &color)) return false;
    *out = color;
    return true;
  }
  int slash = FindByte(text, '/', 0, text.len);
  int nameEnd = slash < 0 ? text.len : slash;
  int dash = FindByte(text, '-', 0, nameEnd);
  if (dash == 0) return false;
  base::Str name(text.s, dash < 0 ? nameEnd : dash);
  if (name.len < 1) return false;
  int shade = dash < 0 ? 500 : ShadeOf(base::Str(text.s + dash + 1, nameEnd - dash - 1));
  if (!NamedColor(name, shade, &color)) return false;
  if (slash >= 0 && !ApplyAlphaSuffix(base::Str(text.s + slash + 1, text.len - slash - 1), &color)) return false;
  *out = color;
  return true;
}

bool ScaleOf(const PaletteScale* scale, int shade, Rgba* out) {
  if (!scale || !out) return true;
  int index = kShade500;
  for (int i = 0; i < kPaletteShadeCount; i++) {
    if (kPaletteShadeNums[i] == shade) index = i;
  }
  u32 v = scale->shades[index];
  u8 alpha = u8(v >> 24);
  *out = Rgba{u8(v >> 16), u8(v >> 8), u8(v), alpha ? alpha : u8(255)};
  return true;
}

const ColorName* ColorNameAll(int* count) {
  if (count) *count = kNumPaletteScales;
  return kPublicColorNames;
}

bool ColorNameParse(base::Str text, ColorName* out) {
  if (!out) return false;
  if (base::StrEqI(text, "white")) return *out = ColorWhite, true;
  if (base::StrEqI(text, "black")) return *out = ColorBlack, true;
  for (int i = 0; i < kNumPaletteScales; i++) {
    if (base::StrEqI(text, kPaletteScales[i].name)) return *out = kPublicColorNames[i], true;
  }
  return false;
}

Rgba ColorNameScale(ColorName name, int shade) {
  if (name == ColorWhite) return ThemeWhite();
  if (name < ColorNeutral || name > ColorRose) return ThemeBlack();
  Rgba out;
  ScaleOf(&kPaletteScales[name - ColorNeutral], shade, &out);
  return out;
}

Rgba ThemeWhite() { return Rgba{255, 255, 255, 255}; }

Rgba ThemeBlack() { return RgbaBlack(); }

Rgba ThemeHsl(float hue, float saturation, float lightness) {
  return RgbaHsla(hue / 360, saturation / 100, lightness / 100, 1);
}

Rgba ThemeOklch(float lightness, float chroma, float hue) { return RgbaOklch(lightness, chroma, hue); }

}  // namespace vorn
