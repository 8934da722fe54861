// Local file primitives: type tests, folder creation, tree deletes that never follow links or
// leave the device, single-file copies that keep an existing destination until the new bytes
// are complete, identity, times, detached programs, folder walks and the desktop trash.
#include "transfer/local_files.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "base/file.h"
#include "child_test_case.h"
#include "fs/fs_test_util.h"
#include "fs/local/fs_posix.h"

namespace {

TEST(FsPrimitives, TypeTestsAndFolders) {
  TestDir dir;
  ASSERT_EQ(symlink("missing", (dir / "dangling").c_str()), 0);
  EXPECT_TRUE(FsExists(S(dir / "dangling")));
  EXPECT_FALSE(FsIsDir(S(dir / "dangling")));
  EXPECT_TRUE(FsPathIsLink(S(dir / "dangling")));
  EXPECT_TRUE(FsCreateDir(S(dir / "d")));
  EXPECT_TRUE(FsCreateDir(S(dir / "d")));  // already there
  EXPECT_TRUE(FsIsDir(S(dir / "d")));
  EXPECT_TRUE(FsCreateFile(S(dir / "f")));
  EXPECT_FALSE(FsCreateFile(S(dir / "f")));
  EXPECT_FALSE(FsCreateDir(S(dir / "f")));  // a file is in the way
  EXPECT_FALSE(FsRemoveDir(S(dir / "f")));
  EXPECT_TRUE(FsDeleteFile(S(dir / "f")));
  EXPECT_TRUE(FsRemoveDir(S(dir / "d")));
  for (auto fn : {FsExists, FsIsDir, FsPathIsLink, FsCreateFile, FsCreateDir, FsDeleteFile, FsRemoveDir, FsDeleteTree,
                  FsOpenPath}) {
    EXPECT_FALSE(fn(base::Str()));
  }
  EXPECT_FALSE(FsIsSpecialName("con"));
}

TEST(FsDeleteTree, RemovesTreeButOnlyLinksOfLinkedFolders) {
  TestDir dir;
  TestDir outside;
  ASSERT_TRUE(WriteText(outside / "keep.txt", "keep"));
  ASSERT_EQ(mkdir((dir / "t").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "t/sub").c_str(), 0755), 0);
  ASSERT_TRUE(WriteText(dir / "t/sub/a", "a"));
  ASSERT_EQ(symlink(outside.path.c_str(), (dir / "t/link").c_str()), 0);
  EXPECT_TRUE(FsDeleteTree(S(dir / "t")));
  EXPECT_FALSE(PathExists(dir / "t"));
  EXPECT_EQ(ReadText(outside / "keep.txt"), "keep");
  // A link given as the root is removed, its folder kept.
  ASSERT_EQ(symlink(outside.path.c_str(), (dir / "l").c_str()), 0);
  EXPECT_TRUE(FsDeleteTree(S(dir / "l")));
  EXPECT_FALSE(PathExists(dir / "l"));
  EXPECT_EQ(ReadText(outside / "keep.txt"), "keep");
  EXPECT_FALSE(FsDeleteTree(S(dir / "missing")));
}

TEST(FsDeleteTree, StopsBelowDepthLimit) {
  TestDir dir;
  std::string p = dir / "r";
  ASSERT_EQ(mkdir(p.c_str(), 0755), 0);
  // Build 300 levels below r through relative steps so the path never grows too long.
  ASSERT_EQ(chdir(p.c_str()), 0);
  for (int i = 0; i < 300; i++) {
    ASSERT_EQ(mkdir("d", 0755), 0);
    ASSERT_EQ(chdir("d"), 0);
  }
  ASSERT_TRUE(WriteText("deepest", "x"));
  ASSERT_EQ(chdir("/"), 0);
  EXPECT_FALSE(FsDeleteTree(S(p)));
  EXPECT_TRUE(PathExists(p));
  std::string level256 = p;
  for (int i = 0; i < 256; i++) level256 += "/d";
  EXPECT_TRUE(PathExists(level256));
}

