// The window text selection's record lifetime, clearing and end-of-frame upkeep. The gestures
// that set the ends and the copy read the painted text hits, so they live with the text view
// (window_selection_gestures.cpp, window_selection_copy.cpp).

#include "vorn/text/window_selection.h"

#include <new>

#include "vorn/runtime/window.h"

namespace vorn {

WindowSelection* WindowSelectionEnsure(Window* w) {
  if (!w) return nullptr;
  if (!w->selection) w->selection = new (std::nothrow) WindowSelection();
  return w->selection;
}

void WindowSelectionAttachTouchSource(Window* w, const TouchSelectionSource& source) {
  WindowSelection* s = WindowSelectionEnsure(w);
  if (!s) return;
  s->touchSource = source;
  s->hasTouchSource = true;
  s->touchSourceFrame = w->frame;
}

void WindowSelectionTouchSourcePainted(Window* w, EntityId owner) {
  WindowSelection* s = w ? w->selection : nullptr;
  if (s && s->hasTouchSource && owner.Valid() && s->touchSource.owner == owner) s->touchSourceFrame = w->frame;
}

void WindowSelectionDetachTouchSource(Window* w) {
  WindowSelection* s = w ? w->selection : nullptr;
  if (!s) return;
  s->touchSource = TouchSelectionSource{};
  s->hasTouchSource = false;
}

void* WindowSelectionTouchSourceState(Window* w, const TouchSelectionSource** source) {
  if (!w || !w->selection || !w->selection->hasTouchSource) return nullptr;
  if (source) *source = &w->selection->touchSource;
  return EntityGet(w->app, w->selection->touchSource.owner);
}

void ClearCopyProjection(TextSelectionCopyProjection* p) {
  if (!p) return;
  base::StrFree(p->plain);
  base::StrFree(p->markdown);
  *p = TextSelectionCopyProjection{};
}

void ClearAnchorCopy(TextSelectionAnchorCopy* c) {
  if (!c) return;
  base::StrFree(c->plainBefore);
  base::StrFree(c->plainAfter);
  base::StrFree(c->markdownBefore);
  base::StrFree(c->markdownAfter);
  *c = TextSelectionAnchorCopy{};
}

namespace {

void ClearKeptTexts(WindowSelection* s) {
  ClearCopyProjection(&s->projection);
  for (TextSelectionAnchorCopy& c : s->anchorCopies) ClearAnchorCopy(&c);
}

}  // namespace

namespace {

// An outside owner is removed before it hears of the clear: whatever its callback does to the
// window selection then meets a selection that is no longer its own.
void DetachOwner(Window* w) {
  WindowSelection* s = w->selection;
  if (!s->hasTouchSource) return;
  TouchSelectionSource owner = s->touchSource;
  WindowSelectionDetachTouchSource(w);
  void* state = EntityGet(w->app, owner.owner);
  if (state && owner.clear) owner.clear(state, w);
}

}  // namespace

// Clears the range, the gesture and autoscroll; the scope, the participants, the counters, the
// default format and the touch registration stay. An outside owner is let go and told to drop its
// selection; every participant loses its part.
void WindowSelectionClear(Window* w) {
  if (!w || !w->selection || w->selection->clearing) return;
  w->selection->clearing = true;
  DetachOwner(w);
  if (!w->selection) return;  // the owner closed the selection
  WindowSelection* s = w->selection;
  ParticipantAutoScroll(w, s->lastDragPoint, true);
  s->autoscrollRunning = false;
  s->autoscrollSpeed = 0;
  s->autoscrollTargetValid = false;
  s->hasLastDragPoint = false;
  s->redragPending = false;
  s->selecting = false;
  s->hasText = false;
  s->anchor = s->focus = -1;
  s->pointsValid = false;
  s->pendingReflow = TextSelectionReflow{};  // a cleared selection waits for nothing
  ClearKeptTexts(s);
  s->selectAllView = kNoEntity;
  s->scopeKey = 0;
  s->clipToBounds = false;
  s->touchActive = false;
  s->paintedRange[0] = s->paintedRange[1] = -1;
  s->editMenuOpen = false;
  s->edgeDragActive = false;
  s->unitExtension = false;
  s->unit = 2;
  s->unitStart = s->unitEnd = -1;
  s->ends = PaintSelectionState{};
  base::Vec<EntityId> listed;
  for (EntityId id : s->participants) listed.Append(id);
  for (EntityId id : listed) {
    Entity<TextSelectionParticipantState> e{id};
    if (TextSelectionParticipantState* p = EntityGet(w->app, e)) ParticipantDropSelection(w, p, e);
  }
  if (!w->selection) return;
  WindowSelectionApply(w);
  w->selection->clearing = false;
}

void WindowSelectionFree(Window* w) {
  if (!w || !w->selection) return;
  WindowSelectionClear(w);
  WindowSelectionReleaseParticipants(w);
  if (!w->selection) return;
  ClearKeptTexts(w->selection);
  delete w->selection;
  w->selection = nullptr;
}

// A running autoscroll steps on animation frames, so each frame asks for the next one, and after a
// step the drag runs again at the pointer, over the text the scroll brought in; the participants
// hear the selection as this frame left it.
void WindowSelectionFinishFrame(Window* w) {
  if (!w || !w->selection) return;
  // An outside owner confirms itself while it paints; one this frame did not paint (its view
  // closed or hidden) lets go of the selection, so that nothing unseen stays selected and copied.
  if (w->selection->hasTouchSource && w->selection->touchSourceFrame < w->frame) WindowSelectionClear(w);
  if (!w->selection) return;
  WindowSelection* s = w->selection;
  if (s->redragPending) {
    s->redragPending = false;
    if (s->hasLastDragPoint) WindowSelectionDragAt(w, s->lastDragPoint.x, s->lastDragPoint.y);
  }
  s->painted = s->present;
  // The edit menu's rectangle keeps the selection only while the menu registers it every frame.
  if (!s->touchUiRegisteredThisFrame) s->touchUiRegistered = false;
  s->touchUiRegisteredThisFrame = false;
  if (w->app && s->autoscrollRunning) WindowRequestAnimationFrame(w);
  WindowSelectionPruneParticipants(w);
  if (!w->selection) return;
  // The handles of a touch selection as painted: a menu open beside them follows a handle that moved.
  if (s->touchActive && !(s->hasTouchSource && s->touchSource.snapshot) &&
      (WindowSelectionHas(w) || AwaitingSelectionReflow(s))) {
    TouchSelectionSnapshot g = PaintedTouchGeometry(&w->paint, *s, kNoEntity, nullptr);
    const TouchSelectionSnapshot& was = s->paintedTouchGeometry;
    bool moved = false;
    for (u8 e : {u8(SelectionStart), u8(SelectionEnd)}) {
      Bounds a = g.Edge(e), b = was.Edge(e);
      moved |= g.IsEdgeVisible(e) != was.IsEdgeVisible(e) || a.x != b.x || a.y != b.y || a.h != b.h;
    }
    if (moved && s->editMenuOpen) WindowRequestAnimationFrame(w);
    s->paintedTouchGeometry = g;
    s->paintedRange[0] = s->anchor < s->focus ? s->anchor : s->focus;
    s->paintedRange[1] = s->anchor < s->focus ? s->focus : s->anchor;
  }
  WindowSelectionPublish(w);
}

}  // namespace vorn
