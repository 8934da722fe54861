#pragma once
// Caret stops of an editor state: never inside a UTF-8 sequence, a user-perceived character, an
// inline token, or between a carriage return and its line feed. Also word starts and ends for
// word motion and deletion, and the start and end of the caret's line or soft-wrapped row.
// Every function clamps its offset to the text first and changes nothing in the state.

#include "vorn/base/types.h"
#include "vorn/text/rope.h"

namespace vorn {

struct InputState;
struct Window;

// The nearest caret stop from the offset in the bias direction.
int InputCursorBoundary(const InputState* state, int offset, Bias bias);
// The caret stop one grapheme before / after the offset.
int InputPreviousBoundary(const InputState* state, int offset);
int InputNextBoundary(const InputState* state, int offset);

// Start of the word before the offset; a masked field moves as one word (0).
int InputPreviousStartOfWordAt(const InputState* state, int offset);
int InputPreviousStartOfWord(const InputState* state);
// End of the word after the offset; a masked field moves as one word (the text length).
int InputNextEndOfWordAt(const InputState* state, int offset);
int InputNextEndOfWord(const InputState* state);
// End of a forward word deletion; whitespace-aware deletion takes a run of spaces or one line
// break alone.
int InputNextWordDeleteEndAt(const InputState* state, int offset, bool whitespaceAware);

// Targets of Home and End for the primary caret: the soft-wrapped row's start or end first,
// the logical line's from there.
int InputStartOfLine(InputState* state, Window* window);
int InputEndOfLine(InputState* state, Window* window);
// The caret's soft-wrapped row in a code editor with soft wrap: offsets from the line start.
bool WrappedRowOfCaret(InputState* state, Window* window, int line, int column, int* rowStart, int* rowEnd);

}  // namespace vorn
