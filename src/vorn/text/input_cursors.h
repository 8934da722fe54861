#pragma once
// Cursors of an editor state: the primary selection lives in the state's own fields, further
// cursors in its extra-cursor list (multi-line states only). Multi-cursor operations collect
// every cursor, primary first, and end by merging the ones that touch or overlap.

#include "vorn/base/arena.h"
#include "vorn/base/types.h"
#include "vorn/text/rope.h"

namespace vorn {

struct InputState;

struct CursorSelection {
  int start = 0;
  int end = 0;
  u8 reversed = 0;
  int preferredColumn = -1;
  f32 preferredX = -1.0f;
};

// Every cursor, the primary first, then the extra cursors in stored order; in the arena (the
// heap when it is null); null with *count 0 when it cannot be made.
CursorSelection* AllCursors(base::Arena* arena, const InputState* state, int* count);
// Indexes of the cursors ordered by start; equal starts keep their order. In the arena.
int* CursorOrderByStart(base::Arena* arena, const CursorSelection* cursors, int count);
// Merges touching or overlapping cursors; the entry holding the old primary stays primary.
void InputMergeOverlappingCursors(InputState* state);
// The caret: the selection's start when reversed, else its end.
int InputCursor(const InputState* state);
int InputCursorCount(const InputState* state);

}  // namespace vorn
