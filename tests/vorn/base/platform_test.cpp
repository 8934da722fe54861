// Tests of the Linux platform helpers: constants, the data folder rule, executable paths,
// files and folders in a temporary folder, the environment, memory, waits, thread names and
// the panic hook.
#include "vorn/base/platform.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "test_files.h"
#include "test_str.h"
#include "vorn/base/arena.h"

extern char** environ;

namespace base {
namespace {

TEST(PlatformTest, LinuxConstants) {
  EXPECT_EQ(PlatPathSep(), '/');
  EXPECT_FALSE(PlatPathsCaseFold());
  EXPECT_FALSE(PlatIsWindows());
  EXPECT_FALSE(PlatSecondaryIsCommand());
  EXPECT_FALSE(PlatScrollBounce());
  EXPECT_STREQ(PlatMonoFontName(), "DejaVu Sans Mono");
  EXPECT_STREQ(PlatShellPlatformName(), "linux");
  EXPECT_EQ(PlatArenaReserveSize(), 67108864u);
  EXPECT_EQ(PlatLargePageSize(), 2097152u);
}

// A block of a large page or more starts on a large-page boundary (the large pages it is offered
// cover it whole) and holds what was asked for; smaller blocks are plain heap blocks.
TEST(PlatformTest, LargeHeapBlocksAreLargePageAligned) {
  const size_t large = PlatLargePageSize();
  for (size_t size : {large, large + 1, size_t(5) << 20, (size_t(5) << 20) + (size_t(5) << 17)}) {
    char* p = static_cast<char*>(PlatHeapAllocLarge(size));
    ASSERT_NE(p, nullptr) << size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % large, 0u) << size;
    EXPECT_GE(PlatHeapBlockSize(p), size) << size;
    p[0] = 1;
    p[size - 1] = 2;
    free(p);
  }
  for (size_t size : {size_t(0), size_t(1), large - 1}) {
    void* p = PlatHeapAllocLarge(size);
    ASSERT_NE(p, nullptr) << size;
    EXPECT_GE(PlatHeapBlockSize(p), size) << size;
    free(p);
  }
}

TEST(PlatformTest, DataFolderRule) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* want;
  };
  const Case cases[] = {
      {"/x/data", "/home/u", "/x/data"},
      {"relative/data", "/home/u", "/home/u/.local/share"},  // relative XDG values are ignored
      {"", "/home/u/", "/home/u/.local/share"},
      {nullptr, "/", "/.local/share"},
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
  };
  for (const Case& c : cases) {
    char buf[64];
    int n = PlatDataDirFromEnv(c.xdg, c.home, buf, sizeof buf);
    EXPECT_STREQ(buf, c.want) << (c.xdg ? c.xdg : "(null)");
    EXPECT_EQ(n, (int)strlen(c.want));
  }
  char small[8];
  EXPECT_EQ(PlatDataDirFromEnv("/a/long/folder", nullptr, small, sizeof small), -1);
  EXPECT_STREQ(small, "");
}

TEST(PlatformTest, DirNameInPlace) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a/b", "/a"}, {"/a/", "/a"}, {"/b", "/"}, {"b", ""}, {"/a//b", "/a"}, {"a/b/", "a/b"}, {"//x", "/"},
  };
  for (const auto& [in, want] : cases) {
    char buf[32];
    strcpy(buf, in);
    EXPECT_EQ(PlatDirNameInPlace(buf), (int)strlen(want)) << in;
    EXPECT_STREQ(buf, want) << in;
  }
  EXPECT_EQ(PlatDirNameInPlace(nullptr), 0);
}

TEST(PlatformTest, ExecutablePath) {
  char path[4096];
  ASSERT_TRUE(PlatGetExePath(path, sizeof path));
  EXPECT_EQ(path[0], '/');
  std::string p = path;
  EXPECT_EQ(p.substr(p.rfind('/') + 1), "vorn_base_tests");
  EXPECT_TRUE(PlatFileIsExecutable(path));
  char dir[4096];
  int n = PlatGetExeDir(dir, sizeof dir);
  EXPECT_EQ(std::string(dir, (size_t)n), p.substr(0, p.rfind('/')));
  EXPECT_TRUE(PlatDirExists(dir));
  char tiny[4] = {'x', 'x', 'x', 'x'};
  EXPECT_FALSE(PlatGetExePath(tiny, sizeof tiny));
  EXPECT_EQ(tiny[0], 0);
  EXPECT_EQ(PlatGetExeDir(tiny, sizeof tiny), -1);
  EXPECT_FALSE(PlatGetExePath(nullptr, 10));
  EXPECT_FALSE(PlatGetExePath(path, 0));
}

