// The archive writer: every written format read back by bsdtar, file times, the shrinking
// source, cancel, and never touching an existing file.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <random>
#include <string>

#include "fs/archive/archive_writer.h"
#include "fs/archive_test_util.h"
#include "test_str.h"

namespace {

// Passed as ctx to CountProgress. Calls are counted from 1, so the default cancelAt of -1 matches
// no call and the write runs to its end.
struct Counter {
  int calls = 0;
  u64 bytes = 0;
  int cancelAt = -1;  // the call that answers false
};

// Counts the call and its bytes before comparing, so the call that cancels is included in both
// totals. With cancelAt = 2 the first call answers true and the second false.
bool CountProgress(u64 n, void* ctx) {
  Counter* c = (Counter*)ctx;
  c->calls++;
  c->bytes += n;
  return c->calls != c->cancelAt;
}

// The cast comes first so that the multiplication runs in 64 bits. The epoch offset is added after
// scaling because it is itself in ticks.
u64 FileTimeOf(time_t secs) { return (u64)secs * kFileTimeTicksPerSecond + kFileTimeUnixEpoch; }

TEST(ArchiveWriter, EveryFormatReadsBackWithBsdtar) {
  ArchiveTestEnv env;
  std::string big(200000, 0);
  // The i / 300 term keeps the pattern from repeating every 256 bytes: bytes 0 and 256 are both 0,
  // but byte 512 is 1 and byte 65536 is 218. A chunk lost, repeated or written out of order
  // therefore changes the content.
  for (size_t i = 0; i < big.size(); i++) big[i] = (char)(i * 7 + i / 300);
  ASSERT_TRUE(WriteText(env / "big.bin", big));
  ASSERT_TRUE(WriteText(env / "empty.txt", ""));
  for (int format = 1; format <= 7; format++) {
    std::string out = env / ("out" + Text(ArchiveFormatExt(format)));
    char err[256] = {};
    ArchiveWriter* w = ArchiveWriterOpen(S(out), format, err, sizeof err);
    ASSERT_NE(w, nullptr) << err;
    // Starts as true so that the check below proves a successful add clears the flag, not just
    // that it leaves it alone.
    bool broken = true;
    Counter c;
    EXPECT_TRUE(ArchiveWriterAddDir(w, "folder", FileTimeOf(1500000000), 0, err, sizeof err)) << err;
    EXPECT_TRUE(ArchiveWriterAddFile(w, "folder/big.bin", S(env / "big.bin"), big.size(), FileTimeOf(1400000000),
                                     CountProgress, &c, &broken, err, sizeof err))
        << err;
    EXPECT_FALSE(broken);
    EXPECT_EQ(c.bytes, big.size());
    // Three full chunks make 196,608 bytes, and the fourth call reports the remaining 3,392.
    EXPECT_EQ(c.calls, 4);  // 200,000 bytes in 64 KiB chunks
    Counter none;
    EXPECT_TRUE(ArchiveWriterAddFile(w, "empty.txt", S(env / "empty.txt"), 0, 0, CountProgress, &none, &broken, err,
                                     sizeof err));
    EXPECT_EQ(none.calls, 0);
    EXPECT_TRUE(
        ArchiveWriterAddFile(w, "名前.txt", S(env / "empty.txt"), 0, 0, nullptr, nullptr, &broken, err, sizeof err));
    ASSERT_TRUE(ArchiveWriterClose(w, err, sizeof err)) << err;
    // Compared as a bool so that a mismatch does not print 200,000 binary bytes.
    EXPECT_EQ(ShOut("bsdtar -xOf " + Quote(out) + " folder/big.bin") == big, true) << out;
    // The zone is fixed because bsdtar lists local times, and the date expected below holds for
    // UTC.
    std::string listing = ShOut("TZ=UTC bsdtar -tvf " + Quote(out));
    EXPECT_NE(listing.find("folder/big.bin"), std::string::npos) << listing;
    EXPECT_NE(listing.find("empty.txt"), std::string::npos) << listing;
    EXPECT_NE(listing.find("名前.txt"), std::string::npos) << listing;
    EXPECT_NE(listing.find("May 13  2014"), std::string::npos) << listing;  // 1400000000 in UTC
    // grep -c exits with 1 when it counts nothing, so "|| true" keeps the expected "0" from
    // looking like a failed command.
    EXPECT_EQ(ShOut("ls -a " + Quote(env.dir.path) + " | grep -c mvx-part || true"), "0\n");
  }
}

TEST(ArchiveWriter, ZeroTimeTakesTheTimeOfWriting) {
  ArchiveTestEnv env;
  ASSERT_TRUE(WriteText(env / "f.txt", "abc"));
  std::string out = env / "t.tar";
  char err[128] = {};
  time_t before = time(nullptr);
  ArchiveWriter* w = ArchiveWriterOpen(S(out), 3, err, sizeof err);
  ASSERT_NE(w, nullptr);
  bool broken = false;
  ASSERT_TRUE(ArchiveWriterAddFile(w, "f.txt", S(env / "f.txt"), 3, 0, nullptr, nullptr, &broken, err, sizeof err));
  ASSERT_TRUE(ArchiveWriterClose(w, err, sizeof err));
  std::string mtree = ShOut("bsdtar --format=mtree -cf - @" + Quote(out));
  // The archive holds one member, so the first "time=" is its own. The keyword is 5 characters
  // long, and atol stops at the fraction after the seconds.
  size_t at = mtree.find("time=");
  ASSERT_NE(at, std::string::npos) << mtree;
  long mtime = atol(mtree.c_str() + at + 5);
  EXPECT_GE(mtime, (long)before);
  EXPECT_LE(mtime, (long)time(nullptr));
}

TEST(ArchiveWriter, ShrunkSourceAndCancelBreakTheArchive) {
  ArchiveTestEnv env;
  ASSERT_TRUE(WriteText(env / "small.txt", "12345"));
  ASSERT_TRUE(WriteText(env / "big.txt", std::string(150000, 'x')));
  std::string out = env / "b.zip";
  char err[128] = {};
  ArchiveWriter* w = ArchiveWriterOpen(S(out), 1, err, sizeof err);
  ASSERT_NE(w, nullptr);
  bool broken = false;
  EXPECT_FALSE(
      ArchiveWriterAddFile(w, "gone.txt", S(env / "missing.txt"), 5, 0, nullptr, nullptr, &broken, err, sizeof err));
  EXPECT_FALSE(broken);  // nothing written: the archive stays usable
  EXPECT_GT(strlen(err), 0u);
  // The caller promises 9 bytes but the file has 5. Unlike the missing source above, this is
  // noticed only after the member has been started, so the archive counts as broken. The message
  // names the member, not the source path.
  EXPECT_FALSE(
      ArchiveWriterAddFile(w, "dir/small.txt", S(env / "small.txt"), 9, 0, nullptr, nullptr, &broken, err, sizeof err));
  EXPECT_TRUE(broken);
  EXPECT_STREQ(err, "dir/small.txt got smaller while it was read.");
  Counter c;
  // 150,000 bytes would take three chunks. Answering false on the second call must stop the copy
  // there, so a third call would show that the answer was ignored.
  c.cancelAt = 2;
  EXPECT_FALSE(
      ArchiveWriterAddFile(w, "big.txt", S(env / "big.txt"), 150000, 0, CountProgress, &c, &broken, err, sizeof err));
  EXPECT_TRUE(broken);
  EXPECT_STREQ(err, "Cancelled.");
  EXPECT_EQ(c.calls, 2);
  ArchiveWriterAbort(w);
  // ls -A also lists dot files, so a hidden leftover of the aborted archive would show up here.
  EXPECT_EQ(ShOut("ls -A " + Quote(env.dir.path)), "big.txt\nsmall.txt\n");
}

// A write the system refuses (a full disk, a quota, here the process's file size limit, which
// behaves the same without a disk of its own) abandons the archive: nothing of it is left, and
// closing the handle does not read the chunk of the write that failed after it was let go. The
// message gives the system's reason, not libarchive's bare "Write error".
TEST(ArchiveWriter, AWriteTheSystemRefusesAbandonsTheArchive) {
  ArchiveTestEnv env;
  // At 1 MiB of noise, the zip cannot shrink below the 64 KiB limit set later, so some write has
  // to fail.
  std::string data(1 << 20, '\0');
  std::mt19937 bytes(47);  // a fixed stream of bytes that compresses hardly at all
  for (char& c : data) c = char(bytes());
  ASSERT_TRUE(WriteText(env / "big.bin", data));
  char err[160] = {};
  ArchiveWriter* w = ArchiveWriterOpen(S(env / "out.zip"), 1, err, sizeof err);
  ASSERT_NE(w, nullptr);
  struct rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
  // Only the soft limit is lowered, since a process without privileges could not raise its hard
  // limit again. It is set after big.bin is written because it applies to every file this process
  // writes.
  struct rlimit small = before;
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool broken = false;
  bool added = ArchiveWriterAddFile(w, "big.bin", S(env / "big.bin"), data.size(), 0, nullptr, nullptr, &broken, err,
                                    sizeof err);
  // The refusal may surface in the add or only when closing flushes the rest, so either one counts
  // as the failure.
  bool closed = added && ArchiveWriterClose(w, err, sizeof err);
  // Restored before the first check, with no ASSERT in between that could return early and leave
  // the limit in force for later tests.
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(closed);
  // Close ends the handle even when it fails, so Abort is called only if Close was never reached.
  if (!added) ArchiveWriterAbort(w);
  EXPECT_NE(std::string(err).find(strerror(EFBIG)), std::string::npos) << err;
  EXPECT_EQ(ShOut("ls -A " + Quote(env.dir.path)), "big.bin\n") << "no partial archive is left";
}

TEST(ArchiveWriter, NeverReplacesAnExistingFile) {
  ArchiveTestEnv env;
  ASSERT_TRUE(WriteText(env / "f.txt", "abc"));
  std::string out = env / "keep.zip";
  ASSERT_TRUE(WriteText(out, "precious"));
  char err[128] = {};
  EXPECT_EQ(ArchiveWriterOpen(S(out), 1, err, sizeof err), nullptr);
  EXPECT_STREQ(err, "A file with the archive's name already exists.");
  EXPECT_EQ(ReadText(out), "precious");
  // A file that appears while the archive is written is kept too.
  std::string late = env / "late.tar.gz";
  ArchiveWriter* w = ArchiveWriterOpen(S(late), 4, err, sizeof err);
  ASSERT_NE(w, nullptr);
  bool broken = false;
  ASSERT_TRUE(ArchiveWriterAddFile(w, "f.txt", S(env / "f.txt"), 3, 0, nullptr, nullptr, &broken, err, sizeof err));
  // The name is still free while the archive is being written, so this file can take it. Close
  // must then refuse to replace it and also remove its own partial file.
  ASSERT_TRUE(WriteText(late, "arrived first"));
  EXPECT_FALSE(ArchiveWriterClose(w, err, sizeof err));
  EXPECT_STREQ(err, "A file with the archive's name already exists.");
  EXPECT_EQ(ReadText(late), "arrived first");
  EXPECT_EQ(ShOut("ls -A " + Quote(env.dir.path) + " | grep -c mvx-part || true"), "0\n");
}

}  // namespace