// The count a delete's progress runs to: files, links (never followed) and other entries, no
// folders; and the delete removes exactly as many, the same tree counted both ways.
TEST(FsDeleteTree, CountsWhatItRemovesWithoutFollowingLinks) {
  TestDir dir, outside;
  ASSERT_TRUE(WriteText(outside / "a", "a"));
  ASSERT_TRUE(WriteText(outside / "b", "b"));
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    i64 units;
  } cases[] = {
      {"an empty folder", [](const std::string&) {}, 0},
      {"files in nested folders",
       [](const std::string& t) {
         ASSERT_EQ(mkdir((t + "/s").c_str(), 0755), 0);
         ASSERT_EQ(mkdir((t + "/s/u").c_str(), 0755), 0);
         ASSERT_EQ(mkdir((t + "/empty").c_str(), 0755), 0);
         for (const char* f : {"/x", "/s/y", "/s/u/z", "/s/u/w"}) ASSERT_TRUE(WriteText(t + f, "1"));
       },
       4},
      {"a link to a folder, a dangling link and a pipe",
       [&](const std::string& t) {
         ASSERT_EQ(symlink(outside.path.c_str(), (t + "/to-folder").c_str()), 0);
         ASSERT_EQ(symlink("missing", (t + "/dangling").c_str()), 0);
         ASSERT_EQ(mkfifo((t + "/pipe").c_str(), 0600), 0);
       },
       3},
  };
  for (const Case& c : cases) {
    std::string t = dir / "t";
    ASSERT_EQ(mkdir(t.c_str(), 0755), 0) << c.what;
    c.make(t);
    i64 counted = 0;
    EXPECT_TRUE(FsCountTreeUnits(S(t), 1, 256, &counted, nullptr)) << c.what;
    EXPECT_EQ(counted, c.units) << c.what;
    DeleteTreeReport report;
    EXPECT_TRUE(FsDeleteTreeReporting(S(t), &report)) << c.what;
    EXPECT_EQ(report.files, c.units) << c.what;
    EXPECT_FALSE(PathExists(t)) << c.what;
  }
  EXPECT_EQ(ReadText(outside / "a"), "a");
  EXPECT_EQ(ReadText(outside / "b"), "b");
  // A folder at the depth limit counts as one; a cancel stops the count; a missing folder has none.
  ASSERT_EQ(mkdir((dir / "d").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "d/deep").c_str(), 0755), 0);
  ASSERT_TRUE(WriteText(dir / "d/deep/1", "1"));
  ASSERT_TRUE(WriteText(dir / "d/deep/2", "2"));
  i64 counted = 0;
  EXPECT_TRUE(FsCountTreeUnits(S(dir / "d"), 256, 256, &counted, nullptr));
  EXPECT_EQ(counted, 1);
  volatile int cancel = 1;
  counted = 0;
  EXPECT_FALSE(FsCountTreeUnits(S(dir / "d"), 1, 256, &counted, &cancel));
  EXPECT_EQ(counted, 0);
  EXPECT_TRUE(FsCountTreeUnits(S(dir / "missing"), 1, 256, &counted, nullptr));
  EXPECT_EQ(counted, 0);
}

// A mounted volume inside the tree is never entered (needs the right to mount).
TEST(FsDeleteTree, LeavesMountedVolumes) {
  TestDir dir;
  std::string mnt = dir / "t/mnt";
  ASSERT_EQ(mkdir((dir / "t").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(mnt.c_str(), 0755), 0);
  ASSERT_TRUE(WriteText(dir / "t/plain", "p"));
  TestMount volume(mnt, "1m");
  if (!volume.mounted) GTEST_SKIP() << "cannot mount here";
  WriteText(mnt + "/inside", "i");
  EXPECT_FALSE(FsDeleteTree(S(dir / "t")));
  EXPECT_EQ(ReadText(mnt + "/inside"), "i");
  EXPECT_TRUE(PathExists(dir / "t"));
  EXPECT_FALSE(PathExists(dir / "t/plain"));
}

bool StopAtOnce(u64, void*) { return false; }

TEST(FsCopyFile, CopiesBytesModeAndTimes) {
  TestDir dir;
  std::string src = dir / "src", dst = dir / "dst";
  std::string data(200000, 'k');
  ASSERT_TRUE(WriteText(src, data));
  ASSERT_EQ(chmod(src.c_str(), 0640), 0);
  struct timespec t[2] = {{1500000000, 5}, {1600000000, 7}};
  ASSERT_EQ(utimensat(AT_FDCWD, src.c_str(), t, 0), 0);
  EXPECT_TRUE(FsCopyFile(S(src), S(dst), nullptr, nullptr));
  struct stat st;
  ASSERT_EQ(stat(dst.c_str(), &st), 0);  // before reading it, which may move its access time
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_mtim.tv_sec, 1600000000);
  EXPECT_EQ(st.st_atim.tv_sec, 1500000000);
  EXPECT_EQ(ReadText(dst), data);
  // An existing destination is replaced once the copy is complete.
  ASSERT_TRUE(WriteText(dst, "old"));
  EXPECT_TRUE(FsCopyFile(S(src), S(dst), nullptr, nullptr));
  EXPECT_EQ(ReadText(dst), data);
}

