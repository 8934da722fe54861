// CSS colours: the forms of CSS Color Module Level 4 that people write by hand. Numbers are read
// with std::from_chars, so the locale's decimal separator never matters. Every malformed input
// gives false; nothing is logged.

#include "tools/css_color.h"

#include <charconv>
#include <cmath>

namespace {

struct CssNamedColor {
  const char* name;
  u32 value;  // 0xAARRGGBB; alpha 0 stands for opaque
};

const CssNamedColor kCssColors[] = {
    {"aliceblue", 0xf0f8ff},
    {"antiquewhite", 0xfaebd7},
    {"aqua", 0x00ffff},
    {"aquamarine", 0x7fffd4},
    {"azure", 0xf0ffff},
    {"beige", 0xf5f5dc},
    {"bisque", 0xffe4c4},
    {"black", 0x000000},
    {"blanchedalmond", 0xffebcd},
    {"blue", 0x0000ff},
    {"blueviolet", 0x8a2be2},
    {"brown", 0xa52a2a},
    {"burlywood", 0xdeb887},
    {"cadetblue", 0x5f9ea0},
    {"chartreuse", 0x7fff00},
    {"chocolate", 0xd2691e},
    {"coral", 0xff7f50},
    {"cornflowerblue", 0x6495ed},
    {"cornsilk", 0xfff8dc},
    {"crimson", 0xdc143c},
    {"cyan", 0x00ffff},
    {"darkblue", 0x00008b},
    {"darkcyan", 0x008b8b},
    {"darkgoldenrod", 0xb8860b},
    {"darkgray", 0xa9a9a9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xa9a9a9},
    {"darkkhaki", 0xbdb76b},
    {"darkmagenta", 0x8b008b},
    {"darkolivegreen", 0x556b2f},
    {"darkorange", 0xff8c00},
    {"darkorchid", 0x9932cc},
    {"darkred", 0x8b0000},
    {"darksalmon", 0xe9967a},
    {"darkseagreen", 0x8fbc8f},
    {"darkslateblue", 0x483d8b},
    {"darkslategray", 0x2f4f4f},
    {"darkslategrey", 0x2f4f4f},
    {"darkturquoise", 0x00ced1},
    {"darkviolet", 0x9400d3},
    {"deeppink", 0xff1493},
    {"deepskyblue", 0x00bfff},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1e90ff},
    {"firebrick", 0xb22222},
    {"floralwhite", 0xfffaf0},
    {"forestgreen", 0x228b22},
    {"fuchsia", 0xff00ff},
    {"gainsboro", 0xdcdcdc},
    {"ghostwhite", 0xf8f8ff},
    {"gold", 0xffd700},
    {"goldenrod", 0xdaa520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xadff2f},
    {"grey", 0x808080},
    {"honeydew", 0xf0fff0},
    {"hotpink", 0xff69b4},
    {"indianred", 0xcd5c5c},
    {"indigo", 0x4b0082},
    {"ivory", 0xfffff0},
    {"khaki", 0xf0e68c},
    {"lavender", 0xe6e6fa},
    {"lavenderblush", 0xfff0f5},
    {"lawngreen", 0x7cfc00},
    {"lemonchiffon", 0xfffacd},
    {"lightblue", 0xadd8e6},
    {"lightcoral", 0xf08080},
    {"lightcyan", 0xe0ffff},
    {"lightgoldenrodyellow", 0xfafad2},
    {"lightgray", 0xd3d3d3},
    {"lightgreen", 0x90ee90},
    {"lightgrey", 0xd3d3d3},
    {"lightpink", 0xffb6c1},
    {"lightsalmon", 0xffa07a},
    {"lightseagreen", 0x20b2aa},
    {"lightskyblue", 0x87cefa},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xb0c4de},
    {"lightyellow", 0xffffe0},
    {"lime", 0x00ff00},
    {"limegreen", 0x32cd32},
    {"linen", 0xfaf0e6},
    {"magenta", 0xff00ff},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66cdaa},
    {"mediumblue", 0x0000cd},
    {"mediumorchid", 0xba55d3},
    {"mediumpurple", 0x9370db},
    {"mediumseagreen", 0x3cb371},
    {"mediumslateblue", 0x7b68ee},
    {"mediumspringgreen", 0x00fa9a},
    {"mediumturquoise", 0x48d1cc},
    {"mediumvioletred", 0xc71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xf5fffa},
    {"mistyrose", 0xffe4e1},
    {"moccasin", 0xffe4b5},
    {"navajowhite", 0xffdead},
    {"navy", 0x000080},
    {"oldlace", 0xfdf5e6},
    {"olive", 0x808000},
    {"olivedrab", 0x6b8e23},
    {"orange", 0xffa500},
    {"orangered", 0xff4500},
    {"orchid", 0xda70d6},
    {"palegoldenrod", 0xeee8aa},
    {"palegreen", 0x98fb98},
    {"paleturquoise", 0xafeeee},
    {"palevioletred", 0xdb7093},
    {"papayawhip", 0xffefd5},
    {"peachpuff", 0xffdab9},
    {"peru", 0xcd853f},
    {"pink", 0xffc0cb},
    {"plum", 0xdda0dd},
    {"powderblue", 0xb0e0e6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xff0000},
    {"rosybrown", 0xbc8f8f},
    {"royalblue", 0x4169e1},
    {"saddlebrown", 0x8b4513},
    {"salmon", 0xfa8072},
    {"sandybrown", 0xf4a460},
    {"seagreen", 0x2e8b57},
    {"seashell", 0xfff5ee},
    {"sienna", 0xa0522d},
    {"silver", 0xc0c0c0},
    {"skyblue", 0x87ceeb},
    {"slateblue", 0x6a5acd},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xfffafa},
    {"springgreen", 0x00ff7f},
    {"steelblue", 0x4682b4},
    {"tan", 0xd2b48c},
    {"teal", 0x008080},
    {"thistle", 0xd8bfd8},
    {"tomato", 0xff6347},
    {"turquoise", 0x40e0d0},
    {"violet", 0xee82ee},
    {"wheat", 0xf5deb3},
    {"white", 0xffffff},
    {"whitesmoke", 0xf5f5f5},
    {"yellow", 0xffff00},
    {"yellowgreen", 0x9acd32},
};
static_assert(sizeof(kCssColors) / sizeof(kCssColors[0]) == 148, "the named colours of CSS Color 4");

