// One autoscroll step of a text selection being dragged past the edge of its scroll area. The
// step is a synthetic wheel input at the target point inside the area, after which the frame's
// end runs the drag again at the pointer; it stops when the anchor has no scroll area any more,
// while a drag-and-drop is active, or on the third step in a row that found the area where the
// previous one left it (the area reached its end).

#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

namespace {

constexpr int kUnchangedStepsToStop = 2;

void StopAutoscroll(WindowSelection* s) {
  s->autoscrollSpeed = 0;
  s->autoscrollRunning = false;
  s->autoscrollTargetValid = false;
}

bool SameAnchor(const SelectionScrollAnchor& a, const SelectionScrollAnchor& b) {
  return a.rect.x == b.rect.x && a.rect.y == b.rect.y && a.rect.w == b.rect.w && a.rect.h == b.rect.h &&
         a.offset.x == b.offset.x && a.offset.y == b.offset.y;
}

}  // namespace

void WindowSelectionAutoScrollTick(Window* w) {
  if (!w || !w->selection) return;
  WindowSelection* s = w->selection;
  if (!s->selecting || !s->autoscrollRunning) return;
  SelectionScrollAnchor anchor;
  if (!SelectionScrollAnchorOf(w, &anchor) || w->dragActive) {
    StopAutoscroll(s);
    return;
  }
  if (s->anchorKnown && SameAnchor(anchor, s->autoscrollAnchor)) {
    if (s->unchangedTicks >= kUnchangedStepsToStop) {
      StopAutoscroll(s);
      return;
    }
    s->unchangedTicks++;
  } else {
    s->unchangedTicks = 0;
    s->autoscrollAnchor = anchor;
    s->anchorKnown = true;
  }
  s->redragPending = true;
  WindowDispatchScrollWheel(w, s->autoscrollTargetValid ? s->autoscrollTarget : s->lastDragPoint, 0,
                            -s->autoscrollSpeed);
}

}  // namespace vorn
