// An S3 store reached the way a person reaches it, in a file-manager window on the headless test
// platform against s3rver on 127.0.0.1: Alt+Home shows the home view, the keys move to the
// store's row and Enter opens its bucket; Tab and Ctrl+L show a local folder in the other pane;
// Insert marks a file and F5 with Enter copies it into the bucket; the status bar's S3 button
// opens the bucket again and F5 copies an object back, byte for byte.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/windows.h"
#include "base/temp_arena_scope.h"
#include "dock_window.h"
#include "file_list/file_list.h"
#include "fs/fs_bytes.h"
#include "fs/fs_factory.h"
#include "s3rver_process.h"
#include "scan_settle.h"
#include "settings/settings.h"
#include "settings_test_util.h"
#include "test_files.h"
#include "test_str.h"
#include "transfer/file_transfer.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/chrome/status_bar.h"
#include "window/feature_timers.h"
#include "window/file_list_pane.h"
#include "window/tabs.h"

namespace {

constexpr const char kAccount[] = "S3RVER";  // s3rver's one account

// Bytes that differ from offset to offset, so that a shifted or cut copy is told apart.
std::string Pattern(size_t n, unsigned seed) {
  std::string out(n, '\0');
  unsigned x = seed;
  for (size_t i = 0; i < n; i++) {
    x = x * 1103515245u + 12345u;
    out[i] = char(x >> 16);
  }
  return out;
}

class S3StoreKeysTest : public DockWindowTest {
 protected:
  void SetUp() override {
    DockWindowTest::SetUp();
    MakeDataDir();
    FavoritesInit();
    std::string why;
    ASSERT_TRUE(server.Start({"photos"}, &why)) << why;
    ASSERT_TRUE(S3StoreAdd("Holiday", kAccount, kAccount, "photos", S(server.Endpoint())));
    local = root + "/home/local";
    mkdir(local.c_str(), 0755);
    OpenWindow(kFmWindowWidth, kFmWindowHeight);
    ASSERT_TRUE(SettleDirectoryScan(view));
    // Two panes side by side, the right one focused: a window opened by a person who split it.
    AppSplitDock(view, nullptr, vorn::DockDropRight);
    Settle();
  }
  void TearDown() override {
    if (view) FileTransferFreeView(view);
    DockWindowTest::TearDown();
    server.Stop();
  }

  // Lets the window draw and its timers run until the focused pane's scan has been taken.
  void Settle() {
    vorn::TestSettle(window);
    EXPECT_TRUE(SettleDirectoryScan(view));
    AppSyncFeatureTimers(view);
    window->redraw = true;
    vorn::TestSettle(window);
  }
  void Keys(const char* keys) {
    vorn::TestSimulateKeystrokes(window, keys);
    Settle();
  }
  std::string Shown() { return Std(view->list.dir); }
  int Row(const std::string& name) { return FileListFindName(&view->list, S(name)); }

  // Moves the cursor with Down from the top to the row of that name (at most 40 presses).
  bool CursorTo(const std::string& name) {
    Keys("home");
    for (int i = 0; i < 40; i++) {
      int at = view->cursor;
      if (at >= 0 && at < view->list.count && Std(FileRowLabel(view->list.rows[at])) == name) return true;
      Keys("down");
    }
    return false;
  }

  // F5 and Enter on the copy question; the one transfer it started, run to its end (60 s).
  FileTransfer* CopyToOtherPane() {
    Keys("f5");
    EXPECT_NE(view->copyFilesMode, 0) << "F5 asked nothing";
    Keys("enter");
    EXPECT_EQ(view->copyFilesMode, 0) << "Enter left the question open";
    if (view->transfers.len != 1) return nullptr;
    FileTransfer* t = view->transfers[0];
    for (int i = 0; i < 6000; i++) {
      t->mu.Lock();
      bool done = t->done;
      t->mu.Unlock();
      if (done) return t;
      usleep(10000);
    }
    ADD_FAILURE() << "the copy did not end within 60 s";
    return nullptr;
  }

  TestS3rver server;
  std::string local;
};

TEST_F(S3StoreKeysTest, F5CopiesIntoTheBucketAndBackThroughTheKeys) {
  const std::string up = Pattern(300000, 7), down = Pattern(123457, 11);
  WriteAll(local + "/sunset.jpg", up);
  {
    FileSystem* fs = FsxCreateForPath("s3://Holiday/");
    std::string err;
    EXPECT_TRUE(FsWriteText(fs, "s3://Holiday/moon.raw", down, &err)) << err;
    fs->Quit();
  }

  // Alt+Home, then the keys to the store's row and Enter: the bucket is listed in this pane.
  Keys("alt-home");
  ASSERT_TRUE(view->list.isInfo) << "Alt+Home did not show the home view: " << Shown();
  ASSERT_TRUE(CursorTo("Holiday")) << "no row for the store in the home view";
  Keys("enter");
  EXPECT_EQ(Shown(), "s3://Holiday");
  EXPECT_GE(Row("moon.raw"), 0) << "the bucket's object is not listed";

  // Tab to the other pane, Ctrl+L and the local folder's path.
  Keys("tab");
  Keys("ctrl-l");
  vorn::TestSimulateInput(window, S(local));
  Keys("enter");
  ASSERT_EQ(Shown(), local);

  // Insert marks the file; F5 and Enter copy it into the bucket.
  ASSERT_TRUE(CursorTo("sunset.jpg"));
  Keys("insert");
  FileTransfer* t = CopyToOtherPane();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->errorCount, 0) << Std(t->firstError);
  EXPECT_EQ(Std(t->dest), "s3://Holiday");
  FileTransferFreeView(view);
  {
    FileSystem* fs = FsxCreateForPath("s3://Holiday/");
    std::string got = FsReadWhole(fs, "s3://Holiday/sunset.jpg");
    fs->Quit();
    EXPECT_TRUE(got == up) << "the object holds " << got.size() << " bytes, not the file's: " << got.substr(0, 200);
  }

  // Back in the first pane, now on the home view, the status bar's S3 button opens the bucket
  // there; F5 brings an object down into the local folder.
  Keys("tab");
  Keys("alt-home");
  ASSERT_TRUE(view->list.isInfo);
  ASSERT_TRUE(ClickId(kStatusClickStore)) << "no S3 button on the status bar";
  Settle();
  ASSERT_EQ(Shown(), "s3://Holiday");
  ASSERT_GE(Row("sunset.jpg"), 0) << "the uploaded object is not listed";
  ASSERT_TRUE(CursorTo("moon.raw"));
  Keys("insert");
  t = CopyToOtherPane();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->errorCount, 0) << Std(t->firstError);
  EXPECT_EQ(Std(t->dest), local);
  EXPECT_TRUE(ReadAll(local + "/moon.raw") == down) << "the downloaded file differs from the object";
}

}  // namespace