namespace {

// A source inside another archive is read through the archive file system.
TEST(ArchiveWriter, PacksAMemberOfAnotherArchive) {
  ArchiveTestEnv env;
  ASSERT_TRUE(WriteText(env / "inner.txt", "from inside"));
  std::string tar = env / "src.tar";
  ASSERT_TRUE(Sh("bsdtar -cf " + Quote(tar) + " -C " + Quote(env.dir.path) + " inner.txt"));
  std::string out = env / "repacked.7z";
  char err[256] = {};
  ArchiveWriter* w = ArchiveWriterOpen(S(out), 2, err, sizeof err);
  ASSERT_NE(w, nullptr) << err;
  bool broken = false;
  // The size passed is the member's unpacked length: "from inside" has 11 bytes. The part before
  // "!" names the archive on disk, the part after it the member.
  EXPECT_TRUE(ArchiveWriterAddFile(w, "copy.txt", S("archive://" + tar + "!/inner.txt"), 11, 0, nullptr, nullptr,
                                   &broken, err, sizeof err))
      << err;
  ASSERT_TRUE(ArchiveWriterClose(w, err, sizeof err)) << err;
  EXPECT_EQ(ShOut("bsdtar -xOf " + Quote(out) + " copy.txt"), "from inside");
}

}  // namespace
