// The text tab's editing actions and decorations on a real tab of a headless window: line moves
// at the ends, duplicate and delete (also of a selection that ends at a line start), a new line
// keeping the indent, numbers across zero and a carry, bracket jumps, Next Match Too wrapping,
// bookmarks following inserted and deleted lines, the search steps, Copy and Add, and the washes
// with their bounds (no marks for 257 bytes, a line break, or more than 2000 occurrences).
#include "text_tab/text_editor_actions.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "app/windows.h"
#include "settings/settings.h"
#include "settings_test_util.h"
#include "test_str.h"
#include "text_tab/text_editor.h"
#include "text_tab_fixture.h"
#include "vorn/base/arena.h"
#include "vorn/editor_view/editor_style.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_action.h"
#include "vorn/text/input_selection.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"

namespace {

// Base of the action tests, and of the decoration tests further down. A test calls Open to get a
// live tab, sets the selection with Select or Caret, calls an action directly with the editor and
// ctx, then reads back the text, the selection or the bookmarks. Offsets are bytes of the text,
// and a selection is half open.
class TextActionsTest : public TextTabFixture {
 protected:
  void SetUp() override {
    TextTabFixture::SetUp();
    SettingsSetTextPref(TextPrefWordWrap, false);
    vorn::ThemeStateOf(app);
  }

  // A new editable tab holding the text, drawn once so that its edits reach the tab.
  void Open(const std::string& text) {
    editor = NewTextEditor(S(text), false);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(ShowTextEditor(app, nullptr, editor, 640, false));
    // Take can fail fatally, but such a failure ends just the function it happens in. The wrapper
    // makes Open stop too instead of drawing a tab that was not taken over.
    ASSERT_NO_FATAL_FAILURE(Take(editor));
    Draw(1);
    // Built anew with each Open. The third member, which holds the frame arena in Apply below, is
    // null here: the actions run outside a drawn frame.
    ctx = vorn::Ctx{app, w, nullptr, view->entity, 0};
  }
  std::string Text() { return Std(vorn::InputValue(&editor->state)); }
  void Select(int start, int end) { vorn::InputSetSelectedRange(&editor->state, app, w, start, end); }
  void Caret(int at) { Select(at, at); }
  vorn::Selection Sel() { return editor->state.selection; }
  int CaretNow() { return vorn::InputCursor(&editor->state); }
  // An edit as typing or pasting makes it: through the editor, which tells the tab.
  void Edit(int start, int end, const std::string& text) {
    // Replaces the bytes from start up to but not including end, so equal offsets insert and an
    // empty text deletes. The offsets count in the text as it is now, before the edit.
    vorn::Selection range{start, end};
    ASSERT_TRUE(vorn::InputReplaceTextInRange(&editor->state, app, w, &range, S(text)));
  }
  void Undo() { vorn::InputPerform(&editor->state, app, w, vorn::InputAction::Undo, false, false); }
  // The offset where line n (from 0) of the text starts.
  static int LineStart(const std::string& text, int line) {
    int at = 0;
    for (int i = 0; i < line; i++) at = int(text.find('\n', size_t(at))) + 1;
    return at;
  }

