// Stepping a number field: the text is parsed in the C locale, stepped, clamped to the bounds
// and written back with as many decimals as the text, the step or the bound that clamped it
// needs, so 1.25 + 2 reads "3.25" and 1 + 0.1 reads "1.1". The step either goes into the field
// (through its validator and mask) or, for an owner that applies steps itself, is reported.

#include "vorn/headless_components/number_input.h"

#include <cmath>
#include <cstring>

#include "vorn/base/c_locale.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_mask.h"

namespace vorn {

namespace {

// More decimal places than a double holds add nothing but length: "1." followed by ten thousand
// digits must not ask for a ten-thousand-digit number.
constexpr int kMaxStepDecimals = 17;

int DecimalsOf(base::Str text) {
  if (!text.s || text.len <= 0) return 0;
  const char* dot = static_cast<const char*>(memchr(text.s, '.', size_t(text.len)));
  return dot ? int(text.s + text.len - dot - 1) : 0;
}

int DecimalsOfNumber(f64 v) { return DecimalsOf(base::FormatDoubleCTemp("%g", v)); }

}  // namespace

NumberStep NumberStep::Fixed(f64 step) {
  NumberStep s;
  s.value = step;
  return s;
}

NumberStep NumberStep::ByValue(NumberStepFn fn, u64 data) {
  NumberStep s;
  s.byValue = true;
  s.fn = fn;
  s.data = data;
  return s;
}

f64 NumberStep::Value(f64 current, StepAction action, App* app) const {
  if (!byValue) return value;
  return fn ? fn(current, action, app, data) : 0;
}

base::Str NumberStepValueTemp(base::Str text, StepAction action, f64 step, bool hasMin, f64 min, bool hasMax, f64 max) {
  f64 v = 0;
  bool counted = NumberParseValue(text, &v);
  int d = DecimalsOf(text);
  int q = DecimalsOfNumber(step);
  if (q > d) d = q;
  bool up = action == StepAction::Increment;
  f64 candidate = up ? v + step : v - step;
  if (hasMin && candidate < min) {
    candidate = min;
    int m = DecimalsOfNumber(min);
    if (m > d) d = m;
  }
  if (hasMax && candidate > max) {
    candidate = max;
    int m = DecimalsOfNumber(max);
    if (m > d) d = m;
  }
  if (counted && (up ? !(candidate > v) : !(candidate < v))) return base::Str();
  // A step that overflows (or a step function that answers NaN) leaves the field as it is rather
  // than writing "inf" or "nan" into a number field.
  if (!std::isfinite(candidate)) return base::Str();
  if (d > kMaxStepDecimals) d = kMaxStepDecimals;
  char conversion[16];
  snprintf(conversion, sizeof conversion, "%%.%df", d);
  return base::FormatDoubleCTemp(conversion, candidate);
}

bool NumberStepForKey(int key, StepAction* action) {
  if (key != 38 && key != 40) return false;
  if (action) *action = key == 38 ? StepAction::Increment : StepAction::Decrement;
  return true;
}

void NumberInputEnsureMask(InputState* input) {
  if (!input || input->mask.kind == MaskKindNumber || input->maskSet) return;
  MaskPatternFree(&input->mask);
  input->mask = MaskPatternNumber(0);
  input->mask.fractionDigits = -1;
}

bool NumberInputApplyStep(const NumberStepTarget* target, App* app, Window* window, StepAction action, Listener owner) {
  InputState* input = target ? target->input : nullptr;
  if (!input || target->disabled || input->disabled) return false;
  InputLiveWatch live(input);
  InputFocus(input, app, window);
  if (!live.Alive()) return false;  // its focus handler released the field: nothing to step
  NumberInputEnsureMask(input);
  if (target->apply) {
    base::Arena* temp = base::GetTempArena();
    base::Str raw = MaskUnapply(temp, &input->mask, InputValue(input));
    f64 current = 0;
    if (!NumberParseValue(raw, &current)) current = 0;
    f64 step = target->step.Value(current, action, app);
    base::Str next = NumberStepValueTemp(raw, action, step, target->hasMin, target->min, target->hasMax, target->max);
    if (!next.s || next.len <= 0) return false;
    const InputValidator& check = input->validator;
    bool valid = !check.fn || check.fn(check.context, next.s, next.len);
    if (valid && MaskIsValid(&input->mask, next)) {
      InputSetValue(input, next);
      if (window) AppInvalidate(window);
      return true;
    }
  }
  if (owner.Empty()) return false;
  NumberInputEvent event;
  event.action = action;
  ListenerCall(app, window, owner, &event);
  return true;
}

void NumberInputRunStep(NumberInputStepCall* call) {
  if (!call) return;
  NumberInputApplyStep(&call->target, call->app, call->window, call->action, call->listener);
}

NumberInputStepCall* NumberInputStepCallNew(Ctx* ctx, const NumberStepTarget* target, StepAction action,
                                            Listener owner) {
  NumberInputStepCall* call = base::ArenaNew<NumberInputStepCall>(ctx ? ctx->arena : nullptr);
  if (!call) return nullptr;
  call->app = ctx ? ctx->app : nullptr;
  call->window = ctx ? ctx->window : nullptr;
  if (target) call->target = *target;
  call->listener = owner;
  call->action = action;
  return call;
}

base::Func0 NumberInputStepCallback(Ctx* ctx, const NumberStepTarget* target, StepAction action, Listener owner) {
  NumberInputStepCall* call = NumberInputStepCallNew(ctx, target, action, owner);
  return call ? base::MakeFunc0(&NumberInputRunStep, call) : base::Func0{};
}

void FocusNumberInputEditor(void*, Ctx* ctx, const MouseDownEvent* e, u64 input) {
  if (!ctx || !e || e->button != MouseLeft || !input) return;
  if (ctx->window && WindowDefaultPrevented(ctx->window)) return;
  InputFocus(reinterpret_cast<InputState*>(input), ctx->app, ctx->window);
  WindowPreventDefault(ctx);
}

El* NumberInput::New(Ctx* ctx, base::Str id) { return Div(ctx ? ctx->arena : nullptr)->Id(id)->Role(RoleSpinButton); }

El* NumberInput::New(Ctx* ctx, base::Str id, InputState* input) {
  NumberInputEnsureMask(input);
  return New(ctx, id);
}

NumberInputText NumberInputText::New(Ctx* ctx) {
  NumberInputText t;
  t.el = Div(ctx ? ctx->arena : nullptr)->Flex1()->MinW(0);
  return t;
}

NumberInputText& NumberInputText::Child(El* child) {
  if (el && child) el->Child(child);
  return *this;
}

El* NumberInput::Compose(Ctx* ctx, base::Str id, InputState* input, bool disabled, El* decrement, El* content,
                         El* increment, bool stacked, El* extra, bool withButtons) {
  El* root = New(ctx, id, input)->AriaDisabled(disabled)->FlexRow()->ItemsCenter()->SizeFull();
  if (input && !disabled && ctx)
    root->OnMouseDown(ListenerWithArg(ctx->self, reinterpret_cast<ListenerArgFn>(&FocusNumberInputEditor),
                                      reinterpret_cast<u64>(input)));
  NumberInputText text = NumberInputText::New(ctx);
  text.Child(content).Child(extra);
  if (!withButtons) return root->Child(text.IntoEl());
  if (stacked) {
    El* column = Div(ctx ? ctx->arena : nullptr)->FlexCol();
    column->style.h = kSizeFull;  // the buttons share the control's full height
    if (increment) column->Child(increment->Flex1()->MinH(0));
    if (decrement) column->Child(decrement->Flex1()->MinH(0));
    return root->Child(text.IntoEl())->Child(column);
  }
  return root->Child(decrement)->Child(text.IntoEl())->Child(increment);
}

}  // namespace vorn
