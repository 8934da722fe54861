// The text tab's editing actions and decorations. Every action that changes text does it as one
// replacement of a byte range through the editor (one undo step), after dropping the extra cursors,
// and reveals the caret afterwards. Offsets are bytes of the editor's text; lengths, shifts and the
// numbers of Increase/Decrease Number are computed in 64 bits so that nothing wraps around.

#include "text_tab/text_editor_actions.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "settings/settings.h"
#include "text_tab/text_editor.h"
#include "text_tab/text_ops.h"
#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/editor_view/editor_style.h"
#include "vorn/editor_view/shown_tabs.h"
#include "vorn/elements/color.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_action.h"
#include "vorn/text/input_cursors.h"
#include "vorn/text/input_selection.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_view.h"
#include "vorn/text/search_matcher.h"
#include "vorn/theme/theme_state.h"

namespace {

// The editor's font size before the zoom setting moves it.
constexpr float kTaFontSize = 13;
// Opacity of the washes: bookmarked lines, occurrences of the selection, the bracket pair.
constexpr float kTaBookmarkOpacity = 0.25f;
constexpr float kTaOccurrenceOpacity = 0.14f;
constexpr float kTaBraceOpacity = 0.30f;

base::Str TaText(TextEditorView* e) { return vorn::InputValue(&e->state); }
vorn::App* TaApp(vorn::Ctx* ctx) { return ctx ? ctx->app : nullptr; }
vorn::Window* TaWindow(vorn::Ctx* ctx) { return ctx ? ctx->window : nullptr; }

int TaClamp(int offset, int len) { return std::clamp(offset, 0, len); }

// The primary selection, start first, within the text.
vorn::Selection TaSelection(TextEditorView* e) {
  int len = e->state.text.len;
  vorn::Selection sel = e->state.selection;
  int a = TaClamp(sel.start, len), b = TaClamp(sel.end, len);
  return vorn::Selection{std::min(a, b), std::max(a, b)};
}

int TaCursor(TextEditorView* e) { return TaClamp(vorn::InputCursor(&e->state), e->state.text.len); }

// The line (from 0) that holds an offset.
int TaLineOf(TextEditorView* e, int offset) {
  // The kit's table of line starts answers when it has entries; otherwise the line breaks before
  // the offset are counted. Either way an offset right after a "\n" belongs to the next line.
  vorn::InputLineStartsTable table = vorn::InputLineStarts(&e->state);
  if (table.count > 0) return vorn::InputLineStartsLineOf(table, offset);
  base::Str t = TaText(e);
  int line = 0;
  for (int i = 0; i < offset && i < t.len; i++) line += t.s[i] == '\n';
  return line;
}

int TaLineCount(TextEditorView* e) { return vorn::InputLinesLen(&e->state); }

// The start offset of a line that exists, else -1.
int TaLineStartOf(TextEditorView* e, int line) {
  if (line < 0) return -1;
  vorn::InputLineStartsTable table = vorn::InputLineStarts(&e->state);
  if (table.count > 0) return line < table.count ? table.starts[line] : -1;
  base::Str t = TaText(e);
  int seen = 0;
  for (int i = 0; i <= t.len; i++) {
    if (seen == line) return i;
    if (i < t.len && t.s[i] == '\n') seen++;
  }
  return -1;
}

bool TaIsBracket(char c) { return c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}'; }

// The bracket at the cursor, else the one just before it; -1 when neither is one.
int TaBracketNearCursor(base::Str t, int cursor) {
  // The bracket after the caret wins over the one before it: between the two of "()" the result is
  // 1, not 0. GoToMatchingBrace relies on this to jump back when it is run twice.
  if (cursor < t.len && TaIsBracket(t.s[cursor])) return cursor;
  if (cursor > 0 && cursor <= t.len && TaIsBracket(t.s[cursor - 1])) return cursor - 1;
  return -1;
}

// The pieces joined in the temp arena; a null string when the joined length would not fit.
base::Str TaJoinTemp(std::initializer_list<base::Str> parts) {
  i64 total = 0;
  for (base::Str p : parts) total += p.len;
  // Null and empty mean different things to TaReplace: a null string is refused, so a failed join
  // never changes the text, while the non-null empty string below is a valid replacement that
  // deletes the range.
  if (total >= INT_MAX) return base::Str();
  if (total == 0) return base::Str("", 0);
  char* out = static_cast<char*>(base::Alloc(base::GetTempArena(), int(total)));
  if (!out) return base::Str();
  int at = 0;
  for (base::Str p : parts) {
    if (p.len > 0) std::memcpy(out + at, p.s, size_t(p.len));
    at += p.len;
  }
  return base::Str(out, at);
}

base::Str TaSlice(base::Str t, int start, int end) { return base::Str(t.s + start, end - start); }

void TaReveal(TextEditorView* e, vorn::Ctx* ctx) {
  vorn::InputScrollToCursor(&e->state, vorn::InputMoveNone);
  vorn::InputRequestReveal(&e->state, TaWindow(ctx));
  if (vorn::Window* w = TaWindow(ctx)) vorn::AppInvalidate(w);
}

// Replaces a range by a text as one undo step, then selects `after` (the caret at its start when
// reversed). False in a read-only tab, when the text would outgrow the editor's offsets, or when
// the editor refuses.
bool TaReplace(TextEditorView* e, vorn::Ctx* ctx, vorn::Selection range, base::Str text, vorn::Selection after,
               bool reversed) {
  vorn::InputState* s = &e->state;
  // A null text is the mark of a failed TaJoinTemp, so the actions pass the joined string on
  // without testing it themselves. Deletions pass a non-null string of length 0.
  if (e->readOnly || s->readOnly || !text.s) return false;
  i64 newLen = i64(s->text.len) - (range.end - range.start) + text.len;
  if (newLen >= INT_MAX) return false;
  vorn::InputRemoveExtraCursors(s);
  // A step of its own: an action never merges into the typing before it.
  s->undo.overrideSet = 1;
  s->undo.overrideIntent = vorn::EditIntent::Other;
  if (!vorn::InputReplaceTextInRange(s, TaApp(ctx), TaWindow(ctx), &range, text)) {
    // Taken back on a refusal, because the override could otherwise stay set and be applied to
    // whatever edit comes next.
    s->undo.overrideSet = 0;
    return false;
  }
  // The length is read again after the edit, since `after` is given in offsets of the new text.
  // Clamping to it lets callers pass a shifted selection that reaches past the end.
  int len = s->text.len;
  vorn::InputSetSelectedRangeWithDirection(s, TaApp(ctx), TaWindow(ctx), TaClamp(after.start, len),
                                           TaClamp(after.end, len), reversed);
  TaReveal(e, ctx);
  return true;
}

bool TaReplaceCaret(TextEditorView* e, vorn::Ctx* ctx, vorn::Selection range, base::Str text, int caret) {
  return TaReplace(e, ctx, range, text, vorn::Selection{caret, caret}, false);
}

// The selection, or the word around the cursor when it is empty.
vorn::Selection TaSelectionOrWord(TextEditorView* e) {
  vorn::Selection sel = TaSelection(e);
  if (sel.start < sel.end) return sel;
  return TextWordAround(TaText(e), TaCursor(e));
}

// The first occurrence of the needle at or after `from`; -1 when there is none.
int TaFind(base::Str hay, int from, base::Str needle) {
  // The last test also covers a needle longer than the text, where the difference is negative.
  // With 5 bytes of text and a needle of 3, the last start that can match is 2.
  if (needle.len <= 0 || from < 0 || from > hay.len - needle.len) return -1;
  const void* p = memmem(hay.s + from, size_t(hay.len - from), needle.s, size_t(needle.len));
  return p ? int(static_cast<const char*>(p) - hay.s) : -1;
}

// Reads a decimal number with an optional leading "-" into *out; false when it does not fit.
bool TaParseI64(base::Str s, i64* out) {
  int i = 0;
  bool negative = s.len > 0 && s.s[0] == '-';
  if (negative) i++;
  // An empty string or a lone "-" has no digits and is not a number.
  if (i >= s.len) return false;
  i64 v = 0;
  for (; i < s.len; i++) {
    if (s.s[i] < '0' || s.s[i] > '9') return false;
    int digit = s.s[i] - '0';
    // Accumulated as a negative number: its range reaches INT64_MIN.
    if (v < (LLONG_MIN + digit) / 10) return false;
    // The test before this line keeps the step in range. With v at -922337203685477580 a digit 8
    // gives exactly LLONG_MIN and passes, while for a digit 9 the limit is -922337203685477579, so
    // v lies below it and the number is refused.
    v = v * 10 - digit;
  }
  if (!negative) {
    // 9223372036854775808 without a sign was accumulated without trouble, but has no positive
    // counterpart in 64 bits, so negating it would overflow.
    if (v == LLONG_MIN) return false;
    v = -v;
  }
  *out = v;
  return true;
}

}  // namespace

