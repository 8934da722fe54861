// Touch drags and long presses as the touch host reports them. A touch drag decides at its
// start what it drags (a scrollbar thumb, a selection handle of the window or of the focused
// input, else a slider) and keeps to that until it finishes. A long press goes to the input
// under it when the input takes it, else to the elements, else it starts a word selection that
// the rest of the press extends.

#include "vorn/base/kit_clock.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/headless_components/runtime_services.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/layout_direction.h"
#include "vorn/runtime/scrollbar.h"
#include "vorn/runtime/slider_state.h"
#include "vorn/runtime/touch.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

namespace {

bool SelectionHandleDrag(Window* w) { return w->selection && w->selection->edgeDragActive; }

// The visible handle of a snapshot whose touch area holds the point (start handle first).
bool HandleAt(const TouchSelectionSnapshot& snap, base::PointF at, u8* edge) {
  for (u8 e : {u8(SelectionStart), u8(SelectionEnd)}) {
    if (snap.IsEdgeVisible(e) && RectFContains(TouchHandle::HitBounds(e, snap.Edge(e)), at)) {
      *edge = e;
      return true;
    }
  }
  return false;
}

// Began, step 2: a scrollbar under the start point takes the touch; true when it grabbed the thumb.
bool GrabScrollbar(Window* w, const TouchDragEvent& d) {
  PointerState& p = w->ptr;
  u8 axis = 0;
  ScrollRect* a = ScrollbarAt(&w->paint, d.start.x, d.start.y, &axis);
  if (!a || ScrollbarCovered(&w->paint, a, d.start.x, d.start.y)) return false;
  p.touchScrollbar = ScrollbarPress(w, a, d.start.x, d.start.y, axis == 1, ScrollbarTouch);
  if (!p.touchScrollbar) return false;
  if (d.current.x != d.start.x || d.current.y != d.start.y) ScrollbarDrag(w, d.current.x, d.current.y, true);
  return true;
}

void BeginHandleDrags(Window* w, const TouchDragEvent& d) {
  TouchSelectionSnapshot snap;
  u8 edge = 0;
  if (WindowSelectionTouchSnapshot(w, &snap) && HandleAt(snap, d.current, &edge)) {
    WindowSelectionBeginTouchEdgeDrag(w, edge, snap.Edge(edge), d.current);
    return;
  }
  InputState* input = w->focusedInput;
  if (!input || SelectionHandleDrag(w)) return;
  TouchSelectionSnapshot inputSnap;
  if (!InputTouchSelection(input, w, &inputSnap) || inputSnap.IsEmpty()) return;
  if (!HandleAt(inputSnap, d.current, &edge)) return;
  InputBeginEdgeDrag(input, w->app, w, edge, d.current);
  w->ptr.inputHandle = true;
}

void TouchDragBegan(Window* w, const TouchDragEvent& d) {
  PointerState& p = w->ptr;
  BaseNoteTouch(w->app);
  p.touchOrigin = true;
  p.touchScrollbar = false;
  p.scrollbarDragging = false;
  if (w->selection) w->selection->edgeDragActive = false;
  if (GrabScrollbar(w, d)) {
    p.inputHandle = false;
    SliderTouchDrag(w, d, false);
    return;
  }
  BeginHandleDrags(w, d);
  SliderTouchDrag(w, d, !p.inputHandle && !SelectionHandleDrag(w));
}

void TouchScrollbarStep(Window* w, const TouchDragEvent& d) {
  PointerState& p = w->ptr;
  if (d.phase == TouchMoved || d.phase == TouchEnded) ScrollbarDrag(w, d.current.x, d.current.y, d.phase == TouchEnded);
  if (!TouchPhaseFinished(d.phase)) return;
  ScrollbarFlush(w, TimeNow());
  p.touchScrollbar = false;
  p.scrollbarDragging = false;
  p.scrollbarAreaId = 0;
  p.scrollbarState = nullptr;
}

void SelectionHandleStep(Window* w, const TouchDragEvent& d) {
  WindowSelection* s = w->selection;
  if (d.phase == TouchMoved) WindowSelectionDrag(w, d.current.x + s->grabOffset.x, d.current.y + s->grabOffset.y);
  if (TouchPhaseFinished(d.phase)) {
    WindowSelectionRelease(w);
    s->edgeDragActive = false;
    if (d.phase == TouchEnded) s->editMenuOpen = WindowSelectionHas(w);
  }
  AppInvalidate(w);
}

bool SliderPainted(Window* w, const SliderState* s) {
  for (int i = 0; i < w->paint.hits.len; i++) {
    if (w->paint.hits[i].slider == s) return true;
  }
  return false;
}

void EndTouchSlider(Window* w) {
  SliderState* s = w->ptr.touchSlider;
  w->ptr.touchSlider = nullptr;
  if (!s || !SliderPainted(w, s) || !s->pressed) return;
  s->pressed = false;
  s->dragging = false;
  SliderNotify(w->app, w, s, 1);
}

void StartTouchSlider(Window* w, const TouchDragEvent& d) {
  const HitRect* r = SliderHitAt(w, d.start);
  if (!r) return;
  SliderState* s = r->slider;
  if (s->track.w <= 0 && s->track.h <= 0) s->track = r->bounds;
  PointerState& p = w->ptr;
  p.touchSlider = s;
  p.touchSliderAxis = r->sliderAxis;
  bool rtl = LayoutDirectionGlobal(w->app) == LayoutRtl;
  p.touchSliderGrab = SliderIsStartAt(s, r->sliderAxis, d.start, rtl);
  s->pressed = true;
}

}  // namespace

