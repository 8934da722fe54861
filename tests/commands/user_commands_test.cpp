// User commands run through the dispatcher (id 20000 + index) in a headless window: every
// placeholder checked by what a printf template really prints, the quoting of awkward names, and
// the warnings that refuse a run (no folder, an online folder, a missing value).

#include "commands/user_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "commands/commands.h"
#include "commands/run_command_fixture.h"
#include "file_list/directory_scan.h"
#include "file_list/file_list.h"
#include "settings/command_ids.h"
#include "vorn/headless_components/dock_drop.h"
#include "vorn/text/input_state.h"
#include "window/chrome/path_bar.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"
#include "window/tabs.h"

namespace user_commands_test {

struct UserCommandTest : RunCommandTest {
  // Binds the templates as user commands 0, 1, ... and opens the window at the test's folder.
  void Define(const std::vector<std::string>& templates) {
    std::string entries;
    for (size_t i = 0; i < templates.size(); i++) {
      entries += "\t[\n\t\tName = Tool" + std::to_string(i) + "\n\t\tCommand = " + templates[i] + "\n\t]\n";
    }
    WriteAll(file, "UserCommands [\n" + entries + "]\n");
    Reload();
  }
  void Files(std::initializer_list<const char*> names) {
    for (const char* n : names) WriteAll(root + "/" + n, "x");
    ASSERT_TRUE(AppGoPath(view, S(real)));
  }
  int Row(const std::string& name) { return FileListFindName(&view->list, S(name)); }
  void Cursor(const std::string& name) { view->cursor = Row(name); }
  void Select(std::initializer_list<const char*> names) {
    for (int i = 0; i < view->list.count; i++) FileRowSetSelected(view->list.rows[i], false);
    for (const char* n : names) FileRowSetSelected(view->list.rows[Row(n)], true);
  }
  // Runs user command i; the panel of the run it started (null when none started).
  RunCommandPanel* Run(int i) {
    size_t before = view->runPanels.size();
    vorn::Ctx c = Ctx();
    CmdRun(view, &c, kCmdUserFirst + i);
    if (view->runPanels.size() == before) return nullptr;
    u64 id = view->runPanels.back()->id;
    EXPECT_TRUE(TickUntil([&] { return Panel(id)->done; }));
    return Panel(id);
  }
  std::string Warning() {
    const AppNotification* n = AppNewestNotification(view);
    return n && n->type == vorn::component::NotificationWarning ? Std(n->message) : "";
  }
};

TEST_F(UserCommandTest, EveryPlaceholderExpandsToWhatTheShellPrints) {
  Open();
  Files({"it's mine.txt", "archive.tar.gz", "b.md", "c d.txt", ".profile"});
  std::string folder = real;
  struct Case {
    const char* tpl;
    std::vector<const char*> selected;
    const char* cursor;
    std::string printed;
  } cases[] = {
      {"printf '%s\\n' %N", {}, "it's mine.txt", "it's mine.txt\n"},
      {"printf '%s\\n' %F", {}, "it's mine.txt", folder + "/it's mine.txt\n"},
      {"printf '%s\\n' %S",
       {"b.md", "archive.tar.gz", "c d.txt"},
       "b.md",
       folder + "/archive.tar.gz\n" + folder + "/b.md\n" + folder + "/c d.txt\n"},  // list order
      {"printf '%s\\n' %S", {}, "c d.txt", folder + "/c d.txt\n"},                  // the cursor row alone
      {"printf '%s\\n' %E %O", {}, "archive.tar.gz", "gz\narchive.tar\n"},
      {"printf '%s\\n' %E %O", {}, ".profile", "\n.profile\n"},  // a leading dot is no extension
      {"printf '%s\\n' %P", {}, "b.md", folder + "\n"},
      {"printf '%s\\n' 100%% %q end%", {}, "b.md", "100%\n%q\nend%\n"},
      // Selected items come before the cursor as the current file when the cursor is on "..".
      {"printf '%s\\n' %N", {"c d.txt"}, "..", "c d.txt\n"},
  };
  std::vector<std::string> templates;
  for (const Case& c : cases) templates.push_back(c.tpl);
  Define(templates);
  for (size_t i = 0; i < std::size(cases); i++) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.tpl);
    Select({});
    for (const char* s : c.selected) FileRowSetSelected(view->list.rows[Row(s)], true);
    Cursor(c.cursor);
    RunCommandPanel* p = Run((int)i);
    ASSERT_NE(p, nullptr) << Warning();
    EXPECT_EQ(p->output, c.printed);
    EXPECT_EQ(p->exitCode, 0);
    EXPECT_EQ(p->directory, folder) << "user commands run in the current folder";
  }
  EXPECT_EQ(CommandHistoryCount(), 0) << "user commands stay out of the history";
}

TEST_F(UserCommandTest, AQuoteInANameIsClosedEscapedAndReopened) {
  Open();
  Files({"it's mine.txt"});
  Define({"echo %N"});
  Cursor("it's mine.txt");
  RunCommandPanel* p = Run(0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->command, "echo 'it'\\''s mine.txt'");
  base::StrBuilder b;
  AppendShellQuoted(b, S("$(rm -rf ~) `x` \"y\""));
  AppendShellQuoted(b, S(""));
  EXPECT_EQ(Std(b.AsStr()), "'$(rm -rf ~) `x` \"y\"'''");
}