// --- Lines and words ---

int TextLineStartAt(base::Str text, int offset) {
  while (offset > 0 && text.s[offset - 1] != '\n') offset--;
  return offset;
}

// Gives the offset of the line's "\n", or the text's length on the last line; the break itself is
// not part of the line. The offset must already lie within the text.
int TextLineEndAt(base::Str text, int offset) {
  while (offset < text.len && text.s[offset] != '\n') offset++;
  return offset;
}

// Grows outwards from the offset in both directions, so a caret at either edge of a word finds it:
// offset 3 in "foo bar" gives 0 to 3. Bytes from 0x80 up count as word bytes, which keeps
// multi-byte UTF-8 characters whole. With no word byte on either side the result is empty, at the
// offset.
vorn::Selection TextWordAround(base::Str text, int offset) {
  offset = TaClamp(offset, text.len);
  int start = offset, end = offset;
  auto word = [](char c) {
    u8 b = u8(c);
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_' || b >= 0x80;
  };
  while (start > 0 && word(text.s[start - 1])) start--;
  while (end < text.len && word(text.s[end])) end++;
  return vorn::Selection{start, end};
}

// Widens the selection to whole lines, from the start of the first to the end of the last, without
// the last one's line break. Callers add or take the break themselves, because the last line of a
// text may have none.
vorn::Selection SelectedLines(TextEditorView* e) {
  if (!e) return vorn::Selection{};
  base::Str t = TaText(e);
  vorn::Selection sel = TaSelection(e);
  int end = sel.end;
  // A selection that ends right after a break does not reach into the next line: in "a\nb",
  // selecting 0 to 2 covers line "a" only.
  if (end > sel.start && t.s[end - 1] == '\n') end--;
  return vorn::Selection{TextLineStartAt(t, sel.start), TextLineEndAt(t, end)};
}