constexpr int kCssTokenMax = 63;  // bytes of one component

bool CssBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

u8 CssByte(double unit) {
  double x = unit < 0 ? 0 : unit > 1 ? 1 : unit;
  return u8(std::lround(x * 255));
}

double CssClamp01(double x) { return x < 0 ? 0 : x > 1 ? 1 : x; }

enum CssFunc { CssRgb, CssHsl, CssHwb, CssOklab, CssOklch, CssSrgb };

// The arguments as components: three, then an optional alpha.
struct CssArgs {
  CssColorNumber c[3];
  double alpha = 1;
};

// The token at *p up to a blank, "," or "/".
base::Str CssToken(base::Str s, int* p) {
  while (*p < s.len && CssBlank(s.s[*p])) (*p)++;
  int start = *p;
  while (*p < s.len && !CssBlank(s.s[*p]) && s.s[*p] != ',' && s.s[*p] != '/') (*p)++;
  return base::Str(s.s + start, *p - start);
}

// Skips blanks and then the separator; false when it is not there.
bool CssExpect(base::Str s, int* p, char sep) {
  while (*p < s.len && CssBlank(s.s[*p])) (*p)++;
  if (*p >= s.len || s.s[*p] != sep) return false;
  (*p)++;
  return true;
}

bool CssAtEnd(base::Str s, int p) {
  while (p < s.len && CssBlank(s.s[p])) p++;
  return p >= s.len;
}

bool CssParseArgs(base::Str args, bool comma, CssArgs* out) {
  int p = 0;
  for (int i = 0; i < 3; i++) {
    if (comma && i > 0 && !CssExpect(args, &p, ',')) return false;
    if (!ParseColorNumber(CssToken(args, &p), !comma, &out->c[i])) return false;
  }
  if (CssAtEnd(args, p)) return true;
  if (!CssExpect(args, &p, comma ? ',' : '/')) return false;
  CssColorNumber a;
  if (!ParseColorNumber(CssToken(args, &p), false, &a) || !CssAtEnd(args, p)) return false;
  double alpha = 0;
  if (!ColorScale(a, &alpha, 1)) return false;
  out->alpha = CssClamp01(alpha);
  return true;
}

