#pragma once
// Base64 (standard alphabet) decoding of text that may carry padding, line breaks or other
// characters between the digits: only the 64 digits count.

#include "vorn/base/str.h"
#include "vorn/base/vec.h"

namespace base {

// Appends the decoded bytes to out; returns how many were appended. Digits left over after the
// last whole byte (fewer than 8 bits) are dropped.
int Base64DecodeLoose(Str text, Vec<u8>* out);

}  // namespace base