// A private file is never readable by others in any state of its copy: the bytes go into a
// file that already has the source's bits.
TEST(FsCopyFile, PrivateBytesNeverSitInAWiderFile) {
  TestDir dir;
  mode_t oldMask = umask(022);
  for (mode_t mode : {0600, 0700, 0640}) {
    std::string src = dir / ("src" + std::to_string(mode)), dst = dir / ("dst" + std::to_string(mode));
    ASSERT_TRUE(WriteText(src, std::string(300000, 's')));
    ASSERT_EQ(chmod(src.c_str(), mode), 0);
    PartMode watch{dst + ".mvx-part"};
    EXPECT_TRUE(FsCopyFile(S(src), S(dst), NotePartMode, &watch));
    EXPECT_EQ(watch.seen, mode) << std::oct << mode;
  }
  umask(oldMask);
}

TEST(FsCopyFile, FailuresKeepTheDestination) {
  TestDir dir;
  std::string src = dir / "src", dst = dir / "dst";
  ASSERT_TRUE(WriteText(src, "new bytes"));
  ASSERT_TRUE(WriteText(dst, "precious"));
  EXPECT_FALSE(FsCopyFile(S(src), S(dst), StopAtOnce, nullptr));
  EXPECT_EQ(ReadText(dst), "precious");
  EXPECT_FALSE(FsCopyFile(S(dir / "missing"), S(dst), nullptr, nullptr));
  EXPECT_EQ(ReadText(dst), "precious");
  // Onto itself, directly or through a hard link: refused, bytes intact.
  EXPECT_FALSE(FsCopyFile(S(src), S(src), nullptr, nullptr));
  ASSERT_TRUE(FsMakeHardLink(S(src), S(dir / "hard")));
  EXPECT_FALSE(FsCopyFile(S(src), S(dir / "hard"), nullptr, nullptr));
  EXPECT_EQ(ReadText(src), "new bytes");
  // Cancelled with no destination before: nothing is left behind.
  EXPECT_FALSE(FsCopyFile(S(src), S(dir / "fresh"), StopAtOnce, nullptr));
  int n = 0;
  for (auto it = std::filesystem::directory_iterator(dir.path); it != std::filesystem::directory_iterator(); ++it) n++;
  EXPECT_EQ(n, 3);  // src, dst, hard
}

// The look at an existing destination comes only when the finished copy finds its name taken:
// the source itself behind another name (a hard link, a symbolic link to it) is still refused
// with its bytes intact and no temporary file left, another file is replaced, a new name is
// simply taken.
TEST(FsCopyFile, SourceBehindAnotherNameIsRefusedOtherFilesReplaced) {
  TestDir dir;
  std::string src = dir / "src";
  ASSERT_TRUE(WriteText(src, "the only copy"));
  ASSERT_EQ(symlink("src", (dir / "soft").c_str()), 0);
  ASSERT_TRUE(FsMakeHardLink(S(src), S(dir / "hard")));
  ASSERT_TRUE(WriteText(dir / "other", "old"));
  struct Case {
    const char* dst;
    bool ok;
  } cases[] = {{"soft", false}, {"hard", false}, {"src", false}, {"other", true}, {"new", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dst);
    EXPECT_EQ(FsCopyFile(S(src), S(dir / c.dst), nullptr, nullptr), c.ok);
    EXPECT_EQ(ReadText(src), "the only copy");
    EXPECT_EQ(ReadText(dir / c.dst), "the only copy");
  }
  EXPECT_TRUE(FsPathIsLink(S(dir / "soft")));
  EXPECT_EQ(CountEntries(dir.path), 5);  // src, soft, hard, other, new: no temporary file
}

