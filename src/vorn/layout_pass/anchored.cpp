// Anchored placement of floating elements and the subtree moves it shares with scrolling.
// Invariants: a child is placed before its parent moves, and moving a subtree never moves a
// fixed element or anything under it, so a fixed anchored element keeps the position computed
// against its parent's bounds before that parent moved. Every clamp lets the left/top inset win
// when a box is larger than the room, so an oversized box overflows to the right and bottom.
// Both walks stop kMaxTreeDepth levels below where they start, as every pass over the tree does.

#include "vorn/layout_pass/anchored.h"

#include <algorithm>
#include <cmath>

#include "vorn/base/tree_depth.h"
#include "vorn/elements/element.h"

namespace vorn {

namespace {

constexpr u32 kAnchoredFlags =
    StyleAnchorBelow | StyleAnchorAbove | StyleAnchorCenterX | StyleAnchorCorner | StyleAnchorSide;

base::RectF UniformInsets(float margin) { return base::RectF{margin, margin, margin, margin}; }

// Keeps [pos, pos + size] inside [lo, max(hi, lo)]; the low edge wins when it does not fit.
float ClampSpan(float pos, float size, float lo, float hi) {
  float maxEdge = std::max(hi, lo);
  if (pos + size > maxEdge) pos = maxEdge - size;
  return std::max(pos, lo);
}

// Insets are (left, right, top, bottom) in the fields (x, y, w, h).
base::PointF ClampToView(base::PointF p, base::SizeF size, base::SizeF view, base::RectF in) {
  return base::PointF{ClampSpan(p.x, size.w, in.x, view.w - in.y), ClampSpan(p.y, size.h, in.w, view.h - in.h)};
}

base::PointF CornerOrigin(u8 a, base::PointF p, base::SizeF size) {
  float x = p.x, y = p.y;
  if (a == AnchorTopRight || a == AnchorBottomRight || a == AnchorRightMiddle) x = p.x - size.w;
  if (a == AnchorTopCenter || a == AnchorBottomCenter) x = p.x - size.w / 2;
  if (a == AnchorBottomLeft || a == AnchorBottomCenter || a == AnchorBottomRight) y = p.y - size.h;
  if (a == AnchorLeftMiddle || a == AnchorRightMiddle) y = p.y - size.h / 2;
  return base::PointF{x, y};
}

// Preferred side if the size fits its room, else the other side if it fits there, else the
// roomier one; `tie` wins equal rooms.
u8 PickSide(float need, float roomPreferred, float roomOther, u8 preferred, u8 other, u8 tie) {
  if (need <= roomPreferred) return preferred;
  if (need <= roomOther) return other;
  if (roomPreferred == roomOther) return tie;
  return roomPreferred > roomOther ? preferred : other;
}

u8 ChooseSide(int side, base::SizeF size, float above, float below, float left, float right) {
  switch (side) {
    case AnchoredSideBottom:
      return PickSide(size.h, below, above, AnchoredSideBottom, AnchoredSideTop, AnchoredSideBottom);
    case AnchoredSideLeft:
      return PickSide(size.w, left, right, AnchoredSideLeft, AnchoredSideRight, AnchoredSideLeft);
    case AnchoredSideRight:
      return PickSide(size.w, right, left, AnchoredSideRight, AnchoredSideLeft, AnchoredSideRight);
    default:
      return PickSide(size.h, above, below, AnchoredSideTop, AnchoredSideBottom, AnchoredSideBottom);
  }
}

bool IsFixedAnchor(const El* el) { return (el->style.flags & StyleFixed) != 0; }

// A fraction of the parent together with a non-zero point offset on one side.
bool FractionWithOffset(float rel, float points) { return rel != 0 && points != -1 && points != 0; }

// --- One child's placement, step by step ---

struct ChildPlace {
  El* c;
  Bounds parent;
  float x, y;
  u8 side;
  bool anchored;
};

void PlaceHorizontal(ChildPlace* p, const El* parent) {
  const ElInsets& s = p->c->Insets();
  const ElStyle& ps = parent->style;
  const Bounds& P = p->parent;
  float contentW = std::max(P.w - ps.padL - ps.padR, 0.0f);
  if (p->anchored && IsFixedAnchor(p->c)) {
    p->x = s.right == -1 ? P.x + (s.left == -1 ? 0 : s.left) : P.x + P.w - s.right - p->c->bounds.w;
  }
  if (FractionWithOffset(s.leftRel, s.left)) p->x = P.x + ps.padL + s.left + s.leftRel * contentW;
  if (FractionWithOffset(s.rightRel, s.right)) {
    p->x = P.x + P.w - ps.padR - s.right - s.rightRel * contentW - p->c->bounds.w;
  }
}

float AboveOrBelowY(const ChildPlace& p, u8 side) {
  const float gap = p.c->Cold().anchorGap;
  return side == AnchoredSideBottom ? p.parent.y + p.parent.h + gap : p.parent.y - p.c->bounds.h - gap;
}

void PlaceVertical(ChildPlace* p, float viewH) {
  const ElStyle& s = p->c->style;
  if (!(s.flags & (StyleAnchorBelow | StyleAnchorAbove))) {
    // A fixed anchored element was laid out against the window; it follows its parent instead.
    p->y = p->anchored && IsFixedAnchor(p->c) ? p->parent.y : p->c->bounds.y;
    p->side = AnchoredSideNone;
    return;
  }
  u8 side = (s.flags & StyleAnchorBelow) ? AnchoredSideBottom : AnchoredSideTop;
  if ((s.flags & StyleAnchorFlip) && viewH > 0) {
    const Bounds& P = p->parent;
    const ElCold& a = p->c->Cold();
    float below = viewH - (P.y + P.h) - a.anchorGap - a.anchorMargin;
    float above = P.y - a.anchorGap - a.anchorMargin;
    float h = p->c->bounds.h;
    side = side == AnchoredSideBottom
               ? PickSide(h, below, above, AnchoredSideBottom, AnchoredSideTop, AnchoredSideBottom)
               : PickSide(h, above, below, AnchoredSideTop, AnchoredSideBottom, AnchoredSideBottom);
  }
  p->side = side;
  p->y = AboveOrBelowY(*p, side);
}

void PlaceAtParentCorner(ChildPlace* p) {
  const ElCold& s = p->c->Cold();
  const Bounds& P = p->parent;
  const float w = p->c->bounds.w, h = p->c->bounds.h, g = s.anchorGap;
  const float below = P.y + P.h + g, above = P.y - g - h, centreX = P.x + P.w / 2 - w / 2;
  const float middleY = P.y + P.h / 2 - h / 2;
  switch (s.anchorCorner) {
    case AnchorTopLeft:
      p->x = P.x, p->y = below;
      break;
    case AnchorTopCenter:
      p->x = centreX, p->y = below;
      break;
    case AnchorTopRight:
      p->x = P.x + P.w - w, p->y = below;
      break;
    case AnchorBottomLeft:
      p->x = P.x, p->y = above;
      break;
    case AnchorBottomCenter:
      p->x = centreX, p->y = above;
      break;
    case AnchorBottomRight:
      p->x = P.x + P.w - w, p->y = above;
      break;
    case AnchorLeftMiddle:
      p->x = P.x + P.w + g, p->y = middleY;
      break;
    case AnchorRightMiddle:
      p->x = P.x - g - w, p->y = middleY;
      break;
    default:
      p->x = P.x, p->y = P.y;
      break;
  }
  const ElInsets& st = p->c->Insets();
  if (st.top != -1) {
    p->y += st.top;
  } else if (st.bottom != -1) {
    p->y -= st.bottom;
  }
}

void ResolveAgainstStyle(ChildPlace* p, base::SizeF view, base::RectF in) {
  const ElStyle& st = p->c->style;
  const ElCold& s = p->c->Cold();
  const base::SizeF size{p->c->bounds.w, p->c->bounds.h};
  if (!(st.flags & StyleAnchorAtPoint)) {
    AnchoredPlacement r = AnchoredSideResolve(s.anchorRect, size, view, in, s.anchorSide, s.anchorAlign, s.anchorGap);
    p->x = r.x, p->y = r.y, p->side = r.side;
    return;
  }
  base::PointF at = ClampToView(CornerOrigin(s.anchorCorner, s.anchorPoint, size), size, view, in);
  p->x = at.x, p->y = at.y, p->side = AnchoredSideNone;
}

// Moves the descendants of an element `depth` levels below the walk's start.
void TranslateBelow(El* el, float dx, float dy, int depth) {
  if (depth + 1 >= kMaxTreeDepth) return;
  for (El* c = el->firstChild; c; c = c->next) {
    if (IsFixedAnchor(c)) continue;
    c->bounds.x += dx;
    c->bounds.y += dy;
    TranslateBelow(c, dx, dy, depth + 1);
  }
}

// `depth` is the child's own depth below the walk's start.
void PlaceChild(El* parent, El* c, base::SizeF view, base::RectF insets, int depth) {
  const u32 flags = c->style.flags;
  ChildPlace p{c, parent->bounds, c->bounds.x, c->bounds.y, AnchoredSideNone, (flags & kAnchoredFlags) != 0};
  PlaceHorizontal(&p, parent);
  PlaceVertical(&p, view.h);
  if (flags & StyleAnchorCenterX) p.x = p.parent.x + (p.parent.w - c->bounds.w) * 0.5f;
  if (flags & StyleAnchorCorner) PlaceAtParentCorner(&p);
  const float m = c->Cold().anchorMargin;
  const base::RectF in{insets.x + m, insets.y + m, insets.w + m, insets.h + m};
  if (flags & StyleAnchorSide) ResolveAgainstStyle(&p, view, in);
  if (p.anchored && view.w > 0 && view.h > 0) {
    base::PointF at = ClampToView(base::PointF{p.x, p.y}, base::SizeF{c->bounds.w, c->bounds.h}, view, in);
    p.x = at.x, p.y = at.y;
  }
  if (flags & StyleAnchorSide) {
    // Side-placed popups land on whole points so their borders stay crisp; std::round rounds
    // halves away from zero.
    p.x = std::round(p.x), p.y = std::round(p.y);
  }
  if (p.x != c->bounds.x || p.y != c->bounds.y) {
    const float dx = p.x - c->bounds.x, dy = p.y - c->bounds.y;
    c->bounds.x = p.x, c->bounds.y = p.y;
    TranslateBelow(c, dx, dy, depth);
  }
  if (p.anchored && c->Events().onPlaced && c->Events().onPlaced->fn) {
    const bool sideRect = (flags & StyleAnchorSide) && !(flags & StyleAnchorAtPoint);
    const AnchoredPlacement placed{p.x, p.y, c->bounds.w, c->bounds.h, p.side};
    c->Events().onPlaced->fn(sideRect ? c->Cold().anchorRect : p.parent, c->Events().onPlaced->ctx, &placed);
  }
}

bool TakesPlacement(const El* c) {
  const ElStyle& s = c->style;
  const bool anchored = (s.flags & kAnchoredFlags) != 0;
  const bool looseAbsolute = (s.flags & StyleAbsolute) && !(s.flags & StyleFixed);
  if (!anchored && !looseAbsolute) return false;
  const ElInsets& in = c->Insets();
  return anchored || FractionWithOffset(in.leftRel, in.left) || FractionWithOffset(in.rightRel, in.right);
}

// Places the children of an element `depth` levels below the walk's start, depth first.
void PlaceAnchoredBelow(El* el, base::SizeF view, base::RectF insets, int depth) {
  if (depth + 1 >= kMaxTreeDepth) return;
  for (El* c = el->firstChild; c; c = c->next) {
    PlaceAnchoredBelow(c, view, insets, depth + 1);
    if (TakesPlacement(c)) PlaceChild(el, c, view, insets, depth + 1);
  }
}

}  // namespace

base::PointF AnchorPosition(Anchor a, Bounds r, float gap) {
  switch (a) {
    case AnchorTopLeft:
      return {r.x, r.y + r.h + gap};
    case AnchorTopCenter:
      return {r.x + r.w / 2, r.y + r.h + gap};
    case AnchorTopRight:
      return {r.x + r.w, r.y + r.h + gap};
    case AnchorBottomLeft:
      return {r.x, r.y - gap};
    case AnchorBottomCenter:
      return {r.x + r.w / 2, r.y - gap};
    case AnchorBottomRight:
      return {r.x + r.w, r.y - gap};
    case AnchorLeftMiddle:
      return {r.x + r.w + gap, r.y + r.h / 2};
    case AnchorRightMiddle:
      return {r.x - gap, r.y + r.h / 2};
    default:
      return {r.x, r.y};
  }
}

AnchoredPlacement AnchoredCornerResolve(Anchor a, base::PointF p, base::SizeF size, base::SizeF viewport,
                                        base::RectF insets) {
  base::PointF at = ClampToView(CornerOrigin(a, p, size), size, viewport, insets);
  return AnchoredPlacement{at.x, at.y, size.w, size.h, AnchoredSideNone};
}

AnchoredPlacement AnchoredCornerResolve(Anchor a, base::PointF p, base::SizeF size, base::SizeF viewport,
                                        float margin) {
  return AnchoredCornerResolve(a, p, size, viewport, UniformInsets(margin));
}

AnchoredPlacement AnchoredSideResolve(Bounds a, base::SizeF size, base::SizeF viewport, base::RectF in, int side,
                                      int align, float gap) {
  const float l = in.x, r = in.y, t = in.w, b = in.h;
  const float maxX = std::max(viewport.w - r, l), maxY = std::max(viewport.h - b, t);
  const float above = std::max(a.y - t, 0.0f), below = std::max(maxY - (a.y + a.h), 0.0f);
  const float left = std::max(a.x - l, 0.0f), right = std::max(maxX - (a.x + a.w), 0.0f);
  const u8 chosen = ChooseSide(side, size, above, below, left, right);
  float alignedX = a.x, alignedY = a.y;
  if (align == 2) {
    alignedX = a.x + a.w - size.w, alignedY = a.y + a.h - size.h;
  } else if (align == 1) {
    alignedX = a.x + a.w / 2 - size.w / 2, alignedY = a.y + a.h / 2 - size.h / 2;
  }
  base::PointF at{alignedX, a.y - size.h - gap};
  if (chosen == AnchoredSideBottom) at = {alignedX, a.y + a.h + gap};
  if (chosen == AnchoredSideLeft) at = {a.x - size.w - gap, alignedY};
  if (chosen == AnchoredSideRight) at = {a.x + a.w + gap, alignedY};
  at = ClampToView(at, size, viewport, in);
  return AnchoredPlacement{at.x, at.y, size.w, size.h, chosen};
}

AnchoredPlacement AnchoredSideResolve(Bounds anchor, base::SizeF size, base::SizeF viewport, float margin, int side,
                                      int align, float gap) {
  return AnchoredSideResolve(anchor, size, viewport, UniformInsets(margin), side, align, gap);
}

bool LayoutMayPlace(const El* el) { return (el->style.flags & (kAnchoredFlags | StyleAbsolute)) != 0; }

void PlaceAnchored(El* el, float viewW, float viewH, base::RectF insets) {
  if (el) PlaceAnchoredBelow(el, base::SizeF{viewW, viewH}, insets, 0);
}

void TranslateSubtree(El* el, float dx, float dy) {
  if (el) TranslateBelow(el, dx, dy, 0);
}

void LayoutSetScrollY(El* el, float y) {
  if (!el || el->scrollY == y) return;
  const float dy = el->scrollY - y;
  el->scrollY = y;
  for (El* c = el->firstChild; c; c = c->next) {
    if (c->style.flags & (StyleAbsolute | StyleFixed)) continue;
    c->bounds.y += dy;
    TranslateBelow(c, 0, dy, 1);
  }
}

}  // namespace vorn
