#pragma once
// Anchored placement: after the layout pass has written bounds back, floating elements (menus,
// popovers, tooltips) are moved against their parent, a rectangle or a point, flipped to the
// other side when they do not fit and kept inside the window. The geometry is also offered as
// free functions for components that place things themselves.
//
//   LayoutElIn ── PlaceAnchored (recursive over the tree)
//                   ├─ AnchoredSideResolve / AnchoredCornerResolve
//                   └─ TranslateSubtree
//
// Insets are passed as a base::RectF read in field order as left, right, top, bottom.

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"

namespace vorn {

struct El;

// The point of a placed box that sits on the anchor point (and the point of an anchor
// rectangle that AnchorPosition answers). Values above 7 act as top-left at the point itself.
enum Anchor : u8 {
  AnchorTopLeft = 0,
  AnchorTopCenter = 1,
  AnchorTopRight = 2,
  AnchorBottomLeft = 3,
  AnchorBottomCenter = 4,
  AnchorBottomRight = 5,
  AnchorLeftMiddle = 6,
  AnchorRightMiddle = 7,
};

// Sides of AnchoredPlacement::side.
enum AnchoredSide : u8 {
  AnchoredSideTop = 0,
  AnchoredSideBottom = 1,
  AnchoredSideLeft = 2,
  AnchoredSideRight = 3,
  AnchoredSideNone = 255,
};

struct AnchoredPlacement {
  f32 x = 0, y = 0, w = 0, h = 0;
  u8 side = AnchoredSideNone;
};

using PlacedFn = void (*)(Bounds anchor, void* context, const AnchoredPlacement* placement);

// An element's placement callback (El::onPlaced): called once per pass after the element moved.
struct PlacedCallback {
  PlacedFn fn = nullptr;
  void* ctx = nullptr;
};

// The point of `rect` a box with anchor `a` is put on: below, above or beside the rectangle,
// `gap` away from it.
base::PointF AnchorPosition(Anchor a, Bounds rect, float gap);

// Puts the box's anchor point `a` on `p`, then keeps the box inside the viewport minus insets
// (the left and top insets win when the box is larger than the room). Side is always none.
AnchoredPlacement AnchoredCornerResolve(Anchor a, base::PointF p, base::SizeF size, base::SizeF viewport,
                                        base::RectF insets);
AnchoredPlacement AnchoredCornerResolve(Anchor a, base::PointF p, base::SizeF size, base::SizeF viewport, float margin);

// Places a box beside `anchor` on the preferred side (1 bottom, 2 left, 3 right, anything else
// top) or the opposite one when only that fits, else the roomier one; align 0 start, 1 centre,
// 2 end along the side; then clamps to the viewport minus insets.
AnchoredPlacement AnchoredSideResolve(Bounds anchor, base::SizeF size, base::SizeF viewport, base::RectF insets,
                                      int side, int align, float gap);
AnchoredPlacement AnchoredSideResolve(Bounds anchor, base::SizeF size, base::SizeF viewport, float margin, int side,
                                      int align, float gap);

// Places the anchored and offset-absolute children of `el`, depth first (children before their
// parent is moved). A zero viewport width or height skips the window clamp.
void PlaceAnchored(El* el, float viewW, float viewH, base::RectF insets);

// Whether the element's style could have placement move it (it is anchored or absolute): a pass
// that prepared no such element, and ran no hook that could make one, skips PlaceAnchored.
bool LayoutMayPlace(const El* el);

// Adds (dx, dy) to the bounds of every descendant of `el` (not `el` itself); fixed elements and
// their subtrees keep their place.
void TranslateSubtree(El* el, float dx, float dy);

// Sets the element's vertical scroll offset and moves its in-flow children (neither absolute
// nor fixed) with their subtrees by the change. Nothing moves when the offset is unchanged.
void LayoutSetScrollY(El* el, float y);

}  // namespace vorn
