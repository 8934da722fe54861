// Colour arithmetic: opacity, sRGB/HSL/Oklab mixing, hex text and backgrounds.
// Every function is total: out-of-range and NaN inputs are clamped (NaN counts as 0),
// channels are quantised to bytes exactly as each function states.

#include "vorn/elements/color.h"

#include <cmath>
#include <cstdio>

namespace vorn {

namespace {

float Clamp01(float v) {
  if (!(v > 0)) return 0;  // also maps NaN to 0
  return v > 1 ? 1 : v;
}

// Truncates, so 0.5 gives 127 where QuantiseRounded gives 128. HslaToRgba uses this one,
// HslaToRgbaRounded the other.
u8 QuantiseTrunc(float v) {
  v = Clamp01(v);
  if (v >= 1) return 255;
  if (v <= 0) return 0;
  return u8(v * 255);
}

u8 QuantiseRounded(float v) {
  v = Clamp01(v);
  if (v >= 1) return 255;
  if (v <= 0) return 0;
  return u8(v * 255 + 0.5f);
}

u8 ChannelOf(Rgba c, int i) { return i == 0 ? c.r : i == 1 ? c.g : i == 2 ? c.b : c.a; }

void SetChannel(Rgba* c, int i, u8 v) {
  if (i == 0) c->r = v;
  else if (i == 1) c->g = v;
  else if (i == 2) c->b = v;
  else c->a = v;
}

// HSL to RGB before quantisation; every component in 0..1.
void HslToRgbFloat(Hsla c, float out[3]) {
  float C = c.s * (1 - std::fabs(2 * c.l - 1));
  float H = c.h * 6;
  // Remainder of H by 2, which makes X rise and fall once over each pair of sectors. Hue 0.25
  // gives H 1.5, sector 1 and X = C / 2.
  float Hmod2 = H - 2 * std::trunc(H / 2);
  float X = C * (1 - std::fabs(Hmod2 - 1));
  // The sector values span 0..C; adding m moves them so that the largest and smallest average to
  // the lightness.
  float m = c.l - C / 2;
  float r = C, g = 0, b = X;  // sector 5 and any value outside 0..6
  switch (int(std::trunc(H))) {
    case 0:
    // A hue of exactly 1 gives H 6 and must come out as the same red as hue 0.
    case 6:
      r = C;
      g = X;
      b = 0;
      break;
    case 1:
      r = X;
      g = C;
      b = 0;
      break;
    case 2:
      r = 0;
      g = C;
      b = X;
      break;
    case 3:
      r = 0;
      g = X;
      b = C;
      break;
    case 4:
      r = X;
      g = 0;
      b = C;
      break;
    default:
      break;
  }
  out[0] = r + m;
  out[1] = g + m;
  out[2] = b + m;
}

Rgba HslQuantised(Hsla c, u8 (*quantise)(float)) {
  float rgb[3];
  HslToRgbFloat(c, rgb);
  return Rgba{quantise(rgb[0]), quantise(rgb[1]), quantise(rgb[2]), quantise(c.a)};
}

}  // namespace

// Scales the alpha the colour already has, truncating: 255 at 0.5 becomes 127. Repeated calls
// therefore compound.
Rgba RgbaOpacity(Rgba c, float f) {
  c.a = u8(Clamp01(f) * c.a);
  return c;
}

// t is the weight of a: 1 gives a, 0 gives b. Alpha is mixed like the other channels and does not
// weight them. Values 200 and 100 at t 0.25 give 50 + 75 = 125.
Rgba RgbaMix(Rgba a, Rgba b, float t) {
  t = Clamp01(t);
  Rgba out;
  for (int i = 0; i < 4; i++) {
    float v = ChannelOf(a, i) * t + ChannelOf(b, i) * (1 - t);
    SetChannel(&out, i, u8(std::round(v)));
  }
  return out;
}

// Unless src is opaque, the result keeps the alpha of dst; only the colour channels move towards
// src.
Rgba RgbaBlend(Rgba dst, Rgba src) {
  if (src.a == 255) return src;
  if (src.a == 0) return dst;
  float k = src.a / 255.0f;
  Rgba out = dst;
  for (int i = 0; i < 3; i++) {
    SetChannel(&out, i, u8(ChannelOf(dst, i) * (1 - k) + ChannelOf(src, i) * k));
  }
  return out;
}

// Black has lightness 0, so no factor brightens it.
Rgba RgbaScaleLightness(Rgba c, float factor) {
  Hsla h = HslaFromRgba(c);
  h.l = Clamp01(h.l * factor);
  return HslaToRgba(h);
}

// An amount of 0.5 is factor 1.5, taking lightness 0.4 to 0.6. A negative amount means factor 1,
// not darkening.
Rgba RgbaLighten(Rgba c, float amount) { return RgbaScaleLightness(c, amount < 0 ? 1 : 1 + std::fmin(amount, 1.0f)); }

Rgba RgbaDarken(Rgba c, float amount) { return RgbaScaleLightness(c, amount < 0 ? 1 : 1 - std::fmin(amount, 1.0f)); }

// A grey has saturation 0, so a new hue does not show on it.
Rgba RgbaWithHue(Rgba c, float hue) {
  Hsla h = HslaFromRgba(c);
  h.h = Clamp01(hue);
  return HslaToRgba(h);
}

Hsla HslaNew(float h, float s, float l, float a) { return Hsla{Clamp01(h), Clamp01(s), Clamp01(l), Clamp01(a)}; }

Rgba RgbaHsla(float h, float s, float l, float a) { return HslaToRgba(HslaNew(h, s, l, a)); }

Rgba HslaToRgba(Hsla c) { return HslQuantised(c, QuantiseTrunc); }

Rgba HslaToRgbaRounded(Hsla c) { return HslQuantised(c, QuantiseRounded); }

Hsla HslaFromRgba(Rgba c) {
  float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
  float max = std::fmax(r, std::fmax(g, b));
  float min = std::fmin(r, std::fmin(g, b));
  float d = max - min;
  Hsla out;
  out.a = c.a / 255.0f;
  out.l = (max + min) / 2;
  // Black and white would make the divisors below zero.
  if (out.l == 0 || out.l == 1) out.s = 0;
  else out.s = out.l < 0.5f ? d / (2 * out.l) : d / (2 - 2 * out.l);
  // Greys have no hue; 0 stands in and the divisions by d are avoided.
  if (d == 0) {
    out.h = 0;
  } else if (max == r) {
    float h = std::fmod((g - b) / d, 6.0f);
    // With blue above green the quotient is negative, as std::fmod keeps the sign. Red 255, green
    // 0, blue 128 gives about -0.5, wrapped to 5.5, a hue near 0.92.
    if (h < 0) h += 6;
    out.h = h / 6;
  } else if (max == g) {
    out.h = ((b - r) / d + 2) / 6;
  } else {
    out.h = ((r - g) / d + 4) / 6;
  }
  return out;
}

Rgba RgbaMixHsl(Rgba a, Rgba b, float t) {
  t = Clamp01(t);
  Hsla ha = HslaFromRgba(a), hb = HslaFromRgba(b);
  // Signed shortest way round the hue circle from a to b, in -180..180. From 350 to 10 degrees:
  // -160, wrapped to 200, less 180 is 20, so the mix crosses 0 instead of running back through
  // 180.
  float delta = std::fmod(hb.h * 360 - ha.h * 360 + 180, 360.0f);
  if (delta < 0) delta += 360;
  delta -= 180;
  // t weights a, so the hue moves from a by the share of b.
  float hue = std::fmod(ha.h * 360 + (1 - t) * delta, 360.0f);
  if (hue < 0) hue += 360;
  Hsla mixed;
  mixed.h = hue / 360;
  mixed.s = t * ha.s + (1 - t) * hb.s;
  mixed.l = t * ha.l + (1 - t) * hb.l;
  mixed.a = t * ha.a + (1 - t) * hb.a;
  return HslaToRgba(mixed);
}

base::Str RgbaToHex(base::Arena* arena, Rgba c, bool upper) {
  // The colour's own bytes: a detour through HSL would truncate many channels by one
  // and saved colours would drift darker with every save.
  char buf[16];
  const char* fmt =
      c.a == 255 ? (upper ? "#%02X%02X%02X" : "#%02x%02x%02x") : (upper ? "#%02X%02X%02X%02X" : "#%02x%02x%02x%02x");
  // The six-digit formats leave the alpha argument unread, which printf allows.
  int n = std::snprintf(buf, sizeof buf, fmt, c.r, c.g, c.b, c.a);
  if (n <= 0 || n >= int(sizeof buf)) return base::Str{};
  // buf ends with this call, so the text has to be copied out.
  return base::StrDup(arena, base::Str{buf, n});
}

Background BackgroundLinear(float angle, ColorStop from, ColorStop to) {
  Background bg;
  bg.kind = BackgroundLinearGradient;
  // BackgroundEq compares this colour for gradients too.
  bg.color = from.color;
  bg.from = from;
  bg.to = to;
  bg.angle = angle;
  return bg;
}

Background BackgroundOpacity(Background bg, float f) {
  f = Clamp01(f);
  bg.color.a = u8(f * bg.color.a);
  if (bg.kind == BackgroundLinearGradient) {
    bg.from.color.a = u8(f * bg.from.color.a);
    bg.to.color.a = u8(f * bg.to.color.a);
  }
  return bg;
}

bool BackgroundEq(const Background& a, const Background& b) {
  if (a.kind != b.kind || !(a.color == b.color)) return false;
  if (a.kind == BackgroundSolid) return true;
  return a.from.color == b.from.color && a.from.pos == b.from.pos && a.to.color == b.to.color && a.to.pos == b.to.pos &&
         a.angle == b.angle;
}

Background BackgroundClampAlpha(Background bg, float f) {
  // A ceiling, not a scale: f 0.5 gives limit 127, so alpha 200 drops to 127 and alpha 100 stays.
  // NaN fails both tests and gives 0.
  int limit = f >= 1 ? 255 : f > 0 ? int(f * 255) : 0;
  auto clampAlpha = [limit](Rgba* c) { c->a = u8(c->a < limit ? c->a : limit); };
  clampAlpha(&bg.color);
  if (bg.kind == BackgroundLinearGradient) {
    clampAlpha(&bg.from.color);
    clampAlpha(&bg.to.color);
  }
  return bg;
}

void BackgroundLine(const Background& bg, Bounds box, base::PointF* from, base::PointF* to) {
  if (!from || !to) return;
  const double pi = 3.14159265358979323846;
  double theta = bg.angle * pi / 180;
  // The box's extent along the gradient direction, so positions 0 and 1 fall level with opposite
  // corners at any angle.
  double len = std::fabs(box.w * std::sin(theta)) + std::fabs(box.h * std::cos(theta));
  // Angle 0 points up and grows clockwise, with y downwards. A 100 by 50 box at the origin with
  // angle 90 runs from (0, 25) to (100, 25).
  double dx = std::sin(theta) * len, dy = -std::cos(theta) * len;
  double sx = box.x + box.w / 2.0 - dx / 2, sy = box.y + box.h / 2.0 - dy / 2;
  *from = base::PointF{float(sx + dx * bg.from.pos), float(sy + dy * bg.from.pos)};
  *to = base::PointF{float(sx + dx * bg.to.pos), float(sy + dy * bg.to.pos)};
}

}  // namespace vorn
