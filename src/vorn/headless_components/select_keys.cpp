// The select's action mapping and the selection highlight rectangles. Every rectangle is
// normalised to a non-negative width and height, so a selection dragged backwards paints the
// same as one dragged forwards.

#include "vorn/headless_components/select_keys.h"

#include "vorn/headless_components/base_actions.h"

namespace vorn {

namespace {

Bounds SelectionRect(float x0, float y0, float x1, float y1) {
  Bounds b;
  b.x = x0 < x1 ? x0 : x1;
  b.y = y0 < y1 ? y0 : y1;
  b.w = x0 < x1 ? x1 - x0 : x0 - x1;
  b.h = y0 < y1 ? y1 - y0 : y0 - y1;
  return b;
}

}  // namespace

base::Str SelectContext() { return base::Str("Select"); }

SelectAction SelectActionOf(u32 action_id, bool open, bool blocked) {
  if (blocked) return SelectActionNone;
  if (action_id == action::SelectUp() || action_id == action::SelectDown())
    return open ? SelectActionNone : SelectActionOpen;
  if (action_id == action::Confirm()) return open ? SelectActionChoose : SelectActionOpen;
  if (action_id == action::Cancel()) return open ? SelectActionClose : SelectActionNone;
  return SelectActionNone;
}

int SelectionQuadBounds(base::PointF start, base::PointF end, Bounds bounds, float line_height, Bounds* out) {
  if (!out) return 0;
  float h = line_height, x0 = bounds.x, x1 = bounds.x + bounds.w;
  if (start.y == end.y) {
    out[0] = SelectionRect(start.x, start.y, end.x, start.y + h);
    return 1;
  }
  int n = 0;
  out[n++] = SelectionRect(start.x, start.y, x1, start.y + h);
  if (end.y > start.y + h) out[n++] = SelectionRect(x0, start.y + h, x1, end.y);
  out[n++] = SelectionRect(x0, end.y, end.x, end.y + h);
  return n;
}

}  // namespace vorn
