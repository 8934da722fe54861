// The copy and move worker on temporary trees: free names for copies into the same folder and
// for two sources of one name, moves onto themselves, native folder moves, moves to another
// device that copy, delete and then remove the emptied folders, merging, replacing, Cancel
// answers, and a view destroyed while its worker is stuck in one call.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "file_transfer_records.h"
#include "file_transfer_test_util.h"
#include "fs/local/fs_posix.h"
#include "fs/local/list_look_up.h"
#include "test_files.h"
#include "test_str.h"
#include "transfer/file_transfer.h"
#include "window/app_view.h"

namespace {

void CopyWrite(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

ino_t CopyInodeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

dev_t CopyDeviceOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_dev : 0;
}

// Every entry below root as a sorted list of relative paths, folders with a trailing "/".
std::vector<std::string> CopyTree(const std::string& root) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::string rel = std::filesystem::relative(it->path(), root).string();
    out.push_back(it->is_directory() ? rel + "/" : rel);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// One run of the worker on the calling thread; answerAll settles every conflict (0: ask).
struct CopyJob {
  FileTransfer* t = nullptr;
  CopyJob(TransferKind kind, const std::vector<std::string>& sources, const std::string& dest, int answerAll = 0) {
    t = TransferNew(kind);
    for (const std::string& s : sources) t->sources.Append(base::StrDup(S(s)));
    t->dest = base::StrDup(S(dest));
    t->conflictAnswerAll = answerAll;
  }
  ~CopyJob() { TransferFree(t); }
  void Go() { TransferCopyOrMove(t); }
  int Errors() { return RecordErrors(t); }
  std::string FirstError() { return RecordFirstError(t); }
};

// Points folder at a new folder in /dev/shm when that is another device than near; the folder
// is removed with the TestDir.
bool CopyOnSecondDevice(TestDir* folder, const std::string& near) {
  const char* other = "/dev/shm";
  if (CopyDeviceOf(other) == 0 || CopyDeviceOf(other) == CopyDeviceOf(near)) return false;
  std::string tmpl = std::string(other) + "/mvx-test-XXXXXX";
  if (!mkdtemp(tmpl.data())) return false;
  std::filesystem::remove_all(folder->path);
  folder->path = tmpl;
  return true;
}

struct CopyWorkerTest : testing::Test {
  TestDir dir;
};

TEST_F(CopyWorkerTest, CopyIntoItsOwnFolderTakesVariantTwo) {
  CopyWrite(dir / "x.txt", "one");
  CopyJob run(TransferKindCopy, {dir / "x.txt"}, dir.path);
  run.Go();
  EXPECT_EQ(run.Errors(), 0);
  EXPECT_EQ(ReadAll(dir / "x (2).txt"), "one");
  EXPECT_EQ(ReadAll(dir / "x.txt"), "one");
  EXPECT_EQ(CopyTree(dir.path), (std::vector<std::string>{"x (2).txt", "x.txt"}));
}

TEST_F(CopyWorkerTest, TwoSourcesOfOneNameGiveTheNameAndVariantTwo) {
  CopyWrite(dir / "a/x", "from a");
  CopyWrite(dir / "b/x", "from b");
  std::filesystem::create_directories(dir / "d");
  CopyJob run(TransferKindCopy, {dir / "a/x", dir / "b/x"}, dir / "d");
  run.Go();
  EXPECT_EQ(run.Errors(), 0);
  EXPECT_EQ(ReadAll(dir / "d/x"), "from a");
  EXPECT_EQ(ReadAll(dir / "d/x (2)"), "from b");
  EXPECT_EQ(run.t->totalCount, 2);
}

TEST_F(CopyWorkerTest, MoveOntoItselfDoesNothing) {
  CopyWrite(dir / "x", "keep");
  CopyJob run(TransferKindMove, {dir / "x"}, dir.path);
  run.Go();
  EXPECT_EQ(run.Errors(), 0);
  EXPECT_EQ(CopyTree(dir.path), (std::vector<std::string>{"x"}));
  EXPECT_EQ(ReadAll(dir / "x"), "keep");
}

TEST_F(CopyWorkerTest, FolderMoveOnOneDeviceIsOneRename) {
  CopyWrite(dir / "src/f/a/b.txt", "b");
  std::filesystem::create_directories(dir / "d");
  ino_t before = CopyInodeOf(dir / "src/f");
  CopyJob run(TransferKindMove, {dir / "src/f"}, dir / "d");
  run.Go();
  EXPECT_EQ(run.Errors(), 0);
  EXPECT_EQ(CopyInodeOf(dir / "d/f"), before);
  EXPECT_TRUE(run.t->items.IsEmpty());  // never walked
  EXPECT_FALSE(PathExists(dir / "src/f"));
  EXPECT_EQ(ReadAll(dir / "d/f/a/b.txt"), "b");
}

TEST_F(CopyWorkerTest, MoveToAnotherDeviceCopiesDeletesAndRemovesEmptiedFolders) {
  TestDir shm;
  if (!CopyOnSecondDevice(&shm, dir.path)) GTEST_SKIP() << "no second device";
  CopyWrite(dir / "f/top.txt", "top");
  CopyWrite(dir / "f/a/b/deep.txt", "deep");
  std::filesystem::create_directories(dir / "f/a/empty");
  CopyJob run(TransferKindMove, {dir / "f"}, shm.path);
  run.Go();
  EXPECT_EQ(run.Errors(), 0) << run.FirstError();
  EXPECT_EQ(CopyTree(shm / "f"), (std::vector<std::string>{"a/", "a/b/", "a/b/deep.txt", "a/empty/", "top.txt"}));
  EXPECT_EQ(ReadAll(shm / "f/a/b/deep.txt"), "deep");
  EXPECT_FALSE(PathExists(dir / "f"));  // every folder emptied, deepest first
  EXPECT_EQ(run.t->totalCount, 2);
  EXPECT_EQ(run.t->doneCount, 2);
  EXPECT_EQ(run.t->doneBytes, 7u);
}

TEST_F(CopyWorkerTest, MergingKeepsSkippedSourcesAndTheirFolders) {
  CopyWrite(dir / "s/f/same.txt", "new");
  CopyWrite(dir / "s/f/only.txt", "only");
  CopyWrite(dir / "s/f/sub/in.txt", "in");
  CopyWrite(dir / "d/f/same.txt", "old");
  CopyJob run(TransferKindMove, {dir / "s/f"}, dir / "d", 3);  // skip every existing file
  run.Go();
  EXPECT_EQ(run.Errors(), 0);
  EXPECT_EQ(ReadAll(dir / "d/f/same.txt"), "old");
  EXPECT_EQ(ReadAll(dir / "d/f/only.txt"), "only");
  EXPECT_EQ(ReadAll(dir / "d/f/sub/in.txt"), "in");
  // The skipped file keeps its folder; the emptied sub-folder went.
  EXPECT_EQ(CopyTree(dir / "s"), (std::vector<std::string>{"f/", "f/same.txt"}));
}

TEST_F(CopyWorkerTest, ReplaceAndKeepBothAnswers) {
  struct {
    int answer;
    TransferKind kind;
    std::vector<std::string> want;
    const char* xText;
    bool sourceLeft;
  } cases[] = {
      {1, TransferKindCopy, {"x"}, "new", true},
      {1, TransferKindMove, {"x"}, "new", false},
      {4, TransferKindCopy, {"x", "x (2)"}, "old", true},
      {3, TransferKindMove, {"x"}, "old", true},
  };
  for (const auto& c : cases) {
    TestDir d;
    CopyWrite(d / "s/x", "new");
    CopyWrite(d / "d/x", "old");
    CopyJob run(c.kind, {d / "s/x"}, d / "d", c.answer);
    run.Go();
    EXPECT_EQ(run.Errors(), 0) << c.answer;
    EXPECT_EQ(CopyTree(d / "d"), c.want) << c.answer;  // no temporary is left
    EXPECT_EQ(ReadAll(d / "d/x"), c.xText) << c.answer;
    EXPECT_EQ(PathExists(d / "s/x"), c.sourceLeft) << c.answer;
  }
}

TEST_F(CopyWorkerTest, FailuresAreRecordedAndTheRunGoesOn) {
  CopyWrite(dir / "ok.txt", "ok");
  std::filesystem::create_directories(dir / "d");
  CopyJob run(TransferKindCopy, {dir / "missing", dir / "ok.txt", "/"}, dir / "d");
  run.Go();
  EXPECT_EQ(run.Errors(), 2);
  EXPECT_EQ(run.FirstError(), "File not found.");
  EXPECT_EQ(ReadAll(dir / "d/ok.txt"), "ok");

  CopyJob unlisted(TransferKindCopy, {dir / "ok.txt"}, dir / "no-such-folder");
  unlisted.Go();
  EXPECT_EQ(unlisted.FirstError(), "Could not list the destination.");
  EXPECT_TRUE(unlisted.t->items.IsEmpty());
}

// Small files are copied side by side while the worker creates the folders they go into, and
// a folder whose only file is too large for that (the worker copies it itself, after every
// file in flight) comes between them: many times over, every file arrives once, whole, with
// the count of files done at the total.
TEST_F(CopyWorkerTest, ManySmallFilesInManyFoldersArriveOnce) {
  std::string set = dir / "set";
  for (int d = 0; d < 60; d++) {
    std::string folder = set + "/d" + std::to_string(d);
    for (int f = 0; f < 12; f++) {
      CopyWrite(folder + "/f" + std::to_string(f), std::string((size_t)(d * 7 + f), (char)('a' + f)));
    }
    if (d % 4 == 0) CopyWrite(folder + "/big/large", std::string((1u << 20) + 1, 'L'));
  }
  std::filesystem::create_directories(dir / "out");
  CopyJob run(TransferKindCopy, {set}, dir / "out");
  run.Go();
  EXPECT_EQ(run.Errors(), 0) << run.FirstError();
  EXPECT_EQ(run.t->doneCount, run.t->totalCount);
  EXPECT_EQ(run.t->doneBytes, run.t->totalBytes);
  ASSERT_EQ(CopyTree(dir / "out/set"), CopyTree(set));
  for (const std::string& rel : CopyTree(set)) {
    if (rel.back() != '/') {
      EXPECT_EQ(ReadAll(dir / "out/set/" + rel), ReadAll(set + "/" + rel)) << rel;
    }
  }
}

// A destination inside the source folder, named directly or through a link to a folder of the
// source: the folder is not copied into itself (a copy of it would nest in it), and the source
// stays as it was.
TEST_F(CopyWorkerTest, DestinationInsideTheSourceIsRefused) {
  std::string set = dir / "set";
  for (int i = 0; i < 40; i++) CopyWrite(set + "/d" + std::to_string(i % 4) + "/f" + std::to_string(i), "x");
  std::filesystem::create_directories(set + "/into");
  std::vector<std::string> before = CopyTree(set);
  ASSERT_EQ(symlink((set + "/into").c_str(), (dir / "via").c_str()), 0);
  struct Case {
    const char* name;
    std::string dest;
  } cases[] = {{"direct", set + "/into"}, {"through a link", dir / "via"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CopyJob run(TransferKindCopy, {set}, c.dest, 3);  // skip, should a nested copy meet the first one
    run.Go();
    EXPECT_EQ(run.Errors(), 1);
    EXPECT_EQ(run.FirstError(), "\"set\" can't be copied into itself.");
    EXPECT_EQ(CopyTree(set), before);
  }
}

// Files are copied while the walk of a new folder goes on: one is on disk before the scanning
// ends. A cancel then leaves no file the run had not counted as begun (none at all when it came
// before the first item was begun), no temporary file and no folder the run made.
TEST_F(CopyWorkerTest, CancelWhileFilesAreCopiedDuringTheWalk) {
  cpu_set_t cpus;
  if (sched_getaffinity(0, sizeof cpus, &cpus) != 0 || CPU_COUNT(&cpus) < 2) GTEST_SKIP() << "one core: no copiers";
  std::string set = dir / "set";
  for (int i = 0; i < 3000; i++) CopyWrite(set + "/d" + std::to_string(i % 30) + "/f" + std::to_string(i), "bytes");
  bool sawAhead = false;
  for (int round = 0; round < 5 && !sawAhead; round++) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string out = dir / ("out" + std::to_string(round));
    std::filesystem::create_directories(out);
    CopyJob run(TransferKindCopy, {set}, out);
    std::atomic<bool> finished{false};
    std::thread worker([&] {
      run.Go();
      finished = true;
    });
    bool cancelledWhileScanning = false;
    while (!finished && !cancelledWhileScanning) {
      run.t->mu.Lock();
      bool scanning = run.t->scanning;
      run.t->mu.Unlock();
      if (!scanning) break;
      std::error_code ec;
      for (auto it = std::filesystem::recursive_directory_iterator(out, ec);
           !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().filename().string()[0] == 'f') {
          TransferCancel(run.t);
          cancelledWhileScanning = true;
          break;
        }
      }
    }
    worker.join();
    if (!cancelledWhileScanning) continue;
    sawAhead = true;
    int files = 0;
    for (const std::string& rel : CopyTree(out)) files += rel.back() == '/' ? 0 : 1;
    EXPECT_LE(files, run.t->doneCount);
    if (run.t->doneCount == 0) {
      EXPECT_TRUE(CopyTree(out).empty());
    }
    EXPECT_EQ(run.Errors(), 0) << run.FirstError();
  }
  EXPECT_TRUE(sawAhead) << "no file was copied while the walk went on";
}