// The kernel copies the bytes; where it cannot (an empty-looking file of /proc) the read loop
// does, and a large file arrives whole with its progress counted once.
TEST(FsCopyFile, KernelCopyAndItsFallback) {
  TestDir dir;
  std::string data(9u << 20, '\0');
  for (size_t i = 0; i < data.size(); i++) data[i] = (char)(i * 13 + i / 7919);
  ASSERT_TRUE(WriteText(dir / "big", data));
  u64 counted = 0;
  auto add = [](u64 n, void* ctx) {
    *(u64*)ctx += n;
    return true;
  };
  ASSERT_TRUE(FsCopyFile(S(dir / "big"), S(dir / "big-copy"), add, &counted));
  EXPECT_EQ(counted, data.size());
  EXPECT_TRUE(ReadText(dir / "big-copy") == data) << "bytes differ";
  ASSERT_TRUE(FsCopyFile(S("/proc/self/cmdline"), S(dir / "cmdline"), nullptr, nullptr));
  EXPECT_FALSE(ReadText(dir / "cmdline").empty());
  EXPECT_EQ(ReadText(dir / "cmdline"), ReadText("/proc/self/cmdline"));
}

// A kernel that clones nothing and copies the first pieces of a file, then refuses (as
// another file system type or an older kernel does) or fails.
int gPrimitiveRangePieces = 0;
int gPrimitiveRangeErrno = 0;
int gPrimitiveRangeCalls = 0;
int PrimitiveRefusedClone(int, int) {
  errno = EOPNOTSUPP;
  return -1;
}
int64 PrimitiveRefusingRange(int in, int64* inOffset, int out, u64 len) {
  if (gPrimitiveRangeCalls++ >= gPrimitiveRangePieces) {
    errno = gPrimitiveRangeErrno;
    return -1;
  }
  loff_t from = (loff_t)*inOffset;
  ssize_t n = copy_file_range(in, &from, out, nullptr, (size_t)len, 0);
  *inOffset = (int64)from;
  return (int64)n;
}

// The read loop takes over from where a refusing kernel stopped, so the copy is whole and
// each byte counted once; a failing kernel copy fails the copy and leaves no file.
TEST(FsCopyFile, KernelRefusingOrFailingPartOfTheWay) {
  TestDir dir;
  std::string data((3u << 20) + 777, '\0');
  for (size_t i = 0; i < data.size(); i++) data[i] = (char)(i * 17 + i / 5003);
  ASSERT_TRUE(WriteText(dir / "src", data));
  struct Case {
    int pieces;
    int error;
    bool ok;
  } cases[] = {{0, EXDEV, true}, {1, EOPNOTSUPP, true}, {2, EIO, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pieces) + " pieces, then " + strerror(c.error));
    gPrimitiveRangePieces = c.pieces;
    gPrimitiveRangeErrno = c.error;
    gPrimitiveRangeCalls = 0;
    file::KernelCopyCalls calls{PrimitiveRefusedClone, PrimitiveRefusingRange};
    file::KernelCopyCalls saved = file::KernelCopySetCalls(&calls);
    std::string target = dir / ("copy" + std::to_string(c.pieces));
    u64 counted = 0;
    bool ok = FsCopyFile(
        S(dir / "src"), S(target),
        [](u64 n, void* ctx) {
          *(u64*)ctx += n;
          return true;
        },
        &counted);
    file::KernelCopySetCalls(&saved);
    ASSERT_EQ(ok, c.ok);
    if (ok) {
      EXPECT_EQ(counted, data.size());
      EXPECT_TRUE(ReadText(target) == data) << "bytes differ";
    } else {
      EXPECT_FALSE(PathExists(target));
    }
  }
  EXPECT_EQ(CountEntries(dir.path), 3);  // the source and two copies, no temporary file
}

