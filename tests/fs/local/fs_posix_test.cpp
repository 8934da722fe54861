// The local file system: listing kinds for files, links and folders, writes that never expose
// a partial file or replace an existing one (cancel, full disk, failing source, EEXIST),
// renames, deletes, moves and drive keys.
#include "fs/local/fs_posix.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/file.h"
#include "base/str_util.h"
#include "fs/fs_test_util.h"

namespace {

struct FSPosixTest : ::testing::Test {
  TestDir dir;
  base::Arena* arena = ScanArenaNew();
  FSPosix* fs = CreateFSPosix(arena, arena, nullptr, nullptr);
  char err[256] = "";
  ~FSPosixTest() override {
    fs->Quit();
    base::ArenaDelete(arena);
  }
};

struct Row {
  bool isDir;
  bool isLink;
  u64 size;
  u64 time;
};

std::map<std::string, Row> List(FSPosix* fs, const std::string& path) {
  std::map<std::string, Row> rows;
  u32 l = fs->ListDir(S(path), FSListForDisplay);
  for (int i = 0; i < fs->ChildCount(l); i++) {
    u32 e = fs->ChildAt(l, i);
    rows[Text(fs->Name(e))] = Row{fs->IsDir(e), fs->IsLink(e), fs->Size(e), fs->ModTime(e)};
  }
  return rows;
}

// A reader over a string that can fail after its bytes.
struct TextReader : FSReader {
  std::string data;
  size_t at = 0;
  int chunk = 1 << 30;
  bool failAtEnd = false;
  explicit TextReader(std::string d) : data(std::move(d)) {}
  int Read(void* dst, int len, char* err, int errLen) override {
    if (at == data.size() && failAtEnd) {
      FSSetErr(err, errLen, "The connection was lost.");
      return -1;
    }
    size_t n = std::min({(size_t)len, (size_t)chunk, data.size() - at});
    memcpy(dst, data.data() + at, n);
    at += n;
    return (int)n;
  }
};

TEST_F(FSPosixTest, ListingKindsForFilesLinksAndFolders) {
  ASSERT_TRUE(WriteText(dir / "file.txt", "hello"));
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink("sub", (dir / "dirlink").c_str()), 0);
  ASSERT_EQ(symlink("file.txt", (dir / "filelink").c_str()), 0);
  ASSERT_EQ(symlink("missing", (dir / "dangling").c_str()), 0);
  ASSERT_EQ(symlink("loop", (dir / "loop").c_str()), 0);
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
  ASSERT_TRUE(WriteText(dir / "old", "12"));
  struct timespec times[2] = {{0, UTIME_OMIT}, {-86400, 0}};  // a day before 1970
  ASSERT_EQ(utimensat(AT_FDCWD, (dir / "old").c_str(), times, 0), 0);
  struct timespec t2[2] = {{0, UTIME_OMIT}, {1700000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (dir / "file.txt").c_str(), t2, 0), 0);

  auto rows = List(fs, dir.path);
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_TRUE(rows[".."].isDir);
  EXPECT_TRUE(rows["sub"].isDir);
  EXPECT_FALSE(rows["sub"].isLink);
  EXPECT_TRUE(rows["dirlink"].isDir);  // a folder not to be descended into
  EXPECT_FALSE(rows["filelink"].isDir);
  EXPECT_EQ(rows["filelink"].size, 5u);  // the target's size
  EXPECT_FALSE(rows["dangling"].isDir);
  EXPECT_EQ(rows["dangling"].size, 0u);
  EXPECT_FALSE(rows["loop"].isDir);
  EXPECT_EQ(rows["pipe"].size, 0u);
  // Whether an entry is a link is what lstat says, whatever it points at.
  for (const char* name : {"dirlink", "filelink", "dangling", "loop"}) EXPECT_TRUE(rows[name].isLink) << name;
  for (const char* name : {"file.txt", "sub", "pipe", "old"}) EXPECT_FALSE(rows[name].isLink) << name;
  EXPECT_EQ(rows["old"].time, 0u);
  EXPECT_EQ(rows["file.txt"].time, 1700000000ull * 10000000ull + 116444736000000000ull);
}

// A mounted volume lists as a folder not to be descended into (needs the right to mount).
// A large folder's entries are looked at by several threads: every row keeps its own kind and
// size, links and folders included, and entries removed while the folder is listed drop out
// without shifting another entry's record onto their name.
TEST_F(FSPosixTest, LargeFolderRowsKeepTheirOwnRecordsWhileEntriesVanish) {
  constexpr int kFiles = 6000;
  for (int i = 0; i < kFiles; i++)
    ASSERT_TRUE(WriteText(dir / ("f" + std::to_string(i)), std::string((size_t)(i % 97), 'x')));
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink("sub", (dir / "to-sub").c_str()), 0);
  ASSERT_EQ(symlink("f5", (dir / "to-f5").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (dir / "dangling").c_str()), 0);
  auto check = [&](const std::map<std::string, Row>& rows, bool all) {
    int files = 0;
    for (auto& [name, row] : rows) {
      if (name[0] != 'f') continue;
      int i = std::stoi(name.substr(1));
      files++;
      EXPECT_FALSE(row.isDir) << name;
      EXPECT_EQ(row.size, (u64)(i % 97)) << name;
    }
    if (all) {
      EXPECT_EQ(files, kFiles);
    }
  };
  std::map<std::string, Row> rows = List(fs, dir.path);
  check(rows, true);
  EXPECT_TRUE(rows["sub"].isDir);
  EXPECT_TRUE(rows["to-sub"].isDir && rows["to-sub"].isLink);
  EXPECT_EQ(rows["to-f5"].size, 5u);
  EXPECT_TRUE(rows["dangling"].isLink && !rows["dangling"].isDir);
  EXPECT_EQ(rows[".."].isDir, true);

  // Odd files go away while the folder is listed again and again.
  std::atomic<bool> done{false};
  std::thread remover([&] {
    for (int i = 1; i < kFiles; i += 2) unlink((dir / ("f" + std::to_string(i))).c_str());
    done = true;
  });
  int listings = 0;
  while (!done.load() || listings == 0) {
    check(List(fs, dir.path), false);
    listings++;
  }
  remover.join();
  rows = List(fs, dir.path);
  check(rows, false);
  int left = 0;
  for (auto& [name, row] : rows) left += name[0] == 'f';
  EXPECT_EQ(left, kFiles / 2);
}

// Look-ups that fail for some entries part of the way through a folder (every third entry
// whose number ends in 1): an entry removed meanwhile is left out; one that cannot be looked at
// otherwise keeps its name and the kind the folder gives, with no size or time of another
// entry's; every other entry keeps its own record, in a small folder looked at on one thread
// and in a large one split over several.
int gFailingStatErrno = 0;
int FailingListStat(int dirFd, const char* name, int flags, unsigned mask, struct statx* out) {
  size_t n = strlen(name);
  if (name[0] == 'f' && n > 1 && name[n - 1] == '1') {
    errno = gFailingStatErrno;
    return -1;
  }
  return statx(dirFd, name, flags, mask, out);
}

TEST_F(FSPosixTest, LookUpsFailingPartOfTheWayThroughAFolder) {
  struct Case {
    int files;
    int error;
  } cases[] = {{100, ENOENT}, {100, EIO}, {100, EACCES}, {6000, ENOENT}, {6000, EIO}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.files) + " files, " + strerror(c.error));
    TestDir folder;
    for (int i = 0; i < c.files; i++)
      ASSERT_TRUE(WriteText(folder / ("f" + std::to_string(i)), std::string((size_t)(i % 89 + 1), 'x')));
    ASSERT_EQ(mkdir((folder / "sub1").c_str(), 0755), 0);  // a folder whose look-up works
    struct timespec t[2] = {{0, UTIME_OMIT}, {1600000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (folder / "f2").c_str(), t, 0), 0);
    gFailingStatErrno = c.error;
    ListStatCall saved = ReadDirectorySetStatCall(FailingListStat);
    std::map<std::string, Row> rows = List(fs, folder.path);
    ReadDirectorySetStatCall(saved);
    int failing = 0, kept = 0;
    for (int i = 0; i < c.files; i++) {
      std::string name = "f" + std::to_string(i);
      bool fails = i % 10 == 1;
      failing += fails;
      auto it = rows.find(name);
      if (fails && c.error == ENOENT) {
        EXPECT_TRUE(it == rows.end()) << name;
        continue;
      }
      ASSERT_TRUE(it != rows.end()) << name;
      kept++;
      EXPECT_FALSE(it->second.isDir) << name;
      EXPECT_EQ(it->second.size, fails ? 0u : (u64)(i % 89 + 1)) << name;
      if (fails) {
        EXPECT_EQ(it->second.time, 0u) << name;
      }
    }
    EXPECT_EQ(rows["f2"].time, 1600000000ull * 10000000ull + 116444736000000000ull);
    EXPECT_TRUE(rows["sub1"].isDir);
    EXPECT_EQ(kept, c.error == ENOENT ? c.files - failing : c.files);
    EXPECT_EQ((int)rows.size(), kept + 2);  // and ".." and "sub1"
  }
}

// The same failures seen through StatKnown: exactly the entries whose look-up failed say their
// size and time are unknown, on one thread and on several; a removed entry is simply absent.
TEST_F(FSPosixTest, FailedLookUpsSayTheirSizeAndTimeAreUnknown) {
  for (int files : {100, 6000}) {
    for (int error : {EIO, ELOOP, ENOENT}) {
      SCOPED_TRACE(std::to_string(files) + " files, " + strerror(error));
      TestDir folder;
      for (int i = 0; i < files; i++) ASSERT_TRUE(WriteText(folder / ("f" + std::to_string(i)), "xy"));
      gFailingStatErrno = error;
      ListStatCall saved = ReadDirectorySetStatCall(FailingListStat);
      u32 l = fs->ListDir(S(folder.path), FSListForDisplay);
      ReadDirectorySetStatCall(saved);
      int unknown = 0, known = 0;
      for (int i = 0; i < fs->ChildCount(l); i++) {
        u32 e = fs->ChildAt(l, i);
        std::string name = Text(fs->Name(e));
        bool failing = name != ".." && name.back() == '1';
        EXPECT_EQ(fs->StatKnown(e), !failing) << name;
        (fs->StatKnown(e) ? known : unknown)++;
      }
      EXPECT_EQ(unknown, error == ENOENT ? 0 : files / 10);
      EXPECT_EQ(known, files - files / 10 + 1);
    }
  }
  EXPECT_FALSE(fs->StatKnown(0));
}