// --- Line actions ---

bool MoveLines(TextEditorView* e, vorn::Ctx* ctx, bool up) {
  if (!e) return false;
  base::Str t = TaText(e);
  // The block and one neighbouring line are rewritten in swapped order as a single replacement, so
  // one undo restores both. The break between them is put in anew, so it does not matter whether
  // the lower one ends in a break.
  vorn::Selection block = SelectedLines(e);
  vorn::Selection sel = TaSelection(e);
  bool reversed = e->state.selectionReversed;
  base::Str lines = TaSlice(t, block.start, block.end);
  if (up) {
    if (block.start == 0) return false;
    int aboveStart = TextLineStartAt(t, block.start - 1);
    base::Str above = TaSlice(t, aboveStart, block.start - 1);
    // The selection moves by the neighbour's length plus its break. In "a\nbb" with "bb" selected
    // (2 to 4), the shift is 2, the text becomes "bb\na" and the selection 0 to 2.
    int shift = above.len + 1;
    base::Str moved = TaJoinTemp({lines, base::Str("\n"), above});
    return TaReplace(e, ctx, vorn::Selection{aboveStart, block.end}, moved,
                     vorn::Selection{sel.start - shift, sel.end - shift}, reversed);
  }
  // Past this test block.end is the offset of a "\n", so block.end + 1 is a valid line start.
  // After a final break that line is empty, and the block still changes places with it.
  if (block.end >= t.len) return false;
  int belowEnd = TextLineEndAt(t, block.end + 1);
  base::Str below = TaSlice(t, block.end + 1, belowEnd);
  int shift = below.len + 1;
  base::Str moved = TaJoinTemp({below, base::Str("\n"), lines});
  // The shifted end can lie one past the text when the selection included the block's break and
  // the block becomes the last line; TaReplace clamps it.
  return TaReplace(e, ctx, vorn::Selection{block.start, belowEnd}, moved,
                   vorn::Selection{sel.start + shift, sel.end + shift}, reversed);
}

bool DuplicateSelection(TextEditorView* e, vorn::Ctx* ctx) {
  if (!e) return false;
  base::Str t = TaText(e);
  vorn::Selection sel = TaSelection(e);
  if (sel.start < sel.end) {
    // Joining a single piece serves to copy it into the temp arena, apart from the text that the
    // replacement is about to change.
    base::Str copy = TaJoinTemp({TaSlice(t, sel.start, sel.end)});
    int len = sel.end - sel.start;
    // The copy goes in behind the selection and becomes the new selection, so repeating the
    // command keeps appending: "ab" becomes "abab" with 2 to 4 selected.
    return TaReplace(e, ctx, vorn::Selection{sel.end, sel.end}, copy, vorn::Selection{sel.end, sel.end + len}, false);
  }
  int cursor = TaCursor(e);
  int start = TextLineStartAt(t, cursor), end = TextLineEndAt(t, cursor);
  // The break comes before the copied line, which also works on a last line without one. The caret
  // keeps its column in the copy: in "ab" at offset 1 it goes to 1 + 2 + 1 = 4, behind the second
  // "a".
  base::Str copy = TaJoinTemp({base::Str("\n"), TaSlice(t, start, end)});
  return TaReplaceCaret(e, ctx, vorn::Selection{end, end}, copy, cursor + (end - start) + 1);
}

