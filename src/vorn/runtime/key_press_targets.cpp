// The keyboard steps that act on what the last frame painted: stepping the focused element's
// slider, its accessibility increment and decrement, paging a scroll area, and the keyboard
// click. They read the paint pass's hit rectangles and scroll areas, so they see the layout the
// user saw.

#include <cmath>

#include "vorn/elements/runtime_services.h"
#include "vorn/headless_components/runtime_services.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_press.h"
#include "vorn/runtime/layout_direction.h"
#include "vorn/runtime/scrollbar.h"
#include "vorn/runtime/slider_state.h"

namespace vorn {

namespace {

bool InsideBounds(const Bounds& b, f32 x, f32 y) { return x >= b.x && y >= b.y && x < b.x + b.w && y < b.y + b.h; }

bool Overlaps(const Bounds& a, f32 x, f32 y, f32 w, f32 h) {
  return a.x < x + w && x < a.x + a.w && a.y < y + h && y < a.y + a.h;
}

// The focused element's newest hit rectangle (by focus id, else by element id); -1 when none.
int FocusedHitIndex(const Window* w) {
  const base::Vec<HitRect>& hits = w->paint.hits;
  for (int i = hits.len - 1; i >= 0; i--) {
    if (hits[i].focusId == w->focusedId) return i;
  }
  for (int i = hits.len - 1; i >= 0; i--) {
    if (hits[i].id == w->focusedId) return i;
  }
  return -1;
}

ClickEvent KeyboardClick(Bounds b, int id, int key) {
  ClickEvent e{};
  e.x = b.x + b.w / 2;
  e.y = b.y + b.h / 2;
  e.button = MouseLeft;
  e.id = id;
  e.element = b;
  e.clickCount = 1;
  e.keyboard = true;
  e.extra = key;
  return e;
}

}  // namespace

bool KeyStepFocusedSlider(Window* w, int key) {
  if (!w || w->focusedId == 0) return false;
  const base::Vec<HitRect>& hits = w->paint.hits;
  const HitRect* r = nullptr;
  for (int i = hits.len - 1; i >= 0 && !r; i--) {
    if (hits[i].focusId == w->focusedId && hits[i].slider) r = &hits[i];
  }
  if (!r) return false;
  SliderState* s = r->slider;
  bool rtl = LayoutDirectionGlobal(w->app) == LayoutRtl;
  bool changed = false;
  if (!SliderKeyMove(s, key, false, r->sliderAxis == SliderVertical, rtl, &changed)) return false;
  if (changed) SliderEmitStep(w, s);
  return true;
}

bool KeyAccessibilityStep(Window* w, bool up) {
  const FocusEntry* e = FocusEntryOf(w, w ? w->focusedId : 0);
  if (!e) return false;
  const Listener& l = up ? e->increment : e->decrement;
  const base::Func0& fn = up ? e->incrementFn : e->decrementFn;
  if (!l.Empty()) {
    ClickEvent click = KeyboardClick(Bounds{e->x, e->y, e->w, e->h}, e->focusId, 0);
    ListenerCall(w->app, w, l, &click);
    return true;
  }
  if (!fn.IsSet()) return false;
  fn.Call();
  return true;
}

bool KeyPageScroll(Window* w, bool up) {
  if (!w) return false;
  base::Vec<ScrollRect>& areas = w->paint.scrollRects;
  const FocusEntry* focused = FocusEntryOf(w, w->focusedId);
  ScrollRect* underPointer = nullptr;
  ScrollRect* overFocus = nullptr;
  for (int i = areas.len - 1; i >= 0; i--) {
    ScrollRect* a = &areas[i];
    if (a->onScroll.Empty() || a->scrollState || !ScrollOverflowsY(a)) continue;
    Bounds b{a->x, a->y, a->width, a->height};
    if (!underPointer && w->ptr.inside && InsideBounds(b, w->pointerX, w->pointerY)) underPointer = a;
    if (!overFocus && focused && Overlaps(b, focused->x, focused->y, focused->w, focused->h)) overFocus = a;
  }
  ScrollRect* a = underPointer ? underPointer : overFocus;
  if (!a) return false;
  ScrollbarEmit(w, a, a->offsetX, up ? a->offsetY - a->height : a->offsetY + a->height);
  return true;
}

void KeyClickFocused(Window* w, int key) {
  int i = FocusedHitIndex(w);
  if (i < 0) return;
  HitRect r = w->paint.hits[i];  // a copy: the listeners may cause a frame
  ClickEvent e = KeyboardClick(r.bounds, w->focusedId, key);
  ListenerCall(w->app, w, r.onClick, &e);
  r.onClickFn.Call();
  AppInvalidate(w);
}

}  // namespace vorn