// A placeholder written inside quotes would put its quoted value inside them, where its single
// quotes are plain characters and a $(...) in a file name runs: quotes that hold the placeholder
// alone are dropped, a placeholder inside quotes with other text is refused, and one inside a
// substitution (where quoting starts afresh) goes in as it is.
TEST_F(UserCommandTest, APlaceholderInsideQuotesNeverRunsAFileName) {
  Open();
  const char* name = "a$(touch pwned)'b.txt";
  Files({name});
  struct Case {
    const char* tpl;
    const char* printed;  // null: refused
  } cases[] = {
      {"printf '%s\\n' \"%N\"", "a$(touch pwned)'b.txt\n"},
      {"printf '%s\\n' '%N'", "a$(touch pwned)'b.txt\n"},
      {"printf '%s\\n' \"$(basename %F)\"", "a$(touch pwned)'b.txt\n"},
      {"printf '%s\\n' \"%N\"\"%E\"", "a$(touch pwned)'b.txttxt\n"},
      {"printf '%s\\n' \"file: %N\"", nullptr},
      {"printf '%s\\n' 'file: %N'", nullptr},
      {"printf '%s\\n' \"`echo %N`\"", "a$(touch pwned)'b.txt\n"},
      {"cat <<x %N", nullptr},  // a here-document's body expands $(...) whatever its quotes
  };
  std::vector<std::string> templates;
  for (const Case& c : cases) templates.push_back(c.tpl);
  Define(templates);
  for (size_t i = 0; i < std::size(cases); i++) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.tpl);
    Cursor(name);
    RunCommandPanel* p = Run((int)i);
    if (!c.printed) {
      EXPECT_EQ(p, nullptr);
      EXPECT_EQ(Warning(),
                "Tool" + std::to_string(i) + " has a placeholder inside quotes; placeholders go in quoted already");
      continue;
    }
    ASSERT_NE(p, nullptr) << Warning();
    EXPECT_EQ(p->output, c.printed);
    EXPECT_EQ(p->exitCode, 0);
  }
  struct stat st;
  EXPECT_NE(stat((real + "/pwned").c_str(), &st), 0) << "a file name ran as a command";
}

TEST_F(UserCommandTest, TheOtherPanesFolderWithTwoPanes) {
  Open();
  mkdir((root + "/right").c_str(), 0755);
  Define({"printf '%s\\n' %T"});
  vorn::Ctx c = Ctx();
  AppSplitDock(view, &c, vorn::DockDropRight);
  ASSERT_TRUE(AppGoPath(view, S(real + "/right")));
  RunCommandPanel* p = Run(0);
  ASSERT_NE(p, nullptr) << Warning();
  EXPECT_EQ(p->output, real + "\n");
  EXPECT_EQ(p->directory, real + "/right");
}

// In a flat result of ":r" the rows hold full paths; %N, %O and %E still take the file's name,
// as in the plain folder, and %F its full path. The tree is there before the window opens: a
// re-read of the folder keeps the subfolders scanned already, so a file written into a subfolder
// that the window's first scan had read would wait for a refresh.
TEST_F(UserCommandTest, AFlatResultGivesTheFilesNameNotItsPath) {
  ASSERT_EQ(mkdir((root + "/deep").c_str(), 0700), 0);
  WriteAll(root + "/deep/report.final.txt", "x");
  Open();
  Files({"other.md"});
  Define({"printf '%s\\n' %N %O %E %F"});
  vorn::Ctx ctx = Ctx();
  vorn::InputSetValue(&view->filterInput, S(":r report"));
  vorn::InputEvent change;
  FilterOnChange(view, &ctx, &change);
  ASSERT_TRUE(TickUntil([&] {
    DirectoryScanOnTick(view, &ctx, nullptr);
    return view->list.isSearch && Row(real + "/deep/report.final.txt") >= 0;
  })) << "the flat result lists the file below the folder";
  Cursor(real + "/deep/report.final.txt");
  RunCommandPanel* p = Run(0);
  ASSERT_NE(p, nullptr) << Warning();
  EXPECT_EQ(p->output, "report.final.txt\nreport.final\ntxt\n" + real + "/deep/report.final.txt\n");
}

TEST_F(UserCommandTest, RefusedRunsWarnAndStartNothing) {
  Open();
  Files({"a.txt"});
  Define({"printf '%s\\n' %T", "echo %F", "echo %S", "echo here"});
  struct Case {
    int index;
    std::function<void()> setUp;
    const char* warning;
  } cases[] = {
      {0, [&] { Cursor("a.txt"); }, "Tool0 needs one other pane"},
      {1, [&] { Cursor(".."); }, "Tool1 needs a selected file"},
      {2, [&] { Cursor(".."); }, "Tool2 needs a selected file"},
      {3, [&] { ASSERT_TRUE(AppGoHome(view)); }, "Tool3 runs only in a folder"},
      {3,
       [&] {
         ASSERT_TRUE(AppGoPath(view, S(real)));
         FileListSetDir(&view->list, S("s3://store/bucket/folder"));
       },
       "Tool3 can't run in an online folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    c.setUp();
    EXPECT_EQ(Run(c.index), nullptr);
    EXPECT_EQ(Warning(), c.warning);
  }
  vorn::Ctx ctx = Ctx();
  CmdRun(view, &ctx, kCmdUserFirst + 50);  // no such entry: nothing at all
  EXPECT_TRUE(view->runPanels.empty());
}

}  // namespace user_commands_test
