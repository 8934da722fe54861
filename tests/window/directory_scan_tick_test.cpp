// The window's directory-scan tick and the Refresh command in an open file-manager window on the
// headless test platform: the background scanner's results reach the shown list (folder sizes in
// the size column, the folder's totals, the ":r" search) with marks and cursor kept, the
// operation indicator is begun once and ended once, and Refresh reads the folder again keeping
// the marks. The scanner's thread is waited for with a deadline, never a timing of its own.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "app/windows.h"
#include "base/op_count.h"
#include "base/str_util.h"
#include "commands/commands.h"
#include "dock_window.h"
#include "file_list/directory_scan.h"
#include "file_list/filter.h"
#include "file_list/path_names.h"
#include "fs/local/fs_posix.h"
#include "settings_test_util.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "window/app_view.h"
#include "window/chrome/path_bar.h"
#include "window/file_list_pane.h"
#include "window/tabs.h"
#include "window/ui_style.h"

namespace {

struct ScanTickTest : DockWindowTest {
  std::string dir;

  void SetUp() override {
    DockWindowTest::SetUp();
    OpenWindow(800, 600);
    ASSERT_NE(view->scanner, nullptr);
    dir = real + "/shown";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  }
  vorn::Ctx Ctx() { return vorn::Ctx{app, AppWindowForView(view), nullptr, view->entity, 0}; }
  void Mark(const std::string& name) {
    int i = FileListFindName(&view->list, S(name));
    ASSERT_GE(i, 0) << name;
    AppClearSelection(view);
    FileRowSetSelected(view->list.rows[i], true);
    view->cursor = view->anchor = i;
  }
  const FileRow* Row(const std::string& name) {
    for (int i = 0; i < view->list.count; i++) {
      const FileRow* r = view->list.rows[i];
      std::string n = Std(r->name);
      if (n == name || (n.size() > name.size() && n.compare(n.size() - name.size(), name.size(), name) == 0 &&
                        n[n.size() - name.size() - 1] == '/')) {
        return r;
      }
    }
    return nullptr;
  }
  std::string CursorName() {
    return view->cursor >= 0 && view->cursor < view->list.count ? Std(view->list.rows[view->cursor]->name) : "-";
  }
  // Ticks as the window's timer would until done holds; false after 30 s.
  bool TickUntil(const std::function<bool()>& done) {
    vorn::Ctx ctx = Ctx();
    for (int i = 0; i < 3000; i++) {
      DirectoryScanOnTick(view, &ctx, nullptr);
      if (done()) return true;
      usleep(10000);
    }
    return false;
  }
};

// Folder sizes and the folder's totals come from the scanner's snapshot; the marked row and the
// cursor stay on their names across the swap.
TEST_F(ScanTickTest, FolderSizesAndTotalsReachTheList) {
  ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((dir + "/sub/deeper").c_str(), 0700), 0);
  WriteAll(dir + "/sub/one.bin", std::string(3000, 'x'));
  WriteAll(dir + "/sub/deeper/two.bin", std::string(2000, 'y'));
  WriteAll(dir + "/a.txt", std::string(10, 'a'));
  ASSERT_TRUE(AppGoPath(view, S(dir)));
  Mark("a.txt");
  ASSERT_NE(Row("sub"), nullptr);
  EXPECT_NE(Std(Row("sub")->sizeText), "4.9 KB") << "a plain listing has no folder size";
  ASSERT_TRUE(TickUntil([&] { return Row("sub") && Row("sub")->size == 5000; })) << "the size column shows the tree";
  EXPECT_EQ(Std(Row("sub")->sizeText), Std(FormatFileSizeTemp(5000)));
  EXPECT_EQ(view->scanSummary.treeBytes, 5010u);
  EXPECT_EQ(view->scanSummary.treeFiles, 3u);
  EXPECT_EQ(view->scanSummary.directFiles, 1u);
  EXPECT_EQ(view->scanSummary.directFolders, 1u);
  EXPECT_EQ(CursorName(), "a.txt");
  EXPECT_TRUE(Row("a.txt")->selected);
}

