// Oklab and Oklch: sRGB <-> Oklab with the published matrices, the premultiplied
// Oklab mix and the Oklch constructor. Computed in double; the way back quantises by
// truncation after absorbing the matrices' round-off (see QuantiseOklab).

#include <cmath>

#include "vorn/elements/color.h"

namespace vorn {

namespace {

double SrgbDecode(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double SrgbEncode(double x) { return x < 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1 / 2.4) - 0.055; }

// The published matrices carry ten digits, so a round trip lands up to ~3e-4 of a byte
// below the exact value; plain truncation would turn nearly every colour one step darker
// (white into #fefefe). A thousandth of a byte absorbs that and nothing more.
u8 QuantiseOklab(double v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  double scaled = v * 255 + 1e-3;
  return scaled >= 255 ? 255 : u8(scaled);
}

void LinearToOklab(double r, double g, double b, double lab[3]) {
  double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  lab[0] = 0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s;
  lab[1] = 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s;
  lab[2] = 0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s;
}

void OklabToSrgb(double L, double A, double B, double rgb[3]) {
  double l = L + 0.3963377774 * A + 0.2158037573 * B;
  double m = L - 0.1055613458 * A - 0.0638541728 * B;
  double s = L - 0.0894841775 * A - 1.2914855480 * B;
  l = l * l * l;
  m = m * m * m;
  s = s * s * s;
  rgb[0] = SrgbEncode(4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s);
  rgb[1] = SrgbEncode(-1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s);
  rgb[2] = SrgbEncode(-0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s);
}

void RgbaToOklab(Rgba c, double lab[3]) {
  LinearToOklab(SrgbDecode(c.r / 255.0), SrgbDecode(c.g / 255.0), SrgbDecode(c.b / 255.0), lab);
}

Rgba OklabToRgbaAlpha(double L, double A, double B, u8 alpha) {
  double rgb[3];
  OklabToSrgb(L, A, B, rgb);
  return Rgba{QuantiseOklab(rgb[0]), QuantiseOklab(rgb[1]), QuantiseOklab(rgb[2]), alpha};
}

// Alpha goes through the same quantisation: a mixed alpha of two equal bytes is that byte.
u8 AlphaByte(double alpha) { return QuantiseOklab(alpha); }

}  // namespace

void RgbToOklab(Rgba c, float* L, float* A, float* B) {
  double lab[3];
  RgbaToOklab(c, lab);
  if (L) *L = float(lab[0]);
  if (A) *A = float(lab[1]);
  if (B) *B = float(lab[2]);
}

float OklabLightness(Rgba c) {
  double lab[3];
  RgbaToOklab(c, lab);
  return float(lab[0]);
}

Rgba OklabToRgb(float L, float A, float B, float alpha) { return OklabToRgbaAlpha(L, A, B, AlphaByte(alpha)); }

Rgba RgbaOklch(float L, float C, float hueDegrees) {
  double h = hueDegrees * 3.14159265358979323846 / 180;
  return OklabToRgbaAlpha(L, C * std::cos(h), C * std::sin(h), 255);
}

Rgba RgbaMixOklab(Rgba a, Rgba b, float t) {
  double tt = !(t > 0) ? 0 : t > 1 ? 1 : t;
  double alphaA = a.a / 255.0, alphaB = b.a / 255.0;
  double alpha = alphaB * (1 - tt) + alphaA * tt;
  if (alpha <= 0) return RgbaTransparent();
  u8 alphaByte = AlphaByte(alpha);
  if (alphaB <= 0) return Rgba{a.r, a.g, a.b, alphaByte};
  if (alphaA <= 0) return Rgba{b.r, b.g, b.b, alphaByte};
  double labA[3], labB[3], mixed[3];
  RgbaToOklab(a, labA);
  RgbaToOklab(b, labB);
  for (int i = 0; i < 3; i++) {
    mixed[i] = ((1 - tt) * alphaB * labB[i] + tt * alphaA * labA[i]) / alpha;
  }
  return OklabToRgbaAlpha(mixed[0], mixed[1], mixed[2], alphaByte);
}

}  // namespace vorn
