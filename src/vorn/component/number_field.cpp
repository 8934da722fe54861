// The themed number field's frame and buttons: metrics by size against the window's rem, the
// border in "ring" while the field is focused, half-alpha border and icons and 0.5 opacity while
// disabled, and step records made for this frame that the buttons, the Up and Down keys and the
// accessibility increment and decrement run.

#include "vorn/component/number_field.h"

#include "vorn/component/icon.h"
#include "vorn/component/input.h"
#include "vorn/component/translations.h"
#include "vorn/headless_components/base_widgets.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/text/input_mask.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// The two step records of one frame, for the key listener.
struct NumberFieldSteps {
  // The keys run these records even when OnInc or OnDec gave the buttons a listener of their own.
  // Either may be null, so the key listener tests before it runs one.
  NumberInputStepCall* decrement = nullptr;
  NumberInputStepCall* increment = nullptr;
};

// The division drops the remainder: alpha 255 becomes 127, and 1 becomes 0.
Rgba NumberFieldHalfAlpha(Rgba c) {
  c.a = u8(c.a / 2);
  return c;
}

// Takes a snapshot of the field's settings, so it must run after the last setter; IntoEl calls it
// once for each direction.
NumberInputStepCall* NumberFieldStepRecord(const NumberInput& n, StepAction action) {
  NumberStepTarget target;
  target.hasMin = n.hasMin;
  target.min = n.min;
  target.hasMax = n.hasMax;
  target.max = n.max;
  target.input = n.state;
  // A function step carries its signed argument as the same 64 bits unsigned, so -1 travels as all
  // ones.
  target.step = n.stepByFunction ? NumberStep::ByValue(n.stepFunction, u64(n.stepArgument)) : NumberStep::Fixed(n.step);
  // After NoStep this is false, and the step goes to onStep instead of into the text.
  target.apply = n.stepping;
  target.disabled = n.disabled;
  return NumberInputStepCallNew(n.ctx, &target, action, n.onStep);
}

// Up and Down step the focused field. Taken in the capture phase: the single-line editor inside
// would otherwise take Up and Down as caret moves.
void NumberFieldKeyDown(void*, Ctx*, const KeyEvent* e, u64 steps) {
  // The listener's integer argument is the address of the arena record made in IntoEl.
  const NumberFieldSteps* s = reinterpret_cast<const NumberFieldSteps*>(steps);
  StepAction action = StepAction::Increment;
  // A key with any modifier is left alone, so Shift+Up, for example, still reaches the editor.
  if (!s || !e || e->shift || e->ctrl || e->alt || e->cmd || e->fn || !NumberStepForKey(e->key, &action)) return;
  NumberInputStepCall* call = action == StepAction::Increment ? s->increment : s->decrement;
  if (!call || !call->target.input || !call->target.input->focused) return;
  NumberInputRunStep(call);
  // Reached only once a step has run. Stopping the event here keeps the editor from also moving
  // its caret; the early returns above leave it travelling.
  const_cast<KeyEvent*>(e)->propagate = false;
}

El* NumberFieldButton(const NumberInput& n, const char* id, const char* label, IconName icon, Listener own,
                      NumberInputStepCall* record, f32 width, f32 iconSize, Rgba iconColor, const Theme& t, bool left,
                      f32 radius) {
  Ctx* ctx = n.ctx;
  El* b = vorn::Button::New(ctx, base::Str(id), n.disabled, own, true, nullptr, false);
  b->AriaLabel(Tr(label))->W(width)->Flex()->ItemsCenter()->JustifyCenter();
  b->style.h = kSizeFull;
  // Only the outer corners are rounded, since the inner side meets the text.
  if (left) b->Corners(radius, 0, 0, radius);
  else b->Corners(0, radius, radius, 0);
  b->Child(IconEl(n.arena, icon, iconSize)->Fg(iconColor));
  if (!n.disabled) {
    // The caller's listener, already handed to the button above, wins; the record is wired only
    // without one, so a click never does both.
    if (own.Empty() && record) b->OnClick(base::MakeFunc0(&NumberInputRunStep, record));
    b->HoverBg(BackgroundSolidOf(RgbaOpacity(t.input_border, 0.4f)));
  }
  return b;
}

}  // namespace

