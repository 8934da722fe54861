#pragma once
// The text tab's editing actions on lines, brackets, numbers, matches and bookmarks, its two search
// steps, and the decorations it lays over its editor every frame (bookmarked lines, occurrences of
// the selected text, the matching bracket pair).
//
//   menu item / key chord ── RunAct ── MoveLines | DuplicateSelection | ... ── TextActionReplace
//     └─ one InputReplaceTextInRange: one undo step; extra cursors dropped first, caret revealed
//   EditorOnChange ── TextTabEdited ── bookmarks follow inserted and deleted lines
//   RenderTextTab ── TextTabApplyStyle ── washes ── InputComposeSpans over the syntax colouring
//
// Offsets are byte offsets into the editor's UTF-8 text with "\n" line ends. Sizes and shifts are
// computed in 64 bits: an edit whose result would not fit the editor's offsets is refused.
// Everything here belongs to the main thread.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/text/rope.h"

struct TextEditorView;
namespace vorn {
struct Ctx;
struct InputEditorStyle;
}  // namespace vorn

// The most occurrences marked, the longest selection whose occurrences are marked, the largest
// text searched for them, and the bracket steps of drawing and of the actions.
constexpr int kTextMaxOccurrences = 2000;
constexpr int kTextOccurrenceNeedleMax = 256;
constexpr i64 kTextOccurrenceTextMax = 8388608;
constexpr int kTextBraceDrawSteps = 65536;
constexpr int kTextBraceActionSteps = 1048576;

// The word around an offset: a run of ASCII letters, digits, "_" and bytes of 0x80 and above that
// touches it; empty (start == end == offset) when there is none.
vorn::Selection TextWordAround(base::Str text, int offset);
// The start of the line that holds an offset (just after the "\n" before it, or 0), and its end
// (its "\n", or the end of the text).
int TextLineStartAt(base::Str text, int offset);
int TextLineEndAt(base::Str text, int offset);

// The whole lines of the primary selection: from the start of its first line to the end of its
// last line (before the "\n"). A selection that ends at the very start of a line does not take it.
vorn::Selection SelectedLines(TextEditorView* editor);

// Each action returns true when it changed the text or the selection; false when nothing happened
// (at the ends, without a number or bracket, in a read-only tab for the edits, ...).

// The block of whole selected lines changes places with the line above (up) or below.
bool MoveLines(TextEditorView* editor, vorn::Ctx* ctx, bool up);
// A copy of the cursor's line below it (empty selection), or of the selection right after it.
bool DuplicateSelection(TextEditorView* editor, vorn::Ctx* ctx);
// Removes the whole selected lines with their line break.
bool DeleteLines(TextEditorView* editor, vorn::Ctx* ctx);
// The line of the selection start changes places with the line above it.
bool TransposeLines(TextEditorView* editor, vorn::Ctx* ctx);
// A new line above or below the cursor's line, with that line's indentation.
bool NewLine(TextEditorView* editor, vorn::Ctx* ctx, bool above);
// Puts the opening and closing texts around the selection (or the word at the cursor).
bool Enclose(TextEditorView* editor, vorn::Ctx* ctx, base::Str open, base::Str close);
// Replaces the selection by the text; the caret goes after it.
bool InsertText(TextEditorView* editor, vorn::Ctx* ctx, base::Str text);
// Adds delta to the decimal number at the selection start.
bool ChangeNumber(TextEditorView* editor, vorn::Ctx* ctx, i64 delta);
// Moves the caret to the bracket matching the one at (or before) the cursor, or selects both.
bool GoToMatchingBrace(TextEditorView* editor, vorn::Ctx* ctx, bool select);
// Moves the caret to an offset (clamped to the text), dropping extra cursors, and reveals it.
bool MoveCaret(TextEditorView* editor, vorn::Ctx* ctx, int offset);
// Adds the next occurrence of the selection as an extra cursor (wrapping once to the start).
bool SelectNextMatch(TextEditorView* editor, vorn::Ctx* ctx);
// Adds every other occurrence of the selection (or the word at the cursor) as extra cursors.
bool SelectAllMatches(TextEditorView* editor, vorn::Ctx* ctx);
// Bookmarks the cursor's line, or removes its bookmark.
bool BookmarkToggle(TextEditorView* editor, vorn::Ctx* ctx);
// Moves to the next bookmark below the cursor's line (else the first), or the previous one.
bool BookmarkGo(TextEditorView* editor, vorn::Ctx* ctx, bool next);
// Opens the editor's search bar, or selects the next or previous match when it is open.
bool SearchStep(TextEditorView* editor, vorn::Ctx* ctx, bool forward);
// Searches for the selection (or the word at the cursor) with the case flag cleared, then steps.
bool SearchWithSelection(TextEditorView* editor, vorn::Ctx* ctx, bool forward);
// Appends the selection to the clipboard's text.
bool CopyAdd(TextEditorView* editor, vorn::Ctx* ctx);

// TextTabEdited and TextTabApplyStyle are declared with the tab (text_editor.h).
