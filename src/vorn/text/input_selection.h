#pragma once
// Placing, extending, reading and normalising the selections of an editor state: the primary
// selection in the state's own fields and, in multi-line modes, the extra cursors. Offsets are
// snapped to character boundaries (and caret stops) before they are stored. UTF-16 offsets
// appear only in the platform text-input bridge at the end.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

struct App;
struct InputState;
struct Window;

struct InputCaretPosition {
  int line = 0;
  int column = 0;  // code points from the line start
};

bool InputHasSelection(const InputState* state);
bool InputIsCopyable(const InputState* state);
bool InputIsSelectionReversed(const InputState* state);
// A view of the primary selection's bytes; never masked.
base::Str InputSelectedValue(const InputState* state);
InputCaretPosition InputCursorPosition(InputState* state);

void InputMoveTo(InputState* state, App* app, Window* window, int offset);
// Moves the caret as InputMoveToWithAffinity does and reveals it never against the motion:
// forward when the caret moved to a later offset, backward to an earlier one.
void InputMoveToRevealing(InputState* state, App* app, Window* window, int offset, u8 affinity);
// Reveals the caret of a multi-line state after it moved from `from` (a single line asks its
// element to).
void InputRevealCaretMovedFrom(InputState* state, int from);
void InputSelectTo(InputState* state, App* app, Window* window, int offset);
void InputSetSelectedRangeWithDirection(InputState* state, App* app, Window* window, int start, int end, bool reversed);
// An inverted range collapses onto its start.
void InputSetSelectedRange(InputState* state, App* app, Window* window, int start, int end);
void InputSelectAll(InputState* state, App* app, Window* window);
void InputUnselect(InputState* state, App* app, Window* window);
void InputRemoveExtraCursors(InputState* state);
void UpdatePreferredColumn(InputState* state);
void InputAddSelection(InputState* state, App* app, Window* window, int start, int end);
void InputCancelMouseGesture(InputState* state);
// Scrolls just enough that the display row at y is visible (after adding a cursor or a selection).
void InputRevealRow(InputState* state, double y);

// --- The platform text-input bridge ---
void InputSetSelectedTextRangeUtf16(InputState* state, App* app, Window* window, int start16, int end16);
// The text of a UTF-16 range (bullets for a masked field), in the temp arena; the range's
// actual UTF-16 ends go to the optional out-parameters.
base::Str InputTextForRangeUtf16Temp(const InputState* state, int start16, int end16, int* actualStart16,
                                     int* actualEnd16);
int InputTextLengthUtf16(const InputState* state);

}  // namespace vorn
