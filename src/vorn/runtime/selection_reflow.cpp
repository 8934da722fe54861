// Keeps the window text selection on the same text while the frame renumbers it. Before a frame
// both ends are captured over the last painted frame as (rendered block, offset in block), the
// blocks being the atom-indexed source blocks of the selection's owner; after the new frame is
// painted they are mapped back to its offsets. An end whose block is not painted leaves the
// selection waiting, held as atom positions that the painted blocks highlight, until both ends
// are painted again; a selection whose owner is gone is cleared when it waited or spanned two.

#include <climits>

#include "vorn/paint/runtime_services.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

namespace {

bool HitCounts(const TextHit& h, int scopeKey, EntityId owner) {
  return h.scope == scopeKey && h.owner.Valid() && h.owner == owner && !h.atom && !h.customBlock;
}

bool Holds(const TextHit& h, int offset) { return h.textStart <= offset && offset <= h.textStart + h.text.len; }

bool SameBox(Bounds a, Bounds b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// The innermost block of the owner and scope whose hits include the hit.
const SourceBlock* BlockOfHit(const PaintCtx& pc, int hit, EntityId owner, int scopeKey) {
  const SourceBlock* found = nullptr;
  for (const SourceBlock& b : pc.selSources) {
    if (b.atom < 0 || b.owner != owner || b.scope != scopeKey) continue;
    if (b.hitsStart <= hit && hit < b.hitsEnd) found = &b;
  }
  return found;
}

const SourceBlock* BlockByIndex(const PaintCtx& pc, EntityId owner, int scopeKey, int block) {
  for (const SourceBlock& b : pc.selSources)
    if (b.atom == block && b.owner == owner && b.scope == scopeKey) return &b;
  return nullptr;
}

}  // namespace

// The hit holding an offset in the text of a live owner (the first of the offset's scope, and
// with a clip, painted under exactly that clip) and its block; null when no block holds it.
const TextHit* CaptureSourcePoint(const PaintCtx& pc, int offset, int scopeKey, TextSelectionSourcePoint* out,
                                  const Bounds* clip) {
  for (int i = 0; i < pc.textHits.len; i++) {
    const TextHit& h = pc.textHits[i];
    if (h.textStart > offset) break;
    if (!HitCounts(h, scopeKey, h.owner) || !Holds(h, offset) || (clip && !SameBox(h.clip, *clip))) continue;
    const SourceBlock* b = BlockOfHit(pc, i, h.owner, scopeKey);
    if (!b) return nullptr;
    out->block = b->atom;
    out->offsetInBlock = offset - b->indexStart;
    return &h;
  }
  return nullptr;
}

namespace {

// The offset of a captured point in this frame: its block's start plus the offset in the block,
// when one of the block's hits holds it.
// At the boundary of two hits a lower end goes into the later one and an upper end into the
// earlier one, so that no character outside the selection is highlighted.
const TextHit* ReflowRestorePoint(const PaintCtx& pc, int scopeKey, const TextSelectionSourcePoint& point,
                                  EntityId view, bool upperEnd, int* outOffset) {
  const SourceBlock* b = point.block >= 0 ? BlockByIndex(pc, view, scopeKey, point.block) : nullptr;
  if (!b) return nullptr;
  long long at = (long long)b->indexStart + point.offsetInBlock;
  if (at < 0 || at > INT_MAX) return nullptr;
  const TextHit* first = nullptr;
  for (int i = b->hitsStart; i < b->hitsEnd && i < pc.textHits.len; i++) {
    const TextHit& h = pc.textHits[i];
    if (!HitCounts(h, scopeKey, view) || !Holds(h, int(at))) continue;
    *outOffset = int(at);
    bool inside = upperEnd ? at > h.textStart : at < h.textStart + h.text.len;
    if (inside) return &h;
    if (!first) first = &h;
  }
  return first;
}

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
  Replay(w, r);
  if (!w->selection) return;
  if (r.pendingInput == PendingNone) UpdatePaintSelection(s, r);
  else WindowSelectionApply(w);
  if (moved) WindowRequestAnimationFrame(w);
}

}  // namespace

const TextHit* RestoreSourcePoint(const PaintCtx& pc, const TextSelectionReflow& record,
                                  const TextSelectionSourcePoint& point, bool upperEnd, int* outOffset, EntityId view) {
  int offset = -1;
  const TextHit* h =
      ReflowRestorePoint(pc, record.scopeKey, point, view.Valid() ? view : record.view, upperEnd, &offset);
  if (h && outOffset) *outOffset = offset;
  return h;
}

TextSelectionReflow WindowSelectionCaptureReflow(Window* w) {
  TextSelectionReflow r;
  WindowSelection* s = w ? w->selection : nullptr;
  if (!s || s->hasTouchSource || s->selectAllView.Valid()) return r;
  if (AwaitingSelectionReflow(s)) return s->pendingReflow;  // the frame tries it again
  bool caret = s->selecting && s->anchor >= 0 && s->anchor == s->focus;
  if (!caret && !s->HasRange()) return r;
  const Bounds* clip = s->clipToBounds ? &s->clipBounds : nullptr;
  const TextHit* a = CaptureSourcePoint(w->paint, s->anchor, s->scopeKey, &r.anchorPoint, clip);
  const TextHit* f = CaptureSourcePoint(w->paint, s->focus, s->scopeKey, &r.focusPoint, clip);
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
  bool confined = s->clipToBounds && !TextViewVirtualArea(w->app, r.view, s->clipBounds);
  if (!r.secondView.Valid() && r.viewIsTextView && s->selecting && !confined && !s->touchActive)
    r.anchorCopied = u8(CaptureAnchorCopy(w, r.view, r, r.anchorPoint, s->anchor, &s->anchorCopies[0]));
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
  const TextHit* a = ReflowRestorePoint(w->paint, r.scopeKey, r.anchorPoint, r.view, r.focus < r.anchor, &anchor);
  const TextHit* f = ReflowRestorePoint(w->paint, r.scopeKey, r.focusPoint,
                                        r.secondView.Valid() ? r.secondView : r.view, r.anchor < r.focus, &focus);
  if (a && f) return Restored(w, r, a, anchor, f, focus, awaiting);
  s->pendingReflow = r;
  UpdatePaintSelection(s, r);
  if (!awaiting) WindowRequestAnimationFrame(w);
}

}  // namespace vorn
