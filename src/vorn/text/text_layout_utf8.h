#pragma once
// The text as the shaper sees it: valid UTF-8 passes through unchanged; each byte that does
// not start a valid sequence (stray continuation bytes, truncated or overlong sequences,
// surrogates, values above U+10FFFF, NUL) becomes U+FFFD, so a file name that is not UTF-8
// stays visible and measurable. The maps turn offsets back and forth.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

struct ShapedText {
  char* bytes = nullptr;  // heap, NUL-terminated; the original bytes when valid (not owned then)
  int len = 0;
  bool owned = false;
  int* origToShaped = nullptr;  // len(original) + 1 entries, or null when valid
  int* shapedToOrig = nullptr;  // len + 1 entries, or null when valid
};

bool ShapedTextMake(base::Str text, ShapedText* out);
void ShapedTextFree(ShapedText* t);

}  // namespace vorn
