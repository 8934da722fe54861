#pragma once
// The number input: a single-line field with a number mask between decrement and increment
// buttons. What is here: the step description, stepping a text with clamping and decimal places,
// the arrow keys that step, the operation that writes a step into the field or hands it to the
// owner, its deferred form for a button's click, and the elements that place the caller's
// buttons around the field. Numbers are read and written in the C locale, whatever the desktop's
// locale: a decimal-comma language must not turn "1.5" into a text the field cannot parse.

#include "vorn/base/func.h"
#include "vorn/base/str.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/text/input_state.h"

namespace vorn {

enum class StepAction : u8 { Decrement = 0, Increment = 1 };

using NumberStepFn = f64 (*)(f64 current, StepAction action, App* app, u64 data);

struct NumberStep {
  bool byValue = false;  // false: a fixed step of `value`
  f64 value = 1.0;
  NumberStepFn fn = nullptr;
  u64 data = 0;

  static NumberStep Fixed(f64 step);
  // A step computed from the current value; `value` stays 1.0 and plays no part.
  static NumberStep ByValue(NumberStepFn fn, u64 data);
  f64 Value(f64 current, StepAction action, App* app) const;
};

struct NumberStepTarget {
  bool hasMin = false;
  f64 min = 0;
  bool hasMax = false;
  f64 max = 0;
  InputState* input = nullptr;
  NumberStep step;
  bool apply = false;  // the step is written into the field; otherwise only reported
  bool disabled = false;
};

// What the owner's listener receives when a step is reported instead of applied.
struct NumberInputEvent {
  u8 kind = 0;
  StepAction action = StepAction::Increment;
};

// A step deferred for a button's click, in the frame arena of the frame that built the button.
struct NumberInputStepCall {
  App* app = nullptr;
  Window* window = nullptr;
  NumberStepTarget target;
  Listener listener;
  StepAction action = StepAction::Increment;
};

// The stepped text in the temp arena; the null Str when the value already sits at the bound the
// step moves towards.
base::Str NumberStepValueTemp(base::Str text, StepAction action, f64 step, bool hasMin, f64 min, bool hasMax, f64 max);
// Up (38) increments and down (40) decrements; false for any other key.
bool NumberStepForKey(int key, StepAction* action);
// A number mask without group separator keeping every fraction digit, unless the field has a
// number mask already or its owner installed a mask of its own.
void NumberInputEnsureMask(InputState* input);
// Applies or reports one step; false when nothing happened.
bool NumberInputApplyStep(const NumberStepTarget* target, App* app, Window* window, StepAction action, Listener owner);
// The deferred step itself, in the frame arena (the heap without one); null when memory runs out.
NumberInputStepCall* NumberInputStepCallNew(Ctx* ctx, const NumberStepTarget* target, StepAction action,
                                            Listener owner);
// A click callback running the step (its record from NumberInputStepCallNew).
base::Func0 NumberInputStepCallback(Ctx* ctx, const NumberStepTarget* target, StepAction action, Listener owner);
void NumberInputRunStep(NumberInputStepCall* call);
// Mouse-down of the control: a primary press nobody has claimed focuses the field.
void FocusNumberInputEditor(void* data, Ctx* ctx, const MouseDownEvent* e, u64 input);

struct NumberInput {
  // A spin button div with the id.
  static El* New(Ctx* ctx, base::Str id);
  // The same, after giving the input its number mask.
  static El* New(Ctx* ctx, base::Str id, InputState* input);
  // The control: the caller's buttons placed around the text area, stacked (increment above
  // decrement, after the text) or flat (decrement, text, increment).
  static El* Compose(Ctx* ctx, base::Str id, InputState* input, bool disabled, El* decrement, El* content,
                     El* increment, bool stacked, El* extra, bool withButtons);
};

// The text area of the control: takes the remaining width and may shrink to nothing.
struct NumberInputText {
  El* el = nullptr;

  static NumberInputText New(Ctx* ctx);
  NumberInputText& Child(El* child);
  El* IntoEl() const { return el; }
};

}  // namespace vorn
