// Selections and extra cursors of an editor state: moving and extending, ranges, words, lines,
// merging, adding carets and selections, the caret's line and column, and the UTF-16 bridge with
// masked fields handing out bullets only.

#include "vorn/text/input_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "input_test_util.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

struct Field {
  InputState s;
  explicit Field(const std::string& text, u8 mode = InputMultiLine) {
    s.mode = mode;
    InputSetValue(&s, TS(text));
  }
};

std::vector<std::pair<int, int>> CursorsOf(const InputState& s) {
  std::vector<std::pair<int, int>> out{{s.selection.start, s.selection.end}};
  for (const CursorSelection& c : s.extraCursors) out.push_back({c.start, c.end});
  return out;
}

using Ranges = std::vector<std::pair<int, int>>;

TEST(InputSelection, SetRangeCollapsesInvertedAndWidensCharacters) {
  Field f("abcdefghijklmn");
  InputSetSelectedRange(&f.s, nullptr, nullptr, 10, 4);
  EXPECT_EQ(CursorsOf(f.s), (Ranges{{10, 10}}));
  Field g("a\xC3\xA9z");
  InputSetSelectedRange(&g.s, nullptr, nullptr, 0, 2);
  EXPECT_EQ(CursorsOf(g.s), (Ranges{{0, 3}}));
  InputSetSelectedRangeWithDirection(&g.s, nullptr, nullptr, 0, 4, true);
  EXPECT_EQ(InputCursor(&g.s), 0);
  EXPECT_TRUE(InputIsSelectionReversed(&g.s));
  InputSetSelectedRange(&g.s, nullptr, nullptr, -5, 99);
  EXPECT_EQ(CursorsOf(g.s), (Ranges{{0, 4}}));
}

TEST(InputSelection, ExtendingAcrossTheAnchorFlipsDirection) {
  Field f("0123456789");
  InputMoveTo(&f.s, nullptr, nullptr, 5);
  InputSelectTo(&f.s, nullptr, nullptr, 8);
  EXPECT_EQ(CursorsOf(f.s), (Ranges{{5, 8}}));
  EXPECT_FALSE(InputIsSelectionReversed(&f.s));
  InputSelectTo(&f.s, nullptr, nullptr, 2);
  EXPECT_EQ(CursorsOf(f.s), (Ranges{{2, 5}}));
  EXPECT_TRUE(InputIsSelectionReversed(&f.s));
  InputSelectTo(&f.s, nullptr, nullptr, 7);
  EXPECT_EQ(CursorsOf(f.s), (Ranges{{5, 7}}));
  EXPECT_FALSE(InputIsSelectionReversed(&f.s));
  EXPECT_EQ(InputSelectedValue(&f.s).len, 2);
}

TEST(InputSelection, WordSelectionKeepsItsWordWhileDragging) {
  Field f("one three five");
  InputSelectWord(&f.s, nullptr, nullptr, 6);
  EXPECT_EQ(CursorsOf(f.s), (Ranges{{4, 9}}));
  // A drag to the left of the word keeps the whole word selected.
  InputSelectTo(&f.s, nullptr, nullptr, 1);
  EXPECT_EQ(CursorsOf(f.s), (Ranges{{1, 9}}));
  f.s.masked = 1;
  InputSelectWord(&f.s, nullptr, nullptr, 2);
  EXPECT_EQ(CursorsOf(f.s), (Ranges{{0, 14}}));
}

TEST(InputSelection, LinesAndAll) {
  Field f("ab\ncdef\ngh");
  InputAddCursorAt(&f.s, nullptr, nullptr, 9);
  InputSelectLine(&f.s, nullptr, nullptr, 5);
  EXPECT_EQ(CursorsOf(f.s), (Ranges{{3, 7}}));
  InputSelectAll(&f.s, nullptr, nullptr);
  EXPECT_EQ(CursorsOf(f.s), (Ranges{{0, 10}}));
  InputUnselect(&f.s, nullptr, nullptr);
  EXPECT_EQ(CursorsOf(f.s), (Ranges{{10, 10}}));
}

