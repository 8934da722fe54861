// The error-text out-parameter of the kit's utilities: a heap Str the caller frees with
// base::StrFree; every failing call replaces the text that was there before.
#pragma once

#include "vorn/base/str.h"

namespace vorn {

// When err is not null: frees its old text and stores a heap copy of msg with a NUL after it.
// A null message, a negative length or a failed copy leaves the null Str.
void ErrorOutSet(base::Str* err, base::Str msg);

// ErrorOutSet with a printf-style message (formatted on the stack, cut at 1023 bytes).
void ErrorOutSetf(base::Str* err, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace vorn
