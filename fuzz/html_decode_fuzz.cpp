// libFuzzer target for the character reference decoders: any bytes decode as HTML text and as an
// attribute value without a crash; the result never holds a NUL, holds a carriage return only
// where the input has a numeric reference, valid UTF-8 stays valid, and text without "&", CR or
// NUL comes back unchanged. The markdown decoders
// take the bytes as a name and, filtered to hexadecimal digits, as numbers in both bases: every
// numeric result is one valid UTF-8 character. Built only with clang and -DMVX_FUZZ=ON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vorn/base/arena.h"
#include "vorn/html/html.h"
#include "vorn/markdown/char_ref.h"

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

bool ValidUtf8(base::Str s) {
  for (int i = 0; i < s.len;) {
    uint32_t cp = 0;
    int n = base::Utf8WellFormedAt((const uint8_t*)s.s + i, s.len - i, &cp);
    if (n <= 0) return false;
    i += n;
  }
  return true;
}

bool NeedsDecoding(base::Str s) {
  for (int i = 0; i < s.len; i++) {
    if (s.s[i] == '&' || s.s[i] == '\r' || s.s[i] == '\0') return true;
  }
  return false;
}

void CheckHtml(base::Arena* arena, base::Str in, bool attr) {
  base::Str out = base::ArenaStrGet(arena, html5ever::html5ever_html5ever_Decode(arena, in, attr));
  bool numeric = memmem(in.s, (size_t)in.len, "&#", 2) != nullptr;
  for (int i = 0; i < out.len; i++) Check(out.s[i] != '\0' && (out.s[i] != '\r' || numeric));
  // NUL bytes become U+FFFD, so only input free of them can be held to UTF-8 validity
  if (!memchr(in.s, 0, (size_t)in.len) && ValidUtf8(in)) Check(ValidUtf8(out));
  if (!NeedsDecoding(in)) Check(out.len == in.len && memcmp(out.s, in.s, (size_t)in.len) == 0);
}

void CheckNumeric(base::Arena* arena, const std::string& digits) {
  base::Str d(digits.data(), (int)digits.size());
  for (int radix : {10, 16}) {
    base::Str out = markdown::DecodeNumeric(arena, d, radix);
    Check(out.len >= 1 && out.len <= 4);
    uint32_t cp = 0;
    Check(base::Utf8WellFormedAt((const uint8_t*)out.s, out.len, &cp) == out.len);
  }
  base::Str temp = markdown::CharacterReferenceDecodeTemp(d, 'x');
  Check(temp.len >= 1 && temp.len <= 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1 << 14)) return 0;
  base::Arena* arena = base::ArenaNew();
  base::Str in((const char*)data, (int)size);
  CheckHtml(arena, in, false);
  CheckHtml(arena, in, true);
  base::Str named = markdown::CharacterReferenceDecode(arena, in, '&');
  if (named.s) Check(named.len > 0 && named.len <= 8 && ValidUtf8(named));
  std::string digits;
  for (size_t i = 0; i < size; i++) {
    char c = (char)data[i];
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) digits += c;
  }
  CheckNumeric(arena, digits);
  base::ResetTempArena();
  base::ArenaDelete(arena);
  return 0;
}
