// Character functions shared by the markdown constructs: classifying a code point as whitespace,
// punctuation or other (flanking and trailing punctuation depend on it), lenient UTF-8 decoding
// around a byte index, and zero-terminated copies of source bytes and slices.

#include <cstdlib>
#include <cstring>

#include "vorn/markdown/tokenizer.h"

namespace markdown {

namespace {

struct CodeRange {
  u32 lo;
  u32 hi;
};

// Unicode general categories P and S; generated data, see tools/markdown-punctuation.
const CodeRange kPunctuation[] = {
#include "vorn/markdown/punctuation_table.inc"
};

bool IsUnicodeWhitespace(i32 c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Decodes the sequence whose lead byte is at index; U+FFFD when the lead or a continuation is bad
// or the sequence runs past the end.
i32 DecodeAt(base::Str source, i32 index) {
  u8 lead = (u8)source.s[index];
  if (lead < 0x80) return lead;
  int n = 0;
  u32 cp = 0;
  if (lead >= 0xC0 && lead <= 0xDF) n = 2, cp = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF) n = 3, cp = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF7) n = 4, cp = lead & 0x07;
  else return 0xFFFD;
  if (index + n > source.len) return 0xFFFD;
  for (int i = 1; i < n; i++) {
    u8 b = (u8)source.s[index + i];
    if (!base::Utf8IsCont(char(b))) return 0xFFFD;
    cp = (cp << 6) | (b & 0x3F);
  }
  return (i32)cp;
}

}  // namespace

bool IsAsciiPunctuation(i32 c) {
  return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
}

constexpr int kPunctuationRangeCount = (int)(sizeof(kPunctuation) / sizeof(kPunctuation[0]));
static_assert(kPunctuationRangeCount == 349, "the P and S ranges of Unicode 16.0");

bool IsUnicodePunctuation(u32 code_point) {
  int lo = 0, hi = kPunctuationRangeCount;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (kPunctuation[mid].hi < code_point) lo = mid + 1;
    else hi = mid;
  }
  return lo < kPunctuationRangeCount && kPunctuation[lo].lo <= code_point;
}

int Classify(i32 code_point) {
  if (code_point < 0 || IsUnicodeWhitespace(code_point)) return 0;
  if (IsAsciiPunctuation(code_point) || IsUnicodePunctuation((u32)code_point)) return 1;
  return 2;
}

i32 CharAfterIndex(base::Str source, i32 index) {
  if (!source.s || index < 0 || index >= source.len) return -1;
  return DecodeAt(source, index);
}

int KindAfterIndex(base::Str source, i32 index) { return Classify(CharAfterIndex(source, index)); }

i32 CharBeforeIndex(base::Str source, i32 index) {
  if (!source.s || index <= 0 || index > source.len) return -1;
  i32 at = index - 1;
  for (int back = 0; back < 3 && at > 0 && base::Utf8IsCont(source.s[at]); back++) at--;
  if (base::Utf8IsCont(source.s[at])) at = index - 4 > 0 ? index - 4 : 0;
  return DecodeAt(source, at);
}

base::Str StrOwn(base::Arena* arena, const char* bytes, i32 length) {
  if (length < 0) return base::Str();
  char* p = arena ? (char*)arena->Push((u64)length + 1, 1, false) : (char*)std::malloc((size_t)length + 1);
  if (!p) return base::Str();
  if (length > 0) std::memcpy(p, bytes, (size_t)length);
  p[length] = 0;
  return base::Str(p, length);
}

base::Str StrOwn(base::Arena* arena, base::Str s) { return StrOwn(arena, s.s, s.len); }

base::Str SliceSerialize(base::Arena* arena, const Slice& slice) {
  i32 n = slice.before + slice.bytes.len + slice.after;
  if (n < 0) return base::Str();
  char* p = arena ? (char*)arena->Push((u64)n + 1, 1, false) : (char*)std::malloc((size_t)n + 1);
  if (!p) return base::Str();
  std::memset(p, ' ', (size_t)slice.before);
  if (slice.bytes.len > 0) std::memcpy(p + slice.before, slice.bytes.s, (size_t)slice.bytes.len);
  std::memset(p + slice.before + slice.bytes.len, ' ', (size_t)slice.after);
  p[n] = 0;
  return base::Str(p, n);
}

}  // namespace markdown
