// Whole-file reads and atomic writes, each in a fresh temporary folder. A write that fails half
// way (the file-size limit cuts it) must leave the old file intact and no temporary file behind.
#include "vorn/base/whole_file.h"

#include <gtest/gtest.h>

#include "test_files.h"
#include "test_str.h"

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <string>

namespace {

// A fresh folder for one test. The destructor removes it with everything inside, also when an
// ASSERT macro returns from the test early.
struct TempDir {
  std::string path;
  TempDir() {
    std::string t = TestTempRoot() + "/mvx-wf-XXXXXX";
    // mkdtemp replaces the six X characters in the buffer it is given, so it needs the writable
    // t.data().
    path = mkdtemp(t.data());
  }
  ~TempDir() { (void)!system(("rm -rf '" + path + "'").c_str()); }
  std::string Sub(const char* name) const { return path + "/" + name; }
  int Count() const {
    int n = 0;
    DIR* d = opendir(path.c_str());
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
    return n;
  }
};

TEST(ReadWholeFile, LimitIsInclusiveAndErrorsNameThePath) {
  TempDir dir;
  std::string p = dir.Sub("ten");
  ASSERT_TRUE(vorn::shell::WriteWholeFile(S(p), "0123456789", nullptr));
  base::Str out, err;
  ASSERT_TRUE(vorn::shell::ReadWholeFile(S(p), 10, &out, &err));
  EXPECT_EQ(Text(out), "0123456789");
  EXPECT_EQ(out.s[10], 0);
  base::StrFree(out);
  EXPECT_FALSE(vorn::shell::ReadWholeFile(S(p), 9, &out, &err));
  // The text was freed just above, so a failed read must leave null here and not the old pointer.
  EXPECT_EQ(out.s, nullptr);
  EXPECT_EQ(Text(err), "cannot read " + p);
  EXPECT_TRUE(vorn::shell::ReadWholeFile(S(p), 10, nullptr, &err));  // read and dropped
  EXPECT_FALSE(vorn::shell::ReadWholeFile(S(dir.Sub("missing")), 10, &out, &err));
  EXPECT_EQ(Text(err), "cannot read " + dir.Sub("missing"));
  base::StrFree(err);
}

TEST(WholeFile, PathLengthErrors) {
  base::Str err;
  std::string tooLong(1024, 'a');
  struct Case {
    base::Str path;
  } cases[] = {{base::Str()}, {S(tooLong)}};
  for (const Case& c : cases) {
    EXPECT_FALSE(vorn::shell::ReadWholeFile(c.path, 100, nullptr, &err));
    EXPECT_EQ(Text(err), "cannot read: the path is empty or too long");
    EXPECT_FALSE(vorn::shell::WriteWholeFile(c.path, "x", &err));
    EXPECT_EQ(Text(err), "cannot write: the path is empty or too long");
  }
  base::StrFree(err);
}

TEST(WriteWholeFile, EmptyDataCreatesEmptyFileAndMissingFolderFails) {
  TempDir dir;
  base::Str err, out;
  ASSERT_TRUE(vorn::shell::WriteWholeFile(S(dir.Sub("empty")), base::Str(), &err));
  // A limit of 0 is enough for an empty file because the limit is inclusive.
  ASSERT_TRUE(vorn::shell::ReadWholeFile(S(dir.Sub("empty")), 0, &out, &err));
  EXPECT_EQ(out.len, 0);
  // A non-null pointer with length 0 tells an empty file from a failed read, which leaves null.
  EXPECT_NE(out.s, nullptr);
  base::StrFree(out);
  std::string bad = dir.Sub("no/such/file");
  EXPECT_FALSE(vorn::shell::WriteWholeFile(S(bad), "x", &err));
  EXPECT_EQ(Text(err), "cannot write " + bad);
  base::StrFree(err);
}

TEST(WriteWholeFile, ReplacesKeepingModeAndWritesThroughLinks) {
  TempDir dir;
  std::string target = dir.Sub("target"), link = dir.Sub("link");
  ASSERT_TRUE(vorn::shell::WriteWholeFile(S(target), "old", nullptr));
  chmod(target.c_str(), 0640);
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  ASSERT_TRUE(vorn::shell::WriteWholeFile(S(link), "new text", nullptr));
  struct stat st;
  // lstat looks at the link itself, while the later stat follows it to the target.
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadAll(target), "new text");
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Only the target and the link: the replacement left no third entry in the folder.
  EXPECT_EQ(dir.Count(), 2);
}

// A device cannot be replaced by a rename: writing to /dev/null must leave it a device.
TEST(WriteWholeFile, DevicesAreWrittenInPlaceAndFoldersRefused) {
  TempDir dir;
  base::Str err;
  EXPECT_TRUE(vorn::shell::WriteWholeFile("/dev/null", "discarded", &err));
  struct stat st;
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_FALSE(vorn::shell::WriteWholeFile(S(dir.path), "x", &err));
  EXPECT_EQ(Text(err), "cannot write " + dir.path);
  EXPECT_EQ(dir.Count(), 0);
  base::StrFree(err);
}

// The file-size limit makes the write fail after its first bytes, as a full disk would.
TEST(WriteWholeFile, FailedWriteLeavesOldFileAndNoTemporary) {
  TempDir dir;
  std::string p = dir.Sub("settings.txt");
  ASSERT_TRUE(vorn::shell::WriteWholeFile(S(p), "old content", nullptr));
  // The limit and the ignored signal apply to a whole process, so a child takes them and the other
  // tests keep running without them.
  pid_t pid = fork();
  if (pid == 0) {
    // By default SIGXFSZ ends the process. Ignored, it lets the write call return an error that
    // WriteWholeFile can report.
    signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are both 1000 bytes, so at most the first 1000 of the 5000 bytes can
    // reach a file.
    rlimit lim{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &lim);
    std::string big(5000, 'x');
    base::Str err;
    bool ok = vorn::shell::WriteWholeFile(S(p), S(big), &err);
    // _exit runs no destructors, so the child does not delete the folder the parent checks next.
    // The exit status carries the result, since a failed expectation in the child would not be
    // recorded in the parent.
    _exit(!ok && Text(err) == "cannot write " + p ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // The exit status has a meaning only after a normal exit, so a child killed by a signal fails
  // here too.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadAll(p), "old content");
  EXPECT_EQ(dir.Count(), 1);
}

}  // namespace
