#pragma once
// How many display rows a buffer line takes and how many lie above it, counted through folds
// and soft wrap (spacer rows are not counted here): the row counters of the decoration layout,
// which the fold map's line-level functions fall back on when an input has no spacer rows.

#include "vorn/base/types.h"

namespace vorn {

struct InputState;

// The display rows of a buffer line: 0 when a fold hides it, its wrap rows (at least 1) when
// wrapping is in force, else 1 (also for a line outside the text).
int RowsOnLine(const InputState* state, int line);
// The display rows above a buffer line (0 at or above line 0).
int RowsBeforeLine(const InputState* state, int line);

}  // namespace vorn
