// Grid layout's public part: the line types placement works in (1-based CSS lines and lines
// counted from 0 at the first explicit line) and the hooks through which tests reach the steps
// of grid layout that run before and around track sizing. The algorithm itself is internal
// (grid_internal.h).
#pragma once

#include "vorn/layout/tree.h"

namespace taffy {

// A 1-based CSS line number; negative counts from the end of the explicit grid; 0 is invalid.
using GridLine = int16_t;
// A line counted from 0 at the first explicit line; implicit lines before the grid are negative.
using OriginZeroLine = int16_t;

// Start and end lines of a span, origin-zero.
struct LineOzl {
  OriginZeroLine start = 0, end = 0;
};

// One side of a placement with names resolved: kind 0 auto, 1 line, 2 span.
struct PlainPlacement {
  uint8_t kind = 0;
  int16_t line = 0;
  uint16_t span = 0;
};

// A row or column placement without names. Before IntoOriginZero its lines are grid lines,
// after it origin-zero lines.
struct LinePlain {
  PlainPlacement start, end;

  LinePlain IntoOriginZero(uint16_t explicitCount) const;
  bool IsDefinite() const;
  bool IsDefiniteGridLine() const;
  uint16_t IndefiniteSpan() const;
  LineOzl ResolveDefiniteGridLines() const;
  LineOzl ResolveIndefiniteGridTracks(OriginZeroLine start) const;
  // For absolutely positioned children: a side without a line is absent (has* false).
  void ResolveAbsolutelyPositionedGridTracks(bool* hasStart, OriginZeroLine* start, bool* hasEnd,
                                             OriginZeroLine* end) const;
};

OriginZeroLine IntoOriginZeroLine(GridLine line, uint16_t explicitCount);

// The grid area (left, right, top, bottom) of an out-of-flow child of a grid container, from the
// summary of the container's last layout; false, writing nothing, when there is none.
bool GridOofArea(TaffyTree* tree, NodeId container, NodeId child, RectEdges fallback, RectEdges* out);

// --- Test hooks: part of the engine's interface, called by nothing in the system ---

// Explicit grid size of one axis: strategy "largest count that fits" when fit, else "smallest
// count that fills".
void GridExplicitSizeForTest(const Style& style, float size, bool fit, AbsoluteAxis axis, CalcResolver calc,
                             uint16_t* repetitions, uint16_t* explicitCount);

void GridChildMinMaxSpanForTest(const LinePlacement& placement, uint16_t explicitCount, int16_t* minLine,
                                int16_t* maxLine, uint16_t* span);

void GridSizeEstimateForTest(uint16_t explicitColumns, uint16_t explicitRows, const LinePlacement* columns,
                             const LinePlacement* rows, int count, uint16_t columnCounts[3], uint16_t rowCounts[3]);

struct GridPlacementForTest {
  int16_t columnStart = 0, columnEnd = 0, rowStart = 0, rowEnd = 0;  // origin-zero
};
// Places the children of node; returns the item count and writes the first min(count,
// capacity) placements and the final track counts (negative implicit, explicit, positive).
int GridPlaceForTest(TaffyTree* tree, NodeId node, uint16_t explicitColumns, uint16_t explicitRows, GridAutoFlow flow,
                     GridPlacementForTest* out, int capacity, uint16_t columnCounts[3], uint16_t rowCounts[3]);

struct GridTrackForTest {
  bool isGutter = false;
  bool is_collapsed = false;
  CompactLength min, max;
};
// One axis's track list as grid layout builds it when no item occupies any cell; writes the
// first min(count, capacity) entries and returns the entry count.
int GridInitTracksForTest(const Style& style, AbsoluteAxis axis, uint16_t negativeImplicit, uint16_t explicitCount,
                          uint16_t positiveImplicit, GridTrackForTest* out, int capacity);

}  // namespace taffy