void DispatchTouchDrag(Window* w, const TouchDragEvent& d) {
  if (!w) return;
  PointerState& p = w->ptr;
  if (d.phase == TouchBegan) {
    TouchDragBegan(w, d);
  } else if (p.touchSlider) {
    SliderTouchDrag(w, d, false);
  } else if (p.touchScrollbar) {
    TouchScrollbarStep(w, d);
  } else if (p.inputHandle) {
    if (d.phase == TouchMoved) InputUpdateEdgeDrag(w->focusedInput, w->app, w, d.current);
    if (TouchPhaseFinished(d.phase)) {
      InputEndEdgeDrag(w->focusedInput, w->app, w);
      p.inputHandle = false;
    }
    AppInvalidate(w);
  } else if (SelectionHandleDrag(w)) {
    SelectionHandleStep(w, d);
  }
}

void SliderTouchDrag(Window* w, const TouchDragEvent& d, bool allowStart) {
  if (!w) return;
  PointerState& p = w->ptr;
  if (d.phase == TouchBegan) {
    EndTouchSlider(w);
    if (allowStart) StartTouchSlider(w, d);
    return;
  }
  SliderState* s = p.touchSlider;
  if (!s) return;
  if (!SliderPainted(w, s)) {
    p.touchSlider = nullptr;
  } else if (TouchPhaseFinished(d.phase)) {
    EndTouchSlider(w);
  } else if (d.phase == TouchMoved) {
    bool rtl = LayoutDirectionGlobal(w->app) == LayoutRtl;
    if (SliderUpdateByPosition(s, p.touchSliderAxis, d.current, p.touchSliderGrab, rtl)) SliderNotify(w->app, w, s, 0);
  }
  AppInvalidate(w);
}

const HitRect* SliderHitAt(Window* w, base::PointF point) {
  if (!w) return nullptr;
  int chain[kHitChainMax];
  int n = HitChainAt(&w->paint, point.x, point.y, chain, kHitChainMax);
  for (int i = 0; i < n; i++) {
    if (w->paint.hits[chain[i]].slider) return &w->paint.hits[chain[i]];
  }
  return nullptr;
}

void DispatchLongPress(Window* w, const LongPressEvent& e) {
  if (!w) return;
  PointerState& p = w->ptr;
  if (e.phase == TouchBegan) {
    p.longPressInput = nullptr;
    InputState* input = InputAtPosition(&w->paint, e.start.x, e.start.y);
    InputLiveWatch live(input);
    if (input && InputOnLongPress(input, w->app, w, e)) {
      // A state its focus handler released took the press, and the later phases follow nothing.
      if (live.Alive()) p.longPressInput = input;
      p.longPressSelection = false;
    } else {
      if (w->selection) {
        w->selection->editMenuOpen = false;
        w->selection->edgeDragActive = false;
      }
      // An element that takes the long press keeps the window selection out, unless a custom
      // owner holds a selection of its own: its drag then follows the finger.
      bool owned = w->selection && w->selection->hasTouchSource;
      p.longPressSelection = ElementLongPress(w, e) ? owned && WindowSelectionHas(w)
                                                    : WindowSelectionLongPressStart(w, e.start.x, e.start.y);
    }
  } else if (p.longPressInput) {
    InputState* input = p.longPressInput;
    if (TouchPhaseFinished(e.phase)) p.longPressInput = nullptr;
    if (input == w->focusedInput) InputOnLongPress(input, w->app, w, e);
  } else if (p.longPressSelection) {
    if (e.phase == TouchMoved) WindowSelectionDrag(w, e.current.x, e.current.y);
    if (TouchPhaseFinished(e.phase)) {
      WindowSelectionRelease(w);
      p.longPressSelection = false;
      if (e.phase == TouchEnded && w->selection) w->selection->editMenuOpen = WindowSelectionHas(w);
    }
  }
  AppInvalidate(w);
}

}  // namespace vorn
