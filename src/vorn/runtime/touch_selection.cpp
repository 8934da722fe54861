// The touch side of the window text selection: the handle snapshot that touch input tests,
// starting a handle drag (the dragged handle becomes the moving end), dragging and releasing the
// selection, and whether the window holds a selection at all. Handle touch areas are larger
// than the handles so that a finger can hit them: 44 points wide, reaching 12 points beyond the
// handle's outer end. A custom selection owner, while installed, answers all of this itself.

#include <cmath>
#include <utility>

#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/touch.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

namespace {

constexpr f32 kHandleHalfWidth = 22;
constexpr f32 kHandleReach = 12;

}  // namespace

bool RectFContains(const base::RectF& r, base::PointF p) {
  return p.x >= r.x && p.y >= r.y && p.x < r.x + r.w && p.y < r.y + r.h;
}

// --- Records ---

TouchSelectionSnapshot TouchSelectionSnapshot::New(Bounds start_handle, Bounds end_handle) {
  TouchSelectionSnapshot t;
  t.start_handle = start_handle;
  t.end_handle = end_handle;
  t.start_visible = t.end_visible = true;
  return t;
}

TouchSelectionSnapshot TouchSelectionSnapshot::WithEdgeVisible(SelectionEdge edge, bool visible) const {
  TouchSelectionSnapshot t = *this;
  (edge == SelectionStart ? t.start_visible : t.end_visible) = visible;
  return t;
}

TouchSelectionSnapshot TouchSelectionSnapshot::WithMenuOpen(bool open) const {
  TouchSelectionSnapshot t = *this;
  t.menu_open = open;
  return t;
}

TouchSelectionSnapshot TouchSelectionSnapshot::WithDragging(SelectionEdge edge) const {
  TouchSelectionSnapshot t = *this;
  t.dragging_edge = edge;
  t.dragging = true;
  return t;
}

TouchSelectionSnapshot TouchSelectionSnapshot::WithoutDragging() const {
  TouchSelectionSnapshot t = *this;
  t.dragging = false;
  return t;
}

bool TouchSelectionSnapshot::BoundsOfVisible(Bounds* out) const {
  if (!start_visible && !end_visible) return false;
  Bounds b = start_visible ? start_handle : end_handle;
  if (start_visible && end_visible) {
    f32 x0 = std::fmin(b.x, end_handle.x), y0 = std::fmin(b.y, end_handle.y);
    f32 x1 = std::fmax(b.x + b.w, end_handle.x + end_handle.w), y1 = std::fmax(b.y + b.h, end_handle.y + end_handle.h);
    b = Bounds{x0, y0, x1 - x0, y1 - y0};
  }
  if (out) *out = b;
  return true;
}

Bounds TouchCaretLineBox(base::PointF point, float height) { return Bounds{point.x, point.y, 0, height}; }

Bounds TouchHandle::BarBounds(Bounds line) {
  return Bounds{line.x - kTouchStemWidth / 2, line.y, kTouchStemWidth, line.h};
}

Bounds TouchHandle::KnobBounds(SelectionEdge edge, Bounds line) {
  f32 d = 2 * kTouchKnobRadius;
  return Bounds{line.x - kTouchKnobRadius, edge == SelectionStart ? line.y - d : line.y + line.h, d, d};
}

bool TouchCaretInView(Bounds caret, Bounds view) {
  return caret.y + caret.h > view.y && caret.y < view.y + view.h && caret.x >= view.x && caret.x <= view.x + view.w;
}

TouchEdgeDrag TouchEdgeDrag::Begin(SelectionEdge edge, Bounds handle, base::PointF pointer) {
  TouchEdgeDrag d;
  d.edge = edge;
  d.offset_x = handle.x + handle.w * 0.5f - pointer.x;
  d.offset_y = handle.y + handle.h * 0.5f - pointer.y;
  return d;
}

// --- Window selection ---

base::RectF TouchHandle::HitBounds(u8 edge, Bounds handle) {
  base::RectF area{handle.x - kHandleHalfWidth, handle.y, 2 * kHandleHalfWidth, handle.h};
  if (edge == SelectionStart) {
    area.y -= kHandleReach;
    area.h += kHandleReach;
  } else {
    area.h += kHandleReach;
  }
  return area;
}

