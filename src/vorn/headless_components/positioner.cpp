// Side placement for components that place floating content themselves. It delegates to the
// layout pass's side rule so a popup placed by hand and one placed by the layout pass land on
// the same spot; a side is always chosen, so `has_side` is always true.

#include "vorn/headless_components/positioner.h"

#include "vorn/layout_pass/anchored.h"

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

}  // namespace vorn
