// The popover arrow's geometry and painting: which side of the trigger the panel takes for each
// anchor corner, the triangle on the panel edge facing the trigger (kept clear of the panel's
// rounded corners, its base shrunk on an edge shorter than twice its size), and the strip that
// hides the panel's border under the arrow's base.

#include <algorithm>

#include "vorn/component/popover.h"
#include "vorn/elements/element.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/paint_backend.h"

namespace vorn::component {

namespace {

bool PaArrowVertical(Placement side) { return side == PlacementLeft || side == PlacementRight; }

// The centre of the base along the edge, the half base and the points for a given aim.
void PaArrowTriangle(Bounds panel, Placement side, float size, float inset, float aim, base::PointF out[3]) {
  bool vertical = PaArrowVertical(side);
  float start = vertical ? panel.y : panel.x;
  float length = vertical ? panel.h : panel.w;
  float half = std::min(size, length / 2);
  float margin = std::min(inset + half, length / 2);
  float c = std::clamp(aim, start + margin, start + length - margin);
  switch (side) {
    case PlacementTop: {
      float bottom = panel.y + panel.h;
      out[0] = {c - half, bottom}, out[1] = {c, bottom + size}, out[2] = {c + half, bottom};
      break;
    }
    case PlacementLeft: {
      float right = panel.x + panel.w;
      out[0] = {right, c - half}, out[1] = {right + size, c}, out[2] = {right, c + half};
      break;
    }
    case PlacementRight:
      out[0] = {panel.x, c - half}, out[1] = {panel.x - size, c}, out[2] = {panel.x, c + half};
      break;
    default:
      out[0] = {c - half, panel.y}, out[1] = {c, panel.y - size}, out[2] = {c + half, panel.y};
      break;
  }
}

}  // namespace

ArrowAim ArrowAnchor(vorn::Anchor anchor, Bounds t) {
  switch (anchor) {
    case AnchorTopCenter:
      return ArrowAim{PlacementBottom, {t.x + t.w / 2, t.y + t.h}};
    case AnchorTopRight:
      return ArrowAim{PlacementBottom, {t.x + t.w, t.y + t.h}};
    case AnchorBottomLeft:
      return ArrowAim{PlacementTop, {t.x, t.y}};
    case AnchorBottomCenter:
      return ArrowAim{PlacementTop, {t.x + t.w / 2, t.y}};
    case AnchorBottomRight:
      return ArrowAim{PlacementTop, {t.x + t.w, t.y}};
    case AnchorLeftMiddle:
      return ArrowAim{PlacementRight, {t.x + t.w, t.y + t.h / 2}};
    case AnchorRightMiddle:
      return ArrowAim{PlacementLeft, {t.x, t.y + t.h / 2}};
    default:
      return ArrowAim{PlacementBottom, {t.x, t.y + t.h}};
  }
}

void ArrowPoints(Bounds panel, Bounds trigger, Placement side, float size, float inset, base::PointF out[3]) {
  float aim = PaArrowVertical(side) ? trigger.y + trigger.h / 2 : trigger.x + trigger.w / 2;
  PaArrowTriangle(panel, side, size, inset, aim, out);
}

Bounds ArrowJoinBounds(const base::PointF p[3], Placement side, float t) {
  if (PaArrowVertical(side)) {
    float e = std::min(t, (p[2].y - p[0].y) / 2);
    return Bounds{p[0].x - t, p[0].y + e, (p[2].x + t) - (p[0].x - t), (p[2].y - e) - (p[0].y + e)};
  }
  float e = std::min(t, (p[2].x - p[0].x) / 2);
  return Bounds{p[0].x + e, p[0].y - t, (p[2].x - e) - (p[0].x + e), (p[2].y + t) - (p[0].y - t)};
}

void PaintPopoverArrow(PaintCtx* pc, El* el, void* record) {
  auto* r = static_cast<PopoverArrowRecord*>(record);
  if (!pc || !el || !r || !r->positioned || !pc->target) return;
  ArrowAim a = ArrowAnchor(r->anchor, r->anchorBounds);
  base::PointF p[3];
  PaArrowTriangle(el->bounds, a.side, r->size, r->radius, PaArrowVertical(a.side) ? a.aim.y : a.aim.x, p);
  Rgba fill = pc->opacity < 1 ? PaintColorFaded(r->fill, pc->opacity) : r->fill;
  if (Path* tri = PathNew(pc, true)) {
    PathMoveTo(pc, tri, p[0].x, p[0].y);
    PathLineTo(pc, tri, p[1].x, p[1].y);
    PathLineTo(pc, tri, p[2].x, p[2].y);
    PathClose(pc, tri);
    PathFill(pc, tri, fill, 0, 0);
    PathFree(pc, tri);
  }
  Bounds join = ArrowJoinBounds(p, a.side, 1);
  CanvasFillRect(pc, join.x, join.y, join.w, join.h, fill);
  if (!r->appearance) return;
  if (Path* edges = PathNew(pc, true)) {
    PathMoveTo(pc, edges, p[0].x, p[0].y);
    PathLineTo(pc, edges, p[1].x, p[1].y);
    PathLineTo(pc, edges, p[2].x, p[2].y);
    PathStroke(pc, edges, 1, r->edge, false, 0, 0);
    PathFree(pc, edges);
  }
}

}  // namespace vorn::component