// The names step alone gives exactly the names readdir gives (not "." and ".."), with the kinds
// the folder records, whether the folder's own size bounds them (a disk folder of long names)
// or says nothing (/proc gives 0); the look-ups then fill records as ReadDirectory does. A
// missing folder or a file is an error with its errno.
std::set<std::string> PosixReaddirNames(const std::string& path) {
  std::set<std::string> out;
  DIR* d = opendir(path.c_str());
  while (struct dirent* de = d ? readdir(d) : nullptr) {
    std::string n = de->d_name;
    if (n != "." && n != "..") out.insert(n);
  }
  if (d) closedir(d);
  return out;
}

TEST_F(FSPosixTest, FolderNamesThenLookUps) {
  TestDir folder;
  std::string tail(200, 'n');
  for (int i = 0; i < 3000; i++) ASSERT_TRUE(WriteText(folder / ("f" + std::to_string(i) + tail), "abc"));
  ASSERT_EQ(mkdir((folder / "sub").c_str(), 0755), 0);
  for (const std::string& path : {folder.path, std::string("/proc/self")}) {
    SCOPED_TRACE(path);
    int err = -1;
    FolderNames* f = FolderNamesRead(S(path), &err);
    ASSERT_NE(f, nullptr) << strerror(err);
    EXPECT_EQ(err, 0);
    std::set<std::string> names;
    for (int i = 0; i < f->count; i++) names.insert(f->Name(i));
    EXPECT_EQ((int)names.size(), f->count);
    EXPECT_EQ(names, PosixReaddirNames(path));
    EXPECT_FALSE(f->lookedUp);
    FolderLookUp(f, nullptr);
    EXPECT_TRUE(f->lookedUp);
    for (int i = 0; i < f->count; i++) {
      std::string name = f->Name(i);
      const ScanEntry& r = f->records.els[i + 1];
      if (path != folder.path) continue;
      EXPECT_EQ(f->types.els[i], name == "sub" ? DT_DIR : DT_REG) << name;
      EXPECT_EQ(r.kind, name == "sub" ? kScanDir : kScanFile) << name;
      EXPECT_EQ(r.size, name == "sub" ? 0u : 3u) << name;
      EXPECT_NE(r.time, 0u) << name;
      EXPECT_FALSE(f->gone.els[i]) << name;
    }
    FolderNamesFree(f);
  }
  for (auto c : {std::make_pair(folder / "missing", ENOENT), std::make_pair(folder / "sub/../f1" + tail, ENOTDIR)}) {
    int err = 0;
    EXPECT_EQ(FolderNamesRead(S(c.first), &err), nullptr) << c.first;
    EXPECT_EQ(err, c.second) << c.first;
  }
}

// The read seam: reads of at most gPieceBytes (0: as asked), the read numbered gPieceFailAt
// (from 1; 0 for none) failing with EIO, and a count of the reads made on another thread than
// the one listing.
std::atomic<int> gPieceCalls{0};
std::atomic<int> gPieceFailAt{0};
std::atomic<int> gPieceBytes{0};
std::atomic<int> gPiecesElsewhere{0};
std::atomic<pid_t> gPieceLister{0};
long PieceRead(int fd, void* buf, size_t bytes) {
  int call = ++gPieceCalls;
  if (gettid() != gPieceLister.load()) gPiecesElsewhere++;
  if (call == gPieceFailAt.load()) {
    errno = EIO;
    return -1;
  }
  size_t most = gPieceBytes.load() > 0 ? (size_t)gPieceBytes.load() : bytes;
  return getdents64(fd, buf, most < bytes ? most : bytes);
}

struct NamesBatches {
  std::vector<std::pair<int, int>> spans;
  std::vector<std::string> names;  // as each batch showed them
};
void RecordBatch(void* ctx, const FolderNames* f, int from, int to) {
  NamesBatches* b = (NamesBatches*)ctx;
  b->spans.push_back({from, to});
  for (int i = from; i < to; i++) b->names.push_back(f->Name(i));
}

// A large folder read in pieces, most of them read ahead on a thread of its own while the
// listing thread takes in those before: the same names as one read gives, handed on once each,
// batch after batch, in order; a read failing part of the way (the first, one made by the
// listing thread, one made ahead) fails the whole folder with its error.
TEST_F(FSPosixTest, FolderNamesReadAheadInPieces) {
  TestDir folder;
  std::string tail(200, 'n');
  for (int i = 0; i < 3000; i++) ASSERT_TRUE(WriteText(folder / ("f" + std::to_string(i) + tail), ""));
  std::set<std::string> want = PosixReaddirNames(folder.path);
  struct Case {
    const char* what;
    int pieceBytes;
    int failAt;
  } cases[] = {
      {"whole reads", 0, 0},
      {"pieces of a few entries", 1024, 0},
      {"the first read fails", 1024, 1},
      {"the second read fails", 1024, 2},
      {"a read made ahead fails", 1024, 40},
  };
  NamesReadCall saved = FolderNamesSetReadCall(PieceRead);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gPieceCalls = 0;
    gPieceFailAt = c.failAt;
    gPieceBytes = c.pieceBytes;
    gPiecesElsewhere = 0;
    gPieceLister = gettid();
    NamesBatches batches;
    int err = 0;
    FolderNames* f = FolderNamesReadEach(S(folder.path), &err, RecordBatch, &batches);
    if (c.failAt) {
      EXPECT_EQ(f, nullptr);
      EXPECT_EQ(err, EIO);
      FolderNamesFree(f);
      continue;
    }
    ASSERT_NE(f, nullptr) << strerror(err);
    EXPECT_GT(gPiecesElsewhere.load(), 0);  // the reading went on beside the listing thread
    std::set<std::string> names;
    for (int i = 0; i < f->count; i++) names.insert(f->Name(i));
    EXPECT_EQ(names, want);
    ASSERT_FALSE(batches.spans.empty());
    if (c.pieceBytes) EXPECT_GT(batches.spans.size(), 100u);
    int next = 0;
    for (auto [from, to] : batches.spans) {
      EXPECT_EQ(from, next);
      EXPECT_LT(from, to);
      next = to;
    }
    EXPECT_EQ(next, f->count);
    ASSERT_EQ((int)batches.names.size(), f->count);
    for (int i = 0; i < f->count; i++) ASSERT_EQ(batches.names[(size_t)i], f->Name(i)) << i;
    FolderNamesFree(f);
  }
  FolderNamesSetReadCall(saved);
}

// Look-ups into room the caller lends, as kept from an earlier folder: the room holds 0xFF
// bytes, or the records of the same folder from a look-up where every entry failed. Every record
// and removed flag comes out as in room the folder makes itself, for files, a folder, links, an
// entry whose look-up fails (EIO) and one removed before its look-up (ENOENT), on one thread and
// on several. Room too small, or lent to a folder that has records, is refused.
int gLentRoomFailAll = 0;
int LentRoomStat(int dirFd, const char* name, int flags, unsigned mask, struct statx* out) {
  size_t n = strlen(name);
  bool fails = gLentRoomFailAll || (name[0] == 'f' && (name[n - 1] == '1' || name[n - 1] == '3'));
  if (fails) {
    errno = !gLentRoomFailAll && name[n - 1] == '3' ? ENOENT : EIO;
    return -1;
  }
  return statx(dirFd, name, flags, mask, out);
}

TEST_F(FSPosixTest, LookUpsIntoLentRoomAsIntoTheirOwn) {
  for (int files : {100, 6000}) {
    TestDir folder;
    for (int i = 0; i < files; i++)
      ASSERT_TRUE(WriteText(folder / ("f" + std::to_string(i)), std::string((size_t)(i % 31), 'x')));
    ASSERT_EQ(mkdir((folder / "sub").c_str(), 0755), 0);
    ASSERT_EQ(symlink("sub", (folder / "to-sub").c_str()), 0);
    ASSERT_EQ(symlink("f5", (folder / "to-f5").c_str()), 0);
    ListStatCall saved = ReadDirectorySetStatCall(LentRoomStat);
    int err = 0;
    FolderNames* own = FolderNamesRead(S(folder.path), &err);
    ASSERT_NE(own, nullptr);
    FolderLookUp(own, nullptr);
    size_t bytes = FolderLookUpRoomBytes(own);
    ASSERT_GT(bytes, 0u);
    std::vector<char> room(bytes);
    for (int poison = 0; poison < 2; poison++) {
      SCOPED_TRACE(std::to_string(files) + (poison ? " files, room of failed records" : " files, room of 0xFF"));
      if (poison == 0) {
        memset(room.data(), 0xFF, bytes);
      } else {
        gLentRoomFailAll = 1;
        FolderNames* failed = FolderNamesRead(S(folder.path), &err);
        ASSERT_NE(failed, nullptr);
        ASSERT_TRUE(FolderLookUpLendRoom(failed, room.data(), bytes));
        FolderLookUp(failed, nullptr);
        ASSERT_TRUE(failed->records.els[1].flags & kScanFlagNoStat);
        FolderNamesFree(failed);
        gLentRoomFailAll = 0;
      }
      FolderNames* lent = FolderNamesRead(S(folder.path), &err);
      ASSERT_NE(lent, nullptr);
      ASSERT_EQ(lent->count, own->count);
      EXPECT_FALSE(FolderLookUpLendRoom(lent, room.data(), bytes - 1));
      ASSERT_TRUE(FolderLookUpLendRoom(lent, room.data(), bytes));
      EXPECT_FALSE(FolderLookUpLendRoom(lent, room.data(), bytes));  // lent already
      FolderLookUp(lent, nullptr);
      ASSERT_TRUE(lent->lookedUp);
      EXPECT_EQ((void*)lent->records.els, (void*)room.data());
      int gone = 0, unknown = 0;
      for (int i = 0; i < own->count; i++) {
        ASSERT_STREQ(lent->Name(i), own->Name(i));
        const ScanEntry& a = lent->records.els[i + 1];
        const ScanEntry& b = own->records.els[i + 1];
        ASSERT_EQ(lent->gone.els[i], own->gone.els[i]) << own->Name(i);
        gone += own->gone.els[i];
        if (own->gone.els[i]) continue;
        unknown += (b.flags & kScanFlagNoStat) != 0;
        ASSERT_EQ(a.kind, b.kind) << own->Name(i);
        ASSERT_EQ(a.size, b.size) << own->Name(i);
        ASSERT_EQ(a.time, b.time) << own->Name(i);
        ASSERT_EQ(a.flags, b.flags) << own->Name(i);
        ASSERT_EQ(a.name, b.name) << own->Name(i);
      }
      EXPECT_EQ(gone, files / 10);
      EXPECT_EQ(unknown, files / 10);
      FolderNamesFree(lent);  // forgets the room, which stays the caller's
    }
    ReadDirectorySetStatCall(saved);
    FolderNamesFree(own);
  }
}

