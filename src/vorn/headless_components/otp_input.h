#pragma once
// The one-time-code control without looks: a focusable container bound to an OtpState that takes
// digits typed in order and erases from the end, keeps the state's focus flag in step with window
// focus, and reports Change, Complete, Focus and Blur. The caller draws the cells from OtpValue,
// the code length and OtpCursorVisible.

#include "vorn/base/str.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/otp_state.h"
#include "vorn/runtime/input_records.h"

namespace vorn {

// The ASCII digit of "0".."9" and of the full-width digits U+FF10..U+FF19; 0 for anything else.
char OtpDigitChar(u32 codepoint);
// The entered characters; an empty, non-null text for a null state or none entered.
base::Str OtpValue(const OtpState* state);
// Takes the text's bytes as they are, of any length (a negative length counts as empty).
void OtpSetValue(OtpState* state, base::Str text);
// One typing step (Backspace, key code 8, erases); whether the value changed.
bool OtpEditValue(OtpState* state, int key, u32 character);
void OtpFocus(OtpState* state, App* app, Window* window);
void OtpBlur(OtpState* state, App* app, Window* window);
bool OtpCursorVisible(const OtpState* state, App* app);
void OtpEmit(OtpState* state, App* app, Window* window, OtpEventKind kind);
void OtpKeyDown(OtpState* state, Ctx* ctx, const KeyEvent* e);
void OtpClick(OtpState* state, Ctx* ctx, const ClickEvent* e);

struct OtpInput {
  // A div; with an id it is identified by it and takes focus when pressed.
  static El* New(Ctx* ctx, base::Str id);
  // The control bound to the state.
  static El* New(Ctx* ctx, base::Str id, Entity<OtpState> state);
};

}  // namespace vorn
