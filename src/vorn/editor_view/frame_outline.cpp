// Range-decoration outlines. The outline runs clockwise: along the first row's top, down the right
// side stepping at every row boundary, along the last row's bottom, and up the left side stepping
// again, closed on its first point. Rows are rectangles, so only their top-left and bottom-right
// corners count.

#include "vorn/editor_view/frame_outline.h"

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

bool FoSame(base::PointF a, base::PointF b) { return a.x == b.x && a.y == b.y; }

void FoAdd(base::Vec<base::PointF>* out, f32 x, f32 y, int* added) {
  if (out->Append(base::PointF{x, y})) (*added)++;
}

}  // namespace

void PadFrameCorners(RangeCorners* rows, int count, f32 pad) {
  if (!rows || count <= 0) return;
  for (int i = 0; i < count; i++) {
    rows[i].top_left.x -= pad, rows[i].bottom_left.x -= pad;
    rows[i].top_right.x += pad, rows[i].bottom_right.x += pad;
  }
}

int FrameOutlinePoints(const RangeCorners* rows, int count, base::Vec<base::PointF>* out) {
  if (!rows || count <= 0 || !out) return 0;
  int added = 0, first = out->len;
  auto L = [rows](int i) { return rows[i].top_left.x; };
  auto T = [rows](int i) { return rows[i].top_left.y; };
  auto R = [rows](int i) { return rows[i].bottom_right.x; };
  auto B = [rows](int i) { return rows[i].bottom_right.y; };
  int last = count - 1;
  FoAdd(out, L(0), T(0), &added);
  FoAdd(out, R(0), T(0), &added);
  for (int i = 1; i < count; i++) {
    FoAdd(out, R(i - 1), B(i - 1), &added);
    FoAdd(out, R(i), B(i - 1), &added);
    FoAdd(out, R(i), B(i), &added);
  }
  if (added > 0 && !FoSame(out->Last(), base::PointF{R(last), B(last)})) FoAdd(out, R(last), B(last), &added);
  FoAdd(out, L(last), B(last), &added);
  for (int k = last; k >= 1; k--) {
    FoAdd(out, L(k), T(k), &added);
    FoAdd(out, L(k - 1), T(k), &added);
    FoAdd(out, L(k - 1), T(k - 1), &added);
  }
  if (added > 0 && out->len > first && !FoSame(out->Last(), (*out)[first])) {
    base::PointF start = (*out)[first];
    FoAdd(out, start.x, start.y, &added);
  }
  return added;
}

f32 SnapFrameOutline(base::PointF* points, int count, f32 lineWidth, f32 scale) {
  if (!(scale > 0)) scale = 1;  // no device grid known: points are pixels
  f32 w = std::max(std::ceil(std::fabs(lineWidth * scale) - 0.5f), 1.0f);
  f32 offset = std::fmod(w, 2.0f) == 1.0f ? 0.5f : 0.0f;
  if (points) {
    for (int i = 0; i < count; i++) {
      // std::round takes halves away from zero.
      points[i].x = (offset + std::round(points[i].x * scale - offset)) / scale;
      points[i].y = (offset + std::round(points[i].y * scale - offset)) / scale;
    }
  }
  return w / scale;
}

void ClampFrameToContentMask(base::PointF* points, int count, f32 lineWidth, Bounds mask) {
  if (!points) return;
  f32 half = lineWidth * 0.5f;
  f32 lo = mask.x + half, hi = std::max(lo, mask.x + mask.w - half);
  for (int i = 0; i < count; i++) points[i].x = std::min(std::max(points[i].x, lo), hi);
}

}  // namespace vorn