bool DeleteLines(TextEditorView* e, vorn::Ctx* ctx) {
  if (!e) return false;
  base::Str t = TaText(e);
  vorn::Selection range = SelectedLines(e);
  // One break must go with the lines, or an empty line would remain. In "a\nb", deleting "a"
  // removes 0 to 2 and leaves "b"; deleting "b" has no break after it, so it removes 1 to 3 and
  // leaves "a".
  if (range.end < t.len) range.end++;       // the line break after the lines
  else if (range.start > 0) range.start--;  // at the end of the text: the one before them
  // Still empty only when the text itself is empty, since an empty line among others has taken a
  // break with it.
  if (range.start == range.end) return false;
  int newLen = t.len - (range.end - range.start);
  return TaReplaceCaret(e, ctx, range, base::Str("", 0), std::min(range.start, newLen));
}

// Swaps the line holding the selection's start with the one above it; the rest of a longer
// selection is ignored. The swap keeps the total length, so `end` remains valid and puts the caret
// behind the line that moved down: "a\nb" becomes "b\na" with the caret at 3.
bool TransposeLines(TextEditorView* e, vorn::Ctx* ctx) {
  if (!e) return false;
  base::Str t = TaText(e);
  vorn::Selection sel = TaSelection(e);
  int start = TextLineStartAt(t, sel.start), end = TextLineEndAt(t, sel.start);
  if (start == 0) return false;
  int aboveStart = TextLineStartAt(t, start - 1);
  base::Str swapped = TaJoinTemp({TaSlice(t, start, end), base::Str("\n"), TaSlice(t, aboveStart, start - 1)});
  return TaReplaceCaret(e, ctx, vorn::Selection{aboveStart, end}, swapped, end);
}

// Adds a line next to the caret's line without splitting it, wherever in the line the caret is.
// The new line takes over the leading spaces and tabs, and the caret goes behind them.
bool NewLine(TextEditorView* e, vorn::Ctx* ctx, bool above) {
  if (!e) return false;
  base::Str t = TaText(e);
  int cursor = TaCursor(e);
  int start = TextLineStartAt(t, cursor), end = TextLineEndAt(t, cursor);
  int indentEnd = start;
  while (indentEnd < end && (t.s[indentEnd] == ' ' || t.s[indentEnd] == '\t')) indentEnd++;
  base::Str indent = TaSlice(t, start, indentEnd);
  if (above) {
    base::Str text = TaJoinTemp({indent, base::Str("\n")});
    return TaReplaceCaret(e, ctx, vorn::Selection{start, start}, text, start + indent.len);
  }
  base::Str text = TaJoinTemp({base::Str("\n"), indent});
  // The 1 is the inserted break: below "  x" (end 3, indent 2) the caret goes to 3 + 1 + 2 = 6.
  return TaReplaceCaret(e, ctx, vorn::Selection{end, end}, text, end + 1 + indent.len);
}

// --- Enclosing, inserting, numbers ---

bool Enclose(TextEditorView* e, vorn::Ctx* ctx, base::Str open, base::Str close) {
  if (!e) return false;
  base::Str t = TaText(e);
  // With neither a selection nor a word at the caret the range is empty, so the pair is inserted
  // with the caret between its halves.
  vorn::Selection range = TaSelectionOrWord(e);
  base::Str inner = TaSlice(t, range.start, range.end);
  base::Str text = TaJoinTemp({open, inner, close});
  i64 innerStart = i64(range.start) + open.len;
  if (innerStart + inner.len >= INT_MAX) return false;
  // The inner text stays selected without the pair, so that another call encloses it again: "foo"
  // becomes "(foo)" with 1 to 4 selected.
  return TaReplace(e, ctx, range, text, vorn::Selection{int(innerStart), int(innerStart) + inner.len}, false);
}

bool InsertText(TextEditorView* e, vorn::Ctx* ctx, base::Str text) {
  if (!e) return false;
  vorn::Selection sel = TaSelection(e);
  // Copied into the temp arena before the edit. An empty text gives a non-null empty copy, so it
  // deletes the selection rather than being refused.
  base::Str copy = TaJoinTemp({text});
  i64 caret = i64(sel.start) + copy.len;
  if (caret >= INT_MAX) return false;
  return TaReplaceCaret(e, ctx, sel, copy, int(caret));
}

bool ChangeNumber(TextEditorView* e, vorn::Ctx* ctx, i64 delta) {
  if (!e) return false;
  base::Str t = TaText(e);
  int start = 0, end = 0;
  if (!TextNumberAt(t, TaSelection(e).start, &start, &end)) return false;
  i64 value = 0;
  // A number too long for 64 bits, or a sum beyond them, is left as it is rather than wrapped.
  if (!TaParseI64(TaSlice(t, start, end), &value)) return false;
  i64 changed = 0;
  // The sum is checked here and the digits in TaParseI64, so both ways of leaving 64 bits end
  // before the text is touched.
  if (__builtin_add_overflow(value, delta, &changed)) return false;
  base::Str text = base::fmt("%lld", (long long)changed);
  if (!text.s) return false;
  // The result may have another number of digits, so the caret is placed from the new text's
  // length: 99 raised by 1 puts it behind "100", one further than before.
  return TaReplaceCaret(e, ctx, vorn::Selection{start, end}, text, start + text.len);
}

