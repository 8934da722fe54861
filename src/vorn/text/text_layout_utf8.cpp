// The shaped copy of a text with U+FFFD for every byte that starts no well-formed sequence.
// Invariant of the maps: origToShaped is non-decreasing, shapedToOrig maps each byte of a
// replacement character to the one original byte it stands for, and both ends map to the ends.

#include "vorn/text/text_layout_utf8.h"

#include <cstdlib>
#include <cstring>

namespace vorn {

bool ShapedTextMake(base::Str text, ShapedText* out) {
  *out = ShapedText{};
  const u8* p = reinterpret_cast<const u8*>(text.s);
  int n = text.len > 0 && text.s ? text.len : 0;
  int bad = 0;
  u32 cp = 0;
  for (int i = 0; i < n;) {
    int k = base::Utf8WellFormedAt(p + i, n - i, &cp);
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
    int k = base::Utf8WellFormedAt(p + i, n - i, &cp);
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
