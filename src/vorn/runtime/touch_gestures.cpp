// Pinches, gestures and touch records. Pinch and gesture listeners run from the topmost element
// at the point (the gesture anchor while a gesture is active) up to the root until one consumes
// the record; an unconsumed pan becomes a precise wheel step. A touch that a listener consumes
// at its start is captured: the rest of that touch goes to the capturing listener alone, until
// the touch finishes. Ten captures can be held at once.

#include <cmath>

#include "vorn/elements/runtime_services.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/touch.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

base::PointF RoutedPoint(Window* w, f32 x, f32 y) {
  return w->ptr.gestureActive ? w->ptr.gestureAnchor : base::PointF{x, y};
}

// Walks the chain at a point with the listener that pick() selects; the record's propagate
// byte is set before each call. True when a listener consumed it (that listener in taken).
template <class E, class Pick>
bool WalkConsumable(Window* w, base::PointF at, const E& e, Pick pick, Listener* taken = nullptr) {
  int chain[kHitChainMax];
  int n = HitChainAt(&w->paint, at.x, at.y, chain, kHitChainMax);
  for (int i = 0; i < n; i++) {
    Listener l = pick(w->paint.hits[chain[i]]);
    if (l.Empty()) continue;
    E copy = e;
    copy.propagate = 1;
    ListenerCall(w->app, w, l, &copy);
    if (copy.propagate) continue;
    if (taken) *taken = l;
    return true;
  }
  return false;
}

TouchCapture* FreeSlot(Window* w, u32 touchId) {
  for (TouchCapture& c : w->ptr.captures) {
    if (!c.listener.Empty() && c.touchId == touchId) return &c;
  }
  for (TouchCapture& c : w->ptr.captures) {
    if (c.listener.Empty()) return &c;
  }
  return nullptr;
}

}  // namespace

TouchCapture* TouchCaptureFind(Window* w, u32 touchId) {
  if (!w) return nullptr;
  for (TouchCapture& c : w->ptr.captures) {
    if (!c.listener.Empty() && c.touchId == touchId) return &c;
  }
  return nullptr;
}

bool WindowTouchKept(Window* w, u32 touchId) { return TouchCaptureFind(w, touchId) != nullptr; }

void WindowGestureBegin(Window* w, f32 x, f32 y) {
  if (!w) return;
  w->ptr.gestureActive = true;
  w->ptr.gestureAnchor = base::PointF{x, y};
}

void WindowGestureEnd(Window* w) {
  if (w) w->ptr.gestureActive = false;
}

bool WindowWantsGestures(Window* w, f32 x, f32 y) {
  if (!w) return false;
  int chain[kHitChainMax];
  int n = HitChainAt(&w->paint, x, y, chain, kHitChainMax);
  for (int i = 0; i < n; i++) {
    if (!w->paint.hits[chain[i]].onGesture.Empty()) return true;
  }
  return false;
}

void DispatchPinch(Window* w, const PinchEvent& pinch) {
  if (!w) return;
  WalkConsumable(w, RoutedPoint(w, pinch.x, pinch.y), pinch, [](const HitRect& r) { return r.onPinch; });
  AppInvalidate(w);
}

void DispatchGesture(Window* w, const GestureEvent& gesture) {
  if (!w) return;
  base::PointF at = RoutedPoint(w, gesture.x, gesture.y);
  bool taken = WalkConsumable(w, at, gesture, [](const HitRect& r) { return r.onGesture; });
  if (!taken && gesture.kind == GesturePan) {
    PlatformInput wheel = InputScrollWheel(at.x, at.y, gesture.dx, gesture.dy, true, gesture.modifiers, gesture.phase);
    DispatchScrollWheel(w, wheel.r.wheel);
    return;
  }
  AppInvalidate(w);
}

void DispatchTouch(Window* w, const TouchEvent& touch) {
  if (!w) return;
  if (touch.phase == TouchBegan) {
    if (TouchCapture* old = TouchCaptureFind(w, touch.touchId)) old->listener = Listener{};
    Listener l;
    if (WalkConsumable(
            w, base::PointF{touch.x, touch.y}, touch, [](const HitRect& r) { return r.onTouch; }, &l)) {
      if (TouchCapture* slot = FreeSlot(w, touch.touchId)) *slot = TouchCapture{touch.touchId, l};
    }
    AppInvalidate(w);
    return;
  }
  TouchCapture* c = TouchCaptureFind(w, touch.touchId);
  if (!c) return;
  Listener l = c->listener;
  if (TouchPhaseFinished(touch.phase)) c->listener = Listener{};
  TouchEvent copy = touch;
  copy.propagate = 1;
  ListenerCall(w->app, w, l, &copy);
  AppInvalidate(w);
}

f32 TouchZoomDelta(TouchZoom* zoom, f32 distance, u8 phase) {
  if (!zoom) return 0;
  if (phase == TouchBegan || !(zoom->startDistance > 0)) {
    zoom->startDistance = distance;
    zoom->lastDistance = distance;
    return 0;
  }
  f32 step = (distance - zoom->lastDistance) / zoom->startDistance;
  zoom->lastDistance = distance;
  if (TouchPhaseFinished(phase)) {
    zoom->startDistance = 0;
    zoom->lastDistance = 0;
  }
  return step;
}

}  // namespace vorn