// --- Caret and brackets ---

bool MoveCaret(TextEditorView* e, vorn::Ctx* ctx, int offset) {
  if (!e) return false;
  vorn::InputState* s = &e->state;
  vorn::InputRemoveExtraCursors(s);
  // Clamping lets a caller pass an offset beyond the text; the caret then goes to its end.
  vorn::InputMoveTo(s, TaApp(ctx), TaWindow(ctx), TaClamp(offset, s->text.len));
  TaReveal(e, ctx);
  return true;
}

bool GoToMatchingBrace(TextEditorView* e, vorn::Ctx* ctx, bool select) {
  if (!e) return false;
  base::Str t = TaText(e);
  int bracket = TaBracketNearCursor(t, TaCursor(e));
  if (bracket < 0) return false;
  // The search for the partner is bounded by a step count, so a bracket without one cannot make
  // the command run on. A negative result leaves the caret and the extra cursors as they were.
  int partner = TextMatchingBracket(t, bracket, kTextBraceActionSteps);
  if (partner < 0) return false;
  if (!select) return MoveCaret(e, ctx, partner);
  vorn::InputState* s = &e->state;
  vorn::InputRemoveExtraCursors(s);
  // Both brackets are included, whichever of them the caret was at: in "(a)" the offsets 0 and 2
  // give the selection 0 to 3.
  vorn::InputSetSelectedRange(s, TaApp(ctx), TaWindow(ctx), std::min(bracket, partner), std::max(bracket, partner) + 1);
  TaReveal(e, ctx);
  return true;
}

// --- Matches ---

bool SelectNextMatch(TextEditorView* e, vorn::Ctx* ctx) {
  if (!e) return false;
  vorn::InputState* s = &e->state;
  base::Str t = TaText(e);
  vorn::Selection sel = TaSelection(e);
  // The first call with a bare caret only selects the word. Matches are added from the next call
  // on, with that selection as the needle.
  if (sel.start == sel.end) {
    vorn::Selection word = TextWordAround(t, TaCursor(e));
    if (word.start == word.end) return false;
    vorn::InputSetSelectedRange(s, TaApp(ctx), TaWindow(ctx), word.start, word.end);
    // A new needle starts a new series, so the match added last for an earlier one must not decide
    // where the search begins.
    e->lastMatchCursor = vorn::Selection{-1, -1};
    TaReveal(e, ctx);
    return true;
  }
  base::Str needle = TaSlice(t, sel.start, sel.end);
  // The kit keeps extra cursors ordered by position, so the tab remembers which one it added
  // last; a cursor added otherwise (or merged away) leaves the last one in order.
  int from = sel.end;
  // The remembered match counts only while a cursor with exactly its offsets still exists; after
  // an edit or a merge the offsets may point elsewhere.
  bool remembered = false;
  for (const vorn::CursorSelection& c : s->extraCursors) {
    if (c.start == e->lastMatchCursor.start && c.end == e->lastMatchCursor.end) remembered = true;
  }
  if (remembered) from = e->lastMatchCursor.end;
  else if (s->extraCursors.len > 0) from = s->extraCursors.Last().end;
  // The primary selection and the extra cursors are never added twice. Cursor ends are put in
  // order first, as a cursor may run backwards.
  auto taken = [&](int at) {
    if (at == sel.start) return true;
    for (const vorn::CursorSelection& c : s->extraCursors) {
      if (std::min(c.start, c.end) == at && std::max(c.start, c.end) == at + needle.len) return true;
    }
    return false;
  };
  // The first pass looks from the last added match to the end, the second from the start of the
  // text. In "ab ab ab" with 3 to 5 selected, successive calls add 6, then 0, and the third finds
  // every match taken and returns false.
  for (int pass = 0; pass < 2; pass++) {
    int at = TaFind(t, pass == 0 ? from : 0, needle);
    while (at >= 0 && taken(at)) at = TaFind(t, at + needle.len, needle);
    if (at < 0) continue;
    vorn::InputAddSelection(s, TaApp(ctx), TaWindow(ctx), at, at + needle.len);
    e->lastMatchCursor = vorn::Selection{at, at + needle.len};
    // Scrolls to the match just added; TaReveal would show the primary caret instead, which has
    // not moved.
    vorn::InputScrollToOffset(s, at + needle.len, vorn::InputMoveNone);
    if (vorn::Window* w = TaWindow(ctx)) vorn::AppInvalidate(w);
    return true;
  }
  return false;
}