  TextEditorView* editor = nullptr;
  vorn::Ctx ctx;
};

// One row of the action table: the text and selection to start from, the action, and the text and
// selection it must leave. The expected return value is not listed, since it follows from whether
// those two differ.
struct TaCase {
  const char* name;
  const char* text;
  int selStart, selEnd;
  // A std::function, so that a row can name either a plain action such as DeleteLines or one of
  // the lambdas that fill in an action's extra arguments.
  std::function<bool(TextEditorView*, vorn::Ctx*)> act;
  const char* want;  // the text afterwards
  int wantStart, wantEnd;
};

TEST_F(TextActionsTest, LineBracketAndNumberActionsTable) {
  auto up = [](TextEditorView* e, vorn::Ctx* c) { return MoveLines(e, c, true); };
  auto down = [](TextEditorView* e, vorn::Ctx* c) { return MoveLines(e, c, false); };
  auto inc = [](TextEditorView* e, vorn::Ctx* c) { return ChangeNumber(e, c, 1); };
  auto dec = [](TextEditorView* e, vorn::Ctx* c) { return ChangeNumber(e, c, -1); };
  auto parens = [](TextEditorView* e, vorn::Ctx* c) { return Enclose(e, c, S("("), S(")")); };
  auto quotes = [](TextEditorView* e, vorn::Ctx* c) { return Enclose(e, c, S("\""), S("\"")); };
  auto above = [](TextEditorView* e, vorn::Ctx* c) { return NewLine(e, c, true); };
  auto below = [](TextEditorView* e, vorn::Ctx* c) { return NewLine(e, c, false); };
  auto brace = [](TextEditorView* e, vorn::Ctx* c) { return GoToMatchingBrace(e, c, false); };
  auto braceSel = [](TextEditorView* e, vorn::Ctx* c) { return GoToMatchingBrace(e, c, true); };
  auto insert = [](TextEditorView* e, vorn::Ctx* c) { return InsertText(e, c, S("2026-12-15")); };
  // Rows worth tracing: selecting 0 to 2 in "a\nb\nc" covers "a" and its break and ends at the
  // start of "b", so "b" does not count as selected; moving down gives "b\na\nc" with the
  // selection shifted by two, to 2 to 4. In "x(a[b])" a caret at 4 is just after "[", and
  // selecting to the partner takes both brackets, 3 to 6. A number is found with the caret before
  // or after it, its minus sign belongs to it, and one that would leave the 64-bit range stays as
  // it is.
  const TaCase cases[] = {
      {"move up on the first line", "a\nb", 1, 1, up, "a\nb", 1, 1},
      {"move down on the last line", "a\nb", 3, 3, down, "a\nb", 3, 3},
      {"move up the last line", "a\nb\nc", 4, 5, up, "a\nc\nb", 2, 3},
      {"move two lines down past one", "a\nb\nc", 0, 3, down, "c\na\nb", 2, 5},
      {"move down without the line the selection ends at", "a\nb\nc", 0, 2, down, "b\na\nc", 2, 4},
      {"duplicate the caret's line", "abc", 1, 1, DuplicateSelection, "abc\nabc", 5, 5},
      {"duplicate a selection ending at a line start", "a\nb", 0, 2, DuplicateSelection, "a\na\nb", 2, 4},
      {"delete the last line", "a\nb", 3, 3, DeleteLines, "a", 1, 1},
      {"delete the only line", "abc", 2, 2, DeleteLines, "", 0, 0},
      {"delete without the line the selection ends at", "a\nb\nc", 0, 2, DeleteLines, "b\nc", 0, 0},
      {"transpose with the line above", "a\nbc", 3, 3, TransposeLines, "bc\na", 4, 4},
      {"transpose on the first line", "a\nbc", 0, 0, TransposeLines, "a\nbc", 0, 0},
      {"new line below keeps the indent", "\t  x", 4, 4, below, "\t  x\n\t  ", 8, 8},
      {"new line above keeps the indent", "  x\ny", 3, 3, above, "  \n  x\ny", 2, 2},
      {"enclose the word at the caret", "foo bar", 1, 1, parens, "(foo) bar", 1, 4},
      {"enclose an empty word", " x", 0, 0, quotes, "\"\" x", 1, 1},
      {"insert over the selection", "a-b", 1, 2, insert, "a2026-12-15b", 11, 11},
      {"increase -1", "-1", 2, 2, inc, "0", 1, 1},
      {"increase x9", "x9", 2, 2, inc, "x10", 3, 3},
      {"decrease drops leading zeros", "007", 0, 0, dec, "6", 1, 1},
      {"no number", "abc", 1, 1, inc, "abc", 1, 1},
      {"the largest number stays", "9223372036854775807", 0, 0, inc, "9223372036854775807", 0, 0},
      {"the smallest number stays", "-9223372036854775808", 1, 1, dec, "-9223372036854775808", 1, 1},
      {"a number beyond 64 bits stays", "99999999999999999999", 0, 0, inc, "99999999999999999999", 0, 0},
      {"go to the partner bracket", "(a[b])", 0, 0, brace, "(a[b])", 5, 5},
      {"the bracket before the caret", "(a[b])", 6, 6, brace, "(a[b])", 0, 0},
      {"select to the partner", "x(a[b])", 4, 4, braceSel, "x(a[b])", 3, 6},
      {"no bracket", "abc", 1, 1, brace, "abc", 1, 1},
      {"an unmatched bracket", "(ab", 0, 0, brace, "(ab", 0, 0},
  };
  for (const TaCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new tab for each row, so no text or selection carries over from the row before.
    Open(c.text);
    Select(c.selStart, c.selEnd);
    // Compared as strings by content, since both sides come from char pointers.
    bool changedText = std::string(c.text) != c.want;
    bool moved = c.selStart != c.wantStart || c.selEnd != c.wantEnd;
    // An action reports true when it changed the text or the selection. A bracket jump from 0 to 5
    // counts although the text stays, while moving the first line up must return false.
    EXPECT_EQ(c.act(editor, &ctx), changedText || moved);
    EXPECT_EQ(Text(), c.want);
    EXPECT_EQ(Sel().start, c.wantStart);
    EXPECT_EQ(Sel().end, c.wantEnd);
    // Rows that leave the text alone have no edit to take back. For the others a single Undo must
    // restore everything, which fails if an action records its removal and its insertion as
    // separate steps.
    if (changedText) {
      Undo();
      EXPECT_EQ(Text(), c.text) << "one undo step takes the whole action back";
    }
  }
}

TEST_F(TextActionsTest, ActionsLeaveAReadOnlyTabAlone) {
  Open("a\nb 7");
  // Both the tab and its input state carry the flag, and the test sets the two together.
  editor->readOnly = editor->state.readOnly = true;
  Caret(0);
  EXPECT_FALSE(MoveLines(editor, &ctx, false));
  EXPECT_FALSE(DuplicateSelection(editor, &ctx));
  EXPECT_FALSE(DeleteLines(editor, &ctx));
  EXPECT_FALSE(NewLine(editor, &ctx, false));
  // Just after the 7, where ChangeNumber would find a number in an editable tab.
  Caret(5);
  EXPECT_FALSE(ChangeNumber(editor, &ctx, 1));
  EXPECT_EQ(Text(), "a\nb 7");
}

TEST_F(TextActionsTest, ActionsDropExtraCursorsFirst) {
  Open("ab\ncd\nab");
  Select(0, 2);
  vorn::InputAddSelection(&editor->state, app, w, 6, 8);
  ASSERT_EQ(editor->state.extraCursors.len, 1);
  EXPECT_TRUE(MoveLines(editor, &ctx, false));
  EXPECT_EQ(editor->state.extraCursors.len, 0);
  EXPECT_EQ(Text(), "cd\nab\nab");
  EXPECT_EQ(Sel().start, 3);
  EXPECT_EQ(Sel().end, 5);
}

TEST_F(TextActionsTest, NextMatchTooWrapsOnceThenStops) {
  Open("ab ab ab");
  // The middle one of the matches at 0, 3 and 6, so the search has one match ahead of it and one
  // that it reaches by wrapping.
  Select(3, 5);
  ASSERT_TRUE(SelectNextMatch(editor, &ctx));
  ASSERT_EQ(editor->state.extraCursors.len, 1);
  EXPECT_EQ(editor->state.extraCursors[0].start, 6);
  ASSERT_TRUE(SelectNextMatch(editor, &ctx)) << "wraps to the first";
  ASSERT_EQ(editor->state.extraCursors.len, 2);
  // The match added last now stands first in the list, ahead of the one at 6.
  EXPECT_EQ(editor->state.extraCursors[0].start, 0);
  EXPECT_EQ(editor->state.extraCursors[0].end, 2);
  EXPECT_FALSE(SelectNextMatch(editor, &ctx)) << "every occurrence is taken";
  EXPECT_EQ(editor->state.extraCursors.len, 2);
  EXPECT_EQ(Sel().start, 3) << "the primary selection stays";
}

TEST_F(TextActionsTest, NextMatchTooWithoutSelectionTakesTheWord) {
  // The word runs from byte 3 to 10: five letters and signs, then the two bytes of one accented
  // letter. The blank after \xA9 also ends the escape, so "y" stays a character of its own.
  Open("x  foo_9\xC3\xA9 y");
  Caret(5);
  ASSERT_TRUE(SelectNextMatch(editor, &ctx));
  EXPECT_EQ(Sel().start, 3);
  EXPECT_EQ(Sel().end, 10) << "letters, digits, _ and bytes from 0x80 make the word";
  // The first call just selects the word. It takes a further call, now with a selection, to add a
  // cursor.
  EXPECT_EQ(editor->state.extraCursors.len, 0);
  // Between the two blanks. At 1 or 3 the caret would touch a word.
  Caret(2);
  EXPECT_FALSE(SelectNextMatch(editor, &ctx)) << "blanks around the caret: no word";
}

TEST_F(TextActionsTest, AllMatchesAddsEveryOtherOccurrence) {
  Open("ab xab ab\naab ");
  Caret(8);
  ASSERT_TRUE(SelectAllMatches(editor, &ctx));
  EXPECT_EQ(Sel().start, 7);
  EXPECT_EQ(Sel().end, 9);
  std::vector<int> starts;
  for (const vorn::CursorSelection& c : editor->state.extraCursors) starts.push_back(c.start);
  // Matches are plain runs of bytes, not whole words: 4 lies inside "xab" and 11 inside "aab". The
  // one at 7 is the primary selection and so is not among the extra cursors.
  EXPECT_EQ(starts, (std::vector<int>{0, 4, 11}));
  Caret(14);
  EXPECT_FALSE(SelectAllMatches(editor, &ctx)) << "neither selection nor word";
}

TEST_F(TextActionsTest, BookmarksFollowInsertedAndDeletedLines) {
  const std::string text = "l0\nl1\nl2\nl3\nl4\nl5\nl6\nl7";
  Open(text);
  // Set in descending order on purpose of the check below, which wants them sorted.
  for (int line : {5, 2}) {
    Caret(LineStart(text, line));
    ASSERT_TRUE(BookmarkToggle(editor, &ctx));
  }
  EXPECT_EQ(editor->bookmarks, (std::vector<i32>{2, 5})) << "kept in ascending order";
  // Two lines inserted at line 3 move the bookmark below them.
  Edit(LineStart(text, 3), LineStart(text, 3), "n\nn\n");
  EXPECT_EQ(editor->bookmarks, (std::vector<i32>{2, 7}));
  Undo();
  // Fatal, because the next edits take their offsets from the original text.
  ASSERT_EQ(Text(), text);
  EXPECT_EQ(editor->bookmarks, (std::vector<i32>{2, 5})) << "undo takes them back";
  // Lines 3 to 5 deleted from the end of line 2 on: the cursor stays on line 2.
  Edit(LineStart(text, 3) - 1, LineStart(text, 6) - 1, "");
  EXPECT_EQ(editor->bookmarks, (std::vector<i32>{2}));
  // An edit inside a line changes no line count and moves nothing.
  Edit(0, 1, "L");
  EXPECT_EQ(editor->bookmarks, (std::vector<i32>{2}));
  Caret(LineStart(text, 2) + 1);
  ASSERT_TRUE(BookmarkToggle(editor, &ctx));
  EXPECT_TRUE(editor->bookmarks.empty()) << "toggling a bookmarked line removes it";
}

TEST_F(TextActionsTest, BookmarksAtTheEndOfTheTextGoAway) {
  Open("a\nb\nc");
  Caret(4);
  // The bookmark sits on the last line, index 2. After two deletions one line is left, and the
  // bookmark must not end up on it.
  ASSERT_TRUE(BookmarkToggle(editor, &ctx));
  EXPECT_EQ(editor->bookmarks, (std::vector<i32>{2}));
  Caret(1);
  ASSERT_TRUE(DeleteLines(editor, &ctx));  // "b\nc": the cursor's line is 0
  Caret(3);
  ASSERT_TRUE(DeleteLines(editor, &ctx));  // "b": the last line removed
  EXPECT_EQ(Text(), "b");
  EXPECT_TRUE(editor->bookmarks.empty());
}

TEST_F(TextActionsTest, NextAndPreviousBookmarkWrap) {
  const std::string text = "l0\nl1\nl2\nl3\nl4\nl5";
  Open(text);
  EXPECT_FALSE(BookmarkGo(editor, &ctx, true)) << "no bookmarks";
  // Written straight into the list, in the ascending order that toggling keeps.
  editor->bookmarks = {1, 3};
  struct {
    int fromLine;
    bool next;
    int toLine;
  } steps[] = {{0, true, 1}, {1, true, 3}, {4, true, 1}, {3, false, 1}, {0, false, 3}, {5, false, 3}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.fromLine);
    Caret(LineStart(text, s.fromLine) + 1);
    ASSERT_TRUE(BookmarkGo(editor, &ctx, s.next));
    EXPECT_EQ(CaretNow(), LineStart(text, s.toLine));
  }
  editor->bookmarks = {9};
  Caret(0);
  EXPECT_FALSE(BookmarkGo(editor, &ctx, true)) << "a bookmark beyond the line count does nothing";
  EXPECT_EQ(CaretNow(), 0);
}

