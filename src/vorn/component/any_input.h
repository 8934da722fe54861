#pragma once
// A reference to any kind of editable text, and whether a text field owns a window's keyboard.
//
// AnyInputState names a single-line input, a text area or a code editor (all an InputState) or a
// one-time-code field (an OtpState entity) so that forms and key handlers can read its value and
// focus handle without knowing which it is. It owns nothing: a dead or absent target reads as
// empty, null or handle 0. A masked target only ever gives its masked form.
//
// Application key handlers ask WindowHasFocusedInput before acting on plain keys, so typing is
// never taken for a shortcut. A field removed from the screen while it held focus stops counting
// (and is blurred) at the first query after a frame that did not draw it.

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/headless_components/otp_state.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/key_records.h"
#include "vorn/text/input_state.h"

namespace vorn {

// The input that owns the context window's keyboard: focused, in this window, and drawn by the
// window's last frame; a stale one is blurred and null returned. Null without a context or
// window.
InputState* WindowFocusedInput(Ctx* ctx);
bool WindowHasFocusedInput(Ctx* ctx);

}  // namespace vorn

namespace vorn::component {

enum AnyInputKind : u8 {
  AnyInputNone = 0,
  AnyInputSingleLine = 1,
  AnyInputTextarea = 2,
  AnyInputEditor = 3,
  AnyInputOtp = 4,
};

struct AnyInputState {
  u8 kind = AnyInputNone;
  InputState* input = nullptr;      // kinds 1-3
  Entity<OtpState> otp{kNoEntity};  // kind 4

  // The kind from the state's mode: code editor 3, multi-line 2, anything else 1; null 0.
  static AnyInputState From(InputState* state);
  static AnyInputState FromInput(InputState* state);
  static AnyInputState FromTextarea(InputState* state);
  static AnyInputState FromEditor(InputState* state);
  // Kind 4, or 0 for an invalid entity.
  static AnyInputState FromOtp(Entity<OtpState> otp);

  InputState* AsInput() const;
  InputState* AsTextarea() const;
  InputState* AsEditor() const;
  Entity<OtpState> AsOtp() const;

  // A NUL-terminated copy in the arena (the heap without one); masked targets give their masked
  // form. Empty (null, 0) for no target, or a code without an application or with a dead entity.
  base::Str Value(base::Arena* arena, App* app) const;
  // The target's focus handle; for a text state without one, the window's focused element while
  // the state is focused in exactly that window. 0 otherwise.
  FocusHandle FocusHandleOf(Window* window, App* app) const;

  bool operator==(const AnyInputState& o) const { return kind == o.kind && input == o.input && otp.id == o.otp.id; }
  bool operator!=(const AnyInputState& o) const { return !(*this == o); }
};

}  // namespace vorn::component