// A large folder's entries are looked at in the order of their inode numbers, each thread
// through its own run of them, every entry once, in two steps and in the scan tree's one step:
// sorted where the folder's numbers span less than twice their count, else by runs of 2^s
// numbers for the least s that makes the runs fewer than that (the hashed order of the names
// goes back about every other step). The two steps' records are those of the one step. A small
// folder is looked at as read.
std::mutex gInodeOrderLock;
std::map<pid_t, std::vector<u64>> gInodeOrderSeen;
int InodeOrderStat(int dirFd, const char* name, int flags, unsigned mask, struct statx* out) {
  int r = statx(dirFd, name, flags, mask, out);
  if (r == 0 && !(flags & AT_SYMLINK_NOFOLLOW)) return r;  // a link followed: seen already
  std::lock_guard<std::mutex> lock(gInodeOrderLock);
  gInodeOrderSeen[gettid()].push_back(r == 0 ? out->stx_ino : 0);
  return r;
}

// How often a thread's next look-up went back to a lower run of numbers; looked gets the count.
size_t InodeOrderStepsBack(int entries, size_t* looked) {
  u64 lo = ~0ull, hi = 0;
  for (auto& [thread, inodes] : gInodeOrderSeen) {
    for (u64 n : inodes) {
      lo = std::min(lo, n);
      hi = std::max(hi, n);
    }
  }
  int shift = 0;
  while (((hi - lo) >> shift) >= 2 * (u64)entries) shift++;
  size_t back = 0;
  *looked = 0;
  for (auto& [thread, inodes] : gInodeOrderSeen) {
    *looked += inodes.size();
    for (size_t i = 1; i < inodes.size(); i++) back += (inodes[i] - lo) >> shift < (inodes[i - 1] - lo) >> shift;
  }
  gInodeOrderSeen.clear();
  return back;
}

TEST_F(FSPosixTest, LargeFoldersAreLookedAtInInodeOrder) {
  for (int files : {300, 20000}) {
    SCOPED_TRACE(std::to_string(files) + " files");
    TestDir folder;
    for (int i = 0; i < files; i++)
      ASSERT_TRUE(WriteText(folder / ("f" + std::to_string(i)), std::string((size_t)(i % 7), 'x')));
    ASSERT_EQ(symlink("f3", (folder / "to-f3").c_str()), 0);
    gInodeOrderSeen.clear();
    ListStatCall saved = ReadDirectorySetStatCall(InodeOrderStat);
    int err = 0;
    FolderNames* f = FolderNamesRead(S(folder.path), &err);
    ASSERT_NE(f, nullptr);
    FolderLookUp(f, nullptr);
    size_t looked = 0, back = InodeOrderStepsBack(files + 1, &looked);
    std::map<std::string, Row> listed = List(fs, folder.path);
    size_t listedLooked = 0, listedBack = InodeOrderStepsBack(files + 1, &listedLooked);
    ReadDirectorySetStatCall(saved);
    EXPECT_EQ(looked, (size_t)files + 1);
    EXPECT_EQ(listedLooked, (size_t)files + 1);
    for (int i = 0; i < f->count; i++) {
      const ScanEntry& r = f->records.els[i + 1];
      const Row& want = listed[f->Name(i)];
      EXPECT_EQ(r.size, want.size) << f->Name(i);
      EXPECT_EQ(ScanIsDir(r.kind), want.isDir) << f->Name(i);
      EXPECT_EQ((r.flags & kScanFlagLink) != 0, want.isLink) << f->Name(i);
    }
    if (files < 4096) {
      EXPECT_GT(back, looked / 5);  // the folder's own order goes back and forth
      EXPECT_GT(listedBack, looked / 5);
    } else {
      EXPECT_EQ(back, 0u);
      EXPECT_EQ(listedBack, 0u);
    }
    FolderNamesFree(f);
  }
}

TEST_F(FSPosixTest, MountPointListsAsFolderNotDescended) {
  std::string mnt = dir / "mnt";
  ASSERT_EQ(mkdir(mnt.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "plain").c_str(), 0755), 0);
  TestMount volume(mnt, "1m");
  if (!volume.mounted) GTEST_SKIP() << "cannot mount here";
  auto rows = List(fs, dir.path);
  std::map<std::string, u32> kinds;
  u32 l = fs->ListDir(S(dir.path), FSListForDisplay);
  for (int i = 0; i < fs->ChildCount(l); i++) {
    u32 e = fs->ChildAt(l, i);
    kinds[Text(fs->Name(e))] = fs->EntryOf(e)->kind;
  }
  EXPECT_TRUE(rows["mnt"].isDir);
  EXPECT_EQ(kinds["mnt"], kScanDirNoDescend);
  EXPECT_FALSE(rows["mnt"].isLink);  // a mount point is a folder, not a link
  EXPECT_TRUE(rows["plain"].isDir);
  EXPECT_EQ(kinds["plain"], kScanDir);
  EXPECT_FALSE(rows["plain"].isLink);
}

// Over its own arenas a listing leaves the temp arena where it was; over the temp arena (as
// the factory may make it) the records stay readable.
TEST_F(FSPosixTest, ListingAndTheTempArena) {
  ASSERT_TRUE(WriteText(dir / "one", "1"));
  base::Arena* temp = base::GetTempArena();
  u64 before = base::ArenaUsed(temp);
  u32 l = fs->ListDir(S(dir.path), FSListForDisplay);
  EXPECT_EQ(fs->ChildCount(l), 2);
  EXPECT_EQ(base::ArenaUsed(temp), before);
  FSPosix* tempFs = CreateFSPosix(temp, temp, nullptr, nullptr);
  u32 t = tempFs->ListDir(S(dir.path), FSListForDisplay);
  ASSERT_EQ(tempFs->ChildCount(t), 2);
  std::string a = Text(tempFs->Name(tempFs->ChildAt(t, 0)));
  std::string b = Text(tempFs->Name(tempFs->ChildAt(t, 1)));
  EXPECT_EQ(a + "," + b, "..,one");
  EXPECT_EQ(tempFs->Size(tempFs->ChildAt(t, 1)), 1u);
  tempFs->Quit();
  temp->PopTo(before);
}

TEST_F(FSPosixTest, EmptyFolderAndMissingFolder) {
  ASSERT_EQ(mkdir((dir / "empty").c_str(), 0755), 0);
  u32 l = fs->ListDir(S(dir / "empty"), FSListForOperation);
  EXPECT_EQ(fs->ChildCount(l), 1);
  EXPECT_EQ(Text(fs->Name(fs->ChildAt(l, 0))), "..");
  EXPECT_EQ(fs->ChildAt(l, 1), 0u);
  EXPECT_TRUE(fs->IsDir(l));
  u32 missing = fs->ListDir(S(dir / "nope"), FSListForOperation);
  EXPECT_EQ(Text(fs->Error(missing)), strerror(ENOENT));
  EXPECT_EQ(fs->ChildCount(missing), 0);
}

TEST_F(FSPosixTest, WriteCreatesCompleteFileWithTime) {
  TextReader src(std::string(3 << 20, 'a') + "tail");
  src.chunk = 700000;  // chunks that do not line up with the write buffer
  u64 time = 1600000000ull * 10000000ull + 116444736000000000ull + 1234567;
  std::string target = dir / "out.bin";
  ASSERT_TRUE(fs->Write(S(target), 0, time, &src, nullptr, err, sizeof err)) << err;
  EXPECT_EQ(ReadText(target), src.data);
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1600000000);
  EXPECT_EQ(st.st_mtim.tv_nsec, 123456700);
  EXPECT_EQ(CountEntries(dir.path), 1);  // no temporary left beside it
  // A time of 0 or before 1970 leaves the system's time.
  for (u64 t : {0ull, 116444736000000000ull - 10000000ull}) {
    TextReader s2("x");
    std::string p = dir / ("t" + std::to_string(t));
    ASSERT_TRUE(fs->Write(S(p), 1, t, &s2, nullptr, err, sizeof err));
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    EXPECT_GT(st.st_mtim.tv_sec, 1600000000);
  }
}

TEST_F(FSPosixTest, WriteOntoExistingFileKeepsIt) {
  std::string target = dir / "keep.txt";
  ASSERT_TRUE(WriteText(target, "original"));
  TextReader src("replacement");
  EXPECT_FALSE(fs->Write(S(target), 0, 0, &src, nullptr, err, sizeof err));
  EXPECT_STREQ(err, strerror(EEXIST));
  EXPECT_EQ(ReadText(target), "original");
  EXPECT_EQ(CountEntries(dir.path), 1);
}