TEST_F(TextActionsTest, SearchStepsOpenTheBarThenFollowMatches) {
  Open("one Two two TWO Two");
  Caret(0);
  ASSERT_FALSE(editor->state.search.open);
  EXPECT_TRUE(SearchStep(editor, &ctx, true));
  EXPECT_TRUE(editor->state.search.open) << "the first step opens the bar";
  // Fetches the value at each call and copies by length, so it reflects the selection of that
  // moment.
  auto selected = [&] {
    base::Str t = vorn::InputValue(&editor->state);
    return std::string(t.s + Sel().start, size_t(Sel().end - Sel().start));
  };
  Select(4, 7);  // "Two"
  EXPECT_TRUE(SearchWithSelection(editor, &ctx, true));
  EXPECT_EQ(Std(editor->state.search.query), "Two");
  EXPECT_EQ(selected(), "Two") << "the case flag is cleared: other cases do not match";
  // "Two" stands at 4 and at 16. The test leaves open which one is selected first; with exactly
  // two matches, one step must reach the other and a step back must return. Were case ignored, the
  // steps would also stop at "two" or "TWO".
  int first = Sel().start;
  EXPECT_TRUE(SearchStep(editor, &ctx, true));
  EXPECT_EQ(selected(), "Two");
  EXPECT_NE(Sel().start, first) << "the other match";
  EXPECT_TRUE(SearchStep(editor, &ctx, false));
  EXPECT_EQ(Sel().start, first) << "and back";
}

