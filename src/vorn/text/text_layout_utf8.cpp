// Strict UTF-8 decoding and the shaped copy of a text with U+FFFD for every invalid byte.
// Invariant of the maps: origToShaped is non-decreasing, shapedToOrig maps each byte of a
// replacement character to the one original byte it stands for, and both ends map to the ends.

#include "vorn/text/text_layout_utf8.h"

#include <cstdlib>
#include <cstring>

namespace vorn {

namespace {

bool IsCont(u8 b) { return (b & 0xC0) == 0x80; }

// Allowed range of the second byte of a lead byte (the first row of the UTF-8 well-formed table).
bool SecondOk(u8 lead, u8 b) {
  if (lead == 0xE0) return b >= 0xA0 && b <= 0xBF;
  if (lead == 0xED) return b >= 0x80 && b <= 0x9F;  // no surrogates
  if (lead == 0xF0) return b >= 0x90 && b <= 0xBF;
  if (lead == 0xF4) return b >= 0x80 && b <= 0x8F;  // nothing above U+10FFFF
  return IsCont(b);
}

}  // namespace

int Utf8DecodeStrict(const u8* p, int avail, u32* cp) {
  if (avail <= 0) return 0;
  u8 b = p[0];
  int n = 0;
  u32 v = 0;
  if (b >= 0x01 && b < 0x80) {
    *cp = b;
    return 1;
  }
  if (b >= 0xC2 && b <= 0xDF) n = 2, v = b & 0x1F;
  else if (b >= 0xE0 && b <= 0xEF) n = 3, v = b & 0x0F;
  else if (b >= 0xF0 && b <= 0xF4) n = 4, v = b & 0x07;
  else return 0;
  if (avail < n || !SecondOk(b, p[1])) return 0;
  for (int i = 1; i < n; i++) {
    if (!IsCont(p[i])) return 0;
    v = (v << 6) | (p[i] & 0x3F);
  }
  *cp = v;
  return n;
}

bool ShapedTextMake(base::Str text, ShapedText* out) {
  *out = ShapedText{};
  const u8* p = reinterpret_cast<const u8*>(text.s);
  int n = text.len > 0 && text.s ? text.len : 0;
  int bad = 0;
  u32 cp = 0;
  for (int i = 0; i < n;) {
    int k = Utf8DecodeStrict(p + i, n - i, &cp);
    if (k == 0) bad++, k = 1;
    i += k;
  }
  if (bad == 0) {
    out->bytes = text.s;
    out->len = n;
    return true;
  }
  int len = n + bad * 2;  // each bad byte grows to the 3 bytes of U+FFFD
  out->bytes = static_cast<char*>(std::malloc(size_t(len) + 1));
  out->origToShaped = static_cast<int*>(std::malloc(sizeof(int) * size_t(n + 1)));
  out->shapedToOrig = static_cast<int*>(std::malloc(sizeof(int) * size_t(len + 1)));
  out->owned = true;
  out->len = len;
  if (!out->bytes || !out->origToShaped || !out->shapedToOrig) {
    ShapedTextFree(out);
    return false;
  }
  int o = 0;
  for (int i = 0; i < n;) {
    int k = Utf8DecodeStrict(p + i, n - i, &cp);
    if (k == 0) {
      static const char kReplacement[3] = {char(0xEF), char(0xBF), char(0xBD)};
      std::memcpy(out->bytes + o, kReplacement, 3);
      out->origToShaped[i] = o;
      for (int j = 0; j < 3; j++) out->shapedToOrig[o + j] = i;
      o += 3, i += 1;
      continue;
    }
    for (int j = 0; j < k; j++) {
      out->bytes[o + j] = char(p[i + j]);
      out->origToShaped[i + j] = o + j;
      out->shapedToOrig[o + j] = i + j;
    }
    o += k, i += k;
  }
  out->bytes[len] = 0;
  out->origToShaped[n] = len;
  out->shapedToOrig[len] = n;
  return true;
}

void ShapedTextFree(ShapedText* t) {
  if (t->owned) std::free(t->bytes);
  std::free(t->origToShaped);
  std::free(t->shapedToOrig);
  *t = ShapedText{};
}

}  // namespace vorn
