// Small text utilities around layouts: UTF-8 / UTF-16 offset conversion (for interfaces that
// count UTF-16 units), grapheme stepping, the first strong direction of a paragraph (bidi
// classes from fribidi), inline image sizing and row alignment.

#include <fribidi.h>

#include <algorithm>

#include "vorn/text/grapheme.h"
#include "vorn/text/text_layout.h"

namespace vorn {

namespace {

// A lenient decode: a malformed sequence is its first byte, taken as its own value.
u32 DecodeLenient(base::Str t, int at, int* len) {
  const u8* p = reinterpret_cast<const u8*>(t.s) + at;
  int n = Utf8CharLen(p[0]);
  if (n == 1 || at + n > t.len) {
    *len = 1;
    return p[0];
  }
  u32 cp = p[0] & (0x7F >> n);
  for (int i = 1; i < n; i++) {
    if ((p[i] & 0xC0) != 0x80) {
      *len = 1;
      return p[0];
    }
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  *len = n;
  return cp;
}

enum FirstStrongClass { kLtr = 0, kRtl = 1, kParagraphSep = 2, kIsolateOpen = 3, kIsolateClose = 4, kOther = 5 };

int FirstStrongClassOf(u32 cp) {
  FriBidiCharType t = fribidi_get_bidi_type(FriBidiChar(cp));
  switch (t) {
    case FRIBIDI_TYPE_LTR: return kLtr;
    case FRIBIDI_TYPE_RTL: case FRIBIDI_TYPE_AL: return kRtl;
    case FRIBIDI_TYPE_BS: return kParagraphSep;
    case FRIBIDI_TYPE_LRI: case FRIBIDI_TYPE_RLI: case FRIBIDI_TYPE_FSI: return kIsolateOpen;
    case FRIBIDI_TYPE_PDI: return kIsolateClose;
    default: return kOther;
  }
}

}  // namespace

int Utf8CharLen(u8 lead) {
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

int Utf8OffsetToUtf16(base::Str text, int offset) {
  if (!text.s) return 0;
  int end = std::min(offset, text.len), units = 0;
  for (int i = 0; i < end;) {
    int n = Utf8CharLen(u8(text.s[i]));
    units += n == 4 ? 2 : 1;
    i += n;
  }
  return units;
}

int Utf16OffsetToUtf8(base::Str text, int offset16) {
  if (!text.s) return 0;
  int i = 0, units = 0;
  while (units < offset16 && i < text.len) {
    int n = Utf8CharLen(u8(text.s[i]));
    units += n == 4 ? 2 : 1;
    i += n;
  }
  return std::min(i, text.len);
}

int TextNextGraphemeBoundary(base::Str text, int offset) {
  if (!text.s || text.len <= 0) return 0;
  offset = std::clamp(offset, 0, text.len);
  for (int k = 0; k < 3 && offset > 0 && offset < text.len && (u8(text.s[offset]) & 0xC0) == 0x80; k++) offset--;
  while (offset < text.len) {
    int n = 1;
    DecodeLenient(text, offset, &n);
    offset += n;
    if (GraphemeBreakAt(text, offset)) break;
  }
  return offset;
}

int FirstStrongBidi(base::Str text) {
  int depth = 0;
  for (int i = 0; text.s && i < text.len;) {
    int n = 1;
    u32 cp = DecodeLenient(text, i, &n);
    i += n;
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
