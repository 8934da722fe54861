// Pointer input turned into the window text selection: a press places a caret at the nearest
// text, selects the word or line under it, or moves the focus from the kept anchor; a drag moves
// the focus by characters, or by whole units after a multi-click; a drag near the edge of the
// scroll area that cut the selectable text off scrolls it. Positions are the offsets of the text
// hits of the last painted frame. Every change is published to the participants and handed to
// painting. It lives with the text view because a press reads the paint context's text hits.

#include <algorithm>
#include <cmath>

#include "vorn/elements/paint_ctx.h"
#include "vorn/headless_components/motion_appear.h"
#include "vorn/headless_components/runtime_services.h"
#include "vorn/paint/text_hit.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text_view/text_view_state.h"

namespace vorn {

namespace {

// The visible band starts unbounded: an edge is set only where selectable text is cut off.
constexpr f32 kBandStart = 10000000;
// Below this a viewport or band has no room for an edge zone.
constexpr f32 kMinScrollExtent = 2;
// The autoscroll target stays this far inside the band and the viewport.
constexpr f32 kTargetInset = 1;
// A press that gave no window points for its range gets a point half a point either side.
constexpr f32 kHalfPoint = 0.5f;

bool Finite(f32 v) { return std::isfinite(v); }

bool Inside(const Bounds& b, f32 x, f32 y) { return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h; }

// The scope a press looks in: the selection's, or any while it has none.
int ScopeFilter(const WindowSelection* s) { return s->scope.value == 0 ? -1 : s->scope.Key(); }

// The point kept inside the clip area the press landed in.
base::PointF Clamped(const WindowSelection* s, f32 x, f32 y) {
  const Bounds& c = s->clipBounds;
  bool numbers =
      Finite(s->anchorPoint.x) && Finite(s->anchorPoint.y) && Finite(c.x) && Finite(c.y) && Finite(c.w) && Finite(c.h);
  if (!s->clipToBounds || !numbers) return base::PointF{x, y};
  return base::PointF{std::clamp(x, c.x, c.x + std::max(0.f, c.w)), std::clamp(y, c.y, c.y + std::max(0.f, c.h))};
}

TextHitQuery Query(const WindowSelection* s, int scope, bool nearest) {
  TextHitQuery q;
  q.scope = scope;
  q.nearest = nearest;
  q.clip = s->clipToBounds ? &s->clipBounds : nullptr;
  return q;
}

// The window-wide offset at the point, -1 for none; the hit it lies in, when asked.
int OffsetAt(Window* w, base::PointF p, const TextHitQuery& q, const TextHit** hitOut = nullptr) {
  base::PointF local;
  TextHit* hit = TextHitFind(&w->paint, p.x, p.y, q, &local, nullptr);
  if (hitOut) *hitOut = hit;
  return hit ? hit->textStart + TextHitLocal(&w->paint, hit, local) : -1;
}

bool ExactOnText(Window* w, const WindowSelection* s, base::PointF p, int scope) {
  return OffsetAt(w, p, Query(s, scope, false)) >= 0;
}

EntityId ParticipantIdAt(Window* w, base::PointF p) {
  EntityId id = kNoEntity;
  ParticipantAt(w, p, &id);
  return id;
}

bool RegisteredHere(Window* w, EntityId id) {
  auto* p = EntityGet(w->app, Entity<TextSelectionParticipantState>{id});
  return p && p->registered && p->window == w;
}

// A press inside a scroll area confines the selection to the text painted under that area's clip.
void SetClip(Window* w, WindowSelection* s, f32 x, f32 y, const TextHit* hit) {
  s->clipToBounds = false;
  if (!hit) return;
  const base::Vec<ScrollRect>& areas = w->paint.scrollRects;
  for (int i = areas.len - 1; i >= 0; i--) {
    const ScrollRect& r = areas[i];
    if (!Inside(Bounds{r.x, r.y, r.width, r.height}, x, y)) continue;
    s->clipToBounds = true;
    s->clipBounds = hit->clip;
    return;
  }
}

void Changed(Window* w) {
  WindowSelectionPublish(w);
  WindowSelectionApply(w);
}

// What a press keeps of the selection it replaces.
struct KeptPress {
  int scopeKey;
  base::PointF anchorPoint;
  bool anchorOnText;
  EntityId anchorParticipant;
  bool clipToBounds;
  Bounds clipBounds;
  bool unitExtension;
  int unit, unitStart, unitEnd;
};

KeptPress Keep(const WindowSelection* s) {
  return KeptPress{s->scopeKey,   s->anchorPoint,   s->anchorOnText, s->anchorParticipant, s->clipToBounds,
                   s->clipBounds, s->unitExtension, s->unit,         s->unitStart,         s->unitEnd};
}

void RestoreCaret(WindowSelection* s, int anchor, const KeptPress& k) {
  s->scopeKey = k.scopeKey;
  s->anchor = s->focus = anchor;
  s->anchorPoint = s->focusPoint = k.anchorPoint;
  s->pointsValid = true;
  s->anchorOnText = k.anchorOnText;
  s->anchorParticipant = k.anchorParticipant;
  s->clipToBounds = k.clipToBounds;
  s->clipBounds = k.clipBounds;
  s->unitExtension = k.unitExtension;
  s->unit = k.unit, s->unitStart = k.unitStart, s->unitEnd = k.unitEnd;
}

// Step 5: the focus moves to the nearest text from the kept anchor.
void ExtendFromAnchor(Window* w, WindowSelection* s, f32 x, f32 y) {
  base::PointF p = Clamped(s, x, y);
  int at = OffsetAt(w, p, Query(s, s->scopeKey, true));
  if (at >= 0) {
    s->focus = at;
    s->focusPoint = p;
    s->pointsValid = true;
    s->hasText = ExactOnText(w, s, base::PointF{x, y}, s->scopeKey) || s->anchorOnText;
    s->selecting = true;
    if (s->unitExtension) SelectionUnitExtend(w, x, y);
  }
  Changed(w);
}

// Step 6: a word, a line or a whole container; false when the point gives none.
bool MultiClick(Window* w, WindowSelection* s, f32 x, f32 y, int clicks) {
  int start = 0, end = 0, key = 0;
  base::PointF ends[2] = {{NAN, NAN}, {NAN, NAN}};
  if (!TextMultiClickRangeIn(&w->paint, x, y, clicks, ScopeFilter(s), &start, &end, &key, ends)) return false;
  s->scopeKey = key;
  if (s->scope.value == 0) s->scope.value = u64(key);
  s->anchor = start, s->focus = end;
  bool given = Finite(ends[0].x) && Finite(ends[1].x);
  s->anchorPoint = given ? ends[0] : base::PointF{x - kHalfPoint, y};
  s->focusPoint = given ? ends[1] : base::PointF{x + kHalfPoint, y};
  s->pointsValid = s->anchorOnText = true;
  s->anchorParticipant = ParticipantIdAt(w, s->anchorPoint);
  const TextHit* hit = nullptr;
  OffsetAt(w, base::PointF{x, y}, Query(s, key, true), &hit);
  SetClip(w, s, x, y, hit);
  s->hasText = true;
  // A double tap right after a touch press selects without starting a unit drag.
  s->selecting = !BaseIsTouchPress(w->app);
  if (s->selecting) {
    s->unitExtension = true;
    s->unit = clicks < 3 ? 2 : clicks;
    s->unitStart = std::min(start, end), s->unitEnd = std::max(start, end);
  }
  Changed(w);
  return true;
}

// Steps 7 and 8: a caret at the nearest text, or no selection at all without text.
void SinglePress(Window* w, WindowSelection* s, f32 x, f32 y) {
  const TextHit* hit = nullptr;
  base::PointF p{x, y};
  int at = OffsetAt(w, p, Query(s, ScopeFilter(s), true), &hit);
  if (at < 0 || !hit) return WindowSelectionApply(w);
  s->scopeKey = hit->scope;
  if (s->scope.value == 0) s->scope.value = u64(hit->scope);
  s->anchor = s->focus = at;
  s->anchorPoint = s->focusPoint = p;
  s->pointsValid = true;
  s->anchorOnText = ExactOnText(w, s, p, hit->scope);
  s->selecting = true;
  s->hasText = s->anchorOnText;
  s->anchorParticipant = ParticipantIdAt(w, p);
  SetClip(w, s, x, y, hit);
  auto* participant = EntityGet(w->app, Entity<TextSelectionParticipantState>{s->anchorParticipant});
  if (participant && participant->focus) participant->focus(participant->focusContext, w, w->app);
  Changed(w);
}

// The start (or end) of the unit range at the point, else the offset itself.
int UnitEdgeAt(Window* w, const WindowSelection* s, base::PointF p, int offset, bool start) {
  int a = 0, b = 0;
  if (!TextMultiClickRangeIn(&w->paint, p.x, p.y, s->unit, s->scopeKey, &a, &b, nullptr, nullptr)) return offset;
  return start ? a : b;
}

bool PointerCaptured(const Window* w) { return w->dragActive || w->ptr.scrollbarDragging; }

void StopAutoscroll(WindowSelection* s) {
  s->autoscrollRunning = false;
  s->autoscrollSpeed = 0;
  s->autoscrollTargetValid = false;
  s->anchorKnown = false;
  s->unchangedTicks = 0;
}

// Narrows the band to where an area cuts selectable text off above or below the viewport.
void CutBand(Bounds area, Bounds content, Bounds viewport, f32* top, f32* bottom) {
  if (area.w <= 0 || area.h <= 0) return;
  f32 at = area.y, ab = area.y + area.h, ht = content.y, hb = content.y + content.h;
  if (at <= viewport.y && ht < at && at > *top) *top = at;
  if (ab >= viewport.y + viewport.h && ab < hb && ab < *bottom) *bottom = ab;
}

void BandOf(Window* w, const WindowSelection* s, Bounds viewport, f32* top, f32* bottom) {
  *top = -kBandStart, *bottom = kBandStart;
  for (const TextHit& h : w->paint.textHits) {
    if (h.scope == s->scopeKey && !h.atom) CutBand(h.clip, h.box, viewport, top, bottom);
  }
  for (EntityId id : s->participants) {
    auto* p = EntityGet(w->app, Entity<TextSelectionParticipantState>{id});
    if (!p || !p->registered || p->window != w || p->registration.scope.value != s->scope.value) continue;
    CutBand(p->registration.bounds, p->registration.contentBounds, viewport, top, bottom);
  }
}

// A shift-press on a selection that waits in one view: a selection whose anchor's text was kept
// is dragged there by block; any other is made anew from its held anchor to the point (order
// markers for its ends, the record keeping both as source points), painted once its ends are.
bool ExtendRetained(Window* w, WindowSelection* s, f32 x, f32 y) {
  base::PointF p{x, y};
  if (s->pendingReflow.anchorCopied && DragPendingVirtualSelection(w, p)) {
    s->selecting = s->hasText = true;
    return true;
  }
  TextSelectionReflow r = s->pendingReflow;
  if (!ResolveUnpaintedEndpoint(w, p, &r, nullptr)) return false;
  KeptPress kept = Keep(s);
  WindowSelectionClear(w);
  if (!w->selection) return true;
  bool before = r.focusPoint.Before(r.anchorPoint);
  s->scopeKey = kept.scopeKey;
  s->anchor = r.anchor = before ? 1 : 0;
  s->focus = r.focus = before ? 0 : 1;
  s->anchorPoint = kept.anchorPoint;
  s->focusPoint = p;
  s->pointsValid = s->anchorOnText = true;
  s->unitExtension = kept.unitExtension;
  s->unit = kept.unit;
  r.pendingInput = PendingNone;
  s->pendingReflow = r;
  s->selecting = s->hasText = true;
  s->present = true;  // shown once its ends are painted (applying it paints nothing while it waits)
  WindowSelectionPublish(w);
  WindowRequestAnimationFrame(w);
  return true;
}

}  // namespace

void WindowSelectionPress(Window* w, float x, float y, int clickCount, bool extend) {
  if (!w) return;
  WindowSelection* s = WindowSelectionEnsure(w);
  if (!s || WindowKeepsTextSelectionAt(w, x, y)) return;
  if (BaseIsTextSelectionSuppressed(w->app)) return WindowSelectionClear(w);
  // A shift-press inside the clip area of a selection whose ends wait to be painted again has no
  // painted anchor to extend from: it waits with them and is replayed by the restore. The area of
  // a view's own rows confines the selection to nothing but the view: a shift-press there extends
  // the selection the view keeps from its held anchor at once.
  bool retained = extend && RetainedSelectionView(w);
  bool confined = s->clipToBounds && !(retained && TextViewVirtualArea(w->app, s->pendingReflow.view, s->clipBounds));
  if (extend && confined && AwaitingSelectionReflow(s)) {
    s->pendingReflow.pendingInput = PendingPress;
    s->pendingReflow.pendingPoint = base::PointF{x, y};
    s->selecting = s->hasText = true;
    return WindowRequestAnimationFrame(w);
  }
  if (retained && ExtendRetained(w, s, x, y)) return;
  bool keepAnchor = extend && s->anchor >= 0 && !AwaitingSelectionReflow(s);
  int anchor = s->anchor;
  KeptPress kept = Keep(s);
  WindowSelectionClear(w);
  if (keepAnchor) {
    RestoreCaret(s, anchor, kept);
    if (!kept.anchorParticipant.Valid() || RegisteredHere(w, kept.anchorParticipant))
      return ExtendFromAnchor(w, s, x, y);
  }
  if (clickCount >= 2 && MultiClick(w, s, x, y, clickCount)) return;
  SinglePress(w, s, x, y);
}

void WindowSelectionDragAt(Window* w, float x, float y) {
  WindowSelection* s = w ? w->selection : nullptr;
  if (!s || !s->selecting) return;
  // Ends that wait for a re-layout name no painted text to move over: the drag waits with them
  // (behind a waiting press, whose point it moves) and the restore replays it.
  if (AwaitingSelectionReflow(s)) {
    TextSelectionReflow& r = s->pendingReflow;
    // A dragged touch handle moves its end over the painted text; a mouse drag whose anchor was
    // kept as text goes on by block (a queued press comes first). The area of a view's own rows
    // confines the selection to nothing but the view, as for the capture's copies.
    bool confined = s->clipToBounds && !TextViewVirtualArea(w->app, r.view, s->clipBounds);
    if (s->edgeDragActive && !confined && !r.secondView.Valid()) return DragPendingTouchEdge(w, base::PointF{x, y});
    if (r.anchorCopied && r.pendingInput == PendingNone && DragPendingVirtualSelection(w, base::PointF{x, y})) return;
    if (r.pendingInput != PendingPress) r.pendingInput = PendingDrag;
    r.pendingPoint = base::PointF{x, y};
    return WindowRequestAnimationFrame(w);
  }
  if (s->unitExtension) {
    SelectionUnitExtend(w, x, y);
    return WindowSelectionApply(w);
  }
  base::PointF p = Clamped(s, x, y);
  if (ExactOnText(w, s, p, s->scopeKey)) s->hasText = true;
  int at = OffsetAt(w, p, Query(s, s->scopeKey, true));
  if (at >= 0 && !(s->edgeDragActive && at == s->anchor)) {
    s->focus = at;
    s->focusPoint = p;
    s->pointsValid = true;
    if (s->edgeDragActive) s->dragEdge = s->focus >= s->anchor ? SelectionEnd : SelectionStart;
  }
  WindowSelectionApply(w);
}

namespace {

// The source point of the nearest text at the point, in the record's view with a block; its
// offset, or -1.
int PointInView(Window* w, const WindowSelection* s, const TextSelectionReflow& r, base::PointF point,
                TextSelectionSourcePoint* out, const TextHit** hitOut) {
  int at = OffsetAt(w, point, Query(s, r.scopeKey, true));
  if (at < 0) return -1;
  const TextHit* h = CaptureSourcePoint(w->paint, at, r.scopeKey, false, out, nullptr);
  if (!h || h->owner != r.view || out->block < 0) return -1;
  if (hitOut) *hitOut = h;
  return at;
}

// The start (or end) of the unit at the point as a source point of the view; false when the point
// has no unit there or its bound lies elsewhere.
bool UnitBoundAt(Window* w, const WindowSelection* s, const TextSelectionReflow& r, base::PointF p, bool start,
                 TextSelectionSourcePoint* out, int* offset, const TextHit** hit) {
  int a = 0, b = 0;
  if (!TextMultiClickRangeIn(&w->paint, p.x, p.y, s->unit, r.scopeKey, &a, &b, nullptr, nullptr)) return false;
  int at = start ? std::min(a, b) : std::max(a, b);
  TextSelectionSourcePoint bound;
  const TextHit* h = CaptureSourcePoint(w->paint, at, r.scopeKey, !start, &bound, nullptr);
  if (!h || h->owner != r.view || bound.block < 0) return false;
  *out = bound, *offset = at, *hit = h;
  return true;
}

// Whether a waiting record's view still shows the text it was captured in, parsed up to date.
TextViewState* RecordView(Window* w, const TextSelectionReflow& r) {
  if (r.secondView.Valid() || !r.viewIsTextView) return nullptr;
  TextViewState* v = TextViewForSelectionOwner(w->app, r.view);
  if (!v || v->required_generation != r.viewGeneration || v->parsed_generation < v->required_generation) return nullptr;
  return v;
}

}  // namespace

bool ResolveUnpaintedEndpoint(Window* w, base::PointF point, TextSelectionReflow* r, int* outOffset) {
  WindowSelection* s = w ? w->selection : nullptr;
  if (!s || !r || r->anchorPoint.block < 0) return false;
  TextSelectionSourcePoint focus;
  const TextHit* h = nullptr;
  int at = PointInView(w, s, *r, point, &focus, &h);
  if (at < 0) return false;
  TextSelectionSourcePoint anchor = r->anchorPoint;
  if (s->unitExtension) {
    // A unit-wise drag keeps its first unit whole and adds whole units on the side of the point.
    const TextSelectionSourcePoint us = r->unitStartPoint, ue = r->unitEndPoint;
    if (us.block < 0 || ue.block < 0) return false;
    if (!focus.Before(us) && focus.Before(ue)) {
      anchor = us, focus = ue;
      h = RestoreSourcePoint(w->paint, *r, ue, true, &at, kNoEntity);
      if (!h) return false;
    } else {
      bool before = focus.Before(us);
      anchor = before ? ue : us;
      TextSelectionSourcePoint bound;
      int boundAt = -1;
      const TextHit* boundHit = nullptr;
      if (UnitBoundAt(w, s, *r, point, before, &bound, &boundAt, &boundHit)) focus = bound, at = boundAt, h = boundHit;
    }
  }
  r->anchorPoint = anchor;
  r->focusPoint = focus;
  r->focusHitBounds = h->box;
  if (outOffset) *outOffset = at;
  return true;
}

// A handle of a waiting touch selection moves its end over the painted text while the other end
// stays held by block: the ends are order markers (0 for the earlier, 1 for the later) in the
// selection and its record alike, so that it keeps waiting; its handles and highlight come from
// the record.
void DragPendingTouchEdge(Window* w, base::PointF point) {
  WindowSelection* s = w ? w->selection : nullptr;
  if (!s || !AwaitingSelectionReflow(s)) return;
  TextSelectionReflow& r = s->pendingReflow;
  if (!RecordView(w, r) || r.anchorPoint.block < 0) return;
  TextSelectionSourcePoint p;
  const TextHit* h = nullptr;
  if (PointInView(w, s, r, point, &p, &h) < 0) return;
  bool atAnchor = p.block == r.anchorPoint.block && p.offsetInBlock == r.anchorPoint.offsetInBlock;
  if (atAnchor || p == r.focusPoint) return;
  r.focusPoint = p;
  r.focusHitBounds = h->box;
  bool before = p.Before(r.anchorPoint);
  r.anchor = s->anchor = before ? 1 : 0;
  r.focus = s->focus = before ? 0 : 1;
  s->focusPoint = point;
  s->paintedRange[0] = s->paintedRange[1] = -1;
  s->dragEdge = before ? SelectionStart : SelectionEnd;
  ClearCopyProjection(&s->projection);
  WindowRequestAnimationFrame(w);
}

namespace {

bool SameCopyKey(const TextSelectionAnchorCopy& c, EntityId view, const TextViewState* v,
                 const TextSelectionSourcePoint& p) {
  return c.view == view && c.parsedGeneration == v->parsed_generation && c.layoutRevision == v->layout_revision &&
         c.point == p;
}

}  // namespace

// The drag works on a copy of the waiting record: in the anchor's block the ends are offsets
// again; across blocks they become order markers (0 for the earlier end, 1 for the later) and the
// text is assembled from the two ends' block copies and the whole blocks between them.
bool DragPendingVirtualSelection(Window* w, base::PointF point) {
  WindowSelection* s = w ? w->selection : nullptr;
  if (!s || !AwaitingSelectionReflow(s)) return false;
  TextSelectionReflow r = s->pendingReflow;
  TextViewState* v = RecordView(w, r);
  if (!v) return false;
  int at = -1;
  if (!ResolveUnpaintedEndpoint(w, point, &r, &at)) return false;
  TextSelectionCopyProjection& p = s->projection;
  if (r.anchorPoint.block == r.focusPoint.block) {
    int anchor = -1;
    bool upper = r.focusPoint.Before(r.anchorPoint);
    if (!RestoreSourcePoint(w->paint, r, r.anchorPoint, upper, &anchor, kNoEntity)) return false;
    r.anchor = anchor, r.focus = at;
    if (anchor == at) ClearCopyProjection(&p);
    else CaptureSelectionCopy(w, r.view, r);
  } else {
    const TextSelectionAnchorCopy* a = nullptr;
    for (int i = 0; i < kAnchorCopySpare; i++)
      if (SameCopyKey(s->anchorCopies[i], r.view, v, r.anchorPoint)) a = &s->anchorCopies[i];
    if (!a) return false;
    TextSelectionAnchorCopy& f = s->anchorCopies[kAnchorCopySpare];
    if (!CaptureAnchorCopy(w, r.view, r, r.focusPoint, at, &f)) return false;
    bool sameKey = p.view == r.view && p.parsedGeneration == v->parsed_generation &&
                   p.layoutRevision == v->layout_revision && SameCopyKey(f, r.view, v, p.focusPoint) &&
                   p.anchorPoint == r.anchorPoint;
    if (!sameKey || !p.assemble) {
      ClearCopyProjection(&p);
      p.view = r.view;
      p.anchorPoint = r.anchorPoint, p.focusPoint = r.focusPoint;
      p.parsedGeneration = v->parsed_generation, p.layoutRevision = v->layout_revision;
      p.assemble = 1;
      p.crossesStyles = 1;
      bool focusFirst = r.focusPoint.block < r.anchorPoint.block;
      const TextSelectionAnchorCopy& earlier = focusFirst ? f : *a;
      const TextSelectionAnchorCopy& later = focusFirst ? *a : f;
      if (earlier.sourceStart[1] >= 0 && later.sourceEnd[0] >= 0)
        p.sourceStart = earlier.sourceStart[1], p.sourceEnd = later.sourceEnd[0];
    }
    bool focusFirst = r.focusPoint.block < r.anchorPoint.block;
    r.anchor = focusFirst ? 1 : 0;
    r.focus = focusFirst ? 0 : 1;
  }
  s->anchor = r.anchor, s->focus = r.focus;
  s->focusPoint = point;
  s->pointsValid = true;
  s->pendingReflow = r;
  if (s->selecting) s->hasText = true;
  WindowRequestAnimationFrame(w);
  return true;
}

void SelectionUnitExtend(Window* w, float x, float y) {
  WindowSelection* s = w ? w->selection : nullptr;
  if (!s || !s->unitExtension) return;
  base::PointF p = Clamped(s, x, y);
  if (s->selecting && ExactOnText(w, s, p, s->scopeKey)) s->hasText = true;
  int g = OffsetAt(w, p, Query(s, s->scopeKey, true));
  s->focusPoint = p;
  s->pointsValid = true;
  if (g < 0) return;
  if (g < s->unitStart) {
    s->anchor = s->unitEnd;
    s->focus = UnitEdgeAt(w, s, p, g, true);
  } else if (g < s->unitEnd) {
    s->anchor = s->unitStart;
    s->focus = s->unitEnd;
  } else {
    s->anchor = s->unitStart;
    s->focus = UnitEdgeAt(w, s, p, g, false);
  }
  s->hasText = true;
}

void WindowSelectionApply(Window* w) {
  WindowSelection* s = w ? w->selection : nullptr;
  if (!s || AwaitingSelectionReflow(s)) return;  // the reflow paints the waiting ends itself
  PaintSelectionState e;
  s->present = s->hasText;
  if (s->hasText) {
    e.startIndex = s->anchor;
    e.endIndex = s->focus;
    e.scope = s->scopeKey;
  }
  s->ends = e;
}

bool TextSelectionIsSelectableAt(Window* w, float x, float y) {
  if (!w || WindowKeepsTextSelectionAt(w, x, y)) return false;
  WindowSelection fresh;
  const WindowSelection* s = w->selection ? w->selection : &fresh;
  TextHitQuery q;
  q.scope = ScopeFilter(s);
  return OffsetAt(w, base::PointF{x, y}, q) >= 0;
}

bool SelectionScrollAnchorOf(Window* w, SelectionScrollAnchor* out) {
  WindowSelection* s = w ? w->selection : nullptr;
  if (!s || AwaitingSelectionReflow(s)) return false;
  SelectionScrollAnchor a;
  auto* p = EntityGet(w->app, Entity<TextSelectionParticipantState>{s->anchorParticipant});
  if (p && p->registered && p->window == w) {
    const TextSelectionRegistration& r = p->registration;
    a.rect = base::RectF{r.contentBounds.x, r.contentBounds.y, r.contentBounds.w, r.contentBounds.h};
    a.viewport = base::RectF{r.bounds.x, r.bounds.y, r.bounds.w, r.bounds.h};
    a.offset = r.scrollOffset;
    a.selfScroll = r.selfScroll;
    if (out) *out = a;
    return true;
  }
  for (const TextHit& h : w->paint.textHits) {
    if (h.scope != s->scopeKey || h.atom || s->anchor < h.textStart || s->anchor > h.textStart + h.text.len) continue;
    a.rect = base::RectF{h.box.x, h.box.y, h.box.w, h.box.h};
    a.viewport = base::RectF{h.clip.x, h.clip.y, h.clip.w, h.clip.h};
    if (out) *out = a;
    return true;
  }
  return false;
}

void WindowSelectionUpdateAutoScroll(Window* w, base::PointF pointer) {
  WindowSelection* s = w ? w->selection : nullptr;
  if (!s) return;
  StopAutoscroll(s);
  s->lastDragPoint = pointer;
  s->hasLastDragPoint = true;
  SelectionScrollAnchor a;
  if (PointerCaptured(w) || !SelectionScrollAnchorOf(w, &a)) return;
  if (a.selfScroll) return ParticipantAutoScroll(w, pointer, false);
  Bounds viewport{a.viewport.x, a.viewport.y, a.viewport.w, a.viewport.h};
  f32 top = 0, bottom = 0;
  BandOf(w, s, viewport, &top, &bottom);
  if (top == -kBandStart && bottom == kBandStart) return;
  if (viewport.w < kMinScrollExtent || viewport.h < kMinScrollExtent || bottom - top < kMinScrollExtent) return;
  f32 speed = 0;
  if (!AutoScrollComputeDelta(pointer.y, Bounds{viewport.x, top, viewport.w, bottom - top}, &speed)) return;
  s->autoscrollTarget =
      base::PointF{std::clamp(pointer.x, viewport.x + kTargetInset, viewport.x + viewport.w - kTargetInset),
                   std::clamp(pointer.y, top + kTargetInset, bottom - kTargetInset)};
  s->autoscrollTargetValid = true;
  s->autoscrollSpeed = speed;
  s->autoscrollRunning = true;
  s->autoscrollAnchor = a;
  s->anchorKnown = true;
  WindowRequestAnimationFrame(w);
}

void ParticipantAutoScroll(Window* w, base::PointF pointer, bool stop) {
  WindowSelection* s = w ? w->selection : nullptr;
  if (!s || !s->pointsValid || !w->app) return;
  EntityId id = kNoEntity;
  TextSelectionParticipantState* p = ParticipantAt(w, s->anchorPoint, &id);
  if (!p || !p->registration.selfScroll) return;
  TextSelectionEvent ev;
  ev.kind = TextSelectionAutoscroll;
  if (!stop) {
    const Bounds &b = p->registration.bounds, &c = p->registration.contentBounds;
    f32 x0 = std::max(b.x, c.x), y0 = std::max(b.y, c.y);
    f32 x1 = std::min(b.x + b.w, c.x + c.w), y1 = std::min(b.y + b.h, c.y + c.h);
    if (x1 <= x0 || y1 <= y0) return;
    f32 delta = 0;
    ev.autoscrollActive = AutoScrollComputeDelta(pointer.y, Bounds{x0, y0, x1 - x0, y1 - y0}, &delta);
    ev.autoscrollDelta = ev.autoscrollActive ? delta : 0;
  }
  EntityEmit(w->app, w, id, ev);
}

}  // namespace vorn
