// The upkeep of an input's line rulers through edits. An edit inside a ruler's stretch keeps every
// mark before it, drops the marks it covers and moves the marks after it by the bytes it added or
// removed; their x is checked by the next walk (vorn/editor_view/line_positions.cpp), which finds
// where the walk meets them again. Rulers never grow by an edit: only marks are dropped here.

#include "vorn/text/line_ruler.h"

#include <algorithm>

namespace vorn {

void LineRulerReset(LineRuler* r) {
  r->start = -1, r->len = 0;
  r->marks.Clear();
  r->complete = 0;
  r->dirtyFrom = r->dirtyTo = -1;
}

namespace {

// A bound of the edited range before the edit of [a, b) as a bound after it: one inside the edit
// goes to the edit's start (a lower bound) or the end of what it inserted (an upper bound).
int Moved(int p, int a, int b, int delta, bool upper) {
  if (p <= a) return p;
  if (p >= b) return p + delta;
  return upper ? b + delta : a;
}

void SpliceInside(LineRuler* r, int a, int b, int inserted) {
  int delta = inserted - (b - a);
  int from = a, to = a + inserted;
  if (r->dirtyFrom >= 0) {
    from = std::min(from, Moved(r->dirtyFrom, a, b, delta, false));
    to = std::max(to, Moved(r->dirtyTo, a, b, delta, true));
  }
  r->len += delta;
  r->dirtyFrom = from, r->dirtyTo = std::min(to, r->len);
  // Marks inside the edited bytes are gone; marks past them keep their place in the text, unless
  // a deletion brings one back onto the edited range's start, where the mark before it holds.
  int keep = 0;
  for (int i = 0; i < r->marks.len; i++) {
    LineRulerMark m = r->marks[i];
    if (m.at > a && m.at < b) continue;
    bool moved = m.at >= b && m.at > a;
    if (moved) m.at += delta;
    if ((m.at > from && m.at < r->dirtyTo) || (moved && m.at <= from)) continue;
    r->marks[keep++] = m;
  }
  r->marks.Resize(keep);
  r->complete = 0;
}

}  // namespace

void LineRulersSplice(LineRuler* rulers, int count, int start, int end, int inserted) {
  for (int i = 0; i < count; i++) {
    LineRuler* r = &rulers[i];
    if (r->start < 0) continue;
    int delta = inserted - (end - start);
    int stretchEnd = r->start + r->len;
    if (start > stretchEnd) continue;
    if (end <= r->start && start < r->start) {
      r->start += delta;
      continue;
    }
    if (start >= r->start && end <= stretchEnd) SpliceInside(r, start - r->start, end - r->start, inserted);
    else LineRulerReset(r);
  }
}

}  // namespace vorn