// ":r" with a word lists the matches of the whole tree as a flat result; the indicator counts
// the search once and is ended once it is done; clearing the filter gives the plain listing back.
TEST_F(ScanTickTest, RecursiveSearchShowsMatchesBelowTheFolder) {
  ASSERT_EQ(mkdir((dir + "/x").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((dir + "/x/y").c_str(), 0700), 0);
  WriteAll(dir + "/x/y/report.txt", "r");
  WriteAll(dir + "/other.txt", "o");
  ASSERT_TRUE(AppGoPath(view, S(dir)));
  i64 before = AppOpsInProgress();
  vorn::Ctx ctx = Ctx();
  vorn::InputSetValue(&view->filterInput, S(":r report"));
  vorn::InputEvent change;
  FilterOnChange(view, &ctx, &change);
  ASSERT_TRUE(TickUntil([&] { return view->list.isSearch && Row("report.txt"); })) << "the match below shows";
  EXPECT_EQ(Row("other.txt"), nullptr);
  EXPECT_EQ(Std(Row("report.txt")->name), dir + "/x/y/report.txt");
  EXPECT_GE(view->cursor, 0) << "a flat result gets a cursor row";
  ASSERT_TRUE(TickUntil([&] { return !view->scanCountedBusy; }));
  EXPECT_EQ(AppOpsInProgress(), before) << "one begin, one end";

  vorn::InputSetValue(&view->filterInput, base::Str());
  FilterOnChange(view, &ctx, &change);
  EXPECT_FALSE(view->list.isSearch) << "the plain listing at once";
  EXPECT_NE(Row("other.txt"), nullptr);
  EXPECT_NE(Row("x"), nullptr);
}

// Refresh lists the folder again: a file made by another program appears, the marked row keeps
// its mark and the cursor.
TEST_F(ScanTickTest, RefreshReadsTheFolderAgainKeepingTheMarks) {
  WriteAll(dir + "/a", "");
  WriteAll(dir + "/b", "");
  ASSERT_TRUE(AppGoPath(view, S(dir)));
  Mark("b");
  WriteAll(dir + "/c", "");
  vorn::Ctx ctx = Ctx();
  CmdRun(view, &ctx, kCmdRefresh);
  EXPECT_NE(Row("c"), nullptr) << "the new file is listed";
  EXPECT_EQ(CursorName(), "b");
  EXPECT_TRUE(Row("b")->selected);
  EXPECT_FALSE(Row("a")->selected);
}

// Holds a background scan's look-up of one entry name until released (60 s at most), so that
// the scan has taken its folder's names and not yet finished the folder's listing. Only the
// scan's own threads wait; the window's listings of the folder pass.
struct ScanLookUpHold {
  static inline std::atomic<bool> reached{false}, open{false};
  static inline std::string name;
  ListStatCall saved;

  static int LookUp(int dirFd, const char* entry, int flags, unsigned mask, struct statx* out) {
    char thread[16] = "";
    pthread_getname_np(pthread_self(), thread, sizeof thread);
    if (!open && name == entry && std::string(thread) == "LocalScan") {
      reached = true;
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!open && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    return statx(dirFd, entry, flags, mask, out);
  }
  explicit ScanLookUpHold(const std::string& entry) {
    reached = false;
    open = false;
    name = entry;
    saved = ReadDirectorySetStatCall(&LookUp);
  }
  ~ScanLookUpHold() {
    open = true;
    ReadDirectorySetStatCall(saved);
  }
  static bool WaitReached() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!reached && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return reached;
  }
  static void Release() { open = true; }
};

// A folder that changes while the scan reads it is read again once that read ends: the scan had
// taken the folder's names before the change, and the ":r" search still lists the file made in a
// new subfolder meanwhile, whether the user opened the folder again or it was reported changed.
TEST_F(ScanTickTest, AChangeWhileTheFolderIsReadReachesTheSearch) {
  struct Case {
    const char* what;
    std::function<void(const std::string& folder)> change;
  } cases[] = {
      {"opened again", [&](const std::string& folder) { ASSERT_TRUE(AppGoPath(view, S(folder))); }},
      {"reported changed", [&](const std::string& folder) { AppMarkDirDirty(S(folder)); }},
  };
  vorn::Ctx ctx = Ctx();
  vorn::InputEvent change;
  for (size_t i = 0; i < std::size(cases); i++) {
    SCOPED_TRACE(cases[i].what);
    std::string folder = i == 0 ? dir : dir + "-" + std::to_string(i);
    if (i > 0) ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    std::string held = "held" + std::to_string(i);
    WriteAll(folder + "/" + held, "h");
    ScanLookUpHold hold(held);
    ASSERT_TRUE(AppGoPath(view, S(folder)));
    ASSERT_TRUE(hold.WaitReached()) << "the scan looks up the folder's entry";
    ASSERT_EQ(mkdir((folder + "/deep").c_str(), 0700), 0);
    WriteAll(folder + "/deep/report.final.txt", "x");
    cases[i].change(folder);
    hold.Release();
    vorn::InputSetValue(&view->filterInput, S(":r report"));
    FilterOnChange(view, &ctx, &change);
    EXPECT_TRUE(TickUntil([&] { return view->list.isSearch && Row("report.final.txt"); }))
        << "the flat result lists the file made during the read";
    vorn::InputSetValue(&view->filterInput, base::Str());
    FilterOnChange(view, &ctx, &change);
  }
}

}  // namespace