bool CancelAtOnce(u64, void* calls) {
  ++*(int*)calls;
  return false;
}

TEST_F(FSPosixTest, CancelAndFailingSourceLeaveNothing) {
  int calls = 0;
  FSProgress cancel{CancelAtOnce, &calls};
  TextReader src(std::string(100, 'z'));
  strcpy(err, "before");
  EXPECT_FALSE(fs->Write(S(dir / "c.txt"), 0, 0, &src, &cancel, err, sizeof err));
  EXPECT_EQ(calls, 1);
  EXPECT_STREQ(err, "before");  // a cancel writes no message
  TextReader broken("partial");
  broken.failAtEnd = true;
  EXPECT_FALSE(fs->Write(S(dir / "b.txt"), 0, 0, &broken, nullptr, err, sizeof err));
  EXPECT_STREQ(err, "The connection was lost.");
  EXPECT_EQ(CountEntries(dir.path), 0);
}

// Called for each chunk: notes the temporary files beside the target while it is written.
struct PartWatch {
  std::string folder;
  std::vector<std::string> seen;  // names other than the ones present before
  std::vector<std::string> before;
};

bool NotePartFiles(u64, void* ctx) {
  auto* w = (PartWatch*)ctx;
  for (auto& e : std::filesystem::directory_iterator(w->folder)) {
    std::string name = e.path().filename().string();
    if (std::find(w->before.begin(), w->before.end(), name) == w->before.end()) w->seen.push_back(name);
  }
  return true;
}

// While it lives, the file system makes no unnamed files, so writes take named temporaries.
struct NamedPartsOnly {
  UnnamedFileCalls saved;
  NamedPartsOnly() {
    UnnamedFileCalls calls{[](const char*, int, unsigned) {
                             errno = EOPNOTSUPP;
                             return -1;
                           },
                           linkat};
    saved = NewFileSetCalls(&calls);
  }
  ~NamedPartsOnly() { NewFileSetCalls(&saved); }
};

TEST_F(FSPosixTest, TemporaryNamesCountUpThenTurnRandom) {
  NamedPartsOnly named;
  std::string target = dir / "f";
  ASSERT_TRUE(WriteText(target + ".mvx-part", "someone else's"));
  base::Str temp;
  int fd = OpenPartFileTemp(S(target), &temp);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(Text(temp), target + ".mvx-part-2");
  for (int i = 3; i <= 99; i++) ASSERT_TRUE(WriteText(target + ".mvx-part-" + std::to_string(i), ""));
  // With every numbered name taken, left-overs never block the target: a random name is used.
  PartWatch watch{dir.path, {}, {}};
  for (auto& e : std::filesystem::directory_iterator(dir.path)) watch.before.push_back(e.path().filename().string());
  FSProgress note{NotePartFiles, &watch};
  TextReader src("data");
  ASSERT_TRUE(fs->Write(S(target), 0, 0, &src, &note, err, sizeof err)) << err;
  EXPECT_EQ(ReadText(target), "data");
  ASSERT_EQ(watch.seen.size(), 1u);
  EXPECT_EQ(watch.seen[0].rfind("f.mvx-part-", 0), 0u);
  EXPECT_EQ(watch.seen[0].size(), std::string("f.mvx-part-").size() + 16);
  EXPECT_EQ(ReadText(target + ".mvx-part"), "someone else's");
  EXPECT_EQ(CountEntries(dir.path), 100);  // the 99 left-overs and the new file
}

// A copy whose folder is removed while its bytes are written cannot take its name, and says so
// in a sentence, not with the system's bare text.
TEST_F(FSPosixTest, ACopyThatCannotTakeItsNameSaysWhy) {
  for (bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed" : "named");
    std::unique_ptr<NamedPartsOnly> named(unnamed ? nullptr : new NamedPartsOnly());
    std::string folder = dir / (unnamed ? "gone-unnamed" : "gone-named");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    TextReader src("data");
    FSProgress removeFolder{[](u64, void* ctx) {
                              std::error_code ec;
                              std::filesystem::remove_all(*(std::string*)ctx, ec);
                              return true;
                            },
                            &folder};
    EXPECT_FALSE(fs->Write(S(folder + "/f"), 4, 0, &src, &removeFolder, err, sizeof err));
    EXPECT_STREQ(err, "Could not give the copy its name. No such file or directory.");
  }
}

// A name too long for the suffix is written under a short temporary name in the same folder.
TEST_F(FSPosixTest, LongNamesGetAShortTemporaryName) {
  NamedPartsOnly named;
  for (size_t len : {246u, 250u, 255u}) {
    std::string target = dir / std::string(len, 'n');
    PartWatch watch{dir.path, {}, {}};
    for (auto& e : std::filesystem::directory_iterator(dir.path)) watch.before.push_back(e.path().filename().string());
    FSProgress note{NotePartFiles, &watch};
    TextReader src("long " + std::to_string(len));
    ASSERT_TRUE(fs->Write(S(target), 0, 0, &src, &note, err, sizeof err)) << len << ": " << err;
    EXPECT_EQ(ReadText(target), "long " + std::to_string(len));
    ASSERT_EQ(watch.seen.size(), 1u) << len;
    if (len + strlen(".mvx-part") <= 255) {
      EXPECT_EQ(watch.seen[0], std::string(len, 'n') + ".mvx-part") << len;
    } else {
      EXPECT_EQ(watch.seen[0].rfind("mvx-part-", 0), 0u) << len;
      EXPECT_EQ(watch.seen[0].size(), std::string("mvx-part-").size() + 16) << len;
    }
  }
  EXPECT_EQ(CountEntries(dir.path), 3);
}

