// The background scan tree: requests queued once, rescans that keep subfolder listings, the
// priority folder reordering the queue, the depth limit, quitting mid-scan, paths rebuilt from
// parents and trees copied into other arenas.
#include "fs/local/local_scan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/str_util.h"
#include "fs/fs_test_util.h"
#include "fs/local/fs_posix.h"

namespace {

// Records the path of every listing the workers finish; can hold the worker at a gate.
struct Recorder {
  std::mutex m;
  std::vector<std::string> done;
  std::atomic<bool> gateClosed{false};
  std::atomic<bool> atGate{false};
};

void OnListingDone(LocalScanFS* fs, u32 listing, void* context) {
  auto* r = (Recorder*)context;
  {
    std::lock_guard<std::mutex> lock(r->m);
    r->done.push_back(Text(fs->Path(listing)));
  }
  while (r->gateClosed.load()) {
    r->atGate.store(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  r->atGate.store(false);
}

struct LocalScanTest : ::testing::Test {
  TestDir dir;
  base::Arena* entries = ScanArenaNew();
  base::Arena* names = ScanArenaNew();
  Recorder rec;
  FSPosix* fs = CreateFSPosix(entries, names, OnListingDone, &rec);
  bool quit = false;

  // The queue order is what these tests look at: one thread per drive makes it visible.
  LocalScanTest() { fs->scanThreads = 1; }

  ~LocalScanTest() override {
    if (!quit) fs->Quit();
    base::ArenaDelete(entries);
    base::ArenaDelete(names);
  }
  void MakeDirs(std::initializer_list<const char*> rel) {
    for (const char* r : rel) ASSERT_EQ(mkdir((dir / r).c_str(), 0755), 0) << r;
  }
  void WaitIdle() {
    for (int i = 0; i < 20000 && !fs->ScanIdle(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(fs->ScanIdle());
  }
  u32 Request(const std::string& path, ScanScope scope, u32 previous = 0) {
    return fs->RequestDir(fs->PrepareRequest(S(path)), scope, previous);
  }
  // The entry of a child by name, 0 when absent.
  u32 Child(u32 listing, const char* name) {
    for (int i = 0; i < fs->ChildCount(listing); i++) {
      u32 e = fs->ChildAt(listing, i);
      if (Text(fs->Name(e)) == name) return e;
    }
    return 0;
  }
  // Waits until the worker sits at the gate (closed by the test before its request).
  void HoldWorker() {
    for (int i = 0; i < 10000 && !rec.atGate.load(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(rec.atGate.load());
  }
  int TimesDone(const std::string& path) {
    std::lock_guard<std::mutex> lock(rec.m);
    int n = 0;
    for (auto& d : rec.done) n += d == path;
    return n;
  }
};

TEST_F(LocalScanTest, ScansTheWholeTree) {
  MakeDirs({"a", "a/b", "c"});
  ASSERT_TRUE(WriteText(dir / "a/b/f", "12345"));
  u32 root = Request(dir.path, ScanScopeTree);
  WaitIdle();
  u32 a = fs->ChildDir(Child(root, "a"));
  ASSERT_NE(a, 0u);
  u32 b = fs->ChildDir(Child(a, "b"));
  ASSERT_NE(b, 0u);
  EXPECT_EQ(Text(fs->Path(b)), dir / "a/b");
  EXPECT_EQ(fs->Size(Child(b, "f")), 5u);
  EXPECT_TRUE(fs->IsScanned(Child(root, "c")));
  EXPECT_FALSE(fs->IsScanned(Child(root, "..")));
  FileSystemProgress p[4];
  ASSERT_EQ(fs->GetProgress(p, 4), 1);
  EXPECT_EQ(p[0].folders, 4u);
  EXPECT_EQ(p[0].files, 1u);
  EXPECT_EQ(p[0].bytes, 5u);
  EXPECT_FALSE(p[0].busy);
  EXPECT_TRUE(str::StartsWith(p[0].driveKey, "posix:"));
}

// Several threads per drive read independent folders side by side: the tree, the counts and
// the bytes are those of one thread.
TEST_F(LocalScanTest, SeveralThreadsGiveTheTreeOfOne) {
  for (int f = 0; f < 12; f++) {
    std::string d = "d" + std::to_string(f);
    ASSERT_EQ(mkdir((dir / d).c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir / (d + "/sub")).c_str(), 0755), 0);
    for (int i = 0; i < 20; i++) {
      ASSERT_TRUE(WriteText(dir / (d + "/f" + std::to_string(i)), std::string((size_t)(f * 7 + i), 'x')));
      ASSERT_TRUE(WriteText(dir / (d + "/sub/g" + std::to_string(i)), std::string((size_t)i, 'y')));
    }
  }
  struct Result {
    FileSystemProgress p;
    std::vector<std::string> rows;  // path, kind and size of every entry, sorted
  };
  auto scan = [&](int threads) {
    base::Arena* e = ScanArenaNew();
    base::Arena* n = ScanArenaNew();
    FSPosix* f = CreateFSPosix(e, n, nullptr, nullptr);
    f->scanThreads = threads;
    Result r{};
    u32 root = f->RequestDir(f->PrepareRequest(S(dir.path)), ScanScopeTree, 0);
    for (int i = 0; i < 20000 && !f->ScanIdle(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(f->ScanIdle());
    EXPECT_EQ(f->GetProgress(&r.p, 1), 1);
    std::vector<std::pair<u32, std::string>> todo{{root, ""}};
    while (!todo.empty()) {
      auto [listing, prefix] = todo.back();
      todo.pop_back();
      for (int i = 0; i < f->ChildCount(listing); i++) {
        u32 c = f->ChildAt(listing, i);
        std::string name = prefix + "/" + Text(f->Name(c));
        r.rows.push_back(name + (f->IsDir(c) ? " dir " : " file ") + std::to_string(f->Size(c)));
        if (u32 sub = f->ChildDir(c)) todo.push_back({sub, name});
      }
    }
    std::sort(r.rows.begin(), r.rows.end());
    f->Quit();
    base::ArenaDelete(e);
    base::ArenaDelete(n);
    return r;
  };
  Result one = scan(1), four = scan(4);
  EXPECT_EQ(four.p.files, one.p.files);
  EXPECT_EQ(four.p.folders, one.p.folders);
  EXPECT_EQ(four.p.bytes, one.p.bytes);
  EXPECT_EQ(one.p.folders, 25u);
  EXPECT_EQ(one.p.files, 480u);
  EXPECT_EQ(four.rows, one.rows);
}

TEST_F(LocalScanTest, SecondRequestForQueuedFolderIsNotQueuedAgain) {
  MakeDirs({"first", "x"});
  rec.gateClosed = true;
  Request(dir / "first", ScanScopeDir);
  HoldWorker();  // the worker is busy with "first"
  u32 one = Request(dir / "x", ScanScopeDir);
  u32 two = Request(dir / "x", ScanScopeTree);
  EXPECT_EQ(one, two);
  rec.gateClosed = false;
  WaitIdle();
  EXPECT_EQ(TimesDone(dir / "x"), 1);
}

TEST_F(LocalScanTest, RescanOfOneFolderKeepsSubfolderIds) {
  MakeDirs({"a", "a/deep", "b"});
  u32 root = Request(dir.path, ScanScopeTree);
  WaitIdle();
  u32 a = fs->ChildDir(Child(root, "a"));
  u32 b = fs->ChildDir(Child(root, "b"));
  ASSERT_NE(a, 0u);
  MakeDirs({"new"});
  int deepBefore = TimesDone(dir / "a/deep");
  u32 again = Request(dir.path, ScanScopeDir, root);
  WaitIdle();
  ASSERT_NE(again, root);
  EXPECT_EQ(fs->ChildDir(Child(again, "a")), a);
  EXPECT_EQ(fs->ChildDir(Child(again, "b")), b);
  EXPECT_NE(fs->ChildDir(Child(again, "new")), 0u);  // new folders are scanned
  EXPECT_EQ(TimesDone(dir / "a/deep"), deepBefore);  // kept folders are not read again
  // Names met before are shared with the previous listing.
  EXPECT_EQ(fs->Name(Child(again, "a")).s, fs->Name(Child(root, "a")).s);
  u32 tree = Request(dir.path, ScanScopeTree, again);
  WaitIdle();
  EXPECT_NE(fs->ChildDir(Child(tree, "a")), a);
  EXPECT_EQ(TimesDone(dir / "a/deep"), deepBefore + 1);
}

TEST_F(LocalScanTest, PriorityFolderIsScannedFirst) {
  // Ten siblings, so the queue order alone puts q first only by chance.
  MakeDirs({"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "q", "r", "q/q1", "q/q2", "a0/p1", "r/r1"});
  rec.gateClosed = true;
  Request(dir.path, ScanScopeTree);
  HoldWorker();  // root done, its ten subfolders queued
  fs->SetPriorityDir(S(dir / "q"));
  rec.gateClosed = false;
  WaitIdle();
  std::lock_guard<std::mutex> lock(rec.m);
  ASSERT_EQ(rec.done.size(), 15u);
  EXPECT_EQ(rec.done[0], dir.path);
  EXPECT_EQ(rec.done[1], dir / "q");
  std::vector<std::string> next(rec.done.begin() + 2, rec.done.begin() + 4);
  std::sort(next.begin(), next.end());
  EXPECT_EQ(next, (std::vector<std::string>{dir / "q/q1", dir / "q/q2"}));
}

TEST_F(LocalScanTest, DeepFoldersAreNotDescended) {
  std::string p = dir.path;
  int seps = 0;
  for (char c : p) seps += c == '/';
  std::string rel;
  for (int depth = seps; depth <= 257; depth++) {
    rel += rel.empty() ? "d" : "/d";
    ASSERT_EQ(mkdir((dir / rel).c_str(), 0755), 0);
  }
  u32 cur = Request(dir.path, ScanScopeTree);
  WaitIdle();
  // Walk down: the listing with 256 separators keeps its subfolder at kind 2.
  int depth = seps;
  u32 entry = 0;
  while ((entry = Child(cur, "d")) != 0 && fs->ChildDir(entry)) {
    cur = fs->ChildDir(entry);
    depth++;
  }
  EXPECT_EQ(depth, 256);
  ASSERT_NE(entry, 0u);
  EXPECT_TRUE(fs->IsDir(entry));
  EXPECT_EQ(fs->EntryOf(entry)->kind, kScanDirNoDescend);  // listed, never queued
  EXPECT_FALSE(fs->IsLink(entry));                         // too deep is not a link
}

TEST_F(LocalScanTest, IdsAndPaths) {
  MakeDirs({"a"});
  u32 root = fs->ListDir(S(dir.path), FSListForDisplay);
  ASSERT_NE(root, 0u);
  EXPECT_EQ(root & 1, 0u);
  EXPECT_TRUE(fs->IsDir(root));
  int n = fs->ChildCount(root);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(fs->ChildAt(root, n), 0u);
  u32 a = Child(root, "a");
  EXPECT_EQ(a & 1, 1u);
  EXPECT_EQ(fs->ChildCount(a), 0);   // an entry id is not a listing
  EXPECT_EQ(fs->Name(root).len, 0);  // a listing id is not an entry
  EXPECT_EQ(fs->Name(0).len, 0);
  EXPECT_EQ(fs->ChildCount(0x7FFFFFF0u), 0);
  // A folder directly under "/" gets a single separator.
  ScanEntries* top = fs->ScanAllocEntries("/", nullptr);
  ScanEntries* child = fs->ScanAllocChildListing(base::ArenaStrDup(names, "etc"), top);
  EXPECT_EQ(Text(fs->ScanEntriesPath(child)), "/etc");
}

TEST_F(LocalScanTest, QuitWhileReadingLargeFolder) {
  MakeDirs({"big"});
  for (int i = 0; i < 3000; i++) ASSERT_TRUE(WriteText(dir / ("big/f" + std::to_string(i)), ""));
  Request(dir / "big", ScanScopeTree);
  auto start = std::chrono::steady_clock::now();
  fs->Quit();
  quit = true;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(LocalScanTest, RequestsAfterQuitBeginAreNeverFilled) {
  MakeDirs({"a"});
  AtomicBoolSet(&fs->quit, true);
  u32 l = Request(dir.path, ScanScopeTree);
  EXPECT_NE(l, 0u);
  EXPECT_EQ(fs->ChildCount(l), 0);
  EXPECT_TRUE(fs->ScanIdle());
}

TEST_F(LocalScanTest, CopyTreesLinksRootsCopiedEarlier) {
  MakeDirs({"a", "a/b", "c"});
  ASSERT_TRUE(WriteText(dir / "a/b/f", "xyz"));
  u32 root = Request(dir.path, ScanScopeTree);
  WaitIdle();
  u32 a = fs->ChildDir(Child(root, "a"));
  base::Arena* e2 = ScanArenaNew();
  base::Arena* n2 = ScanArenaNew();
  u32 ids[3] = {a, root, 12345};  // a is copied first; root's child "a" links to that copy
  fs->CopyTrees(ids, 3, e2, n2, nullptr);
  EXPECT_EQ(ids[2], 0u);
  fs->UseArenas(e2, n2);
  EXPECT_EQ(Text(fs->Path(ids[0])), dir / "a");
  EXPECT_EQ(fs->ChildDir(Child(ids[1], "a")), ids[0]);
  u32 b = fs->ChildDir(Child(ids[0], "b"));
  ASSERT_NE(b, 0u);
  EXPECT_EQ(Text(fs->Path(b)), dir / "a/b");
  EXPECT_EQ(fs->Size(Child(b, "f")), 3u);
  fs->Quit();
  quit = true;
  base::ArenaDelete(e2);
  base::ArenaDelete(n2);
}

}  // namespace
