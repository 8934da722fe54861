// Rectangle helpers of the paint pass: clip intersection, the paint-offset shift of a subtree
// and the safe clip bottom of a line-clamped element. A clip never has a negative size, and a
// clamped element never shows a line cut through its middle. Subtree walks stop kMaxTreeDepth
// levels down, as every walk of the tree does.

#include <cmath>

#include "vorn/base/tree_depth.h"
#include "vorn/elements/element.h"
#include "vorn/paint/paint_el.h"

namespace vorn {

Bounds BoundsIntersect(Bounds a, Bounds b) {
  f32 x0 = a.x > b.x ? a.x : b.x, y0 = a.y > b.y ? a.y : b.y;
  f32 x1 = a.x + a.w < b.x + b.w ? a.x + a.w : b.x + b.w;
  f32 y1 = a.y + a.h < b.y + b.h ? a.y + a.h : b.y + b.h;
  return Bounds{x0, y0, x1 > x0 ? x1 - x0 : 0, y1 > y0 ? y1 - y0 : 0};
}

namespace {

void ShiftFrom(El* el, f32 dx, f32 dy, int depth) {
  if (depth >= kMaxTreeDepth) return;
  el->bounds.x += dx;
  el->bounds.y += dy;
  for (El* c = el->firstChild; c; c = c->next) ShiftFrom(c, dx, dy, depth + 1);
}

}  // namespace

void ShiftElTree(El* el, f32 dx, f32 dy) {
  if (el && (dx != 0 || dy != 0)) ShiftFrom(el, dx, dy, 0);
}

// --- Line clamp ---

namespace {

// The lowest line start that cuts through the element's bottom edge, or bottom when none does.
f32 CutLineTop(const LineSpan* spans, int n, f32 bottom) {
  f32 c = bottom;
  for (int i = 0; i < n; i++) {
    const LineSpan& s = spans[i];
    if (!(s.lineHeight > 0) || !(s.top < bottom) || !(s.bottom > bottom + 1)) continue;
    f32 candidate = s.top + s.lineHeight * std::floor((bottom - s.top) / s.lineHeight);
    if (candidate < c && candidate < bottom - 1) c = candidate;
  }
  return c;
}

// The end of the last whole line at or above limit; false when no line ends there. The line ends
// of a span are top + k h; the largest at or under the limit is found directly rather than by
// stepping, so a tiny line height cannot make the search run long.
bool LastLineEnd(const LineSpan* spans, int n, f32 limit, f32* best, f32* bestHeight) {
  bool found = false;
  auto offer = [&](f32 v, f32 h) {
    if (found && !(v > *best)) return;
    *best = v;
    *bestHeight = h;
    found = true;
  };
  for (int i = 0; i < n; i++) {
    const LineSpan& s = spans[i];
    if (!(s.lineHeight > 0)) continue;
    f32 upTo = limit < s.bottom + 1 ? limit : s.bottom + 1;
    f64 k = std::floor((f64(upTo) - s.top) / s.lineHeight);
    if (k >= 1) offer(f32(s.top + k * s.lineHeight), s.lineHeight);
    if (s.bottom <= limit) offer(s.bottom, s.lineHeight);
  }
  return found;
}

}  // namespace

bool LineSafeClipBottom(const LineSpan* spans, int n, f32 bottom, f32 contentBottom, f32* out) {
  if (!spans || n <= 0) return false;
  f32 c = CutLineTop(spans, n, bottom);
  f32 best = 0, bestHeight = 0;
  if (!LastLineEnd(spans, n, c + 1, &best, &bestHeight)) return false;
  f32 d = c - best;
  if (contentBottom > bottom + 1 && d < bestHeight && d > 1) c = best;
  if (c >= bottom - 1) return false;
  if (out) *out = c;
  return true;
}

}  // namespace vorn