// A full disk, made with a file-size limit in a child process: the write fails, no partial
// file remains and the existing file beside it is untouched, whether the bytes come through
// the buffered loop (a reader of a string) or the kernel's copy (a local file).
TEST_F(FSPosixTest, FullDiskLeavesNoPartialFile) {
  std::string target = dir / "big.bin";
  std::string other = dir / "other.txt";
  std::string local = dir / "src.bin";
  ASSERT_TRUE(WriteText(other, "intact"));
  ASSERT_TRUE(WriteText(local, std::string(3 << 20, 'q')));
  for (bool fromLocalFile : {false, true}) {
    SCOPED_TRACE(fromLocalFile ? "local file" : "string reader");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit lim = {200000, 200000};
      setrlimit(RLIMIT_FSIZE, &lim);
      base::Arena* a = ScanArenaNew();
      FSPosix* child = CreateFSPosix(a, a, nullptr, nullptr);
      char e[256] = "";
      TextReader text(std::string(3 << 20, 'q'));
      FSReader* src = fromLocalFile ? child->OpenRead(S(local), e, sizeof e) : &text;
      bool ok = src && child->Write(S(target), 0, 0, src, nullptr, e, sizeof e);
      _exit(!ok && strcmp(e, "Could not write the file. File too large.") == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(CountEntries(dir.path), 2);  // the source and the file beside it
    EXPECT_EQ(ReadText(other), "intact");
  }
}

// The same on a real full volume: a small memory file system, when this process may mount one.
TEST_F(FSPosixTest, FullVolumeLeavesNoPartialFile) {
  std::string mnt = dir / "small";
  ASSERT_EQ(mkdir(mnt.c_str(), 0755), 0);
  TestMount volume(mnt, "256k");
  if (!volume.mounted) GTEST_SKIP() << "cannot mount here";
  ASSERT_TRUE(WriteText(mnt + "/big.bin", "existing"));
  TextReader src(std::string(1 << 20, 'q'));
  bool ok = fs->Write(S(mnt + "/new.bin"), 0, 0, &src, nullptr, err, sizeof err);
  int left = CountEntries(mnt);
  std::string kept = ReadText(mnt + "/big.bin");
  EXPECT_FALSE(ok);
  EXPECT_STREQ(err, "Could not write the file. No space left on device.");
  EXPECT_EQ(left, 1);
  EXPECT_EQ(kept, "existing");
}

// A local file as the source goes through the kernel's copy: the bytes, the progress, where a
// partly read source stands, a cancel, and a file of /proc whose size says 0.
TEST_F(FSPosixTest, LocalSourcesCopyInTheKernelAndKeepTheWriteRules) {
  std::string data(20u << 20, '\0');
  for (size_t i = 0; i < data.size(); i++) data[i] = (char)(i * 7 + i / 65537);
  std::string src = dir / "src.bin";
  ASSERT_TRUE(WriteText(src, data));
  struct Case {
    const char* name;
    int skip;      // bytes read through the reader before the write
    int cancelAt;  // progress call that cancels; 0 never
  };
  for (Case c : {Case{"whole", 0, 0}, Case{"partly read", 100001, 0}, Case{"cancelled", 0, 1}}) {
    SCOPED_TRACE(c.name);
    std::string target = dir / (std::string("out-") + c.name);
    FSReader* r = fs->OpenRead(S(src), err, sizeof err);
    ASSERT_NE(r, nullptr) << err;
    std::string head(c.skip, '\0');
    if (c.skip) {
      ASSERT_EQ(r->Read(head.data(), c.skip, err, sizeof err), c.skip);
    }
    struct Seen {
      u64 bytes = 0;
      int calls = 0, cancelAt = 0;
    } seen{0, 0, c.cancelAt};
    FSProgress note{[](u64 n, void* ctx) {
                      auto* s = (Seen*)ctx;
                      s->bytes += n;
                      return ++s->calls != s->cancelAt;
                    },
                    &seen};
    bool ok = fs->Write(S(target), 0, 0, r, &note, err, sizeof err);
    delete r;
    if (c.cancelAt) {
      EXPECT_FALSE(ok);
      EXPECT_FALSE(PathExists(target));
      continue;
    }
    ASSERT_TRUE(ok) << err;
    EXPECT_EQ(seen.bytes, data.size() - (size_t)c.skip);
    EXPECT_TRUE(ReadText(target) == data.substr((size_t)c.skip)) << "bytes differ";
  }
  EXPECT_EQ(CountEntries(dir.path), 3);  // the source and two copies, no temporary file

  // A file that says it is empty but has bytes is copied whole.
  FSReader* proc = fs->OpenRead(S("/proc/self/cmdline"), err, sizeof err);
  ASSERT_NE(proc, nullptr) << err;
  ASSERT_TRUE(fs->Write(S(dir / "cmdline"), 0, 0, proc, nullptr, err, sizeof err)) << err;
  delete proc;
  EXPECT_EQ(ReadText(dir / "cmdline"), ReadText("/proc/self/cmdline"));
  EXPECT_FALSE(ReadText(dir / "cmdline").empty());
}

// A kernel that copies the first pieces of a file and then refuses (another file system type
// part of the way, an older kernel) or fails; clones are always refused, so the piecewise
// copy is what runs on every file system.
int gRangePiecesBeforeRefusal = 0;
int gRangeErrno = 0;
int gRangeCalls = 0;
int RefusedClone(int, int) {
  errno = EOPNOTSUPP;
  return -1;
}
int64 RefusingCopyRange(int in, int64* inOffset, int out, u64 len) {
  if (gRangeCalls++ >= gRangePiecesBeforeRefusal) {
    errno = gRangeErrno;
    return -1;
  }
  loff_t from = (loff_t)*inOffset;
  ssize_t n = copy_file_range(in, &from, out, nullptr, (size_t)len, 0);
  *inOffset = (int64)from;
  return (int64)n;
}

struct FSPosixRefusedCopyTest : FSPosixTest {
  file::KernelCopyCalls saved{};
  void Refuse(int piecesFirst, int e) {
    gRangePiecesBeforeRefusal = piecesFirst;
    gRangeErrno = e;
    gRangeCalls = 0;
    file::KernelCopyCalls calls{RefusedClone, RefusingCopyRange};
    saved = file::KernelCopySetCalls(&calls);
  }
  ~FSPosixRefusedCopyTest() override { file::KernelCopySetCalls(&saved); }
};

// A refusal at once or part of the way leaves the rest to the read loop, which goes on from
// where the kernel stopped: the copy is whole and every byte is counted once. A failure of the
// kernel copy itself fails the write with nothing left behind.
TEST_F(FSPosixRefusedCopyTest, RefusedOrFailingKernelCopies) {
  std::string data((5u << 20) + 12345, '\0');
  for (size_t i = 0; i < data.size(); i++) data[i] = (char)(i * 11 + i / 4093);
  std::string src = dir / "src.bin";
  ASSERT_TRUE(WriteText(src, data));
  struct Case {
    const char* name;
    int piecesFirst;
    int error;
    bool ok;
    const char* message;
  } cases[] = {
      {"refused at once", 0, EXDEV, true, ""},
      {"refused after two pieces", 2, EOPNOTSUPP, true, ""},
      {"refused after the last piece", 6, EINVAL, true, ""},
      {"disk full after a piece", 1, ENOSPC, false, "Could not write the file."},
      {"read error after two pieces", 2, EIO, false, "Could not read the file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Refuse(c.piecesFirst, c.error);
    std::string target = dir / (std::string("out-") + std::to_string(&c - cases));
    FSReader* r = fs->OpenRead(S(src), err, sizeof err);
    ASSERT_NE(r, nullptr) << err;
    u64 counted = 0;
    FSProgress note{[](u64 n, void* ctx) {
                      *(u64*)ctx += n;
                      return true;
                    },
                    &counted};
    err[0] = 0;
    bool ok = fs->Write(S(target), 0, 0, r, &note, err, sizeof err);
    delete r;
    file::KernelCopySetCalls(&saved);
    ASSERT_EQ(ok, c.ok) << err;
    if (c.ok) {
      EXPECT_EQ(counted, data.size());
      EXPECT_TRUE(ReadText(target) == data) << "bytes differ";
    } else {
      EXPECT_EQ(std::string(err).rfind(c.message, 0), 0u) << err;
      EXPECT_FALSE(PathExists(target));
    }
  }
  // The source and the three whole copies; no temporary file is left.
  EXPECT_EQ(CountEntries(dir.path), 4);
}

// A kernel whose copy_file_range cannot copy between the two file systems (EXDEV), or refuses
// these two files for another reason, and whose sendfile copies; both counted.
int gRouteRangeCalls = 0;
int gRouteSendCalls = 0;
int gRouteErrno = EXDEV;
int64 RouteRefusingRange(int, int64*, int, u64) {
  gRouteRangeCalls++;
  errno = gRouteErrno;
  return -1;
}
int64 RouteCountedSend(int in, int64* inOffset, int out, u64 len) {
  gRouteSendCalls++;
  off_t from = (off_t)*inOffset;
  ssize_t n = sendfile(out, in, &from, (size_t)len);
  *inOffset = (int64)from;
  return (int64)n;
}

// Between two kinds of file system the bytes go by sendfile, and copy_file_range is asked once
// per source device and destination folder: the next files of the folder go to sendfile at
// once. Another folder, or newly installed calls, ask again; another refusal than EXDEV leaves
// the file to the read loop. Every copy arrives whole.
TEST_F(FSPosixRefusedCopyTest, BetweenFileSystemsTheKernelIsAskedOncePerFolder) {
  ASSERT_EQ(mkdir((dir / "a").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "b").c_str(), 0755), 0);
  std::string data((64u << 10) + 1, '\0');  // one byte past the small files' buffer
  for (size_t i = 0; i < data.size(); i++) data[i] = (char)(i * 29 + 3);
  ASSERT_TRUE(WriteText(dir / "src", data));
  auto copy = [&](const std::string& target) {
    FSReader* r = fs->OpenRead(S(dir / "src"), err, sizeof err);
    EXPECT_NE(r, nullptr) << err;
    bool ok = r && fs->Write(S(target), 0, 0, r, nullptr, err, sizeof err);
    delete r;
    EXPECT_TRUE(ok) << err;
    EXPECT_TRUE(ReadText(target) == data) << target << ": bytes differ";
  };
  file::KernelCopyCalls calls{RefusedClone, RouteRefusingRange, RouteCountedSend};
  saved = file::KernelCopySetCalls(&calls);
  struct Step {
    const char* target;
    int error;
    int asked;  // copy_file_range calls for this file
    int sent;   // sendfile calls
  } steps[] = {
      {"a/1", EXDEV, 1, 1}, {"a/2", EXDEV, 0, 1},      {"a/3", EXDEV, 0, 1},      {"b/1", EXDEV, 1, 1},
      {"a/4", EXDEV, 1, 1}, {"b/2", EOPNOTSUPP, 1, 0}, {"b/3", EOPNOTSUPP, 1, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.target);
    gRouteErrno = step.error;
    gRouteRangeCalls = gRouteSendCalls = 0;
    copy(dir / step.target);
    EXPECT_EQ(gRouteRangeCalls, step.asked);
    EXPECT_EQ(gRouteSendCalls, step.sent);
  }
  // Calls installed anew: what the ones before answered is forgotten.
  file::KernelCopySetCalls(&calls);
  gRouteErrno = EXDEV;
  gRouteRangeCalls = gRouteSendCalls = 0;
  copy(dir / "a/5");
  EXPECT_EQ(gRouteRangeCalls, 1);
  EXPECT_EQ(gRouteSendCalls, 1);
}

// Someone else's file appearing under the target's name while the copy runs (after any check
// could have looked) is never replaced: the write fails with the system's text for EEXIST and
// leaves no temporary file, for a local source copied by the kernel and for any other reader.
TEST_F(FSPosixTest, TargetAppearingDuringTheCopyIsNeverReplaced) {
  std::string data(300000, 'k');
  ASSERT_TRUE(WriteText(dir / "src", data));
  struct Intruder {
    std::string target;
    bool done = false;
  };
  auto intrude = [](u64, void* ctx) {
    auto* in = (Intruder*)ctx;
    if (!in->done) in->done = WriteText(in->target, "someone else's");
    return true;
  };
  for (bool local : {true, false}) {
    SCOPED_TRACE(local ? "local source" : "other reader");
    std::string target = dir / (local ? "t-local" : "t-reader");
    Intruder in{target};
    FSProgress note{intrude, &in};
    TextReader text(data);
    FSReader* r = local ? fs->OpenRead(S(dir / "src"), err, sizeof err) : &text;
    ASSERT_NE(r, nullptr) << err;
    EXPECT_FALSE(fs->Write(S(target), 0, 0, r, &note, err, sizeof err));
    if (local) delete r;
    EXPECT_TRUE(in.done);
    EXPECT_STREQ(err, strerror(EEXIST));
    EXPECT_EQ(ReadText(target), "someone else's");
  }
  EXPECT_EQ(CountEntries(dir.path), 3);  // the source and the two intruders
}

TEST_F(FSPosixTest, RenameNeverReplaces) {
  ASSERT_TRUE(WriteText(dir / "a.txt", "a"));
  ASSERT_TRUE(WriteText(dir / "b.txt", "b"));
  EXPECT_FALSE(fs->Rename(S(dir / "a.txt"), "b.txt", err, sizeof err));
  EXPECT_STREQ(err, strerror(EEXIST));
  EXPECT_EQ(ReadText(dir / "b.txt"), "b");
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
  for (const char* bad : {"sub/moved.txt", "..", ".", ""}) {
    EXPECT_FALSE(fs->Rename(S(dir / "a.txt"), bad, err, sizeof err)) << bad;
    EXPECT_STREQ(err, strerror(EINVAL));
  }
  EXPECT_EQ(ReadText(dir / "a.txt"), "a");
  EXPECT_TRUE(fs->Rename(S(dir / "a.txt"), "A.txt", err, sizeof err));  // case-only change
  EXPECT_EQ(ReadText(dir / "A.txt"), "a");
  EXPECT_EQ(ReadText(dir / "a.txt"), "<missing>");
  // A folder moves too, and not onto an existing one.
  ASSERT_EQ(mkdir((dir / "d1").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "d2").c_str(), 0755), 0);
  EXPECT_EQ(fs->MoveNative(S(dir / "d1"), S(dir / "d2"), true, err, sizeof err), 1);
  EXPECT_STREQ(err, "Could not move. File exists.");
  EXPECT_EQ(fs->MoveNative(S(dir / "d1"), S(dir / "d3"), true, err, sizeof err), 0);
  EXPECT_EQ(fs->CopyNative(S(dir / "b.txt"), S(dir / "c.txt"), nullptr, err, sizeof err), 2);
}

