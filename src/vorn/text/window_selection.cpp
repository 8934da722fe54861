// The window text selection's record lifetime, clearing and end-of-frame upkeep. The gestures
// that set the ends are least bodies: a press creates the record and selects nothing, so a
// selection has no scroll anchor and nothing to copy until they are built.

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

// Clears the range and the gesture; the scope, the participants, the counters, the default format
// and the touch registration stay. Participants lose their parts through the publish.
void WindowSelectionClear(Window* w) {
  if (!w || !w->selection || w->selection->clearing) return;
  WindowSelection* s = w->selection;
  s->clearing = true;
  s->selecting = false;
  s->hasText = false;
  s->anchor = s->focus = -1;
  s->pendingReflow = TextSelectionReflow{};  // a cleared selection waits for nothing
  s->pointsValid = false;
  s->selectAllView = kNoEntity;
  s->unitExtension = false;
  s->clipToBounds = false;
  s->autoscrollRunning = false;
  s->autoscrollSpeed = 0;
  s->autoscrollTargetValid = false;
  s->hasLastDragPoint = false;
  s->redragPending = false;
  s->ends = PaintSelectionState{};
  WindowSelectionPublish(w);
  if (w->selection) w->selection->clearing = false;
}

void WindowSelectionFree(Window* w) {
  if (!w || !w->selection) return;
  WindowSelectionClear(w);
  WindowSelectionReleaseParticipants(w);
  delete w->selection;
  w->selection = nullptr;
}

bool SelectionScrollAnchorOf(Window* w, SelectionScrollAnchor* out) { return false; }

// Without participants there is no text to select: a press creates the record and selects
// nothing; drags, autoscroll and publishing have nothing to act on.
void WindowSelectionPress(Window* w, float, float, int, bool) { WindowSelectionEnsure(w); }
void WindowSelectionDragAt(Window*, float, float) {}
void WindowSelectionUpdateAutoScroll(Window*, base::PointF) {}
void ParticipantAutoScroll(Window*, base::PointF, bool) {}

// A running autoscroll steps on animation frames, so each frame asks for the next one; the
// participants hear the selection as this frame left it.
void WindowSelectionFinishFrame(Window* w) {
  if (!w || !w->selection) return;
  w->selection->painted = w->selection->present;
  if (w->app && w->selection->autoscrollRunning) WindowRequestAnimationFrame(w);
  WindowSelectionPruneParticipants(w);
  WindowSelectionPublish(w);
}

// The record holds no selected range until the selection subsystem lands: nothing to copy.
bool WindowSelectionCopy(Window* w, bool markdown) { return false; }

}  // namespace vorn
