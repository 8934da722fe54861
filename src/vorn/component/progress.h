#pragma once
// Three animated indicators: the horizontal bar (determinate or sweeping), the ring drawn by a
// custom painter with an optional percentage, and the rotating spinner icon. None keeps state
// of its own: every animation lives in a motion slot of the window keyed by the id text, so it
// survives from frame to frame while the id stays the same.
//
//   Spinner::IntoEl ── UiIconPx ── MotionRepeat (rotation) ── Icon ── centring box
//   Progress::IntoEl ── track ── indicator (MotionValueWithStatus | sweep) ── vorn::Progress::New
//   ProgressCircle::IntoEl ── ring (PaintCircleProgress) ── label at 28 points and more

#include "vorn/base/str.h"
#include "vorn/component/builder.h"
#include "vorn/elements/color.h"
#include "vorn/elements/element.h"

namespace vorn {
struct PaintCtx;
}

namespace vorn::component {

// The motion key of a component's animation: the id's 30-bit motion id times 31 plus a salt
// that is fixed per component and animation.
u32 ComponentMotionKey(base::Str id, u32 salt);

struct Spinner {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  UiSize size;
  f32 explicitSize = 0;  // 0: from the UiSize
  IconName icon = IconLoader;
  base::Str iconData{};
  Rgba color{0, 0, 0, 255};
  bool colorSet = false;
  f32 speed = 0;  // milliseconds per turn; 0 or less is 800
  f32 (*ease)(f32) = nullptr;
  base::Str id{};

  static Spinner* New(Ctx* ctx);
  Spinner* Size(f32 points);
  Spinner* WithSize(UiSize s);
  Spinner* Icon(IconName name);
  Spinner* IconData(base::Str svg);
  Spinner* Color(Rgba c);
  Spinner* Speed(f32 ms);
  Spinner* Ease(f32 (*fn)(f32));
  Spinner* Id(base::Str text);
  El* IntoEl();
};

struct Progress {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  f32 value = 0;  // 0..100
  f32 width = 0;  // 0: the container's full width
  f32 height = 8;
  bool loading = false;
  base::Str id{};
  base::Str label{};

  static Progress* New(Ctx* ctx);
  Progress* Value(f32 v);
  Progress* W(f32 w);
  Progress* H(f32 h);
  // Heights 4, 6, 8 and 10 points for xsmall to large; an explicit size its own value.
  Progress* WithSize(UiSize s);
  Progress* Loading(bool b);
  Progress* Id(base::Str text);
  Progress* AccessibilityLabel(base::Str text);
  El* IntoEl();
};

// The builder is the painter's context: it stays in the frame arena until the frame is painted.
struct ProgressCircle {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  f32 value = 0;     // 0..100; IntoEl writes the value to display
  f32 size = 48;     // width and height
  f32 arcStart = 0;  // 0..100, written by IntoEl
  Rgba color{0, 0, 0, 255};
  bool colorSet = false;
  bool label = true;
  bool loading = false;
  base::Str id{};
  base::Str accessibilityLabel{};

  static ProgressCircle* New(Ctx* ctx);
  ProgressCircle* Value(f32 v);
  ProgressCircle* Size(f32 points);
  ProgressCircle* Color(Rgba c);
  ProgressCircle* Label(bool b);
  ProgressCircle* Loading(bool b);
  ProgressCircle* Id(base::Str text);
  ProgressCircle* AccessibilityLabel(base::Str text);
  El* IntoEl();
};

// The ring's painter: a faint full circle and the arc from the start to the value, clockwise
// from twelve o'clock. context is the ProgressCircle.
void PaintCircleProgress(PaintCtx* pc, El* el, void* context);

}  // namespace vorn::component
