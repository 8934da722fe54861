#pragma once
// Character classes of the text editing model: extended grapheme cluster boundaries (Unicode's
// text segmentation rules, with the Indic conjunct, emoji zero-width-joiner and
// regional-indicator pair rules), the context tests those rules need, and the word / space /
// line-break kind of a code point.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

// Grapheme cluster break classes, Hangul syllables split into LV and LVT and the Indic conjunct
// consonants carried as their own class.
enum GraphemeCategory : u8 {
  kGcbOther = 0,
  kGcbControl = 1,
  kGcbCR = 2,
  kGcbExtend = 3,
  kGcbExtendedPictographic = 4,
  kGcbInCBConsonant = 5,
  kGcbL = 6,
  kGcbLF = 7,
  kGcbLV = 8,
  kGcbLVT = 9,
  kGcbPrepend = 10,
  kGcbRegionalIndicator = 11,
  kGcbSpacingMark = 12,
  kGcbT = 13,
  kGcbV = 14,
  kGcbZWJ = 15,
};

// The class of the code point that starts at the byte offset (0 outside the text); a malformed
// or truncated sequence is classified by its lead byte's value.
int GraphemeCategoryAt(base::Str text, int offset);
// True when the text before the offset is an Indic conjunct consonant followed by conjunct
// extenders and linkers, with at least one linker.
bool GraphemeFollowsIndicLinker(base::Str text, int offset);
// True when an odd number of regional indicators immediately precede the offset.
bool GraphemeOddRegionalPrefix(base::Str text, int offset);
// True when a pictograph precedes the zero width joiner at the offset with only extenders between.
bool GraphemeZwjFollowsPictograph(base::Str text, int offset);

// The backward scans of the conjunct and joiner tests look at most this many code points back,
// so stepping through a pasted run of thousands of marks stays linear; past the limit a joiner or
// a conjunct does not join. Regional indicators pair exactly however long their run: the run last
// measured is remembered per thread, so a walk through it in either direction stays linear.
inline constexpr int kGraphemeScanLimit = 256;

// True when a cluster boundary lies at the byte offset; true at offsets <= 0 and at or past the
// end; false inside a character. Malformed bytes are one character each.
bool GraphemeBreakAt(base::Str text, int offset);
// The first cluster boundary after the offset, stepping one decoded character at a time from it
// (the offset itself is taken as the start of a character): the same answer as asking
// GraphemeBreakAt after each step, with every character decoded and classified once.
int GraphemeNextBoundaryFrom(base::Str text, int offset);
// The offset within [0, length] lies on a character start (or the end) and a cluster boundary.
bool TextIsGraphemeBoundary(base::Str text, int offset);
// The cluster boundary before the offset (0 at the start).
int TextPreviousGraphemeBoundary(base::Str text, int offset);

enum CharKind : u8 { kCharWord = 0, kCharSpace = 1, kCharLineBreak = 2, kCharOther = 3 };
int CharKindOf(u32 cp);

}  // namespace vorn
