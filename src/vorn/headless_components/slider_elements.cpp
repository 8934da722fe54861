// The unstyled slider elements: the root the runtime binds pointer and key input to, its track,
// the filled indicator and the thumbs. The root announces the step keys move by, so assistive
// technology steps as the keyboard does.

#include "vorn/headless_components/slider.h"
#include "vorn/runtime/accessibility.h"

namespace vorn {

namespace {

base::Arena* SliderArena(Ctx* ctx) { return ctx ? ctx->arena : nullptr; }

}  // namespace

El* Slider::New(Ctx* ctx, SliderState* state, u8 axis, FocusHandle handle, base::Str label) {
  El* el = Div(SliderArena(ctx));
  if (!el) return nullptr;
  el->Id(base::Str("example-slider"));
  if (handle != 0) el->Click(handle)->FocusId(handle);
  el->Role(RoleSlider)->AriaOrientation(axis == SliderVertical ? 2 : 1);
  if (label.len > 0) el->AriaLabel(label);
  if (!state) return el;
  el->BindSlider(state, axis);
  el->AriaNumericValue(state->value)->AriaMinNumericValue(state->min)->AriaMaxNumericValue(state->max);
  return el->AriaNumericValueStep(SliderAccessibilityStep(state));
}

El* SliderTrack::New(Ctx* ctx, SliderState* state, u8 axis) {
  El* el = Div(SliderArena(ctx));
  return el ? el->BindSlider(state, axis) : nullptr;
}

El* SliderIndicator::New(Ctx* ctx, SliderState* state) {
  El* el = Div(SliderArena(ctx));
  return el ? el->BindSliderBounds(state) : nullptr;
}

El* SliderThumb::New(Ctx* ctx) { return Div(SliderArena(ctx)); }

SliderThumb SliderThumb::New(Ctx* ctx, SliderState* state) {
  SliderThumb t;
  t.ctx = ctx;
  t.state = state;
  return t;
}

SliderThumb& SliderThumb::Disabled(bool on) {
  disabled = on;
  return *this;
}

El* SliderThumb::IntoEl() {
  El* el = Div(SliderArena(ctx));
  if (el && disabled) el->AriaDisabled(true);
  return el;
}

}  // namespace vorn