NumberInputMetrics NumberInputMetricsOf(const Ctx* ctx, UiSize size) {
  // Kinds 1, 2 and 4 replace these values and the rest keep them, including a custom size, whose
  // value is not read.
  NumberInputMetrics m;  // medium and any other value
  if (size.kind == 1) m = NumberInputMetrics{20, 24, 12};
  else if (size.kind == 2) m = NumberInputMetrics{24, 24, 14};
  else if (size.kind == 4) m = NumberInputMetrics{44, 32, 16};
  // At rem 20 the scale is 1.25, so kind 1 becomes 25 high with buttons 30 wide, while its icon
  // stays 12.
  f32 scale = UiRem(ctx) / 16;
  m.height *= scale;
  m.buttonWidth *= scale;
  return m;
}

NumberInput* NumberInput::New(Ctx* ctx, InputState* state) { return New(ctx, base::Str(), state); }

NumberInput* NumberInput::New(Ctx* ctx, base::Str id, InputState* state) {
  NumberInput* n = BuilderNew<NumberInput>(ctx);
  if (!n) return nullptr;
  n->arena = CtxArena(ctx);
  n->ctx = ctx;
  n->id = id;
  n->state = state;
  return n;
}

#define VORN_NUMBER_SET(name, type, field) \
  NumberInput* NumberInput::name(type v) { \
    field = v;                             \
    return this;                           \
  }
VORN_NUMBER_SET(WithSize, UiSize, size)
VORN_NUMBER_SET(Disabled, bool, disabled)
VORN_NUMBER_SET(Appearance, bool, appearance)
VORN_NUMBER_SET(FocusRing, bool, focusRing)
VORN_NUMBER_SET(Stepper, bool, stepper)
VORN_NUMBER_SET(AccessibilityLabel, base::Str, accessibilityLabel)
VORN_NUMBER_SET(Suffix, El*, suffix)
VORN_NUMBER_SET(OnStep, Listener, onStep)
VORN_NUMBER_SET(OnInc, Listener, onIncrement)
VORN_NUMBER_SET(OnDec, Listener, onDecrement)
VORN_NUMBER_SET(OnFocus, Listener, onFocus)
VORN_NUMBER_SET(W, f32, width)
#undef VORN_NUMBER_SET

NumberInput* NumberInput::Min(f64 v) {
  // The flag is separate from the value, so 0 and negative numbers can be bounds.
  hasMin = true;
  min = v;
  return this;
}

NumberInput* NumberInput::Max(f64 v) {
  hasMax = true;
  max = v;
  return this;
}

NumberInput* NumberInput::Bg(const Background& b) {
  background = b;
  backgroundSet = true;
  return this;
}

NumberInput* NumberInput::TextColor(Rgba c) {
  textColor = c;
  textColorSet = true;
  return this;
}

NumberInput* NumberInput::Step(f64 v) {
  step = v;
  stepByFunction = false;
  stepping = true;
  return this;
}

NumberInput* NumberInput::StepBy(NumberStepFn fn, i64 argument) {
  stepFunction = fn;
  stepArgument = argument;
  stepByFunction = true;
  step = 1.0;
  stepping = true;
  return this;
}

NumberInput* NumberInput::NoStep() {
  // The step settings stay as they were. A later Step or StepBy turns stepping on again, so this
  // call has to follow them.
  stepping = false;
  return this;
}