bool SelectAllMatches(TextEditorView* e, vorn::Ctx* ctx) {
  if (!e) return false;
  vorn::InputState* s = &e->state;
  base::Str t = TaText(e);
  vorn::Selection range = TaSelectionOrWord(e);
  if (range.start == range.end) return false;
  base::Str needle = TaSlice(t, range.start, range.end);
  vorn::InputRemoveExtraCursors(s);
  vorn::Selection sel = TaSelection(e);
  // When the selection already is the range it is left alone, which keeps its direction. Otherwise
  // the caret's word becomes the primary selection.
  if (sel.start != range.start || sel.end != range.end) {
    vorn::InputSetSelectedRange(s, TaApp(ctx), TaWindow(ctx), range.start, range.end);
  }
  // Appended in one go and merged once: adding them one at a time would compare every new
  // cursor with all the others.
  for (int at = TaFind(t, 0, needle); at >= 0; at = TaFind(t, at + needle.len, needle)) {
    // Matches that merely overlap the primary selection are left out too, since a scan from 0 can
    // be out of step with it: in "aaa" with 1 to 3 selected, the scan finds 0 to 2.
    if (at + needle.len <= range.start || at >= range.end) {
      vorn::CursorSelection c;
      c.start = at;
      c.end = at + needle.len;
      s->extraCursors.Append(c);
    }
  }
  vorn::InputMergeOverlappingCursors(s);
  e->lastMatchCursor = vorn::Selection{-1, -1};
  TaReveal(e, ctx);
  return true;
}

// --- Bookmarks ---

bool BookmarkToggle(TextEditorView* e, vorn::Ctx* ctx) {
  if (!e) return false;
  int line = TaLineOf(e, TaCursor(e));
  // Inserting at the lower bound keeps the bookmarks sorted and free of duplicates, which the
  // binary searches in BookmarkGo depend on.
  auto it = std::lower_bound(e->bookmarks.begin(), e->bookmarks.end(), line);
  if (it != e->bookmarks.end() && *it == line) e->bookmarks.erase(it);
  else e->bookmarks.insert(it, line);
  if (vorn::Window* w = TaWindow(ctx)) vorn::AppInvalidate(w);
  return true;
}

bool BookmarkGo(TextEditorView* e, vorn::Ctx* ctx, bool next) {
  if (!e || e->bookmarks.empty()) return false;
  int line = TaLineOf(e, TaCursor(e));
  const std::vector<i32>& marks = e->bookmarks;
  // The default is the wrap-around target, replaced below when a bookmark lies further on in the
  // wanted direction. With bookmarks 2, 7 and 9, next goes from 7 to 9 and from 9 to 2. The
  // caret's own line is never chosen unless it is the only bookmark.
  int target = next ? marks.front() : marks.back();
  if (next) {
    auto it = std::upper_bound(marks.begin(), marks.end(), line);
    if (it != marks.end()) target = *it;
  } else {
    auto it = std::lower_bound(marks.begin(), marks.end(), line);
    if (it != marks.begin()) target = *(it - 1);
  }
  int start = TaLineStartOf(e, target);
  if (start < 0) return false;
  return MoveCaret(e, ctx, start);
}

// Works out what an edit did to the lines from two facts alone: how the line count changed and
// where the caret is now. It therefore has to run after each edit, with the caret still where the
// edit left it.
void TextTabEdited(TextEditorView* e) {
  if (!e) return;
  int lines = TaLineCount(e);
  i64 d = i64(lines) - e->lineCount;
  // Stored before the early return, so that the count stays current while there are no bookmarks
  // and the next difference covers one edit only.
  e->lineCount = lines;
  if (d == 0 || e->bookmarks.empty()) return;
  i64 c = TaLineOf(e, TaCursor(e));
  // After an insertion the caret is on the last new line, so going back d lines gives the line
  // where it began. From 10 to 12 lines with the caret on 6, c is 4: bookmark 4 stays and 5
  // becomes 7.
  if (d > 0) c -= d;
  std::vector<i32> kept;
  kept.reserve(e->bookmarks.size());
  for (i32 b : e->bookmarks) {
    // After a deletion the caret is on the line where the ends were joined, and the -d lines after
    // it are gone. From 10 to 7 lines with the caret on 4, bookmarks 5 to 7 are dropped and 8
    // becomes 5.
    if (d < 0 && b >= c + 1 && b <= c - d) continue;  // on a removed line
    i64 moved = b > c ? b + d : b;
    if (moved < 0 || moved >= lines) continue;
    kept.push_back(i32(moved));
  }
  // The shifts keep the order and cannot make two bookmarks meet, so the list stays sorted without
  // duplicates.
  e->bookmarks.swap(kept);
}

// --- Search steps and the clipboard ---

