// Small text utilities around layouts: UTF-8 / UTF-16 offset conversion (for interfaces that
// count UTF-16 units), grapheme stepping, the first strong direction of a paragraph (bidi
// classes from fribidi), inline image sizing and row alignment.

#include <fribidi.h>

#include <algorithm>

#include "vorn/text/grapheme.h"
#include "vorn/text/rope.h"
#include "vorn/text/text_layout.h"

namespace vorn {

namespace {

enum FirstStrongClass { kLtr = 0, kRtl = 1, kParagraphSep = 2, kIsolateOpen = 3, kIsolateClose = 4, kOther = 5 };

int FirstStrongClassOf(u32 cp) {
  FriBidiCharType t = fribidi_get_bidi_type(FriBidiChar(cp));
  switch (t) {
    case FRIBIDI_TYPE_LTR:
      return kLtr;
    case FRIBIDI_TYPE_RTL:
    case FRIBIDI_TYPE_AL:
      return kRtl;
    case FRIBIDI_TYPE_BS:
      return kParagraphSep;
    case FRIBIDI_TYPE_LRI:
    case FRIBIDI_TYPE_RLI:
    case FRIBIDI_TYPE_FSI:
      return kIsolateOpen;
    case FRIBIDI_TYPE_PDI:
      return kIsolateClose;
    default:
      return kOther;
  }
}

}  // namespace

// The editor's line arithmetic owns the conversion: a broken sequence is one unit per byte there.
int Utf8OffsetToUtf16(base::Str text, int offset) { return RopeOffsetToOffsetUtf16(text, offset); }

int Utf16OffsetToUtf8(base::Str text, int offset16) { return RopeOffsetUtf16ToOffset(text, offset16); }

int TextNextGraphemeBoundary(base::Str text, int offset) {
  if (!text.s || text.len <= 0) return 0;
  offset = std::clamp(offset, 0, text.len);
  for (int k = 0; k < 3 && offset > 0 && offset < text.len && base::Utf8IsCont(text.s[offset]); k++) offset--;
  return GraphemeNextBoundaryFrom(text, offset);
}

int FirstStrongBidi(base::Str text) {
  int depth = 0;
  for (int i = 0; text.s && i < text.len;) {
    u32 cp = 0;
    i += base::Utf8At(text, i, &cp);
    int c = FirstStrongClassOf(cp);
    if (c == kParagraphSep) return kOther;
    if (c == kIsolateOpen) depth++;
    else if (c == kIsolateClose) depth = depth > 0 ? depth - 1 : 0;
    else if ((c == kLtr || c == kRtl) && depth == 0) return c;
  }
  return kOther;
}

base::SizeF InlineImageExtent(base::SizeF natural, f32 fontSize, f32 maxWidth) {
  if (natural.w > 0 && natural.h > 0) {
    if (maxWidth > 0 && natural.w > maxWidth) return base::SizeF{maxWidth, natural.h * maxWidth / natural.w};
    return natural;
  }
  f32 side = std::max(fontSize * 0.75f, 1.0f);
  return base::SizeF{side, side};
}

f32 TextAlignedRowLeft(TextAlign align, f32 available, f32 rowWidth) {
  if (align == kTextAlignCenter) return (available - rowWidth) * 0.5f;
  if (align == kTextAlignRight) return available - rowWidth;
  return 0;
}

}  // namespace vorn
