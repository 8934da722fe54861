// The rules by which recognised speech phrases are joined into text: which languages are written
// without spaces between words, when the recogniser started a new phrase rather than extending
// the previous one, and whether a space belongs between two characters.
#pragma once

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

// "" for a language written without spaces (the part of the locale identifier before its first
// "-", ignoring ASCII case: zh, yue, ja, th, lo, km, my), else " ".
base::Str SpeechPhraseSeparator(base::Str locale);
// True when next shares less than half of previous's code points as a common prefix.
bool SpeechStartsOver(base::Str previous, base::Str next);
// False around white space, before closing punctuation and next to CJK text; else true.
bool SpeechNeedsSpace(uint32 last, uint32 next);

}  // namespace vorn
