#pragma once
// What the theme may read of the motion layer: the easing and spring records that a theme's
// motion defaults hold. The theme sits below the headless components, so the records are
// defined here and the motion code (easing.h) builds on them; how a spring moves belongs to
// the motion code, not to these records.

#include "vorn/base/types.h"
#include "vorn/elements/color.h"

namespace base {
struct Arena;
}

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

  // The cubic Bezier from (0, 0) to (1, 1) through the two control points, checked: finite
  // points with both x within 0..1 (y is free, so a curve may overshoot). The constructors give
  // the default easing with an error code when the input is unusable.
  static constexpr struct EasingResult CubicBezier(f32 x1, f32 y1, f32 x2, f32 y2);
  // The CSS step function; no steps, or one step that never jumps, is an error.
  static constexpr struct EasingResult Steps(u32 count, u8 position);
  // Piecewise-linear stops (in motion_timing.cpp), copied into the arena with missing inputs
  // filled in.
  static struct EasingResult LinearStops(base::Arena* arena, const struct LinearStop* stops, int count);

  // The eased value of progress t (clamped to 0..1): 0 at 0 and 1 at 1 for the named curves.
  f32 Sample(f32 t) const;
};

enum EasingError : u8 {
  EasingErrorNone = 0,
  EasingErrorCubicBezier = 1,
  EasingErrorSteps = 2,
  EasingErrorLinearStops = 3,
};

struct EasingResult {
  bool ok = true;
  Easing easing;
  u8 error = EasingErrorNone;  // an EasingError
};

// One stop given to Easing::LinearStops; a stop without an input is spread evenly.
struct LinearStop {
  f32 output = 0;
  f32 input = 0;
  bool hasInput = false;
};

constexpr bool EasingFinite(f32 v) { return v == v && v - v == 0; }  // NaN and infinities fail

constexpr EasingResult Easing::CubicBezier(f32 x1, f32 y1, f32 x2, f32 y2) {
  bool finite = EasingFinite(x1) && EasingFinite(y1) && EasingFinite(x2) && EasingFinite(y2);
  if (!finite || x1 < 0 || x1 > 1 || x2 < 0 || x2 > 1) return EasingResult{false, Easing{}, EasingErrorCubicBezier};
  Easing e;
  e.kind = EasingCubicBezier;
  e.x1 = x1;
  e.y1 = y1;
  e.x2 = x2;
  e.y2 = y2;
  return EasingResult{true, e, EasingErrorNone};
}

constexpr EasingResult Easing::Steps(u32 count, u8 position) {
  if (count == 0 || (count == 1 && position == JumpNone)) return EasingResult{false, Easing{}, EasingErrorSteps};
  Easing e;
  e.kind = EasingSteps;
  e.steps = count;
  e.stepPosition = position;
  return EasingResult{true, e, EasingErrorNone};
}

// The sentence for an easing error; the empty text past the known codes.
const char* EasingErrorMessage(u8 error);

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
  // The checked forms: on a value the spring cannot use, not ok with the default spring.
  struct SpringResult TryWithDamping(f32 damping) const;
  struct SpringResult TryWithEpsilon(f32 eps) const;
};

enum SpringError : u8 { SpringErrorDamping = 0, SpringErrorEpsilon = 1 };

struct SpringResult {
  bool ok = true;
  Spring spring;
  u8 error = 0;  // a SpringError; meaningful only when not ok
};

const char* SpringErrorMessage(u8 error);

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

// One track look of a scrollbar: its fill, its border colour and its width (the width is read
// only from the normal track). A value counts only when its flag is set.
struct ScrollbarTrackStyle {
  Background background;
  Rgba border = RgbaBlack();
  f32 width = 0;
  bool has_background = false;
  bool has_border = false;
  bool has_width = false;
};

// One thumb look: fill, thickness, gap from the bar's outer edge and from the track ends, corner
// radius and minimum length. A value counts only when its flag is set.
struct ScrollbarThumbStyle {
  Background background;
  f32 thickness = 0;
  f32 inset = 0;
  f32 radius = 0;
  f32 min_length = 0;
  bool has_background = false;
  bool has_thickness = false;
  bool has_inset = false;
  bool has_radius = false;
  bool has_min_length = false;
};

// The looks of a scrollbar at rest, hovered and active (dragged), track then thumb. The base
// theme holds one; callers may pass their own, which win entry by entry.
struct ScrollbarStyles {
  ScrollbarTrackStyle track, track_hover, track_active;
  ScrollbarThumbStyle thumb, thumb_hover, thumb_active;
};

}  // namespace vorn
