// The multi-rename tool over a real folder in a headless window: opening over the selection, the
// names and problems a recompute gives (duplicates, names of other rows, swaps, reserved and bad
// names, edit-as-text lines, invalid and too slow patterns, case modes, folders without an
// extension), the preview of 600 items, the flat view that keeps folders out, and a confirmed
// rename carried out on disk and undone. A picture of the dialog with a problem row is kept.

#include "tools/rename/rename.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "headless_frame.h"
#include "transfer/file_transfer.h"
#include "transfer/view_window_fixture.h"
#include "vorn/component/component_test.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme.h"
#include "window/app_view.h"

namespace {

// Drives the multi-rename tool through its view: Open marks rows and runs the command, Set edits a
// field, and NewNames and Problems read back what a recompute left in the items. Tests either call
// RenameRecompute themselves or let Settle bring the dialog up to date. Renaming on disk goes
// through the view's transfers, so a test that looks at the files calls WaitTransfers first.
class RenameToolTest : public ViewWindowTest {
 protected:
  // Frees the view's transfers while the view is still there to pass in, so this has to come
  // before the base TearDown.
  void TearDown() override {
    FileTransferFreeView(view);
    ViewWindowTest::TearDown();
  }
  // Returns null when the command opens no tool, so callers assert the result before using it.
  RenameTool* Open(const std::vector<std::string>& names) {
    Select(names);
    Run(kCmdMultiRename);
    return view->renameTool;
  }
  // A value set from outside sends no change event: the tool is told it is dirty, as an edit would.
  void Set(vorn::InputState* input, const std::string& text) {
    vorn::InputSetValue(input, S(text));
    // Tests that call Settle instead of RenameRecompute rely on this flag to have the new value
    // taken up. The null check lets Set run with no tool open.
    if (view->renameTool) view->renameTool->dirty = true;
  }
  // The names come in the order of the tool's items, not in the order passed to Open: selecting
  // a.txt, report.final.pdf and .bashrc gives .bashrc first. The tool must be open.
  std::vector<std::string> NewNames() {
    std::vector<std::string> out;
    for (const RenameItem& item : view->renameTool->items) out.push_back(Text(item.newName));
    return out;
  }
  // An item without a problem has a null pointer, given here as "" so that the result lines up
  // with NewNames and compares as plain strings.
  std::vector<std::string> Problems() {
    std::vector<std::string> out;
    for (const RenameItem& item : view->renameTool->items) out.push_back(item.problem ? item.problem : "");
    return out;
  }
  // Waits for the work first, then ticks the view. The ticks can shrink the list of transfers, so
  // they stay out of the loop that walks it. Both loops are bounded: a transfer that never
  // finishes costs about 20 seconds (2000 waits of 10 ms) and then shows up in the caller's checks
  // instead of hanging the run.
  void WaitTransfers() {
    for (FileTransfer* t : view->transfers) {
      for (int i = 0; i < 2000; i++) {
        // The flag is shared with the code doing the transfer, so it is read under the lock, and
        // the lock is released before sleeping so that the work can go on.
        t->mu.Lock();
        bool done = t->done;
        t->mu.Unlock();
        if (done) break;
        usleep(10000);
      }
    }
    for (int i = 0; i < 100 && view->transfers.len > 0; i++) FileTransferOnTick(view, &ctx, nullptr);
    Settle();
  }
};

using Names = std::vector<std::string>;

// One selection with the fields typed over it. newNames and problems follow the order of the
// items, and a null status means both no status line and an error count of zero.
struct RecomputeCase {
  const char* name;
  Names selected;
  const char* nameMask;
  const char* extMask;
  const char* find;
  const char* replace;
  bool regex;
  bool matchCase;
  int caseMode;
  Names newNames;
  Names problems;
  int changed;
  const char* status;
};

TEST_F(RenameToolTest, RecomputeGivesNamesAndProblems) {
  // The folder and the two extra files are made before AppGoDir reads the directory, otherwise
  // Select would have no rows for them.
  ASSERT_EQ(mkdir((work + "/my.dir").c_str(), 0755), 0);
  for (const char* f : {"f1.txt", "f2.txt"}) ASSERT_TRUE(WriteText(work + "/" + f, f));
  ASSERT_TRUE(AppGoDir(view, S(work)));
  // In the freed-name case, f[C2] counts from 2, so f1.txt becomes f2.txt while f2.txt moves on to
  // f3.txt: the name is taken on disk, but by a row that is leaving it. In the regex case, the
  // match report.final is turned round, and the remaining .pdf has no word character before its
  // dot, so it stays. The ".." case gives two equal names, yet both are reported as reserved: that
  // problem comes before the duplicate one.
  const RecomputeCase cases[] = {
      {"the masks as opened change nothing",
       {"a.txt", "report.final.pdf", ".bashrc"},
       "[N]",
       "[E]",
       "",
       "",
       false,
       false,
       0,
       {".bashrc", "a.txt", "report.final.pdf"},
       {"", "", ""},
       0,
       nullptr},
      {"a folder keeps its dots", {"my.dir"}, "[N]", "[E]", "", "", false, false, 0, {"my.dir"}, {""}, 0, nullptr},
      {"three names become one",
       {"a.txt", "b.txt", "c.txt"},
       "x",
       "[E]",
       "",
       "",
       false,
       false,
       0,
       {"x.txt", "x.txt", "x.txt"},
       {"", "Two files would get this name", "Two files would get this name"},
       1,  // the first is a change of its own; the problems keep renaming disabled
       "Two files would get this name"},
      {"a change of case alone counts", {"a.txt"}, "[N]", "[E]", "a", "A", false, true, 0, {"A.txt"}, {""}, 1, nullptr},
      {"the name of a row outside the selection",
       {"a.txt"},
       "b",
       "[E]",
       "",
       "",
       false,
       false,
       0,
       {"b.txt"},
       {"A file with this name exists"},
       0,
       "A file with this name exists"},
      {"a name freed by another item is no clash",
       {"f1.txt", "f2.txt"},
       "f[C2]",
       "[E]",
       "",
       "",
       false,
       false,
       0,
       {"f2.txt", "f3.txt"},
       {"", ""},
       2,
       nullptr},
      {"counters",
       {"a.txt", "b.txt", "c.txt"},
       "f[C0+2:2]",
       "[E]",
       "",
       "",
       false,
       false,
       0,
       {"f00.txt", "f02.txt", "f04.txt"},
       {"", "", ""},
       3,
       nullptr},
      {"regex groups",
       {"report.final.pdf"},
       "[N]",
       "[E]",
       "(\\w+)\\.(\\w+)",
       "$2-$1",
       true,
       false,
       0,
       {"final-report.pdf"},
       {""},
       1,
       nullptr},
      {"an invalid pattern",
       {"a.txt"},
       "[N]",
       "[E]",
       "(a",
       "x",
       true,
       false,
       0,
       {"a.txt"},
       {""},
       0,
       "The regular expression isn't valid"},
      {"UPPER", {"a.txt", "b.txt"}, "[N]", "[E]", "", "", false, false, 2, {"A.TXT", "B.TXT"}, {"", ""}, 2, nullptr},
      {"reserved and bad names",
       {"a.txt", "b.txt"},
       "..",
       "",
       "",
       "",
       false,
       false,
       0,
       {"..", ".."},
       {"That name is reserved", "That name is reserved"},
       0,
       "That name is reserved"},
      {"a separator in a name",
       {"a.txt"},
       "x/y",
       "[E]",
       "",
       "",
       false,
       false,
       0,
       {"x/y.txt"},
       {"The name has a character that isn't allowed"},
       0,
       "The name has a character that isn't allowed"},
      {"an empty name",
       {"a.txt"},
       "",
       "",
       "",
       "",
       false,
       false,
       0,
       {""},
       {"The name is empty"},
       0,
       "The name is empty"},
  };
  for (const RecomputeCase& c : cases) {
    SCOPED_TRACE(c.name);
    RenameTool* tool = Open(c.selected);
    ASSERT_NE(tool, nullptr);
    Set(&tool->nameMask, c.nameMask);
    Set(&tool->extMask, c.extMask);
    Set(&tool->findText, c.find);
    Set(&tool->replaceText, c.replace);
    tool->regex = c.regex;
    tool->matchCase = c.matchCase;
    tool->caseMode = c.caseMode;
    // Called directly, so the results can be read without waiting for a frame.
    RenameRecompute(view);
    EXPECT_EQ(NewNames(), c.newNames);
    EXPECT_EQ(Problems(), c.problems);
    EXPECT_EQ(tool->changed, c.changed);
    EXPECT_EQ(tool->status ? std::string(tool->status) : std::string("<none>"), c.status ? c.status : "<none>");
    // Errors are counted beyond the items' own problems: the invalid pattern leaves each problem
    // empty but still has to give a status and a nonzero count.
    EXPECT_EQ(tool->errors > 0, c.status != nullptr);
    // Closing here makes the next case open the tool anew over its own selection.
    RenameClose(view, &ctx);
  }
}

// Line n names item n. With too few lines the rest of the items get empty names; with too many,
// the extra lines are dropped, so x, y, z over two files gives x and y. Both still report the
// wrong number of lines.
TEST_F(RenameToolTest, EditAsTextTakesOneLinePerItem) {
  struct Case {
    const char* text;
    Names newNames;
    Names problems;
    const char* status;
    int changed;
  } cases[] = {
      {"b.txt\na.txt\n", {"b.txt", "a.txt"}, {"", ""}, nullptr, 2},  // a swap
      {"b.txt\r\na.txt", {"b.txt", "a.txt"}, {"", ""}, nullptr, 2},
      {"one.txt\n", {"one.txt", ""}, {"", "The name is empty"}, "Each file needs one line", 1},
      {"x\ny\nz\n", {"x", "y"}, {"", ""}, "Each file needs one line", 2},
      {"x\ny\n\n", {"x", "y"}, {"", ""}, nullptr, 2},  // trailing line breaks do not count
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    RenameTool* tool = Open({"a.txt", "b.txt"});
    ASSERT_NE(tool, nullptr);
    RenameToggleTextMode(view, &ctx, nullptr);
    EXPECT_EQ(Std(vorn::InputValue(&tool->namesText)), "a.txt\nb.txt\n") << "starts from the current names";
    Set(&tool->namesText, c.text);
    RenameRecompute(view);
    EXPECT_EQ(NewNames(), c.newNames);
    EXPECT_EQ(Problems(), c.problems);
    // With one line for two files the second item has its own problem, "The name is empty", but
    // the status line shows the line count message instead.
    EXPECT_EQ(tool->status ? std::string(tool->status) : std::string("<none>"), c.status ? c.status : "<none>");
    EXPECT_EQ(tool->changed, c.changed);
    RenameClose(view, &ctx);
  }
}

TEST_F(RenameToolTest, ATooSlowPatternReplacesNothingAnywhere) {
  for (const char* f : {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.txt", "ab.txt"}) ASSERT_TRUE(WriteText(work + "/" + f, f));
  ASSERT_TRUE(AppGoDir(view, S(work)));
  RenameTool* tool = Open({"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.txt", "ab.txt", "a.txt"});
  ASSERT_NE(tool, nullptr);
  tool->regex = true;
  // The long run of a's can be split into a and aa in exponentially many ways, and with no c to
  // end on the matcher tries them until its budget is gone. The b alternative would turn ab.txt
  // into aX.txt at once, which makes it visible whether one slow name holds back the replacement
  // in the others.
  Set(&tool->findText, "(a|aa)*c|b");
  Set(&tool->replaceText, "X");
  RenameRecompute(view);
  EXPECT_EQ(std::string(tool->status ? tool->status : ""), "The pattern is too slow for these names");
  EXPECT_GT(tool->errors, 0);
  EXPECT_EQ(NewNames(), (Names{"a.txt", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.txt", "ab.txt"}))
      << "not even ab.txt is replaced";
}

TEST_F(RenameToolTest, SixHundredItemsShowFiveHundredRows) {
  for (int i = 0; i < 600; i++) ASSERT_TRUE(WriteText(work + "/n" + std::to_string(1000 + i) + ".dat", "x"));
  ASSERT_TRUE(AppGoDir(view, S(work)));
  for (int i = 0; i < view->list.count; i++) {
    // Marks the rows directly by their extension, leaving the fixture's own files out so that the
    // item count is exactly 600.
    if (Std(view->list.rows[i]->name).rfind(".dat") != std::string::npos) FileRowSetSelected(view->list.rows[i], true);
  }
  Run(kCmdMultiRename);
  ASSERT_NE(view->renameTool, nullptr);
  EXPECT_EQ(view->renameTool->items.len, 600);
  vorn::El* preview = ViewFindEl(root, "rename-preview");
  ASSERT_NE(preview, nullptr);
  int rows = 0;
  const vorn::El* last = nullptr;
  for (const vorn::El* c = preview->firstChild; c; c = c->next) {
    rows++;
    last = c;
  }
  // 500 item rows plus one closing line for the other 600 - 500 = 100. The limit is on the preview
  // alone, as the tool still holds all 600 items.
  EXPECT_EQ(rows, 501);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(Std(last->text), "and 100 more");
  vorn::El* title = ViewFindEl(root, "dialog-multi-rename");
  ASSERT_NE(title, nullptr);
}

TEST_F(RenameToolTest, AFlatViewWithAFolderSelectedDoesNotOpen) {
  Select({"photos.2024", "a.txt"});
  view->list.isSearch = 1;
  EXPECT_FALSE(RenameAllowed(view));
  Run(kCmdMultiRename);
  EXPECT_EQ(view->renameTool, nullptr);
  // The selection is unchanged, so the flat view flag alone decides the answer: the same folder
  // and file may be renamed in an ordinary list.
  view->list.isSearch = 0;
  EXPECT_TRUE(RenameAllowed(view));
}

TEST_F(RenameToolTest, EnterRenamesOnDiskAndUndoPutsTheNamesBack) {
  RenameTool* tool = Open({"a.txt", "b.txt", "c.txt"});
  ASSERT_NE(tool, nullptr);
  // The counter starts at 1 and follows the items, giving a_1, b_2 and c_3.
  Set(&tool->nameMask, "[N]_[C]");
  // The new names have to be worked out before Enter is pressed; nothing here calls
  // RenameRecompute.
  Settle();
  vorn::El* ok = ViewFindEl(root, "dialog-multi-rename-ok");
  ASSERT_NE(ok, nullptr);
  vorn::TestSimulateKeystrokes(window, "enter");
  Settle();
  EXPECT_EQ(view->renameTool, nullptr) << "the tool closes";
  ASSERT_EQ(view->transfers.len, 1);
  EXPECT_EQ(view->transfers[0]->kind, TransferKindRename);
  WaitTransfers();
  // Each file holds its first name as its content, so reading it back proves which file got the
  // new name, not just that the name exists.
  EXPECT_EQ(ReadAll(work + "/a_1.txt"), "a.txt");
  EXPECT_EQ(ReadAll(work + "/b_2.txt"), "b.txt");
  EXPECT_EQ(ReadAll(work + "/c_3.txt"), "c.txt");
  Run(kCmdUndoMultiRename);
  // Undo is carried out by a transfer too, so the disk is checked after a second wait.
  WaitTransfers();
  EXPECT_EQ(ReadAll(work + "/a.txt"), "a.txt");
  EXPECT_EQ(ReadAll(work + "/c.txt"), "c.txt");
  EXPECT_FALSE(PathExists(work + "/b_2.txt"));
}

TEST_F(RenameToolTest, EscapeAndCancelCloseWithoutRenaming) {
  RenameTool* tool = Open({"a.txt"});
  ASSERT_NE(tool, nullptr);
  // A valid new name is waiting when Escape is pressed, so a.txt stays because of the key and not
  // for lack of a change.
  Set(&tool->nameMask, "zzz");
  Settle();
  vorn::TestSimulateKeystrokes(window, "escape");
  Settle();
  EXPECT_EQ(view->renameTool, nullptr);
  EXPECT_EQ(view->transfers.len, 0);
  EXPECT_TRUE(PathExists(work + "/a.txt"));
}

// The dialog as a person sees it: a problem row's new name in the danger colour and the status
// line under the preview, with renaming disabled.
TEST_F(RenameToolTest, ThePictureOfAProblem) {
  RenameTool* tool = Open({"a.txt", "b.txt", "c.txt"});
  ASSERT_NE(tool, nullptr);
  // All three files become x.txt. The first keeps the name without a problem and the second is the
  // first duplicate, which gives one plain row and one problem row to compare.
  Set(&tool->nameMask, "x");
  Settle();
  vorn::HeadlessFrame f(window, kW, kH);
  EXPECT_TRUE(f.WritePng("rename_png", "multi_rename_problem.png"));
  const vorn::Theme& t = *vorn::ThemeNow(app);
  vorn::El* surface = ViewFindEl(root, "dialog-multi-rename");
  ASSERT_NE(surface, nullptr);
  vorn::El* preview = ViewFindEl(root, "rename-preview");
  ASSERT_NE(preview, nullptr);
  // The second row's new name is drawn in the danger colour; the first one's is not.
  const vorn::El* first = preview->firstChild;
  ASSERT_TRUE(first && first->next);
  const vorn::El* second = first->next;
  // Counts the pixels in the row's bounds that are near the danger colour. More than 10 are wanted
  // here and none in the first row, so the colour must come from the problem and not from the way
  // rows are drawn in general.
  EXPECT_GT(vorn::component::ComponentCountNear(f, second->bounds, t.danger_background, 40), 10);
  EXPECT_EQ(vorn::component::ComponentCountNear(f, first->bounds, t.danger_background, 40), 0);
  EXPECT_TRUE(tool->errors > 0);
}

}  // namespace
