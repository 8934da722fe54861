#pragma once
// Placement of floating content (menus, popovers, tooltips, dropdowns) beside an anchor
// rectangle or with one of its corners on a point. Without an element: the same rules the layout
// pass applies to anchored elements, for components that place things themselves. The
// positioner builder makes an element that the layout pass places by those rules and that
// reports where it landed through a callback; the popup helpers float content at a corner of its
// parent.
//
//   Positioner::Side / Corner ── setters ── IntoEl (anchoring fields) ── layout pass places it
//                                                                      └─ PositionerPlaced ── on_position

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"
#include "vorn/layout_pass/anchored.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window_tiling.h"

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
  vorn::Placement side = PlacementTop;  // 0 when no side applies
  bool has_side = false;
};

using PositionFn = void (*)(void* data, ResolvedPosition placed);

// Places content of `content` size beside `anchor` on the preferred side (top when null or
// automatic), flipping when only the other side has room and taking the roomier one when
// neither has; `offset` away from the anchor and kept `margin` inside the window.
ResolvedPosition PositionSide(Bounds anchor, base::SizeF content, base::SizeF window, float margin,
                              const vorn::Placement* placement, vorn::Align align, float offset);
// Puts the content's `corner` on `point`, then shifts it to stay `margin` (or the insets: left,
// right, top, bottom in the rectangle's field order) inside the window. No side.
ResolvedPosition PositionCorner(vorn::Anchor corner, base::PointF point, base::SizeF content, base::SizeF window,
                                float margin);
ResolvedPosition PositionCorner(vorn::Anchor corner, base::PointF point, base::SizeF content, base::SizeF window,
                                base::RectF insets);
// Insets (left, right, top, bottom) that keep placed content off a framed window's frame: `inset`
// on each edge, 0 on an edge the window is tiled on or everywhere for an unframed window.
base::RectF PositionerFrameInsets(bool framed, Tiling tiling, float inset);

// The placement hook a positioner with a callback puts on its element: the callback gets the
// placed rectangle and the side the layout pass chose.
struct PositionerPlaced {
  PositionFn fn = nullptr;
  void* data = nullptr;

  static void Call(Bounds anchor, void* hook, const AnchoredPlacement* placement);
};

// A floating element beside an anchor rectangle (side mode) or with a corner on a point (corner
// mode), in window coordinates. Made in the frame arena; setters of the other mode do nothing.
struct Positioner {
  base::Arena* arena = nullptr;
  bool corner_mode = false;
  Bounds anchor;
  vorn::Anchor corner = AnchorTopLeft;
  base::PointF point{};
  vorn::Placement placement = PlacementTop;
  bool placement_set = false;  // false: automatic
  vorn::Align align = AlignCenter;
  float offset = 0;
  float margin = 4;
  bool occlude = false;
  bool rtl = false;  // start and end swap for automatic, top and bottom placements
  PositionFn on_position = nullptr;
  void* on_position_data = nullptr;
  El* box = nullptr;  // the element, made with the builder; children go straight in

  // Null without a context or its arena.
  static Positioner* Side(Ctx* ctx, Bounds anchor);
  static Positioner* Corner(Ctx* ctx, vorn::Anchor corner, base::PointF point);
  Positioner* Position(base::PointF at);
  Positioner* Placement(vorn::Placement side);
  Positioner* Align(vorn::Align a);
  Positioner* Offset(float points);
  Positioner* Margin(float points);
  // Presses on the placed element do not reach what lies beneath.
  Positioner* Occlude();
  Positioner* OnPosition(PositionFn fn, void* data);
  Positioner* Child(El* el);
  El* IntoEl();
};

// --- Popups: content floating at a corner of its parent ---

// Floats a popup's content at corner `anchor` of its parent: margin 8, the offset, fixed against
// the window, in the deferred top layer, presses stopping at it. Nothing for null.
void PopupPlaceContent(El* el, vorn::Anchor anchor, float offset);
// The point of a box (x, y, w, h) a corner anchor attaches to: the top edge's for 0 to 2, the
// point h above the box's top for 3 to 5, the box's origin for 6 and 7.
base::PointF PopupResolvedCorner(vorn::Anchor anchor, Bounds box);

}  // namespace vorn
