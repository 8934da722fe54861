#pragma once
// The shell's error out-record: one heap message. An empty record means success; a writer that
// fills a record replaces its text, and the render's record keeps its first message because its
// writers fill it only while it is empty.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

struct ShellError {
  char* text = nullptr;  // heap, NUL-terminated; null when empty
  u32 len = 0;
};

// Frees the previous text and stores a heap copy of text; a null text or a negative length leaves
// the record empty. Nothing for a null record.
void ShellErrorSet(ShellError* error, const char* text, int len);
inline void ShellErrorSet(ShellError* error, base::Str text) { ShellErrorSet(error, text.s, text.len); }
// Frees the text and leaves the record empty.
void ShellErrorClear(ShellError* error);
inline bool ShellErrorIsEmpty(const ShellError& error) { return error.text == nullptr; }
inline base::Str ShellErrorText(const ShellError& error) { return base::Str(error.text, (int)error.len); }

}  // namespace vorn
