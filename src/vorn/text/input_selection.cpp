// The selection operations of an editor state: moving the caret, extending with an anchor,
// setting ranges (widened to whole tokens), words, lines, everything, extra carets and
// selections, the caret's line and column, and the UTF-16 view for platform text input. Every
// stored offset is clamped to the text and snapped to a character boundary; a masked field
// hands out bullets, never its text, through the UTF-16 bridge.

#include "vorn/text/input_selection.h"

#include <cstring>

#include "vorn/runtime/caret_blink.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_boundaries.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_tokens.h"
#include "vorn/text/input_view.h"
#include "vorn/text/text_word.h"

namespace vorn {

namespace {

// Turns byte offsets into the state's primary selection and extra cursors, and reads them back as
// text, line and column, or UTF-16 ranges. Caret moves run through MoveCaretTo, which collapses
// the selection and drops the extra cursors; extension runs through InputSelectToWithAffinity,
// which moves the end that selectionReversed marks as the caret's.
// InputSetSelectedRangeWithDirection chains the two, so the move must come first to plant the
// fixed end. The flags one call leaves in the state steer the next extension.
int ClampSel(int offset, int len) { return offset < 0 ? 0 : offset > len ? len : offset; }

// A null state counts as empty text and gives 0. With a two-byte character at bytes 4 and 5,
// offset 5 gives 4 here and 6 from SnapUp.
int SnapDown(const InputState* s, int offset) {
  base::Str t = InputValue(s);
  return Utf8ClipLeft(t, ClampSel(offset, t.len));
}

int SnapUp(const InputState* s, int offset) {
  base::Str t = InputValue(s);
  return Utf8ClipRight(t, ClampSel(offset, t.len));
}

// Counts bytes, not code points, so InputCursorPosition can subtract the result from a caret
// offset to find the line's start.
int ColumnOf(const InputState* s, int caret) {
  base::Str t = InputValue(s);
  int at = SnapDown(s, caret), start = at;
  while (start > 0 && t.s[start - 1] != '\n') start--;
  return at - start;
}

f64 CaretLineHeight(const InputState* s) { return s->lineHeight > 0 ? s->lineHeight : 20; }

// Makes the caret visible: at once in a multi-line view, at the next paint in a single line.
void RevealCaret(InputState* s, InputMoveDir dir) {
  if (s->mode == InputSingleLine) {
    s->revealPending = 1;
    return;
  }
  InputScrollToOffset(s, InputCursor(s), dir);
}

InputMoveDir MoveDirBetween(int from, int to) {
  return to > from ? InputMoveForward : to < from ? InputMoveBackward : InputMoveNone;
}

void MoveCaretTo(InputState* s, App* app, Window* window, int offset, u8 affinity, bool directed) {
  if (!s) return;
  // Read before the selection is overwritten, because the reveal direction compares the old caret
  // with the new one.
  int from = InputCursor(s);
  UndoBreakCoalescing(&s->undo);
  int at = InputCursorBoundary(s, offset, Bias::Left);
  s->affinity = affinity;
  s->extraCursors.Clear();
  s->selection = Selection{at, at};
  s->wordAnchorActive = 0;
  if (window) BlinkPause(app, window, &s->caretBlink);
  UpdatePreferredColumn(s);
  RevealCaret(s, directed ? MoveDirBetween(from, at) : InputMoveNone);
  InputClearInlineCompletion(s);
  AppInvalidate(window);
}

}  // namespace

void InputRevealRow(InputState* s, f64 y) {
  InputScrollToCaretWithPaddingF64(s, -1, y, InputMoveNone, InputScrollPaddingRow);
}

namespace {

// Unlike MoveCaretTo, this neither reveals the caret nor updates the preferred column, so
// InputSelectAll asks for no scrolling.
void Finish(InputState* s, Window* window) {
  UndoBreakCoalescing(&s->undo);
  InputClearInlineCompletion(s);
  AppInvalidate(window);
}

bool Covers(const CursorSelection& c, int start, int end) { return c.start <= start && end <= c.end; }

}  // namespace

bool InputHasSelection(const InputState* s) {
  if (!s) return false;
  if (s->selection.start != s->selection.end) return true;
  for (const CursorSelection& c : s->extraCursors) {
    if (c.start != c.end) return true;
  }
  return false;
}

bool InputIsCopyable(const InputState* s) { return s && !s->masked && InputHasSelection(s); }

bool InputIsSelectionReversed(const InputState* s) {
  return s && s->selection.start != s->selection.end && s->selectionReversed;
}

base::Str InputSelectedValue(const InputState* s) {
  if (!s) return base::Str("", 0);
  Selection r = s->selection;
  if (r.start < 0 || r.end > s->text.len || r.start >= r.end) return base::Str("", 0);
  return base::Str(s->text.els + r.start, r.end - r.start);
}

InputCaretPosition InputCursorPosition(InputState* s) {
  InputCaretPosition p;
  if (!s) return p;
  base::Str t = InputValue(s);
  int caret = SnapDown(s, InputCursor(s));
  InputLineStartsTable table = InputLineStarts(s);
  int lo = 0, hi = table.count - 1;
  while (lo < hi) {
    // Rounding up keeps the loop moving: with lo 0 and hi 1, rounding down would give mid 0 and
    // leave lo unchanged for ever. For starts 0, 10, 25 and caret 12, mid 1 sets lo to 1, mid 2
    // sets hi to 1, and the line is 1.
    int mid = lo + (hi - lo + 1) / 2;
    if (table.starts[mid] <= caret) lo = mid;
    else hi = mid - 1;
  }
  int lineStart = table.count > 0 ? table.starts[lo] : 0;
  p.line = table.count > 0 ? lo : RopeCountLineFeeds(t.s, caret);
  if (table.count == 0) lineStart = caret - ColumnOf(s, caret);
  // The line holds no line feed before the caret, so the count needs no test for one and runs
  // as vector code: the status bar asks it every frame, on lines of megabytes too.
  // In a text of printable ASCII and line feeds a column is a byte count.
  // Elsewhere the count goes on from the caret's last column when that lies on this line and is
  // nearer than the line's start: typing in the middle of a line of megabytes counts what it typed.
  int column = 0;
  if (InputTextIsPlainAscii(s)) {
    column = caret - lineStart;
  } else if (s->columnAt >= 0 && s->columnLineStart == lineStart && s->columnAt <= caret) {
    column = s->columnCount;
    for (int i = s->columnAt; i < caret; i++) column += !base::Utf8IsCont(t.s[i]);
  } else if (s->columnAt >= 0 && s->columnLineStart == lineStart && s->columnAt - caret < caret - lineStart) {
    column = s->columnCount;
    for (int i = caret; i < s->columnAt; i++) column -= !base::Utf8IsCont(t.s[i]);
  } else {
    for (int i = lineStart; i < caret; i++) column += !base::Utf8IsCont(t.s[i]);
  }
  // The three fields belong together: the count holds only for this byte on the line with this
  // start. The plain ASCII path stores them too, so a later count can go on from there.
  s->columnAt = caret;
  s->columnLineStart = lineStart;
  s->columnCount = column;
  p.column = column;
  return p;
}

void UpdatePreferredColumn(InputState* s) {
  if (!s) return;
  s->preferredColumn = ColumnOf(s, InputCursor(s));
  s->preferredX = -1.0f;
}

void InputMoveToWithAffinity(InputState* s, App* app, Window* window, int offset, u8 affinity) {
  MoveCaretTo(s, app, window, offset, affinity, false);
}

void InputMoveToRevealing(InputState* s, App* app, Window* window, int offset, u8 affinity) {
  MoveCaretTo(s, app, window, offset, affinity, true);
}

void InputRevealCaretMovedFrom(InputState* s, int from) {
  if (s) RevealCaret(s, MoveDirBetween(from, InputCursor(s)));
}

void InputMoveTo(InputState* s, App* app, Window* window, int offset) {
  InputMoveToWithAffinity(s, app, window, offset, 0);
}

void InputSelectToWithAffinity(InputState* s, App*, Window* window, int offset, u8 affinity) {
  if (!s) return;
  InputClearInlineCompletion(s);
  int at = InputCursorBoundary(s, offset, Bias::Left);
  s->affinity = affinity;
  if (s->selectionReversed) s->selection.start = at;
  else s->selection.end = at;
  // When the moved end passes the fixed one, the ends swap and the flag flips, which keeps start
  // at or below end. From 5..8 unreversed, extending to 2 stores 5..2, then 2..5 reversed.
  if (s->selection.end < s->selection.start) {
    int t = s->selection.start;
    s->selection.start = s->selection.end;
    s->selection.end = t;
    s->selectionReversed = !s->selectionReversed;
  }
  // Runs after the swap, as it relies on ordered ends. With the word 10..15 anchored, a drag to 3
  // gives 3..10 reversed and is widened to 3..15, so the word picked first stays selected.
  if (s->wordAnchorActive) {
    if (s->wordAnchor.start < s->selection.start) s->selection.start = s->wordAnchor.start;
    if (s->wordAnchor.end > s->selection.end) s->selection.end = s->wordAnchor.end;
  }
  if (s->selection.start == s->selection.end) UpdatePreferredColumn(s);
  AppInvalidate(window);
}

void InputSelectTo(InputState* s, App* app, Window* window, int offset) {
  InputSelectToWithAffinity(s, app, window, offset, 0);
}

void InputSetSelectedRangeWithDirection(InputState* s, App* app, Window* window, int start, int end, bool reversed) {
  if (!s) return;
  if (end < start) end = start;
  s->affinity = 0;
  InputNormalizeTokenRange(s, &start, &end);
  start = SnapDown(s, start);
  // Rounding the end up keeps a partly covered character whole: with a character at bytes 4 and 5,
  // 4..5 becomes 4..6.
  end = start < end ? SnapUp(s, end) : SnapDown(s, end);
  // Plants the fixed end, which for a reversed range is the later one: 2..6 reversed puts the
  // caret at 6, and extending to 2 swaps the ends and sets the flag. This also drops the extra
  // cursors.
  InputMoveToWithAffinity(s, app, window, reversed ? end : start, 0);
  s->selectionReversed = 0;
  s->wordAnchorActive = 0;
  InputSelectToWithAffinity(s, nullptr, window, reversed ? start : end, 0);
}

void InputSetSelectedRange(InputState* s, App* app, Window* window, int start, int end) {
  InputSetSelectedRangeWithDirection(s, app, window, start, end, false);
}

void InputSelectAll(InputState* s, App*, Window* window) {
  if (!s) return;
  s->selection = Selection{0, s->text.len};
  s->selectionReversed = 0;
  s->extraCursors.Clear();
  s->affinity = 0;
  s->wordAnchorActive = 0;
  Finish(s, window);
}

// Collapses onto the caret's end and leaves the extra cursors in place; InputRemoveExtraCursors
// drops those.
void InputUnselect(InputState* s, App*, Window* window) {
  if (!s) return;
  int caret = InputCursor(s);
  s->selection = Selection{caret, caret};
  s->affinity = 0;
  s->wordAnchorActive = 0;
  Finish(s, window);
}

void InputSelectWord(InputState* s, App*, Window* window, int offset) {
  if (!s) return;
  int start = 0, end = s->text.len;
  // A masked field selects everything, so the range does not show where the hidden words lie.
  // Where no word is found, the earlier selection stays untouched.
  if (!s->masked && !TextWordRangeAt(InputValue(s), offset, &start, &end)) return;
  s->selection = Selection{start, end};
  s->selectionReversed = 0;
  s->extraCursors.Clear();
  s->affinity = 0;
  s->wordAnchorActive = 1;
  s->wordAnchor = Selection{start, end};
  Finish(s, window);
}

// The line feed stays outside the range, so an empty line gives an empty selection. In "ab\ncd",
// offset 4 selects 3..5 and offset 2, on the feed, selects 0..2.
void InputSelectLine(InputState* s, App*, Window* window, int offset) {
  if (!s) return;
  base::Str t = InputValue(s);
  int at = SnapDown(s, offset), start = at, end = at;
  while (start > 0 && t.s[start - 1] != '\n') start--;
  while (end < t.len && t.s[end] != '\n') end++;
  s->selection = Selection{start, end};
  s->selectionReversed = 0;
  s->wordAnchorActive = 0;
  s->extraCursors.Clear();
  s->affinity = 0;
  Finish(s, window);
}

void InputRemoveExtraCursors(InputState* s) {
  if (s) s->extraCursors.Clear();
}

void InputAddCursorAt(InputState* s, App*, Window* window, int offset) {
  if (!s || s->mode == InputSingleLine) return;
  int n = 0;
  CursorSelection* all = AllCursors(base::GetTempArena(), s, &n);
  for (int i = 0; i < n; i++) {
    // A range is half open here: with 3..7 selected, offset 5 adds nothing but offset 7 does. A
    // caret already at the offset is not doubled.
    if ((all[i].start <= offset && offset < all[i].end) || (all[i].start == offset && all[i].end == offset)) return;
  }
  UndoBreakCoalescing(&s->undo);
  s->extraCursors.Append(CursorSelection{offset, offset, 0, -1, -1.0f});
  AppInvalidate(window);
}

void InputAddSelection(InputState* s, App* app, Window* window, int start, int end) {
  if (!s) return;
  if (s->mode == InputSingleLine) {
    InputSetSelectedRangeWithDirection(s, app, window, start, end, false);
    return;
  }
  InputNormalizeTokenRange(s, &start, &end);
  start = InputCursorBoundary(s, start, Bias::Left);
  end = ClampSel(end, s->text.len);
  end = InputCursorBoundary(s, end == start ? SnapDown(s, end) : SnapUp(s, end), Bias::Left);
  int n = 0;
  CursorSelection* all = AllCursors(base::GetTempArena(), s, &n);
  for (int i = 0; i < n; i++) {
    if (Covers(all[i], start, end)) return;
  }
  UndoBreakCoalescing(&s->undo);
  s->wordAnchorActive = 0;
  if (window) BlinkPause(app, window, &s->caretBlink);
  InputHideContextMenu(s);
  InputClearInlineCompletion(s);
  s->extraCursors.Append(CursorSelection{start, end, 0, ColumnOf(s, end), -1.0f});
  // The new range may overlap another without being covered by it, as 5..9 does with 3..7.
  InputMergeOverlappingCursors(s);
  InputRevealRow(s, InputOffsetDisplayY(s, end, f32(CaretLineHeight(s))));
  AppInvalidate(window);
}

void InputCancelMouseGesture(InputState* s) {
  if (!s) return;
  // Tests dragSelecting before the next line clears it. The selection itself stays; just a
  // leftover direction on an empty one goes.
  if (s->dragSelecting && s->selection.start == s->selection.end) s->selectionReversed = 0;
  s->dragSelecting = false;
  s->wordAnchorActive = 0;
  s->autoscrollSpeed = 0;
  s->autoscrollRunning = false;
  s->dragPointTracked = false;
  s->columnarAnchor = ColumnarPoint{};
}

// --- UTF-16 bridge ---

void InputSetSelectedTextRangeUtf16(InputState* s, App* app, Window* window, int start16, int end16) {
  if (!s) return;
  base::Str t = InputValue(s);
  Selection old = s->selection;
  // An emoji takes two UTF-16 units and four bytes: after one ASCII letter and one emoji, unit 3
  // is byte 5.
  int a = RopeOffsetUtf16ToOffset(t, start16), b = RopeOffsetUtf16ToOffset(t, end16);
  int lo = a < b ? a : b, hi = a < b ? b : a;
  s->selection = Selection{lo, hi};
  bool reversed = false;
  // The platform gives no direction, so it is inferred: the same range keeps its flag, and a range
  // that grew backwards is reversed. From a caret at 8, 3..8 is reversed; from 5..8, 3..8 is
  // reversed and 5..10 is not.
  if (lo == old.start && hi == old.end) reversed = s->selectionReversed;
  else if (lo < hi) reversed = hi == old.start || (hi == old.end && lo != old.start);
  s->selectionReversed = reversed;
  RevealCaret(s, InputMoveNone);
  AppInvalidate(window);
}

base::Str InputTextForRangeUtf16Temp(const InputState* s, int start16, int end16, int* actualStart16,
                                     int* actualEnd16) {
  base::Str t = InputValue(s);
  int a = RopeOffsetUtf16ToOffset(t, start16), b = RopeOffsetUtf16ToOffset(t, end16);
  // A backward range is not swapped but becomes empty at its start: 7 to 3 reads nothing at 7.
  int end = a > b ? a : b;
  // Converted back from the byte offsets actually used, so the caller learns the true ends if the
  // request fell inside a character.
  int units0 = RopeOffsetToOffsetUtf16(t, a), units1 = RopeOffsetToOffsetUtf16(t, end);
  if (actualStart16) *actualStart16 = units0;
  if (actualEnd16) *actualEnd16 = units1;
  if (!s || !s->masked) return base::StrDupTemp(t.s + a, end - a);
  // A masked field's text never leaves it: one bullet per UTF-16 unit.
  base::StrBuilder b16;
  b16.arena = base::GetTempArena();
  // An emoji yields two bullets, which keeps the result's length in UTF-16 units equal to the
  // reported range.
  for (int i = units0; i < units1; i++) b16.AppendUtf8(0x2022);
  return b16.AsStr().s ? b16.AsStr() : base::Str("", 0);
}

int InputTextLengthUtf16(const InputState* s) {
  base::Str t = InputValue(s);
  return t.len > 0 ? RopeOffsetToOffsetUtf16(t, t.len) : 0;
}

}  // namespace vorn
