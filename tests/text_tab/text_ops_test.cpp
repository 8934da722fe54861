// Text operations: every operation on its reference pairs, random text against the system's own
// sort, awk, expand, unexpand and base64 where their rules are the same, refused decodings and
// sizes past a string's reach, the comment tokens, brackets, numbers, stamps and GUIDs, and the
// driver on a text tab: which range each operation takes, one undo step per operation, and the
// messages of a failed decoding and of a file type without comments.
#include "text_tab/text_ops.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "listed_view.h"
#include "test_files.h"
#include "test_str.h"
#include "text_tab/text_editor.h"
#include "text_tab/text_encoding.h"
#include "vorn/base/arena.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/text/input_state.h"
#include "window/app_view.h"
#include "window/notifications.h"

namespace {

std::string OpsApply(TextOp op, const std::string& input, const char* text = "", const char* closeText = "",
                     int tabWidth = 4, int wrapColumn = 0) {
  TextOpArgs args;
  args.tabWidth = tabWidth;
  args.wrapColumn = wrapColumn;
  args.text = S(text);
  args.closeText = S(closeText);
  base::Str out;
  if (!TextOpApply(op, S(input), args, &out)) return "<failed>";
  return Std(out);
}

// The reference pairs (tab width 4): the self-check runs its own table and logs each mismatch;
// wrapping, which that table leaves out, takes its column here.
TEST(TextOpsTest, ReferencePairs) {
  EXPECT_TRUE(TestTextOps());
  EXPECT_EQ(OpsApply(TextOpWrapAtColumn, "aa bb cc\nabcdefgh", "", "", 4, 5), "aa bb\ncc\nabcde\nfgh");
}

// The rules' finer points, each with the case that tells a right reading from a near miss.
TEST(TextOpsTest, EdgeCasesOfTheRules) {
  const struct {
    TextOp op;
    const char* input;
    const char* want;
    int wrap;
  } cases[] = {
      // n newlines make n+1 lines; the empty text is one empty line
      {TextOpSortAsc, "b\n", "\nb", 0},
      {TextOpReverseLines, "", "", 0},
      {TextOpPadWithBlanks, "\xC4\x85\xC4\x85\nab\na", "\xC4\x85\xC4\x85\nab\na ", 0},  // code points, not bytes
      // an invalid byte is one character and comes out as its Latin-1 letter
      {TextOpUpperCase, "a\xE9", "A\xC3\x89", 0},
      {TextOpTitleCase, "\xC3\xA9t\xC3\xA9 x-ray", "\xC3\x89t\xC3\xA9 X-Ray", 0},
      {TextOpSentenceCase, "one! two? x\nthree", "One! Two? X\nThree", 0},
      {TextOpSortByLength, "bb\na\ncc\nd", "a\nd\nbb\ncc", 0},  // equal lengths keep their order
      {TextOpSortAscI, "b\nB\na\nA", "a\nA\nb\nB", 0},          // equal ignoring case: input order
      {TextOpSortDescI, "b\nB\na\nA", "b\nB\na\nA", 0},
      {TextOpSortDesc, "ab\na\nabc", "abc\nab\na", 0},  // the longer line first at a common prefix
      {TextOpUniteAdjacentDuplicates, "a\na\na\n\n", "a\n", 0},
      {TextOpMergeBlankLines, " \n\t\n\n", " ", 0},
      {TextOpCompressBlanks, "a  \t", "a ", 0},
      {TextOpStripFirstChar, "\n\xC4\x85", "\n", 0},
      {TextOpStripLastChar, "a\n\x80\x80", "\n", 0},
      {TextOpJoinLines, "  a\t\n\t \n b ", "  a b", 0},
      {TextOpJoinLines, "\n b", " b", 0},
      {TextOpWrapAtColumn, "abc defgh", "abc\ndefgh", 5},  // break at the remembered blank
      {TextOpWrapAtColumn, " abcdefg", " abcd\nefg", 5},   // a blank at offset 0 is no break
      {TextOpWrapAtColumn, "ab  cd", "ab \ncd", 3},        // only one blank dropped at a break
      {TextOpWrapAtColumn, "\xC4\x85\xC4\x85\xC4\x85", "\xC4\x85\xC4\x85\n\xC4\x85", 2},
      {TextOpWrapAtColumn, "abc def", "abc def", 0},  // column below 1: unchanged
      {TextOpUntabifyAll, "\xC4\x85\tb", "\xC4\x85   b", 0},
      {TextOpTabifyAll, "abc d\nab  d\n   ", "abc d\nab\td\n   ", 0},
      {TextOpTabifyAll, "\xC4\x85\xC4\x85  x", "\xC4\x85\xC4\x85\tx", 0},  // columns count code points
      {TextOpTabifyIndent, "  \t x\t y", "\t x\t y", 0},
      {TextOpUrlDecode, "%41+%4g%", "A+%4g%", 0},
      {TextOpUnescapeC, "\\q\\", "\\q\\", 0},
      {TextOpBase64Decode, "aGVs bG8\r\n=", "hello", 0},
      {TextOpBase64Decode, "w7w_Pg==", "\xC3\xBC?>", 0},  // URL-safe digits
      {TextOpBase64Decode, "w7w/P=g=", "\xC3\xBC?>", 0},  // "=" anywhere is skipped
      {TextOpBase64Decode, "YT8-fg", "a?>~", 0},
      {TextOpRemoveLineComment, "// a\n  //b\nc // d", "a\n  b\nc // d", 0},
      {TextOpToggleLineComment, " \n\t\n", " \n\t\n", 0},  // blank lines only: nothing to do
      {TextOpToggleLineComment, "// a\nb", "// // a\n// b", 0},
      {TextOpBlockComment, "/**/", "", 0},
      {TextOpBlockComment, "/*  */", "", 0},
      {TextOpBlockComment, "/* a*/", " a", 0},
  };
  for (const auto& c : cases) {
    const char* token = c.op == TextOpBlockComment ? "/*" : "//";
    EXPECT_EQ(OpsApply(c.op, c.input, token, "*/", 4, c.wrap), c.want) << "op " << c.op << " on \"" << c.input << "\"";
  }
}

TEST(TextOpsTest, RefusedInputsAndValues) {
  TextOpArgs args;
  base::Str out = S("untouched");
  // a stray character; 0xFF; a lone 0xC0; URL-safe digits decoding to 0xFB 0xFF
  for (const char* bad : {"!!!", "aGVs*bG8=", "/w==", "wA==", "-_8"}) {
    EXPECT_FALSE(TextOpApply(TextOpBase64Decode, S(bad), args, &out)) << bad;
  }
  for (const char* bad : {"%ff", "%ED%A0%80", "%C3"}) {  // not UTF-8: a byte, a surrogate, a cut sequence
    EXPECT_FALSE(TextOpApply(TextOpUrlDecode, S(bad), args, &out)) << bad;
  }
  EXPECT_FALSE(TextOpApply(TextOp(42), S("a"), args, &out));
  EXPECT_FALSE(TextOpApply(TextOp(-1), S("a"), args, &out));
  EXPECT_EQ(Std(out), "untouched");
  EXPECT_TRUE(Utf8IsValid(S("a\xC4\x85\xE2\x82\xAC\xF0\x9F\x98\x80")));
  EXPECT_FALSE(Utf8IsValid(S("\xF4\x90\x80\x80")));  // above U+10FFFF
  EXPECT_FALSE(Utf8IsValid(S("\xE2\x82")));
}

// Results are sized in 64 bits: one whose length does not fit a string is refused, not wrapped.
TEST(TextOpsTest, ResultsPastAStringsReachAreRefused) {
  // 40,000 lines padded to 60,000 characters would be 2.4 billion bytes.
  std::string wide(60000, 'x');
  std::string text = wide + std::string(40000, '\n');
  EXPECT_EQ(OpsApply(TextOpPadWithBlanks, text), "<failed>");
  std::string add(100000, '>');
  EXPECT_EQ(OpsApply(TextOpAddToLineStart, std::string(30000, '\n'), add.c_str()), "<failed>");
  EXPECT_EQ(OpsApply(TextOpUntabifyAll, std::string(300, '\t'), "", "", 10000000), "<failed>");
  EXPECT_EQ(Std(Untabify(S(std::string(300, '\t')), 10000000, false)), "<null>");
  // Just below the limit still works.
  EXPECT_EQ(OpsApply(TextOpUntabifyAll, "\t\t", "", "", 1000).size(), 2000u);
}

TEST(TextOpsTest, CommentTokensPerLanguage) {
  const struct {
    const char* language;
    bool found;
    const char* line;
    const char* open;
    const char* close;
  } cases[] = {
      {"cpp", true, "//", "/*", "*/"}, {"CPP", true, "//", "/*", "*/"},   {"jsonc", true, "//", "/*", "*/"},
      {"css", true, "", "/*", "*/"},   {"py", true, "#", "", ""},         {"Makefile", true, "#", "", ""},
      {"sql", true, "--", "", ""},     {"html", true, "", "<!--", "-->"}, {"ini", true, ";", "", ""},
      {"bat", true, "REM", "", ""},    {"txt", false, "", "", ""},        {"", false, "", "", ""},
      {"c++", false, "", "", ""},      {"cp", false, "", "", ""},
  };
  for (const auto& c : cases) {
    base::Str line = S("x"), open = S("x"), close = S("x");
    EXPECT_EQ(TextCommentTokens(S(c.language), &line, &open, &close), c.found) << c.language;
    EXPECT_EQ(Text(line), c.line) << c.language;
    EXPECT_EQ(Text(open), c.open) << c.language;
    EXPECT_EQ(Text(close), c.close) << c.language;
  }
}

TEST(TextOpsTest, MatchingBracketsWithinTheStepLimit) {
  std::string t = "f(a[1], {b}) )";
  EXPECT_EQ(TextMatchingBracket(S(t), 1, 65536), 11);
  EXPECT_EQ(TextMatchingBracket(S(t), 11, 65536), 1);
  EXPECT_EQ(TextMatchingBracket(S(t), 3, 65536), 5);
  EXPECT_EQ(TextMatchingBracket(S(t), 8, 65536), 10);
  EXPECT_EQ(TextMatchingBracket(S(t), 13, 65536), -1);  // no partner before it
  EXPECT_EQ(TextMatchingBracket(S(t), 0, 65536), -1);   // not a bracket
  EXPECT_EQ(TextMatchingBracket(S(t), 1, 11), 11);      // the partner is the 11th character
  EXPECT_EQ(TextMatchingBracket(S(t), 1, 10), -1);
  EXPECT_EQ(TextMatchingBracket(S(t), 99, 65536), -1);
  // Depth is counted far beyond an int's reach of steps only by the limit, not by the text.
  std::string deep = std::string(300000, '(') + std::string(300000, ')');
  EXPECT_EQ(TextMatchingBracket(S(deep), 0, 1048576), 599999);
  EXPECT_EQ(TextMatchingBracket(S(deep), 0, 65536), -1);
}

TEST(TextOpsTest, NumberAtTheCaret) {
  const struct {
    const char* text;
    int offset;
    bool found;
    int start, end;
  } cases[] = {
      {"x -12 y", 4, true, 2, 5}, {"x -12 y", 5, true, 2, 5},   // right after the last digit
      {"x -12 y", 3, true, 2, 5}, {"x -12 y", 2, false, 0, 0},  // on the minus: no digit on either side
      {"x9", 2, true, 1, 2},      {"abc", 1, false, 0, 0},     {"7", 0, true, 0, 1},
      {"a-b1", 4, true, 3, 4},    {"", 0, false, 0, 0},
  };
  for (const auto& c : cases) {
    int start = -1, end = -1;
    EXPECT_EQ(TextNumberAt(S(c.text), c.offset, &start, &end), c.found) << c.text << " @" << c.offset;
    if (c.found) {
      EXPECT_EQ(start, c.start) << c.text << " @" << c.offset;
      EXPECT_EQ(end, c.end) << c.text << " @" << c.offset;
    }
  }
}

TEST(TextOpsTest, GuidsAreVersionFourAndDateStampsHaveTheirForms) {
  std::regex guid("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  std::set<std::string> seen;
  for (int i = 0; i < 200; i++) {
    std::string g = Std(TextGuidTemp());
    EXPECT_TRUE(std::regex_match(g, guid)) << g;
    EXPECT_EQ(g[14], '4');
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 200u);
  EXPECT_TRUE(std::regex_match(Std(TextDateTemp(false)), std::regex("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}$")));
  EXPECT_TRUE(std::regex_match(Std(TextDateTemp(true)),
                               std::regex("^[A-Z][a-z]+day, [A-Z][a-z]+ \\d{2}, \\d{4} \\d{2}:\\d{2}:\\d{2}$")));
  base::ResetTempArena();
}

// --- Random text against the system's tools ---

// Lines of up to maxLen pieces, each drawn from the pieces (characters of one or more bytes).
std::string OpsRandomText(std::mt19937* rng, const std::vector<std::string>& pieces, int lines, int maxLen) {
  std::string out;
  std::uniform_int_distribution<int> len(0, maxLen), pick(0, int(pieces.size()) - 1);
  for (int i = 0; i < lines; i++) {
    if (i > 0) out += '\n';
    int n = len(*rng);
    for (int k = 0; k < n; k++) out += pieces[size_t(pick(*rng))];
  }
  return out;
}

std::vector<std::string> OpsChars(const std::string& ascii) {
  std::vector<std::string> out;
  for (char c : ascii) out.push_back(std::string(1, c));
  return out;
}

// Where the rules part: unexpand makes a tab of a run of spaces that begins on a tab stop, while
// a single space before a stop stays a space here. Lines with such a run are left out.
std::string OpsWithoutRunsOnStops(const std::string& text) {
  std::string out;
  size_t start = 0;
  for (bool first = true; start <= text.size(); first = false) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    bool parts = false;
    for (size_t i = 1; i + 1 < line.size(); i++) {
      parts = parts || (line[i] == ' ' && line[i + 1] == ' ' && line[i - 1] != ' ' && (i + 1) % 4 == 0);
    }
    if (!parts) out += (first ? "" : "\n") + line;
    start = end + 1;
  }
  return out;
}

// Runs a shell command with the file as its standard input; its standard output.
std::string OpsRunTool(const std::string& command, const std::string& input, const TestDir& dir) {
  std::string path = dir / "input.txt";
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return "<no input>";
  fwrite(input.data(), 1, input.size(), f);
  fclose(f);
  std::string out;
  FILE* p = popen((command + " < '" + path + "'").c_str(), "r");
  if (!p) return "<no tool>";
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

TEST(TextOpsTest, RandomTextAgreesWithTheSystemTools) {
  TestDir dir;
  std::mt19937 rng(66107);
  for (int round = 0; round < 4; round++) {
    // Few letters make many equal lines, so order among equals is tested too.
    std::string lines = OpsRandomText(&rng, OpsChars("abAB "), 400, 4);
    std::string nl = "\n";
    EXPECT_EQ(OpsApply(TextOpSortAsc, lines) + nl, OpsRunTool("LC_ALL=C sort -s", lines + nl, dir));
    EXPECT_EQ(OpsApply(TextOpSortDesc, lines) + nl, OpsRunTool("LC_ALL=C sort -s -r", lines + nl, dir));
    // sort -f folds to upper case; with letters and spaces only that orders as folding to lower.
    EXPECT_EQ(OpsApply(TextOpSortAscI, lines) + nl, OpsRunTool("LC_ALL=C sort -s -f", lines + nl, dir));
    EXPECT_EQ(OpsApply(TextOpSortDescI, lines) + nl, OpsRunTool("LC_ALL=C sort -s -f -r", lines + nl, dir));
    EXPECT_EQ(OpsApply(TextOpRemoveDuplicates, lines) + nl, OpsRunTool("awk '!s[$0]++'", lines + nl, dir));

    std::string tabbed = OpsRandomText(&rng, OpsChars("ab  \t\t"), 300, 24);
    EXPECT_EQ(OpsApply(TextOpUntabifyAll, tabbed), OpsRunTool("expand -t4", tabbed, dir));
    EXPECT_EQ(OpsApply(TextOpUntabifyIndent, tabbed), OpsRunTool("expand -i -t4", tabbed, dir));
    std::string spaced = OpsRandomText(&rng, OpsChars("ab      "), 300, 24);
    std::string agreeing = OpsWithoutRunsOnStops(spaced);
    EXPECT_GT(agreeing.size(), spaced.size() / 4);
    EXPECT_EQ(OpsApply(TextOpTabifyAll, agreeing), OpsRunTool("unexpand -t4", agreeing, dir));
    EXPECT_EQ(OpsApply(TextOpTabifyIndent, spaced), OpsRunTool("unexpand --first-only -t4", spaced, dir));

    std::string bytes = OpsRandomText(&rng, {"a", "z", "0", "9", "+", "/", "\xC4\x85", "\xE2\x82\xAC", " "}, 200, 30);
    std::string encoded = OpsRunTool("base64 -w0", bytes, dir);
    EXPECT_EQ(OpsApply(TextOpBase64Encode, bytes), encoded);
    EXPECT_EQ(OpsApply(TextOpBase64Decode, OpsRunTool("base64", bytes, dir)), bytes);  // wrapped at 76
  }
  base::ResetTempArena();
}

// --- On a text tab ---

class TextOpsTabTest : public ::testing::Test, protected ListedView {
 protected:
  void SetUp() override {
    app = vorn::TestAppNew();
    ListedViewOpen(app);
  }
  void TearDown() override {
    TextTabFree(editor);
    NotificationsFreeView(view);
    ListedViewClose();
    vorn::TestAppFree(app);
  }
  void Open(const std::string& text, int start, int end, const char* language = "txt") {
    TextTabFree(editor);
    editor = NewTextEditor(S(text), false);
    editor->state.layoutMode.tabSize = 4;
    base::StrFree(editor->language);
    editor->language = base::StrDup(S(language));
    editor->state.selection = vorn::Selection{start, end};
  }
  std::string Value() { return Std(vorn::InputValue(&editor->state)); }
  std::string Selected() {
    vorn::Selection s = editor->state.selection;
    return Value().substr(size_t(s.start), size_t(s.end - s.start));
  }
  std::string LastMessage() {
    const AppNotification* n = AppNewestNotification(view);
    return n ? Std(n->message) : std::string();
  }
  bool Undo() { return vorn::InputPerform(&editor->state, app, nullptr, vorn::InputAction::Undo, false, false); }

  vorn::App* app = nullptr;
  TextEditorView* editor = nullptr;
};

// The range each kind of operation takes from the selection; the result is selected.
TEST_F(TextOpsTabTest, EachOperationTakesItsRange) {
  const struct {
    TextOp op;
    const char* text;
    int start, end;
    const char* want;
    const char* selected;
  } cases[] = {
      // case and codecs: the selection, or the word around the caret
      {TextOpUpperCase, "one tw\xC4\x85_2 three", 5, 5, "one TW\xC4\x84_2 three", "TW\xC4\x84_2"},
      {TextOpUpperCase, "one two", 1, 2, "oNe two", "N"},
      {TextOpBase64Encode, "x hello y", 4, 4, "x aGVsbG8= y", "aGVsbG8="},
      // line operations with an empty selection: the whole text without its final line break
      {TextOpSortAsc, "b\na\n", 1, 1, "a\nb\n", "a\nb"},
      {TextOpRemoveEmptyLines, "a\n\nb\n\n", 0, 0, "a\nb\n", "a\nb"},
      // per-line operations: whole lines; a selection ending at a line start leaves that line out
      {TextOpStripLeadingBlanks, "  a\n  b\n  c", 3, 8, "a\nb\n  c", "a\nb"},
      {TextOpSortDesc, "a\nb\nc\nd", 2, 6, "a\nc\nb\nd", "c\nb"},
      {TextOpAddToLineStart, "ab\ncd", 4, 4, "ab\n> cd", "> cd"},
      {TextOpAddToLineStart, "ab\ncd", 3, 3, "ab\n> cd", "> cd"},  // the caret at a line start
      {TextOpStripFirstChar, "ab\ncd\n", 6, 6, "ab\ncd\n", ""},    // the empty last line: nothing
      // block comment: the caret's line
      {TextOpBlockComment, "a\nbc\nd", 3, 3, "a\n/* bc */\nd", "/* bc */"},
  };
  for (const auto& c : cases) {
    Open(c.text, c.start, c.end, "c");
    RunTextOp(editor, &ctx, c.op, S(c.op == TextOpAddToLineStart ? "> " : ""), 0);
    EXPECT_EQ(Value(), c.want) << "op " << c.op << " on \"" << c.text << "\"";
    if (Value() != c.text) {
      EXPECT_EQ(Selected(), c.selected) << "op " << c.op << " on \"" << c.text << "\"";
    }
  }
}

TEST_F(TextOpsTabTest, AnOperationIsOneUndoStep) {
  Open("b\na", 3, 3);
  vorn::InputReplaceTextInRange(&editor->state, app, nullptr, nullptr, S("xy"));  // typed at the caret
  ASSERT_EQ(Value(), "b\naxy");
  editor->state.selection = vorn::Selection{0, 0};
  RunTextOp(editor, &ctx, TextOpSortAsc, S(""), 0);
  ASSERT_EQ(Value(), "axy\nb");
  RunTextOp(editor, &ctx, TextOpUpperCase, S(""), 0);  // the word at the caret is the selection "axy\nb"
  ASSERT_EQ(Value(), "AXY\nB");
  ASSERT_TRUE(Undo());
  EXPECT_EQ(Value(), "axy\nb");
  ASSERT_TRUE(Undo());
  EXPECT_EQ(Value(), "b\naxy");
  ASSERT_TRUE(Undo());  // the typing is a step of its own
  EXPECT_EQ(Value(), "b\na");
}

TEST_F(TextOpsTabTest, AFailedDecodingLeavesTheTextAndSaysSo) {
  Open("ok !!! ok", 3, 6);
  RunTextOp(editor, &ctx, TextOpBase64Decode, S(""), 0);
  EXPECT_EQ(Value(), "ok !!! ok");
  EXPECT_EQ(LastMessage(), "The selection can't be decoded");
  EXPECT_EQ(editor->state.undo.undoStack.len, 0);
  Open("%ff", 0, 3);
  RunTextOp(editor, &ctx, TextOpUrlDecode, S(""), 0);
  EXPECT_EQ(Value(), "%ff");
}

TEST_F(TextOpsTabTest, CommentsFollowTheLanguage) {
  Open("a\nb", 0, 3, "py");
  RunTextOp(editor, &ctx, TextOpToggleLineComment, S(""), 0);
  EXPECT_EQ(Value(), "# a\n# b");
  // css has block comments only: a line comment becomes one around the selection
  Open("a {}\nb", 0, 0, "css");
  RunTextOp(editor, &ctx, TextOpToggleLineComment, S(""), 0);
  EXPECT_EQ(Value(), "/* a {} */\nb");
  Open("a\nb", 0, 3, "py");
  RunTextOp(editor, &ctx, TextOpBlockComment, S(""), 0);
  EXPECT_EQ(Value(), "a\nb");
  EXPECT_EQ(LastMessage(), "This file type has no comments");
  Open("a", 0, 1, "txt");
  while (!view->notifications.empty()) NotificationRemoveAt(view, 0);
  RunTextOp(editor, &ctx, TextOpAddLineComment, S(""), 0);
  EXPECT_EQ(Value(), "a");
  EXPECT_EQ(LastMessage(), "This file type has no comments");
}

TEST_F(TextOpsTabTest, AReadOnlyTabAndAnUnchangedResultEditNothing) {
  Open("b\na", 0, 0);
  editor->readOnly = true;
  editor->state.readOnly = true;
  RunTextOp(editor, &ctx, TextOpSortAsc, S(""), 0);
  EXPECT_EQ(Value(), "b\na");
  Open("a\nb", 1, 1);
  RunTextOp(editor, &ctx, TextOpSortAsc, S(""), 0);
  EXPECT_EQ(Value(), "a\nb");
  EXPECT_EQ(editor->state.undo.undoStack.len, 0);
  EXPECT_EQ(editor->state.selection.start, 1);  // nothing moved either
}

}  // namespace
