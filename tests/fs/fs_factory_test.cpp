// The factory's choice of file system per path, and the wrappers that copy, move, compare,
// delete, stat, create, download and visit through it, with progress and cancel. Local cases
// run in a temporary folder; store paths reach the stores' "Could not connect." answers.
#include "fs/fs_factory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "base/str_util.h"
#include "fs/local/fs_posix.h"
#include "fs/s3/s3_test_stores.h"
#include "fs_test_util.h"

namespace {

// --- The factory ---

TEST(FsFactoryTest, PicksTheFileSystemByPath) {
  struct Case {
    const char* path;
    const char* kind;
  } cases[] = {
      {"/tmp", "posix"},
      {"relative/dir", "posix"},
      {"s3://acct/bucket", "s3"},
      {"PutIO://acct", "putio"},
      {"pixeldrain://acct/x", "pixeldrain"},
      {"sftp://box/home", "sftp"},
      {"s3:/acct", "posix"},
      {"archive://", "posix"},
      {"archive:///x.zip!/a", "archive"},
  };
  base::Arena* arena = base::ArenaNew();
  for (const Case& c : cases) {
    // Each path is tried with an arena and with none, since callers may pass null; the choice of
    // kind must not depend on it.
    for (base::Arena* a : {arena, (base::Arena*)nullptr}) {
      FileSystem* fs = CreateFSForPath(a, c.path);
      ASSERT_TRUE(fs) << c.path;
      EXPECT_EQ(Text(fs->kind), c.kind) << c.path;
      fs->Quit();
    }
  }
  // The arena goes last, after Quit has run on each file system that was created in it.
  base::ArenaDelete(arena);
}

TEST(FsFactoryTest, HeapFileSystemsListOnTheirOwn) {
  TestDir dir;
  WriteText(dir / "one", "1");
  FileSystem* fs = FsxCreateForPath(S(dir.path));
  // The listing is a handle into fs, so its error, children and names have to be read before Quit.
  u32 l = fs->ListDir(S(dir.path), FSListForDisplay);
  ASSERT_EQ(Text(fs->Error(l)), "");
  // One file gives two rows, because a display listing puts ".." in front at index 0.
  ASSERT_EQ(fs->ChildCount(l), 2);
  EXPECT_EQ(Text(fs->Name(fs->ChildAt(l, 0))), "..");
  EXPECT_EQ(Text(fs->Name(fs->ChildAt(l, 1))), "one");
  fs->Quit();
}

TEST(FsFactoryTest, StoresThatCannotBeReachedFailWithTheirText) {
  // Stores whose service does not answer (nothing listens on the loopback's discard port), or
  // that no settings name.
  TestS3Stores stores(
      {{"a", {"AK", "SK", "b", "http://127.0.0.1:9"}}, {"acct", {"AK", "SK", "b", "http://127.0.0.1:9"}}});
  // The two flags are known as soon as the file system exists: they are checked before the first
  // listing, so a store that is down or not configured still reports them.
  struct Case {
    const char* path;
    bool renamable;
    bool sizesListed;
    const char* error;
  } cases[] = {
      {"s3://a/b", false, false, "Could not connect."},
      {"putio://a/b", true, true, "Put.io connection not found."},
      {"pixeldrain://a/b", true, false, "Pixeldrain connection not found."},
      {"sftp://a/b", true, false, "SFTP connection not found."},  // no SFTP store is known here
  };
  for (const Case& c : cases) {
    FileSystem* fs = FsxCreateForPath(c.path);
    EXPECT_EQ(fs->dirsRenamable, c.renamable) << c.path;
    EXPECT_EQ(fs->dirSizesListed, c.sizesListed) << c.path;
    u32 l = fs->ListDir(c.path, FSListForOperation);
    EXPECT_EQ(Text(fs->Error(l)), c.error) << c.path;
    // A fresh buffer for each case, so the text compared below comes from this open or read and
    // not from the case before.
    char err[64] = "";
    FSReader* reader = fs->OpenRead(c.path, err, sizeof err);
    // S3 fails one step later than the others: OpenRead succeeds and the first Read returns a
    // negative count. For the other kinds OpenRead itself returns null. Either way err ends up
    // with the same text as the listing's error.
    if (str::Eq(fs->kind, "s3")) {
      // An S3 reader asks for its first range when it is read.
      ASSERT_NE(reader, nullptr);
      char byte;
      EXPECT_LT(reader->Read(&byte, 1, err, sizeof err), 0);
      // The caller owns the reader and deletes it before the file system quits.
      delete reader;
    } else {
      EXPECT_EQ(reader, nullptr);
    }
    EXPECT_STREQ(err, c.error) << c.path;
    fs->Quit();
  }
}

// --- Copies with progress and cancel ---

struct Progress {
  // Sums the byte counts handed to OnProgress, so it equals the file size only if each call
  // reports the bytes since the last one rather than a running total.
  u64 total = 0;
  int calls = 0;
  int stopAt = 0;  // answer false on this call; 0 never
};

bool OnProgress(u64 bytes, void* ctx) {
  auto* p = (Progress*)ctx;
  p->total += bytes;
  // The count is raised before the comparison, so it starts at 1 and a stopAt of 0 never matches.
  // With stopAt 2 the first call answers true and the second false; the refused call's bytes are
  // already in total.
  return ++p->calls != p->stopAt;
}

TEST(FsWrappersTest, CopyReportsProgressAndCancelLeavesNothing) {
  // Stores whose service does not answer: nothing listens on the loopback's discard port.
  TestS3Stores stores(
      {{"a", {"AK", "SK", "b", "http://127.0.0.1:9"}}, {"acct", {"AK", "SK", "b", "http://127.0.0.1:9"}}});
  TestDir dir;
  // 3145745 bytes is an odd number, so the copy can't divide evenly into chunks of any even size
  // and a shorter last piece is covered too.
  std::string data = PatternBytes(3 * 1048576 + 17);
  ASSERT_TRUE(WriteText(dir / "src", data));
  Progress p;
  char err[256] = "";
  ASSERT_TRUE(FsxCopyFile(S(dir / "src"), S(dir / "dst"), data.size(), 0, OnProgress, &p, err, sizeof err)) << err;
  EXPECT_EQ(ReadText(dir / "dst"), data);
  EXPECT_EQ(p.total, data.size());

  Progress stop;
  // Stopping at the second call rather than the first means one chunk was already accepted, so
  // there is partial output to clean up.
  stop.stopAt = 2;
  EXPECT_FALSE(FsxCopyFile(S(dir / "src"), S(dir / "cancelled"), data.size(), 0, OnProgress, &stop, err, sizeof err));
  // Once the callback has answered false it must not be called again.
  EXPECT_EQ(stop.calls, 2);
  EXPECT_FALSE(PathExists(dir / "cancelled"));
  // Data is written under a temporary name beside the target first, so a cancel has to remove that
  // file as well as keep the final name free.
  EXPECT_FALSE(PathExists(dir / "cancelled.mvx-part"));

  // An existing destination is never replaced.
  ASSERT_TRUE(WriteText(dir / "kept", "old"));
  EXPECT_FALSE(FsxCopyFile(S(dir / "src"), S(dir / "kept"), data.size(), 0, nullptr, nullptr, err, sizeof err));
  EXPECT_NE(err[0], 0);
  EXPECT_EQ(ReadText(dir / "kept"), "old");

  // Across file systems: a store source fails with its own message.
  EXPECT_FALSE(FsxCopyFile("s3://acct/f", S(dir / "from-store"), 1, 0, nullptr, nullptr, err, sizeof err));
  EXPECT_STREQ(err, "Could not connect.");
  EXPECT_FALSE(PathExists(dir / "from-store"));
}

TEST(FsWrappersTest, MoveDeleteAndDrives) {
  TestDir dir;
  ASSERT_TRUE(WriteText(dir / "a", "A"));
  ASSERT_TRUE(WriteText(dir / "b", "B"));
  char err[256] = "";
  // 1 means the move was refused and both files stay; 0 further down means it was done.
  EXPECT_EQ(FsxMoveNative(S(dir / "a"), S(dir / "b"), false, err, sizeof err), 1);
  EXPECT_EQ(ReadText(dir / "b"), "B");
  EXPECT_EQ(FsxMoveNative(S(dir / "a"), S(dir / "c"), false, err, sizeof err), 0);
  EXPECT_FALSE(PathExists(dir / "a"));
  EXPECT_EQ(ReadText(dir / "c"), "A");

  // The second path does not exist yet, as is usual for a copy target, and must still be placed on
  // the drive of its folder.
  EXPECT_TRUE(FsxSameDrive(S(dir / "b"), S(dir / "not-yet")));
  EXPECT_FALSE(FsxSameDrive(S(dir / "b"), "s3://acct/b"));

  ASSERT_EQ(mkdir((dir / "full").c_str(), 0700), 0);
  ASSERT_TRUE(WriteText(dir / "full/x", "x"));
  EXPECT_FALSE(FsxDelete(S(dir / "full"), true, err, sizeof err));  // one folder, never a tree
  EXPECT_TRUE(PathExists(dir / "full/x"));
  EXPECT_TRUE(FsxDelete(S(dir / "c"), false, err, sizeof err));
  EXPECT_FALSE(PathExists(dir / "c"));
  EXPECT_FALSE(FsxDelete("sftp://box/f", false, err, sizeof err));  // no such store
  EXPECT_STREQ(err, "SFTP connection not found.");
}

TEST(FsWrappersTest, CompareFiles) {
  TestDir dir;
  std::string data = PatternBytes(200000);
  std::string other = data;
  // One flipped bit at 123456 makes that offset the only possible answer for the "diff" file.
  other[123456] ^= 0x40;
  WriteText(dir / "a", data);
  WriteText(dir / "same", data);
  WriteText(dir / "diff", other);
  WriteText(dir / "short", data.substr(0, 5000));
  char err[256];
  u64 diff = 99;
  EXPECT_EQ(FsxCompareFiles(S(dir / "a"), S(dir / "same"), &diff, err, sizeof err, nullptr, nullptr), 1);
  EXPECT_EQ(FsxCompareFiles(S(dir / "a"), S(dir / "diff"), &diff, err, sizeof err, nullptr, nullptr), 0);
  EXPECT_EQ(diff, 123456u);
  EXPECT_EQ(FsxCompareFiles(S(dir / "a"), S(dir / "short"), &diff, err, sizeof err, nullptr, nullptr), 0);
  // "short" is the first 5000 bytes of "a", so the files agree until it ends and the difference is
  // its length.
  EXPECT_EQ(diff, 5000u);
  EXPECT_EQ(FsxCompareFiles(S(dir / "a"), S(dir / "missing"), &diff, err, sizeof err, nullptr, nullptr), -1);
  // A failure sets diff back to 0; the 5000 from the call before must not survive.
  EXPECT_EQ(diff, 0u);
  Progress stop;
  stop.stopAt = 1;
  // The files are equal, so 1 would mean the callback's false was ignored. A stopped compare
  // answers -1, the same as a failed one.
  EXPECT_EQ(FsxCompareFiles(S(dir / "a"), S(dir / "same"), &diff, err, sizeof err, OnProgress, &stop), -1);
}

// --- Reading and hashing ---

struct Chunks {
  std::vector<int> sizes;
  std::string bytes;
  bool stop = false;
};

bool OnChunk(const void* data, int n, void* ctx) {
  auto* c = (Chunks*)ctx;
  // The chunk is recorded before the answer is given, so a read stopped at once still shows
  // exactly one chunk.
  c->sizes.push_back(n);
  c->bytes.append((const char*)data, (size_t)n);
  return !c->stop;
}

TEST(FsWrappersTest, ReadChunksAndHashHead) {
  TestDir dir;
  std::string data = PatternBytes(600000);
  WriteText(dir / "f", data);
  char err[256];
  Chunks c;
  ASSERT_TRUE(FsxReadChunks(S(dir / "f"), OnChunk, &c, err, sizeof err));
  EXPECT_EQ(c.bytes, data);
  // 262144 is the largest chunk a callback may be given, so 600000 bytes arrive in at least three.
  for (int n : c.sizes) EXPECT_LE(n, 262144);
  Chunks stopped;
  stopped.stop = true;
  EXPECT_FALSE(FsxReadChunks(S(dir / "f"), OnChunk, &stopped, err, sizeof err));
  EXPECT_EQ(stopped.sizes.size(), 1u);
  EXPECT_FALSE(FsxReadChunks(S(dir / "missing"), OnChunk, &c, err, sizeof err));

  // FNV-1a 64 values worked out apart from this code.
  WriteText(dir / "hello", "hello");
  struct Case {
    i64 n;
    u64 hash;
  } cases[] = {{3, 0x334a30192fe3892eull},
               {5, 0xa430d84680aabd0bull},
               {1000, 0xa430d84680aabd0bull},
               {0, 0xcbf29ce484222325ull},
               {-4, 0xcbf29ce484222325ull}};
  // Only the first n bytes count: 3 hashes "hel", while 1000 runs past the end and gives the same
  // value as 5. Zero and negative n hash nothing and leave the FNV-1a starting value.
  for (const Case& k : cases) {
    u64 h = 0;
    EXPECT_TRUE(FsxHashHead(S(dir / "hello"), k.n, &h, err, sizeof err)) << k.n;
    EXPECT_EQ(h, k.hash) << k.n;
  }
  // Starts at a wrong value to show that a failed open still sets the hash, to that of no bytes.
  // The missing file is reported even though n is 0 and nothing would be read.
  u64 h = 1;
  EXPECT_FALSE(FsxHashHead(S(dir / "missing"), 0, &h, err, sizeof err));
  EXPECT_EQ(h, 0xcbf29ce484222325ull);
}

// --- Stat, creation, visits ---

TEST(FsWrappersTest, StatThroughTheParent) {
  TestDir dir;
  WriteText(dir / "f", "12345");
  ASSERT_EQ(mkdir((dir / "d").c_str(), 0700), 0);
  // Both flags start as the opposite of what the first call should give, so an output left
  // unwritten is noticed.
  bool isDir = true, failed = true;
  u64 size = 0, time = 0;
  EXPECT_TRUE(RemoteStat(S(dir / "f"), &isDir, &size, &time, &failed));
  EXPECT_FALSE(isDir);
  EXPECT_EQ(size, 5u);
  EXPECT_NE(time, 0u);
  EXPECT_FALSE(failed);
  // A trailing slash on the path still finds the folder's entry in its parent.
  EXPECT_TRUE(RemoteStat(S(dir / "d/"), &isDir, &size, &time, &failed));
  EXPECT_TRUE(isDir);
  // False alone does not tell missing from unknown. Here the parent lists and lacks the name, so
  // failed is false; below "nothing" the parent itself can't be listed, so failed is true and the
  // caller can't conclude that the path is absent.
  EXPECT_FALSE(RemoteStat(S(dir / "nothing"), &isDir, &size, &time, &failed));
  EXPECT_FALSE(failed);
  EXPECT_FALSE(RemoteStat(S(dir / "nothing/below"), &isDir, &size, &time, &failed));
  EXPECT_TRUE(failed);
  // A child of the root is found in the root's listing.
  EXPECT_TRUE(RemoteStat("/tmp", &isDir, nullptr, nullptr, nullptr));
  EXPECT_TRUE(isDir);
  // Without a slash there is no parent to list, so the answer is false.
  EXPECT_FALSE(RemoteStat("no-parent", &isDir, nullptr, nullptr, nullptr));
  // A store root exists without any listing; a store path needs one, which fails here.
  EXPECT_TRUE(RemoteStat("s3://acct/", &isDir, nullptr, nullptr, &failed));
  EXPECT_TRUE(isDir);
  EXPECT_FALSE(failed);
  EXPECT_FALSE(RemoteStat("s3://acct/x", &isDir, nullptr, nullptr, &failed));
  EXPECT_TRUE(failed);
}

TEST(FsWrappersTest, CreateFilesAndFolders) {
  // Stores whose service does not answer: nothing listens on the loopback's discard port.
  TestS3Stores stores(
      {{"a", {"AK", "SK", "b", "http://127.0.0.1:9"}}, {"acct", {"AK", "SK", "b", "http://127.0.0.1:9"}}});
  TestDir dir;
  char err[256] = "";
  ASSERT_TRUE(RemoteCreateFile(S(dir / "new"), err, sizeof err)) << err;
  EXPECT_EQ(ReadText(dir / "new"), "");
  WriteText(dir / "kept", "data");
  EXPECT_FALSE(RemoteCreateFile(S(dir / "kept"), err, sizeof err));
  EXPECT_STREQ(err, "A file or directory with that name already exists.");
  EXPECT_EQ(ReadText(dir / "kept"), "data");
  // A bare store root is answered as something that already exists, before any connection error
  // could arise.
  EXPECT_FALSE(RemoteCreateFile("putio://acct", err, sizeof err));
  EXPECT_STREQ(err, "A file or directory with that name already exists.");

  ASSERT_TRUE(FsxCreateDir(S(dir / "sub"), err, sizeof err)) << err;
  EXPECT_TRUE(PathExists(dir / "sub"));
  // The first argument is a full path but the second a bare name: the folder stays in its parent.
  ASSERT_TRUE(RemoteRename(S(dir / "sub"), "renamed", err, sizeof err)) << err;
  EXPECT_TRUE(PathExists(dir / "renamed"));
  EXPECT_FALSE(RemoteCreateDir("s3://acct/dir", err, sizeof err));
  EXPECT_STREQ(err, "Could not connect.");
}

struct Seen {
  std::vector<std::string> names;
  std::vector<FsChild> kids;
  int stopAfter = 0;
};

bool OnDir(base::Str name, bool, u64, u64, void* ctx) {
  auto* s = (Seen*)ctx;
  s->names.push_back(Text(name));
  // The size is taken after the push, so it is at least 1 and a stopAfter of 0 never stops the
  // visit.
  return (int)s->names.size() != s->stopAfter;
}

void OnChild(const FsChild* c, void* ctx) {
  auto* s = (Seen*)ctx;
  // The name is copied into a string of its own; the test reads names and never the name inside
  // the kept FsChild, which need not stay valid after the visit.
  s->names.push_back(Text(c->name));
  s->kids.push_back(*c);
}

TEST(FsWrappersTest, VisitsSkipTheParentRow) {
  TestDir dir;
  WriteText(dir / "f", "abc");
  ASSERT_EQ(mkdir((dir / "d").c_str(), 0700), 0);
  WriteText(dir / "d/inner", "0123456789");
  // The link's target is relative and resolves against the link's own folder, so "ln" leads to
  // "d".
  ASSERT_EQ(symlink("d", (dir / "ln").c_str()), 0);  // a linked folder
  Seen all;
  char err[256] = "";
  ASSERT_TRUE(FsForEachChild(S(dir.path), OnChild, &all, err, sizeof err));
  // Three rows: d, f and ln. Neither ".." nor d/inner is among them, since only direct children
  // are visited.
  ASSERT_EQ(all.names.size(), 3u);
  for (size_t i = 0; i < all.names.size(); i++) {
    const FsChild& c = all.kids[i];
    if (all.names[i] == "d") {
      EXPECT_TRUE(c.isDir);
      // A folder reports 0, not the 10 bytes of the file inside it.
      EXPECT_EQ(c.size, 0u);
    } else if (all.names[i] == "f") {
      EXPECT_EQ(c.size, 3u);
      EXPECT_FALSE(c.isLink);
    } else {
      EXPECT_EQ(all.names[i], "ln");
      EXPECT_TRUE(c.isLink);
      EXPECT_TRUE(c.isDir);
    }
  }
  Seen none;
  EXPECT_FALSE(FsForEachChild(S(dir / "missing"), OnChild, &none, err, sizeof err));
  EXPECT_NE(err[0], 0);
  EXPECT_TRUE(none.names.empty());

  Seen first;
  first.stopAfter = 1;
  // A visit stopped by its callback still answers true; false is kept for a folder that can't be
  // listed, as with the last call here.
  EXPECT_TRUE(RemoteForEachDir(S(dir.path), OnDir, &first));
  EXPECT_EQ(first.names.size(), 1u);
  EXPECT_NE(first.names[0], "..");
  EXPECT_FALSE(RemoteForEachDir("pixeldrain://acct", OnDir, &first));
}

// --- Downloads and the size limit ---

TEST(FsWrappersTest, DownloadCreatesParentsAndNeverReplaces) {
  // Stores whose service does not answer: nothing listens on the loopback's discard port.
  TestS3Stores stores(
      {{"a", {"AK", "SK", "b", "http://127.0.0.1:9"}}, {"acct", {"AK", "SK", "b", "http://127.0.0.1:9"}}});
  TestDir dir;
  std::string data = PatternBytes(70000);
  WriteText(dir / "src", data);
  char err[256] = "";
  // None of cache, cache/a and cache/a/b exists yet; the download has to create them all.
  ASSERT_TRUE(RemoteDownload(S(dir / "src"), S(dir / "cache/a/b/copy"), err, sizeof err)) << err;
  EXPECT_EQ(ReadText(dir / "cache/a/b/copy"), data);
  WriteText(dir / "old", "old");
  EXPECT_FALSE(RemoteDownload(S(dir / "src"), S(dir / "old"), err, sizeof err));
  EXPECT_EQ(ReadText(dir / "old"), "old");
  EXPECT_FALSE(RemoteDownload("s3://acct/x", S(dir / "x"), err, sizeof err));
  EXPECT_STREQ(err, "Could not connect.");
}

TEST(FsWrappersTest, LimitReaderPassesExactlyTheAllowedSize) {
  std::string data = PatternBytes(5000);
  // One below, exactly at and one above the 5000 bytes of the source: only the first may fail, so
  // the limit itself is still allowed.
  for (u64 allowed : {4999ull, 5000ull, 5001ull}) {
    TestCompareReader src;
    src.data = (const u8*)data.data();
    src.size = data.size();
    // Pieces of 1024 make the total build up over several reads (four full ones and 904 bytes), so
    // the limit must hold for the sum and not for one read.
    src.chunk = 1024;
    LimitReader limited(&src, allowed);
    char buf[4096], err[128] = "";
    int n;
    u64 total = 0;
    while ((n = limited.Read(buf, sizeof buf, err, sizeof err)) > 0) total += (u64)n;
    // n keeps the result that ended the loop: -1 once the source proves longer than allowed, 0 at
    // a normal end.
    if (allowed < data.size()) {
      EXPECT_EQ(n, -1) << allowed;
      EXPECT_STREQ(err, "The file is too large to view.");
    } else {
      EXPECT_EQ(n, 0) << allowed;
      EXPECT_EQ(total, data.size());
    }
  }
  EmptyReader empty;
  char b[4];
  // End of data at once, and without touching err, which is null here.
  EXPECT_EQ(empty.Read(b, 4, nullptr, 0), 0);
}

}  // namespace