bool CssIsPercent(const CssColorNumber& n) { return n.unit.len == 1 && n.unit.s[0] == '%'; }

bool CssRgbOf(const CssArgs& a, bool comma, double full, vorn::Rgba* out) {
  if (comma && !(CssIsPercent(a.c[0]) == CssIsPercent(a.c[1]) && CssIsPercent(a.c[1]) == CssIsPercent(a.c[2]))) {
    return false;
  }
  u8 ch[3];
  for (int i = 0; i < 3; i++) {
    double v = 0;
    if (!ColorScale(a.c[i], &v, full)) return false;
    ch[i] = CssByte(v / full);
  }
  *out = vorn::Rgba{ch[0], ch[1], ch[2], 255};
  return true;
}

// Saturation, lightness, whiteness or blackness: 0..1 from a number or percentage of 100.
bool CssFraction(const CssColorNumber& n, double* out) {
  double v = 0;
  if (!ColorScale(n, &v, 100)) return false;
  *out = CssClamp01(v / 100);
  return true;
}

vorn::Rgba CssHslRounded(double hue, double s, double l) {
  return vorn::HslaToRgbaRounded(vorn::HslaNew(float(hue / 360), float(s), float(l), 1));
}

bool CssHslOf(const CssArgs& a, bool comma, vorn::Rgba* out) {
  if (comma && (!CssIsPercent(a.c[1]) || !CssIsPercent(a.c[2]))) return false;
  double hue = 0, s = 0, l = 0;
  if (!CssHue(a.c[0], &hue) || !CssFraction(a.c[1], &s) || !CssFraction(a.c[2], &l)) return false;
  *out = CssHslRounded(hue, s, l);
  return true;
}

bool CssHwbOf(const CssArgs& a, vorn::Rgba* out) {
  double hue = 0, w = 0, b = 0;
  if (!CssHue(a.c[0], &hue) || !CssFraction(a.c[1], &w) || !CssFraction(a.c[2], &b)) return false;
  if (w + b >= 1) {
    u8 grey = CssByte(w / (w + b));
    *out = vorn::Rgba{grey, grey, grey, 255};
    return true;
  }
  vorn::Rgba pure = CssHslRounded(hue, 1, 0.5);
  auto mix = [&](u8 c) { return CssByte(c / 255.0 * (1 - w - b) + w); };
  *out = vorn::Rgba{mix(pure.r), mix(pure.g), mix(pure.b), 255};
  return true;
}

bool CssOkOf(const CssArgs& a, bool lch, vorn::Rgba* out) {
  double L = a.c[0].value;
  if (CssIsPercent(a.c[0])) L /= 100;
  else if (a.c[0].unit.len > 0) return false;
  double chroma = 0, hue = 0;
  if (lch) {
    if (!ColorScale(a.c[1], &chroma, 0.4) || !CssHue(a.c[2], &hue)) return false;
  } else {
    double x = 0, y = 0;
    if (!ColorScale(a.c[1], &x, 0.4) || !ColorScale(a.c[2], &y, 0.4)) return false;
    chroma = std::hypot(x, y);
    hue = std::atan2(y, x) * 57.29577951308232;
  }
  if (L <= 0 || L >= 1) {
    u8 v = CssByte(L);
    *out = vorn::Rgba{v, v, v, 255};
    return true;
  }
  chroma = chroma < 0 ? 0 : chroma > 2 ? 2 : chroma;
  *out = vorn::RgbaOklch(float(L), float(chroma), float(hue));
  return true;
}

