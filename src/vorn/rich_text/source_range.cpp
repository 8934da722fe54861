// Rendered ranges of a document's text mapped back to source ranges.

#include "vorn/rich_text/source_range.h"

#include <algorithm>

namespace vorn {

// Walks a node's runs, turns the selected part of each into a source range and folds the pieces
// into one selection. Merge does the folding, so a single piece without a source leaves the whole
// selection unmapped. Offsets are node-wide in MdSelectedSourceRange and local to the run in
// SourceRangeForSegments.
SourceRangeSelection SourceRangeSelection::MappedRange(int start, int end) {
  SourceRangeSelection s;
  s.state = SourceRangeMapped;
  s.start = start;
  s.end = end;
  return s;
}

SourceRangeSelection SourceRangeSelection::Unmapped() {
  SourceRangeSelection s;
  s.state = SourceRangeUnmapped;
  return s;
}

void SourceRangeSelection::Merge(const SourceRangeSelection& other) {
  if (other.state == SourceRangeUnmapped) {
    state = SourceRangeUnmapped;
    return;
  }
  if (other.state != SourceRangeMapped || state == SourceRangeUnmapped) return;
  if (state == SourceRangeNone) {
    *this = other;
    return;
  }
  // Source lying between the pieces is taken in too: 3 to 5 merged with 9 to 12 gives 3 to 12.
  start = std::min(start, other.start);
  end = std::max(end, other.end);
}

bool SourceRangeSelection::IntoRange(Span* out) const {
  if (state != SourceRangeMapped) return false;
  if (out) *out = Span{start, end};
  return true;
}

bool SourceRangeForSegments(const SourceSegment* segments, int count, int start, int end, Span* out) {
  if (start >= end || !segments || count <= 0) return false;
  bool any = false;
  int srcStart = 0, srcEnd = 0, covered = 0;
  for (int i = 0; i < count; i++) {
    const SourceSegment& g = segments[i];
    if (!(g.text_start < end && g.text_end > start)) continue;
    if (!any) {
      if (g.text_start > start) return false;  // the range starts in a gap
      // A linear segment can be entered part way: text 10 to 20 from source 15, with start 12,
      // gives 17.
      srcStart = g.linear ? g.src_start + (start - g.text_start) : g.src_start;
      covered = g.text_end;
      any = true;
    } else {
      if (g.text_start > covered) return false;
      covered = std::max(covered, g.text_end);
    }
    // Each overlapping segment overwrites this, so the last one sets the end; for the segment
    // above and end 14 it is 15 + 4 = 19.
    srcEnd = g.linear ? std::max(g.src_start + (std::min(end, g.text_end) - g.text_start), g.src_start) : g.src_end;
  }
  // Catches text left uncovered after the last overlapping segment; out stays untouched on every
  // failure.
  if (!any || covered < end) return false;
  if (out) *out = Span{srcStart, srcEnd};
  return true;
}

SourceRangeSelection MdSelectedSourceRange(const MdNode* node, int start, int end) {
  SourceRangeSelection sel;
  // The result here is "nothing mapped", not "unmapped", so merging it elsewhere changes nothing.
  if (!node || start >= end) return sel;
  int at = 0;
  for (const MdRun* r = node->first_run; r; r = r->next) {
    if (r->image.len > 0) {
      // Both bounds are inclusive because an image does not advance at: one sitting exactly at end
      // still counts.
      if (at >= start && at <= end)
        sel.Merge(r->image_has_src ? SourceRangeSelection::MappedRange(r->image_src_start, r->image_src_end)
                                   : SourceRangeSelection::Unmapped());
      continue;
    }
    int len = r->text.len > 0 ? r->text.len : 0;
    int from = std::max(start, at), to = std::min(end, at + len);
    if (from < to) {
      // Overlapping any part of an atomic run takes its whole plugin source.
      if (r->atomic & 1) {
        sel.Merge(r->plugin_has_src ? SourceRangeSelection::MappedRange(r->plugin_src_start, r->plugin_src_end)
                                    : SourceRangeSelection::Unmapped());
      } else {
        Span s;
        sel.Merge(SourceRangeForSegments(r->segments, r->segment_count, from - at, to - at, &s)
                      ? SourceRangeSelection::MappedRange(s.start, s.end)
                      : SourceRangeSelection::Unmapped());
      }
    }
    at += len;
  }
  return sel;
}

}  // namespace vorn
