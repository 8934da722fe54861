#pragma once
// The themed slider over the kit's slider state (the caller's): a thin rounded bar, the filled
// range and one or two round thumbs, horizontal or vertical, each thumb growing a halo in the
// ring colour while it is pressed, dragged or (the single or end thumb) while the slider has
// focus. Pointer, key and assistive input move the state through the kit; this only lays out,
// colours and binds.
//
//   Slider::New ── setters ── IntoEl ── vorn::Slider::New (root) ── focus handle ── track box ──
//       bar, range, thumbs (halo springs)

#include "vorn/base/str.h"
#include "vorn/component/builder.h"
#include "vorn/elements/color.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/slider_state.h"

namespace vorn {
struct El;
}

namespace vorn::component {

struct SliderFocusState {
  FocusHandle handle = 0;
};

// The element keys: the track box's click id, and thumb n's (1 single or start, 2 end).
u32 SliderBaseKey(base::Str id, bool vertical);
u32 SliderThumbKey(u32 base, int n);

struct Slider {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};  // empty: the element id "slider"
  SliderState* state = nullptr;
  bool reverse = false;  // fill from the value to the far end
  bool disabled = false;
  bool tabStop = true;
  int tabIndex = 0;
  u8 axis = SliderHorizontal;
  f32 length = -1;  // -1: full width (120 points vertically); -2: full width
  Rgba fill = RgbaBlack();
  bool fillSet = false;
  base::Str accessibilityLabel{};
  Listener onChange;

  static Slider* New(Ctx* ctx, base::Str id, SliderState* state);
  Slider* Reverse(bool on);
  Slider* Vertical(bool on);
  Slider* WithAxis(u8 a);
  Slider* Disabled(bool on);
  Slider* TabStop(bool on);
  Slider* TabIndex(int n);
  Slider* W(f32 len);
  Slider* WFill();
  Slider* Bg(Rgba c);
  Slider* AccessibilityLabel(base::Str s);
  // Stored into the state, which calls it with a SliderEvent on every change.
  Slider* OnChange(Listener l);
  El* IntoEl();
};

}  // namespace vorn::component