bool CssFunction(base::Str text, vorn::Rgba* out) {
  int open = 0;
  while (open < text.len && text.s[open] != '(') open++;
  base::Str name(text.s, open);
  base::Str args(text.s + open + 1, text.len - open - 2);
  CssFunc f;
  if (base::StrEqI(name, "rgb") || base::StrEqI(name, "rgba")) f = CssRgb;
  else if (base::StrEqI(name, "hsl") || base::StrEqI(name, "hsla")) f = CssHsl;
  else if (base::StrEqI(name, "hwb")) f = CssHwb;
  else if (base::StrEqI(name, "oklab")) f = CssOklab;
  else if (base::StrEqI(name, "oklch")) f = CssOklch;
  else if (base::StrEqI(name, "color")) f = CssSrgb;
  else return false;
  if (f == CssSrgb) {
    int p = 0;
    if (!base::StrEqI(CssToken(args, &p), "srgb")) return false;
    args = base::Str(args.s + p, args.len - p);
  }
  bool comma = false;
  for (int i = 0; i < args.len; i++) comma = comma || args.s[i] == ',';
  if (comma && f != CssRgb && f != CssHsl) return false;
  CssArgs a;
  if (!CssParseArgs(args, comma, &a)) return false;
  bool ok = false;
  switch (f) {
    case CssRgb:
      ok = CssRgbOf(a, comma, 255, out);
      break;
    case CssSrgb:
      ok = CssRgbOf(a, false, 1, out);
      break;
    case CssHsl:
      ok = CssHslOf(a, comma, out);
      break;
    case CssHwb:
      ok = CssHwbOf(a, out);
      break;
    case CssOklab:
    case CssOklch:
      ok = CssOkOf(a, f == CssOklch, out);
      break;
  }
  if (ok) out->a = CssByte(a.alpha);
  return ok;
}

}  // namespace

bool ParseColorNumber(base::Str token, bool allowNone, CssColorNumber* out) {
  if (allowNone && base::StrEqI(token, "none")) {
    *out = CssColorNumber{};
    return true;
  }
  if (token.len < 1 || token.len > kCssTokenMax) return false;
  int i = 0;
  bool negative = false;
  if (token.s[0] == '+' || token.s[0] == '-') {
    negative = token.s[0] == '-';
    i = 1;
  }
  if (i >= token.len || !((token.s[i] >= '0' && token.s[i] <= '9') || token.s[i] == '.')) return false;
  if (i + 1 < token.len && token.s[i] == '0' && (token.s[i + 1] == 'x' || token.s[i + 1] == 'X')) return false;
  double v = 0;
  auto r = std::from_chars(token.s + i, token.s + token.len, v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr == token.s + i || !std::isfinite(v)) return false;
  int end = int(r.ptr - token.s);
  out->value = negative ? -v : v;
  out->unit = base::Str(token.s + end, token.len - end);
  return true;
}

bool ColorScale(const CssColorNumber& n, double* out, double full) {
  if (n.unit.len == 0) {
    *out = n.value;
    return true;
  }
  if (!CssIsPercent(n)) return false;
  *out = full * n.value / 100;
  return true;
}

bool CssHue(const CssColorNumber& n, double* out) {
  double perTurn;
  if (n.unit.len == 0 || base::StrEqI(n.unit, "deg")) perTurn = 360;
  else if (base::StrEqI(n.unit, "turn")) perTurn = 1;
  else if (base::StrEqI(n.unit, "rad")) perTurn = 6.283185307179586;
  else if (base::StrEqI(n.unit, "grad")) perTurn = 400;
  else return false;
  double deg = 360 * (std::fmod(n.value, perTurn) / perTurn);
  if (deg < 0) deg += 360;
  *out = deg;
  return true;
}

bool ParseCssColor(base::Str text, vorn::Rgba* out) {
  if (!out) return false;
  text = base::StrTrimAscii(text);
  if (text.len == 0) return false;
  if (text.s[0] == '#') {
    u32 v = 0;
    if (!base::ParseHexRgba(base::Str(text.s + 1, text.len - 1), &v)) return false;
    *out = vorn::Rgba{u8(v >> 24), u8(v >> 16), u8(v >> 8), u8(v)};
    return true;
  }
  if (base::StrEqI(text, "transparent")) {
    *out = vorn::Rgba{0, 0, 0, 0};
    return true;
  }
  bool paren = false;
  for (int i = 0; i < text.len; i++) paren = paren || text.s[i] == '(';
  if (!paren || text.s[0] == '(' || text.s[text.len - 1] != ')') {
    for (const CssNamedColor& c : kCssColors) {
      if (!base::StrEqI(text, c.name)) continue;
      *out = vorn::Rgba{u8(c.value >> 16), u8(c.value >> 8), u8(c.value), 255};
      return true;
    }
    return false;
  }
  return CssFunction(text, out);
}
