// References to editable text and the focused-input queries. A masked target is read through
// the same bullet form the field draws, so a password never leaves the state in clear through
// this path. The focus query trusts the window's record of the inputs painted in the last frame:
// a field whose element was dropped without a blur would otherwise keep taking every key.

#include "vorn/component/any_input.h"

#include "vorn/headless_components/otp_input.h"

#include "vorn/editor_view/input_element.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

bool AnyInputPaintedLastFrame(Window* w, const InputState* s) {
  for (const InputState* p : w->paint.paintedInputs)
    if (p == s) return true;
  return false;
}

}  // namespace

InputState* WindowFocusedInput(Ctx* ctx) {
  if (!ctx || !ctx->window || !ctx->window->focusedInput) return nullptr;
  Window* w = ctx->window;
  InputState* s = w->focusedInput;
  bool owns = s->focused && s->window == w;
  // While a frame is being built the last frame's records are already cleared; the input keeps
  // its standing until the frame has painted.
  if (owns && (w->inFrame || AnyInputPaintedLastFrame(w, s))) return s;
  InputBlur(s, ctx->app ? ctx->app : w->app, w);
  if (w->focusedInput == s) w->focusedInput = nullptr;
  return nullptr;
}

bool WindowHasFocusedInput(Ctx* ctx) { return WindowFocusedInput(ctx) != nullptr; }

}  // namespace vorn

namespace vorn::component {

namespace {

AnyInputState AnyInputOf(u8 kind, InputState* state) {
  AnyInputState a;
  if (!state) return a;
  a.kind = kind;
  a.input = state;
  return a;
}

// A copy of the text, or of its masked form.
base::Str AnyInputCopy(base::Arena* arena, base::Str text, bool masked) {
  if (masked) return InputMaskedText(arena, text);
  return base::StrDup(arena, text.s ? text : base::Str(""));
}

}  // namespace

AnyInputState AnyInputState::From(InputState* state) {
  if (!state) return AnyInputState{};
  u8 kind = state->mode == InputCodeEditor  ? AnyInputEditor
            : state->mode == InputMultiLine ? AnyInputTextarea
                                            : AnyInputSingleLine;
  return AnyInputOf(kind, state);
}

AnyInputState AnyInputState::FromInput(InputState* state) { return AnyInputOf(AnyInputSingleLine, state); }
AnyInputState AnyInputState::FromTextarea(InputState* state) { return AnyInputOf(AnyInputTextarea, state); }
AnyInputState AnyInputState::FromEditor(InputState* state) { return AnyInputOf(AnyInputEditor, state); }

AnyInputState AnyInputState::FromOtp(Entity<OtpState> otp) {
  AnyInputState a;
  if (!otp.Valid()) return a;
  a.kind = AnyInputOtp;
  a.otp = otp;
  return a;
}

InputState* AnyInputState::AsInput() const { return kind == AnyInputSingleLine ? input : nullptr; }
InputState* AnyInputState::AsTextarea() const { return kind == AnyInputTextarea ? input : nullptr; }
InputState* AnyInputState::AsEditor() const { return kind == AnyInputEditor ? input : nullptr; }
Entity<OtpState> AnyInputState::AsOtp() const { return kind == AnyInputOtp ? otp : Entity<OtpState>{kNoEntity}; }

base::Str AnyInputState::Value(base::Arena* arena, App* app) const {
  if (kind == AnyInputOtp) {
    const OtpState* code = app ? EntityGet(app, otp) : nullptr;
    if (!code) return base::Str();
    return AnyInputCopy(arena, OtpValue(code), code->masked);
  }
  if (kind == AnyInputNone || !input) return base::Str();
  base::Str text = InputValue(input);
  if (text.len == 0 && !input->masked) return base::Str();
  return AnyInputCopy(arena, text, input->masked != 0);
}

FocusHandle AnyInputState::FocusHandleOf(Window* window, App* app) const {
  if (kind == AnyInputOtp) {
    const OtpState* code = app ? EntityGet(app, otp) : nullptr;
    return code ? code->focusHandle : 0;
  }
  if (kind == AnyInputNone || !input) return 0;
  if (input->focusId != 0) return input->focusId;
  if (window && input->focused && input->window == window) return window->focusedId;
  return 0;
}

}  // namespace vorn::component
