// Caret stops, word boundaries and line ends of an editor state. Grapheme rules come from
// grapheme.cpp; tokens and the CR LF pair are applied on top, so a caret that lands inside
// either is moved out in the direction it travelled.

#include "vorn/text/input_boundaries.h"

#include "vorn/runtime/window.h"
#include "vorn/text/grapheme.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_tokens.h"
#include "vorn/text/text_layout.h"

namespace vorn {

namespace {

int ClampStop(int offset, int len) { return offset < 0 ? 0 : offset > len ? len : offset; }

// The character ending at `at`: its start, with its code point.
int CharBefore(base::Str t, int at, u32* cp) {
  // Decodes the character that should end at `at`, which must be above 0. If the decoded length
  // doesn't land on `at`, the last byte alone counts as the character, so a backward scan moves by
  // at least one byte even over malformed UTF-8.
  int p = base::Utf8Prev(t, at);
  int n = base::Utf8At(t, p, cp);
  if (p + n != at) {
    p = at - 1;
    *cp = u8(t.s[p]);
  }
  return p;
}

int CharAfter(base::Str t, int at, u32* cp) {
  int n = base::Utf8At(t, at, cp);
  // An undecodable byte counts as one byte long; a length of 0 would keep the forward word loops
  // from ending.
  return n > 0 ? n : 1;
}

int KindBefore(base::Str t, int at, int* start) {
  u32 cp = 0;
  *start = CharBefore(t, at, &cp);
  return CharKindOf(cp);
}

int KindAt(base::Str t, int at, int* len) {
  u32 cp = 0;
  *len = CharAfter(t, at, &cp);
  return CharKindOf(cp);
}

bool BlankKind(int kind) { return kind == kCharSpace || kind == kCharLineBreak; }

// The primary caret, moved back to a character start.
int PrimaryCaret(const InputState* s) { return Utf8ClipLeft(InputValue(s), InputCursor(s)); }

int LineStartBefore(base::Str t, int caret) {
  int at = caret;
  while (at > 0 && t.s[at - 1] != '\n') at--;
  return at;
}

// Counting the line feeds before the caret gives a zero-based line number.
int LineOf(base::Str t, int caret) { return RopeCountLineFeeds(t.s, caret); }

}  // namespace

int InputCursorBoundary(const InputState* s, int offset, Bias bias) {
  base::Str t = InputValue(s);
  if (t.len == 0) return 0;
  int at = bias == Bias::Left ? Utf8ClipLeft(t, offset) : Utf8ClipRight(t, offset);
  // The order matters: the offset is first put on a character start, then out of a token, and the
  // CR LF test last, since each earlier step may move it.
  at = InputTokenBoundary(s, at, bias == Bias::Right);
  // In "a\r\nb" offset 2 lies between the pair: left bias gives 1, right bias gives 3.
  if (at > 0 && at < t.len && t.s[at - 1] == '\r' && t.s[at] == '\n') at += bias == Bias::Left ? -1 : 1;
  return at;
}

int InputPreviousBoundary(const InputState* s, int offset) {
  base::Str t = InputValue(s);
  return InputCursorBoundary(s, TextPreviousGraphemeBoundary(t, offset), Bias::Left);
}

int InputNextBoundary(const InputState* s, int offset) {
  base::Str t = InputValue(s);
  if (t.len == 0) return 0;
  // The bias follows the direction of travel. A grapheme step that lands inside a token must
  // finish at the token's far end; left bias would return the caret to the token's start and it
  // could not get past.
  return InputCursorBoundary(s, TextNextGraphemeBoundary(t, ClampStop(offset, t.len)), Bias::Right);
}

// Skips blanks backwards, then takes one run of characters of the same kind. In "foo bar  " from
// 9, the two spaces lead to 7 and the run of letters to 4.
int InputPreviousStartOfWordAt(const InputState* s, int offset) {
  if (!s || s->masked) return 0;
  base::Str t = InputValue(s);
  int at = Utf8ClipLeft(t, ClampStop(offset, t.len));
  while (at > 0) {
    int start = 0;
    int kind = KindBefore(t, at, &start);
    at = start;
    // Line breaks are blanks too, so the search crosses into earlier lines, and text with nothing
    // but blanks before the offset ends at 0.
    if (BlankKind(kind)) continue;
    while (at > 0 && KindBefore(t, at, &start) == kind) at = start;
    break;
  }
  return InputTokenBoundary(s, at, false);
}

// Starts from the selection's lower end, whereas the forward counterpart starts from the cursor.
int InputPreviousStartOfWord(const InputState* s) { return s ? InputPreviousStartOfWordAt(s, s->selection.start) : 0; }

int InputNextEndOfWordAt(const InputState* s, int offset) {
  base::Str t = InputValue(s);
  if (!s || s->masked) return t.len;
  // Mirror of the backward search: blanks first, then one run of a single kind. In "foo  bar" from
  // 3 the result is 8, the end of "bar".
  int at = Utf8ClipLeft(t, ClampStop(offset, t.len));
  int n = 0;
  while (at < t.len && BlankKind(KindAt(t, at, &n))) at += n;
  if (at < t.len) {
    int kind = KindAt(t, at, &n);
    while (at < t.len && KindAt(t, at, &n) == kind) at += n;
  }
  return InputTokenBoundary(s, at, true);
}

int InputNextEndOfWord(const InputState* s) { return s ? InputNextEndOfWordAt(s, InputCursor(s)) : 0; }

int InputNextWordDeleteEndAt(const InputState* s, int offset, bool whitespaceAware) {
  base::Str t = InputValue(s);
  int at = Utf8ClipLeft(t, ClampStop(offset, t.len));
  // Masked text, the end of the text and plain deletion all use the ordinary word end.
  if (!whitespaceAware || !s || s->masked || t.len == 0 || at >= t.len) return InputNextEndOfWordAt(s, offset);
  int n = 0;
  int kind = KindAt(t, at, &n);
  // Only the spaces go, not the word behind them: in "a   b" from 1 the end is 4, where the plain
  // word end would be 5. Line breaks are a separate kind, so the run stops before one.
  if (kind == kCharSpace) {
    while (at < t.len && KindAt(t, at, &n) == kCharSpace) at += n;
    return InputTokenBoundary(s, at, true);
  }
  if (t.s[at] == '\n') return at + 1;
  if (t.s[at] == '\r') return at + 1 < t.len && t.s[at + 1] == '\n' ? at + 2 : at + 1;
  return InputNextEndOfWordAt(s, offset);
}

bool WrappedRowOfCaret(InputState* s, Window* window, int line, int column, int* rowStart, int* rowEnd) {
  if (!s || s->mode != InputCodeEditor || !s->softWrap || s->wrapMap.width <= 0) return false;
  // The wrap map must reflect the current text before its row starts are read below.
  WrapMapCatchUp(s, window ? &window->paint : nullptr);
  base::Str t = InputValue(s);
  int lineStart = InputLineStartOffset(s, line);
  int lineLen = RopeLineEndOffset(t, line) - lineStart;
  const i32* starts = nullptr;
  f32 indent = 0;
  int rows = InputWrapRows(s, line, &starts, &indent);
  int row = 0;
  for (int r = 1; r < rows; r++) {
    if (starts[r] <= column) row = r;
  }
  // A wrap point is both the end of one row and the start of the next; a set affinity picks the
  // upper one. With row starts 0, 10, 20 and column 10, the row is 0..10 with affinity and 10..20
  // without.
  if (rows > 1 && s->affinity && row > 0 && column == starts[row]) row--;
  *rowStart = rows > 0 ? starts[row] : 0;
  *rowEnd = row + 1 < rows ? starts[row + 1] : lineLen;
  return true;
}

int InputStartOfLine(InputState* s, Window* window) {
  if (!s || s->mode == InputSingleLine) return 0;
  base::Str t = InputValue(s);
  int caret = PrimaryCaret(s);
  int lineStart = LineStartBefore(t, caret);
  int rowStart = 0, rowEnd = 0;
  // A caret already at its row's start falls through to the logical line. With a line at 100 and a
  // row starting 40 bytes into it, a caret at 155 goes to 140, and from there, with affinity
  // clear, to 100.
  if (WrappedRowOfCaret(s, window, LineOf(t, caret), caret - lineStart, &rowStart, &rowEnd) &&
      lineStart + rowStart != caret) {
    return lineStart + rowStart;
  }
  return lineStart;
}

int InputEndOfLine(InputState* s, Window* window) {
  base::Str t = InputValue(s);
  if (!s || s->mode == InputSingleLine) return t.len;
  int caret = PrimaryCaret(s);
  int lineStart = LineStartBefore(t, caret);
  int line = LineOf(t, caret);
  int rowStart = 0, rowEnd = 0;
  // A caret on a wrap point counts as being at its row's end only while affinity is set, and then
  // goes on to the line's end. With affinity clear it belongs to the next row and goes to that
  // row's end.
  if (WrappedRowOfCaret(s, window, line, caret - lineStart, &rowStart, &rowEnd) && lineStart + rowEnd != caret) {
    return lineStart + rowEnd;
  }
  return RopeLineEndOffset(t, line);
}

}  // namespace vorn
