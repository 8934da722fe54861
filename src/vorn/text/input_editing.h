#pragma once
// The editing commands that remove text, break lines and indent (input_delete.cpp,
// input_indent.cpp), the steps the action dispatcher runs for them, and the indentation-rule
// pattern matcher (indent_pattern.cpp). Every change goes through the edit pipeline with the
// undo intent the command calls for.
//
//   InputPerform ── InputBackspaceStep / InputDeleteToBoundary ── DeleteSelections | DeleteRange
//                ── InputEnterStep ── InputNextLineIndent | InsertNewlineAtEveryCursor
//                ── ApplyIndent ── TabIndent

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/text/input_cursors.h"
#include "vorn/text/input_undo.h"

namespace vorn {

struct App;
struct Window;
struct InputState;

enum class IndentDirection : u8 { Indent = 0, Outdent = 1 };

// --- Deletion (input_delete.cpp) ---

// Deletes at every cursor as one undo step: a caret takes one caret stop in the direction, a
// selection itself. Nothing for a disabled or read-only state.
void DeleteSelections(InputState* state, App* app, Window* window, EditIntent intent, bool forward);
// True when the caret of a code editor sits between an opener and its closer that go together;
// the range covers both.
bool InputAutoCloseDeletion(InputState* state, App* app, Selection* out);
// Replaces [min(a, b), max(a, b)) with nothing.
void DeleteRange(InputState* state, App* app, Window* window, int a, int b);
// Backspace (forward false) or Delete (forward true); always handled.
bool InputBackspaceStep(InputState* state, App* app, Window* window, bool forward);
enum class DeleteBoundary : u8 { LineStart, LineEnd, PreviousWordStart, NextWordEnd };
// Deleting to a boundary of the primary caret (or the selection at every cursor); always handled.
bool InputDeleteToBoundary(InputState* state, App* app, Window* window, DeleteBoundary boundary);

// --- Newline and indentation (input_indent.cpp) ---

// `tab_size` spaces (2 when not positive), in the temp arena.
base::Str TabIndent(const InputState* state);
// The text Enter inserts at the cursor, in the arena. With an out offset, a caret between an
// opener and its closer splits them onto their own lines and *caretOffset is where the caret
// goes within the text (-1 otherwise).
base::Str InputNextLineIndent(InputState* state, App* app, base::Arena* arena, CursorSelection cursor,
                              int* caretOffset);
void InsertNewlineAtEveryCursor(InputState* state, App* app, Window* window);
// Enter with the flags of its binding; true when a line break was inserted. The submit event
// is the dispatcher's.
bool InputEnterStep(InputState* state, App* app, Window* window, bool shift, bool secondary);
// Indents or outdents at the carets or over whole lines; false when the state does not indent
// (disabled, read-only, single-line or a text area).
bool ApplyIndent(InputState* state, App* app, Window* window, IndentDirection direction, bool wholeLines);

}  // namespace vorn
