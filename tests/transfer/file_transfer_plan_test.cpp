// Destination planning on temporary trees: free names, planned destinations, the folder walk,
// stats of archive members (a store-like source), the conflict exchange across two threads,
// "replace if newer", the replace commit and copy progress.
#include "transfer/file_transfer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "fs/archive_test_util.h"
#include "fs/data_root.h"
#include "fs/fs_test_util.h"
#include "fs/s3/s3_test_stores.h"
#include "http_test_server.h"
#include "test_str.h"
#include "transfer/local_files.h"

namespace {

// A zeroed record as a starter makes it, freed with the record's own lifetime function.
struct PlanTransfer {
  FileTransfer* t;
  explicit PlanTransfer(TransferKind kind = TransferKindCopy) : t(TransferNew(kind)) {}
  ~PlanTransfer() { TransferFree(t); }
  FileTransfer* operator->() const { return t; }
  int Errors() const { return t->errorCount; }
  std::string FirstError() const { return Text(t->firstError); }
};

// Heap result of UniqueDest as text ("" for none), freed here.
std::string Unique(const std::string& folder, const std::string& name, const PlannedDsts* planned,
                   bool* listFailed = nullptr) {
  base::Str r = UniqueDest(S(folder), S(name), planned, listFailed);
  std::string out = Text(r);
  base::StrFree(r);
  return out;
}

void Mkdir(const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0755), 0) << p; }

// Sets a file's modification time to whole seconds plus nanoseconds.
void SetTime(const std::string& p, time_t sec, long nsec) {
  struct timespec t[2] = {{0, UTIME_OMIT}, {sec, nsec}};
  ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), t, 0), 0);
}

// The items of a walk as destination (relative to base) -> "dir"/"file size"/"+exists".
std::map<std::string, std::string> ItemsBelow(FileTransfer* t, const std::string& base) {
  std::map<std::string, std::string> out;
  for (const TransferItem& it : t->items) {
    std::string dst = Std(it.dst);
    std::string rel = dst.compare(0, base.size(), base) == 0 ? dst.substr(base.size()) : dst;
    out[rel] = (it.isDir ? std::string("dir") : "file " + std::to_string(it.size)) + (it.exists ? " +exists" : "");
  }
  return out;
}

}  // namespace

// --- Names ---