// The look at each entry of a large source folder, standing in for the system's: the transfer
// is cancelled from inside the look at entry kCancelAtLook, as a click on Cancel would land while
// the walk looks at the folder.
constexpr int kLooksFolderFiles = 6000;
constexpr int kCancelAtLook = 500;
std::atomic<int> gCopyLooks{0};
std::atomic<FileTransfer*> gCopyLooksCancel{nullptr};

int CopyLookAndCancel(int dirFd, const char* name, int flags, unsigned mask, struct statx* out) {
  if (gCopyLooks.fetch_add(1) + 1 == kCancelAtLook) TransferCancel(gCopyLooksCancel.load());
  return statx(dirFd, name, flags, mask, out);
}

// A cancel while the walk looks at the entries of a large folder stops those looks there (not
// after all 6,000), reports no failure and leaves nothing behind.
TEST_F(CopyWorkerTest, CancelStopsTheLooksAtALargeFolder) {
  std::string set = dir / "set";
  std::filesystem::create_directories(set);
  for (int i = 0; i < kLooksFolderFiles; i++) {
    int fd = open((set + "/f" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
  }
  std::filesystem::create_directories(dir / "out");
  ListLookUpPath forced = ListLookUpForce(kLookUpByCall);  // every look goes through the call
  ListStatCall saved = ReadDirectorySetStatCall(CopyLookAndCancel);
  CopyJob run(TransferKindCopy, {set}, dir / "out");
  gCopyLooks = 0;
  gCopyLooksCancel = run.t;
  run.Go();
  ReadDirectorySetStatCall(saved);
  ListLookUpForce(forced);
  EXPECT_TRUE(TransferCancelled(run.t));
  // Each looking thread finishes the stretch of entries it was in when the cancel came.
  EXPECT_LT(gCopyLooks.load(), kLooksFolderFiles / 2);
  EXPECT_EQ(run.Errors(), 0) << run.FirstError();
  EXPECT_TRUE(CopyTree(dir / "out").empty());
}

TEST_F(CopyWorkerTest, MovedSourceStaysWhenItsCopyFails) {
  TestDir other;
  if (!CopyOnSecondDevice(&other, dir.path)) GTEST_SKIP() << "no second device";
  CopyWrite(dir / "s/a.txt", "0123456789");
  // A child whose files may not grow past 4 bytes (root included): the copy to the other
  // device breaks off, and the source must stay.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {
      4, 4
    };
    setrlimit(RLIMIT_FSIZE, &limit);
    CopyJob run(TransferKindMove, {dir / "s/a.txt"}, other.path);
    run.Go();
    _exit(run.Errors() == 1 && !run.FirstError().empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadAll(dir / "s/a.txt"), "0123456789");
  EXPECT_TRUE(CopyTree(other.path).empty());  // neither a partial file nor a temporary
}

// The conflict question answered from another thread, as the window's timer would.
void CopyAnswerWhenAsked(FileTransfer* t, int answer) {
  for (int i = 0; i < 2000; i++) {
    t->mu.Lock();
    bool waiting = t->conflictWaiting;
    if (waiting) {
      t->conflictAnswer = answer;
      t->conflictWaiting = false;
      t->cv.Broadcast();
    }
    t->mu.Unlock();
    if (waiting) return;
    SleepInMs(5);
  }
  ADD_FAILURE() << "no question came";
  TransferCancel(t);
}

TEST_F(CopyWorkerTest, CancelAnswerRemovesTheEmptyFoldersItMade) {
  std::filesystem::create_directories(dir / "s/A/empty");
  CopyWrite(dir / "s/A/g/h.txt", "h");
  CopyWrite(dir / "s/x", "new");
  CopyWrite(dir / "d/x", "old");
  CopyJob run(TransferKindCopy, {dir / "s/A", dir / "s/x"}, dir / "d");
  std::thread worker([&] { run.Go(); });
  CopyAnswerWhenAsked(run.t, 0);
  worker.join();
  EXPECT_TRUE(TransferCancelled(run.t));
  EXPECT_EQ(run.Errors(), 0);
  EXPECT_EQ(CopyTree(dir / "d"), (std::vector<std::string>{"A/", "A/g/", "A/g/h.txt", "x"}));
  EXPECT_EQ(ReadAll(dir / "d/x"), "old");
}

bool CopyWaiting(FileTransfer* t) {
  t->mu.Lock();
  bool waiting = t->conflictWaiting;
  t->mu.Unlock();
  return waiting;
}

bool CopyFinished(FileTransfer* t) {
  t->mu.Lock();
  bool done = t->done;
  t->mu.Unlock();
  return done;
}

TEST(CopyWorkerView, ClosingTheLastWindowWakesAWorkerWaitingForAnAnswer) {
  TestDir dir;
  CopyWrite(dir / "s/x", "new");
  CopyWrite(dir / "d/x", "old");
  std::unique_ptr<AppView> view{new AppView()};
  std::string list = dir / "s/x" + '\0' + '\0';
  ASSERT_TRUE(AppStartFileTransfer(view.get(), list.data(), S(dir / "d"), true));
  FileTransfer* t = view->transfers[0];
  for (int i = 0; i < 500 && !CopyWaiting(t); i++) SleepInMs(10);
  ASSERT_TRUE(CopyWaiting(t));
  FileTransferHandOff(view.get(), nullptr);
  for (int i = 0; i < 500 && !CopyFinished(t); i++) SleepInMs(10);
  EXPECT_TRUE(CopyFinished(t));
  EXPECT_EQ(ReadAll(dir / "d/x"), "old");
  EXPECT_EQ(ReadAll(dir / "s/x"), "new");
}

TEST(CopyWorkerView, DestroyedViewLeavesAStuckWorkerToFreeItself) { ExpectStuckWorkerFreesItsOwnRecord(); }

TEST(CopyWorkerView, DestroyedViewFreesAWorkerThatEndsInsideItsWait) { ExpectViewFreesAWorkerEndingInsideItsWait(); }

}  // namespace
