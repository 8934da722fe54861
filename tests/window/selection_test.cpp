// The selection commands and select-by-pattern over a real folder shown in a headless window:
// wildcards with exclusions, filter clauses that bound files only, deselecting with hidden rows
// kept, invert around "..", the same extension, mark and advance, a restore after another program
// renamed a marked file, a flat result matched by full path, and the prompt itself (its texts,
// Enter, Escape, the last pattern) drawn and driven by keys. A picture of the prompt is kept.

#include "window/selection.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "file_list/filter.h"
#include "headless_frame.h"
#include "transfer/view_window_fixture.h"
#include "vorn/component/component_test.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme.h"
#include "window/notifications.h"

namespace {

// Runs the commands that mark and unmark rows against a folder of real files, and checks the marks
// left in the list. SetUp adds its files to those of the base fixture and then reads the folder. A
// test sets marks with Select, acts through CmdRun or through the prompt, and compares the names
// that Marked returns. Filter, marks, cursor and last pattern all live in the one view, so a test
// that loops over cases sets what it depends on again in each round.
class SelectionTest : public ViewWindowTest {
 protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    // The names differ in letter case and extension on purpose: "notes.pdf" beside "report.PDF"
    // shows whether case is ignored, and README has no extension. Each file holds just its own
    // name, a few bytes, so the size clauses pass it by.
    for (const char* f : {"Apple.txt", "notes.pdf", "report.PDF", "x.tmp", "README"}) {
      ASSERT_TRUE(WriteText(work + "/" + f, f));
    }
    // A sparse file just over a mebibyte for the size clauses.
    FILE* big = fopen((work + "/big.bin").c_str(), "w");
    // A failed assertion returns from SetUp, so fileno and fclose are not reached with a null
    // stream.
    ASSERT_NE(big, nullptr);
    // The length is 1048577 bytes, one more than 1048576, so a strict "greater than" holds.
    // Extending with ftruncate needs no data written, only a stream open for writing.
    ASSERT_EQ(ftruncate(fileno(big), (1 << 20) + 1), 0);
    fclose(big);
    // The folder is read after the files are written, so that the list holds them.
    ASSERT_TRUE(AppGoDir(view, S(work)));
  }
  // Walks the raw rows, not the filtered ones, so marks on hidden rows are reported too. The sort
  // is by bytes: ".bashrc" comes before "Apple.txt", and capitals before small letters, as in
  // "README" before "a.txt". Expected lists must be written in that order.
  std::vector<std::string> Marked() {
    std::vector<std::string> out;
    for (int i = 0; i < view->list.count; i++) {
      if (view->list.rows[i]->selected) out.push_back(Std(view->list.rows[i]->name));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // Sets only the parsed filter; the text in the filter field stays as it is.
  void SetFilter(const std::string& text) { FileFilterParseText(S(text), &view->filter); }
  // Opens the prompt, types the pattern and confirms it with Enter.
  void Prompt(bool select, const std::string& pattern) {
    // Opening fills the field with the last pattern, so the new value has to be set afterwards or
    // it would be overwritten.
    SelectionOpenPattern(view, &ctx, select);
    Settle();
    vorn::InputSetValue(&view->patternInput, S(pattern));
    Settle();
    // The key goes to the window instead of to a function of the prompt, so the key handling is
    // tested along with the matching.
    vorn::TestSimulateKeystrokes(window, "enter");
    Settle();
  }
  std::string CursorName() {
    return view->cursor >= 0 && view->cursor < view->list.count ? Std(view->list.rows[view->cursor]->name) : "<none>";
  }
};

using SelectionNames = std::vector<std::string>;

TEST_F(SelectionTest, PatternsSelectAndDeselectVisibleItems) {
  struct Case {
    const char* name;
    SelectionNames before;  // marked first
    // Rows hidden by the filter keep their marks. With "txt" as filter, deselecting "*" clears
    // a.txt and b.txt, while x.tmp stays marked.
    const char* filter;
    bool select;
    // A term starting with "-" takes names out of the match. "*.txt -a*" matches a.txt, Apple.txt,
    // b.txt and c.txt, then loses the first two. When deselecting, an excluded name is spared:
    // "*.txt -b*" leaves b.txt marked.
    const char* pattern;
    SelectionNames after;
  } cases[] = {
      {"wildcards with an exclusion", {}, "", true, "*.txt -a*", {"b.txt", "c.txt"}},
      {"the case of letters is ignored", {}, "", true, "*.pdf", {"notes.pdf", "report.PDF", "report.final.pdf"}},
      {"'?' is one byte", {}, "", true, "?.txt", {"a.txt", "b.txt", "c.txt"}},
      {"a size clause marks folders too", {}, "", true, ":size > 1mb", {"big.bin", "photos.2024"}},
      {"with a type clause files only", {}, "", true, ":size > 1mb :type file", {"big.bin"}},
      {"a word as the filter reads it", {}, "", true, "report", {"report.PDF", "report.final.pdf"}},
      {"an empty pattern marks every item",
       {},
       "",
       true,
       "",
       {".bashrc", "Apple.txt", "README", "a.txt", "b.txt", "big.bin", "c.txt", "notes.pdf", "photos.2024",
        "report.PDF", "report.final.pdf", "x.tmp"}},
      {"added to the marks already there",
       {"x.tmp", "README"},
       "",
       true,
       "b*",
       {"README", "b.txt", "big.bin", "x.tmp"}},
      {"deselecting '*' keeps hidden marks", {"a.txt", "b.txt", "x.tmp"}, "txt", false, "*", {"x.tmp"}},
      {"deselecting some", {"a.txt", "b.txt", "c.txt"}, "", false, "*.txt -b*", {"b.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetFilter(c.filter);
    Select(c.before);
    // With no cursor row, a single earlier mark cannot be taken for one the cursor made, which
    // selecting would drop.
    view->cursor = -1;
    Prompt(c.select, c.pattern);
    EXPECT_EQ(Marked(), c.after);
    EXPECT_EQ(view->patternMode, 0) << "Enter closes the prompt";
    // The pattern is remembered after selecting and deselecting alike, even when it is empty.
    EXPECT_EQ(Std(view->lastPattern), c.pattern);
  }
}

// README is the only mark and the cursor stands on it, so selecting replaces it. In the table
// above, README stays marked because the cursor is on no row.
TEST_F(SelectionTest, AMarkOnlyTheCursorMadeIsDroppedBySelecting) {
  Select({"README"});
  view->cursor = FileListFindName(&view->list, S("README"));
  Prompt(true, "*.pdf");
  EXPECT_EQ(Marked(), (SelectionNames{"notes.pdf", "report.PDF", "report.final.pdf"}));
  EXPECT_EQ(CursorName(), "notes.pdf") << "the cursor moves to the first marked row";
}

TEST_F(SelectionTest, InvertNeverMarksTheParentRow) {
  int dotdot = FileListFindName(&view->list, S(".."));
  ASSERT_GE(dotdot, 0) << "a folder listing has its \"..\" row";
  Select({"a.txt"});
  // An invert that merely skipped this row would leave the mark standing, and ".." would show up
  // in Marked.
  FileRowSetSelected(view->list.rows[dotdot], true);
  CmdRun(view, &ctx, kCmdInvertSelection);
  EXPECT_EQ(Marked(), (SelectionNames{".bashrc", "Apple.txt", "README", "b.txt", "big.bin", "c.txt", "notes.pdf",
                                      "photos.2024", "report.PDF", "report.final.pdf", "x.tmp"}));
  EXPECT_NE(CursorName(), "..");
  EXPECT_TRUE(view->list.rows[view->cursor]->selected) << "the cursor stands on a marked row";
}

// The filter shows a.txt, Apple.txt, b.txt and c.txt. The first loses its mark, the other three
// gain one, and the hidden x.tmp keeps its own.
TEST_F(SelectionTest, InvertFlipsOnlyVisibleRows) {
  SetFilter("txt");
  Select({"a.txt", "x.tmp"});
  CmdRun(view, &ctx, kCmdInvertSelection);
  EXPECT_EQ(Marked(), (SelectionNames{"Apple.txt", "b.txt", "c.txt", "x.tmp"}));
}

// The extension is what follows the last dot, compared without case, so report.PDF also brings in
// report.final.pdf. New marks are added to the earlier ones, as x.tmp shows in the a.txt case.
TEST_F(SelectionTest, SameExtensionFollowsTheCursorFile) {
  struct Case {
    const char* cursor;
    SelectionNames before;
    SelectionNames after;
  } cases[] = {
      {"report.PDF", {}, {"notes.pdf", "report.PDF", "report.final.pdf"}},
      // Only README has no extension: ".bashrc" is all extension, big.bin has ".bin".
      {"README", {}, {"README"}},
      {"a.txt", {"x.tmp"}, {"Apple.txt", "a.txt", "b.txt", "c.txt", "x.tmp"}},
      {"photos.2024", {"x.tmp"}, {"x.tmp"}},  // a folder: nothing happens
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cursor);
    Select(c.before);
    view->cursor = FileListFindName(&view->list, S(c.cursor));
    CmdRun(view, &ctx, kCmdSelectSameExtension);
    EXPECT_EQ(Marked(), c.after);
  }
}

TEST_F(SelectionTest, MarkAndAdvanceKeepsTheLastMark) {
  // The list's order: a.txt, Apple.txt, b.txt, big.bin (names ignoring case).
  Select({"a.txt"});
  view->cursor = FileListFindName(&view->list, S("a.txt"));
  // The cursor moves on to Apple.txt without marking it; the second run is what marks that row.
  CmdRun(view, &ctx, kCmdToggleMark);
  EXPECT_EQ(Marked(), (SelectionNames{"a.txt"})) << "the only mark stays";
  EXPECT_EQ(CursorName(), "Apple.txt");
  CmdRun(view, &ctx, kCmdToggleMark);
  EXPECT_EQ(Marked(), (SelectionNames{"Apple.txt", "a.txt"}));
  EXPECT_EQ(CursorName(), "b.txt");
  // Apple.txt is now one of two marks, so toggling removes it. In the first step a.txt was the
  // sole mark under the cursor and was kept.
  view->cursor = FileListFindName(&view->list, S("Apple.txt"));
  CmdRun(view, &ctx, kCmdToggleMark);
  EXPECT_EQ(Marked(), (SelectionNames{"a.txt"})) << "a second mark is taken back";
  EXPECT_EQ(CursorName(), "b.txt");
  view->cursor = FileListFindName(&view->list, S(".."));
  ASSERT_GE(view->cursor, 0);
  FileRowSetSelected(view->list.rows[view->cursor], true);
  CmdRun(view, &ctx, kCmdToggleMark);
  EXPECT_EQ(Marked(), (SelectionNames{"a.txt"})) << "\"..\" is never kept marked";
}

TEST_F(SelectionTest, RestoreMarksTheSavedNamesThatAreStillThere) {
  CmdRun(view, &ctx, kCmdRestoreSelection);
  const AppNotification* notice = AppNewestNotification(view);
  // The message is read through this pointer, so the test has to stop here if there is no notice.
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(Std(notice->message), "No earlier selection");

  Select({"a.txt", "b.txt", "notes.pdf"});
  SelectionSave(view);
  Select({"c.txt"});
  // Another program renames a marked file; the list is read again.
  ASSERT_EQ(rename((work + "/b.txt").c_str(), (work + "/b2.txt").c_str()), 0);
  // The new list has b2.txt and no b.txt, so two of the three saved names are found. The mark does
  // not follow the file to its new name, and c.txt, marked after the save, does not come back.
  ASSERT_TRUE(AppGoDir(view, S(work)));
  CmdRun(view, &ctx, kCmdRestoreSelection);
  EXPECT_EQ(Marked(), (SelectionNames{"a.txt", "notes.pdf"}));
  // Restoring saves nothing: a second restore gives the same marks.
  Select({"README"});
  CmdRun(view, &ctx, kCmdRestoreSelection);
  EXPECT_EQ(Marked(), (SelectionNames{"a.txt", "notes.pdf"}));
}

TEST_F(SelectionTest, AFlatResultMatchesFullPaths) {
  ASSERT_TRUE(WriteText(work + "/photos.2024/deep.txt", "deep"));
  SelectPattern pattern;
  // One parsed pattern serves several matches and is freed by the caller, while
  // SelectPatternMatches takes the pattern as text on each call.
  SelectPatternParse(S("*.txt -*/photos*"), &pattern);
  EXPECT_TRUE(SelectPatternMatchesParsed(&pattern, S(work + "/a.txt"), false, 5, 0));
  EXPECT_FALSE(SelectPatternMatchesParsed(&pattern, S(work + "/photos.2024/deep.txt"), false, 5, 0))
      << "'*' runs across separators";
  SelectPatternFree(&pattern);
  // The "*" stands for "or", the "?" for "a", and ".TXT" equals ".txt" without case.
  EXPECT_TRUE(SelectPatternMatches(S("w*k/?.TXT"), S("work/a.txt"), false, 5, 0));
  EXPECT_FALSE(SelectPatternMatches(S("*.txt"), S("a.txt.bak"), false, 5, 0)) << "the whole string must match";
  // Each of the two stars may match nothing at all.
  EXPECT_TRUE(SelectPatternMatches(S("a**b"), S("ab"), false, 0, 0));
  EXPECT_FALSE(SelectPatternMatches(S("-*"), S("anything"), false, 0, 0)) << "an exclusion alone";
}

TEST_F(SelectionTest, ThePromptOpensWithTheLastPatternAndEscapeCloses) {
  Select({"README"});
  CmdRun(view, &ctx, kCmdSelectByPattern);
  Settle();
  ASSERT_NE(ViewFindEl(root, "dialog-select-pattern"), nullptr);
  ASSERT_NE(ViewFindEl(root, "select-pattern-input"), nullptr);
  // No pattern has been confirmed yet, so the field starts with "*.*".
  EXPECT_EQ(Std(vorn::InputValue(&view->patternInput)), "*.*");
  EXPECT_EQ(view->patternInput.selection.start, 0);
  EXPECT_EQ(view->patternInput.selection.end, 3) << "all of it selected";
  EXPECT_TRUE(AppOverlayOpen(view, false));
  vorn::TestSimulateKeystrokes(window, "escape");
  Settle();
  EXPECT_EQ(view->patternMode, 0);
  EXPECT_EQ(ViewFindEl(root, "dialog-select-pattern"), nullptr);
  EXPECT_EQ(Marked(), (SelectionNames{"README"})) << "Escape changes no mark";

  // Confirming "*.pdf" here is what the deselecting prompt then opens with: both prompts share one
  // last pattern.
  Prompt(true, "*.pdf");
  CmdRun(view, &ctx, kCmdDeselectByPattern);
  Settle();
  EXPECT_EQ(Std(vorn::InputValue(&view->patternInput)), "*.pdf");
  EXPECT_EQ(view->patternMode, 2);
  CmdRun(view, &ctx, kCmdDeselectByPattern);
}

// The prompt as a person sees it, light and dark: its title over the dialog's surface, the field
// holding the pattern, and the primary "Select" button.
TEST_F(SelectionTest, ThePromptPicture) {
  Select({});
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    vorn::ThemeSet(app, dark ? vorn::ThemeModeDark : vorn::ThemeModeLight);
    SelectionOpenPattern(view, &ctx, true);
    // The value is set before Settle, so the frame taken next already shows it.
    vorn::InputSetValue(&view->patternInput, S("*.txt -a*"));
    Settle();
    vorn::HeadlessFrame f(window, kW, kH);
    // The picture is written before the assertions below, which can end the test early, so it
    // exists for a failed run too.
    EXPECT_TRUE(f.WritePng("selection_png", dark ? "select_prompt_dark.png" : "select_prompt_light.png"));
    const vorn::Theme& t = *vorn::ThemeNow(app);
    vorn::El* surface = ViewFindEl(root, "dialog-select-pattern");
    ASSERT_NE(surface, nullptr);
    EXPECT_NEAR(surface->bounds.w, 480 - 2, 0.5f);
    vorn::Bounds title{surface->bounds.x + 16, surface->bounds.y + 16, 120, 24};
    // Letters cover little of their box, so a low count is enough to show that the title is drawn.
    EXPECT_GT(vorn::component::ComponentCountNear(f, title, t.foreground, 6), 30) << "the title";
    vorn::El* input = ViewFindEl(root, "select-pattern-input");
    ASSERT_NE(input, nullptr);
    EXPECT_GT(vorn::component::ComponentCountNear(f, input->bounds, t.foreground, 48), 12) << "the pattern's text";
    vorn::El* ok = ViewFindEl(root, "dialog-select-pattern-ok");
    ASSERT_NE(ok, nullptr);
    // The button has to be filled with the foreground colour, so the bound is a third of its area:
    // a button of 60 by 30 would need more than 600 matching pixels.
    EXPECT_GT(vorn::component::ComponentCountNear(f, ok->bounds, t.foreground, 6),
              int(ok->bounds.w * ok->bounds.h / 3));
    // Closing the prompt lets the next round open it afresh under the other theme.
    vorn::TestSimulateKeystrokes(window, "escape");
    Settle();
  }
}

}  // namespace