TEST(InputSelection, MergingCursors) {
  struct Case {
    Ranges cursors;  // the primary first
    Ranges merged;
  } cases[] = {
      {{{5, 5}, {5, 5}}, {{5, 5}}},
      {{{5, 5}, {5, 8}}, {{5, 8}}},
      {{{5, 5}, {6, 6}}, {{5, 5}, {6, 6}}},
      {{{9, 9}, {1, 3}, {6, 9}}, {{6, 9}, {1, 3}}},  // the primary merged into a selection that starts earlier
      {{{2, 4}, {4, 6}}, {{2, 6}}},                  // touching ranges merge
  };
  for (const Case& c : cases) {
    Field f("0123456789");
    f.s.selection = Selection{c.cursors[0].first, c.cursors[0].second};
    for (size_t i = 1; i < c.cursors.size(); i++) {
      f.s.extraCursors.Append(CursorSelection{c.cursors[i].first, c.cursors[i].second, 0, -1, -1.0f});
    }
    InputMergeOverlappingCursors(&f.s);
    EXPECT_EQ(CursorsOf(f.s), c.merged);
  }
}

TEST(InputSelection, AddingCaretsAndSelections) {
  Field f("0123456789\nabcdef");
  InputSetSelectedRange(&f.s, nullptr, nullptr, 2, 5);
  InputAddCursorAt(&f.s, nullptr, nullptr, 3);  // inside the selection: nothing
  InputAddCursorAt(&f.s, nullptr, nullptr, 8);
  InputAddCursorAt(&f.s, nullptr, nullptr, 8);  // an existing caret: nothing
  EXPECT_EQ(CursorsOf(f.s), (Ranges{{2, 5}, {8, 8}}));
  InputAddSelection(&f.s, nullptr, nullptr, 3, 4);  // covered already
  EXPECT_EQ(CursorsOf(f.s), (Ranges{{2, 5}, {8, 8}}));
  InputAddSelection(&f.s, nullptr, nullptr, 12, 14);
  EXPECT_EQ(CursorsOf(f.s), (Ranges{{2, 5}, {8, 8}, {12, 14}}));
  InputAddSelection(&f.s, nullptr, nullptr, 7, 9);  // swallows the caret at 8
  EXPECT_EQ(CursorsOf(f.s), (Ranges{{2, 5}, {7, 9}, {12, 14}}));
  EXPECT_TRUE(InputHasSelection(&f.s));
  InputMoveTo(&f.s, nullptr, nullptr, 1);
  EXPECT_EQ(CursorsOf(f.s), (Ranges{{1, 1}}));
  EXPECT_FALSE(InputHasSelection(&f.s));
  // A single-line field has no extra cursors: adding a selection replaces the selection.
  Field one("0123456789", InputSingleLine);
  InputAddCursorAt(&one.s, nullptr, nullptr, 3);
  InputAddSelection(&one.s, nullptr, nullptr, 4, 6);
  EXPECT_EQ(CursorsOf(one.s), (Ranges{{4, 6}}));
}

TEST(InputSelection, CopyableAndMasked) {
  Field f("secret", InputSingleLine);
  InputSelectAll(&f.s, nullptr, nullptr);
  EXPECT_TRUE(InputIsCopyable(&f.s));
  f.s.masked = 1;
  EXPECT_FALSE(InputIsCopyable(&f.s));
  EXPECT_FALSE(InputIsCopyable(nullptr));
}

