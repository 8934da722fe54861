#pragma once
// The themed number field: a row holding the kit's spin element (decrement button, a centred
// single-line input over the caller's InputState, increment button). The bounds are written into
// the state, which clamps on blur; each step goes to the kit's stepping routine, which parses the
// text, steps, clamps and writes the text back, or reports the step to the owner.

#include "vorn/base/str.h"
#include "vorn/component/builder.h"
#include "vorn/elements/color.h"
#include "vorn/headless_components/number_input.h"
#include "vorn/runtime/app.h"
#include "vorn/text/input_state.h"

namespace vorn::component {

// Height and button width at rem 16 (scaled by rem / 16); the icon size does not scale.
struct NumberInputMetrics {
  f32 height = 32;
  f32 buttonWidth = 32;
  f32 iconSize = 14;
};
NumberInputMetrics NumberInputMetricsOf(const Ctx* ctx, UiSize size);

struct NumberInput {
  bool hasMin = false;
  f64 min = 0;
  bool hasMax = false;
  f64 max = 0;
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  InputState* state = nullptr;
  f32 width = kSizeFull;
  UiSize size;
  bool disabled = false;
  bool appearance = true;
  bool focusRing = true;
  bool stepper = true;
  base::Str accessibilityLabel{};
  El* suffix = nullptr;
  Background background{};
  bool backgroundSet = false;
  Rgba textColor{};
  bool textColorSet = false;
  bool stepByFunction = false;
  f64 step = 1.0;
  NumberStepFn stepFunction = nullptr;
  i64 stepArgument = 0;
  bool stepping = true;
  Listener onStep, onIncrement, onDecrement, onFocus;

  static NumberInput* New(Ctx* ctx, InputState* state);
  static NumberInput* New(Ctx* ctx, base::Str id, InputState* state);

  NumberInput* Min(f64 v);
  NumberInput* Max(f64 v);
  NumberInput* WithSize(UiSize s);
  NumberInput* Disabled(bool b);
  NumberInput* Appearance(bool b);
  NumberInput* FocusRing(bool b);
  NumberInput* Stepper(bool b);
  NumberInput* AccessibilityLabel(base::Str text);
  NumberInput* Suffix(El* el);
  NumberInput* Bg(const Background& b);
  NumberInput* TextColor(Rgba c);
  // A fixed step; stepping on.
  NumberInput* Step(f64 v);
  // A step computed from the value; the fixed step goes back to 1, stepping on.
  NumberInput* StepBy(NumberStepFn fn, i64 argument);
  // Buttons and keys report to OnStep instead of changing the text.
  NumberInput* NoStep();
  NumberInput* OnStep(Listener l);
  NumberInput* OnInc(Listener l);
  NumberInput* OnDec(Listener l);
  NumberInput* OnFocus(Listener l);
  NumberInput* W(f32 w);

  El* IntoEl();
};

}  // namespace vorn::component
