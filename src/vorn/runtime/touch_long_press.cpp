// Long presses offered to elements (topmost first, until a handler stops the press) and the
// word selection a long press starts when no element takes it.

#include "vorn/elements/runtime_services.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/touch.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

bool ElementLongPress(Window* w, const LongPressEvent& press) {
  if (!w || press.phase != TouchBegan) return false;
  w->ptr.stopPropagation = false;
  // A new gesture: what a listener prevented during an earlier press or gesture does not carry
  // over, or a context menu opened by one long press would keep every later one from opening.
  w->ptr.defaultPrevented = false;
  w->ptr.focusTaken = false;
  int chain[kHitChainMax];
  int n = HitChainAt(&w->paint, press.start.x, press.start.y, chain, kHitChainMax);
  for (int i = 0; i < n; i++) {
    const HitRect r = w->paint.hits[chain[i]];
    if (r.onLongPress.Empty()) continue;
    LongPressEvent e = press;
    e.element = r.bounds;
    ListenerCall(w->app, w, r.onLongPress, &e);
    if (w->ptr.stopPropagation) {
      w->ptr.stopPropagation = false;
      return true;
    }
  }
  return false;
}

bool WindowSelectionLongPressStart(Window* w, f32 x, f32 y) {
  if (!w) return false;
  WindowSelectionPress(w, x, y, 2, false);
  if (!WindowSelectionHas(w)) return false;
  WindowSelection* s = w->selection;
  s->touchActive = true;
  s->editMenuOpen = true;
  s->edgeDragActive = false;
  return true;
}

}  // namespace vorn
