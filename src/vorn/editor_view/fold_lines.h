#pragma once
// Buffer lines and display rows of an input through folds, soft wrap and spacer rows, as the
// decoration layout maps line ranges: the first display row of a line, the line a display row
// shows, and the bytes a range of lines covers together with the lines folded under its last.

#include "vorn/base/types.h"
#include "vorn/text/rope.h"

namespace vorn {

struct InputState;

// The first display row of a buffer line; a hidden line answers the row of the nearest visible
// line above it. 0 when nothing reports rows.
int DisplayRowOfLine(const InputState* state, int line);
// The buffer line shown on a display row, clamped into the text's lines.
int BufferLineAtDisplay(const InputState* state, int row);
// The bytes of the lines [lines.start, lines.end) with the lines folded under the last of them;
// {0, 0} for an empty range.
Selection InputVisibleDecorationSpan(const InputState* state, Selection lines);

}  // namespace vorn
