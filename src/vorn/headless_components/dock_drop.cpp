// Drop zones, drop previews, side-dock sizing and drag sessions of the dock. Pure geometry apart
// from the session counter, which starts at 1 and skips 0 when it wraps, so a session is never 0.

#include "vorn/headless_components/dock_drop.h"

#include <cmath>

#include "vorn/runtime/layout_direction.h"

namespace vorn {

namespace {

// The outer 35 % on each side are edge bands, which leaves the middle 30 % of each axis as the
// centre.
constexpr f32 kDockBandNear = 0.35f, kDockBandFar = 0.65f;

u64 gDragSessionNext = 1;

// 1 to 4 as DockDrop's sides; 0 in the centre. Each threshold is one fused multiply-add.
int DockBandAt(Bounds b, f32 x, f32 y) {
  // Left and right are tested first, so they win the corners: in a 200 by 100 box at the origin,
  // the point (60, 10) is left because 60 < 70, although 10 < 35 would also make it top. A point
  // exactly on a threshold does not belong to that band.
  if (x < std::fmaf(b.w, kDockBandNear, b.x)) return DockDropLeft;
  if (x > std::fmaf(b.w, kDockBandFar, b.x)) return DockDropRight;
  if (y < std::fmaf(b.h, kDockBandNear, b.y)) return DockDropTop;
  if (y > std::fmaf(b.h, kDockBandFar, b.y)) return DockDropBottom;
  return DockDropCenter;
}

}  // namespace

DockDrop DockDropAt(Bounds b, f32 x, f32 y) { return DockDrop(DockBandAt(b, x, y)); }

// The result is in the same coordinates as b; AppendDropIndicator subtracts the group's origin
// afterwards. A centre drop covers the whole box.
Bounds DockDropPlaceholder(Bounds b, DockDrop d) {
  switch (d) {
    case DockDropLeft:
      return Bounds{b.x, b.y, b.w / 2, b.h};
    case DockDropRight:
      return Bounds{b.x + b.w / 2, b.y, b.w / 2, b.h};
    case DockDropTop:
      return Bounds{b.x, b.y, b.w, b.h / 2};
    case DockDropBottom:
      return Bounds{b.x, b.y + b.h / 2, b.w, b.h / 2};
    default:
      return b;
  }
}

bool split_placement_at(Bounds b, base::PointF p, Placement* out) {
  // Indexed by the band number. Entry 0 only fills the centre's place, since the centre returns
  // before the lookup, leaving *out untouched.
  static const Placement kByBand[] = {PlacementTop, PlacementLeft, PlacementRight, PlacementTop, PlacementBottom};
  int band = DockBandAt(b, p.x, p.y);
  if (band == DockDropCenter) return false;
  if (out) *out = kByBand[band];
  return true;
}

// Unlike DockDropPlaceholder, this is relative to the box's own origin, so b.x and b.y are not
// used. A null placement covers the whole box.
Bounds DropPlaceholderBounds::ForPlacement(Bounds b, const Placement* p) {
  switch (p ? int(*p) : -1) {
    case PlacementTop:
      return Bounds{0, 0, b.w, b.h / 2};
    case PlacementBottom:
      return Bounds{0, b.h / 2, b.w, b.h / 2};
    case PlacementLeft:
      return Bounds{0, 0, b.w / 2, b.h};
    case PlacementRight:
      return Bounds{b.w / 2, 0, b.w / 2, b.h};
    default:
      return Bounds{0, 0, b.w, b.h};
  }
}

DragPanel DragPanel::New(PanelId panel, NodeId node) {
  DragPanel d;
  d.panel = panel;
  d.node = node;
  // The unsigned counter wraps to 0 after its largest value has been handed out, and the next call
  // restarts it at 1.
  if (gDragSessionNext == 0) gDragSessionNext = 1;
  d.session = gDragSessionNext++;
  return d;
}

DockSizing DockSizing::New(DockPlacement placement) {
  DockSizing s;
  s.placement = placement;
  return s;
}

// Each With method changes a copy and returns it, so calls chain and the original stays as it was.
DockSizing DockSizing::WithAreaBounds(Bounds b) const {
  DockSizing s = *this;
  s.area = b;
  return s;
}

DockSizing DockSizing::WithAreaWidth(f32 w) const {
  DockSizing s = *this;
  s.area.w = w;
  return s;
}

DockSizing DockSizing::WithAreaHeight(f32 h) const {
  DockSizing s = *this;
  s.area.h = h;
  return s;
}

DockSizing DockSizing::WithOppositeDockSize(f32 size) const {
  DockSizing s = *this;
  s.oppositeDockSize = size;
  return s;
}

// Measures from the dock's outer edge to the pointer: for a right dock in an area at x 100, 800
// wide, a pointer at 700 gives 200. The result is not limited and is negative beyond that edge;
// Clamp is a separate step.
f32 DockSizing::SizeFromPointer(base::PointF p) const {
  switch (placement) {
    case DockLeft:
      return p.x - area.x;
    case DockRight:
      return area.x + area.w - p.x;
    case DockBottom:
      return area.y + area.h - p.y;
    default:
      return 0;
  }
}

f32 DockSizing::Clamp(f32 size) const {
  if (placement == DockCenter) return size;
  f32 max = size;
  // Side docks share the width, so the limit leaves room for the opposite dock and a minimum-sized
  // centre.
  if (placement == DockLeft || placement == DockRight) max = area.w - kDockMinSize - oppositeDockSize;
  if (placement == DockBottom) max = area.h - kDockMinSize;
  if (placement <= DockRight && max < kDockMinSize) max = kDockMinSize;
  f32 raised = size < kDockMinSize ? kDockMinSize : size;
  // The upper limit is applied last, so it wins over the minimum when the two conflict.
  return raised < max ? raised : max;
}

// Mirrors the reversed row that DockArea::New builds in right-to-left layouts. The swap is its own
// inverse, so it maps either way; bottom and centre are unchanged.
DockPlacement DockPhysicalPlacement(DockPlacement placement, const App* app) {
  if (!LayoutIsRtl(app)) return placement;
  if (placement == DockLeft) return DockRight;
  if (placement == DockRight) return DockLeft;
  return placement;
}

}  // namespace vorn
