// The window text selection's record lifetime. No selection participant exists yet, so a
// selection has no scroll anchor and clearing it only ends a drag and its autoscroll.

#include "vorn/text/window_selection.h"

#include <new>

#include "vorn/runtime/window.h"

namespace vorn {

WindowSelection* WindowSelectionEnsure(Window* w) {
  if (!w) return nullptr;
  if (!w->selection) w->selection = new (std::nothrow) WindowSelection();
  return w->selection;
}

void WindowSelectionSetOwner(Window* w, const SelectionOwner* owner) {
  WindowSelection* s = owner ? WindowSelectionEnsure(w) : (w ? w->selection : nullptr);
  if (!s) return;
  s->owner = owner ? *owner : SelectionOwner{};
  s->hasOwner = owner != nullptr;
}

void* WindowSelectionOwnerState(Window* w, const SelectionOwner** owner) {
  if (!w || !w->selection || !w->selection->hasOwner) return nullptr;
  if (owner) *owner = &w->selection->owner;
  return EntityGet(w->app, w->selection->owner.entity);
}

void WindowSelectionClear(Window* w) {
  if (!w || !w->selection) return;
  WindowSelection* s = w->selection;
  s->dragging = false;
  s->autoscrollRunning = false;
  s->autoscrollSpeed = 0;
  s->hasLastDragPoint = false;
  s->ends = PaintSelectionState{};
}

void WindowSelectionFree(Window* w) {
  if (!w || !w->selection) return;
  WindowSelectionClear(w);
  delete w->selection;
  w->selection = nullptr;
}

bool SelectionScrollAnchorOf(Window* w, SelectionScrollAnchor* out) { return false; }

// Without participants there is no text to select: a press creates the record and selects
// nothing; drags, autoscroll and publishing have nothing to act on.
void WindowSelectionPress(Window* w, float, float, int, bool) { WindowSelectionEnsure(w); }
void WindowSelectionDragAt(Window*, float, float) {}
void WindowSelectionUpdateAutoScroll(Window*, base::PointF) {}
void WindowSelectionPublish(Window*) {}
void ParticipantAutoScroll(Window*, base::PointF, bool) {}

// No participant reflows text yet, so the captured ends are the ends: restoring leaves them.
SelectionReflow WindowSelectionCaptureReflow(Window* w) {
  SelectionReflow r;
  if (!w || !w->selection) return r;
  r.captured = true;
  r.ends = w->selection->ends;
  return r;
}

void WindowSelectionRestoreReflow(Window* w, SelectionReflow* reflow) {
  if (!w || !w->selection || !reflow || !reflow->captured) return;
  w->selection->ends = reflow->ends;
}

void WindowSelectionFinishFrame(Window* w) {
  if (w && w->selection) w->selection->painted = w->selection->present;
}

// The record holds no selected range until the selection subsystem lands: nothing to copy.
bool WindowSelectionCopy(Window* w, bool markdown) { return false; }

}  // namespace vorn