El* NumberInput::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  NumberInputMetrics m = NumberInputMetricsOf(ctx, size);
  Rgba border = disabled ? NumberFieldHalfAlpha(t.input_border) : t.input_border;
  bool focused = false;
  if (state) {
    focused = state->focused && !disabled;
    // Written on every build, unset flags too, so a bound the caller no longer gives does not
    // linger in the state.
    state->hasMin = hasMin;
    state->minValue = min;
    state->hasMax = hasMax;
    state->maxValue = max;
  }
  base::Str spinId = id.len > 0 ? id : base::Str("number");
  // Both records are made before the buttons because the buttons, the accessibility actions and
  // the keys share them.
  NumberInputStepCall* dec = NumberFieldStepRecord(*this, StepAction::Decrement);
  NumberInputStepCall* inc = NumberFieldStepRecord(*this, StepAction::Increment);

  El* row = Div(arena)->FlexRow()->W(width)->H(m.height);
  if (appearance) {
    row->Radius(t.radius);
    // A background set by the caller also replaces the muted one of a disabled field.
    row->Bg(backgroundSet
                ? background
                : (disabled ? ThemeTokenByKey(t, "muted.background") : BackgroundSolidOf(t.input_background)));
    row->Border(1, focused && focusRing ? t.ring : border);
  } else if (backgroundSet) {
    row->Radius(t.radius)->Bg(background);
  }
  if (disabled) row->Opacity(0.5f);

  El* decrement = nullptr;
  El* increment = nullptr;
  if (stepper) {
    // With a frame the buttons sit inside its 1-point border, so radius 6 becomes 5 to follow the
    // inner curve. A square theme would give -1, hence the clamp.
    f32 r = t.radius - (appearance ? 1 : 0);
    if (r < 0) r = 0;
    Rgba iconColor = disabled ? NumberFieldHalfAlpha(t.secondary_foreground) : t.secondary_foreground;
    decrement = NumberFieldButton(*this, "decrement", "Input.Decrement", IconMinus, onDecrement, dec, m.buttonWidth,
                                  m.iconSize, iconColor, t, true, r);
    increment = NumberFieldButton(*this, "increment", "Input.Increment", IconPlus, onIncrement, inc, m.buttonWidth,
                                  m.iconSize, iconColor, t, false, r);
  }

  Input* in = Input::New(ctx, base::Str("input"), state);
  El* wrapper = Div(arena);
  wrapper->style.h = kSizeFull;
  if (in) {
    // The row already draws the frame, so the inner input goes without its own.
    in->WithSize(size)->Align(InputAlignCenter)->Appearance(false)->Disabled(disabled)->OnFocus(onFocus);
    if (textColorSet) in->TextColor(textColor);
    if (suffix) in->Suffix(suffix);
    wrapper->Child(in->IntoEl());
  }
  El* spin =
      vorn::NumberInput::Compose(ctx, spinId, state, disabled, decrement, wrapper, increment, false, nullptr, stepper);
  if (accessibilityLabel.len > 0) spin->AriaLabel(accessibilityLabel);
  // Set even when the stepper buttons are hidden, so assistive technology can still step the
  // field.
  if (!onIncrement.Empty()) spin->OnAccessibilityIncrement(onIncrement);
  else if (inc) spin->OnAccessibilityIncrement(base::MakeFunc0(&NumberInputRunStep, inc));
  if (!onDecrement.Empty()) spin->OnAccessibilityDecrement(onDecrement);
  else if (dec) spin->OnAccessibilityDecrement(base::MakeFunc0(&NumberInputRunStep, dec));
  if (state) {
    base::Str text = InputValue(state);
    if (text.len > 0) {
      // Copied into the arena so the element does not depend on the state's text, which editing
      // changes.
      spin->AriaValue(base::StrDup(arena, text));
      f64 v = 0;
      // Text that does not parse is announced as text only. The narrowing to f32 rounds large
      // values: 16777217 becomes 16777216.
      if (NumberParseValue(text, &v)) spin->AriaNumericValue(f32(v));
    }
    // The listener is bound to the context's own entity, so without a valid one the keys are not
    // captured and go to the editor.
    NumberFieldSteps* steps =
        arena && !disabled && ctx->self.Valid() ? base::ArenaNew<NumberFieldSteps>(arena) : nullptr;
    if (steps) {
      steps->decrement = dec;
      steps->increment = inc;
      spin->CaptureKeyDown(ListenerWithArg(ctx->self, reinterpret_cast<ListenerArgFn>(&NumberFieldKeyDown),
                                           reinterpret_cast<u64>(steps)));
    }
  }
  row->Child(spin);
  BuilderDone(this);
  return row;
}

}  // namespace vorn::component
