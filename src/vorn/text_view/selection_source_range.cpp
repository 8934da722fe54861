// The window selection inside one text view as a range of the view's markdown source: over the
// text hits the view painted (each mapped through its source map), or the whole source for a view
// selected whole.

#include <algorithm>

#include "vorn/elements/element.h"
#include "vorn/rich_text/source_range.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text_view/text_view_state.h"
#include "vorn/text_view/window_selection_text.h"

namespace vorn {

namespace {

// The whole source extent of a hit's map: an atom or a block selected whole counts by all of it.
SourceRangeSelection SsrExtent(const SelSourceMap& m) {
  if (!m.segments || m.count <= 0) return SourceRangeSelection::Unmapped();
  int start = m.segments[0].src_start, end = m.segments[0].src_end;
  for (int i = 1; i < m.count; i++) {
    start = std::min(start, m.segments[i].src_start);
    end = std::max(end, m.segments[i].src_end);
  }
  return SourceRangeSelection::MappedRange(start, end);
}

bool SsrCounts(const TextHit& h, int scopeKey, EntityId view) {
  return h.selMap && h.owner == view && h.scope == scopeKey;
}

// A later hit of one inline atom: an atomic hit that shares the atom's selection source with the
// hit before it.
bool SsrContinues(const PaintCtx* pc, int i) {
  const TextHit& h = pc->textHits[i];
  if (i == 0 || !h.atomic || !h.selSrc) return false;
  const TextHit& p = pc->textHits[i - 1];
  return p.atomic && p.selSrc == h.selSrc;
}

// Whether the continuation hit i counts with its atom: the range covers the end of the atom's
// head hit, or the start of the first later hit of the same atom that is no continuation.
bool SsrContinuationCounts(const PaintCtx* pc, int i, int lower, int upper) {
  int head = i;
  while (head > 0 && SsrContinues(pc, head)) head--;
  const TextHit& first = pc->textHits[head];
  int headEnd = first.textStart + first.text.len;
  if (lower < headEnd && headEnd <= upper) return true;
  const SelSource* atom = pc->textHits[i].selSrc;
  for (int j = i + 1; j < pc->textHits.len; j++) {
    const TextHit& next = pc->textHits[j];
    if (next.selSrc != atom || SsrContinues(pc, j)) continue;
    return lower <= next.textStart && next.textStart < upper;
  }
  return false;
}

}  // namespace

SourceRangeSelection TextHitsSourceRange(const PaintCtx* pc, int start, int end, int scopeKey, EntityId view) {
  SourceRangeSelection sel;
  if (!pc) return sel;
  int lower = std::min(start, end), upper = std::max(start, end);
  for (int i = 0; i < pc->textHits.len; i++) {
    const TextHit& h = pc->textHits[i];
    if (!SsrCounts(h, scopeKey, view)) continue;
    const SelSourceMap& m = *h.selMap;
    if (h.customBlock) {
      bool dragged = pc->selectByPoints && CustomBlockIsSelected(h.box, pc->selPointA, pc->selPointB);
      if (lower < upper && (dragged || (h.textStart >= lower && h.textStart < upper))) sel.Merge(SsrExtent(m));
      continue;
    }
    if (SsrContinues(pc, i)) {
      if (SsrContinuationCounts(pc, i, lower, upper)) sel.Merge(SsrExtent(m));
      continue;
    }
    int from = std::max(lower, h.textStart), to = std::min(upper, h.textStart + h.text.len);
    if (from >= to) continue;
    if (m.atomic) {
      sel.Merge(SsrExtent(m));
      continue;
    }
    int base = m.offset - h.textStart;
    Span s;
    sel.Merge(SourceRangeForSegments(m.segments, m.count, from + base, to + base, &s)
                  ? SourceRangeSelection::MappedRange(s.start, s.end)
                  : SourceRangeSelection::Unmapped());
  }
  return sel;
}

bool TextViewState::SelectedSourceRange(const Window* w, Span* out) const {
  if (format == TextViewHtml || !out || !w || !w->selection) return false;
  if (!WindowSelectionHasEntity(w, self)) return false;
  const WindowSelection* s = w->selection;
  if (s->selectAllView == self) {
    *out = Span{0, Source().len};
    return true;
  }
  const TextSelectionReflow& r = s->pendingReflow;
  if (!(r.valid && r.view == self))
    return TextHitsSourceRange(&w->paint, s->anchor, s->focus, s->scopeKey, self).IntoRange(out);
  // A selection waiting for its ends to be painted again: the range kept with its text.
  if (RetainedSelectionView(w) != this || s->projection.sourceStart < 0) return false;
  *out = Span{s->projection.sourceStart, s->projection.sourceEnd};
  return true;
}

}  // namespace vorn
