// Snapping and shifting of decoration ranges. Snapping keeps whole UTF-8 characters inside the
// text; shifting maps every old position monotonically (a smaller position never passes a larger
// one), so a collection's start order survives an edit and its index needs no re-sort.

#include "vorn/editor_view/decoration_ranges.h"

namespace vorn {

// --- Snapping ---

int DecorationSnapStart(base::Str text, int offset) {
  if (offset <= 0 || text.len <= 0 || !text.s) return 0;
  if (offset >= text.len) return text.len;
  while (offset > 0 && base::Utf8IsCont(text.s[offset])) offset--;
  return offset;
}

int DecorationSnapEnd(base::Str text, int offset) {
  if (offset <= 0 || text.len <= 0 || !text.s) return 0;
  while (offset < text.len && base::Utf8IsCont(text.s[offset])) offset++;
  return std::min(offset, text.len);
}

bool DecorationSnapRange(base::Str text, Selection* r, bool points) {
  if (!points && r->start >= r->end) return false;
  int s = DecorationSnapStart(text, r->start), e = DecorationSnapEnd(text, r->end);
  if (s >= e) return false;
  *r = Selection{s, e};
  return true;
}

bool DecorationSnapMark(base::Str text, Selection* r) {
  int len = text.s ? std::max(text.len, 0) : 0;
  if (r->end < r->start || r->start > len) return false;
  int s = r->start == len ? len : DecorationSnapStart(text, r->start);
  if (r->start == r->end) {
    *r = Selection{s, s};
    return true;
  }
  int e = DecorationSnapEnd(text, r->end);
  if (s >= e) return false;
  *r = Selection{s, e};
  return true;
}

// --- Shifting ---

DecorationEdit DecorationEditOf(Selection replaced, int newLength, int textLength) {
  DecorationEdit e;
  e.s = std::max(std::min(replaced.start, replaced.end), 0);
  e.e = std::max<i64>(std::max(replaced.start, replaced.end), e.s);
  e.n = std::max(newLength, 0);
  e.delta = e.n - (e.e - e.s);
  e.limit = std::clamp<i64>(textLength, 0, kDecorationNoLimit);
  return e;
}

void IntervalShiftMaxEnd(base::Vec<int>* max_end, const DecorationEdit& edit) {
  for (int& m : *max_end) m = DecorationShiftEnd(edit, m);
}

void DecorationSortUnique(base::Vec<int>* v) {
  std::sort(v->begin(), v->end());
  v->len = int(std::unique(v->begin(), v->end()) - v->begin());
}

}  // namespace vorn
