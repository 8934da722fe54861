// The selected text of a selection inside one text view, kept while its ends are not painted: the
// capture before each frame copies it (plain and markdown, with its source range) whenever the
// selection, the view's parse or its layout changed, and drops it once the selected range reaches
// text of anything else; a retained selection copies from it.

#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/text_copy.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text_view/text_view_state.h"
#include "vorn/text_view/window_selection_text.h"

namespace vorn {

namespace {

// Text of another owner inside [lower, upper): a block or atom counts as one character.
bool ScpOtherTextInRange(const PaintCtx& pc, int lower, int upper, int scopeKey, EntityId view) {
  for (const TextHit& h : pc.textHits) {
    if (h.textStart >= upper) break;
    if (scopeKey >= 0 && h.scope != scopeKey) continue;
    if (h.owner == view) continue;
    int len = h.atom || h.customBlock ? 1 : h.text.len;
    if (len <= 0) continue;
    if (h.textStart < upper && h.textStart + len > lower) return true;
  }
  return false;
}

// The range as the window's copy takes it (every owner of the scope).
base::Str ScpCopy(PaintCtx* pc, int lower, int upper, int scopeKey, SelectionFormat format) {
  base::StrBuilder b;
  CopyTextHitsFiltered(pc, lower, upper, scopeKey, kNoEntity, nullptr, 0, format, nullptr, &b);
  return b.TakeStr();
}

const SourceBlock* ScpBlock(const PaintCtx& pc, EntityId view, int scopeKey, int block, int offset) {
  for (const SourceBlock& b : pc.selSources)
    if (b.atom == block && b.owner == view && b.scope == scopeKey && b.indexStart <= offset && offset <= b.indexEnd)
      return &b;
  return nullptr;
}

}  // namespace

bool CaptureAnchorCopy(Window* w, EntityId view, const TextSelectionReflow& r, const TextSelectionSourcePoint& point,
                       int offset, TextSelectionAnchorCopy* c) {
  TextViewState* v = w ? TextViewForSelectionOwner(w->app, view) : nullptr;
  // A block without markdown text of its own could not be assembled into a copy.
  if (!v || !c || point.block < 0 || v->SelectionBlockText(point.block, SelectionSource).len <= 0) return false;
  if (c->view == view && c->parsedGeneration == v->parsed_generation && c->layoutRevision == v->layout_revision &&
      c->point == point)
    return true;
  const SourceBlock* b = ScpBlock(w->paint, view, r.scopeKey, point.block, offset);
  if (!b) return false;
  ClearAnchorCopy(c);
  c->view = view;
  c->parsedGeneration = v->parsed_generation, c->layoutRevision = v->layout_revision;
  c->point = point;
  int start = b->indexStart, end = b->indexEnd;
  c->plainBefore = ScpCopy(&w->paint, start, offset, r.scopeKey, SelectionPlain);
  c->markdownBefore = ScpCopy(&w->paint, start, offset, r.scopeKey, SelectionSource);
  c->plainAfter = ScpCopy(&w->paint, offset, end, r.scopeKey, SelectionPlain);
  c->markdownAfter = ScpCopy(&w->paint, offset, end, r.scopeKey, SelectionSource);
  Span range;
  if (TextHitsSourceRange(&w->paint, start, offset, r.scopeKey, view).IntoRange(&range))
    c->sourceStart[0] = range.start, c->sourceEnd[0] = range.end;
  if (TextHitsSourceRange(&w->paint, offset, end, r.scopeKey, view).IntoRange(&range))
    c->sourceStart[1] = range.start, c->sourceEnd[1] = range.end;
  return true;
}

bool TextViewVirtualArea(App* app, EntityId view, Bounds clip) {
  TextViewState* v = TextViewForSelectionOwner(app, view);
  if (!v || v->virtual_area.w <= 0 || v->virtual_area.h <= 0) return false;
  const Bounds& a = v->virtual_area;
  return a.x == clip.x && a.y == clip.y && a.w == clip.w && a.h == clip.h;
}

bool TextViewOwnerGeneration(App* app, EntityId owner, u64* requiredGeneration, bool* upToDate) {
  TextViewState* v = TextViewForSelectionOwner(app, owner);
  if (!v) return false;
  if (requiredGeneration) *requiredGeneration = v->required_generation;
  if (upToDate) *upToDate = v->parsed_generation >= v->required_generation;
  return true;
}

void CaptureSelectionCopy(Window* w, EntityId view, const TextSelectionReflow& r) {
  WindowSelection* s = w ? w->selection : nullptr;
  TextViewState* v = s ? TextViewForSelectionOwner(w->app, view) : nullptr;
  if (!v) return;
  TextSelectionCopyProjection& p = s->projection;
  int lower = r.anchor < r.focus ? r.anchor : r.focus, upper = r.anchor < r.focus ? r.focus : r.anchor;
  // 1. A selection that leaves the view keeps no projection.
  if (ScpOtherTextInRange(w->paint, lower, upper, r.scopeKey, view)) {
    ClearCopyProjection(&p);
    return;
  }
  // 2. Nothing changed since the last capture.
  if (p.view == view && p.anchorPoint == r.anchorPoint && p.focusPoint == r.focusPoint &&
      p.parsedGeneration == v->parsed_generation && p.layoutRevision == v->layout_revision && !p.assemble)
    return;
  // 3. The texts of the range as painted now.
  ClearCopyProjection(&p);
  p.view = view;
  p.anchorPoint = r.anchorPoint, p.focusPoint = r.focusPoint;
  p.parsedGeneration = v->parsed_generation, p.layoutRevision = v->layout_revision;
  p.plain = ScpCopy(&w->paint, lower, upper, r.scopeKey, SelectionPlain);
  p.markdown = ScpCopy(&w->paint, lower, upper, r.scopeKey, SelectionSource);
  p.crossesStyles = u8(TextHitsUseSourceAcrossStyles(&w->paint, lower, upper, r.scopeKey, view));
  Span range;
  if (TextHitsSourceRange(&w->paint, lower, upper, r.scopeKey, view).IntoRange(&range))
    p.sourceStart = range.start, p.sourceEnd = range.end;
}

TextViewState* TextViewForSelectionOwner(App* app, EntityId owner) {
  return app && owner.Valid() ? EntityGet(app, Entity<TextViewState>{owner}) : nullptr;
}

TextViewState* RetainedSelectionView(const Window* w) {
  const WindowSelection* s = w ? w->selection : nullptr;
  if (!s || !AwaitingSelectionReflow(s)) return nullptr;
  const TextSelectionReflow& r = s->pendingReflow;
  if (r.secondView.Valid() || !r.viewIsTextView || s->projection.view != r.view) return nullptr;
  TextViewState* v = TextViewForSelectionOwner(w->app, r.view);
  if (!v || v->required_generation != r.viewGeneration || v->parsed_generation < v->required_generation) return nullptr;
  return v;
}

}  // namespace vorn
