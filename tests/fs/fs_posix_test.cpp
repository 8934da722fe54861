// The local file system: listing kinds for files, links and folders, writes that never expose
// a partial file or replace an existing one (cancel, full disk, failing source, EEXIST),
// renames, deletes, moves and drive keys.
#include "fs/fs_posix.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>

#include "base/str_util.h"
#include "fs_test_util.h"

namespace {

struct FSPosixTest : ::testing::Test {
  // Declared first and so destroyed last: the folder outlives the file system and the arena, which
  // the destructor body ends.
  TestDir dir;
  base::Arena* arena = ScanArenaNew();
  FSPosix* fs = CreateFSPosix(arena, arena, nullptr, nullptr);
  char err[256] = "";
  ~FSPosixTest() override {
    // Quit comes before the arena is deleted, because the file system was created in it.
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

// Keyed by name, so the order of the listing is lost. Looking up an absent name yields a row of
// zeros that would pass some checks, so compare the number of rows first. A listing that fails
// gives an empty map.
std::map<std::string, Row> List(FSPosix* fs, const std::string& path) {
  std::map<std::string, Row> rows;
  u32 l = fs->ListDir(S(path), FSListForDisplay);
  for (int i = 0; i < fs->ChildCount(l); i++) {
    u32 e = fs->ChildAt(l, i);
    rows[StrOf(fs->Name(e))] = Row{fs->IsDir(e), fs->IsLink(e), fs->Size(e), fs->ModTime(e)};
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
    // The failure comes only once all bytes have been handed out: "partial" delivers its 7 bytes
    // first, and the next read returns -1.
    if (at == data.size() && failAtEnd) {
      FSSetErr(err, errLen, "The connection was lost.");
      return -1;
    }
    // The smallest of buffer, chunk and remainder: 11 bytes read through an 8-byte buffer give 8,
    // then 3, then 0 for the end.
    size_t n = std::min({(size_t)len, (size_t)chunk, data.size() - at});
    memcpy(dst, data.data() + at, n);
    at += n;
    return (int)n;
  }
};

// Counts direct entries, names with a leading dot included, so a leftover temporary file shows. A
// folder that can't be opened counts as 0 instead of throwing.
int CountEntries(const std::string& path) {
  int n = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(path, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    n++;
  }
  return n;
}

TEST_F(FSPosixTest, ListingKindsForFilesLinksAndFolders) {
  ASSERT_TRUE(WriteText(dir / "file.txt", "hello"));
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink("sub", (dir / "dirlink").c_str()), 0);
  ASSERT_EQ(symlink("file.txt", (dir / "filelink").c_str()), 0);
  ASSERT_EQ(symlink("missing", (dir / "dangling").c_str()), 0);
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
  ASSERT_TRUE(WriteText(dir / "old", "12"));
  // UTIME_OMIT leaves the access time alone; only the second entry, the modification time, is set.
  struct timespec times[2] = {{0, UTIME_OMIT}, {-86400, 0}};  // a day before 1970
  ASSERT_EQ(utimensat(AT_FDCWD, (dir / "old").c_str(), times, 0), 0);
  struct timespec t2[2] = {{0, UTIME_OMIT}, {1700000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (dir / "file.txt").c_str(), t2, 0), 0);

  auto rows = List(fs, dir.path);
  // The seven entries made above and "..".
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_TRUE(rows[".."].isDir);
  EXPECT_TRUE(rows["sub"].isDir);
  EXPECT_FALSE(rows["sub"].isLink);
  EXPECT_TRUE(rows["dirlink"].isDir);  // a folder not to be descended into
  EXPECT_TRUE(rows["dirlink"].isLink);
  EXPECT_FALSE(rows["filelink"].isDir);
  EXPECT_EQ(rows["filelink"].size, 5u);  // the target's size
  EXPECT_FALSE(rows["dangling"].isDir);
  EXPECT_EQ(rows["dangling"].size, 0u);
  // Opening a pipe with no writer would block, so its row has to come from metadata alone.
  EXPECT_EQ(rows["pipe"].size, 0u);
  // A time before 1970 is listed as 0, not as the smaller value the conversion below would give.
  EXPECT_EQ(rows["old"].time, 0u);
  // Times count 100 ns steps from 1601: seconds times ten million plus the offset to 1970, here
  // 133444736000000000.
  EXPECT_EQ(rows["file.txt"].time, 1700000000ull * 10000000ull + 116444736000000000ull);
}

// A mounted volume lists as a folder not to be descended into (needs the right to mount).
TEST_F(FSPosixTest, MountPointListsAsFolderNotDescended) {
  std::string mnt = dir / "mnt";
  ASSERT_EQ(mkdir(mnt.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "plain").c_str(), 0755), 0);
  // Without root the mount is not even tried, thanks to the short circuit.
  if (geteuid() != 0 || mount("mvx-test", mnt.c_str(), "tmpfs", 0, "size=1m") != 0) {
    GTEST_SKIP() << "cannot mount here";
  }
  auto rows = List(fs, dir.path);
  // Unmounted before the checks, so that a failing one can't leave the volume mounted when the
  // folder is removed.
  umount(mnt.c_str());
  EXPECT_TRUE(rows["mnt"].isDir);
  // isLink is also set for a mount point: it marks folders that must not be descended into, not
  // just symbolic links.
  EXPECT_TRUE(rows["mnt"].isLink);
  EXPECT_TRUE(rows["plain"].isDir);
  EXPECT_FALSE(rows["plain"].isLink);
}

// Over its own arenas a listing leaves the temp arena where it was; over the temp arena (as
// the factory may make it) the records stay readable.
TEST_F(FSPosixTest, ListingAndTheTempArena) {
  ASSERT_TRUE(WriteText(dir / "one", "1"));
  base::Arena* temp = base::GetTempArena();
  // The mark serves twice: the fixture's listing must leave usage exactly here, and the temp arena
  // is rolled back to it at the end.
  u64 before = base::ArenaUsed(temp);
  u32 l = fs->ListDir(S(dir.path), FSListForDisplay);
  EXPECT_EQ(fs->ChildCount(l), 2);
  EXPECT_EQ(base::ArenaUsed(temp), before);
  FSPosix* tempFs = CreateFSPosix(temp, temp, nullptr, nullptr);
  u32 t = tempFs->ListDir(S(dir.path), FSListForDisplay);
  ASSERT_EQ(tempFs->ChildCount(t), 2);
  // The names are copied into strings while the temp arena still holds the records; after PopTo
  // they would be gone.
  std::string a = StrOf(tempFs->Name(tempFs->ChildAt(t, 0)));
  std::string b = StrOf(tempFs->Name(tempFs->ChildAt(t, 1)));
  EXPECT_EQ(a + "," + b, "..,one");
  EXPECT_EQ(tempFs->Size(tempFs->ChildAt(t, 1)), 1u);
  tempFs->Quit();
  temp->PopTo(before);
}

TEST_F(FSPosixTest, EmptyFolderAndMissingFolder) {
  ASSERT_EQ(mkdir((dir / "empty").c_str(), 0755), 0);
  u32 l = fs->ListDir(S(dir / "empty"), FSListForOperation);
  EXPECT_EQ(fs->ChildCount(l), 1);
  EXPECT_EQ(StrOf(fs->Name(fs->ChildAt(l, 0))), "..");
  // An index past the last child gives handle 0 rather than reading beyond the list.
  EXPECT_EQ(fs->ChildAt(l, 1), 0u);
  EXPECT_TRUE(fs->IsDir(l));
  u32 missing = fs->ListDir(S(dir / "nope"), FSListForOperation);
  // A listing that fails still returns a handle; it carries the system's error text and has no
  // children.
  EXPECT_EQ(StrOf(fs->Error(missing)), strerror(ENOENT));
  EXPECT_EQ(fs->ChildCount(missing), 0);
}

TEST_F(FSPosixTest, WriteCreatesCompleteFileWithTime) {
  TextReader src(std::string(3 << 20, 'a') + "tail");
  src.chunk = 700000;  // chunks that do not line up with the write buffer
  // The extra 1234567 steps of 100 ns are 0.1234567 s, which is the 123456700 ns expected below.
  u64 time = 1600000000ull * 10000000ull + 116444736000000000ull + 1234567;
  std::string target = dir / "out.bin";
  // The size passed is 0 although the source holds 3145732 bytes: what is written follows the
  // reader, not this number.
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
  // Still one entry: the refused write has also removed its temporary file.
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
  // A known text in err shows whether the cancel left the buffer alone.
  strcpy(err, "before");
  EXPECT_FALSE(fs->Write(S(dir / "c.txt"), 0, 0, &src, &cancel, err, sizeof err));
  EXPECT_EQ(calls, 1);
  EXPECT_STREQ(err, "before");  // a cancel writes no message
  TextReader broken("partial");
  broken.failAtEnd = true;
  EXPECT_FALSE(fs->Write(S(dir / "b.txt"), 0, 0, &broken, nullptr, err, sizeof err));
  // The reader's own message reaches the caller instead of a general one about writing.
  EXPECT_STREQ(err, "The connection was lost.");
  EXPECT_EQ(CountEntries(dir.path), 0);
}

TEST_F(FSPosixTest, TemporaryNamesCountUpAndRunOut) {
  std::string target = dir / "f";
  ASSERT_TRUE(WriteText(target + ".mvx-part", "someone else's"));
  base::Str temp;
  int fd = OpenPartFileTemp(S(target), &temp);
  ASSERT_GE(fd, 0);
  close(fd);
  // The plain temporary name is taken, so the count goes on with 2; the other file is neither
  // reused nor overwritten.
  EXPECT_EQ(StrOf(temp), target + ".mvx-part-2");
  // Starts at 3 because the call above created the file ending in 2 and closing it does not remove
  // it. After this loop all names up to 99 are taken.
  for (int i = 3; i <= 99; i++) ASSERT_TRUE(WriteText(target + ".mvx-part-" + std::to_string(i), ""));
  TextReader src("data");
  EXPECT_FALSE(fs->Write(S(target), 0, 0, &src, nullptr, err, sizeof err));
  EXPECT_STREQ(err, "Could not create the file.");
  EXPECT_EQ(ReadText(target + ".mvx-part"), "someone else's");
  EXPECT_EQ(ReadText(target), "<missing>");
}

// A full disk, made with a file-size limit in a child process: the write fails, no partial
// file remains and the existing file beside it is untouched.
TEST_F(FSPosixTest, FullDiskLeavesNoPartialFile) {
  std::string target = dir / "big.bin";
  std::string other = dir / "other.txt";
  ASSERT_TRUE(WriteText(other, "intact"));
  // The size limit applies to a whole process, so it is set in a child and can't disturb the other
  // tests.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Passing the limit raises SIGXFSZ, which kills the process by default; ignored, it lets the
    // write fail with an error that can be handled.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = {200000, 200000};
    setrlimit(RLIMIT_FSIZE, &lim);
    base::Arena* a = ScanArenaNew();
    FSPosix* child = CreateFSPosix(a, a, nullptr, nullptr);
    TextReader src(std::string(3 << 20, 'q'));
    char e[256] = "";
    bool ok = child->Write(S(target), 0, 0, &src, nullptr, e, sizeof e);
    // _exit skips destructors, so the child does not delete the folder the parent still checks.
    // The exit code carries the verdict: 0 only if the write failed with the expected text.
    _exit(!ok && strcmp(e, "Could not write the file.") == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(CountEntries(dir.path), 1);
  EXPECT_EQ(ReadText(other), "intact");
}

// The same on a real full volume: a small memory file system, when this process may mount one.
TEST_F(FSPosixTest, FullVolumeLeavesNoPartialFile) {
  std::string mnt = dir / "small";
  ASSERT_EQ(mkdir(mnt.c_str(), 0755), 0);
  if (geteuid() != 0 || mount("mvx-test", mnt.c_str(), "tmpfs", 0, "size=256k") != 0) {
    GTEST_SKIP() << "cannot mount here";
  }
  ASSERT_TRUE(WriteText(mnt + "/big.bin", "existing"));
  TextReader src(std::string(1 << 20, 'q'));
  bool ok = fs->Write(S(mnt + "/new.bin"), 0, 0, &src, nullptr, err, sizeof err);
  // All results are gathered before the unmount, since the volume's files vanish with it.
  int left = CountEntries(mnt);
  std::string kept = ReadText(mnt + "/big.bin");
  umount(mnt.c_str());
  EXPECT_FALSE(ok);
  EXPECT_STREQ(err, "Could not write the file.");
  EXPECT_EQ(left, 1);
  EXPECT_EQ(kept, "existing");
}

TEST_F(FSPosixTest, RenameNeverReplaces) {
  ASSERT_TRUE(WriteText(dir / "a.txt", "a"));
  ASSERT_TRUE(WriteText(dir / "b.txt", "b"));
  EXPECT_FALSE(fs->Rename(S(dir / "a.txt"), "b.txt", err, sizeof err));
  EXPECT_STREQ(err, strerror(EEXIST));
  EXPECT_EQ(ReadText(dir / "b.txt"), "b");
  // "sub" exists so that a plain rename to sub/moved.txt would work; the refusal has to come from
  // checking the new name.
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
  // d2 is empty, and the system's plain rename would replace an empty folder silently. The answer
  // must be 1 all the same.
  EXPECT_EQ(fs->MoveNative(S(dir / "d1"), S(dir / "d2"), true, err, sizeof err), 1);
  EXPECT_STREQ(err, "Could not move.");
  EXPECT_EQ(fs->MoveNative(S(dir / "d1"), S(dir / "d3"), true, err, sizeof err), 0);
  // 2 means not done natively, here even though the target is free and in the same folder.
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
  // Answer 2 tells the caller to move another way, so it is not an error: err stays as it was and
  // the source remains.
  EXPECT_STREQ(err, "before");
  EXPECT_EQ(ReadText(dir / "m.txt"), "m");
  unlink(dest.c_str());
}

TEST_F(FSPosixTest, CreateDeleteAndRead) {
  EXPECT_TRUE(fs->CreateDir(S(dir / "x/y/z"), err, sizeof err));
  // A folder that already exists counts as success, so callers need not check first.
  EXPECT_TRUE(fs->CreateDir(S(dir / "x/y/z"), err, sizeof err));
  ASSERT_TRUE(WriteText(dir / "f", "abc"));
  EXPECT_FALSE(fs->CreateDir(S(dir / "f/g"), err, sizeof err));
  EXPECT_STREQ(err, "Could not create the directory.");
  EXPECT_FALSE(fs->Delete(S(dir / "x"), true, err, sizeof err));  // not empty
  EXPECT_STREQ(err, "Could not delete.");
  // Only z goes; the parents created along with it stay.
  EXPECT_TRUE(fs->Delete(S(dir / "x/y/z"), true, err, sizeof err));
  FSReader* r = fs->OpenRead(S(dir / "f"), err, sizeof err);
  ASSERT_NE(r, nullptr);
  char buf[8];
  EXPECT_EQ(r->Read(buf, sizeof buf, err, sizeof err), 3);
  EXPECT_EQ(r->Read(buf, sizeof buf, err, sizeof err), 0);
  delete r;
  EXPECT_TRUE(fs->Delete(S(dir / "f"), false, err, sizeof err));
  EXPECT_EQ(fs->OpenRead(S(dir / "f"), err, sizeof err), nullptr);
  EXPECT_STREQ(err, "Could not open the file.");
}

TEST_F(FSPosixTest, DriveKeys) {
  struct stat st;
  ASSERT_EQ(stat(dir.path.c_str(), &st), 0);
  // The key is the device number of the volume, so two paths on one volume share it.
  std::string want = "posix:" + std::to_string((unsigned long long)(i64)st.st_dev);
  // None of the path's last three parts exists; the key comes from the nearest folder above that
  // does.
  base::Str key = fs->DriveKey(S(dir / "not/yet/there"));
  EXPECT_EQ(StrOf(key), want);
  // This key is the caller's to free, unlike the one from DriveOfPath below, which is placed in
  // the given arena.
  str::Free(key);
  EXPECT_EQ(fs->DriveKey("").len, 0);
  EXPECT_EQ(StrOf(fs->DriveOfPath(arena, S(dir / "new"))), want);
  // With no existing folder to ask, the answer falls back to the bare kind without a device
  // number.
  EXPECT_EQ(StrOf(fs->DriveOfPath(arena, "no-such-relative-name")), "posix");
}

}  // namespace
