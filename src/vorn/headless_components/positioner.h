#pragma once
// Placement of floating content (menus, popovers, tooltips, dropdowns) beside an anchor
// rectangle: without an element, the same rule the layout pass applies to side-placed
// elements, for components that place things themselves; and the positioner record, which
// builds a deferred overlay element that the layout pass places by that rule.

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"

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

// A floating overlay beside an anchor rectangle (window coordinates): fixed and deferred, placed
// on its preferred side and flipped to the other one when only that has room, aligned along the
// side (start is the right edge under a right-to-left layout) and kept inside the window. An
// occluding overlay stops presses from reaching what lies beneath. In point mode the overlay's
// corner (an Anchor of the layout pass) sits on a window point instead, still kept `margin`
// inside the window; side, align and offset are then unused.
struct Positioner {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  Bounds anchor;
  Placement placement = PlacementTop;
  Align align = AlignStart;
  float offset = 0;
  float margin = 4;
  bool occlude = false;
  El* box = nullptr;  // the overlay element, made with the record; content goes straight in
  bool atPoint = false;
  base::PointF point;
  u8 corner = 0;

  // Null without a context.
  static Positioner* Side(Ctx* ctx, Bounds anchor);
  // Point mode: the overlay's `corner` on `point`.
  static Positioner* Point(Ctx* ctx, base::PointF point, u8 corner);
  Positioner* WithPlacement(Placement p);
  Positioner* WithAlign(Align a);
  Positioner* Offset(float points);
  Positioner* Margin(float points);
  Positioner* Occlude();
  Positioner* Child(El* el);
  // The placed overlay element holding the content.
  El* IntoEl();
};

}  // namespace vorn
