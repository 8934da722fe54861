// Routing of platform input records to their handlers, the hit chain over the last painted
// frame's hit rectangles, and the synthetic inputs of timers and activation. A parent index
// must point before its child (the painter records parents first); any other index ends a chain,
// so a damaged list can never make a walk loop.

#include "vorn/runtime/input_dispatch.h"

#include "vorn/elements/runtime_services.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"

namespace vorn {

// The index refers to the hit list as it stands now, so use it before the next frame records its
// own. The -1 for a null context lets callers such as HitTestRect skip their own null check.
int HitTopmostAt(const PaintCtx* pc, f32 x, f32 y) {
  if (!pc) return -1;
  for (int i = pc->hits.len - 1; i >= 0; i--) {
    if (!(pc->hits[i].flags & HitTipOnly) && BoundsContain(pc->hits[i].bounds, x, y)) return i;
  }
  return -1;
}

int HitTipAt(const PaintCtx* pc, f32 x, f32 y) {
  if (!pc) return -1;
  for (int i = pc->hits.len - 1; i >= 0; i--) {
    const HitRect& r = pc->hits[i];
    if (!BoundsContain(r.bounds, x, y)) continue;
    if (r.flags & HitTipOnly) return i;
    // The topmost ordinary rectangle decides alone: with a tip at index 2 and a plain rectangle at
    // index 5 over it, the result is -1, so a covered tip never shows through.
    return r.tooltip.len > 0 ? i : -1;
  }
  return -1;
}

// The event is taken by value, so the caller's copy keeps its own phase and bounds and can be
// handed to the next element.
MouseButtonEvent ButtonEventForElement(MouseButtonEvent e, const HitRect& r, u8 phase) {
  e.phase = phase;
  e.elementX = r.bounds.x;
  e.elementY = r.bounds.y;
  e.elementW = r.bounds.w;
  e.elementH = r.bounds.h;
  return e;
}

int HitPressedRect(Window* w) {
  // Id 0 means no press; without this check the search would match rectangles that carry no id.
  if (!w || w->ptr.pressedId == 0) return -1;
  for (int i = w->paint.hits.len - 1; i >= 0; i--) {
    if (w->paint.hits[i].id == w->ptr.pressedId) return i;
  }
  return -1;
}

// With parents 7 to 3, 3 to 0 and 0 to -1, starting at 7 writes 7, 3, 0 and returns 3. A start of
// -1 returns 0, and a full buffer drops the outermost ancestors.
int HitChainFrom(const PaintCtx* pc, int index, int* chain, int cap) {
  int n = 0;
  while (pc && index >= 0 && index < pc->hits.len && n < cap) {
    chain[n++] = index;
    int parent = pc->hits[index].parent;
    if (parent >= index) break;
    index = parent;
  }
  return n;
}

int HitChainAt(const PaintCtx* pc, f32 x, f32 y, int* chain, int cap) {
  return HitChainFrom(pc, HitTopmostAt(pc, x, y), chain, cap);
}

void WindowDispatchInput(Window* w, const PlatformInput* in) {
  if (!w || !in) return;
  // The kind alone selects which union member is read, so it must match the member that was filled
  // in.
  switch (in->kind) {
    case InputKindMouseDown:
      DispatchMousePress(w, in->r.mouse);
      break;
    case InputKindMouseUp:
      // Releases arriving here are always real ones; the record has no cancel field, so cancelled
      // releases call DispatchMouseUp directly.
      DispatchMouseUp(w, in->r.mouse, false);
      break;
    case InputKindMouseMove:
      DispatchMouseMove(w, in->r.move);
      break;
    case InputKindMouseExited:
      DispatchMouseExit(w, in->r.exit);
      break;
    case InputKindScrollWheel:
      DispatchScrollWheel(w, in->r.wheel);
      break;
    case InputKindTouchDrag:
      DispatchTouchDrag(w, in->r.drag);
      break;
    case InputKindLongPress:
      DispatchLongPress(w, in->r.drag);
      break;
    case InputKindDrop:
      DispatchDrop(w, in->r.drop);
      break;
    case InputKindPinch:
      DispatchPinch(w, in->r.pinch);
      break;
    case InputKindGesture:
      DispatchGesture(w, in->r.gesture);
      break;
    case InputKindTouch:
      DispatchTouch(w, in->r.touch);
      break;
    default:
      break;
  }
}

void WindowDispatchLongPress(Window* w, base::PointF at) {
  if (!w) return;
  // Start and current are the same point, which describes a touch that has not moved.
  PlatformInput in = InputLongPress(TouchBegan, at, at);
  WindowDispatchInput(w, &in);
}

void WindowDispatchScrollWheel(Window* w, base::PointF at, float dx, float dy) {
  if (!w) return;
  PlatformInput in = InputScrollWheel(at.x, at.y, dx, dy, true, Modifiers{}, TouchMoved);
  WindowDispatchInput(w, &in);
}

void WindowDispatchMouseUp(Window* w, float x, float y, int button, int clickCount, bool cancelled) {
  // The range check must come before the narrowing to u8, where 256 would turn into 0, the left
  // button.
  if (!w || button < 0 || button > 2) return;
  PlatformInput in =
      InputMouseUp((u8)button, x, y, ModifiersFromBits(w->heldModifiers), clickCount < 1 ? 1 : clickCount);
  DispatchMouseUp(w, in.r.mouse, cancelled);
}

void WindowDispatchCancelledMouseUp(Window* w) {
  // With no button held there is nothing to cancel, so no release is made up.
  if (!w || !w->buttonsHeld) return;
  PlatformInput in =
      InputMouseUp(w->ptr.pressedButton, w->pointerX, w->pointerY, ModifiersFromBits(w->heldModifiers), 1);
  DispatchMouseUp(w, in.r.mouse, true);
}

}  // namespace vorn
