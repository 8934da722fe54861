// Side placement for components that place floating content themselves. It delegates to the
// layout pass's side rule so a popup placed by hand and one placed by the layout pass land on
// the same spot; a side is always chosen, so `has_side` is always true.

#include "vorn/headless_components/positioner.h"

#include <new>

#include "vorn/elements/element.h"
#include "vorn/layout_pass/anchored.h"
#include "vorn/runtime/layout_direction.h"

namespace vorn {

ResolvedPosition PositionSide(Bounds anchor, base::SizeF content, base::SizeF window, float margin,
                              const Placement* placement, Align align, float offset) {
  // Automatic (255) falls to the rule's default, which prefers the top like a null placement.
  const int side = placement ? int(*placement) : -1;
  AnchoredPlacement p = AnchoredSideResolve(anchor, content, window, margin, side, int(align), offset);
  ResolvedPosition r;
  r.bounds = Bounds{p.x, p.y, p.w, p.h};
  r.side = Placement(p.side);
  r.has_side = true;
  return r;
}

Positioner* Positioner::Side(Ctx* ctx, Bounds anchor) {
  if (!ctx || !ctx->arena) return nullptr;
  void* memory = base::Alloc(ctx->arena, int(sizeof(Positioner)));
  if (!memory) return nullptr;
  Positioner* p = new (memory) Positioner();
  p->arena = ctx->arena;
  p->ctx = ctx;
  p->anchor = anchor;
  p->box = Div(ctx->arena);
  return p->box ? p : nullptr;
}

Positioner* Positioner::Point(Ctx* ctx, base::PointF point, u8 corner) {
  Positioner* p = Side(ctx, Bounds{point.x, point.y, 0, 0});
  if (!p) return nullptr;
  p->atPoint = true;
  p->point = point;
  p->corner = corner;
  return p;
}

Positioner* Positioner::WithPlacement(Placement p) {
  placement = p;
  return this;
}

Positioner* Positioner::WithAlign(Align a) {
  align = a;
  return this;
}

Positioner* Positioner::Offset(float points) {
  offset = points;
  return this;
}

Positioner* Positioner::Margin(float points) {
  margin = points;
  return this;
}

Positioner* Positioner::Occlude() {
  occlude = true;
  return this;
}

Positioner* Positioner::Child(El* el) {
  box->Child(el);
  return this;
}

El* Positioner::IntoEl() {
  El* el = box;
  el->Fixed()->Deferred();
  el->style.flags |= StyleAnchorSide;
  if (atPoint) {
    el->style.flags |= StyleAnchorAtPoint;
    if (ElCold* s = el->EnsureCold()) {
      s->anchorCorner = corner;
      s->anchorPoint = point;
      s->anchorMargin = margin;
    }
    if (occlude) el->StopMouseDown();
    return el;
  }
  Align a = align;
  if (LayoutDirectionGlobal(ctx ? ctx->app : nullptr) == LayoutRtl && (a == AlignStart || a == AlignEnd))
    a = a == AlignStart ? AlignEnd : AlignStart;
  if (ElCold* s = el->EnsureCold()) {
    s->anchorRect = anchor;
    s->anchorSide = i8(placement == PlacementAuto ? -1 : int(placement));
    s->anchorAlign = u8(a);
    s->anchorGap = offset;
    s->anchorMargin = margin;
  }
  if (occlude) el->StopMouseDown();
  return el;
}

}  // namespace vorn