TEST_F(FSPosixTest, MoveAcrossDevicesAnswersTwo) {
  struct stat a, b;
  ASSERT_EQ(stat(dir.path.c_str(), &a), 0);
  if (stat("/dev/shm", &b) != 0 || a.st_dev == b.st_dev || access("/dev/shm", W_OK) != 0) {
    GTEST_SKIP() << "no second writable device";
  }
  ASSERT_TRUE(WriteText(dir / "m.txt", "m"));
  std::string dest = "/dev/shm/mvx-move-" + std::to_string(getpid());
  strcpy(err, "before");
  EXPECT_EQ(fs->MoveNative(S(dir / "m.txt"), S(dest), false, err, sizeof err), 2);
  EXPECT_STREQ(err, "before");
  EXPECT_EQ(ReadText(dir / "m.txt"), "m");
  unlink(dest.c_str());
}

TEST_F(FSPosixTest, CreateDeleteAndRead) {
  EXPECT_TRUE(fs->CreateDir(S(dir / "x/y/z"), err, sizeof err));
  EXPECT_TRUE(fs->CreateDir(S(dir / "x/y/z"), err, sizeof err));
  ASSERT_TRUE(WriteText(dir / "f", "abc"));
  EXPECT_FALSE(fs->CreateDir(S(dir / "f/g"), err, sizeof err));
  EXPECT_STREQ(err, "Could not create the directory. Not a directory.");
  EXPECT_FALSE(fs->Delete(S(dir / "x"), true, err, sizeof err));  // not empty
  EXPECT_STREQ(err, "Could not delete. Directory not empty.");
  EXPECT_TRUE(fs->Delete(S(dir / "x/y/z"), true, err, sizeof err));
  FSReader* r = fs->OpenRead(S(dir / "f"), err, sizeof err);
  ASSERT_NE(r, nullptr);
  char buf[8];
  EXPECT_EQ(r->Read(buf, sizeof buf, err, sizeof err), 3);
  EXPECT_EQ(r->Read(buf, sizeof buf, err, sizeof err), 0);
  delete r;
  EXPECT_TRUE(fs->Delete(S(dir / "f"), false, err, sizeof err));
  EXPECT_EQ(fs->OpenRead(S(dir / "f"), err, sizeof err), nullptr);
  EXPECT_STREQ(err, "Could not open the file. No such file or directory.");
  EXPECT_FALSE(fs->Delete(S(dir / "f"), false, err, sizeof err));
  EXPECT_STREQ(err, "Could not delete. No such file or directory.");
  TextReader src("x");
  EXPECT_FALSE(fs->Write(S(dir / "no/such/folder/f"), 0, 0, &src, nullptr, err, sizeof err));
  EXPECT_STREQ(err, "Could not create the file. No such file or directory.");
}

TEST_F(FSPosixTest, DriveKeys) {
  struct stat st;
  ASSERT_EQ(stat(dir.path.c_str(), &st), 0);
  std::string want = "posix:" + std::to_string((unsigned long long)(i64)st.st_dev);
  base::Str key = fs->DriveKey(S(dir / "not/yet/there"));
  EXPECT_EQ(Text(key), want);
  str::Free(key);
  EXPECT_EQ(fs->DriveKey("").len, 0);
  EXPECT_EQ(Text(fs->DriveOfPath(arena, S(dir / "new"))), want);
  EXPECT_EQ(Text(fs->DriveOfPath(arena, "no-such-relative-name")), "posix");
}

// --- Never-replace renames on file systems that refuse the flag and hard links ---

int gRenameAt2Errno = 0;
int gLinkErrno = 0;  // 0: the system's link
int gLinkCalls = 0;

int RefusedRenameAt2(int, const char*, int, const char*, unsigned) {
  errno = gRenameAt2Errno;
  return -1;
}

int CountedLink(const char* a, const char* b) {
  gLinkCalls++;
  if (gLinkErrno == 0) return link(a, b);
  errno = gLinkErrno;
  return -1;
}

struct RefusingFSTest : FSPosixTest {
  NoReplaceCalls saved{};
  void Refuse(int renameErrno, int linkErrno) {
    gRenameAt2Errno = renameErrno;
    gLinkErrno = linkErrno;
    gLinkCalls = 0;
    NoReplaceCalls calls{RefusedRenameAt2, CountedLink};
    saved = RenameNoReplaceSetCalls(&calls);
  }
  ~RefusingFSTest() override { RenameNoReplaceSetCalls(&saved); }
};

// Writes, renames and moves of files and folders still work, and still never replace, where
// the file system refuses RENAME_NOREPLACE (and, in most cases, hard links too).
TEST_F(RefusingFSTest, FallbackRenamesStillNeverReplace) {
  struct Case {
    int renameErrno;
    int linkErrno;
  } cases[] = {{EINVAL, EPERM}, {ENOSYS, ENOTSUP}, {EOPNOTSUPP, EPERM}, {EINVAL, EMLINK}, {EINVAL, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.renameErrno) + "/" + std::to_string(c.linkErrno));
    std::string d = dir / ("case" + std::to_string(c.renameErrno) + "-" + std::to_string(c.linkErrno));
    ASSERT_EQ(mkdir(d.c_str(), 0755), 0);
    ASSERT_TRUE(WriteText(d + "/keep", "keep"));
    Refuse(c.renameErrno, c.linkErrno);
    TextReader fresh("fresh");
    ASSERT_TRUE(fs->Write(S(d + "/w"), 0, 0, &fresh, nullptr, err, sizeof err)) << err;
    EXPECT_EQ(ReadText(d + "/w"), "fresh");
    TextReader onto("onto");
    EXPECT_FALSE(fs->Write(S(d + "/keep"), 0, 0, &onto, nullptr, err, sizeof err));
    EXPECT_STREQ(err, strerror(EEXIST));
    EXPECT_TRUE(fs->Rename(S(d + "/w"), "r", err, sizeof err)) << err;
    EXPECT_FALSE(fs->Rename(S(d + "/r"), "keep", err, sizeof err));
    EXPECT_STREQ(err, strerror(EEXIST));
    EXPECT_TRUE(fs->Rename(S(d + "/r"), "R", err, sizeof err)) << err;  // a change of case
    EXPECT_EQ(fs->MoveNative(S(d + "/R"), S(d + "/keep"), false, err, sizeof err), 1);
    ASSERT_EQ(mkdir((d + "/sub").c_str(), 0755), 0);
    EXPECT_EQ(fs->MoveNative(S(d + "/R"), S(d + "/sub/m"), false, err, sizeof err), 0);
    ASSERT_EQ(mkdir((d + "/d1").c_str(), 0755), 0);
    EXPECT_TRUE(fs->Rename(S(d + "/d1"), "d2", err, sizeof err)) << err;
    EXPECT_FALSE(fs->Rename(S(d + "/d2"), "sub", err, sizeof err));
    EXPECT_GT(gLinkCalls, 0);  // files tried a hard link first
    RenameNoReplaceSetCalls(&saved);
    EXPECT_EQ(ReadText(d + "/keep"), "keep");
    EXPECT_EQ(ReadText(d + "/sub/m"), "fresh");
    EXPECT_EQ(CountEntries(d), 3);  // keep, sub, d2: no temporary, no second name left
    EXPECT_EQ(CountEntries(d + "/sub"), 1);
  }
}

// Two hard links of one file whose names differ only in case are two entries: renaming one
// onto the other would succeed and change nothing, so it is refused.
TEST_F(RefusingFSTest, RenameBetweenHardLinksDifferingInCaseIsRefused) {
  ASSERT_TRUE(WriteText(dir / "a", "one file"));
  ASSERT_EQ(link((dir / "a").c_str(), (dir / "A").c_str()), 0);
  for (bool refuse : {false, true}) {
    if (refuse) Refuse(EINVAL, EPERM);
    EXPECT_FALSE(fs->Rename(S(dir / "a"), "A", err, sizeof err)) << refuse;
    EXPECT_STREQ(err, strerror(EEXIST));
    EXPECT_EQ(ReadText(dir / "a"), "one file");
    EXPECT_EQ(ReadText(dir / "A"), "one file");
  }
  EXPECT_FALSE(RenameNoReplace(S(dir / "a"), S(dir / "a")));  // onto itself: nothing to do
  EXPECT_EQ(errno, EEXIST);
}

// --- Permission bits of copies ---

