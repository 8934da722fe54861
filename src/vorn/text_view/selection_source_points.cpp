// Selection ends held in terms that survive a re-layout, and found again in a new frame. A point
// is captured from the painted hit that holds its offset: the byte of the view's source through
// the hit's source segments, and the rendered block with the offset inside it. It is restored
// through the source byte when it has one (the same byte maps to the same character whatever
// the frame numbers it, and whichever rows of a long view are built), else through its block.
// At the boundary of two hits a lower end goes into the later one and an upper end into the
// earlier one, so that no character outside the selection is highlighted.

#include <algorithm>
#include <climits>

#include "vorn/elements/paint_ctx.h"
#include "vorn/rich_text/document.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

namespace {

bool SspCounts(const TextHit& h, int scopeKey, EntityId owner) {
  return h.scope == scopeKey && h.owner.Valid() && h.owner == owner && !h.atom && !h.customBlock;
}

bool SspHolds(const TextHit& h, int offset) { return h.textStart <= offset && offset <= h.textStart + h.text.len; }

bool SspSameBox(Bounds a, Bounds b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

bool SspMapped(const TextHit& h) { return h.selMap && !h.selMap->atomic && h.selMap->segments && h.selMap->count > 0; }

// The innermost block of the owner and scope whose hits include the hit.
const SourceBlock* SspBlockOfHit(const PaintCtx& pc, int hit, EntityId owner, int scopeKey) {
  const SourceBlock* found = nullptr;
  for (const SourceBlock& b : pc.selSources) {
    if (b.atom < 0 || b.owner != owner || b.scope != scopeKey) continue;
    if (b.hitsStart <= hit && hit < b.hitsEnd) found = &b;
  }
  return found;
}

const SourceBlock* SspBlockByIndex(const PaintCtx& pc, EntityId owner, int scopeKey, int block) {
  for (const SourceBlock& b : pc.selSources)
    if (b.atom == block && b.owner == owner && b.scope == scopeKey) return &b;
  return nullptr;
}

// The first segment whose rendered end is at or after d (segments lie in rendered order).
int SspFirstEndingAtOrAfter(const SelSourceMap& m, long long d) {
  const SourceSegment* end = m.segments + m.count;
  const SourceSegment* at =
      std::partition_point(m.segments, end, [d](const SourceSegment& g) { return (long long)g.text_end < d; });
  return int(at - m.segments);
}

// The source of rendered position d of a hit's map into the point; false when no segment holds d
// as this end would (a lower end at a segment's end belongs to the next segment that starts
// there, when the hit goes on).
bool SspSourceOf(const TextHit& h, int offset, bool upperEnd, TextSelectionSourcePoint* out) {
  const SelSourceMap& m = *h.selMap;
  long long d = (long long)offset - h.textStart + m.offset;
  for (int i = SspFirstEndingAtOrAfter(m, d); i < m.count; i++) {
    const SourceSegment& g = m.segments[i];
    if (g.text_start > d) return false;
    if (d > g.text_end) continue;
    if (d == g.text_end && !upperEnd) {
      bool next = i + 1 < m.count && m.segments[i + 1].text_start == d && offset < h.textStart + h.text.len;
      if (next) continue;
      return false;  // the next hit takes it, or only its block holds it
    }
    if (g.linear) {
      out->sourceOffset = int(g.src_start + (d - g.text_start));
    } else if (d < g.text_end) {
      out->sourceOffset = g.src_start;
      if (d > g.text_start) {
        out->segmentSourceEnd = g.src_end;
        out->offsetInSegment = int(d - g.text_start);
      }
    } else {
      out->sourceOffset = g.src_end;
    }
    return true;
  }
  return false;
}

bool SspFillBlock(const PaintCtx& pc, int hit, int offset, int scopeKey, TextSelectionSourcePoint* out) {
  const TextHit& h = pc.textHits[hit];
  const SourceBlock* b = SspBlockOfHit(pc, hit, h.owner, scopeKey);
  if (!b) return false;
  out->block = b->atom;
  out->offsetInBlock = offset - b->indexStart;
  return true;
}

// A point held only by block: its block's start plus the offset in the block, when one of the
// block's hits holds it.
const TextHit* SspRestoreByBlock(const PaintCtx& pc, int scopeKey, const TextSelectionSourcePoint& point, EntityId view,
                                 bool upperEnd, int* outOffset) {
  const SourceBlock* b = point.block >= 0 ? SspBlockByIndex(pc, view, scopeKey, point.block) : nullptr;
  if (!b) return nullptr;
  long long at = (long long)b->indexStart + point.offsetInBlock;
  if (at < 0 || at > INT_MAX) return nullptr;
  const TextHit* first = nullptr;
  for (int i = b->hitsStart; i < b->hitsEnd && i < pc.textHits.len; i++) {
    const TextHit& h = pc.textHits[i];
    if (!SspCounts(h, scopeKey, view) || !SspHolds(h, int(at))) continue;
    *outOffset = int(at);
    bool inside = upperEnd ? at > h.textStart : at < h.textStart + h.text.len;
    if (inside) return &h;
    if (!first) first = &h;
  }
  return first;
}

// The rendered position of the point's source byte in one segment, relative to the hit; false
// when the segment does not place it.
bool SspPositionIn(const SourceSegment& g, const TextSelectionSourcePoint& p, long long base, long long* rel) {
  if (p.sourceOffset < g.src_start || p.sourceOffset > g.src_end) return false;
  long long pos = 0;
  if (p.segmentSourceEnd >= 0) {
    // Strictly inside a stretch rendered otherwise than its source: only that stretch places it.
    if (g.linear || g.src_start != p.sourceOffset || g.src_end != p.segmentSourceEnd) return false;
    if (p.offsetInSegment >= g.text_end - g.text_start) return false;
    pos = (long long)g.text_start + p.offsetInSegment;
  } else if (g.linear) {
    pos = (long long)g.text_start + (p.sourceOffset - g.src_start);
  } else if (p.sourceOffset == g.src_end) {
    pos = g.text_end;
  } else if (p.sourceOffset == g.src_start) {
    pos = g.text_start;
  } else {
    return false;
  }
  *rel = pos - base;
  return true;
}

const TextHit* SspRestoreBySource(const PaintCtx& pc, int scopeKey, const TextSelectionSourcePoint& point,
                                  EntityId view, bool upperEnd, int* outOffset) {
  const TextHit* remembered = nullptr;
  int rememberedOffset = -1;
  for (const TextHit& h : pc.textHits) {
    if (!SspCounts(h, scopeKey, view) || !SspMapped(h)) continue;
    const SelSourceMap& m = *h.selMap;
    long long base = m.offset, len = h.text.len;
    for (int i = SspFirstEndingAtOrAfter(m, base); i < m.count; i++) {
      const SourceSegment& g = m.segments[i];
      if (g.text_start > base + len) break;
      long long rel = 0;
      if (!SspPositionIn(g, point, base, &rel) || rel < 0 || rel > len) continue;
      long long at = h.textStart + rel;
      if (at > INT_MAX) continue;
      bool inside = upperEnd ? rel > 0 : rel < len;
      if (inside) {
        *outOffset = int(at);
        return &h;
      }
      if (!remembered) remembered = &h, rememberedOffset = int(at);
    }
  }
  if (remembered) *outOffset = rememberedOffset;
  return remembered;
}

}  // namespace

const TextHit* CaptureSourcePoint(const PaintCtx& pc, int offset, int scopeKey, bool upperEnd,
                                  TextSelectionSourcePoint* out, const Bounds* clip) {
  if (!out) return nullptr;
  *out = TextSelectionSourcePoint{};
  int remembered = -1;
  for (int i = 0; i < pc.textHits.len; i++) {
    const TextHit& h = pc.textHits[i];
    if (h.textStart > offset) break;
    if (!SspCounts(h, scopeKey, h.owner) || !SspHolds(h, offset) || (clip && !SspSameBox(h.clip, *clip))) continue;
    if (remembered < 0) remembered = i;
    if (!SspMapped(h)) continue;
    TextSelectionSourcePoint p;
    if (!SspSourceOf(h, offset, upperEnd, &p)) continue;
    if (!SspFillBlock(pc, i, offset, scopeKey, &p)) return nullptr;
    *out = p;
    return &h;
  }
  if (remembered < 0 || !SspFillBlock(pc, remembered, offset, scopeKey, out)) {
    *out = TextSelectionSourcePoint{};
    return nullptr;
  }
  return &pc.textHits[remembered];
}

const TextHit* RestoreSourcePoint(const PaintCtx& pc, const TextSelectionReflow& record,
                                  const TextSelectionSourcePoint& point, bool upperEnd, int* outOffset, EntityId view) {
  EntityId in = view.Valid() ? view : record.view;
  int offset = -1;
  const TextHit* h = point.sourceOffset >= 0 ? SspRestoreBySource(pc, record.scopeKey, point, in, upperEnd, &offset)
                                             : SspRestoreByBlock(pc, record.scopeKey, point, in, upperEnd, &offset);
  if (h && outOffset) *outOffset = offset;
  return h;
}

}  // namespace vorn
