// The PATH place in a headless file-manager window, PATH set by the test: one row per non-empty
// entry in PATH's order with repeats kept, folders apart from missing entries and files (which
// the Source column names), an unset PATH said in the list, Enter opening a folder row and
// refusing a missing one, and the copy command putting the selected entries on the clipboard.
#include "places/path_directories.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scoped_env.h"
#include "transfer/view_window_fixture.h"
#include "vorn/runtime/clipboard.h"
#include "window/places.h"

namespace {

class PathPlaceTest : public ViewWindowTest {
 protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    if (HasFatalFailure()) return;
    bin = dir / "bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin + "/tool") << "#!/bin/sh\n";
    std::ofstream(dir / "plain") << "not a folder";
  }
  void Show(const char* path) {
    env.Set("PATH", path);
    CmdRun(view, &ctx, kCmdShowPath);
    Settle();
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    for (int i = 0; i < view->list.count; i++) {
      const FileRow* r = view->list.rows[i];
      out.push_back(Std(r->name) + (r->isDir ? " dir" : " -") + " [" + Text(r->column1) + "]");
    }
    return out;
  }
  std::string Clipboard() { return Text(vorn::ClipboardGetText(base::GetTempArena(), window)); }

  ScopedEnv env;
  std::string bin;
};

TEST_F(PathPlaceTest, ListsEveryEntryInOrderAndMarksWhatIsNoFolder) {
  std::string value = bin + "::" + dir / "missing" + ":" + dir / "plain" + ":" + bin + ":";
  Show(value.c_str());
  ASSERT_EQ(view->list.placeKind, kPlaceKindPath);
  EXPECT_EQ(Std(AppLocationTitleTemp(&view->list)), "PATH");
  std::vector<std::string> expected = {
      bin + " dir []", dir / "missing" + " - [missing]", dir / "plain" + " - [not a folder]",
      bin + " dir []",  // a repeat is a row of its own: the shell searches it twice
  };
  EXPECT_EQ(Rows(), expected);
  EXPECT_EQ(Std(AppLocationCountTemp(&view->list)), "4 directories");
  EXPECT_EQ(view->list.error[0], 0);
}

TEST_F(PathPlaceTest, AnUnsetOrEmptyPathSaysSo) {
  for (const char* value : {(const char*)nullptr, "", ":::"}) {
    SCOPED_TRACE(value ? value : "unset");
    Show(value);
    ASSERT_EQ(view->list.placeKind, kPlaceKindPath);
    EXPECT_EQ(view->list.count, 0);
    EXPECT_EQ(std::string(view->list.error), "PATH is not set");
  }
}

TEST_F(PathPlaceTest, EnterOpensAFolderAndAMissingOneStaysInThePlace) {
  std::string value = dir / "missing" + ":" + bin;
  Show(value.c_str());
  ASSERT_EQ(view->list.count, 2);
  EXPECT_FALSE(AppActivateRow(view, 0)) << "a missing folder does not open";
  EXPECT_EQ(view->list.placeKind, kPlaceKindPath);
  EXPECT_TRUE(AppActivateRow(view, 1));
  EXPECT_EQ(view->list.placeKind, kPlaceKindNone);
  EXPECT_EQ(Std(view->list.dir), bin);
  EXPECT_GE(FileListFindName(&view->list, S("tool")), 0);
}

TEST_F(PathPlaceTest, CopyPutsTheSelectedEntriesOnTheClipboard) {
  vorn::ClipboardSetText(window, S("before"));
  std::string value = bin + ":" + dir / "missing" + ":" + dir / "plain";
  Show(value.c_str());
  ASSERT_EQ(view->list.count, 3);
  for (int i = 0; i < 3; i++) FileRowSetSelected(view->list.rows[i], false);
  CmdRun(view, &ctx, kCmdPathCopy);
  EXPECT_EQ(Clipboard(), "before") << "nothing selected: nothing copied";
  FileRowSetSelected(view->list.rows[0], true);
  FileRowSetSelected(view->list.rows[2], true);
  CmdRun(view, &ctx, kCmdPathCopy);
  EXPECT_EQ(Clipboard(), bin + "\n" + dir / "plain");
}

}  // namespace