// A local copy gets the source's read, write and execute bits (less the umask, as cp gives
// them), already while its bytes are written; a source without bits gives 0666 less the umask.
TEST_F(FSPosixTest, CopiesKeepTheSourcesPermissionBits) {
  mode_t oldMask = umask(022);
  struct Case {
    mode_t source;
    mode_t want;
  } cases[] = {{0600, 0600}, {0755, 0755}, {0640, 0640}, {0444, 0444}, {04755, 0755}, {0666, 0644}};
  for (const Case& c : cases) {
    std::string src = dir / ("src" + std::to_string(c.source));
    std::string dst = dir / ("dst" + std::to_string(c.source));
    ASSERT_TRUE(WriteText(src, "private"));
    ASSERT_EQ(chmod(src.c_str(), c.source), 0);
    FSReader* r = fs->OpenRead(S(src), err, sizeof err);
    ASSERT_NE(r, nullptr);
    PartMode watch{dst + ".mvx-part"};
    FSProgress note{NotePartMode, &watch};
    EXPECT_TRUE(fs->Write(S(dst), 0, 0, r, &note, err, sizeof err)) << err;
    delete r;
    struct stat st;
    ASSERT_EQ(stat(dst.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.want) << std::oct << c.source;
    EXPECT_EQ(watch.seen, c.want) << std::oct << c.source;  // before the bytes were in
  }
  TextReader plain("no bits");
  EXPECT_TRUE(fs->Write(S(dir / "from-reader"), 0, 0, &plain, nullptr, err, sizeof err));
  struct stat st;
  ASSERT_EQ(stat((dir / "from-reader").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  umask(oldMask);
}

// --- Unnamed new files ---

// Stand-ins for the two calls of unnamed files: each counts its calls and, when given an
// errno, refuses with it; 0 lets the system's call run.
int gUnnamedOpenErrno = 0;
int gUnnamedOpens = 0;
int gUnnamedLinkEmptyErrno = 0;  // linkat with AT_EMPTY_PATH
int gUnnamedLinkProcErrno = 0;   // linkat through "/proc/self/fd/N"
int gUnnamedLinkEmptyCalls = 0;
int gUnnamedLinkProcCalls = 0;

int UnnamedSeamOpen(const char* folder, int flags, unsigned mode) {
  gUnnamedOpens++;
  if (gUnnamedOpenErrno) {
    errno = gUnnamedOpenErrno;
    return -1;
  }
  return open(folder, flags, (mode_t)mode);
}

int UnnamedSeamLinkAt(int oldDirFd, const char* oldPath, int newDirFd, const char* newPath, int flags) {
  bool empty = (flags & AT_EMPTY_PATH) != 0;
  (empty ? gUnnamedLinkEmptyCalls : gUnnamedLinkProcCalls)++;
  int e = empty ? gUnnamedLinkEmptyErrno : gUnnamedLinkProcErrno;
  if (e) {
    errno = e;
    return -1;
  }
  return linkat(oldDirFd, oldPath, newDirFd, newPath, flags);
}

struct UnnamedFileTest : FSPosixTest {
  UnnamedFileCalls saved = NewFileSetCalls(nullptr);
  mode_t oldMask = umask(022);
  bool supported = false;  // the test folder's file system makes unnamed files
  UnnamedFileTest() {
    int fd = open(dir.path.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    supported = fd >= 0;
    if (fd >= 0) close(fd);
  }
  ~UnnamedFileTest() override {
    NewFileSetCalls(&saved);
    umask(oldMask);
  }
  void Install(int openErrno, int linkEmptyErrno, int linkProcErrno) {
    gUnnamedOpenErrno = openErrno;
    gUnnamedLinkEmptyErrno = linkEmptyErrno;
    gUnnamedLinkProcErrno = linkProcErrno;
    gUnnamedOpens = gUnnamedLinkEmptyCalls = gUnnamedLinkProcCalls = 0;
    UnnamedFileCalls calls{UnnamedSeamOpen, UnnamedSeamLinkAt};
    NewFileSetCalls(&calls);
  }
  // A local file copied through the reader and the write, with the names that appeared beside
  // the target while its bytes were written.
  bool CopyLocal(const std::string& src, const std::string& target, u64 time, std::vector<std::string>* seen) {
    PartWatch watch{dir.path, {}, {}};
    for (auto& e : std::filesystem::directory_iterator(dir.path)) watch.before.push_back(e.path().filename().string());
    FSProgress note{NotePartFiles, &watch};
    FSReader* r = fs->OpenRead(S(src), err, sizeof err);
    bool ok = r && fs->Write(S(target), 0, time, r, &note, err, sizeof err);
    delete r;
    if (seen) *seen = watch.seen;
    return ok;
  }
  // The copy at target holds data, the mode bits and the modification time given.
  static void ExpectCopy(const std::string& target, const std::string& data, unsigned mode, long seconds,
                         long nanoseconds) {
    EXPECT_TRUE(ReadText(target) == data) << target << ": bytes differ";
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0) << target;
    EXPECT_EQ(st.st_mode & 07777, mode) << target;
    EXPECT_EQ(st.st_mtim.tv_sec, seconds) << target;
    EXPECT_EQ(st.st_mtim.tv_nsec, nanoseconds) << target;
  }
};

int OpenDescriptors() { return CountEntries("/proc/self/fd"); }

// A local copy shows no name beside its target while its bytes are written: they go into an
// unnamed file that one link names when complete, with the source's bits (less the umask) and
// the time given. Where the folder's file system refuses unnamed files (as the kernel says it:
// EOPNOTSUPP, EISDIR from a kernel that does not know the flag, EINVAL), the named temporary
// takes over with the same result. No temporary is left and no descriptor stays open.
TEST_F(UnnamedFileTest, LocalCopiesGoIntoAnUnnamedFileOrTheNamedTemporary) {
  if (!supported) GTEST_SKIP() << "the test folder's file system makes no unnamed files";
  std::string data = PatternBytes(300000);
  std::string src = dir / "src";
  ASSERT_TRUE(WriteText(src, data));
  ASSERT_EQ(chmod(src.c_str(), 0750), 0);
  u64 time = 1600000000ull * 10000000ull + 116444736000000000ull + 4321;
  int descriptors = OpenDescriptors();
  struct Case {
    const char* name;
    int openErrno;
    bool named;
  } cases[] = {
      {"unnamed", 0, false}, {"EOPNOTSUPP", EOPNOTSUPP, true}, {"EISDIR", EISDIR, true}, {"EINVAL", EINVAL, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Install(c.openErrno, 0, 0);
    std::string target = dir / (std::string("out-") + c.name);
    std::vector<std::string> seen;
    ASSERT_TRUE(CopyLocal(src, target, time, &seen)) << err;
    EXPECT_EQ(gUnnamedOpens, 1);
    if (c.named) {
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0], std::string("out-") + c.name + ".mvx-part");
      EXPECT_EQ(gUnnamedLinkEmptyCalls + gUnnamedLinkProcCalls, 0);
    } else {
      EXPECT_TRUE(seen.empty()) << seen[0];
      EXPECT_EQ(gUnnamedLinkEmptyCalls, 1);
    }
    ExpectCopy(target, data, 0750, 1600000000, 432100);
  }
  EXPECT_EQ(CountEntries(dir.path), 5);  // the source and four copies
  EXPECT_EQ(OpenDescriptors(), descriptors);
}

// Linking the unnamed file refused for another reason than a taken name: the descriptor form
// without the privilege older kernels ask for goes through "/proc/self/fd" (and is not tried
// again); where both forms are refused, the bytes, bits and times move to a named temporary,
// which is renamed as before, and the next files go to a named temporary at once. A name taken
// meanwhile is never replaced.
TEST_F(UnnamedFileTest, RefusedLinksFallBackToANamedTemporary) {
  if (!supported) GTEST_SKIP() << "the test folder's file system makes no unnamed files";
  std::string data = PatternBytes(200000);
  std::string src = dir / "src";
  ASSERT_TRUE(WriteText(src, data));
  ASSERT_EQ(chmod(src.c_str(), 0640), 0);
  u64 time = 1500000000ull * 10000000ull + 116444736000000000ull + 99;
  struct Step {
    int emptyErrno, procErrno;
    int opens, emptyCalls, procCalls;  // of the second file, after what the first one met
  } steps[] = {
      {0, 0, 1, 1, 0},
      {ENOENT, 0, 1, 0, 1},     // no privilege for the descriptor form: /proc from then on
      {EPERM, EPERM, 0, 0, 0},  // refused both ways: named temporaries from then on
      {ENOSPC, ENOSPC, 0, 0, 0},
  };
  for (const Step& s : steps) {
    std::string name = std::to_string(s.emptyErrno) + "-" + std::to_string(s.procErrno);
    SCOPED_TRACE(name);
    Install(0, s.emptyErrno, s.procErrno);
    for (int file = 0; file < 2; file++) {
      std::string target = dir / (name + "-" + std::to_string(file));
      if (file == 1) gUnnamedOpens = gUnnamedLinkEmptyCalls = gUnnamedLinkProcCalls = 0;
      ASSERT_TRUE(CopyLocal(src, target, time, nullptr)) << err;
      ExpectCopy(target, data, 0640, 1500000000, 9900);
    }
    EXPECT_EQ(gUnnamedOpens, s.opens);
    EXPECT_EQ(gUnnamedLinkEmptyCalls, s.emptyCalls);
    EXPECT_EQ(gUnnamedLinkProcCalls, s.procCalls);
    // Onto an existing file, whichever way the file is named: refused with the system's text.
    std::string keep = dir / (name + "-keep");
    ASSERT_TRUE(WriteText(keep, "precious"));
    EXPECT_FALSE(CopyLocal(src, keep, time, nullptr));
    EXPECT_STREQ(err, strerror(EEXIST));
    EXPECT_EQ(ReadText(keep), "precious");
  }
  EXPECT_EQ(CountEntries(dir.path), 1 + 3 * 4);  // the source, two copies and the kept file each
}

// Both link forms refused and the kernel refusing to copy too: the complete unnamed file, which
// stands at its end, is read again from its start into the named temporary, every byte of it.
TEST_F(UnnamedFileTest, RefusedLinkWithoutKernelCopiesMovesEveryByte) {
  if (!supported) GTEST_SKIP() << "the test folder's file system makes no unnamed files";
  std::string data = PatternBytes(300000);
  std::string src = dir / "src";
  ASSERT_TRUE(WriteText(src, data));
  ASSERT_EQ(chmod(src.c_str(), 0604), 0);
  u64 time = 1400000000ull * 10000000ull + kFileTimeUnixEpoch + 7;
  Install(0, EPERM, EPERM);
  gRangePiecesBeforeRefusal = 0;
  gRangeErrno = EOPNOTSUPP;
  gRangeCalls = 0;
  file::KernelCopyCalls refusing{RefusedClone, RefusingCopyRange};
  file::KernelCopyCalls saved = file::KernelCopySetCalls(&refusing);
  std::string target = dir / "out";
  bool ok = CopyLocal(src, target, time, nullptr);
  file::KernelCopySetCalls(&saved);
  ASSERT_TRUE(ok) << err;
  EXPECT_GE(gRangeCalls, 2);  // the write's copy and the move to the named temporary both asked
  ExpectCopy(target, data, 0604, 1400000000, 700);
  EXPECT_EQ(CountEntries(dir.path), 2);
}

// A cancel part of the way through a local copy into an unnamed file leaves no file, no
// temporary and no open descriptor behind (a name taken during the copy: see
// TargetAppearingDuringTheCopyIsNeverReplaced).
TEST_F(UnnamedFileTest, CancelPartOfTheWayLeavesNothing) {
  if (!supported) GTEST_SKIP() << "the test folder's file system makes no unnamed files";
  std::string src = dir / "src";
  ASSERT_TRUE(WriteText(src, PatternBytes(5u << 20)));  // several pieces of the kernel's copy
  int descriptors = OpenDescriptors();
  Install(0, 0, 0);
  struct Cancel {
    int calls = 0;
  } cancel;
  FSProgress second{[](u64, void* ctx) { return ++((Cancel*)ctx)->calls < 2; }, &cancel};
  FSReader* r = fs->OpenRead(S(src), err, sizeof err);
  ASSERT_NE(r, nullptr) << err;
  strcpy(err, "before");
  EXPECT_FALSE(fs->Write(S(dir / "cancelled"), 0, 0, r, &second, err, sizeof err));
  delete r;
  EXPECT_EQ(cancel.calls, 2);
  EXPECT_STREQ(err, "before");
  EXPECT_EQ(gUnnamedOpens, 1);
  EXPECT_EQ(gUnnamedLinkEmptyCalls + gUnnamedLinkProcCalls, 0);
  EXPECT_EQ(CountEntries(dir.path), 1);
  EXPECT_EQ(OpenDescriptors(), descriptors);
}

// A copy killed part of the way through (here: its process ends in the progress callback) leaves
// no file behind, whatever the source: an archive's or a store's reader writes into an unnamed
// file too. Where the file system makes none, the named part file it leaves is marked and
// unlocked, and the next write into the folder removes it; a part file that a live writer holds,
// and a file that merely has such a name, stay.
TEST_F(UnnamedFileTest, AKilledCopyLeavesNoPartFile) {
  for (int openErrno : {0, EOPNOTSUPP}) {
    SCOPED_TRACE(openErrno ? "named" : "unnamed");
    if (openErrno == 0 && !supported) continue;
    std::string folder = dir / (openErrno ? "named" : "unnamed");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_TRUE(WriteText(folder + "/x.mvx-part", "someone's"));
    Install(openErrno, 0, 0);
    // A writer that holds its part file until told to go on, and one that is killed.
    int held[2], go[2];
    ASSERT_EQ(pipe(held), 0);
    ASSERT_EQ(pipe(go), 0);
    pid_t holder = fork();
    if (holder == 0) {
      TextReader src("held");
      FSProgress wait{[](u64, void* ctx) {
                        int* fds = (int*)ctx;
                        char c = 0;
                        return write(fds[0], "h", 1) == 1 && read(fds[1], &c, 1) == 1;
                      },
                      nullptr};
      int fds[2] = {held[1], go[0]};
      wait.context = fds;
      _exit(fs->Write(S(folder + "/held"), 4, 0, &src, &wait, err, sizeof err) ? 0 : 1);
    }
    // The killed copy starts once the holder is in the middle of its write: the holder's first
    // write into the folder sweeps it, and would take a part file the killed copy left before.
    char c = 0;
    ASSERT_EQ(read(held[0], &c, 1), 1);
    pid_t killed = fork();
    if (killed == 0) {
      TextReader src("killed");
      FSProgress die{[](u64, void*) -> bool { _exit(9); }, nullptr};
      fs->Write(S(folder + "/killed"), 6, 0, &src, &die, err, sizeof err);
      _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(killed, &status, 0), killed);
    EXPECT_EQ(WEXITSTATUS(status), 9);
    int leftBehind = CountEntries(folder) - 1;  // beside someone's file
    EXPECT_EQ(leftBehind, openErrno ? 2 : 0);   // the killed copy's part and the held one
    TextReader next("next");
    ASSERT_TRUE(fs->Write(S(folder + "/next"), 4, 0, &next, nullptr, err, sizeof err)) << err;
    ASSERT_EQ(write(go[1], "g", 1), 1);
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"held", "next", "x.mvx-part"}));
    EXPECT_EQ(ReadText(folder + "/x.mvx-part"), "someone's");
    for (int fd : {held[0], held[1], go[0], go[1]}) close(fd);
  }
}

