// Decoding of markdown character references. Unlike HTML text, markdown accepts only complete
// references, so a name is looked up whole and a numeric value is checked only for the code
// points a document must not carry (controls, surrogates, values past U+10FFFF).
#include "vorn/markdown/char_ref.h"

#include <cstring>

#include "vorn/base/html_entities.h"

namespace markdown {

namespace {

constexpr u32 kReplacement = 0xFFFD;

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsForbiddenCodePoint(u64 cp) {
  return cp > 0x10FFFF || cp <= 8 || cp == 11 || (cp >= 14 && cp <= 31) || (cp >= 127 && cp <= 159) ||
         (cp >= 0xD800 && cp <= 0xDFFF);
}

u32 NumericValue(base::Str digits, int radix) {
  if (digits.len <= 0) return kReplacement;
  u64 value = 0;
  for (int i = 0; i < digits.len; i++) {
    int d = DigitValue(digits.s[i]);
    if (d < 0 || value > 0x10FFFF) return kReplacement;
    value = value * (u64)radix + (u64)d;
  }
  return IsForbiddenCodePoint(value) ? kReplacement : (u32)value;
}

// Five bytes: the longest UTF-8 sequence and a NUL.
base::Str EncodeInto(base::Arena* arena, u32 cp) {
  char* p = arena ? (char*)arena->Push(5, 1, true) : (char*)calloc(5, 1);
  if (!p) return base::Str();
  int n = base::Utf8Encode(p, cp);
  p[n] = 0;
  return base::Str(p, n);
}

}  // namespace

base::Str DecodeNamed(base::Arena* arena, base::Str name) {
  base::Str value = base::HtmlNamedCharRef(name);
  if (!value.s) return base::Str();
  base::Str copy = base::StrDup(arena, value);
  return copy.s ? copy : base::Str();
}

base::Str DecodeNumeric(base::Arena* arena, base::Str digits, int base) {
  return EncodeInto(arena, NumericValue(digits, base));
}

base::Str CharacterReferenceDecodeTemp(base::Str value, unsigned char marker) {
  if (marker == 'x' || marker == '#')
    return EncodeInto(base::GetTempArena(), NumericValue(value, marker == 'x' ? 16 : 10));
  return base::HtmlNamedCharRef(value);
}

base::Str CharacterReferenceDecode(base::Arena* arena, base::Str value, unsigned char marker) {
  if (marker == 'x') return DecodeNumeric(arena, value, 16);
  if (marker == '#') return DecodeNumeric(arena, value, 10);
  return DecodeNamed(arena, value);
}

}  // namespace markdown
