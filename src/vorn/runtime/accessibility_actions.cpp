// What assistive technology does to a window: press, focus, increment, decrement and set the
// value of a node of the last projection, and set a slider's number. The node's element (in
// the last frame's arena) carries the handlers. The slider steps here are the one code path of
// accessibility and keyboard stepping.

#include <cmath>

#include "vorn/elements/runtime_services.h"
#include "vorn/headless_components/runtime_services.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_dispatch.h"
#include "vorn/runtime/slider_state.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

namespace {

// A request names a node by id; the node's action bits decide whether it may go on, and its
// element or bound state carries it out. Every slider change here ends in MoveThumb, which snaps,
// clamps and writes the state but calls no listener, so callers follow a successful move with
// SliderEmitStep. Handlers may run a frame in the middle of a request, so what is needed after
// them is copied first.
ClickEvent NodeClick(const AccessibilityNode& n) {
  ClickEvent e{};
  e.x = n.x + n.w / 2;
  e.y = n.y + n.h / 2;
  e.button = MouseLeft;
  e.id = n.elementId;
  e.element = Bounds{n.x, n.y, n.w, n.h};
  e.clickCount = 1;
  return e;
}

// The first handler present wins: the listener, then the plain callback, then the slider's own
// step. The handlers' outcome is not known, so they count as done; only a slider that did not move
// gives false.
bool Step(Window* w, const AccessibilityNode& n, const El* el, bool up, const ClickEvent& e) {
  const Listener& l = up ? el->Events().onAccessibilityIncrement : el->Events().onAccessibilityDecrement;
  const base::Func0& fn = up ? el->Events().onAccessibilityIncrementFn : el->Events().onAccessibilityDecrementFn;
  if (!l.Empty()) {
    ListenerCall(w->app, w, l, &e);
  } else if (fn.IsSet()) {
    fn.Call();
  } else if (n.slider) {
    float step = SliderAccessibilityStep(n.slider);
    // At value 100 of 0 to 100 with step 10, an increment aims at 110, is clamped back to 100 and
    // ends here, with no listener called.
    if (!SliderStepThumb(n.slider, false, up ? step : -step)) return false;
    SliderEmitStep(w, n.slider);
  }
  return true;
}

void Press(Window* w, const El* el, const ClickEvent& e) {
  // An assistive default listener replaces the click listener, callback and action altogether.
  if (!el->Events().onAccessibilityDefault.Empty()) {
    ListenerCall(w->app, w, el->Events().onAccessibilityDefault, &e);  // passes its stored argument itself
    return;
  }
  // Copies: a listener may cause a frame, which rewinds the arena the element lives in.
  Listener click = el->Events().onClick;
  base::Func0 fn = el->OnClickFnGet();
  u32 action = el->clickAction, focus = el->Cold().clickActionFocus;
  i64 arg = el->Cold().clickActionArg;
  ListenerCall(w->app, w, click, &e);
  fn.Call();
  if (action != 0) WindowDispatchActionAtFocus(w, FocusHandle(focus), action, arg);
}

// A plain slider's start is not looked at; a range slider needs start <= value.
bool ValidRange(const SliderState* s) {
  if (s->min > s->max || std::isnan(s->value)) return false;
  bool range = s->flags & SliderRange;
  return !range || (!std::isnan(s->start) && s->start <= s->value);
}

// Steps count from min, not from zero: with min 5 and step 10, 22 becomes 25. Clamping comes after
// rounding, so a max off the grid stays reachable: with 0 to 25 and step 10, 25 rounds to 30 and
// is cut to 25.
float Snap(const SliderState* s, float v) {
  if (s->step > 0 && std::isfinite(s->step)) v = s->min + std::round((v - s->min) / s->step) * s->step;
  return v < s->min ? s->min : v > s->max ? s->max : v;
}

bool MoveThumb(SliderState* s, bool startThumb, float target) {
  if (!ValidRange(s)) return false;
  bool range = s->flags & SliderRange;
  float v = Snap(s, target);
  float start = s->start, value = s->value;
  if (startThumb && range) {
    // The thumbs stop at each other: with value 60, a start aimed at 75 becomes 60. This keeps the
    // order ValidRange demands of the next move.
    start = v > value ? value : v;
  } else {
    value = range && v < start ? start : v;
  }
  if (start == s->start && value == s->value) return false;
  s->start = start;
  s->value = value;
  SliderUpdateThumbPos(s);
  return true;
}

}  // namespace

bool WindowAccessibilityPerform(Window* w, u32 id, AccessibilityAction action, base::Str text) {
  int index = WindowAccessibilityNodeIndex(w, id);
  const El* el = WindowAccessibilityElement(w, index);
  // The bound on action must hold before it is used as a shift count below.
  if (!el || action > AccessibilitySetValue) return false;
  AccessibilityNode n = w->accessibility->nodes[index];  // the list may be rebuilt by a frame a handler causes
  if (!(n.actions & (1u << action))) return false;
  ClickEvent e = NodeClick(n);
  switch (action) {
    case AccessibilityFocus:
      // ActionsOf grants focus to any node with a focus handle, even over a disabled input, so
      // that is tested here.
      if (n.input && n.input->disabled) return false;
      WindowSetFocusId(w, n.focusId);
      break;
    case AccessibilityIncrement:
    case AccessibilityDecrement:
      if (!Step(w, n, el, action == AccessibilityIncrement, e)) return false;
      break;
    case AccessibilitySetValue:
      if (!InputAccessibilitySetValue(n.input, w->app, w, &text)) return false;
      break;
    default:
      Press(w, el, e);
      break;
  }
  AppInvalidate(w);
  return true;
}

bool WindowAccessibilitySetNumericValue(Window* w, u32 id, float value, float* applied) {
  const AccessibilityNode* n = WindowAccessibilityNode(w, id);
  if (!n || (n->elementFlags & 1) || !std::isfinite(value) || !n->slider) return false;
  SliderState* s = n->slider;
  bool changed = SliderSetThumbValue(s, false, value);
  // Reports the snapped value, also when nothing moved, and before a listener can change it again.
  if (applied) *applied = s->value;
  if (changed) {
    SliderEmitStep(w, s);
    AppInvalidate(w);
  }
  return true;
}

float SliderAccessibilityStep(const SliderState* s) {
  if (!s) return 0;
  // Without a usable step, a hundredth of the span: 2.5 for 0 to 250. Snap does not round in that
  // case, so the move is kept.
  return s->step > 0 && std::isfinite(s->step) ? s->step : (s->max - s->min) / 100;
}

bool SliderStepThumb(SliderState* s, bool startThumb, float delta) {
  if (!s) return false;
  bool range = s->flags & SliderRange;
  // The start thumb counts only on a range slider, the same choice MoveThumb makes, so delta is
  // added to the thumb that will move.
  return MoveThumb(s, startThumb, (startThumb && range ? s->start : s->value) + delta);
}

bool SliderSetThumbValue(SliderState* s, bool startThumb, float value) { return s && MoveThumb(s, startThumb, value); }

void SliderEmitStep(Window* w, const SliderState* s) {
  if (!w || !s || s->onChange.Empty()) return;
  SliderNotify(w->app, w, const_cast<SliderState*>(s), 0);
  SliderNotify(w->app, w, const_cast<SliderState*>(s), 1);
}

}  // namespace vorn
