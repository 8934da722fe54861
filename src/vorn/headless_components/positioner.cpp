// Placement of floating content for components that place things themselves and for the layout
// pass: the side and corner rules delegate to the layout pass's own, so content placed by hand and
// content placed by the layout pass land on the same spot. The positioner builder, its placement
// hook, the frame insets and the popup helpers.

#include "vorn/headless_components/positioner.h"

#include <algorithm>
#include <new>

#include "vorn/elements/element.h"
#include "vorn/runtime/layout_direction.h"

namespace vorn {

namespace {

// Turns an anchor rectangle or a point into a placed rectangle, either at once or later in the
// layout pass. PositionSide and PositionCorner call the anchored rules directly and convert the
// result through FromPlacement. The builder instead gathers settings in an arena record that
// IntoEl copies onto the element, so later setters no longer reach its anchoring fields, while
// Child appends to the box directly. Placements reported by the layout pass reach the user's
// callback through PositionerPlaced::Call.
constexpr float kPopupMargin = 8;

ResolvedPosition FromPlacement(const AnchoredPlacement& p, bool sided) {
  ResolvedPosition r;
  r.bounds = Bounds{p.x, p.y, p.w, p.h};
  r.has_side = sided && p.side != AnchoredSideNone;
  // The cast relies on the anchored side values being numbered as in Placement. Without a side
  // this still reads PlacementTop, so callers have to test has_side first.
  r.side = r.has_side ? vorn::Placement(p.side) : PlacementTop;
  return r;
}

}  // namespace

// --- Pure placement ---

ResolvedPosition PositionSide(Bounds anchor, base::SizeF content, base::SizeF window, float margin,
                              const vorn::Placement* placement, vorn::Align align, float offset) {
  // Automatic (255) falls to the rule's default, which prefers the top like a null placement.
  const int side = placement ? int(*placement) : -1;
  AnchoredPlacement p = AnchoredSideResolve(anchor, content, window, margin, side, int(align), offset);
  ResolvedPosition r = FromPlacement(p, true);
  r.has_side = true;  // the side rule always chooses one
  return r;
}

ResolvedPosition PositionCorner(vorn::Anchor corner, base::PointF point, base::SizeF content, base::SizeF window,
                                float margin) {
  return FromPlacement(AnchoredCornerResolve(corner, point, content, window, margin), false);
}

ResolvedPosition PositionCorner(vorn::Anchor corner, base::PointF point, base::SizeF content, base::SizeF window,
                                base::RectF insets) {
  return FromPlacement(AnchoredCornerResolve(corner, point, content, window, insets), false);
}

base::RectF PositionerFrameInsets(bool framed, Tiling tiling, float inset) {
  if (!framed) return base::RectF{0, 0, 0, 0};
  // Field order read as left, right, top, bottom (the layout pass's insets).
  return base::RectF{tiling.left ? 0 : inset, tiling.right ? 0 : inset, tiling.top ? 0 : inset,
                     tiling.bottom ? 0 : inset};
}

void PositionerPlaced::Call(Bounds, void* hook, const AnchoredPlacement* placement) {
  auto* h = static_cast<PositionerPlaced*>(hook);
  if (!h || !h->fn || !placement) return;
  h->fn(h->data, FromPlacement(*placement, true));
}

// --- The builder ---

Positioner* Positioner::Side(Ctx* ctx, Bounds anchor) {
  if (!ctx || !ctx->arena) return nullptr;
  void* memory = base::Alloc(ctx->arena, int(sizeof(Positioner)));
  if (!memory) return nullptr;
  // Arena memory is raw, so placement new has to run to give the fields their defaults, such as
  // margin 4 and centred alignment. The memory belongs to the arena and must not be deleted.
  Positioner* p = new (memory) Positioner();
  p->arena = ctx->arena;
  p->anchor = anchor;
  p->rtl = LayoutDirectionGlobal(ctx->app) == LayoutRtl;
  p->box = Div(ctx->arena);
  // Child and IntoEl use the box unchecked, so a failed Div fails the whole builder.
  return p->box ? p : nullptr;
}

Positioner* Positioner::Corner(Ctx* ctx, vorn::Anchor corner, base::PointF point) {
  // Side does the allocation, with an empty rectangle at the point as anchor. The right-to-left
  // flag it read is cleared again, so IntoEl does not swap alignment for a corner.
  Positioner* p = Side(ctx, Bounds{point.x, point.y, 0, 0});
  if (!p) return nullptr;
  p->corner_mode = true;
  p->rtl = false;
  p->corner = corner;
  p->point = point;
  return p;
}

Positioner* Positioner::Position(base::PointF at) {
  if (corner_mode) point = at;
  return this;
}

Positioner* Positioner::Placement(vorn::Placement side) {
  if (!corner_mode) {
    placement = side;
    placement_set = true;
  }
  return this;
}

Positioner* Positioner::Align(vorn::Align a) {
  if (!corner_mode) align = a;
  return this;
}

Positioner* Positioner::Offset(float points) {
  if (!corner_mode) offset = points;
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

Positioner* Positioner::OnPosition(PositionFn fn, void* data) {
  on_position = fn;
  on_position_data = data;
  return this;
}

Positioner* Positioner::Child(El* el) {
  if (el) box->Child(el);
  return this;
}

El* Positioner::IntoEl() {
  El* el = box->Flex()->Fixed()->Deferred();
  el->style.flags |= StyleAnchorSide;
  if (corner_mode) el->style.flags |= StyleAnchorAtPoint;
  vorn::Align a = align;
  const bool horizontal = !placement_set || placement == PlacementTop || placement == PlacementBottom;
  // For these placements alignment runs along x, so right-to-left mirrors it: AlignStart on
  // PlacementBottom becomes AlignEnd. On the left and right it runs along y and stays as given.
  // Only the local copy changes, so the builder keeps its own setting.
  if (rtl && horizontal && (a == AlignStart || a == AlignEnd)) a = a == AlignStart ? AlignEnd : AlignStart;
  if (ElCold* s = el->EnsureCold()) {
    s->anchorRect = anchor;
    s->anchorPoint = point;
    s->anchorCorner = u8(corner);
    s->anchorGap = offset;
    s->anchorMargin = std::max(margin, 0.0f);
    // An explicit PlacementAuto also arrives as -1, because 255 narrowed to a signed byte is -1.
    s->anchorSide = i8(placement_set ? int(placement) : -1);
    s->anchorAlign = u8(a);
  }
  if (occlude) el->StopMouseDown();
  if (on_position) {
    auto* hook = static_cast<PositionerPlaced*>(base::Alloc(arena, int(sizeof(PositionerPlaced))));
    auto* placed = static_cast<PlacedCallback*>(base::Alloc(arena, int(sizeof(PlacedCallback))));
    ElEvents* events = el->EnsureEvents();
    // The callback is linked only when all three records exist; otherwise the element is still
    // returned, just without reporting. The records live in the arena because layout reads them
    // after this function has returned.
    if (hook && placed && events) {
      *hook = PositionerPlaced{on_position, on_position_data};
      *placed = PlacedCallback{&PositionerPlaced::Call, hook};
      events->onPlaced = placed;
    }
  }
  return el;
}

// --- Popups ---

void PopupPlaceContent(El* el, vorn::Anchor anchor, float offset) {
  if (el) el->AnchorCorner(u8(anchor), kPopupMargin, offset)->DeferredLayer(1)->StopMouseDown();
}

// For a box at (10, 50) sized 100 by 20, AnchorTopCenter gives (60, 50) and AnchorBottomRight
// gives (110, 30), since the bottom anchors subtract the height from y.
base::PointF PopupResolvedCorner(vorn::Anchor anchor, Bounds b) {
  switch (anchor) {
    case AnchorTopLeft:
      return base::PointF{b.x, b.y};
    case AnchorTopCenter:
      return base::PointF{b.x + b.w / 2, b.y};
    case AnchorTopRight:
      return base::PointF{b.x + b.w, b.y};
    case AnchorBottomLeft:
      return base::PointF{b.x, b.y - b.h};
    case AnchorBottomCenter:
      return base::PointF{b.x + b.w / 2, b.y - b.h};
    case AnchorBottomRight:
      return base::PointF{b.x + b.w, b.y - b.h};
    default:
      return base::PointF{b.x, b.y};
  }
}

}  // namespace vorn
