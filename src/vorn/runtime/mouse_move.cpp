// Pointer moves and the pointer leaving the window: hover changes and tooltip requests, drag
// movement (more than 4 points from the press), drop targets under an element drag, drag-move
// listeners, slider drags, scrollbar thumb drags and the drag selection of the focused input
// with its edge autoscroll speed. Leaving the window ends a press only where keeping it would
// leave a resize or a selection drag stuck.

#include <cmath>

#include "vorn/elements/runtime_services.h"
#include "vorn/headless_components/runtime_services.h"
#include "vorn/runtime/cursor.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/layout_direction.h"
#include "vorn/runtime/pointer_links.h"
#include "vorn/runtime/scrollbar.h"
#include "vorn/runtime/slider_state.h"
#include "vorn/runtime/touch.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

namespace {

constexpr f32 kDragSlopSquared = 16;  // a drag moves once it is more than 4 points from the press

// Exact comparison is enough to tell whether the same record was hit again, and it also matches
// the width -1 rectangle used for "none".
bool SameBounds(const Bounds& a, const Bounds& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// The event is taken by value, so the caller's move keeps its own element fields and can be
// adapted for several elements.
MouseMoveEvent ForElement(MouseMoveEvent e, const Bounds& b) {
  e.elementX = b.x;
  e.elementY = b.y;
  e.elementW = b.w;
  e.elementH = b.h;
  return e;
}

// Hover and tooltip come from separate lookups, because the topmost hit need not be the record
// that carries the tip. Requests are made on changes only, so moving about within one element does
// not ask for its tooltip again.
void UpdateHover(Window* w, const MouseMoveEvent& move) {
  PointerState& p = w->ptr;
  int top = HitTopmostAt(&w->paint, move.x, move.y);
  int id = top >= 0 ? w->paint.hits[top].id : 0;
  int tip = HitTipAt(&w->paint, move.x, move.y);
  const HitRect* r = tip >= 0 ? &w->paint.hits[tip] : nullptr;
  // A tip-only record is remembered by its bounds, with width -1 for none. Entering or leaving one
  // therefore counts as a change even when hoveredId stays the same.
  Bounds tipOnly = r && (r->flags & HitTipOnly) ? r->bounds : Bounds{0, 0, -1, 0};
  if (id == p.hoveredId && SameBounds(tipOnly, p.tipOnlyHovered)) return;
  p.tipOnlyHovered = tipOnly;
  if (id != p.hoveredId) {
    int old = p.hoveredId;
    p.hoveredId = id;
    WindowHoverChanged(w, old, id);
  }
  // A record whose bounds equal tooltipSuppress gets no tooltip; the branch below hides one
  // instead. DispatchMouseMove lifts the suppression once the pointer is outside those bounds.
  if (r && !SameBounds(p.tooltipSuppress, r->bounds)) {
    p.tooltipRequested = true;
    w->tooltipElementId = r->id;
    w->tooltipHoverAsked = true;
    // No placement (-1) is automatic; the element's own delay, or the default when it has none.
    TooltipRequestShow(w, r->tooltip, r->bounds, r->tooltipPlacement < 0 ? u8(255) : u8(r->tooltipPlacement), false,
                       r->tipDelay, r->tip2);
  } else {
    p.tooltipRequested = false;
    TooltipRequestHide(w);
  }
  AppInvalidate(w);
}

bool OverPointerPainter(const Window* w, f32 x, f32 y) {
  for (const Bounds& b : w->paint.pointerPainters)
    if (BoundsContain(b, x, y)) return true;
  return false;
}

// A move over a painter that draws by the pointer's position is a new picture there; so is the
// move that leaves it, which takes its hover away.
void FollowPointerPainters(Window* w, const MouseMoveEvent& move) {
  bool over = OverPointerPainter(w, move.x, move.y);
  if (over || w->ptr.overPointerPainter) AppInvalidate(w);
  w->ptr.overPointerPainter = over;
}

// Outside an element drag nothing is touched. During one the target is cleared and searched for
// again on each move, so leaving a target unsets it. The scan runs from the last record back:
// where matching targets overlap, the later one wins, and records of another kind are passed over.
void UpdateDropTarget(Window* w, const MouseMoveEvent& move) {
  PointerState& p = w->ptr;
  if (!p.drag.kind.s) return;
  w->dragOverId = 0;
  for (int i = w->paint.hits.len - 1; i >= 0; i--) {
    const HitRect& r = w->paint.hits[i];
    if (!r.dropKind.s || base::StrCmp(r.dropKind, p.drag.kind) != 0) continue;
    if (!BoundsContain(r.bounds, move.x, move.y)) continue;
    w->dragOverId = (u64)(i64)r.id;
    return;
  }
}

// With a button held, the listeners along the chain from the pressed element are called, each with
// the move adapted to its own bounds; otherwise only the pressed element is considered. Neither
// the listeners nor the slider waits for dragMoved, so they follow from the first move.
void DragMoves(Window* w, const MouseMoveEvent& move) {
  int pressed = HitPressedRect(w);
  if (pressed < 0) return;
  int chain[kHitChainMax];
  int n = w->buttonsHeld ? HitChainFrom(&w->paint, pressed, chain, kHitChainMax) : 1;
  if (!w->buttonsHeld) chain[0] = pressed;
  for (int i = 0; i < n; i++) {
    // A copy keeps the listener and bounds valid for this step even if the call changes the hit
    // list.
    const HitRect r = w->paint.hits[chain[i]];
    if (r.onDragMove.Empty()) continue;
    DragMoveEvent e{w->ptr.drag, ForElement(move, r.bounds), r.bounds};
    ListenerCall(w->app, w, r.onDragMove, &e);
  }
  const HitRect& r = w->paint.hits[pressed];
  if (r.slider && w->buttonsHeld) {
    bool rtl = LayoutDirectionGlobal(w->app) == LayoutRtl;
    if (SliderUpdateByPosition(r.slider, r.sliderAxis, base::PointF{move.x, move.y}, w->ptr.touchSliderGrab, rtl)) {
      SliderNotify(w->app, w, r.slider, 0);
      AppInvalidate(w);
    }
  }
}

// Extends the selection to the text position under the pointer. An anchor offset of 0 or more
// selects the columnar form; a negative one means an ordinary selection, which also needs the
// affinity.
void InputDragSelect(Window* w, const MouseMoveEvent& move) {
  InputState* input = w->focusedInput;
  if (!input || !input->dragSelecting || !w->buttonsHeld) return;
  input->dragPoint = base::PointF{move.x, move.y};
  input->dragPointTracked = true;
  u8 affinity = 0;
  int column = 0;
  int at = InputIndexForPosition(input, &w->paint, move.x, move.y, &affinity, &column);
  if (input->columnarAnchor.offset >= 0) {
    InputBuildColumnarSelection(input, w->app, w, input->columnarAnchor, ColumnarPoint{at, column});
  } else {
    InputSelectToWithAffinity(input, w->app, w, at, affinity);
  }
  // A speed of 0 stops the autoscroll; any other value marks it running and asks for a frame.
  input->autoscrollSpeed = InputAutoscrollSpeed(input, move.y);
  input->autoscrollRunning = input->autoscrollSpeed != 0;
  if (input->autoscrollRunning) AppInvalidate(w);
}

}  // namespace

// The window's pointer state is brought up to date before any listener runs. The result is true
// only when a scrollbar thumb drag took the move.
bool DispatchMouseMove(Window* w, const MouseMoveEvent& move) {
  if (!w) return false;
  PointerState& p = w->ptr;
  w->pointerX = move.x;
  w->pointerY = move.y;
  p.inside = true;
  // The window still counts the left button as held but the event says none is, so the release
  // never arrived. It is made up here, before hover and drag handling, so that the old press does
  // not go on as a drag.
  if ((w->buttonsHeld & (1 << MouseLeft)) && !move.buttonHeld) {
    PlatformInput up = InputMouseUp(p.pressedButton, move.x, move.y, move.modifiers, 1);
    DispatchMouseUp(w, up.r.mouse, true);
  }
  // Must come before UpdateHover, which compares against this rectangle. Width -1 means nothing is
  // suppressed.
  if (p.tooltipSuppress.w >= 0 && !BoundsContain(p.tooltipSuppress, move.x, move.y))
    p.tooltipSuppress = Bounds{0, 0, -1, 0};
  if (p.keyboardMode) {
    p.keyboardMode = false;
    AppInvalidate(w);
  }
  w->heldModifiers = ModifiersBits(move.modifiers);
  w->paint.modifiers = w->heldModifiers;
  // Returning here also skips the move listeners and all drag handling below.
  if (InputHoverLinkAt(w, move.x, move.y)) {  // the link's own hover: nothing below it reacts
    UpdateCursor(w, move.x, move.y);
    AppInvalidate(w);
    return false;
  }
  UpdateCursor(w, move.x, move.y);
  UpdateHover(w, move);
  FollowPointerPainters(w, move);
  TooltipUpdateLinkAtPointer(w);
  if (!p.drag.kind.s) WindowSelectionDrag(w, move.x, move.y);
  ListenerCall(w->app, w, w->onMouseMove, &move);
  // Looked up after the window-wide listener has run, so the index fits the hit list as it now
  // stands. Only this topmost record is told of the move; the records beneath it are not.
  int top = HitTopmostAt(&w->paint, move.x, move.y);
  if (top >= 0 && !w->paint.hits[top].onMouseMove.Empty()) {
    const HitRect r = w->paint.hits[top];
    MouseMoveEvent copy = ForElement(move, r.bounds);
    ListenerCall(w->app, w, r.onMouseMove, &copy);
  }
  if (w->buttonsHeld && !p.dragMoved) {
    f32 dx = move.x - p.pressPos.x, dy = move.y - p.pressPos.y;
    // Once set, the flag stays set for later moves even if the pointer returns to the press point.
    // The test is strict: an offset of (4, 0) gives 16 and does not count, while (3, 3) gives 18
    // and does.
    if (dx * dx + dy * dy > kDragSlopSquared) p.dragMoved = true;
  }
  UpdateDropTarget(w, move);
  DragMoves(w, move);
  bool consumed = false;
  // A consumed move skips the general redraw request below, though the drag selection still gets
  // its turn.
  if ((w->buttonsHeld & (1 << MouseLeft)) && p.scrollbarDragging) consumed = ScrollbarDrag(w, move.x, move.y, false);
  InputDragSelect(w, move);
  if (w->buttonsHeld && !consumed) AppInvalidate(w);
  return consumed;
}

void DispatchMouseExit(Window* w, const MouseExitEvent& exit) {
  if (!w) return;
  PointerState& p = w->ptr;
  // A held press normally survives the exit, so a drag can continue outside the window. It is
  // ended for a resize cursor, for a text selection in progress, or when the event reports no
  // button held.
  if (w->buttonsHeld) {
    int pressed = HitPressedRect(w);
    u8 cursor = pressed >= 0 ? w->paint.hits[pressed].cursor : (u8)CursorDefault;
    bool resizing = cursor == CursorResizeLeftRight || cursor == CursorResizeUpDown;
    bool selecting = (w->selection && w->selection->selecting) || (w->focusedInput && w->focusedInput->dragSelecting);
    if (resizing || !exit.buttonHeld || selecting) {
      // The release is placed at the last known pointer position with the last known modifiers,
      // both recorded by DispatchMouseMove. It is dispatched before the inside flag and the hover
      // are cleared below.
      PlatformInput up =
          InputMouseUp(p.pressedButton, w->pointerX, w->pointerY, ModifiersFromBits(w->heldModifiers), 1);
      DispatchMouseUp(w, up.r.mouse, true);
    }
  } else {
    p.auxPressId = 0;
  }
  p.inside = false;
  // Back to the "none" marker, so that coming in again over the same tip-only record counts as a
  // change in UpdateHover.
  p.tipOnlyHovered = Bounds{0, 0, -1, 0};
  p.overPointerPainter = false;
  if (p.hoveredId != 0) {
    int old = p.hoveredId;
    // Cleared before the notification, so code it runs already sees that nothing is hovered.
    p.hoveredId = 0;
    WindowHoverChanged(w, old, 0);
  }
  TooltipUpdateLinkAtPointer(w);
  if (p.tooltipRequested) {
    p.tooltipRequested = false;
    TooltipRequestHide(w);
  }
  ListenerCall(w->app, w, w->onMouseExit, &exit);
  AppInvalidate(w);
}

}  // namespace vorn
