#pragma once
// What the theme may read of the motion layer: the easing and spring records that a theme's
// motion defaults hold. The theme sits below the headless components, so the records are
// defined here and the motion code (easing.h) builds on them; how a spring moves belongs to
// the motion code, not to these records.

#include "vorn/base/types.h"
#include "vorn/elements/color.h"

namespace vorn {

enum EasingKind : u8 {
  EasingLinear = 0,
  EasingEase = 1,
  EasingEaseIn = 2,
  EasingEaseOut = 3,
  EasingEaseInOut = 4,
  EasingCubicBezier = 5,
  EasingSteps = 6,
  EasingLinearStops = 7,
  EasingFunction = 8,
};

enum StepPosition : u8 { JumpStart = 0, JumpEnd = 1, JumpNone = 2, JumpBoth = 3 };

// A value type; the default is ease-out with one step jumping at the end.
struct Easing {
  u8 kind = EasingEaseOut;
  f32 x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // kind CubicBezier
  u32 steps = 1;                       // kind Steps
  u8 stepPosition = JumpEnd;
  const f32* stops = nullptr;  // kind LinearStops: input, output pairs
  int stopCount = 0;
  f32 (*function)(f32) = nullptr;  // kind Function; null is the identity

  // The cubic Bezier from (0, 0) to (1, 1) through the two control points.
  static constexpr Easing CubicBezier(f32 x1, f32 y1, f32 x2, f32 y2) {
    Easing e;
    e.kind = EasingCubicBezier;
    e.x1 = x1;
    e.y1 = y1;
    e.x2 = x2;
    e.y2 = y2;
    return e;
  }

  // The eased value of progress t (clamped to 0..1): 0 at 0 and 1 at 1 for the named curves.
  f32 Sample(f32 t) const;
};

// Spring parameters: the period of one oscillation in milliseconds, the damping ratio (1 is
// critical), the distance and speed under which the spring comes to rest, and whether it moves
// at all (a disabled spring jumps to its target).
struct Spring {
  f32 periodMs = 0;
  f32 dampingRatio = 1;
  f32 epsilon = 0.001f;
  bool enabled = true;

  // Copies with one field replaced; a value the spring cannot use (a negative or non-finite
  // damping, an epsilon that is not above 0) leaves the spring unchanged.
  Spring WithDamping(f32 damping) const;
  Spring WithEpsilon(f32 eps) const;
};

// The curve every theme-less transition eases with (easing.cpp); the base theme's defaults
// name it as their custom function.
float EaseOutCubic(float t);

namespace motion {

struct Transition {
  f32 duration = 0;  // milliseconds; 0 or less is instant
  f32 delay = 0;     // milliseconds; a negative delay starts the run part-way
  Easing easing;
  bool animateWhenReduced = false;  // keeps moving even when reduced motion is on
};

}  // namespace motion

// One optional fill of a scrollbar part: its background, a border and whether each is given.
// Only thumbs read the corner radius.
struct ScrollbarFill {
  Background background;
  Rgba borderColor = RgbaBlack();
  f32 borderWidth = 0;
  f32 radius = 0;
  bool set = false;
  bool hasBorder = false;
};

// The optional fills of a scrollbar: three track fills (idle, hovered, dragged) followed by
// three thumb fills in the same order.
struct ScrollbarStyles {
  ScrollbarFill fills[6];
};

}  // namespace vorn
