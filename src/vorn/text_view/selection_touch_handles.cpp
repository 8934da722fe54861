// The handles of a touch selection of text views: where the two ends of the window selection are
// drawn in the frame being painted (through the reflow record while the ends are held as source
// points), which of them its scroll area shows, and the painting of each visible handle clipped
// to its own scroll area, after the view's text.

#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/text_hit.h"
#include "vorn/paint/touch_handles.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

namespace {

// The hit of an end without a record: among the hits of the scope that hold the offset, the first
// the start end lies before the end of, or the end end after the start of; else the last.
const TextHit* StHitOf(const PaintCtx* pc, int offset, int scopeKey, bool endEdge) {
  const TextHit* last = nullptr;
  for (const TextHit& h : pc->textHits) {
    if (h.textStart > offset) break;
    if (h.scope != scopeKey || h.atom || h.customBlock || h.text.len <= 0) continue;
    if (offset < h.textStart || offset > h.textStart + h.text.len) continue;
    if (endEdge ? offset > h.textStart : offset < h.textStart + h.text.len) return &h;
    last = &h;
  }
  return last;
}

}  // namespace

TouchSelectionSnapshot PaintedTouchGeometry(PaintCtx* pc, const WindowSelection& s, EntityId owner, Bounds clips[2]) {
  TouchSelectionSnapshot snap = TouchSelectionSnapshot::New(Bounds{}, Bounds{});
  snap.start_visible = snap.end_visible = false;
  if (clips) clips[0] = clips[1] = Bounds{};
  if (!pc) return snap;
  int lower = s.anchor < s.focus ? s.anchor : s.focus, upper = s.anchor < s.focus ? s.focus : s.anchor;
  const TextSelectionReflow* record = nullptr;
  if (pc->reflowActive && pc->reflow && pc->reflow->valid) record = pc->reflow;
  else if (AwaitingSelectionReflow(&s)) record = &s.pendingReflow;
  for (u8 edge : {u8(SelectionStart), u8(SelectionEnd)}) {
    bool endEdge = edge == SelectionEnd;
    int offset = endEdge ? upper : lower;
    const TextHit* hit = nullptr;
    if (record) {
      // The end's source point: the focus's when the focus is this end, else the anchor's.
      bool focusHere = endEdge ? s.focus > s.anchor : s.focus < s.anchor;
      const TextSelectionSourcePoint& point = focusHere ? record->focusPoint : record->anchorPoint;
      EntityId view = focusHere && record->secondView.Valid() ? record->secondView : kNoEntity;
      hit = RestoreSourcePoint(*pc, *record, point, endEdge, &offset, view);
    } else if (offset >= 0) {
      hit = StHitOf(pc, offset, s.scopeKey, endEdge);
    }
    if (!hit || (owner.Valid() && hit->owner != owner)) continue;
    Bounds line;
    if (hit->atom) {
      // An object painted whole: its left edge at its start, its right edge otherwise.
      f32 x = offset == hit->textStart ? hit->box.x : hit->box.x + hit->box.w;
      line = TouchCaretLineBox(base::PointF{x, hit->box.y}, hit->box.h);
    } else {
      Bounds caret = TextHitCaretBounds(pc, hit, offset - hit->textStart, endEdge);
      line = TouchCaretLineBox(base::PointF{caret.x, caret.y}, caret.h);
    }
    (endEdge ? snap.end_handle : snap.start_handle) = line;
    (endEdge ? snap.end_visible : snap.start_visible) = TouchCaretInView(line, hit->clip);
    if (clips) clips[edge] = hit->clip;
  }
  return snap;
}

void WindowSelectionPaintTouchHandles(PaintCtx* pc, EntityId owner, Rgba colour) {
  Window* w = pc ? pc->window : nullptr;
  WindowSelection* s = w ? w->selection : nullptr;
  if (!s || !s->touchActive) return;
  if (s->hasTouchSource && s->touchSource.snapshot) return;  // an outside source paints its own handles
  if (!WindowSelectionHas(w) && !AwaitingSelectionReflow(s)) return;
  Bounds clips[2];
  TouchSelectionSnapshot snap = PaintedTouchGeometry(pc, *s, owner, clips);
  colour.a = 255;
  for (u8 edge : {u8(SelectionStart), u8(SelectionEnd)}) {
    if (!snap.IsEdgeVisible(edge)) continue;
    TouchSelectionSnapshot one = snap.WithEdgeVisible(SelectionEdge(1 - edge), false);
    const Bounds& c = clips[edge];
    CanvasPushClip(pc, c.x, c.y, c.w, c.h);
    PaintTouchHandles(pc, one, colour);
    CanvasPopClip(pc);
  }
}

}  // namespace vorn