TEST(InputSelection, CaretLineAndColumn) {
  Field f("first\na\xC3\xA9xyz");
  InputMoveTo(&f.s, nullptr, nullptr, 9);  // after a and é: byte 3 of the line
  InputCaretPosition p = InputCursorPosition(&f.s);
  EXPECT_EQ(p.line, 1);
  EXPECT_EQ(p.column, 2);
  InputMoveTo(&f.s, nullptr, nullptr, 0);
  EXPECT_EQ(InputCursorPosition(&f.s).column, 0);
  // A long line counts characters, not bytes, up to the caret only.
  std::string longLine = "x\n";
  for (int i = 0; i < 1000; i++) longLine += i % 2 ? "\xC3\xA9" : "ab";
  longLine += "\nlast";
  Field g(longLine);
  InputMoveTo(&g.s, nullptr, nullptr, 2 + 1500);  // 750 pieces: 375 of "ab", 375 of "é"
  EXPECT_EQ(InputCursorPosition(&g.s).line, 1);
  EXPECT_EQ(InputCursorPosition(&g.s).column, 375 * 2 + 375);
}

// A column counts characters whether the text turns from plain ASCII to other text and back by
// edits or by a new value: the plain text's byte count must never be used for the other.
TEST(InputSelection, CaretColumnFollowsTheTextBetweenPlainAsciiAndOther) {
  Field f("ab\ncdef");
  struct Step {
    int start, end;
    const char* text;
    int column;  // of the caret at the end of the text
  } steps[] = {
      {7, 7, "", 4}, {4, 4, "\xC3\xA9", 5}, {4, 6, "", 4}, {7, 7, "\xE2\x82\xAC\xE2\x82\xAC", 6}, {7, 13, "g", 5}};
  for (const Step& st : steps) {
    Selection r{st.start, st.end};
    if (st.start != st.end || st.text[0]) InputReplaceTextInRange(&f.s, nullptr, nullptr, &r, TS(st.text));
    InputMoveTo(&f.s, nullptr, nullptr, f.s.text.len);
    EXPECT_EQ(InputCursorPosition(&f.s).line, 1);
    EXPECT_EQ(InputCursorPosition(&f.s).column, st.column) << st.start << " " << st.text;
  }
  InputSetValue(&f.s, TS("\xC3\xA9\xC3\xA9\nxy\xC3\xA9"));
  InputMoveTo(&f.s, nullptr, nullptr, f.s.text.len);
  EXPECT_EQ(InputCursorPosition(&f.s).column, 3);
  InputSetValue(&f.s, TS("\nxyz"));
  InputMoveTo(&f.s, nullptr, nullptr, f.s.text.len);
  EXPECT_EQ(InputCursorPosition(&f.s).column, 3);
}

// The column of a caret that moves and types along a long line of accents, with edits before it,
// line breaks typed and removed and undo, is always the characters from its line's start.
TEST(InputSelection, CaretColumnStaysTheCountThroughMovesAndEditsOnALongLine) {
  std::string text = "top\n";
  for (int i = 0; i < 20000; i++) text += i % 3 ? "\xC3\xA9" : "a";
  text += "\nend";
  Field f(text);
  auto counted = [&] {
    base::Str t = InputValue(&f.s);
    int caret = InputCursor(&f.s), start = caret, column = 0;
    while (start > 0 && t.s[start - 1] != '\n') start--;
    for (int i = start; i < caret; i++) column += (u8(t.s[i]) & 0xC0) != 0x80;
    return column;
  };
  std::mt19937 rng(3);
  const char* inserts[] = {"x", "\xC3\xA9", "\n", "\xE2\x82\xAC", ""};
  for (int step = 0; step < 300; step++) {
    int len = f.s.text.len, at = Utf8ClipLeft(InputValue(&f.s), int(rng() % (len + 1)));
    switch (rng() % 4) {
      case 0:  // a caret somewhere on the text
        InputMoveTo(&f.s, nullptr, nullptr, at);
        break;
      case 1:  // a few characters typed at the caret
        for (int k = int(rng() % 3); k >= 0; k--) InputTypeChar(&f.s, nullptr, nullptr, k % 2 ? 0xE9 : 'b');
        break;
      case 2: {  // an edit somewhere else, the caret left where it was
        Selection caret = f.s.selection;
        Selection r{at, Utf8ClipRight(InputValue(&f.s), std::min(len, at + int(rng() % 6)))};
        InputReplaceTextInRange(&f.s, nullptr, nullptr, &r, TS(inserts[rng() % std::size(inserts)]));
        InputMoveTo(&f.s, nullptr, nullptr, Utf8ClipLeft(InputValue(&f.s), std::min(caret.end, f.s.text.len)));
        break;
      }
      default:
        DoUndo(&f.s, nullptr, nullptr);
    }
    ASSERT_EQ(InputCursorPosition(&f.s).column, counted()) << "step " << step;
  }
}

