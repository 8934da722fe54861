#pragma once
// Placement of floating content (menus, popovers, tooltips, dropdowns) beside an anchor
// rectangle without an element: the same rule the layout pass applies to side-placed
// elements, for components that place things themselves.

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"

namespace vorn {

// The preferred side of the anchor. Automatic is 255 on an element (a null pointer here).
enum Placement : u8 {
  PlacementTop = 0,
  PlacementBottom = 1,
  PlacementLeft = 2,
  PlacementRight = 3,
  PlacementAuto = 255,
};

// Alignment along the chosen side: x for top and bottom, y for left and right.
enum Align : u8 { AlignStart = 0, AlignCenter = 1, AlignEnd = 2 };

// A placement handed to positioner callbacks: the placed rectangle and the side taken.
struct ResolvedPosition {
  Bounds bounds;
  Placement side = PlacementTop;  // 0 when no side applies
  bool has_side = false;
};

// Places content of `content` size beside `anchor` on the preferred side (top when null or
// automatic), flipping when only the other side has room and taking the roomier one when
// neither has; `offset` away from the anchor and kept `margin` inside the window.
ResolvedPosition PositionSide(Bounds anchor, base::SizeF content, base::SizeF window, float margin,
                              const Placement* placement, Align align, float offset);

}  // namespace vorn
