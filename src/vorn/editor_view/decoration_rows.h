#pragma once
// How many display rows a buffer line takes and how many lie above it, counted through folds
// and soft wrap (spacer rows are not counted here): the row counters of the decoration layout,
// which the fold map's line-level functions fall back on when an input has no spacer rows; and
// the span of display rows a decoration's byte range occupies, which gutter and overview-ruler
// marks are drawn against.

#include "vorn/base/types.h"
#include "vorn/text/rope.h"

namespace vorn {

struct InputState;

// The display rows of a buffer line: 0 when a fold hides it, its wrap rows (at least 1) when
// wrapping is in force, else 1 (also for a line outside the text).
int RowsOnLine(const InputState* state, int line);
// The display rows above a buffer line (0 at or above line 0).
int RowsBeforeLine(const InputState* state, int line);

// The display rows of one decoration range.
struct DecorationRowSpan {
  bool boundary = false;  // a point on a visible line, drawn on the edge between two rows
  bool folded = false;    // its first line is hidden by a fold (first_row is the fold's row)
  i32 first_row = 0;
  i32 end_row = 0;  // after the span; equal to first_row for a boundary
};

// A point at a line's first byte sits on the line's upper edge, anywhere else on its lower edge;
// a range ending with a line break does not reach into the next line. Lines are found by a binary
// search of the line starts, so mapping a mark costs no scan of the text.
DecorationRowSpan InputDecorationRows(const InputState* state, Selection range);

}  // namespace vorn
