#pragma once
// Text operations of the text tab: forty-two pure transformations of a string (case, sorting and
// filtering lines, blanks, wrapping, tabs, Base64, URL and C escapes, slashes, comments), the
// driver that applies one to a tab's selection as one undoable edit, and the small text services
// of the editing actions (comment tokens, bracket matching, the number at the caret, date and
// time stamps, GUIDs).
//
//   menu / keys / prompts ── RunTextOp ── range from the selection ── TextOpApply ── one edit
//   TextOpApply ── case | SortLines | line filters | per-line edits | Tabify / Untabify | codecs
//
// Results are temp-arena strings (or views into the input), valid until the next temp reset.
// Sizes are counted in 64 bits: a result that would not fit a string is refused, never cut.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct TextEditorView;
namespace vorn {
struct Ctx;
}  // namespace vorn

// The operations; the text tab's action id of an operation is 1000 plus its value, so the values
// never change.
enum TextOp : int {
  TextOpUpperCase = 0,
  TextOpLowerCase = 1,
  TextOpInvertCase = 2,
  TextOpTitleCase = 3,
  TextOpSentenceCase = 4,
  TextOpSortAsc = 5,
  TextOpSortDesc = 6,
  TextOpSortAscI = 7,
  TextOpSortDescI = 8,
  TextOpSortByLength = 9,
  TextOpReverseLines = 10,
  TextOpUniteAdjacentDuplicates = 11,
  TextOpRemoveDuplicates = 12,
  TextOpRemoveEmptyLines = 13,
  TextOpRemoveBlankLines = 14,
  TextOpMergeEmptyLines = 15,
  TextOpMergeBlankLines = 16,
  TextOpStripTrailingBlanks = 17,
  TextOpStripLeadingBlanks = 18,
  TextOpCompressBlanks = 19,
  TextOpStripFirstChar = 20,
  TextOpStripLastChar = 21,
  TextOpPadWithBlanks = 22,
  TextOpAddToLineStart = 23,
  TextOpAddToLineEnd = 24,
  TextOpJoinLines = 25,
  TextOpWrapAtColumn = 26,
  TextOpTabifyAll = 27,
  TextOpTabifyIndent = 28,
  TextOpUntabifyAll = 29,
  TextOpUntabifyIndent = 30,
  TextOpBase64Encode = 31,
  TextOpBase64Decode = 32,
  TextOpUrlEncode = 33,
  TextOpUrlDecode = 34,
  TextOpEscapeC = 35,
  TextOpUnescapeC = 36,
  TextOpSwapSlashes = 37,
  TextOpToggleLineComment = 38,
  TextOpAddLineComment = 39,
  TextOpRemoveLineComment = 40,
  TextOpBlockComment = 41,
};
constexpr int kTextOpCount = 42;
// The action id of the first operation; operation v has the id kTextOpActionBase + v.
constexpr int kTextOpActionBase = 1000;
// The longest result an operation makes (a string's length and its NUL must fit 31 bits).
constexpr i64 kTextOpMaxResult = 0x7FFFFFFE;

// The arguments of an operation, read only.
struct TextOpArgs {
  int tabWidth = 4;     // tabify and untabify; below 1 means 4
  int wrapColumn = 0;   // wrap at column; below 1 leaves the text unchanged
  base::Str text;       // the text to add, the line-comment token or the opening block token
  base::Str closeText;  // the closing block-comment token
};

// Applies an operation to a text. False for a value outside the operations, for a Base64 or URL
// decoding that is not accepted, and for a result longer than kTextOpMaxResult; otherwise true,
// also when nothing changed (the result then equals the text).
bool TextOpApply(TextOp op, base::Str text, const TextOpArgs& args, base::Str* out);

// --- Lines and sorting ---

// One line of a text: its bytes and its position among the lines of the input.
struct TextLine {
  const char* s = nullptr;
  i64 len = 0;
  i64 index = 0;
};
// A comparator of two lines: negative, 0 or positive. Each ends in the index, so every sort is
// stable.
using TextLineCompare = int (*)(const TextLine* a, const TextLine* b);
int CompareAsc(const TextLine* a, const TextLine* b);
int CompareDesc(const TextLine* a, const TextLine* b);
int CompareAscI(const TextLine* a, const TextLine* b);
int CompareDescI(const TextLine* a, const TextLine* b);
int CompareLength(const TextLine* a, const TextLine* b);
// The lines of the text in the comparator's order, joined with "\n"; temp arena.
base::Str SortLines(base::Str text, TextLineCompare compare);
// The strings joined with a separator; temp arena (the empty string for none).
base::Str JoinLines(const base::Str* parts, int count, base::Str separator);

// --- Tabs ---

// Tabs expanded to spaces, and runs of spaces that end at a tab stop turned into tabs; only in
// the indentation of each line when asked. A width below 1 is taken as 4. Temp arena; null Str
// when the result would be longer than kTextOpMaxResult.
base::Str Untabify(base::Str text, int tabWidth, bool indentOnly);
base::Str Tabify(base::Str text, int tabWidth, bool indentOnly);

// --- Codecs ---

// Base64 of the bytes (standard alphabet, "=" padding, no line breaks); temp arena.
base::Str Base64EncodeTemp(base::Str bytes);
// Decodes Base64 of either alphabet, skipping white space and "="; false for any other
// character and for bytes that are not valid UTF-8.
bool Base64DecodeTemp(base::Str text, base::Str* out);

// --- Services of the editing actions ---

// The comment tokens of a language (a file extension without its dot, any ASCII case): true with
// the tokens it has (the others empty), false for a language without comments.
bool TextCommentTokens(base::Str language, base::Str* line, base::Str* open, base::Str* close);
// The offset of the bracket that matches the one at the offset, scanning at most maxSteps
// characters; -1 when there is none (or no bracket at the offset).
int TextMatchingBracket(base::Str text, int offset, int maxSteps);
// The decimal number at or around the offset (a "-" right before it included): true with its
// byte range [*start, *end).
bool TextNumberAt(base::Str text, int offset, int* start, int* end);
// The local date and time, "2026-12-15 14:05", or in the long form
// "Tuesday, December 15, 2026 14:05:09"; temp arena.
base::Str TextDateTemp(bool longForm);
// A new random (version 4) GUID in lower-case hexadecimal, 8-4-4-4-12 digits; temp arena.
base::Str TextGuidTemp();

// --- Applying to a tab ---

// Applies an operation to the tab's selection (or the word, line or text that stands for an
// empty one) as one undoable edit and selects the result. text is the argument of the line
// start and line end operations, wrapColumn that of wrap at column; other callers pass an empty
// text and 0. A failed decoding or a missing comment token is told in a notification and
// leaves the text alone.
void RunTextOp(TextEditorView* editor, vorn::Ctx* ctx, TextOp op, base::Str text, int wrapColumn);

// The built-in self-check: every operation on its reference inputs; logs each mismatch. True when
// all agree.
bool TestTextOps();
