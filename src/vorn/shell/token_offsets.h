#pragma once
// The walk between UTF-16 offsets, as scripts count them in a string, and UTF-8 byte offsets of
// the kit's flat text, with the code texts of token failures: shared by the engine's natives
// and the registered components' plain-data methods, which need no engine.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn::shell {

// The UTF-16 offset as a byte offset into text: true with *byte set, or false with *code 1 (not
// a finite, non-negative whole number, or past the end) or 2 (between the halves of a surrogate
// pair). Malformed UTF-8 counts one unit per stray byte, as a script string decoded from it does.
bool Utf16ToUtf8Checked(base::Str text, double offset, int* byte, int* code);
// The UTF-16 units of every sequence that starts before the byte offset (limited to the text).
int Utf8ToUtf16Offset(base::Str text, int byte);

// The "code" text of a token failure: "InvalidRange" for 1 ... "CompositionActive" for 8,
// "Error" for anything else.
const char* TokenErrorCodeName(int code);

}  // namespace vorn::shell