// Stand-ins for the calls of unnamed files: the open refused with gCopyUnnamedOpenErrno, links
// refused with gCopyUnnamedLinkErrno (only those to a temporary name when gCopyUnnamedLinkPartOnly);
// 0 lets the system's call run.
int gCopyUnnamedOpenErrno = 0;
int gCopyUnnamedLinkErrno = 0;
bool gCopyUnnamedLinkPartOnly = false;
int gCopyUnnamedLinks = 0;

int CopyUnnamedOpen(const char* folder, int flags, unsigned mode) {
  if (gCopyUnnamedOpenErrno) {
    errno = gCopyUnnamedOpenErrno;
    return -1;
  }
  return open(folder, flags, (mode_t)mode);
}

int CopyUnnamedLinkAt(int oldDirFd, const char* oldPath, int newDirFd, const char* newPath, int flags) {
  gCopyUnnamedLinks++;
  if (gCopyUnnamedLinkErrno && (!gCopyUnnamedLinkPartOnly || strstr(newPath, "mvx-part"))) {
    errno = gCopyUnnamedLinkErrno;
    return -1;
  }
  return linkat(oldDirFd, oldPath, newDirFd, newPath, flags);
}

// Every way the copy can take to its name gives one result: an unnamed file linked to it (where
// the file system makes them), a named temporary where unnamed files are refused, the unnamed
// file's bytes moved to a named temporary where linking it is refused, to any name or to a
// temporary name only (the way to replace an existing file). The bytes, the source's bits
// (set-id included) and times to the nanosecond; a private file never in a wider one; another
// file replaced; the source itself behind another name refused; a cancel part of the way
// leaving nothing; no temporary and no open descriptor left.
TEST(FsCopyFile, EveryWayToTheNameGivesOneResult) {
  mode_t oldMask = umask(022);
  UnnamedFileCalls saved = NewFileSetCalls(nullptr);
  struct Case {
    const char* name;
    int openErrno, linkErrno;
    bool partOnly;
  } cases[] = {{"unnamed", 0, 0, false},
               {"unnamed refused", EOPNOTSUPP, 0, false},
               {"link refused", 0, EPERM, false},
               {"link to a temporary refused", 0, EPERM, true}};
  std::string data = PatternBytes(300000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDir dir;
    gCopyUnnamedOpenErrno = c.openErrno;
    gCopyUnnamedLinkErrno = c.linkErrno;
    gCopyUnnamedLinkPartOnly = c.partOnly;
    gCopyUnnamedLinks = 0;
    UnnamedFileCalls calls{CopyUnnamedOpen, CopyUnnamedLinkAt};
    NewFileSetCalls(&calls);
    int descriptors = CountEntries("/proc/self/fd");
    std::string src = dir / "src";
    ASSERT_TRUE(WriteText(src, data));
    struct timespec t[2] = {{1500000000, 123456789}, {1600000000, 987654321}};
    // Onto another file first, so that its replacement meets each case as the first copy.
    ASSERT_TRUE(WriteText(dir / "other", "old"));
    for (mode_t mode : {0640, 0600, 04755}) {
      ASSERT_EQ(chmod(src.c_str(), mode), 0);
      ASSERT_EQ(utimensat(AT_FDCWD, src.c_str(), t, 0), 0);
      std::string dst = mode == 0640 ? dir / "other" : dir / ("new" + std::to_string(mode));
      PartMode watch{dst + ".mvx-part"};
      ASSERT_TRUE(FsCopyFile(S(src), S(dst), NotePartMode, &watch)) << std::oct << mode;
      EXPECT_NE(watch.seen, 0u) << std::oct << mode;
      EXPECT_EQ(watch.seen & ~mode, 0u) << std::oct << watch.seen << " for " << mode;
      struct stat st;
      ASSERT_EQ(stat(dst.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
      EXPECT_EQ(st.st_mtim.tv_sec, 1600000000);
      EXPECT_EQ(st.st_mtim.tv_nsec, 987654321);
      EXPECT_EQ(st.st_atim.tv_sec, 1500000000);
      EXPECT_EQ(st.st_atim.tv_nsec, 123456789);
      EXPECT_TRUE(ReadText(dst) == data) << "bytes differ";
    }
    if (c.openErrno == 0 && c.linkErrno == 0) EXPECT_GT(gCopyUnnamedLinks, 0);
    ASSERT_TRUE(FsMakeHardLink(S(src), S(dir / "hard")));
    ASSERT_EQ(symlink("src", (dir / "soft").c_str()), 0);
    for (const char* self : {"src", "hard", "soft"}) EXPECT_FALSE(FsCopyFile(S(src), S(dir / self), nullptr, nullptr));
    EXPECT_TRUE(ReadText(src) == data) << "source changed";
    std::string big = dir / "big";
    ASSERT_TRUE(WriteText(big, PatternBytes(5u << 20)));  // several pieces of the kernel's copy
    int calls2 = 0;
    EXPECT_FALSE(FsCopyFile(
        S(big), S(dir / "cancelled"), [](u64, void* ctx) { return ++*(int*)ctx < 2; }, &calls2));
    EXPECT_EQ(calls2, 2);
    // src, other, two new files, hard, soft, big: nothing else.
    EXPECT_EQ(CountEntries(dir.path), 7);
    EXPECT_EQ(CountEntries("/proc/self/fd"), descriptors);
    NewFileSetCalls(&saved);
  }
  umask(oldMask);
}

TEST(FsPrimitives, IdentityTimesAndSizes) {
  TestDir dir;
  ASSERT_TRUE(WriteText(dir / "a", "12345"));
  ASSERT_TRUE(FsMakeHardLink(S(dir / "a"), S(dir / "b")));
  FsFileId ia{}, ib{};
  ASSERT_TRUE(FsFileIdOf(S(dir / "a"), &ia));
  ASSERT_TRUE(FsFileIdOf(S(dir / "b"), &ib));
  EXPECT_EQ(ia.device, ib.device);
  EXPECT_EQ(ia.inode, ib.inode);
  EXPECT_EQ(ia.links, 2u);
  EXPECT_EQ(ia.second, 0u);
  EXPECT_FALSE(FsFileIdOf(S(dir / "none"), &ia));
  struct timespec t[2] = {{0, UTIME_OMIT}, {1700000000, 999999999}};
  ASSERT_EQ(utimensat(AT_FDCWD, (dir / "a").c_str(), t, 0), 0);
  EXPECT_EQ(FsFileModTime(S(dir / "a")), 1700000000ull * 10000000ull + 116444736000000000ull);
  EXPECT_EQ(FsFileModTime(S(dir / "none")), 0u);
  // The exact form keeps the fraction (999999999 ns is 9999999 ticks); missing files give 0.
  EXPECT_EQ(FsFileModTimeExact(S(dir / "a")), 1700000000ull * 10000000ull + 116444736000000000ull + 9999999ull);
  EXPECT_EQ(FsFileModTimeExact(S(dir / "none")), 0u);
  EXPECT_EQ(FsFileSize(S(dir / "a")), 5u);
  EXPECT_EQ(FsFileSize(S(dir / "none")), 0u);
  EXPECT_FALSE(FsMove(S(dir / "a"), S(dir / "b")));  // never replaces
  EXPECT_TRUE(FsMove(S(dir / "a"), S(dir / "c")));
  EXPECT_EQ(ReadText(dir / "c"), "12345");
}

TEST(FsPrimitives, TempDir) {
  const char* old = getenv("TMPDIR");
  std::string saved = old ? old : "";
  setenv("TMPDIR", "", 1);
  EXPECT_EQ(Text(FsTempDirTemp()), "/tmp");
  setenv("TMPDIR", "/var/tmp/x", 1);
  EXPECT_EQ(Text(FsTempDirTemp()), "/var/tmp/x");
  if (old) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

TEST(FsPrimitives, SpawnDetachedRunsInTheWorkingFolder) {
  TestDir dir;
  const char* argv[] = {"sh", "-c", "pwd > where.txt", nullptr};
  ASSERT_TRUE(FsSpawnDetached(S(dir.path), argv));
  std::string got;
  for (int i = 0; i < 500 && (got = ReadText(dir / "where.txt")).find('\n') == std::string::npos; i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(got, dir.path + "\n");
  EXPECT_FALSE(FsSpawnDetached(S(dir.path), nullptr));
}

bool Collect(base::Str name, bool isDir, bool isLink, void* ctx) {
  (*(std::map<std::string, std::pair<bool, bool>>*)ctx)[Text(name)] = {isDir, isLink};
  return true;
}

bool StopAfterOne(base::Str, bool, bool, void* ctx) {
  ++*(int*)ctx;
  return false;
}

TEST(FsForEachDir, ReportsLinksAndStops) {
  TestDir dir;
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink("sub", (dir / "dirlink").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (dir / "dangling").c_str()), 0);
  ASSERT_TRUE(WriteText(dir / "f", ""));
  std::map<std::string, std::pair<bool, bool>> seen;
  ASSERT_TRUE(FsForEachDir(S(dir.path), Collect, &seen));
  using P = std::pair<bool, bool>;
  EXPECT_EQ(
      seen,
      (std::map<std::string, P>{
          {"sub", P{true, false}}, {"dirlink", P{true, true}}, {"dangling", P{false, true}}, {"f", P{false, false}}}));
  int calls = 0;
  EXPECT_TRUE(FsForEachDir(S(dir.path), StopAfterOne, &calls));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(FsForEachDir(S(dir / "missing"), Collect, &seen));
}

// The sizes come from the same look as the kinds: a file's bytes, a link's target's bytes,
// 0 for folders (a link to one too) and for a link that leads nowhere.
TEST(FsForEachDir, SizedWalkGivesTheSizesOfFilesAndLinkTargets) {
  TestDir dir;
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
  ASSERT_TRUE(WriteText(dir / "sub/inside", "not counted"));
  ASSERT_TRUE(WriteText(dir / "f", "12345"));
  ASSERT_TRUE(WriteText(dir / "empty", ""));
  ASSERT_EQ(symlink("f", (dir / "filelink").c_str()), 0);
  ASSERT_EQ(symlink("sub", (dir / "dirlink").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (dir / "dangling").c_str()), 0);
  std::map<std::string, u64> sizes;
  auto collect = [](base::Str name, bool, bool, u64 size, void* ctx) {
    (*(std::map<std::string, u64>*)ctx)[std::string(name.s, (size_t)name.len)] = size;
    return true;
  };
  ASSERT_TRUE(FsForEachDirSized(S(dir.path), collect, &sizes));
  EXPECT_EQ(sizes, (std::map<std::string, u64>{
                       {"sub", 0}, {"f", 5}, {"empty", 0}, {"filelink", 5}, {"dirlink", 0}, {"dangling", 0}}));
}

// What a walk reports of one entry.
struct WalkSeen {
  bool isDir, isLink;
  u64 size;
  int times;
  bool operator==(const WalkSeen& o) const {
    return isDir == o.isDir && isLink == o.isLink && size == o.size && times == o.times;
  }
};

// The same entries as told by lstat and stat, one after another, as the walk's reference.
std::map<std::string, WalkSeen> WalkByHand(const std::string& folder) {
  std::map<std::string, WalkSeen> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    std::string p = e.path().string();
    struct stat l, f;
    if (lstat(p.c_str(), &l) != 0) continue;
    bool link = S_ISLNK(l.st_mode);
    bool followed = !link || stat(p.c_str(), &f) == 0;
    if (!link) f = l;
    bool dir = followed && S_ISDIR(f.st_mode);
    out[e.path().filename().string()] = WalkSeen{dir, link, followed && !dir ? (u64)f.st_size : 0, 1};
  }
  return out;
}

// A folder large enough for its entries to be looked at by several threads: every entry comes
// exactly once, in the folder's own order, with the kind, link flag and size lstat and stat
// give, and a stop asked for in the middle is a stop.
TEST(FsForEachDir, LargeFolderWalkMatchesLstatAndStat) {
  TestDir dir;
  constexpr int kFiles = 6000;
  for (int i = 0; i < kFiles; i++) ASSERT_TRUE(WriteText(dir / ("f" + std::to_string(i)), std::string(i % 97, 'x')));
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink("f96", (dir / "filelink").c_str()), 0);
  ASSERT_EQ(symlink("sub", (dir / "dirlink").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (dir / "dangling").c_str()), 0);
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  std::map<std::string, WalkSeen> seen;
  std::vector<std::string> order;
  struct Ctx {
    std::map<std::string, WalkSeen>* seen;
    std::vector<std::string>* order;
  } ctx{&seen, &order};
  auto collect = [](base::Str name, bool isDir, bool isLink, u64 size, void* c) {
    auto* x = (Ctx*)c;
    std::string n(name.s, (size_t)name.len);
    WalkSeen& w = (*x->seen)[n];
    w = WalkSeen{isDir, isLink, size, w.times + 1};
    x->order->push_back(n);
    return true;
  };
  ASSERT_TRUE(FsForEachDirSized(S(dir.path), collect, &ctx));
  EXPECT_TRUE(seen == WalkByHand(dir.path)) << seen.size() << " entries seen";
  std::vector<std::string> readdirOrder;
  for (const auto& e : std::filesystem::directory_iterator(dir.path)) readdirOrder.push_back(e.path().filename());
  EXPECT_EQ(order, readdirOrder);
  int calls = 0;
  auto stopAt100 = [](base::Str, bool, bool, u64, void* c) { return ++*(int*)c < 100; };
  EXPECT_TRUE(FsForEachDirSized(S(dir.path), stopAt100, &calls));
  EXPECT_EQ(calls, 100);
  EXPECT_FALSE(FsForEachDirSized(S(dir / "missing"), collect, &ctx));
  EXPECT_FALSE(FsForEachDirSized(S(dir / "f1"), collect, &ctx));  // a file, not a folder
}

// Runs in a fresh process (started by the test below) so the desktop library reads the
// temporary data folder from its first use.
TEST(FsTrash, ChildMovesFileToTrash) {
  const char* target = getenv("MVX_TRASH_TARGET");
  if (!target) GTEST_SKIP() << "runs only as the child of MovesFileIntoTheDataFolderTrash";
  EXPECT_TRUE(FsMoveToTrash(base::Str(target), nullptr, nullptr));
}

TEST(FsTrash, MovesFileIntoTheDataFolderTrash) {
  TestDir dir;
  std::string file = dir / "doomed \"quoted\".txt";
  ASSERT_TRUE(WriteText(file, "trash me"));
  ASSERT_EQ(mkdir((dir / "data").c_str(), 0700), 0);
  EXPECT_EQ(
      RunTestCaseInChild(
          "FsTrash.ChildMovesFileToTrash",
          {{"MVX_TRASH_TARGET", file}, {"HOME", dir.path}, {"XDG_DATA_HOME", dir / "data"}, {"GIO_USE_VFS", "local"}}),
      0);
  EXPECT_FALSE(PathExists(file));
  EXPECT_EQ(ReadText(dir / "data/Trash/files/doomed \"quoted\".txt"), "trash me");
  std::string info = ReadText(dir / "data/Trash/info/doomed \"quoted\".txt.trashinfo");
  EXPECT_NE(info.find("[Trash Info]"), std::string::npos);
  EXPECT_NE(info.find("Path="), std::string::npos);
}

TEST(FsTrash, StorePathsHaveNoTrash) {
  EXPECT_FALSE(FsHasTrash("s3://acct/x"));
  EXPECT_FALSE(FsHasTrash("archive:///t/a.zip!/m"));
  EXPECT_TRUE(FsHasTrash("/home/u/x"));
  EXPECT_FALSE(FsMoveToTrash("sftp://host/x", nullptr, nullptr));
  EXPECT_FALSE(FsMoveToTrash(base::Str(), nullptr, nullptr));
}

}  // namespace