bool WindowSelectionHas(Window* w) {
  if (!w || !w->selection) return false;
  if (w->selection->hasTouchSource) {
    const TouchSelectionSource* o = nullptr;
    void* state = WindowSelectionTouchSourceState(w, &o);
    return state && o->snapshot && o->snapshot(state, w, nullptr);
  }
  const WindowSelection* s = w->selection;
  if (s->selectAllView.Valid() && EntityGet(w->app, s->selectAllView)) return true;
  // A caret is no selection, and ends waiting for a reflow do not yet name any text.
  return s->HasRange() && !s->pendingReflow.valid;
}

bool WindowSelectionTouchSnapshot(Window* w, TouchSelectionSnapshot* out) {
  if (!w || !w->selection || !out) return false;
  WindowSelection* s = w->selection;
  if (s->hasTouchSource) {
    const TouchSelectionSource* o = nullptr;
    void* state = WindowSelectionTouchSourceState(w, &o);
    return state && o->snapshot && o->snapshot(state, w, out);
  }
  if (!s->touchActive || !s->painted || !WindowSelectionHas(w)) return false;
  *out = s->paintedTouchGeometry;
  if (s->edgeDragActive) *out = out->WithDragging(SelectionEdge(s->dragEdge));
  *out = out->WithMenuOpen(s->editMenuOpen && !s->edgeDragActive);
  return true;
}

void WindowSelectionBeginTouchEdgeDrag(Window* w, u8 edge, Bounds handle, base::PointF point) {
  WindowSelection* s = WindowSelectionEnsure(w);
  if (!s) return;
  TouchEdgeDrag drag = TouchEdgeDrag::Begin(SelectionEdge(edge), handle, point);
  s->edgeDragActive = true;
  s->dragEdge = edge;
  s->grabOffset = base::PointF{drag.offset_x, drag.offset_y};
  s->editMenuOpen = false;
  if (s->hasTouchSource) return;  // the source moves its own ends as it is told the drag
  // A drag moves the focus: the dragged handle's end becomes it, the other end the anchor. Ends
  // waiting for a re-layout are order markers of the record's points, which its drag orders.
  bool startIsFocus = s->focus < s->anchor;
  if (!s->pendingReflow.valid && (edge == SelectionStart) != startIsFocus) {
    std::swap(s->anchor, s->focus);
    std::swap(s->anchorPoint, s->focusPoint);
  }
  s->selecting = true;
  WindowSelectionPublish(w);
}

void WindowSelectionDrag(Window* w, f32 x, f32 y) {
  if (!w || !w->selection) return;
  WindowSelection* s = w->selection;
  if (s->hasTouchSource) {
    const TouchSelectionSource* o = nullptr;
    void* state = WindowSelectionTouchSourceState(w, &o);
    u8 edge = s->edgeDragActive ? s->dragEdge : s->touchSourceDragState;
    if (state && o->drag) {
      u8 now = o->drag(state, w, edge, x, y);
      if (w->selection) w->selection->touchSourceDragState = now;
    }
    return;
  }
  if (!s->selecting) return;
  WindowSelectionDragAt(w, x, y);
  WindowSelectionUpdateAutoScroll(w, base::PointF{x, y});
  WindowSelectionPublish(w);
}

void WindowSelectionRelease(Window* w) {
  if (!w || !w->selection) return;
  WindowSelection* s = w->selection;
  if (s->hasTouchSource) {
    const TouchSelectionSource* o = nullptr;
    void* state = WindowSelectionTouchSourceState(w, &o);
    if (state && o->release) o->release(state, w);
  }
  s->edgeDragActive = false;
  ParticipantAutoScroll(w, s->lastDragPoint, true);
  s->autoscrollRunning = false;
  s->autoscrollSpeed = 0;
  s->selecting = false;
  WindowSelectionPublish(w);
}

void WindowSelectionRegisterTouchUi(Window* w, Bounds area) {
  WindowSelection* s = WindowSelectionEnsure(w);
  if (!s) return;
  s->editMenuRect = base::RectF{area.x, area.y, area.w, area.h};
  s->touchUiRegistered = true;
  s->touchUiRegisteredThisFrame = true;
}

void WindowSelectionSelectAllTouched(Window* w) {
  if (!w || !w->selection) return;
  WindowSelection* s = w->selection;
  EntityId owner = s->anchorParticipant.Valid() ? s->anchorParticipant : s->selectAllView;
  for (int i = 0; !owner.Valid() && s->anchor >= 0 && i < w->paint.textHits.len; i++) {
    const TextHit& h = w->paint.textHits[i];
    if (s->anchor >= h.textStart && s->anchor <= h.textStart + h.text.len) owner = h.owner;
  }
  if (!owner.Valid()) return;
  WindowSelectionSelectAll(w, owner);
  s->touchActive = true;
}

}  // namespace vorn
