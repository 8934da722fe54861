#pragma once
// The state of a one-time-code field, owned by its caller as an entity: the characters entered
// so far, whether they are shown masked or the field is disabled, and its focus handle. Code that
// refers to any kind of editable text (a single-line input, a text area, or such a code) reads it.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/key_records.h"

namespace vorn {

struct OtpState {
  static constexpr int kMaxBytes = 64;

  char chars[kMaxBytes] = {};
  i32 count = 0;   // bytes entered, at most kMaxBytes
  i32 length = 6;  // the number of cells the code has
  bool masked = false;
  bool disabled = false;
  bool focused = false;
  FocusHandle focusHandle = 0;

  base::Str Value() const { return base::Str(chars, count < 0 ? 0 : count > kMaxBytes ? kMaxBytes : count); }
};

}  // namespace vorn