TEST_F(TextActionsTest, CopyAndAddAppendsWithoutSeparator) {
  Open("alpha beta");
  vorn::TestWriteToClipboard(S("x-"));
  Select(6, 10);
  ASSERT_TRUE(CopyAdd(editor, &ctx));
  EXPECT_EQ(Std(vorn::TestReadFromClipboard(arena)), "x-beta");
  // Inside "alpha", but CopyAdd does not fall back to the word at the caret as SelectNextMatch
  // does. It returns false and the clipboard keeps its text.
  Caret(3);
  EXPECT_FALSE(CopyAdd(editor, &ctx));
  EXPECT_EQ(Std(vorn::TestReadFromClipboard(arena)), "x-beta");
}

// --- Decorations ---

class TextDecorationsTest : public TextActionsTest {
 protected:
  // The style after the decorations, in the fixture's frame arena.
  vorn::InputEditorStyle Apply(const std::vector<vorn::TextSpan>& syntax = {}) {
    vorn::InputEditorStyle style;
    style.font_size = 13;
    style.spans = syntax.empty() ? nullptr : syntax.data();
    style.span_count = int(syntax.size());
    // Unlike ctx, this context carries the arena, from which the decorated spans are to come.
    vorn::Ctx frame{app, w, arena, view->entity, 0};
    // The style goes in with the syntax runs and comes out with the washes merged into them. The
    // same call brings editor->occurrenceMarks up to date.
    TextTabApplyStyle(editor, &frame, &style);
    return style;
  }
  // The background over a byte, with its alpha; 0 when none.
  static vorn::Rgba WashAt(const vorn::InputEditorStyle& s, int at) {
    for (int i = 0; i < s.span_count; i++) {
      // Spans are half open and do not overlap, so the first hit is the one that counts.
      if (s.spans[i].start <= at && at < s.spans[i].end) return s.spans[i].background;
    }
    return vorn::Rgba{};
  }
};