TEST(TransferSourceName, LastComponentOfEveryKindOfPath) {
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {
      {"/a/b", "b"},
      {"/a/b//", "b"},
      {"/a/b\\", "b"},
      {"/", ""},
      {"C:", "C"},
      {"C:\\", "C"},
      {"s3://acct/dir/", "dir"},
      {"archive:///x/y.zip!", "y.zip"},
      {"archive:///x/y.zip!/in/f.txt", "f.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(TransferSourceNameTemp(S(c.path))), c.name) << c.path;
}

TEST(UniqueDest, FreeNamesAvoidExistingAndPlannedNames) {
  TestDir dir;
  for (const char* f : {"a.txt", "archive.tar.gz", ".profile", "x", "dir"}) ASSERT_TRUE(WriteText(dir / f, "e"));
  PlannedDsts planned{};
  planned.caseSensitive = true;
  PlannedAdd(&planned, S(dir / "a (2).txt"));
  struct Case {
    const char* name;
    const char* want;
  } cases[] = {
      {"a.txt", "a (3).txt"},  // a (2).txt is planned by another item
      {"archive.tar.gz", "archive.tar (2).gz"},
      {".profile", ".profile (2)"},
      {"x", "x (2)"},
      {"new.txt", "new.txt"},
  };
  for (const Case& c : cases) {
    bool failed = true;
    EXPECT_EQ(Unique(dir.path, c.name, &planned, &failed), dir / c.want) << c.name;
    EXPECT_FALSE(failed);
  }
  // Without the planned list, a (2).txt is free again.
  EXPECT_EQ(Unique(dir.path, "a.txt", nullptr), dir / "a (2).txt");
  PlannedFree(&planned);
}

TEST(UniqueDest, GivesUpAfterVariant9999) {
  TestDir dir;
  ASSERT_TRUE(WriteText(dir / "n.txt", "e"));
  PlannedDsts planned{};
  planned.caseSensitive = true;
  for (int n = 2; n <= 9998; n++) planned.taken.Append(base::StrDup(S(dir / ("n (" + std::to_string(n) + ").txt"))));
  PlannedSortTaken(&planned);
  bool failed = true;
  EXPECT_EQ(Unique(dir.path, "n.txt", &planned, &failed), dir / "n (9999).txt");
  ASSERT_TRUE(WriteText(dir / "n (9999).txt", "e"));
  EXPECT_EQ(Unique(dir.path, "n.txt", &planned, &failed), "");
  EXPECT_FALSE(failed);  // taken everywhere, not unlistable
  PlannedFree(&planned);
}

TEST(UniqueDest, UnlistableFolderSetsTheFlag) {
  ArchiveTestEnv env;
  bool failed = false;
  EXPECT_EQ(Unique(ArchiveRoot(env / "none.zip"), "a.txt", nullptr, &failed), "");
  EXPECT_TRUE(failed);
}

TEST(PlannedDsts, AddedKeepsOneSortedCopyAndHasSearchesBothLists) {
  PlannedDsts planned{};
  planned.caseSensitive = true;
  for (const char* p : {"/d/c", "/d/a", "/d/c", "/d/b"}) PlannedAdd(&planned, S(p));
  ASSERT_EQ(planned.added.len, 3);
  EXPECT_EQ(Std(planned.added[0]), "/d/a");
  EXPECT_EQ(Std(planned.added[2]), "/d/c");
  planned.taken.Append(base::StrDup(S("/d/z")));
  planned.taken.Append(base::StrDup(S("/d/y")));
  PlannedSortTaken(&planned);
  EXPECT_TRUE(PlannedHas(&planned, S("/d/y")));
  EXPECT_TRUE(PlannedHas(&planned, S("/d/b")));
  EXPECT_FALSE(PlannedHas(&planned, S("/d/B")));  // local names compare exactly
  EXPECT_FALSE(PlannedHas(nullptr, S("/d/a")));
  PlannedFree(&planned);
}

TEST(TransferLocalNameOk, RefusesOnlyStoreNamesALocalFolderCannotHold) {
  struct Case {
    TransferKind kind;
    const char* src;
    const char* dst;
    const char* name;
    bool ok;
  } cases[] = {
      {TransferKindCopy, "s3://acct/f", "/tmp/d", "a\\b", false},
      {TransferKindCopy, "s3://acct/f", "/tmp/d", "..", false},
      {TransferKindCopy, "s3://acct/f", "s3://other/d", "a\\b", true},
      {TransferKindCopy, "/src/f", "/tmp/d", "a\\b", true},
      {TransferKindArchive, "s3://acct/f", "/tmp/d", "a\\b", true},
      {TransferKindCopy, "s3://acct/f", "/tmp/d", "plain", true},
  };
  for (const Case& c : cases) {
    PlanTransfer t(c.kind);
    EXPECT_EQ(TransferLocalNameOk(t.t, S(c.src), S(c.dst), S(c.name)), c.ok) << c.name << " " << c.dst;
    EXPECT_EQ(t.Errors(), c.ok ? 0 : 1);
    std::string want = c.ok ? "" : "\"" + std::string(c.name) + "\" can't be a file name here, so it was not copied.";
    EXPECT_EQ(t.FirstError(), want);
  }
}

// --- Stats ---

TEST(SourceStat, LocalPathsAndArchiveMembersFromOneCachedListing) {
  ArchiveTestEnv env;
  Mkdir(env / "src");
  Mkdir(env / "src/sub");
  ASSERT_TRUE(WriteText(env / "src/sub/f.txt", "12345"));
  ASSERT_TRUE(WriteText(env / "src/sub/g.txt", "12"));
  ASSERT_TRUE(Sh("cd " + Quote(env / "src") + " && tar cf ../a.tar sub"));
  SourceStatCache cache{};
  bool isDir = true;
  u64 size = 1, mtime = 1;
  EXPECT_TRUE(SourceStat(&cache, S(env / "src/sub/f.txt"), &isDir, &size, &mtime));
  EXPECT_FALSE(isDir);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(mtime, 0u);  // local times are read when needed
  EXPECT_TRUE(SourceStat(&cache, S(env / "src/sub"), &isDir, &size, &mtime));
  EXPECT_TRUE(isDir);
  EXPECT_FALSE(SourceStat(&cache, S(env / "src/none"), &isDir, &size, &mtime));

  std::string root = ArchiveRoot(env / "a.tar");
  EXPECT_TRUE(SourceStat(&cache, S(root + "/sub/f.txt"), &isDir, &size, &mtime));
  EXPECT_EQ(Std(cache.parent), root + "/sub");
  EXPECT_EQ(size, 5u);
  EXPECT_NE(mtime, 0u);
  base::Str listedAt = cache.entries.len > 0 ? cache.entries[0].name : base::Str();
  EXPECT_TRUE(SourceStat(&cache, S(root + "/sub/g.txt"), &isDir, &size, &mtime));
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(cache.entries.len > 0 ? cache.entries[0].name.s : nullptr, listedAt.s);  // not listed again
  EXPECT_FALSE(SourceStat(&cache, S(root + "/sub/none"), &isDir, &size, &mtime));
  EXPECT_TRUE(SourceStat(&cache, S(root + "/sub"), &isDir, &size, &mtime));
  EXPECT_TRUE(isDir);
  SourceStatCacheFree(&cache);
}

// --- The folder walk ---

TEST(EnumerateDir, MergesIntoAnExistingFolderAndRenamesKindClashes) {
  TestDir dir;
  for (const char* d : {"src", "src/sub", "src/clash", "dst", "dst/src", "dst/src/sub"}) Mkdir(dir / d);
  ASSERT_TRUE(WriteText(dir / "src/f.txt", "12345"));
  ASSERT_TRUE(WriteText(dir / "src/sub/g", "123"));
  ASSERT_TRUE(WriteText(dir / "src/clash/h", "1"));
  ASSERT_TRUE(WriteText(dir / "dst/src/f.txt", "old"));
  ASSERT_TRUE(WriteText(dir / "dst/src/clash", "a file where a folder comes"));
  ASSERT_EQ(symlink("f.txt", (dir / "src/link").c_str()), 0);
  DestEntry existing{S("src"), true, 0, 0};
  PlanTransfer t;
  EnumerateDir(t.t, S(dir / "src"), S(dir / "dst/src"), 0, true, &existing);
  std::map<std::string, std::string> want = {
      {"", "dir +exists"},   {"/f.txt", "file 5 +exists"}, {"/sub", "dir +exists"}, {"/sub/g", "file 3"},
      {"/clash (2)", "dir"}, {"/clash (2)/h", "file 1"},   {"/link", "file 5"},  // a link to a file arrives as the
                                                                                 // file's content
  };
  EXPECT_EQ(ItemsBelow(t.t, dir / "dst/src"), want);
  EXPECT_EQ(t->totalBytes, 14u);
  EXPECT_EQ(t.Errors(), 0);
  for (const TransferItem& it : t->items) EXPECT_TRUE(it.sameDrive);
  const TransferItem* f = nullptr;
  for (const TransferItem& it : t->items) {
    if (Std(it.dst) == dir / "dst/src/f.txt") f = &it;
  }
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->dstSize, 3u);
  EXPECT_EQ(Std(f->src), dir / "src/f.txt");
}

// Links to folders and folders too deep to walk stay where they are and are counted as
// failures, so the summary never presents a partial copy as complete.
TEST(EnumerateDir, LinksToFoldersAndTooDeepFoldersAreRecordedFailures) {
  TestDir dir;
  Mkdir(dir / "src");
  Mkdir(dir / "outside");
  ASSERT_EQ(symlink((dir / "outside").c_str(), (dir / "src/dirlink").c_str()), 0);
  std::string deep = dir / "src";
  for (int i = 1; i <= 257; i++) {
    deep += "/d";
    Mkdir(deep);
    if (i == 256) {
      ASSERT_TRUE(WriteText(deep + "/at256", "x"));
    }
  }
  ASSERT_TRUE(WriteText(deep + "/at257", "x"));
  PlanTransfer t;
  EnumerateDir(t.t, S(dir / "src"), S(dir / "dst"), 0, false, nullptr);
  EXPECT_EQ(t.Errors(), 2);
  bool at256 = false, at257 = false, link = false;
  for (const TransferItem& it : t->items) {
    std::string d = Std(it.dst);
    at256 |= d.size() > 6 && d.compare(d.size() - 6, 6, "/at256") == 0;
    at257 |= d.size() > 6 && d.compare(d.size() - 6, 6, "/at257") == 0;
    link |= d == dir / "dst/dirlink";
  }
  EXPECT_TRUE(at256);
  EXPECT_FALSE(at257);
  EXPECT_FALSE(link);
}

// An S3 stand-in whose every folder holds files and a folder of the same name again, as a
// server-side loop does: each prefix lists files and the prefix + folder + "/".
struct LoopStore {
  TestDir dir;
  TestHttpServer server;
  TestS3Stores stores;
  LoopStore(std::string folder, int files)
      : server([folder, files](const TestHttpRequest& r, TestHttpConn& conn) {
          std::string prefix;
          size_t at = r.target.find("&prefix=");
          if (at != std::string::npos) prefix = r.target.substr(at + 8);
          for (size_t i; (i = prefix.find("%2F")) != std::string::npos;) prefix.replace(i, 3, "/");
          std::string body = "<ListBucketResult><IsTruncated>false</IsTruncated>";
          for (int i = 0; i < files; i++)
            body += "<Contents><Key>" + prefix + "file-" + std::to_string(i) + ".txt</Key><Size>1</Size></Contents>";
          body += "<CommonPrefixes><Prefix>" + prefix + folder + "/</Prefix></CommonPrefixes></ListBucketResult>";
          conn.Respond(200, body);
        }),
        stores({{"loop", TestS3Store{"AK", "SK", "b", server.Url("")}}}) {
    FsSetDataRoot(S(dir / "data"));
  }
  ~LoopStore() { FsSetDataRoot(base::Str()); }
  // How many folders deep the walk went below the first.
  static int Depth(FileTransfer* t) {
    int most = 0;
    for (const TransferItem& it : t->items) {
      if (it.isDir) most = std::max(most, (int)std::count(it.src.s, it.src.s + it.src.len, '/'));
    }
    return most - (int)std::count(t->items[0].src.s, t->items[0].src.s + t->items[0].src.len, '/');
  }
};

// A store folder that contains itself stops at a path no local folder could take, long before
// the depth limit, with one failure that says where.
TEST(EnumerateDir, AStoreLoopStopsAtAPathLongerThanTheSystemTakes) {
  std::string name(200, 'n');
  LoopStore store(name, 3);
  PlanTransfer t;
  // The walk makes nothing at the destination; a short one leaves the source's path the longer.
  EnumerateDir(t.t, S("s3://loop/" + name), S("/d"), 0, false, nullptr);
  EXPECT_EQ(t.Errors(), 1);
  EXPECT_EQ(t.FirstError(), "\"" + name + "\" lies under a path longer than 4,096 bytes, so it was not copied.");
  // 210 bytes at the top and 201 more a level: the 20th folder below passes 4,096.
  EXPECT_EQ(LoopStore::Depth(t.t), 19);
  EXPECT_EQ(t->items.len, 20 * 4);
}

// Its items and the bytes of their paths are bounded too: the first limit met stops every walk
// of the run with one failure (limits lowered, so that a few hundred items meet them).
TEST(EnumerateDir, AStoreLoopStopsAtItsItemAndPathLimits) {
  struct Case {
    int items;
    u64 pathBytes;
    const char* error;
  } cases[] = {
      {500, 0, "The folders hold more than 500 items, so the rest was not copied."},
      {0, 204800, "The folders' paths come to more than 200.0 kB, so the rest was not copied."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    LoopStore store("loop", 10);
    TransferSetStoreWalkLimitsForTest(c.items, c.pathBytes);
    PlanTransfer t;
    EnumerateDir(t.t, S("s3://loop/loop"), S("/d"), 0, false, nullptr);
    TransferSetStoreWalkLimitsForTest(0, 0);
    EXPECT_EQ(t.Errors(), 1);
    EXPECT_EQ(t.FirstError(), c.error);
    u64 bytes = 0;
    for (const TransferItem& it : t->items) bytes += (u64)it.src.len + (u64)it.dst.len;
    if (c.items > 0) EXPECT_EQ(t->items.len, c.items);
    if (c.pathBytes > 0) EXPECT_LT(bytes, c.pathBytes + 2 * 4096);
    EXPECT_LT(LoopStore::Depth(t.t), 100);
  }
}

TEST(EnumerateDir, ArchiveFoldersAreWalkedWithTheListingsSizesAndTimes) {
  ArchiveTestEnv env;
  Mkdir(env / "src");
  Mkdir(env / "src/sub");
  Mkdir(env / "src/sub/in");
  ASSERT_TRUE(WriteText(env / "src/sub/plain", "22"));
  ASSERT_TRUE(WriteText(env / "src/sub/in/deeper", "333"));
  ASSERT_TRUE(Sh("cd " + Quote(env / "src") + " && tar cf ../a.tar sub"));
  std::string root = ArchiveRoot(env / "a.tar");
  PlanTransfer t;
  EnumerateDir(t.t, S(root + "/sub"), S(env / "dst"), 0, false, nullptr);
  std::map<std::string, std::string> want = {
      {"", "dir"}, {"/plain", "file 2"}, {"/in", "dir"}, {"/in/deeper", "file 3"}};
  EXPECT_EQ(ItemsBelow(t.t, env / "dst"), want);
  EXPECT_EQ(t.Errors(), 0);
  for (const TransferItem& it : t->items) {
    if (!it.isDir) {
      EXPECT_NE(it.srcTime, 0u);  // times come from the listing
      EXPECT_EQ(Std(it.src).rfind(root + "/sub/", 0), 0u) << Std(it.src);
    }
  }
}

// Names that a store may hold but a local folder cannot are refused before anything is asked
// of either side.
TEST(EnumerateAdd, StoreNamesALocalFolderCannotHoldAreRefused) {
  PlanTransfer t;
  EnumCtx ctx{t.t, S("s3://acct/dir"), S("/tmp/dst"), 0, false, nullptr, true};
  EXPECT_TRUE(EnumerateAdd(&ctx, S("back\\slash"), false, false, 1, 5));
  EXPECT_TRUE(EnumerateAdd(&ctx, S("plain/"), false, false, 2, 6));
  ASSERT_EQ(t->items.len, 1);
  EXPECT_EQ(Std(t->items[0].src), "s3://acct/dir/plain");
  EXPECT_EQ(Std(t->items[0].dst), "/tmp/dst/plain");
  EXPECT_EQ(t->items[0].srcTime, 6u);
  EXPECT_EQ(t.Errors(), 1);
  EXPECT_EQ(t.FirstError(), "\"back\\slash\" can't be a file name here, so it was not copied.");
  TransferCancel(t.t);
  EXPECT_FALSE(EnumerateAdd(&ctx, S("more"), false, false, 1, 1));  // a cancel stops the listing
  EXPECT_EQ(t->items.len, 1);
}

TEST(EnumerateDir, ACancelledTransferAddsNothing) {
  TestDir dir;
  Mkdir(dir / "src");
  ASSERT_TRUE(WriteText(dir / "src/f", "1"));
  PlanTransfer t;
  t->cancel = true;
  EnumerateDir(t.t, S(dir / "src"), S(dir / "dst"), 0, false, nullptr);
  EXPECT_EQ(t->items.len, 0);
}

TEST(TransferAddItem, AMissingPathAddsNothing) {
  PlanTransfer t;
  TransferAddItem(t.t, base::StrDup(S("/a")), base::Str(), false, 7, 0, false, nullptr);
  EXPECT_EQ(t->items.len, 0);
  EXPECT_EQ(t->totalBytes, 0u);
}

// --- Conflicts ---

// "Replace if newer" compares times to the tick: 2.5 s newer replaces even where both times
// truncated to whole seconds would differ by 2 s only.
TEST(TransferResolveConflict, ReplaceIfNewerNeedsMoreThanTwoSeconds) {
  TestDir dir;
  std::string in = dir / "in", old = dir / "old";  // the items borrow these paths
  ASSERT_TRUE(WriteText(dir / "in", "new"));
  ASSERT_TRUE(WriteText(dir / "old", "old"));
  struct Case {
    long existingNs;
    time_t incomingSec;
    long incomingNs;
    int answer;
  } cases[] = {
      {0, 1000001, 500000000, 3},          // 1.5 s newer: skipped
      {0, 1000002, 500000000, 1},          // 2.5 s newer: replaced
      {900000000, 1000003, 400000000, 1},  // 2.5 s newer across a second boundary
      {0, 1000002, 0, 3},                  // exactly 2 s: skipped
      {0, 999990, 0, 3},                   // older: skipped
  };
  for (const Case& c : cases) {
    SetTime(dir / "old", 1000000, c.existingNs);
    SetTime(dir / "in", c.incomingSec, c.incomingNs);
    PlanTransfer t;
    t->conflictAnswerAll = 2;  // decided afresh for every file, without asking
    TransferItem item{};
    item.src = S(in);
    item.dst = S(old);
    EXPECT_EQ(TransferResolveConflict(t.t, &item), c.answer) << c.incomingSec << "." << c.incomingNs;
    EXPECT_FALSE(t->conflictWaiting);
  }
  // An existing store file without a time is never replaced by that answer.
  PlanTransfer t;
  t->conflictAnswerAll = 2;
  TransferItem item{};
  item.src = S(in);
  item.dst = S("s3://acct/old");
  EXPECT_EQ(TransferResolveConflict(t.t, &item), 3);
}

namespace {

// Runs TransferResolveConflict on its own thread, as a worker does.
struct ConflictAsker {
  std::atomic<int> answer{-1};
  std::thread thread;
  ConflictAsker(FileTransfer* t, TransferItem* item)
      : thread([this, t, item] { answer = TransferResolveConflict(t, item); }) {}
  ~ConflictAsker() {
    if (thread.joinable()) thread.join();
  }
};

// Waits (at most 10 s) until the worker has published its question.
bool WaitForQuestion(FileTransfer* t) {
  for (int i = 0; i < 1000; i++) {
    t->mu.Lock();
    bool waiting = t->conflictWaiting;
    t->mu.Unlock();
    if (waiting) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void Answer(FileTransfer* t, int answer, int forAll) {
  t->mu.Lock();
  t->conflictAnswer = answer;
  t->conflictAnswerAll = forAll;
  t->conflictWaiting = false;
  t->cv.Signal();
  t->mu.Unlock();
}

}  // namespace

TEST(TransferResolveConflict, QuestionIsPostedAndAnsweredAcrossThreads) {
  TestDir dir;
  std::string in = dir / "in", old = dir / "old";  // the items borrow these paths
  ASSERT_TRUE(WriteText(dir / "in", "12345"));
  ASSERT_TRUE(WriteText(dir / "old", "12"));
  SetTime(dir / "in", 2000000, 0);
  SetTime(dir / "old", 1000000, 0);
  PlanTransfer t;
  TransferItem item{};
  item.src = S(in);
  item.dst = S(old);
  item.size = 5;
  item.dstSize = 2;
  {
    ConflictAsker asker(t.t, &item);
    ASSERT_TRUE(WaitForQuestion(t.t));
    t->mu.Lock();
    EXPECT_EQ(Std(t->conflictPath), dir / "old");
    EXPECT_EQ(t->conflictSrcSize, 5u);
    EXPECT_EQ(t->conflictDstSize, 2u);
    EXPECT_EQ(t->conflictSrcTime, FsFileModTimeExact(S(dir / "in")));
    EXPECT_EQ(t->conflictDstTime, FsFileModTimeExact(S(dir / "old")));
    t->mu.Unlock();
    Answer(t.t, 4, 4);  // keep both, for all remaining files
    asker.thread.join();
    EXPECT_EQ(asker.answer, 4);
  }
  // The answer for all is given without a question.
  ConflictAsker next(t.t, &item);
  next.thread.join();
  EXPECT_EQ(next.answer, 4);
  EXPECT_FALSE(t->conflictWaiting);
}

TEST(TransferResolveConflict, CancelWhileWaitingAndBeforeAskingGivesCancel) {
  TestDir dir;
  std::string in = dir / "in", old = dir / "old";  // the items borrow these paths
  ASSERT_TRUE(WriteText(dir / "in", "1"));
  ASSERT_TRUE(WriteText(dir / "old", "2"));
  PlanTransfer t;
  TransferItem item{};
  item.src = S(in);
  item.dst = S(old);
  {
    ConflictAsker asker(t.t, &item);
    ASSERT_TRUE(WaitForQuestion(t.t));
    t->mu.Lock();
    t->conflictAnswer = 1;  // an answer racing with the cancel loses to it
    t->mu.Unlock();
    TransferCancel(t.t);
    asker.thread.join();
    EXPECT_EQ(asker.answer, 0);
  }
  EXPECT_EQ(TransferResolveConflict(t.t, &item), 0);  // already cancelled: no question
  EXPECT_FALSE(t->conflictWaiting);
}

// --- Replace and progress ---

TEST(TransferCommitReplace, LocalReplaceSwapsTheFinishedFileInOneStep) {
  TestDir dir;
  ASSERT_TRUE(WriteText(dir / "f", "old"));
  ASSERT_TRUE(WriteText(dir / "f.mvx-new", "new"));
  FsFileId tempId{}, finalId{};
  ASSERT_TRUE(FsFileIdOf(S(dir / "f.mvx-new"), &tempId));
  bool deleted = true;
  char err[256] = "";
  EXPECT_TRUE(TransferCommitReplace(S(dir / "f.mvx-new"), S(dir / "f"), &deleted, err, sizeof err));
  EXPECT_FALSE(deleted);  // never a moment without the file
  EXPECT_EQ(ReadText(dir / "f"), "new");
  ASSERT_TRUE(FsFileIdOf(S(dir / "f"), &finalId));
  EXPECT_EQ(finalId.inode, tempId.inode);
  EXPECT_FALSE(PathExists(dir / "f.mvx-new"));

  // A failed commit leaves the old file as it was.
  EXPECT_FALSE(TransferCommitReplace(S(dir / "gone.mvx-new"), S(dir / "f"), &deleted, err, sizeof err));
  EXPECT_FALSE(deleted);
  EXPECT_EQ(ReadText(dir / "f"), "new");
  EXPECT_NE(std::string(err), "");
}

TEST(TransferCommitReplace, ReadOnlyStoreKeepsTheFinalFile) {
  ArchiveTestEnv env;
  Mkdir(env / "src");
  ASSERT_TRUE(WriteText(env / "src/f", "old"));
  ASSERT_TRUE(Sh("cd " + Quote(env / "src") + " && tar cf ../a.tar f"));
  std::string root = ArchiveRoot(env / "a.tar");
  bool deleted = true;
  char err[256] = "";
  EXPECT_FALSE(TransferCommitReplace(S(root + "/f.mvx-new"), S(root + "/f"), &deleted, err, sizeof err));
  EXPECT_FALSE(deleted);
  EXPECT_NE(std::string(err), "");
}

TEST(TransferOnCopyProgress, CountsBytesAndStopsOnCancel) {
  PlanTransfer t;
  EXPECT_TRUE(TransferOnCopyProgress(100, t.t));
  EXPECT_TRUE(TransferOnCopyProgress(20, t.t));
  EXPECT_EQ(t->doneBytes, 120u);
  EXPECT_EQ(t->fileDoneBytes, 120u);
  TransferCancel(t.t);
  EXPECT_FALSE(TransferOnCopyProgress(1, t.t));
}
