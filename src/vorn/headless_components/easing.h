#pragma once
// The kit's easing curves and interpolation. The easing record (which curve maps animation
// progress to an eased fraction: linear, the CSS named curves, a cubic Bezier, steps, linear
// stops or a function) lives in theme_services.h, where the theme's motion defaults can read
// it; the plain easing functions below are what components pass by pointer (float(float)) to
// springs, presence animations and MotionAppear.

#include "vorn/base/types.h"
#include "vorn/elements/color.h"
#include "vorn/headless_components/theme_services.h"

namespace vorn {

using EaseFn = float (*)(float);

float ClampF01(float v);

// The CSS cubic-bezier timing curve through (0, 0), (x1, y1), (x2, y2), (1, 1) at time t (clamped
// to 0 ... 1). The unclamped form lets overshooting control points leave 0 ... 1.
float UnclampedCubicBezier(float x1, float y1, float x2, float y2, float t);
float CubicBezier(float x1, float y1, float x2, float y2, float t);

// These clamp t to 0 ... 1 first.
float EaseLinear(float t);
float EaseInCubic(float t);
float EaseOutCubic(float t);
float EaseInOutCubic(float t);
// These take t as given, so a value past 1 overshoots.
float EaseQuadratic(float t);
float EaseInOutQuad(float t);
float EaseOutQuint(float t);
// There and back: fn(2t) for the first half, fn(2 - 2t) for the second (fn null is linear), so a
// repeating animation pulses: 0 at 0, 1 at 0.5, 0 at 1.
float EaseBounce(EaseFn fn, float t);
float EaseBounceInOut(float t);

// a + (b - a) t, not clamped; points component by component.
float Lerp(float a, float b, float t);
base::PointF Lerp(base::PointF a, base::PointF b, float t);
// a at t <= 0, b at t >= 1; between them hue, saturation, lightness and alpha each move in a
// straight line (the hue never wraps around the colour circle).
Rgba Lerp(Rgba a, Rgba b, float t);

}  // namespace vorn
