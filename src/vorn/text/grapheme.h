#pragma once
// Character classes of the text editing model: extended grapheme cluster boundaries (Unicode's
// text segmentation rules, with the Indic conjunct, emoji zero-width-joiner and
// regional-indicator pair rules) and the word / space / line-break kind of a code point.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

// True when a cluster boundary lies at the byte offset; true at offsets <= 0 and at or past the
// end; false inside a character. Malformed bytes are one character each.
bool GraphemeBreakAt(base::Str text, int offset);

enum CharKind : u8 { kCharWord = 0, kCharSpace = 1, kCharLineBreak = 2, kCharOther = 3 };
int CharKindOf(u32 cp);

}  // namespace vorn