TEST(InputSelection, MoveRemembersColumnAndRevealsInMultiLine) {
  Field f("line\n");
  std::string big;
  for (int i = 0; i < 100; i++) big += "row\n";
  InputSetValue(&f.s, TS(big));
  f.s.viewportH = 100;
  f.s.lineHeight = 20;
  f.s.contentH = 2000;
  InputMoveTo(&f.s, nullptr, nullptr, 4 * 50 + 2);
  EXPECT_EQ(f.s.preferredColumn, 2);
  EXPECT_GT(f.s.scrollOffsetY, 50 * 20 - 100);
  EXPECT_LE(f.s.scrollOffsetY, 50 * 20);
  Field one("abc", InputSingleLine);
  one.s.revealPending = 0;
  InputMoveTo(&one.s, nullptr, nullptr, 1);
  EXPECT_EQ(one.s.revealPending, 1);
}

TEST(InputSelection, Utf16Bridge) {
  Field f(
      "a\xF0\x9F\x98\x80"
      "b");  // a, U+1F600, b
  EXPECT_EQ(InputTextLengthUtf16(&f.s), 4);
  InputSetSelectedTextRangeUtf16(&f.s, nullptr, nullptr, 1, 3);
  EXPECT_EQ(CursorsOf(f.s), (Ranges{{1, 5}}));
  InputSetSelectedTextRangeUtf16(&f.s, nullptr, nullptr, 2, 4);  // inside the pair: after the character
  EXPECT_EQ(CursorsOf(f.s), (Ranges{{5, 6}}));
  int a = -1, b = -1;
  base::Str t = InputTextForRangeUtf16Temp(&f.s, 0, 3, &a, &b);
  EXPECT_EQ(std::string(t.s, t.len), "a\xF0\x9F\x98\x80");
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 3);
  t = InputTextForRangeUtf16Temp(&f.s, 3, 1, nullptr, nullptr);  // inverted: empty at its start
  EXPECT_EQ(t.len, 0);
  f.s.masked = 1;
  t = InputTextForRangeUtf16Temp(&f.s, 1, 3, nullptr, nullptr);
  EXPECT_EQ(std::string(t.s, t.len), "\xE2\x80\xA2\xE2\x80\xA2");  // two bullets for the emoji
}

TEST(InputSelection, Utf16DirectionFromThePreviousSelection) {
  Field f("0123456789");
  InputSetSelectedRange(&f.s, nullptr, nullptr, 4, 6);
  InputSetSelectedTextRangeUtf16(&f.s, nullptr, nullptr, 2, 4);  // its end is the old start
  EXPECT_TRUE(f.s.selectionReversed);
  InputSetSelectedTextRangeUtf16(&f.s, nullptr, nullptr, 2, 4);  // unchanged: keeps the flag
  EXPECT_TRUE(f.s.selectionReversed);
  InputSetSelectedTextRangeUtf16(&f.s, nullptr, nullptr, 3, 8);
  EXPECT_FALSE(f.s.selectionReversed);
}

TEST(InputSelection, OperationsInvalidateTheWindow) {
  App* app = TestAppNew();
  Window* w = TestWindowOpen(app, kNoEntity, 100, 100, 1);
  ASSERT_TRUE(w);
  Field f("hello world");
  u64 before = w->invalidations;
  InputSelectAll(&f.s, app, w);
  EXPECT_GT(w->invalidations, before);
  AppFree(app);
}

}  // namespace
}  // namespace vorn