bool SearchStep(TextEditorView* e, vorn::Ctx* ctx, bool forward) {
  if (!e) return false;
  vorn::InputState* s = &e->state;
  // With the search closed this only performs the Search action; a step to a match needs the
  // search to be open.
  if (!s->search.open) return vorn::InputPerform(s, TaApp(ctx), TaWindow(ctx), vorn::InputAction::Search, false, false);
  vorn::Selection match;
  bool found = forward ? vorn::InputSearchNext(s, TaApp(ctx), TaWindow(ctx), &match)
                       : vorn::InputSearchPrev(s, TaApp(ctx), TaWindow(ctx), &match);
  if (!found) return false;
  vorn::InputRemoveExtraCursors(s);
  vorn::InputSetSelectedRange(s, TaApp(ctx), TaWindow(ctx), match.start, match.end);
  TaReveal(e, ctx);
  return true;
}

bool SearchWithSelection(TextEditorView* e, vorn::Ctx* ctx, bool forward) {
  if (!e) return false;
  vorn::InputState* s = &e->state;
  vorn::Selection range = TaSelectionOrWord(e);
  if (range.start < range.end) {
    // The query is copied out of the text before the search is opened and given it.
    base::Str query = base::StrDupTemp(TaSlice(TaText(e), range.start, range.end));
    vorn::InputOpenSearch(s, TaApp(ctx), TaWindow(ctx), false);
    vorn::InputSetSearchQuery(s, TaApp(ctx), TaWindow(ctx), query, false);
  }
  // With neither a selection nor a word the query is left as it was, and the step goes on with it.
  return SearchStep(e, ctx, forward);
}

bool CopyAdd(TextEditorView* e, vorn::Ctx* ctx) {
  if (!e || !ctx || !ctx->window) return false;
  vorn::Selection sel = TaSelection(e);
  if (sel.start == sel.end) return false;
  base::Str current = vorn::ClipboardGetText(base::GetTempArena(), ctx->window);
  // The selection is appended directly, with no separator. A clipboard without text counts as
  // empty, and when the joined text would not fit, the clipboard keeps what it had.
  base::Str text = TaJoinTemp({current.s ? current : base::Str("", 0), TaSlice(TaText(e), sel.start, sel.end)});
  if (!text.s) return false;
  vorn::ClipboardSetText(ctx->window, text);
  return true;
}

// --- Decorations ---

