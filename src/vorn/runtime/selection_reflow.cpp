// Keeps the window text selection on the same text while the frame renumbers it. Before a frame
// both ends are captured over the last painted frame as source points (the byte of the owner's
// source where the text is mapped to it, and the rendered block with the offset in it, the blocks
// being the atom-indexed source blocks of the selection's owner), with the bounds of a unit-wise
// drag's first unit; after the new frame is painted they are mapped back to its offsets. An end
// that is not painted leaves the selection waiting, held as those points, which the painted blocks
// of a view built from them highlight, until both ends are painted again; a selection whose owner
// is gone is cleared when it waited or spanned two.

#include <climits>

#include "vorn/paint/runtime_services.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

namespace {

bool SameBox(Bounds a, Bounds b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

bool OwnerAlive(Window* w, EntityId id) { return id.Valid() && EntityGet(w->app, id) != nullptr; }

// Whether a captured view still holds the text it had: alive, and a text view with the same
// required generation (its text was not replaced; appended text keeps it).
bool SameText(Window* w, EntityId view, bool textView, u64 generation) {
  if (!OwnerAlive(w, view)) return false;
  if (!textView) return true;
  u64 now = 0;
  bool upToDate = true;
  return TextViewOwnerGeneration(w->app, view, &now, &upToDate) && now == generation;
}

// The bounds of a unit-wise drag's first unit, both in the anchor's view or neither.
void CaptureUnitPoints(Window* w, TextSelectionReflow* r, const Bounds* clip) {
  WindowSelection* s = w->selection;
  TextSelectionSourcePoint start, end;
  const TextHit* a = CaptureSourcePoint(w->paint, s->unitStart, s->scopeKey, false, &start, clip);
  const TextHit* b = a ? CaptureSourcePoint(w->paint, s->unitEnd, s->scopeKey, true, &end, clip) : nullptr;
  if (!a || !b || a->owner != r->view || b->owner != r->view) return;
  r->unitStartPoint = start, r->unitEndPoint = end;
}

// The unit bounds follow their text; a unit-wise drag whose first unit is not painted goes on by
// characters.
void RestoreUnitBounds(Window* w, const TextSelectionReflow& r) {
  WindowSelection* s = w->selection;
  int start = -1, end = -1;
  bool both = RestoreSourcePoint(w->paint, r, r.unitStartPoint, false, &start, kNoEntity) &&
              RestoreSourcePoint(w->paint, r, r.unitEndPoint, true, &end, kNoEntity);
  if (!both) {
    s->unitExtension = false;
    return;
  }
  s->unitStart = start, s->unitEnd = end;
}

// What painting shows: the two offsets, or, while waiting, the two ends as atom positions of the
// one view they lie in (nothing when they lie in two).
void UpdatePaintSelection(WindowSelection* s, const TextSelectionReflow& r) {
  PaintSelectionState& e = s->ends;
  e.owner = r.view;
  e.scope = s->scopeKey;
  e.byAtoms = AwaitingSelectionReflow(s);
  e.startIndex = e.byAtoms ? -1 : s->anchor;
  e.endIndex = e.byAtoms ? -1 : s->focus;
  e.startAtom = e.byAtoms ? SelAtomPos{r.anchorPoint.block, r.anchorPoint.offsetInBlock} : SelAtomPos{};
  e.endAtom = e.byAtoms ? SelAtomPos{r.focusPoint.block, r.focusPoint.offsetInBlock} : SelAtomPos{};
  if (e.byAtoms && r.secondView.Valid()) e.byAtoms = false;
}

// The window points of the ends follow their text, unless nothing moved.
void FollowPoints(Window* w, const TextSelectionReflow& r, const TextHit* a, const TextHit* f, bool moved) {
  WindowSelection* s = w->selection;
  if (!s->pointsValid) return;
  // The upper end sits after its last character (trailing), the lower one before its first.
  if (moved || !SameBox(a->box, r.anchorHitBounds))
    s->anchorPoint = TextHitCaretPoint(&w->paint, a, s->anchor - a->textStart, s->focus < s->anchor);
  if (moved || !SameBox(f->box, r.focusHitBounds))
    s->focusPoint = TextHitCaretPoint(&w->paint, f, s->focus - f->textStart, s->anchor < s->focus);
}

// Input that waited for the ends runs now, over the text they were restored to: a drag as if
// the pointer moved there (autoscroll picks up while the button is still held), a shift-press in
// the clip area as one click, released at once when the button went up meanwhile.
void Replay(Window* w, const TextSelectionReflow& r) {
  WindowSelection* s = w->selection;
  bool held = w->buttonsHeld != 0;
  if (r.pendingInput == PendingDrag) {
    bool selecting = s->selecting;
    s->selecting = true;
    WindowSelectionDragAt(w, r.pendingPoint.x, r.pendingPoint.y);
    if (w->selection) w->selection->selecting = selecting;
    if (held && w->selection) WindowSelectionUpdateAutoScroll(w, r.pendingPoint);
  } else if (r.pendingInput == PendingPress && s->clipToBounds) {
    WindowSelectionPress(w, r.pendingPoint.x, r.pendingPoint.y, 1, true);
    if (!held) WindowSelectionRelease(w);
  }
}

void Restored(Window* w, const TextSelectionReflow& r, const TextHit* a, int anchor, const TextHit* f, int focus,
              bool awaiting) {
  WindowSelection* s = w->selection;
  bool moved = anchor != s->anchor || focus != s->focus || awaiting;
  s->anchor = anchor;
  s->focus = focus;
  s->pendingReflow = TextSelectionReflow{};
  if (s->clipToBounds) s->clipBounds = a->clip;
  FollowPoints(w, r, a, f, moved);
  if (moved && s->unitExtension) RestoreUnitBounds(w, r);
  Replay(w, r);
  if (!w->selection) return;
  if (r.pendingInput == PendingNone) UpdatePaintSelection(s, r);
  else WindowSelectionApply(w);
  if (moved) WindowRequestAnimationFrame(w);
}

}  // namespace

bool WindowSelectionBlockRange(const PaintCtx* pc, EntityId view, int block, int scopeKey, int* start, int* end) {
  const TextSelectionReflow* r = pc && pc->reflowActive ? pc->reflow : nullptr;
  if (!r || !r->valid || r->view != view || r->scopeKey != scopeKey || r->secondView.Valid()) return false;
  bool focusFirst = r->focusPoint.Before(r->anchorPoint);
  const TextSelectionSourcePoint& lower = focusFirst ? r->focusPoint : r->anchorPoint;
  const TextSelectionSourcePoint& upper = focusFirst ? r->anchorPoint : r->focusPoint;
  SelAtomPos from{lower.block, lower.offsetInBlock}, to{upper.block, upper.offsetInBlock};
  if (SelAtomRange(from, to, block, pc->textIndex, start, end)) return true;
  if (start) *start = -1;
  if (end) *end = -1;
  return false;
}

TextSelectionReflow WindowSelectionCaptureReflow(Window* w) {
  TextSelectionReflow r;
  WindowSelection* s = w ? w->selection : nullptr;
  if (!s || s->hasTouchSource || s->selectAllView.Valid()) return r;
  if (AwaitingSelectionReflow(s)) return s->pendingReflow;  // the frame tries it again
  bool caret = s->selecting && s->anchor >= 0 && s->anchor == s->focus;
  if (!caret && !s->HasRange()) return r;
  const Bounds* clip = s->clipToBounds ? &s->clipBounds : nullptr;
  const TextHit* a = CaptureSourcePoint(w->paint, s->anchor, s->scopeKey, s->focus < s->anchor, &r.anchorPoint, clip);
  const TextHit* f = CaptureSourcePoint(w->paint, s->focus, s->scopeKey, s->anchor < s->focus, &r.focusPoint, clip);
  if (!a || !f || !OwnerAlive(w, a->owner)) return TextSelectionReflow{};
  // A text view's ends are captured only while its shown parse is up to date, with the generation
  // of the text they belong to.
  bool upToDate = true;
  r.viewIsTextView = TextViewOwnerGeneration(w->app, a->owner, &r.viewGeneration, &upToDate);
  if (!upToDate) return TextSelectionReflow{};
  if (f->owner != a->owner) {
    if (!OwnerAlive(w, f->owner)) return TextSelectionReflow{};
    if (TextViewOwnerGeneration(w->app, f->owner, &r.secondViewGeneration, &upToDate) && !upToDate)
      return TextSelectionReflow{};
    r.secondView = f->owner;
  }
  r.view = a->owner;
  r.anchorHitBounds = a->box, r.focusHitBounds = f->box;
  r.scopeKey = s->scopeKey, r.anchor = s->anchor, r.focus = s->focus;
  r.valid = true;
  // The selected text of one view is kept for the frames its ends are not painted in.
  if (r.secondView.Valid()) ClearCopyProjection(&s->projection);
  else if (r.viewIsTextView && !caret) CaptureSelectionCopy(w, r.view, r);
  // While a mouse drag goes on in one view, the text around its anchor is kept too: the anchor's
  // block may then scroll out of a long view and the drag still selects from it. A drag confined
  // to an area inside the view (a code block, a table) waits for its ends instead; the area of
  // the view's own rows confines it to nothing but the view.
  if (s->unitExtension) CaptureUnitPoints(w, &r, clip);
  bool confined = s->clipToBounds && !TextViewVirtualArea(w->app, r.view, s->clipBounds);
  if (!r.secondView.Valid() && r.viewIsTextView && s->selecting && !confined && !s->touchActive) {
    // A unit-wise drag also keeps the text around its first unit: the drag picks either bound as
    // its anchor as it crosses it.
    bool copied = CaptureAnchorCopy(w, r.view, r, r.anchorPoint, s->anchor, &s->anchorCopies[0]);
    if (copied && s->unitExtension)
      copied = CaptureAnchorCopy(w, r.view, r, r.unitStartPoint, s->unitStart, &s->anchorCopies[1]);
    if (copied && s->unitExtension)
      copied = CaptureAnchorCopy(w, r.view, r, r.unitEndPoint, s->unitEnd, &s->anchorCopies[2]);
    r.anchorCopied = u8(copied);
  }
  return r;
}

void WindowSelectionRestoreReflow(Window* w, const TextSelectionReflow* reflow) {
  WindowSelection* s = w ? w->selection : nullptr;
  if (!s || !reflow || !reflow->valid || s->selectAllView.Valid()) return;
  const TextSelectionReflow& r = *reflow;
  if (s->scopeKey != r.scopeKey || s->anchor != r.anchor || s->focus != r.focus) return;  // input moved it
  bool awaiting = AwaitingSelectionReflow(s);
  if (!SameText(w, r.view, r.viewIsTextView, r.viewGeneration)) {
    if (awaiting || r.secondView.Valid()) WindowSelectionClear(w);
    return;
  }
  if (r.secondView.Valid()) {
    u64 now = 0;
    bool upToDate = true;
    bool textView = TextViewOwnerGeneration(w->app, r.secondView, &now, &upToDate);
    if (!SameText(w, r.secondView, textView, textView ? r.secondViewGeneration : 0)) return WindowSelectionClear(w);
  }
  int anchor = -1, focus = -1;
  const TextHit* a = RestoreSourcePoint(w->paint, r, r.anchorPoint, r.focus < r.anchor, &anchor, kNoEntity);
  const TextHit* f = RestoreSourcePoint(w->paint, r, r.focusPoint, r.anchor < r.focus, &focus, r.secondView);
  if (a && f) return Restored(w, r, a, anchor, f, focus, awaiting);
  s->pendingReflow = r;
  UpdatePaintSelection(s, r);
  if (!awaiting) WindowRequestAnimationFrame(w);
}

}  // namespace vorn
