// Word ranges around a byte offset. The offset is clamped to the text and snapped back to a
// character start first; malformed bytes are one non-word character each.

#include "vorn/text/text_word.h"

#include "vorn/text/grapheme.h"

namespace vorn {

namespace {

bool WordCharAt(base::Str t, int at, int* len) {
  u32 cp = 0;
  *len = base::Utf8At(t, at, &cp);
  return *len > 0 && CharKindOf(cp) == kCharWord;
}

}  // namespace

bool TextWordRangeAt(base::Str text, int offset, int* start, int* end) {
  if (!text.s || text.len <= 0) return false;
  int at = offset < 0 ? 0 : offset > text.len ? text.len : offset;
  while (at > 0 && at < text.len && base::Utf8IsCont(text.s[at])) at--;
  int n = 0;
  bool here = at < text.len && WordCharAt(text, at, &n);
  int before = at > 0 ? base::Utf8Prev(text, at) : -1;
  bool behind = before >= 0 && WordCharAt(text, before, &n) && before + n == at;
  if (!here && !behind) return false;
  int s = at, e = at;
  while (s > 0) {
    int p = base::Utf8Prev(text, s);
    if (!WordCharAt(text, p, &n) || p + n != s) break;
    s = p;
  }
  while (e < text.len && WordCharAt(text, e, &n)) e += n;
  if (start) *start = s;
  if (end) *end = e;
  return true;
}

}  // namespace vorn
