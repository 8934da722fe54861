// Large local folders listed names first: the rows a load gives before any entry was looked at
// (no size, no date, folders as the directory records them), then the rows filled in by the
// look-ups and sorted again with the cursor on its entry; look-ups failing part of the way,
// entries removed between the two steps, and lists left while the look-ups run.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "file_list/file_list.h"
#include "fs/local/fs_posix.h"
#include "test_files.h"
#include "test_str.h"
#include "window/app_view.h"
#include "window/directory_scan_tick.h"
#include "window/view_rows.h"

namespace {

// Enough files for the names to come first; file i holds i % 13 bytes.
constexpr int kNamesFirstFiles = kFileListNamesFirstEntries + 100;

std::string NamesFirstFile(int i) { return "f" + std::to_string(i); }

void MakeNamesFirstFolder(const TestDir& dir) {
  for (int i = 0; i < kNamesFirstFiles; i++) {
    int fd = open((dir / NamesFirstFile(i)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "abcdefghijklm", (size_t)(i % 13)), i % 13);
    close(fd);
  }
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink("sub", (dir / "zlink").c_str()), 0);  // a folder only once looked at
}

// The look-up seam: held at a gate until a test opens it, failing for names ending in a given
// digit, removing some entries just before their look-up (as another program might).
std::atomic<bool> gNamesFirstGate{true};
std::atomic<int> gNamesFirstFailDigit{-1};
std::atomic<bool> gNamesFirstRemove{false};
// The lowest nice value any looking thread had (higher is lower priority).
std::atomic<int> gNamesFirstLeastNice{100};
int NamesFirstStat(int dirFd, const char* name, int flags, unsigned mask, struct statx* out) {
  while (!gNamesFirstGate.load()) usleep(200);
  int nice = getpriority(PRIO_PROCESS, (id_t)gettid());
  for (int seen = gNamesFirstLeastNice.load();
       nice < seen && !gNamesFirstLeastNice.compare_exchange_weak(seen, nice);) {}
  size_t n = strlen(name);
  if (name[0] == 'f' && gNamesFirstFailDigit.load() == name[n - 1] - '0') {
    errno = EIO;
    return -1;
  }
  if (gNamesFirstRemove.load() && (!strcmp(name, "f100") || !strcmp(name, "f4000"))) unlinkat(dirFd, name, 0);
  return statx(dirFd, name, flags, mask, out);
}