TEST_F(TextDecorationsTest, OccurrenceMarksKeepTheirBounds) {
  std::string longLine(300, 'a');
  std::string many;
  for (int i = 0; i < 2100; i++) many += "q ";
  struct {
    const char* name;
    std::string text;
    int selStart, selEnd;
    size_t marks;
  } cases[] = {
      {"every occurrence without overlap", "aaaa aa", 0, 2, 3},
      {"256 bytes", longLine + " " + longLine.substr(0, 256), 0, 256, 2},
      {"257 bytes", longLine + " " + longLine, 0, 257, 0},
      {"a line break", "a\nb a\nb", 0, 3, 0},
      {"an empty selection", "aa aa", 1, 1, 0},
      {"at most 2000", many, 0, 1, 2000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsSetTextPref(TextPrefMarkOccurrences, true);
    Open(c.text);
    Select(c.selStart, c.selEnd);
    Apply();
    EXPECT_EQ(editor->occurrenceMarks.size(), c.marks);
  }
}

TEST_F(TextDecorationsTest, OccurrencesFollowTheSelectionAndTheText) {
  SettingsSetTextPref(TextPrefMarkOccurrences, true);
  Open("ab ab ab");
  Select(0, 2);
  Apply();
  ASSERT_EQ(editor->occurrenceMarks.size(), 3u);
  // The last "ab" has no blank after it, which leaves the matches at 0 and 3.
  Select(0, 3);  // "ab "
  Apply();
  EXPECT_EQ(editor->occurrenceMarks.size(), 2u);
  // The same selection is applied before and after the edit, so marks remembered by selection
  // alone would still count three.
  Select(0, 2);
  Apply();
  Edit(6, 8, "xy");
  Select(0, 2);
  Apply();
  EXPECT_EQ(editor->occurrenceMarks.size(), 2u) << "recomputed for the new text";
  // One byte beyond the limit, and full of matches for "bb", so an empty list can come only from
  // the size check.
  std::string big(size_t(kTextOccurrenceTextMax) + 1, 'b');
  vorn::InputSetValue(&editor->state, S(big));
  Select(0, 2);
  Apply();
  EXPECT_TRUE(editor->occurrenceMarks.empty()) << "no search in a text beyond 8 MiB";
}

TEST_F(TextDecorationsTest, WashesLieOverTheColouringWithTheirColours) {
  SettingsSetTextPref(TextPrefMarkOccurrences, true);
  SettingsSetTextPref(TextPrefBraceMatch, true);
  // By bytes: the brackets are 1 and 3, x is 2, 5 and 17, the empty line is just the break at 7,
  // and the last line runs from 8 to 17.
  const std::string text = "f(x) x\n\nline two x";
  Open(text);
  editor->bookmarks = {1, 2, 40};  // an empty line, a line, and one beyond the text
  Select(3, 3);                    // the caret just after ")"
  vorn::TextSpan keyword;
  keyword.start = 0, keyword.end = 1, keyword.color = vorn::Rgba{200, 10, 10, 255};
  vorn::InputEditorStyle style = Apply({keyword});
  const vorn::Theme* theme = vorn::ThemeNow(app);
  ASSERT_NE(theme, nullptr);
  vorn::Rgba brace = vorn::RgbaOpacity(theme->primary_background, 0.30f);
  vorn::Rgba mark = vorn::RgbaOpacity(theme->warning_background, 0.25f);
  EXPECT_EQ(WashAt(style, 1), brace) << "the opening bracket";
  EXPECT_EQ(WashAt(style, 3), brace) << "the closing bracket";
  EXPECT_EQ(WashAt(style, 2).a, 0) << "nothing between them";
  EXPECT_EQ(WashAt(style, 8), mark) << "the bookmarked line";
  EXPECT_EQ(WashAt(style, 17), mark) << "to its end";
  EXPECT_EQ(WashAt(style, 7).a, 0) << "the empty bookmarked line gets none";
  bool keptColour = false;
  for (int i = 0; i < style.span_count; i++) {
    // The run starting at byte 0 must still have the keyword's colour after the merge.
    keptColour |= style.spans[i].start == 0 && style.spans[i].color == keyword.color;
    // This includes runs that exist just for a wash, over text the syntax left uncoloured.
    EXPECT_NE(style.spans[i].color.a, 0) << "every run has a text colour";
    if (i > 0) {
      EXPECT_LE(style.spans[i - 1].end, style.spans[i].start) << "sorted, no overlap";
    }
  }
  EXPECT_TRUE(keptColour) << "the syntax colour stays";

  // A selection of x: its occurrences are washed, but for the one inside the bookmarked line,
  // whose wash began first.
  Select(2, 3);
  style = Apply();
  // The mark at 17 stays in the list even though the bookmark's wash is what shows there.
  EXPECT_EQ(editor->occurrenceMarks.size(), 3u);
  vorn::Rgba occurrence = vorn::RgbaOpacity(theme->primary_background, 0.14f);
  for (int at : {2, 5}) EXPECT_EQ(WashAt(style, at), occurrence) << at;
  EXPECT_EQ(WashAt(style, 17), mark);
}

TEST_F(TextDecorationsTest, SwitchesAndZoom) {
  SettingsSetEditorZoom(3);
  SettingsSetTextPref(TextPrefIndentGuides, false);
  SettingsSetTextPref(TextPrefHighlightLine, true);
  Open("x");
  vorn::InputEditorStyle style = Apply();
  // The base size of 13 from Apply plus the zoom of 3.
  EXPECT_EQ(style.font_size, 16);
  EXPECT_EQ(style.indent_guide_color.a, 0) << "guides off draw nothing";
  EXPECT_NE(style.active_line_color.a, 0) << "the current line has its band";
  // The tab's own flags are turned the other way while the settings stay as they were, so the
  // style must follow the tab.
  editor->highlightLine = false;
  editor->indentGuides = true;
  style = Apply();
  EXPECT_EQ(style.active_line_color.a, 0);
  EXPECT_NE(style.indent_guide_color.a, 0);
  // No syntax runs, bookmarks or brackets here, so the list of spans stays empty.
  EXPECT_EQ(style.span_count, 0) << "nothing to wash";
}

}  // namespace
