#pragma once
// Selected rendered text mapped back to its source: through the source segments of a run (a
// linear segment byte for byte, any other one whole), over the runs of one text-holding node with
// its images and atomic runs, and the state of a mapping that merges the pieces of a selection.
//
//   SourceRangeForSegments ── MdSelectedSourceRange (per run) ── SourceRangeSelection::Merge

#include "vorn/base/types.h"
#include "vorn/rich_text/document.h"
#include "vorn/rich_text/rendered_index.h"

namespace vorn {

// Where a selection stands in the source: nothing mapped yet, mapped to [start, end), or a piece
// that cannot be mapped (which no later piece undoes).
enum SourceRangeState : u8 { SourceRangeNone = 0, SourceRangeMapped = 1, SourceRangeUnmapped = 2 };

struct SourceRangeSelection {
  u8 state = SourceRangeNone;
  i32 start = -1;
  i32 end = -1;

  static SourceRangeSelection MappedRange(int start, int end);
  static SourceRangeSelection Unmapped();
  // An unmapped other makes this unmapped; a mapped other widens a mapped this, replaces a this
  // that mapped nothing, and leaves an unmapped this alone; an other that mapped nothing changes
  // nothing.
  void Merge(const SourceRangeSelection& other);
  // Writes the range when mapped.
  bool IntoRange(Span* out) const;
};

// The source range of the rendered range [start, end) through segments in rendered order; false
// for an empty range, no segments, a range that starts before the first overlapping segment or
// crosses a gap, or one the segments do not cover to its end.
bool SourceRangeForSegments(const SourceSegment* segments, int count, int start, int end, Span* out);

// The source range of [start, end) of a node's rendered text (its runs in order): an image run
// (no rendered length) counts when it lies within the range, an atomic run by its plugin source,
// other runs through their segments.
SourceRangeSelection MdSelectedSourceRange(const MdNode* node, int start, int end);

}  // namespace vorn
