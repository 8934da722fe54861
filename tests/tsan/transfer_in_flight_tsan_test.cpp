// The copy worker with many small files in flight on its copier threads, the copier count set
// by the test so that the same runs happen on one core and on many: the tree it makes is the one
// the worker makes alone (bytes, permission bits, times, pipes made anew, the failing link), the
// progress ends at its totals, a question comes up only once every file before it is done and
// none after it has begun, a cancel lets no copy begin and keeps only the files finished before
// it, and a disk that fills part of the way leaves each file whole or absent and counts each
// absent one as a failure. A gate in the copy seam holds copies where a test needs them held,
// so that several files are certainly in flight at once however the threads are scheduled.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/file.h"
#include "test_files.h"
#include "transfer/file_transfer.h"
#include "transfer_thread_run.h"

namespace transfer_in_flight_tsan_test {

// Fewer files than make the worker copy ahead of its walk, so that every copy goes through the
// window of files in flight.
constexpr int kFiles = 600;
constexpr int kFolders = 12;
// Seconds a gate waits for its copies: generous for a loaded two-core machine.
constexpr int kGateSeconds = 30;

std::string Bytes(int i) {
  std::string s((size_t)(1 + i * 2654435761u % 9000), '\0');
  for (size_t k = 0; k < s.size(); k++) s[k] = (char)(k * 13 + (size_t)i);
  return s;
}

std::string Str(base::Str s) { return std::string(s.s ? s.s : "", (size_t)(s.len > 0 ? s.len : 0)); }

// Sets the copier count for one scope and restores the cores' count after it.
struct CopiersScope {
  explicit CopiersScope(int n) { TransferSetCopiersForTest(n); }
  ~CopiersScope() { TransferSetCopiersForTest(-1); }
};

// The copy seam's gate. Copies after the first passFirst wait there: all together once
// holdUntil of them wait (then the gate stays open), or until Open. Every copy begun is recorded,
// and so is every one begun once the gate was opened by Open.
struct Gate {
  std::mutex mu;
  std::condition_variable cv;
  int passFirst = 0;
  int holdUntil = 0;  // 0: only Open lets them go
  int waiting = 0;
  int mostWaiting = 0;
  bool open = false;
  bool openedByTest = false;
  std::vector<std::string> begun;   // destinations, in the order their copies began
  std::vector<std::string> passed;  // those let through before any was held
  int begunAfterOpen = 0;
};
Gate* gGate = nullptr;

void AtGate(FileTransfer*, base::Str dst) {
  Gate* g = gGate;
  std::unique_lock<std::mutex> lock(g->mu);
  g->begun.push_back(Str(dst));
  if (g->open) {
    if (g->openedByTest) g->begunAfterOpen++;
    return;
  }
  if ((int)g->begun.size() <= g->passFirst) {
    g->passed.push_back(Str(dst));
    return;
  }
  g->waiting++;
  g->mostWaiting = std::max(g->mostWaiting, g->waiting);
  if (g->holdUntil > 0 && g->waiting >= g->holdUntil) g->open = true;
  g->cv.notify_all();
  // A gate that waited in vain opens, so that the run ends and the expectations say why.
  if (!g->cv.wait_for(lock, std::chrono::seconds(kGateSeconds), [g] { return g->open; })) g->open = true;
  g->waiting--;
}

struct GateScope {
  Gate gate;
  GateScope(int passFirst, int holdUntil) {
    gate.passFirst = passFirst;
    gate.holdUntil = holdUntil;
    gGate = &gate;
    TransferSetCopyHookForTest(AtGate);
  }
  bool WaitForHeld(int n) {
    std::unique_lock<std::mutex> lock(gate.mu);
    return gate.cv.wait_for(lock, std::chrono::seconds(kGateSeconds), [&] { return gate.waiting >= n; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(gate.mu);
    gate.open = true;
    gate.openedByTest = true;
    gate.cv.notify_all();
  }
  ~GateScope() {
    {
      std::lock_guard<std::mutex> lock(gate.mu);
      gate.open = true;
      gate.cv.notify_all();
    }
    TransferSetCopyHookForTest(nullptr);
    gGate = nullptr;
  }
};

// src/: small files with their own bits and times in a few folders, an empty file, a pipe, a
// link to a file and a link to nothing (which fails to copy). Nothing the worker copies itself:
// it would wait for every file in flight first, and the gate would wait for it in vain.
struct Tree {
  std::string root;
  std::vector<std::string> files;  // relative paths of the small files, in the order made
  explicit Tree(const std::string& dir) : root(dir + "/src") {
    static const mode_t kModes[] = {0644, 0600, 0755, 0640, 0444, 0700};
    for (int d = 0; d < kFolders; d++) std::filesystem::create_directories(root + "/d" + std::to_string(d));
    for (int i = 0; i < kFiles; i++) {
      std::string rel = "d" + std::to_string(i % kFolders) + "/f" + std::to_string(i);
      std::string path = root + "/" + rel;
      std::ofstream(path, std::ios::binary) << Bytes(i);
      chmod(path.c_str(), kModes[i % 6]);
      struct timespec times[2] = {{1600000000 + i, 0}, {1500000000 + i * 7, (long)(i * 1000003 % 1000000000)}};
      utimensat(AT_FDCWD, path.c_str(), times, 0);
      files.push_back(rel);
    }
    std::ofstream(root + "/d0/empty");
    mkfifo((root + "/d2/pipe").c_str(), 0640);
    symlink("../d3/f3", (root + "/d4/to-file").c_str());
    symlink("nowhere", (root + "/d5/broken").c_str());
  }
};

// One entry of a copied tree as a later look sees it.
struct Entry {
  std::string rel;
  mode_t mode;  // type and bits
  long long mtimeSec;
  long nsec;
  std::string bytes;  // regular files
  bool operator==(const Entry& o) const {
    return rel == o.rel && mode == o.mode && mtimeSec == o.mtimeSec && nsec == o.nsec && bytes == o.bytes;
  }
};

std::vector<Entry> Look(const std::string& root) {
  std::vector<Entry> out;
  for (auto& e : std::filesystem::recursive_directory_iterator(root)) {
    struct stat st;
    if (lstat(e.path().c_str(), &st) != 0) continue;
    Entry x{e.path().lexically_relative(root).string(), st.st_mode, 0, 0, ""};
    if (S_ISREG(st.st_mode)) {
      x.mtimeSec = st.st_mtim.tv_sec;
      x.nsec = st.st_mtim.tv_nsec;
      x.bytes = ReadAll(e.path().string());
    }
    out.push_back(x);
  }
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.rel < b.rel; });
  return out;
}

int TemporaryFiles(const std::string& folder) {
  int n = 0;
  for (auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    std::string name = e.path().filename().string();
    if (name.find(".mvx-part") != std::string::npos || name.find(".mvx-new") != std::string::npos) n++;
  }
  return n;
}

struct Progress {
  int count = 0;
  u64 bytes = 0;
  bool shrank = false;
};

void Watch(FileTransfer* t, Progress* p) {
  t->mu.Lock();
  if (t->doneCount < p->count || t->doneBytes < p->bytes) p->shrank = true;
  p->count = t->doneCount;
  p->bytes = t->doneBytes;
  t->mu.Unlock();
}

// The worker alone, then with one, three and seven copiers: the same tree each time. With
// copiers, a gate holds the copies until every thread waits there with one, so that that many
// files are in flight at once before any of them finishes.
TEST(TransferInFlight, SameTreeAsOneFileAfterAnother) {
  TestDir dir;
  Tree src(dir.path);
  std::vector<Entry> alone;
  for (int copiers : {0, 1, 3, 7}) {
    SCOPED_TRACE("copiers " + std::to_string(copiers));
    CopiersScope scope(copiers);
    std::string out = dir / ("out" + std::to_string(copiers));
    GateScope gate(0, copiers > 0 ? copiers + 1 : 0);
    if (copiers == 0) gate.Open();
    Progress seen;
    {
      TransferThreadRun run(src.root, out);
      while (!run.finished) Watch(run.t, &seen);
      run.worker.join();
      Watch(run.t, &seen);
      EXPECT_FALSE(seen.shrank);
      EXPECT_EQ(run.t->totalCount, kFiles + 4);
      EXPECT_EQ(run.t->doneCount, run.t->totalCount);
      EXPECT_EQ(run.t->doneBytes, run.t->totalBytes);
      EXPECT_EQ(run.t->errorCount, 1);  // the link to nothing
      EXPECT_EQ(Str(run.t->firstError).rfind("Could not open the file.", 0), 0u) << Str(run.t->firstError);
    }
    if (copiers > 0) EXPECT_EQ(gate.gate.mostWaiting, copiers + 1) << "files in flight at once";
    std::vector<Entry> tree = Look(out + "/src");
    EXPECT_EQ(TemporaryFiles(out), 0);
    if (copiers == 0) {
      alone = tree;
      // What the worker alone makes is the source's: bytes and times, and bits less the umask.
      mode_t mask = umask(0);
      umask(mask);
      for (const std::string& rel : src.files) {
        struct stat a, b;
        ASSERT_EQ(stat((src.root + "/" + rel).c_str(), &a), 0);
        ASSERT_EQ(stat((out + "/src/" + rel).c_str(), &b), 0) << rel;
        EXPECT_EQ(b.st_mode & 07777, a.st_mode & 07777 & ~mask) << rel;
        EXPECT_EQ(b.st_mtim.tv_sec, a.st_mtim.tv_sec) << rel;
        EXPECT_EQ(b.st_mtim.tv_nsec, a.st_mtim.tv_nsec) << rel;
        EXPECT_TRUE(ReadAll(out + "/src/" + rel) == ReadAll(src.root + "/" + rel)) << rel;
      }
      struct stat st;
      EXPECT_TRUE(lstat((out + "/src/d2/pipe").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
      EXPECT_EQ(ReadAll(out + "/src/d4/to-file"), ReadAll(src.root + "/d3/f3"));
      EXPECT_FALSE(PathExists(out + "/src/d5/broken"));
    } else {
      ASSERT_EQ(tree.size(), alone.size());
      for (size_t i = 0; i < tree.size(); i++) EXPECT_TRUE(tree[i] == alone[i]) << tree[i].rel;
    }
  }
}

// What the test saw while a question was open.
struct Asked {
  std::string name;
  int doneCount;
  u64 doneBytes;
  std::set<std::string> present;  // the names in the destination folder then
};

std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(folder)) out.insert(e.path().filename().string());
  return out;
}

// Files of the source that already exist at the destination, among many new ones, with three
// copiers: each question comes when every file before it in the run's order is done and counted
// (its bytes too) and no file after it has reached the disk; the questions come in that order;
// an answer for all files settles every later one as before.
TEST(TransferInFlight, QuestionsComeInOrderWithEveryEarlierFileDone) {
  constexpr int kEvery = 40;  // every 40th file exists at the destination
  struct Case {
    const char* name;
    int first, firstAll;  // the answer to the first question, and whether it is for all
    int second;           // the answer for all to the second question (0: none asked)
    int questions;
  } cases[] = {
      {"skip once, then replace all", 3, 0, 1, 2},
      {"replace once, then skip all", 1, 0, 3, 2},
      {"keep both for all", 4, 4, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDir dir;
    std::string src = dir / "set", out = dir / "out";
    std::filesystem::create_directories(src);
    std::filesystem::create_directories(out + "/set");
    std::set<std::string> existing;
    for (int i = 0; i < kFiles; i++) {
      std::string name = "f" + std::to_string(i);
      std::ofstream(src + "/" + name, std::ios::binary) << Bytes(i);
      if (i % kEvery == 7) {
        std::ofstream(out + "/set/" + name, std::ios::binary) << "old";
        existing.insert(name);
      }
    }
    CopiersScope scope(3);
    std::vector<Asked> asked;
    std::vector<std::string> itemNames;
    std::vector<u64> itemSizes;
    {
      TransferThreadRun run(src, out);
      FileTransfer* t = run.t;
      for (;;) {
        t->mu.Lock();
        bool waiting = t->conflictWaiting;
        t->mu.Unlock();
        if (!waiting) {
          if (run.finished) break;
          std::this_thread::yield();
          continue;
        }
        Asked a;
        a.present = NamesIn(out + "/set");
        t->mu.Lock();
        a.name = Str(t->conflictPath).substr(Str(t->conflictPath).rfind('/') + 1);
        a.doneCount = t->doneCount;
        a.doneBytes = t->doneBytes;
        int n = (int)asked.size();
        t->conflictAnswer = n == 0 ? c.first : c.second;
        if (n == 0 && c.firstAll) t->conflictAnswerAll = c.firstAll;
        if (n == 1) t->conflictAnswerAll = c.second;
        t->conflictWaiting = false;
        t->cv.Broadcast();
        t->mu.Unlock();
        asked.push_back(a);
      }
      run.worker.join();
      EXPECT_EQ(t->errorCount, 0) << Str(t->firstError);
      EXPECT_EQ(t->doneCount, t->totalCount);
      EXPECT_EQ(t->doneBytes, t->totalBytes);
      for (const TransferItem& item : t->items) {
        if (item.isDir) continue;
        itemNames.push_back(Str(item.src).substr(Str(item.src).rfind('/') + 1));
        itemSizes.push_back(item.size);
      }
    }
    ASSERT_EQ((int)asked.size(), c.questions);
    ASSERT_EQ((int)itemNames.size(), kFiles);
    // The questions in the run's order: the first two files that exist.
    std::vector<std::string> order;
    for (const std::string& name : itemNames) {
      if (existing.count(name)) order.push_back(name);
    }
    for (int q = 0; q < (int)asked.size(); q++) {
      const Asked& a = asked[q];
      EXPECT_EQ(a.name, order[q]) << "question " << q;
      int k = (int)(std::find(itemNames.begin(), itemNames.end(), a.name) - itemNames.begin());
      ASSERT_LT(k, kFiles);
      u64 before = 0;
      for (int i = 0; i < k; i++) before += itemSizes[i];
      EXPECT_EQ(a.doneCount, k + 1) << "question " << q;  // the file asked about is begun
      EXPECT_EQ(a.doneBytes, before) << "question " << q;
      for (int i = 0; i < kFiles; i++) {
        if (existing.count(itemNames[i])) continue;
        EXPECT_EQ(a.present.count(itemNames[i]) == 1, i < k) << "question " << q << ", file " << itemNames[i];
      }
    }
    // The answers applied as before: the first existing file as the first answer says, the
    // others as the answer for all.
    for (int i = 0; i < kFiles; i++) {
      std::string name = "f" + std::to_string(i);
      std::string now = ReadAll(out + "/set/" + name);
      if (!existing.count(name)) {
        EXPECT_TRUE(now == Bytes(i)) << name;
        continue;
      }
      int answer = name == order[0] ? c.first : (c.second ? c.second : c.firstAll);
      EXPECT_EQ(now, answer == 1 ? Bytes(i) : "old") << name;
      EXPECT_EQ(PathExists(out + "/set/" + name + " (2)"), answer == 4) << name;
    }
    EXPECT_EQ(TemporaryFiles(out), 0);
  }
}

// Three copiers and the worker each hold a file at the gate, after the first files went through;
// then the transfer is cancelled and the gate opened. No copy begins after that, the held files
// (past their last look at the cancel) do not reach their names, the files finished before stay
// whole, and the count of files done is those begun, none of them a failure.
TEST(TransferInFlight, CancelBeginsNoFurtherCopy) {
  constexpr int kCopiers = 3;
  TestDir dir;
  std::string src = dir / "set";
  std::filesystem::create_directories(src);
  for (int i = 0; i < kFiles; i++) std::ofstream(src + "/f" + std::to_string(i), std::ios::binary) << Bytes(i);
  CopiersScope scope(kCopiers);
  for (int passFirst : {0, 5, 250}) {
    SCOPED_TRACE("files through first: " + std::to_string(passFirst));
    std::string out = dir / ("out" + std::to_string(passFirst));
    GateScope gate(passFirst, 0);
    TransferThreadRun run(src, out);
    ASSERT_TRUE(gate.WaitForHeld(kCopiers + 1)) << "not every thread reached the gate within " << kGateSeconds << " s";
    TransferCancel(run.t);
    gate.Open();
    run.worker.join();
    EXPECT_EQ(gate.gate.begunAfterOpen, 0);
    std::set<std::string> passed;
    for (const std::string& dst : gate.gate.passed) passed.insert(dst.substr(dst.rfind('/') + 1));
    EXPECT_EQ((int)passed.size(), passFirst);
    std::set<std::string> left =
        std::filesystem::exists(out + "/set") ? NamesIn(out + "/set") : std::set<std::string>{};
    EXPECT_EQ(left, passed);
    for (const std::string& name : left)
      EXPECT_TRUE(ReadAll(out + "/set/" + name) == ReadAll(src + "/" + name)) << name;
    EXPECT_EQ(run.t->doneCount, passFirst + kCopiers + 1);
    EXPECT_EQ(run.t->errorCount, 0) << Str(run.t->firstError);
    if (passFirst == 0) EXPECT_FALSE(std::filesystem::exists(out + "/set")) << "the run's empty folder stays";
  }
}

// The disk is full after the first copies: a kernel copy that stands in for it fails every call
// after the 150th with no space. Each file is whole or absent, each absent one is one failure
// with the system's text, the run goes on to its end with the progress at its totals, and no
// temporary file is left.
std::atomic<int> gCopyCalls{0};
constexpr int kRoomFor = 150;

int64 FullAfterSome(int in, int64* offset, int out, u64 len) {
  if (gCopyCalls.fetch_add(1) >= kRoomFor) {
    errno = ENOSPC;
    return -1;
  }
  loff_t at = *offset;
  ssize_t n = copy_file_range(in, &at, out, nullptr, len, 0);
  if (n > 0) *offset = at;
  return n;
}

int NoClone(int, int) {
  errno = EOPNOTSUPP;
  return -1;
}

TEST(TransferInFlight, DiskFullPartOfTheWay) {
  TestDir dir;
  std::string src = dir / "set", out = dir / "out";
  std::filesystem::create_directories(src);
  for (int i = 0; i < kFiles; i++) {
    std::filesystem::create_directories(src + "/d" + std::to_string(i % kFolders));
    std::ofstream(src + "/d" + std::to_string(i % kFolders) + "/f" + std::to_string(i), std::ios::binary) << Bytes(i);
  }
  CopiersScope scope(3);
  gCopyCalls = 0;
  file::KernelCopyCalls full{NoClone, FullAfterSome, FullAfterSome};
  file::KernelCopyCalls saved = file::KernelCopySetCalls(&full);
  Progress seen;
  int errors = 0, done = 0, total = 0;
  u64 doneBytes = 0, totalBytes = 0;
  std::string firstError;
  {
    TransferThreadRun run(src, out);
    while (!run.finished) Watch(run.t, &seen);
    run.worker.join();
    Watch(run.t, &seen);
    errors = run.t->errorCount;
    done = run.t->doneCount;
    total = run.t->totalCount;
    doneBytes = run.t->doneBytes;
    totalBytes = run.t->totalBytes;
    firstError = Str(run.t->firstError);
  }
  file::KernelCopySetCalls(&saved);
  EXPECT_FALSE(seen.shrank);
  EXPECT_EQ(done, total);
  EXPECT_EQ(doneBytes, totalBytes);
  int arrived = 0;
  for (int i = 0; i < kFiles; i++) {
    std::string rel = "/set/d" + std::to_string(i % kFolders) + "/f" + std::to_string(i);
    if (!PathExists(out + rel)) continue;
    arrived++;
    EXPECT_TRUE(ReadAll(out + rel) == Bytes(i)) << rel << " is not whole";
  }
  EXPECT_EQ(arrived, kRoomFor);
  EXPECT_EQ(errors, kFiles - kRoomFor);
  EXPECT_NE(firstError.find("No space left on device"), std::string::npos) << firstError;
  EXPECT_EQ(TemporaryFiles(out), 0);
}

}  // namespace transfer_in_flight_tsan_test
