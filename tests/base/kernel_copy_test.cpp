// Kernel copies between descriptors: whole files in several pieces with their progress, a
// start in the middle that leaves the source's own position alone, the refusals the callers
// must fall back from (an appending target, a pipe, a file that claims to be empty), a cancel,
// and a copy onto a memory file system.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "base/file.h"
#include "test_files.h"

namespace kernel_copy_test {

std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; i++) s[i] = (char)(i * 131 + i / 4099);
  return s;
}

bool Put(const std::string& path, const std::string& data) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0 && write(fd, data.data(), data.size()) == (ssize_t)data.size();
  if (fd >= 0) close(fd);
  return ok;
}

struct Tally {
  u64 bytes = 0;
  int calls = 0;
  int stopAfter = -1;  // cancels on this call (1-based); -1 never
};
bool Count(u64 bytes, void* ctx) {
  auto* t = (Tally*)ctx;
  t->bytes += bytes;
  t->calls++;
  return t->calls != t->stopAfter;
}

struct Fds {
  int in = -1, out = -1;
  ~Fds() {
    if (in >= 0) close(in);
    if (out >= 0) close(out);
  }
};

TEST(KernelCopy, WholeFileInPiecesFromAnOffsetAndOntoAMemoryFileSystem) {
  TestDir dir;
  std::string data = Pattern((20u << 20) + 5);  // several pieces and a ragged end
  ASSERT_TRUE(Put(dir / "src", data));
  struct Case {
    const char* name;
    std::string target;
    int64 start;
  };
  std::string shm = "/dev/shm/mvx-kernel-copy-" + std::to_string(getpid());
  Case cases[] = {{"whole", dir / "a", 0}, {"from the middle", dir / "b", 1234567}, {"to tmpfs", shm, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fds f;
    f.in = open((dir / "src").c_str(), O_RDONLY | O_CLOEXEC);
    f.out = open(c.target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(f.in, 0);
    ASSERT_GE(f.out, 0);
    int64 offset = c.start;
    Tally t;
    file::KernelCopyEnd end = file::KernelCopy(f.in, &offset, f.out, &Count, &t);
    if (end == file::KernelCopyEnd::Unsupported) {
      // Allowed across file system types; nothing may have been written then.
      EXPECT_EQ(lseek(f.out, 0, SEEK_CUR), offset - c.start);
      unlink(c.target.c_str());
      continue;
    }
    ASSERT_EQ(end, file::KernelCopyEnd::Done);
    EXPECT_EQ(offset, (int64)data.size());
    EXPECT_EQ(t.bytes, data.size() - (size_t)c.start);
    EXPECT_EQ(lseek(f.in, 0, SEEK_CUR), 0);  // the source's own position is untouched
    EXPECT_TRUE(ReadAll(c.target) == data.substr((size_t)c.start)) << "bytes differ";
    unlink(c.target.c_str());
  }
}

TEST(KernelCopy, RefusalsLeaveTheRestToTheCaller) {
  TestDir dir;
  ASSERT_TRUE(Put(dir / "src", "some bytes"));
  {
    // The kernel does not copy into a file opened for appending.
    Fds f;
    f.in = open((dir / "src").c_str(), O_RDONLY | O_CLOEXEC);
    f.out = open((dir / "appended").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    int64 offset = 0;
    EXPECT_EQ(file::KernelCopy(f.in, &offset, f.out, nullptr, nullptr), file::KernelCopyEnd::Unsupported);
    EXPECT_EQ(offset, 0);
  }
  {
    // A pipe as the source.
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    ASSERT_EQ(write(p[1], "xyz", 3), 3);
    close(p[1]);
    Fds f;
    f.in = p[0];
    f.out = open((dir / "from-pipe").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    int64 offset = 0;
    file::KernelCopyEnd end = file::KernelCopy(f.in, &offset, f.out, nullptr, nullptr);
    // Newer kernels splice from a pipe; either way nothing is lost.
    if (end == file::KernelCopyEnd::Unsupported) {
      EXPECT_EQ(offset, 0);
    } else {
      EXPECT_EQ(end, file::KernelCopyEnd::Done);
      EXPECT_EQ(ReadAll(dir / "from-pipe"), "xyz");
    }
  }
  {
    // A file of /proc claims size 0 and its first copy moves nothing although it has bytes:
    // that is not the end.
    Fds f;
    f.in = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    f.out = open((dir / "cmdline").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(f.in, 0);
    int64 offset = 0;
    file::KernelCopyEnd end = file::KernelCopy(f.in, &offset, f.out, nullptr, nullptr);
    EXPECT_NE(end, file::KernelCopyEnd::Failed);
    if (end == file::KernelCopyEnd::Done) {
      EXPECT_GT(offset, 0);
    }
  }
}

TEST(KernelCopy, CancelStopsAfterTheFirstPiece) {
  TestDir dir;
  ASSERT_TRUE(Put(dir / "src", Pattern(30u << 20)));
  Fds f;
  f.in = open((dir / "src").c_str(), O_RDONLY | O_CLOEXEC);
  f.out = open((dir / "dst").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  int64 offset = 0;
  Tally t;
  t.stopAfter = 1;
  EXPECT_EQ(file::KernelCopy(f.in, &offset, f.out, &Count, &t), file::KernelCopyEnd::Cancelled);
  EXPECT_EQ(t.calls, 1);
  EXPECT_EQ(offset, (int64)t.bytes);  // the offset says exactly what was copied
  EXPECT_EQ(lseek(f.out, 0, SEEK_END), offset);
}

// The calls the kernel copy makes, counted; clones are refused, as on most file systems.
int gSizedClones = 0;
int gSizedRanges = 0;
int SizedRefusedClone(int, int) {
  gSizedClones++;
  errno = EOPNOTSUPP;
  return -1;
}
int64 SizedCountedRange(int in, int64* inOffset, int out, u64 len) {
  gSizedRanges++;
  loff_t from = (loff_t)*inOffset;
  ssize_t n = copy_file_range(in, &from, out, nullptr, (size_t)len, 0);
  *inOffset = (int64)from;
  return (int64)n;
}

// A size read by the caller ends the copy there: a small file goes in one call with no clone
// asked first, a larger one is offered for a clone and then copied in pieces; the bytes are
// those up to the size given (a file that grew after it was looked at is copied as it was),
// and a size larger than the file (it shrank) still ends at the real end.
TEST(KernelCopy, SizedCopyEndsAtTheSizeGiven) {
  TestDir dir;
  struct Case {
    const char* name;
    size_t bytes;
    u64 size;     // what the caller says; 0 unknown
    size_t want;  // bytes that arrive
    int clones;
    int maxRanges;
  } cases[] = {
      {"small, size known", 3000, 3000, 3000, 0, 1},
      {"small, size unknown", 3000, 0, 3000, 1, 2},
      {"small, grew after the look", 3000, 1000, 1000, 0, 1},
      {"small, shrank after the look", 3000, 5000, 3000, 0, 2},
      {"large, size known", (9u << 20) + 3, (9u << 20) + 3, (9u << 20) + 3, 1, 4},
      {"empty, size known as 0", 0, 0, 0, 1, 1},
  };
  file::KernelCopyCalls calls{SizedRefusedClone, SizedCountedRange};
  file::KernelCopyCalls saved = file::KernelCopySetCalls(&calls);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string data = Pattern(c.bytes);
    std::string src = dir / "src", dst = dir / (std::string("dst-") + std::to_string(&c - cases));
    ASSERT_TRUE(Put(src, data));
    Fds f;
    f.in = open(src.c_str(), O_RDONLY | O_CLOEXEC);
    f.out = open(dst.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    gSizedClones = gSizedRanges = 0;
    int64 offset = 0;
    Tally t;
    file::KernelCopyEnd end = file::KernelCopySized(f.in, &offset, f.out, c.size, &Count, &t);
    if (c.bytes == 0) {
      // Nothing to copy: the kernel's first 0 is left to the caller's reads.
      EXPECT_EQ(end, file::KernelCopyEnd::Unsupported);
    } else {
      EXPECT_EQ(end, file::KernelCopyEnd::Done);
    }
    EXPECT_EQ(offset, (int64)c.want);
    EXPECT_EQ(t.bytes, c.want);
    EXPECT_TRUE(ReadAll(dst) == data.substr(0, c.want)) << "bytes differ";
    EXPECT_EQ(gSizedClones, c.clones);
    EXPECT_LE(gSizedRanges, c.maxRanges);
  }
  file::KernelCopySetCalls(&saved);
}

}  // namespace kernel_copy_test
