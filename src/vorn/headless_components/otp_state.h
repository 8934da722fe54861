#pragma once
// The state of a one-time-code field, an entity owned by its caller: the characters entered so
// far (any length: a code set by the program is kept whole, typing stops at the code length),
// the code length, the focus state with its caret blink, and the owner's listener. Code that
// refers to any kind of editable text (a single-line input, a text area, or such a code) reads it
// through OtpValue (otp_input.h).

#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/key_records.h"

namespace vorn {

enum class OtpEventKind : u8 { Change = 0, Complete = 1, Focus = 2, Blur = 3 };

struct OtpEvent {
  OtpEventKind kind = OtpEventKind::Change;
};

struct OtpState {
  EntityId self;          // invalid until bound by the control
  base::Vec<char> value;  // count characters and a NUL after them
  i32 count = 0;          // characters entered
  i32 length = 6;         // the number of cells
  bool masked = false;    // the caller draws the characters hidden
  bool disabled = false;
  bool focused = false;
  EntityId blink;               // the caret blink while focused
  Listener onEvent;             // the owner's listener
  FocusHandle focusHandle = 0;  // made when first needed
};

}  // namespace vorn