namespace {

// Orders washes by their start.
bool CompareSpanLo(const vorn::TextSpan& a, const vorn::TextSpan& b) { return a.start < b.start; }

// A wash keeps the text's own colour: it carries a background only.
void TaWash(std::vector<vorn::TextSpan>* out, int start, int end, vorn::Rgba background) {
  if (start >= end) return;
  vorn::TextSpan span;
  span.start = start;
  span.end = end;
  span.background = background;
  out->push_back(span);
}

void TaBookmarkWashes(TextEditorView* e, vorn::Rgba colour, std::vector<vorn::TextSpan>* out) {
  base::Str t = TaText(e);
  int lines = TaLineCount(e);
  for (i32 line : e->bookmarks) {
    if (line < 0 || line >= lines) continue;
    int start = TaLineStartOf(e, line);
    // On an empty bookmarked line start and end are equal, and TaWash adds nothing.
    if (start >= 0) TaWash(out, start, TextLineEndAt(t, start), colour);
  }
}

// Recomputes the occurrences of the selection when the text or the selection changed since.
void TaUpdateOccurrences(TextEditorView* e) {
  vorn::InputState* s = &e->state;
  vorn::Selection sel = s->selection;
  if (e->occurrenceTag == s->version && e->occurrenceStart == sel.start && e->occurrenceEnd == sel.end) return;
  // The key is stored before the limits are tested, so a selection that is too long or spans lines
  // is also remembered and not examined again until something changes.
  e->occurrenceTag = s->version;
  e->occurrenceStart = sel.start;
  e->occurrenceEnd = sel.end;
  // Marks of an earlier selection never outlive it.
  e->occurrenceMarks.clear();
  base::Str t = TaText(e);
  vorn::Selection range = TaSelection(e);
  int len = range.end - range.start;
  if (len <= 0 || len > kTextOccurrenceNeedleMax || t.len > kTextOccurrenceTextMax) return;
  base::Str needle = TaSlice(t, range.start, range.end);
  if (std::memchr(needle.s, '\n', size_t(needle.len))) return;
  // Each search resumes behind the last match, so marks never overlap: "aa" in "aaaa" is marked at
  // 0 and 2. The selection's own place is among them.
  for (int at = TaFind(t, 0, needle); at >= 0 && (int)e->occurrenceMarks.size() < kTextMaxOccurrences;
       at = TaFind(t, at + len, needle)) {
    e->occurrenceMarks.push_back(vorn::Selection{at, at + len});
  }
}

void TaBraceWashes(TextEditorView* e, vorn::Rgba colour, std::vector<vorn::TextSpan>* out) {
  vorn::Selection sel = TaSelection(e);
  if (sel.start != sel.end) return;
  base::Str t = TaText(e);
  int bracket = TaBracketNearCursor(t, TaCursor(e));
  if (bracket < 0) return;
  // This runs whenever the style is applied, not once per command, and so has a step limit of its
  // own, separate from that of GoToMatchingBrace.
  int partner = TextMatchingBracket(t, bracket, kTextBraceDrawSteps);
  if (partner < 0) return;
  TaWash(out, bracket, bracket + 1, colour);
  TaWash(out, partner, partner + 1, colour);
}

// Lays the washes over the style's runs (the syntax colouring) in a new run list.
void TaComposeWashes(vorn::Ctx* ctx, vorn::InputEditorStyle* style, std::vector<vorn::TextSpan>* washes) {
  // Washes with the same start keep the order they were added in, so a bookmark comes before an
  // occurrence and that before a bracket. The loop keeps the first of overlapping ones: with a
  // bookmark over 10 to 30, a bracket at 15 is dropped and one at 30 is kept.
  std::stable_sort(washes->begin(), washes->end(), CompareSpanLo);
  int kept = 0, lastEnd = INT_MIN;
  for (const vorn::TextSpan& w : *washes) {
    if (w.start < lastEnd) continue;  // overlaps the one before
    (*washes)[kept++] = w;
    lastEnd = w.end;
  }
  if (kept == 0) return;
  int runs = std::max(style->span_count, 0);
  // Every run and every wash has two edges, and 2 * (runs + kept) edges cut the text into at most
  // one piece more: 3 runs and 2 washes need room for 11 spans.
  i64 capacity = 2 * (i64(runs) + kept) + 1;
  if (capacity * i64(sizeof(vorn::TextSpan)) >= INT_MAX) return;
  // The style keeps pointing at the new list after this function returns, so it comes from an
  // arena; the washes are in a vector that ends with the caller.
  base::Arena* arena = ctx && ctx->arena ? ctx->arena : base::GetTempArena();
  int bytes = int(capacity * i64(sizeof(vorn::TextSpan)));
  auto* list = static_cast<vorn::TextSpan*>(base::Alloc(arena, bytes));
  auto* scratch = static_cast<vorn::TextSpan*>(base::Alloc(arena, bytes));
  if (!list || !scratch) return;
  // The runs are copied, so the style's own array is not written to. A count without an array is
  // treated as no runs.
  if (runs > 0 && style->spans) std::memcpy(list, style->spans, size_t(runs) * sizeof(vorn::TextSpan));
  else runs = 0;
  int n = vorn::InputComposeSpans(list, runs, washes->data(), kept, int(capacity), scratch);
  // Text outside the coloured runs keeps the editor's text colour under a wash.
  for (int i = 0; i < n; i++) {
    if (list[i].color.a == 0) list[i].color = style->text_color;
  }
  // The style is changed only here, so each early return above leaves the plain syntax colouring
  // in place.
  style->spans = list;
  style->span_count = n;
}

}  // namespace

void TextTabApplyStyle(TextEditorView* e, vorn::Ctx* ctx, vorn::InputEditorStyle* style) {
  if (!e || !style) return;
  style->font_size = kTaFontSize + float(SettingsEditorZoom());
  const vorn::Theme* theme = ctx ? vorn::ThemeNow(ctx->app) : nullptr;
  // A colour without alpha draws no guide and no current-line band in the editor.
  if (!e->indentGuides) style->indent_guide_color = vorn::RgbaTransparent();
  else if (style->indent_guide_color.a == 0 && theme) style->indent_guide_color = theme->border;
  if (!e->highlightLine) style->active_line_color = vorn::RgbaTransparent();
  else if (style->active_line_color.a == 0 && theme) style->active_line_color = theme->muted_background;
  // The washes take their colours from the theme; without one only the font size and the
  // switched-off colours have been applied.
  if (!theme) return;

  std::vector<vorn::TextSpan> washes;
  TaBookmarkWashes(e, vorn::RgbaOpacity(theme->warning_background, kTaBookmarkOpacity), &washes);
  if (e->markOccurrences) {
    TaUpdateOccurrences(e);
    vorn::Rgba colour = vorn::RgbaOpacity(theme->primary_background, kTaOccurrenceOpacity);
    for (const vorn::Selection& m : e->occurrenceMarks) TaWash(&washes, m.start, m.end, colour);
  }
  if (e->braceMatch) TaBraceWashes(e, vorn::RgbaOpacity(theme->primary_background, kTaBraceOpacity), &washes);
  if (washes.empty()) return;
  // Must come before the composing, which gives this colour to washed text outside the coloured
  // runs; with an alpha of 0 that text would still have no colour.
  if (style->text_color.a == 0) style->text_color = theme->foreground;
  TaComposeWashes(ctx, style, &washes);
}