struct NamesFirstTest : ::testing::Test {
  TestDir dir;
  ListStatCall saved = nullptr;
  void SetUp() override {
    MakeNamesFirstFolder(dir);
    gNamesFirstGate = true;
    gNamesFirstFailDigit = -1;
    gNamesFirstRemove = false;
    gNamesFirstLeastNice = 100;
    saved = ReadDirectorySetStatCall(NamesFirstStat);
  }
  void TearDown() override {
    gNamesFirstGate = true;
    ReadDirectorySetStatCall(saved);
  }
  // Applies the look-ups once they are done (false when they never end).
  static bool WaitApplied(FileList* list, int* cursor, int* anchor) {
    for (int i = 0; i < 20000; i++) {
      if (FileListApplyLookups(list, cursor, anchor)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  static const FileRow* Row(const FileList& list, const std::string& name) {
    for (int i = 0; i < list.count; i++)
      if (Std(list.rows[i]->name) == name) return list.rows[i];
    return nullptr;
  }
  static int IndexOf(const FileList& list, const std::string& name) {
    for (int i = 0; i < list.count; i++)
      if (Std(list.rows[i]->name) == name) return i;
    return -1;
  }
};

// The names come while every look-up waits: every row is there, marked, with no size or date;
// the folder the directory records is a folder, the link not yet. Once the look-ups are in,
// every row is whole and the window's tick has the list sorted again (by size here), the cursor
// staying on its entry.
TEST_F(NamesFirstTest, NamesFirstThenTheLookUpsAndTheSort) {
  gNamesFirstGate = false;
  AppView view;
  ASSERT_TRUE(FileListLoad(&view.list, S(dir.path)));
  ASSERT_EQ(view.list.count, kNamesFirstFiles + 3);  // "..", the files, "sub" and "zlink"
  EXPECT_TRUE(FileListLookingUp(&view.list));
  EXPECT_TRUE(DirectoryScanTickWanted(&view));
  EXPECT_FALSE(FileListApplyLookups(&view.list, nullptr, nullptr));
  for (int i = 1; i < view.list.count; i++) {
    const FileRow* r = view.list.rows[i];
    ASSERT_EQ(r->statUnknown, 1) << Std(r->name);
    ASSERT_EQ(r->sizeText.len, 0) << Std(r->name);
    ASSERT_EQ(r->size, 0u) << Std(r->name);
    ASSERT_EQ(r->modTime, 0u) << Std(r->name);
  }
  EXPECT_EQ(Std(view.list.rows[0]->name), "..");
  EXPECT_EQ(Std(view.list.rows[1]->name), "sub");
  EXPECT_FALSE(Row(view.list, "zlink")->isDir);

  view.sortColumn = 1;  // size, largest first
  view.sortDesc = 1;
  ApplyFileSort(&view);
  view.cursor = IndexOf(view.list, "f25");  // 12 bytes once known
  view.anchor = IndexOf(view.list, "f13");  // empty
  gNamesFirstGate = true;
  for (int i = 0; i < 20000 && FileListLookingUp(&view.list); i++) {
    DirectoryScanOnTick(&view, nullptr, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_FALSE(FileListLookingUp(&view.list));
  EXPECT_FALSE(DirectoryScanTickWanted(&view));
  EXPECT_EQ(view.sortedRows, nullptr);  // sorted again at the next use
  ApplyFileSort(&view);
  ASSERT_EQ(view.list.count, kNamesFirstFiles + 3);
  for (int i = 0; i < kNamesFirstFiles; i++) {
    const FileRow* r = Row(view.list, NamesFirstFile(i));
    ASSERT_TRUE(r) << i;
    ASSERT_EQ(r->statUnknown, 0) << i;
    ASSERT_EQ(r->size, (u64)(i % 13)) << i;
    ASSERT_NE(r->modTime, 0u) << i;
    ASSERT_EQ(Std(r->sizeText), std::to_string(i % 13) + " B") << i;
  }
  EXPECT_TRUE(Row(view.list, "zlink")->isDir);
  // "..", the two folders, then the files from 12 bytes down to none.
  EXPECT_EQ(Std(view.list.rows[0]->name), "..");
  EXPECT_TRUE(view.list.rows[1]->isDir && view.list.rows[2]->isDir);
  for (int i = 4; i < view.list.count; i++) ASSERT_GE(view.list.rows[i - 1]->size, view.list.rows[i]->size) << i;
  EXPECT_EQ(view.list.rows[3]->size, 12u);
  ASSERT_GE(view.cursor, 0);
  EXPECT_EQ(Std(view.list.rows[view.cursor]->name), "f25");
  ASSERT_GE(view.anchor, 0);
  EXPECT_EQ(Std(view.list.rows[view.anchor]->name), "f13");
}

// The looking threads run at a lower priority than the thread that loaded the list (and will
// sort and draw it), every one of them; a small folder, looked at by the loading thread itself,
// keeps that thread's priority.
TEST_F(NamesFirstTest, LookUpsGiveWayToTheThreadShowingTheList) {
  int own = getpriority(PRIO_PROCESS, (id_t)gettid());
  ASSERT_LT(own, 19);
  FileList list{};
  ASSERT_TRUE(FileListLoad(&list, S(dir.path)));
  ASSERT_TRUE(WaitApplied(&list, nullptr, nullptr));
  EXPECT_EQ(gNamesFirstLeastNice.load(), std::min(own + 10, 19));
  EXPECT_EQ(getpriority(PRIO_PROCESS, (id_t)gettid()), own);
  gNamesFirstLeastNice = 100;
  ASSERT_TRUE(FileListLoad(&list, S(dir.path + "/sub")));
  int fd = open((dir / "sub/one").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  close(fd);
  ASSERT_TRUE(FileListLoad(&list, S(dir.path + "/sub")));
  EXPECT_EQ(gNamesFirstLeastNice.load(), own);
  FileListFree(&list);
}

// Look-ups failing part of the way (every name ending in 7, on every look-up thread): those
// rows stay, marked, without size or date; every other row is right.
TEST_F(NamesFirstTest, LookUpsFailingPartOfTheWay) {
  gNamesFirstFailDigit = 7;
  FileList list{};
  ASSERT_TRUE(FileListLoad(&list, S(dir.path)));
  ASSERT_TRUE(WaitApplied(&list, nullptr, nullptr));
  ASSERT_EQ(list.count, kNamesFirstFiles + 3);
  int failed = 0;
  for (int i = 0; i < kNamesFirstFiles; i++) {
    const FileRow* r = Row(list, NamesFirstFile(i));
    ASSERT_TRUE(r) << i;
    if (i % 10 == 7) {
      failed++;
      ASSERT_EQ(r->statUnknown, 1) << i;
      ASSERT_EQ(r->sizeText.len, 0) << i;
      ASSERT_EQ(r->size, 0u) << i;
      ASSERT_EQ(r->modTime, 0u) << i;
    } else {
      ASSERT_EQ(r->statUnknown, 0) << i;
      ASSERT_EQ(r->size, (u64)(i % 13)) << i;
    }
  }
  EXPECT_EQ(failed, kNamesFirstFiles / 10);
  EXPECT_TRUE(Row(list, "sub")->isDir);
  FileListFree(&list);
}

// Entries removed after the names were read and before their look-ups drop out of the list; the
// cursor on one of them passes to the row after it, the anchor on a kept row follows that row.
// A file made meanwhile is not listed until the next load.
TEST_F(NamesFirstTest, EntriesRemovedBetweenTheTwoStepsDropOut) {
  gNamesFirstGate = false;
  gNamesFirstRemove = true;
  FileList list{};
  ASSERT_TRUE(FileListLoad(&list, S(dir.path)));
  ASSERT_TRUE(Row(list, "f100") && Row(list, "f4000"));
  int cursor = IndexOf(list, "f100");
  std::string after = Std(list.rows[cursor + 1]->name);
  int anchor = IndexOf(list, "f99");
  int fd = open((dir / "new-file").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  close(fd);
  gNamesFirstGate = true;
  ASSERT_TRUE(WaitApplied(&list, &cursor, &anchor));
  EXPECT_EQ(list.count, kNamesFirstFiles + 1);
  EXPECT_EQ(Row(list, "f100"), nullptr);
  EXPECT_EQ(Row(list, "f4000"), nullptr);
  EXPECT_EQ(Row(list, "new-file"), nullptr);
  ASSERT_TRUE(Row(list, "f101"));
  EXPECT_EQ(Row(list, "f101")->size, 101u % 13);
  ASSERT_GE(cursor, 0);
  EXPECT_EQ(Std(list.rows[cursor]->name), after);
  ASSERT_GE(anchor, 0);
  EXPECT_EQ(Std(list.rows[anchor]->name), "f99");
  for (int i = 0; i < list.count; i++) ASSERT_EQ(list.rows[i]->statUnknown, 0) << Std(list.rows[i]->name);
  FileListFree(&list);
}

// Leaving the folder while the look-ups run (or wait) ends them: the list is freed at once
// whatever they were doing, and a reload of the shown folder waits for them instead, so its
// rows come whole.
TEST_F(NamesFirstTest, LeavingTheFolderEndsTheLookUps) {
  for (int delayMs : {0, 1, 5}) {
    gNamesFirstGate = delayMs != 0;
    FileList list{};
    ASSERT_TRUE(FileListLoad(&list, S(dir.path)));
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    if (delayMs == 0) {
      std::thread open([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gNamesFirstGate = true;
      });
      FileListFree(&list);  // waits for the looking threads, held at the gate until then
      open.join();
    } else {
      FileListFree(&list);
    }
    EXPECT_FALSE(FileListLookingUp(&list)) << delayMs;
    EXPECT_EQ(list.count, 0) << delayMs;
  }
  // Another list loaded over one whose look-ups run: the old ones end with their rows.
  FileList list{};
  ASSERT_TRUE(FileListLoad(&list, S(dir.path)));
  ASSERT_TRUE(FileListLoad(&list, S(dir.path + "/sub")));
  EXPECT_FALSE(FileListLookingUp(&list));
  EXPECT_EQ(list.count, 1);
  ASSERT_TRUE(FileListLoad(&list, S(dir.path)));
  ASSERT_TRUE(FileListFinishLookups(&list, nullptr, nullptr));
  EXPECT_FALSE(FileListLookingUp(&list));
  EXPECT_EQ(Row(list, "f14")->size, 1u);
  FileListFree(&list);
}

}  // namespace