namespace {

int gPartLockErrno = 0;         // not 0: every lock of a part file fails with it
int gPartMarkErrno = 0;         // not 0: setting the mark fails with it
bool gPartMarkDropped = false;  // the mark is taken but not kept, as where the bit does not exist
int gPartUnmarkErrno = 0;       // not 0: taking the mark off fails with it

int RefusingPartLock(int fd, int operation) {
  if (gPartLockErrno != 0) {
    errno = gPartLockErrno;
    return -1;
  }
  return flock(fd, operation);
}

int RefusingPartChmod(int fd, mode_t mode) {
  int e = (mode & S_ISVTX) ? gPartMarkErrno : gPartUnmarkErrno;
  if (e != 0) {
    errno = e;
    return -1;
  }
  return fchmod(fd, gPartMarkDropped ? mode & ~S_ISVTX : mode);
}

}  // namespace

// A file system that refuses locks, or keeps no mark (FAT has no such bit: it refuses the change
// or drops it), still takes the copy: its part file becomes the file, with the source's bits, and
// nothing is left beside it.
TEST_F(UnnamedFileTest, PartFilesWithoutLocksOrMarksStillTakeTheCopy) {
  struct Case {
    const char* name;
    int lockErrno, markErrno;
    bool markDropped;
    int unmarkErrno;
    mode_t want;  // the copy's bits; a mark that could not be taken off stays, meaning nothing
  } cases[] = {{"no locks", ENOLCK, 0, false, 0, 0640},
               {"mark refused", 0, EPERM, false, 0, 0640},
               {"mark dropped", 0, 0, true, 0, 0640},
               {"mark not taken off", 0, 0, false, EPERM, 0640 | S_ISVTX}};
  Install(EOPNOTSUPP, 0, 0);
  std::string src = dir / "src";
  ASSERT_TRUE(WriteText(src, "bytes"));
  ASSERT_EQ(chmod(src.c_str(), 0640), 0);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string target = dir / ("copy-" + std::to_string(n++));
    gPartLockErrno = c.lockErrno;
    gPartMarkErrno = c.markErrno;
    gPartMarkDropped = c.markDropped;
    gPartUnmarkErrno = c.unmarkErrno;
    PartFileCalls calls{RefusingPartLock, RefusingPartChmod};
    PartFileCalls saved = PartFileSetCalls(&calls);
    std::vector<std::string> seen;
    bool ok = CopyLocal(src, target, 1000000000, &seen);
    PartFileSetCalls(&saved);
    ASSERT_TRUE(ok) << err;
    ASSERT_EQ(seen.size(), 1u);  // the bytes went through a named part file
    EXPECT_NE(seen[0].find(".mvx-part"), std::string::npos) << seen[0];
    EXPECT_EQ(ReadText(target), "bytes");
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.want);
    EXPECT_FALSE(PathExists(dir / seen[0]));
  }
  gPartLockErrno = gPartMarkErrno = gPartUnmarkErrno = 0;
  gPartMarkDropped = false;
}

// --- Folders that may be read but not searched ---

// Every name of such a folder is listed (no error, nothing dropped): a subfolder as a folder,
// the rest as files; sizes cannot be known. A tree scan lists it the same way and reports the
// subfolder it cannot enter. Checked as an unprivileged user, for whom the bits hold.
TEST_F(FSPosixTest, UnsearchableFolderKeepsItsNames) {
  std::string locked = dir / "locked";
  ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
  ASSERT_TRUE(WriteText(locked + "/a.txt", "12345"));
  ASSERT_EQ(mkdir((locked + "/sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink("a.txt", (locked + "/link").c_str()), 0);
  ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
  ASSERT_EQ(chmod(locked.c_str(), 0444), 0);  // read, no search
  int code = RunUnprivileged([&]() {
    if (access(locked.c_str(), X_OK) == 0) return 99;  // the bits do not hold for this user
    base::Arena* a = ScanArenaNew();
    FSPosix* p = CreateFSPosix(a, a, nullptr, nullptr);
    auto rows = List(p, locked);
    u32 l = p->ListDir(S(locked), FSListForDisplay);
    int bad = 0;
    if (p->Error(l).len != 0) bad |= 1;
    if (rows.size() != 4) bad |= 2;
    if (!rows["sub"].isDir || rows["a.txt"].isDir || !rows["link"].isLink) bad |= 4;
    p->Quit();
    // The tree scan: the folder's names, and the subfolder's listing carries the reason.
    FSPosix* scan = CreateFSPosix(a, a, nullptr, nullptr);
    u32 root = scan->RequestDir(scan->PrepareRequest(S(dir.path)), ScanScopeTree, 0);
    for (int i = 0; i < 20000 && !scan->ScanIdle(); i++) usleep(1000);
    u32 lockedListing = 0, subListing = 0;
    for (int i = 0; i < scan->ChildCount(root); i++) {
      u32 e = scan->ChildAt(root, i);
      if (Text(scan->Name(e)) == "locked") lockedListing = scan->ChildDir(e);
    }
    if (!lockedListing || scan->ChildCount(lockedListing) != 4) bad |= 8;
    for (int i = 0; lockedListing && i < scan->ChildCount(lockedListing); i++) {
      u32 e = scan->ChildAt(lockedListing, i);
      if (Text(scan->Name(e)) == "sub") subListing = scan->ChildDir(e);
    }
    if (!subListing || Text(scan->Error(subListing)) != strerror(EACCES)) bad |= 16;
    scan->Quit();
    base::ArenaDelete(a);
    return bad;
  });
  if (code == 99) GTEST_SKIP() << "permission bits do not hold for the unprivileged user";
  EXPECT_EQ(code, 0);
}

}  // namespace
