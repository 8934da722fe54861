#pragma once
// Colours written in CSS syntax (hexadecimal, named colours, "transparent", and the functions
// rgb, rgba, hsl, hsla, hwb, oklab, oklch and color(srgb ...)), for settings people edit by hand.
//
//   ParseCssColor ── "#…" ── "transparent" ── named (kCssColors) ── function ── arguments
//                    └ ParseColorNumber ── ColorScale / CssHue per component

#include "vorn/base/str.h"
#include "vorn/elements/color.h"

// One parsed component: its value and its unit (a view into the input; empty when none).
struct CssColorNumber {
  double value = 0;
  base::Str unit;
};

// True and the colour when the whole text, ASCII blanks trimmed, is one colour; false otherwise
// (out may then have been changed).
bool ParseCssColor(base::Str text, vorn::Rgba* out);
// One component token: "none" (when allowed) is 0 without unit, else a decimal number and unit.
bool ParseColorNumber(base::Str token, bool allowNone, CssColorNumber* out);
// A plain number as it is; a percentage as full x value / 100; any other unit fails.
bool ColorScale(const CssColorNumber& n, double* out, double full);
// An angle in degrees in [0, 360): no unit or "deg", "turn", "rad", "grad".
bool CssHue(const CssColorNumber& n, double* out);