// A thread narrowed to fewer processors than the machine has counts those only: taskset and
// cpusets narrow a process the same way, and a pool sized by the count must not start more
// workers than can run. The mask is a thread's own, so the narrowing stays on a thread of its own.
TEST(PlatformTest, TheCoreCountIsWhatTheThreadMayRunOn) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  std::vector<int> cpus;
  for (int c = 0; c < CPU_SETSIZE; c++)
    if (CPU_ISSET(c, &allowed)) cpus.push_back(c);
  ASSERT_FALSE(cpus.empty());
  EXPECT_EQ(PlatCoreCount(), (int)cpus.size());
  for (int want : {1, 2}) {
    if (want > (int)cpus.size()) continue;
    int counted = -1, set = -1;
    std::thread([&] {
      cpu_set_t narrow;
      CPU_ZERO(&narrow);
      for (int i = 0; i < want; i++) CPU_SET(cpus[i], &narrow);
      set = sched_setaffinity(0, sizeof narrow, &narrow);
      counted = PlatCoreCount();
    }).join();
    ASSERT_EQ(set, 0) << want;
    EXPECT_EQ(counted, want);
  }
}

TEST(PlatformTest, ProcessQueries) {
  EXPECT_EQ(PlatProcessId(), (int)getpid());
  EXPECT_GE(PlatCoreCount(), 1);
  char cwd[4096];
  ASSERT_NE(PlatGetCwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(cwd[0], '/');
  char tiny[1] = {'x'};  // no path fits in one byte
  EXPECT_EQ(PlatGetCwd(tiny, sizeof tiny), nullptr);
  EXPECT_EQ(tiny[0], 0);
  // Burn 20 ms of processor time, measured by the process clock, so the reading has a floor.
  auto cpuNow = [] {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (i64)t.tv_sec * 1000000000 + t.tv_nsec;
  };
  volatile u64 sink = 0;
  for (i64 until = cpuNow() + 20000000; cpuNow() < until;) sink = sink + 1;
  u64 cpu = 0, resident = 0;
  ASSERT_TRUE(PlatSelfUsage(&cpu, &resident));
  EXPECT_GE(cpu, 150000u);  // 15 ms in 100 ns units, leaving room for tick rounding
  EXPECT_GT(resident, 1024u * 1024u);
  EXPECT_TRUE(PlatSelfUsage(nullptr, nullptr));
}

// A fresh temporary folder, removed with its contents at the end of the test.
class PlatformFilesTest : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    std::string tmpl = TestTempRoot() + "/vorn_platform_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + dir + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
    ResetTempArena();
  }
  std::string Path(const char* name) { return dir + "/" + name; }
  void Write(const char* name, const std::string& data) {
    FILE* f = fopen(Path(name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
  }
};

TEST_F(PlatformFilesTest, ExistsAndExecutable) {
  Write("f", "x");
  std::string f = Path("f");
  EXPECT_TRUE(PlatFileExists(f.c_str()));
  EXPECT_FALSE(PlatDirExists(f.c_str()));
  EXPECT_TRUE(PlatDirExists(dir.c_str()));
  EXPECT_FALSE(PlatFileExists(dir.c_str()));
  EXPECT_FALSE(PlatFileExists(nullptr));
  EXPECT_FALSE(PlatDirExists(""));
  EXPECT_FALSE(PlatFileExists(Path("missing").c_str()));
  EXPECT_FALSE(PlatFileIsExecutable(f.c_str()));
  EXPECT_TRUE(PlatMakeExecutable(f.c_str()));
  struct stat st;
  ASSERT_EQ(stat(f.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  EXPECT_TRUE(PlatFileIsExecutable(f.c_str()));
  EXPECT_FALSE(PlatMakeExecutable(""));
}

TEST_F(PlatformFilesTest, OpenRenameRemove) {
  std::string a = Path("a");
  FILE* f = PlatFileOpen(Str(a.c_str()), "wb");
  ASSERT_NE(f, nullptr);
  // Every stream is close-on-exec so that child processes never inherit it.
  EXPECT_TRUE(fcntl(fileno(f), F_GETFD) & FD_CLOEXEC);
  fputs("data", f);
  fclose(f);
  EXPECT_EQ(PlatFileOpen(Str(), "rb"), nullptr);
  EXPECT_EQ(PlatFileOpen(Str(a.c_str()), nullptr), nullptr);
  // A Str path need not end in NUL: only its counted bytes name the file.
  std::string padded = a + "XYZ";
  FILE* r = PlatFileOpen(Str(padded.c_str(), (int)a.size()), "r");
  ASSERT_NE(r, nullptr);
  fclose(r);
  std::string b = Path("b");
  EXPECT_TRUE(PlatFileRename(Str(a.c_str()), Str(b.c_str())));
  EXPECT_FALSE(PlatFileExists(a.c_str()));
  EXPECT_TRUE(PlatFileExists(b.c_str()));
  EXPECT_FALSE(PlatFileRename(Str(), Str(b.c_str())));
  EXPECT_TRUE(PlatFileRemove(Str(b.c_str())));
  EXPECT_FALSE(PlatFileRemove(Str(b.c_str())));
  ASSERT_EQ(mkdir(Path("sub").c_str(), 0700), 0);
  EXPECT_TRUE(PlatFileRemove(Str(Path("sub").c_str())));  // an empty folder
  EXPECT_FALSE(PlatFileRemove(Str("")));
}

TEST_F(PlatformFilesTest, PathCopiesLeaveTheTempArenaAsItWas) {
  Write("a", "x");
  std::string a = Path("a"), b = Path("b");
  u64 before = ArenaUsed(GetTempArena());
  FILE* f = PlatFileOpen(Str(a.c_str()), "rb");
  ASSERT_NE(f, nullptr);
  fclose(f);
  EXPECT_TRUE(PlatFileRename(Str(a.c_str()), Str(b.c_str())));
  EXPECT_EQ(ReadBoundedFileTemp(Str(b.c_str()), 0).s, nullptr);
  EXPECT_TRUE(PlatFileRemove(Str(b.c_str())));
  EXPECT_EQ(ArenaUsed(GetTempArena()), before);
}

TEST_F(PlatformFilesTest, CanonicalPath) {
  ASSERT_EQ(mkdir(Path("sub").c_str(), 0700), 0);
  char real[4096];
  ASSERT_NE(realpath(dir.c_str(), real), nullptr);
  std::string want = std::string(real) + "/sub";
  std::string in = dir + "/sub/../sub/.";
  char out[4096];
  ASSERT_TRUE(PlatCanonicalPath(in.c_str(), out, sizeof out));
  EXPECT_EQ(std::string(out), want);
  std::vector<char> exact(want.size(), 'x');  // no room for the NUL
  EXPECT_FALSE(PlatCanonicalPath(in.c_str(), exact.data(), (int)exact.size()));
  EXPECT_EQ(exact[0], 0);
  std::vector<char> fits(want.size() + 1, 'x');
  EXPECT_TRUE(PlatCanonicalPath(in.c_str(), fits.data(), (int)fits.size()));
  EXPECT_FALSE(PlatCanonicalPath(Path("missing").c_str(), out, sizeof out));
  EXPECT_STREQ(out, "");
  EXPECT_FALSE(PlatCanonicalPath("", out, sizeof out));
}

TEST_F(PlatformFilesTest, ListDir) {
  Write("one", "1");
  Write("two", "22");
  Write("three", "333");
  ASSERT_EQ(mkdir(Path("folder").c_str(), 0700), 0);
  ASSERT_EQ(symlink("nowhere", Path("dangling").c_str()), 0);
  DirEntry one[1];
  EXPECT_EQ(PlatListDir(dir.c_str(), one, 1), 1);
  DirEntry all[16];
  int n = PlatListDir(dir.c_str(), all, 16);
  ASSERT_EQ(n, 5);
  int seen = 0;
  for (int i = 0; i < n; i++) {
    std::string name = all[i].name;
    EXPECT_NE(name, ".");
    EXPECT_NE(name, "..");
    if (name == "three") {
      EXPECT_TRUE(all[i].isFile);
      EXPECT_EQ(all[i].size, 3);
      EXPECT_GT(all[i].mtimeNs, (i64)1000000000 * 1000000000);  // after 2001
      seen++;
    } else if (name == "folder") {
      EXPECT_TRUE(all[i].isDir);
      EXPECT_EQ(all[i].size, 0);
      seen++;
    } else if (name == "dangling") {
      EXPECT_TRUE(all[i].isLink);
      EXPECT_FALSE(all[i].isDir);
      EXPECT_FALSE(all[i].isFile);
      seen++;
    }
  }
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(PlatListDir(Path("missing").c_str(), all, 16), 0);
  EXPECT_EQ(PlatListDir(dir.c_str(), all, 0), 0);
  EXPECT_EQ(PlatListDir(nullptr, all, 16), 0);
}

TEST_F(PlatformFilesTest, ListDirLeavesOutJoinedPathsOver1023Bytes) {
  // Nest folders until the folder path is 1010 bytes long, then put two files in it: with the
  // '/', a 12-byte name joins to exactly 1023 bytes and a 13-byte name to 1024.
  std::string deep = dir;
  while (deep.size() < 1010) {
    size_t step = 1010 - deep.size() - 1;
    deep += "/" + std::string(step > 200 ? 200 : step, 'd');
    ASSERT_EQ(mkdir(deep.c_str(), 0700), 0) << deep.size();
  }
  ASSERT_EQ(deep.size(), 1010u);
  for (const char* name : {"twelve-bytes", "thirteen-byte"}) {
    FILE* f = fopen((deep + "/" + name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
  }
  DirEntry all[4];
  ASSERT_EQ(PlatListDir(deep.c_str(), all, 4), 1);
  EXPECT_STREQ(all[0].name, "twelve-bytes");
}

// Every name of the open folder fd with its listed type, read through a buffer of `bytes`.
std::vector<std::pair<std::string, DirNameType>> ReadNames(int fd, int bytes, bool* failed = nullptr) {
  std::vector<char> buffer(size_t(bytes) + 8);
  DirNameReader reader;
  reader.fd = fd;
  // Eight-byte aligned, as the records are.
  reader.buf = buffer.data() + (8 - reinterpret_cast<uintptr_t>(buffer.data()) % 8) % 8;
  reader.cap = bytes;
  std::vector<std::pair<std::string, DirNameType>> names;
  DirName e;
  while (PlatReadDirName(&reader, &e)) {
    EXPECT_EQ(int(strlen(e.name)), e.len);
    names.emplace_back(e.name, e.type);
  }
  EXPECT_FALSE(PlatReadDirName(&reader, &e)) << "an ended listing stays ended";
  if (failed) *failed = reader.failed;
  return names;
}

TEST_F(PlatformFilesTest, ReadDirNamesGivesEachNameWithItsListedType) {
  Write("plain", "xyz");
  Write(".hidden", "");
  ASSERT_EQ(mkdir(Path("folder").c_str(), 0700), 0);
  ASSERT_EQ(symlink("folder", Path("link").c_str()), 0);
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  struct TypeCase {
    bool untyped;
    std::vector<std::pair<std::string, DirNameType>> expected;
  } cases[] = {
      {false,
       {{".hidden", DirNameType::File},
        {"folder", DirNameType::Dir},
        {"link", DirNameType::Link},
        {"pipe", DirNameType::Other},
        {"plain", DirNameType::File}}},
      {true,
       {{".hidden", DirNameType::Unknown},
        {"folder", DirNameType::Unknown},
        {"link", DirNameType::Unknown},
        {"pipe", DirNameType::Unknown},
        {"plain", DirNameType::Unknown}}},
  };
  for (const TypeCase& c : cases) {
    PlatDirNamesUntypedForTests(c.untyped);
    int fd = PlatOpenDir(dir.c_str());
    ASSERT_GE(fd, 0);
    auto names = ReadNames(fd, 4096);
    PlatCloseDir(fd);
    PlatDirNamesUntypedForTests(false);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.expected) << "untyped " << c.untyped;
  }
}

TEST_F(PlatformFilesTest, ReadDirNamesReadsAFolderLargerThanItsBufferOnce) {
  const int kNames = 300;
  for (int i = 0; i < kNames; i++) Write(("name-of-forty-bytes-or-so-" + std::to_string(i)).c_str(), "");
  struct BufferCase {
    int bytes;
    size_t listed;
    bool failed;  // the listing was cut short, not read to its end
  } cases[] = {
      {512, kNames, false},    // a few names a read: sixty reads or so
      {65536, kNames, false},  // all of them in one read
      {8, 0, true},            // smaller than one record: the system refuses the read, the listing ends
  };
  for (const BufferCase& c : cases) {
    int fd = PlatOpenDir(dir.c_str());
    ASSERT_GE(fd, 0);
    bool failed = !c.failed;
    auto names = ReadNames(fd, c.bytes, &failed);
    PlatCloseDir(fd);
    ASSERT_EQ(names.size(), c.listed) << c.bytes;
    EXPECT_EQ(failed, c.failed) << c.bytes;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "no name twice, with " << c.bytes;
  }
  DirNameReader closed;
  DirName e;
  EXPECT_FALSE(PlatReadDirName(&closed, &e)) << "no descriptor and no buffer read nothing";
}

TEST_F(PlatformFilesTest, OpenDirAtOpensFoldersByNameAndRefusesLinks) {
  Write("plain", "xyz");
  ASSERT_EQ(mkdir(Path("folder").c_str(), 0700), 0);
  ASSERT_EQ(symlink("folder", Path("link").c_str()), 0);
  int fd = PlatOpenDir(dir.c_str());
  ASSERT_GE(fd, 0);
  struct OpenCase {
    const char* name;
    bool opens;
  } cases[] = {{"folder", true}, {"link", false}, {"plain", false}, {"missing", false}, {"", false}};
  for (const OpenCase& c : cases) {
    int sub = PlatOpenDirAt(fd, c.name);
    EXPECT_EQ(sub >= 0, c.opens) << c.name;
    PlatCloseDir(sub);
  }
  EXPECT_EQ(PlatOpenDirAt(-1, "folder"), -1);
  EXPECT_EQ(PlatOpenDirAt(fd, nullptr), -1);
  // By path a link to a folder is followed; a file or a missing path is no folder.
  int linked = PlatOpenDir(Path("link").c_str());
  EXPECT_GE(linked, 0);
  PlatCloseDir(linked);
  EXPECT_EQ(PlatOpenDir(Path("plain").c_str()), -1);
  EXPECT_EQ(PlatOpenDir(Path("missing").c_str()), -1);
  EXPECT_EQ(PlatOpenDir(""), -1);
  EXPECT_EQ(PlatOpenDir(nullptr), -1);

  DirEntry e;
  ASSERT_TRUE(PlatStatAt(fd, "plain", &e));
  EXPECT_STREQ(e.name, "plain");
  EXPECT_TRUE(e.isFile);
  EXPECT_EQ(e.size, 3);
  EXPECT_GT(e.mtimeNs, (i64)1000000000 * 1000000000);  // after 2001
  ASSERT_TRUE(PlatStatAt(fd, "link", &e));
  EXPECT_TRUE(e.isLink) << "the link itself, not its folder";
  EXPECT_FALSE(e.isDir);
  ASSERT_TRUE(PlatStatAt(fd, "folder", &e));
  EXPECT_TRUE(e.isDir);
  EXPECT_EQ(e.size, 0);
  EXPECT_FALSE(PlatStatAt(fd, "missing", &e));
  EXPECT_FALSE(PlatStatAt(fd, nullptr, &e));
  PlatCloseDir(fd);
}

// A stamp tells one version of an entry from the next: the same inode and times while nothing
// changes, a new change time when a folder's entries change even with its modification time set
// back, and a link told from its target unless followed.
TEST_F(PlatformFilesTest, StatStampGivesIdentityAndBothTimes) {
  Write("plain", "xyz");
  ASSERT_EQ(mkdir(Path("folder").c_str(), 0700), 0);
  ASSERT_EQ(symlink("folder", Path("link").c_str()), 0);
  struct stat st;
  ASSERT_EQ(stat(Path("plain").c_str(), &st), 0);
  FileStamp plain;
  ASSERT_TRUE(PlatStatStampAt(-1, Path("plain").c_str(), false, &plain));
  EXPECT_TRUE(plain.isFile);
  EXPECT_EQ(plain.size, 3);
  EXPECT_EQ(plain.inode, u64(st.st_ino));
  EXPECT_EQ(plain.device, u64(st.st_dev));
  EXPECT_EQ(plain.mtimeNs, i64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
  EXPECT_EQ(plain.ctimeNs, i64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec);
  int fd = PlatOpenDir(dir.c_str());
  ASSERT_GE(fd, 0);
  struct StampCase {
    int at;  // the folder's descriptor, or -1 for the path
    const char* name;
    bool follow;
    bool read, isDir, isLink;
  } cases[] = {
      {1, "link", false, true, false, true},   {1, "link", true, true, true, false},
      {0, "link", false, true, false, true},   {0, "link", true, true, true, false},
      {1, "folder", false, true, true, false}, {1, "missing", false, false, false, false},
      {1, "", false, false, false, false},
  };
  for (const StampCase& c : cases) {
    FileStamp s{};
    std::string path = c.at ? std::string(c.name) : Path(c.name);
    bool read = PlatStatStampAt(c.at ? fd : -1, path.c_str(), c.follow, &s);
    EXPECT_EQ(read, c.read) << c.name << " at " << c.at << " follow " << c.follow;
    if (!read) continue;
    EXPECT_EQ(s.isDir, c.isDir) << c.name;
    EXPECT_EQ(s.isLink, c.isLink) << c.name;
    EXPECT_EQ(s.size, 0) << c.name;
  }
  FileStamp before, same, after, opened;
  ASSERT_TRUE(PlatStatStampAt(fd, "folder", false, &before));
  ASSERT_TRUE(PlatStatStampAt(fd, "folder", false, &same));
  EXPECT_EQ(same.ctimeNs, before.ctimeNs);
  EXPECT_EQ(same.mtimeNs, before.mtimeNs);
  int sub = PlatOpenDirNoFollow(Path("folder").c_str());
  ASSERT_GE(sub, 0);
  ASSERT_TRUE(PlatStatStampFd(sub, &opened));
  EXPECT_EQ(opened.inode, before.inode) << "the open folder is the one named";
  EXPECT_TRUE(opened.isDir);
  PlatCloseDir(sub);
  EXPECT_FALSE(PlatStatStampFd(-1, &opened));
  // The change time is the system's own: a new entry moves it, and setting the modification
  // time back does not put it back.
  i64 clock = PlatRealtimeNs();
  Write("folder/new", "");
  timespec times[2] = {{before.mtimeNs / 1000000000, long(before.mtimeNs % 1000000000)},
                       {before.mtimeNs / 1000000000, long(before.mtimeNs % 1000000000)}};
  ASSERT_EQ(utimensat(fd, "folder", times, 0), 0);
  ASSERT_TRUE(PlatStatStampAt(fd, "folder", false, &after));
  EXPECT_EQ(after.mtimeNs, before.mtimeNs);
  EXPECT_EQ(after.inode, before.inode);
  EXPECT_NE(after.ctimeNs, before.ctimeNs);
  // The wall clock file times come from: a change is dated between the readings before and after
  // it (the file system's clock lags by up to a scheduler tick, well under 100 ms).
  i64 clock_after = PlatRealtimeNs();
  EXPECT_GE(after.ctimeNs, clock - 100000000LL);
  EXPECT_LE(after.ctimeNs, clock_after + 100000000LL);
  PlatCloseDir(fd);
  EXPECT_EQ(PlatOpenDirNoFollow(Path("link").c_str()), -1) << "a link is refused";
  EXPECT_EQ(PlatOpenDirNoFollow(Path("plain").c_str()), -1);
  EXPECT_EQ(PlatOpenDirNoFollow(""), -1);
}

TEST_F(PlatformFilesTest, ReadBoundedFile) {
  Write("ten", "0123456789");
  std::string ten = Path("ten");
  Str s = ReadBoundedFileTemp(Str(ten.c_str()), 10);
  EXPECT_EQ(Std(s), "0123456789");
  ASSERT_NE(s.s, nullptr);
  EXPECT_EQ(s.s[s.len], 0);
  EXPECT_NE(ArenaOffsetOf(GetTempArena(), s.s), 0u);
  EXPECT_EQ(ReadBoundedFileTemp(Str(ten.c_str()), 9).s, nullptr);
  EXPECT_EQ(ReadBoundedFileTemp(Str(ten.c_str()), 0).s, nullptr);
  EXPECT_EQ(ReadBoundedFileTemp(Str(Path("missing").c_str()), 10).s, nullptr);
  EXPECT_EQ(ReadBoundedFileTemp(Str(), 10).s, nullptr);
  Write("empty", "");
  Str e = ReadBoundedFileTemp(Str(Path("empty").c_str()), 10);
  EXPECT_EQ(e.len, 0);
  // Larger than the first guess of the buffer, and a file that reports no size of its own.
  std::string big(100000, 'q');
  big[99999] = 'z';
  Write("big", big);
  EXPECT_EQ(Std(ReadBoundedFileTemp(Str(Path("big").c_str()), 100000)), big);
  EXPECT_EQ(ReadBoundedFileTemp(Str(Path("big").c_str()), 99999).s, nullptr);
  Str status = ReadBoundedFileTemp(Str("/proc/self/status"), 1 << 20);
  ASSERT_NE(status.s, nullptr);
  EXPECT_NE(Std(status).find("Name:"), std::string::npos);
  // Only regular files: a device is refused, as a named pipe is (the shell's module tests wait on
  // one with a writer in reserve).
  EXPECT_EQ(ReadBoundedFileTemp(Str("/dev/null"), 10).s, nullptr);
}

TEST_F(PlatformFilesTest, WriteAllAndReadAt) {
  std::string path = Path("whole");
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  std::string data(300000, 'a');  // larger than one pipe or socket buffer would take at once
  data[299999] = 'z';
  EXPECT_TRUE(PlatWriteAll(fd, data.data(), (i64)data.size()));
  EXPECT_TRUE(PlatWriteAll(fd, nullptr, 0));  // nothing to write
  char tail[4] = {};
  EXPECT_TRUE(PlatReadAt(fd, 299996, tail, 4));
  EXPECT_EQ(std::string(tail, 4), "aaaz");
  EXPECT_FALSE(PlatReadAt(fd, 299998, tail, 4));  // the file ends first
  EXPECT_TRUE(PlatReadAt(fd, 0, tail, 0));
  std::string all(data.size(), '\0');
  EXPECT_TRUE(PlatReadAt(fd, 0, all.data(), (i64)all.size()));
  EXPECT_EQ(all, data);
  close(fd);
  EXPECT_FALSE(PlatWriteAll(fd, "x", 1));  // a closed descriptor
  EXPECT_FALSE(PlatReadAt(fd, 0, tail, 1));
}

TEST(PlatformPipeTest, WriteAllDeliversEveryByteThroughAPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string data(200000, 'p');  // more than the 64 KiB a pipe holds, drained while written
  std::string got;
  std::thread reader([&] {
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, (size_t)n);
  });
  EXPECT_TRUE(PlatWriteAll(fds[1], data.data(), (i64)data.size()));
  close(fds[1]);
  reader.join();
  close(fds[0]);
  EXPECT_EQ(got, data);
}

TEST(PlatformEnvTest, VisitEnvSkipsEntriesWithoutName) {
  char a[] = "A=1";
  char noName[] = "=skipped";
  char b[] = "B==2";
  char noEq[] = "novalue";
  char empty[] = "C=";
  char* fake[] = {a, noName, b, noEq, empty, nullptr};
  std::vector<std::string> seen;
  char** saved = environ;
  environ = fake;
  bool ok = PlatVisitEnv(
      [](Str name, Str value, void* ctx) {
        static_cast<std::vector<std::string>*>(ctx)->push_back(Std(name) + "|" + Std(value));
      },
      &seen);
  environ = saved;
  EXPECT_TRUE(ok);
  EXPECT_EQ(seen, (std::vector<std::string>{"A|1", "B|=2", "C|"}));
  EXPECT_FALSE(PlatVisitEnv(nullptr, nullptr));
}

TEST(PlatformMemoryTest, ReserveCommitRelease) {
  size_t page = PlatPageSize();
  EXPECT_GE(page, 4096u);
  EXPECT_EQ(PlatMemReserve(0), nullptr);
  size_t size = 64 * page;
  char* p = (char*)PlatMemReserve(size);
  ASSERT_NE(p, nullptr);
  // An unaligned range commits every page it overlaps.
  ASSERT_TRUE(PlatMemCommit(p + page + 100, page, false));
  memset(p + page, 0xAB, 2 * page);
  EXPECT_EQ((unsigned char)p[3 * page - 1], 0xAB);
  EXPECT_TRUE(PlatMemCommit(p, 0, false));
  EXPECT_FALSE(PlatMemCommit(nullptr, page, false));
  PlatMemRelease(p, size);
  char* q = (char*)PlatMemReserveCommit(page);
  ASSERT_NE(q, nullptr);
  q[page - 1] = 1;
  PlatMemRelease(q, page);
}

TEST(PlatformWaitTest, DeadlineCarriesIntoSeconds) {
  struct Case {
    timespec now;
    int ms;
    timespec want;
  };
  const Case cases[] = {
      {{10, 0}, 1500, {11, 500000000}},
      {{10, 600000000}, 1500, {12, 100000000}},
      {{10, 999999999}, 1, {11, 999999}},
      {{10, 5}, 0, {10, 5}},
  };
  for (const Case& c : cases) {
    timespec t = PlatDeadlineAfterMs(c.now, c.ms);
    EXPECT_EQ(t.tv_sec, c.want.tv_sec) << c.ms;
    EXPECT_EQ(t.tv_nsec, c.want.tv_nsec) << c.ms;
  }
}

TEST(PlatformWaitTest, TimedWaitTimesOutAndWakes) {
  Mutex m;
  CondVar cv;
  m.Lock();
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(cv.Wait(&m, 30), ETIMEDOUT);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
  bool flag = false;
  std::thread t([&] {
    m.Lock();
    flag = true;
    cv.Signal();
    m.Unlock();
  });
  int rc = 0;
  while (!flag && rc == 0) rc = cv.Wait(&m, 10000);
  m.Unlock();
  t.join();
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(flag);
}

TEST(PlatformThreadTest, NamesAreCutToFifteenBytes) {
  std::string got;
  std::thread t([&] {
    PlatSetThreadName(Str("a-rather-long-thread-name"));
    char buf[64] = {};
    pthread_getname_np(pthread_self(), buf, sizeof buf);
    got = buf;
    PlatSetThreadName(Str());  // nothing happens
    pthread_getname_np(pthread_self(), buf, sizeof buf);
    got += "|";
    got += buf;
  });
  t.join();
  EXPECT_EQ(got, "a-rather-long-t|a-rather-long-t");
}

const char* gPanicSeen = nullptr;

TEST(PlatformPanicTest, HookReturnsToCaller) {
  PanicHook hook = [](const char* msg) { gPanicSeen = msg; };
  PanicHook before = SetPanicHook(hook);
  Panic("first");
  EXPECT_STREQ(gPanicSeen, "first");
  EXPECT_EQ(SetPanicHook(before), hook);
}

TEST(PlatformPanicDeathTest, AbortsWithoutHookAfterLogging) {
  EXPECT_DEATH(Panic("boom in the test"), "boom in the test");
  EXPECT_DEATH(Panic(nullptr), "panic");
}

TEST(PlatformTest, SpeechResponsibilityGoesOn) {
  int code = 77;
  char arg0[] = "prog";
  char* argv[] = {arg0, nullptr};
  EXPECT_TRUE(DisclaimSpeechResponsibility(1, argv, &code));
  EXPECT_EQ(code, 77);
}

}  // namespace
}  // namespace base
