#pragma once
// Two text utilities of the kit beside the caret rules: Unicode's word segmentation (used by
// the word-level diff) and the simple one-to-one lowercase mapping of a code point.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

// The first word boundary after the offset: the end of the word segment that begins there. Only
// the text from the offset on is read; an offset at or past the end answers the length, a
// negative one counts as 0.
int TextNextUnicodeWordBoundary(base::Str text, int offset);

// The code point's simple lowercase form, or the code point itself.
u32 CharLowerSimple(u32 cp);

}  // namespace vorn
