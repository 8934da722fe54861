// Copy, cut, paste, copy as path and delete through the commands of the file-manager view in a
// headless window (its in-memory clipboard): the quoted CR LF lines of copy as path, a cut pasted
// once and then gone from the clipboard, a copy pasted into two folders, text that is no file
// list, and which transfer a delete starts where. Nothing here reaches the desktop's trash: the
// trash of local files is tested in a process with a data folder of its own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "test_files.h"
#include "test_str.h"
#include "transfer/file_ops.h"
#include "transfer/file_transfer.h"
#include "transfer/view_window_fixture.h"
#include "vorn/runtime/clipboard.h"

namespace {

class ClipboardOpsTest : public ViewWindowTest {
 protected:
  void TearDown() override {
    FileTransferFreeView(view);
    ViewWindowTest::TearDown();
  }
  std::string ClipText() {
    base::Str text = vorn::ClipboardGetText(base::GetTempArena(), window);
    return Std(text);
  }
  vorn::ClipboardItem Clip() { return vorn::ClipboardGetItem(base::GetTempArena(), window); }
  // Runs the command and waits for the worker of every transfer it started, then lets the view's
  // tick finish them.
  void RunAndFinish(CmdId id) {
    int before = view->transfers.len;
    CmdRun(view, &ctx, id);
    for (int i = before; i < view->transfers.len; i++) WaitDone(view->transfers[i]);
    for (int i = 0; i < 100 && view->transfers.len > 0; i++) {
      FileTransferOnTick(view, &ctx, nullptr);
      if (view->transfers.len > 0) usleep(10000);
    }
    Settle();
  }
  void WaitDone(FileTransfer* t) {
    for (int i = 0; i < 2000; i++) {
      t->mu.Lock();
      bool done = t->done;
      t->mu.Unlock();
      if (done) return;
      usleep(10000);
    }
    ADD_FAILURE() << "the transfer did not end within twenty seconds";
  }
};

TEST_F(ClipboardOpsTest, CopyAsPathQuotesEachPathOnItsOwnLine) {
  struct Case {
    const char* name;
    std::vector<std::string> selected;
    std::string expected;  // <work> stands for the folder
  } cases[] = {
      {"two files", {"a.txt", "b.txt"}, "\"<work>/a.txt\"\r\n\"<work>/b.txt\""},
      {"a folder and a file", {"photos.2024", "c.txt"}, "\"<work>/photos.2024\"\r\n\"<work>/c.txt\""},
      {"nothing selected: the folder", {}, "\"<work>\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select(c.selected);
    Run(kCmdCopyAsPath);
    std::string expected = c.expected;
    for (size_t at; (at = expected.find("<work>")) != std::string::npos;) expected.replace(at, 6, work);
    EXPECT_EQ(ClipText(), expected);
  }
  // The home view shows no real folder: with nothing selected nothing is put there.
  vorn::ClipboardSetText(window, S("kept"));
  view->list.isInfo = 1;
  Select({});
  EXPECT_FALSE(AppCopySelectedPaths(view, window));
  EXPECT_EQ(ClipText(), "kept");
  view->list.isInfo = 0;
}

TEST_F(ClipboardOpsTest, ACutIsPastedOnceAndACopyAsOftenAsWanted) {
  std::string target = dir / "target", target2 = dir / "target2";
  for (const std::string& d : {target, target2}) mkdir(d.c_str(), 0755);

  Select({"a.txt", "b.txt"});
  Run(kCmdCopyFiles);
  vorn::ClipboardItem copied = Clip();
  EXPECT_EQ(Std(copied.paths), work + "/a.txt\n" + work + "/b.txt");
  EXPECT_FALSE(copied.cut);
  for (const std::string& d : {target, target2}) {
    ASSERT_TRUE(AppGoDir(view, S(d)));
    RunAndFinish(kCmdPasteFiles);
    EXPECT_EQ(ReadAll(d + "/a.txt"), "a.txt");
    EXPECT_EQ(ReadAll(d + "/b.txt"), "b.txt");
  }
  EXPECT_TRUE(PathExists(work + "/a.txt")) << "a copy leaves its sources";
  EXPECT_TRUE(vorn::ClipboardHasPaths(window)) << "and stays on the clipboard";

  ASSERT_TRUE(AppGoDir(view, S(work)));
  Select({"c.txt"});
  Run(kCmdCutFiles);
  EXPECT_TRUE(Clip().cut);
  ASSERT_TRUE(AppGoDir(view, S(target)));
  RunAndFinish(kCmdPasteFiles);
  EXPECT_EQ(ReadAll(target + "/c.txt"), "c.txt");
  EXPECT_FALSE(PathExists(work + "/c.txt"));
  EXPECT_FALSE(vorn::ClipboardHasPaths(window)) << "a pasted cut empties the clipboard";
  ASSERT_TRUE(AppGoDir(view, S(target2)));
  EXPECT_FALSE(AppPasteFiles(view, window)) << "a second paste does nothing";
  EXPECT_FALSE(PathExists(target2 + "/c.txt"));
}

TEST_F(ClipboardOpsTest, PasteNeedsFilePathsAndARealFolder) {
  vorn::ClipboardSetText(window, S(work + "/a.txt"));
  EXPECT_FALSE(AppPasteFiles(view, window)) << "text that only looks like a path is no file list";
  EXPECT_EQ(view->transfers.len, 0);
  ASSERT_TRUE(vorn::ClipboardSetPaths(window, S(work + "/a.txt"), false));
  view->list.isInfo = 1;
  EXPECT_FALSE(AppPasteFiles(view, window)) << "not into the home view";
  view->list.isInfo = 0;
  EXPECT_FALSE(AppCopySelectedFiles(view, window, false)) << "nothing selected";
  EXPECT_EQ(Std(Clip().paths), work + "/a.txt") << "the clipboard is left alone";
}

TEST_F(ClipboardOpsTest, DeleteStartsTheTrashTransferAndPermanentDeleteItsOwn) {
  // A folder inside an archive: the trash transfer takes it (stores and archives have no trash)
  // and refuses, so nothing reaches the desktop's trash here.
  std::string inside;
  ASSERT_NO_FATAL_FAILURE(MakeBoxZip(&inside));
  ASSERT_TRUE(AppGoDir(view, S(inside)));
  Select({"a.txt"});
  CmdRun(view, &ctx, kCmdDelete);
  ASSERT_EQ(view->transfers.len, 1);
  FileTransfer* t = view->transfers[0];
  EXPECT_EQ(t->kind, TransferKindTrash);
  WaitDone(t);
  EXPECT_EQ(Std(t->firstError), "Archives are read-only.");
  for (int i = 0; i < 100 && view->transfers.len > 0; i++) FileTransferOnTick(view, &ctx, nullptr);

  ASSERT_TRUE(AppGoDir(view, S(work)));
  Select({"a.txt", "photos.2024"});
  CmdRun(view, &ctx, kCmdDeletePermanently);
  ASSERT_EQ(view->transfers.len, 1);
  EXPECT_EQ(view->transfers[0]->kind, TransferKindDelete);
  WaitDone(view->transfers[0]);
  EXPECT_FALSE(PathExists(work + "/a.txt"));
  EXPECT_FALSE(PathExists(work + "/photos.2024"));
  EXPECT_TRUE(PathExists(work + "/b.txt"));

  // Nothing selected, or a list that is no real folder: nothing starts.
  for (int i = 0; i < 100 && view->transfers.len > 0; i++) FileTransferOnTick(view, &ctx, nullptr);
  Select({});
  EXPECT_FALSE(AppDeleteSelectedFiles(view, window));
  EXPECT_FALSE(AppDeleteSelectedFilesPermanently(view));
  Select({"b.txt"});
  view->list.isInfo = 1;
  EXPECT_FALSE(AppDeleteSelectedFiles(view, window));
  EXPECT_FALSE(AppDeleteSelectedFilesPermanently(view));
  view->list.isInfo = 0;
  EXPECT_EQ(view->transfers.len, 0);
  EXPECT_TRUE(PathExists(work + "/b.txt"));
}

}  // namespace
