// Paths, files and folders: the path arithmetic tables, and the file and folder calls on a
// fresh temporary folder.
#include "base/file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "base/temp_arena_scope.h"
#include "test_files.h"
#include "test_str.h"

namespace {

// Checks path splitting and joining against literal tables, then runs the file and folder calls on
// real files. A test that touches the disk builds its own TempDir, so no files are shared and the
// order of tests does not matter; the destructor removes the whole tree, also when an ASSERT
// leaves the test early. Results are compared through Std, which shows a null Str as "<null>" and
// so keeps it apart from an empty one. Heap results are released by the test that asked for them,
// while the results of the Temp calls are not freed.
struct TempDir {
  std::string path;
  TempDir() {
    std::string t = TestTempRoot() + "/mvx-file-XXXXXX";
    // mkdtemp fills in the six X characters in place, so it needs the writable buffer of t; path
    // then copies the finished name before t goes away.
    path = mkdtemp(t.data());
  }
  // The negation uses the result of system, because GCC's unused-result warning is not silenced by
  // a cast to void alone.
  ~TempDir() { (void)!system(("rm -rf '" + path + "'").c_str()); }
  std::string Sub(const std::string& name) const { return path + "/" + name; }
};

// Creates the file or cuts an existing one to nothing, then writes the text byte for byte; the
// folder must already exist.
void Put(const std::string& path, const std::string& text) {
  FILE* f = fopen(path.c_str(), "wb");
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

TEST(Path, GetDirTemp) {
  // The cut is at the last separator of either kind, so "a/b/" gives "a/b". A root keeps its
  // separator ("/file" gives "/"), and a bare name gives ".".
  struct {
    const char* in;
    const char* want;
  } cases[] = {{"file", "."},   {"/file", "/"},   {"C:/file", "C:/"}, {"ab/c", "ab"}, {"//server", "//server"},
               {"a/b/", "a/b"}, {"a/b/c", "a/b"}, {"a\\b", "a"}};
  for (auto& c : cases) EXPECT_EQ(Std(path::GetDirTemp(c.in)), c.want) << c.in;
}

TEST(Path, JoinAndBaseName) {
  // The folder's trailing separator is reused and the name's leading one dropped, so "/a/" and
  // "/b" meet with a single slash.
  EXPECT_EQ(Std(path::JoinTemp("/a/", "/b", "c")), "/a/b/c");
  EXPECT_EQ(Std(path::JoinTemp("", "/b", "")), "b");
  EXPECT_EQ(Std(path::JoinTemp("a\\", "b")), "a\\b");
  // Neither Str ends at a NUL here: only the lengths 3 and 1 make the result "abc/x".
  EXPECT_EQ(Std(path::JoinTemp(base::Str("abcdef", 3), base::Str("xyz", 1))), "abc/x");
  // A null arena means the heap, hence the StrFree below.
  base::Str heap = path::Join(nullptr, "dir", "//name");
  EXPECT_EQ(Std(heap), "dir//name");  // only one leading separator of the name is dropped
  EXPECT_EQ(heap.s[heap.len], 0);
  base::StrFree(heap);
  EXPECT_EQ(Std(path::GetBaseNameTemp("a/b\\c")), "c");
  EXPECT_EQ(Std(path::GetBaseNameTemp("plain")), "plain");
  // Nothing follows the last separator, so the base name is empty, not "a".
  EXPECT_EQ(Std(path::GetBaseNameTemp("a/")), "");
}

TEST(Path, PathJoinTempDropsEveryLeadingSeparator) {
  struct {
    const char* folder;
    const char* name;
    // With an empty folder no separator is put in front, so the name comes out relative. The last
    // case keeps the folder's own backslash instead of changing it to a slash.
    const char* want;
  } cases[] = {{"a", "//b", "a/b"}, {"a/", "b", "a/b"}, {"", "/\\b", "b"}, {"a\\", "\\b", "a\\b"}};
  for (auto& c : cases) EXPECT_EQ(Std(PathJoinTemp(c.folder, c.name)), c.want);
}

TEST(Path, IsDriveRootAndIsAbsolute) {
  struct {
    const char* in;
    bool want;
  } cases[] = {{"/", true},   {"C:\\", true}, {"C:///", true}, {"C:/x", false},
               {"//", false}, {"", false},    {"C:", false},   {"1:/", false}};
  for (auto& c : cases) EXPECT_EQ(path::IsDriveRoot(c.in), c.want) << c.in;
  EXPECT_FALSE(path::IsDriveRoot(base::Str()));
  EXPECT_TRUE(path::IsAbsolute("/x"));
  EXPECT_FALSE(path::IsAbsolute("x/"));
}

TEST(Path, NormalizeTemp) {
  // The folder does not exist, so this is settled on the text: "." and the doubled slashes vanish,
  // ".." takes "y" away, and the trailing slash goes.
  EXPECT_EQ(Std(path::NormalizeTemp("/mvx-none/./y//../z/")), "/mvx-none/z");
  EXPECT_EQ(Std(path::NormalizeTemp("/../..")), "/");
  EXPECT_EQ(Std(path::NormalizeTemp(base::Str())), "<null>");
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  // In the root folder the plain concatenation would give "//mvx-q", which is not the normalized
  // form.
  std::string rel = std::string(cwd) == "/" ? "/mvx-q" : std::string(cwd) + "/mvx-q";
  EXPECT_EQ(Std(path::NormalizeTemp("mvx-none/../mvx-q")), rel);
  TempDir dir;
  mkdir(dir.Sub("real").c_str(), 0700);
  symlink(dir.Sub("real").c_str(), dir.Sub("link").c_str());
  char real[4096];
  // The temporary root may itself lie behind a link, so the expected value comes from realpath and
  // not from the name the test built.
  ASSERT_TRUE(realpath(dir.Sub("real").c_str(), real));
  EXPECT_EQ(Std(path::NormalizeTemp(S(dir.Sub("link/.")))), real);
}

TEST(File, ReadFileZeroTailAndFailures) {
  TempDir dir;
  Put(dir.Sub("empty"), "");
  Put(dir.Sub("abc"), "abc");
  base::Str e = file::ReadFile(S(dir.Sub("empty")));
  // An empty file must give a non-null pointer, since null is how a failed read is told apart.
  EXPECT_NE(e.s, nullptr);
  EXPECT_EQ(e.len, 0);
  free(e.s);
  base::Str a = file::ReadFile(S(dir.Sub("abc")));
  ASSERT_EQ(Std(a), "abc");
  // Three zero bytes follow the data and are not counted in len; with 3 bytes read they sit at
  // indexes 3, 4 and 5.
  EXPECT_EQ(a.s[3], 0);
  EXPECT_EQ(a.s[4], 0);
  EXPECT_EQ(a.s[5], 0);
  free(a.s);
  EXPECT_EQ(file::ReadFile(S(dir.Sub("missing"))).s, nullptr);
  EXPECT_EQ(file::ReadFile(base::Str()).s, nullptr);
}

TEST(File, WriteExistsSizeDeleteRename) {
  TempDir dir;
  std::string a = dir.Sub("a"), b = dir.Sub("b");
  ASSERT_TRUE(file::WriteFile(S(a), "first"));
  ASSERT_TRUE(file::WriteFile(S(b), "second!"));
  EXPECT_TRUE(file::Exists(S(a)));
  EXPECT_EQ(file::GetSize(S(b)), 7);
  // A folder is not a file to Exists and GetSize, although GetType sees it as 2.
  EXPECT_FALSE(file::Exists(S(dir.path)));
  EXPECT_EQ(file::GetSize(S(dir.path)), -1);
  EXPECT_EQ(path::GetType(S(dir.path)), 2);
  EXPECT_EQ(path::GetType(S(a)), 1);
  EXPECT_EQ(path::GetType(S(dir.Sub("none"))), 0);
  ASSERT_TRUE(file::RenameReplace(S(a), S(b)));  // destination first
  EXPECT_FALSE(file::Exists(S(b)));
  base::Str got = file::ReadFile(S(a));
  EXPECT_EQ(Std(got), "second!");
  free(got.s);
  EXPECT_TRUE(file::Delete(S(a)));
  // The call answers whether the file is gone, so a second delete succeeds too.
  EXPECT_TRUE(file::Delete(S(a)));  // already missing
  EXPECT_FALSE(file::Delete(base::Str()));
  EXPECT_FALSE(file::RenameReplace(S(a), base::Str()));
  // Missing parent folders are not created by a write.
  EXPECT_FALSE(file::WriteFile(S(dir.Sub("no/such/x")), "x"));
}

// A write through a link lands on the file the link finally names, relative targets taken
// from the link's own folder; a loop gives the path itself back.
TEST(File, WriteTargetFollowsLinks) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.Sub("real").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(dir.Sub("data").c_str(), 0700), 0);
  Put(dir.Sub("real/settings.txt"), "x");
  ASSERT_EQ(symlink("../real/settings.txt", dir.Sub("data/rel").c_str()), 0);
  ASSERT_EQ(symlink(dir.Sub("real/settings.txt").c_str(), dir.Sub("data/abs").c_str()), 0);
  ASSERT_EQ(symlink("rel", dir.Sub("data/chain").c_str()), 0);
  ASSERT_EQ(symlink("../real/not-yet", dir.Sub("data/dangling").c_str()), 0);
  // The link names itself, so following it would never end.
  ASSERT_EQ(symlink("loop", dir.Sub("data/loop").c_str()), 0);
  struct Case {
    const char* path;
    // The wanted text is the link's folder joined with the link's target, with ".." left in:
    // data/rel gives data/../real/settings.txt. An absolute target replaces the whole path.
    std::string want;
  } cases[] = {
      {"real/settings.txt", dir.Sub("real/settings.txt")},
      {"data/missing", dir.Sub("data/missing")},
      {"data/rel", dir.Sub("data/../real/settings.txt")},
      {"data/abs", dir.Sub("real/settings.txt")},
      {"data/chain", dir.Sub("data/../real/settings.txt")},
      {"data/dangling", dir.Sub("data/../real/not-yet")},
      {"data/loop", dir.Sub("data/loop")},
  };
  for (const Case& c : cases) {
    TempArenaScope scope;
    EXPECT_EQ(Std(file::WriteTargetTemp(S(dir.Sub(c.path)))), c.want) << c.path;
  }
  // The path names a file but its folder is what gets flushed, so a missing folder fails.
  EXPECT_TRUE(file::FlushDirOf(S(dir.Sub("real/settings.txt"))));
  EXPECT_FALSE(file::FlushDirOf(S(dir.Sub("none/x"))));
}

TEST(File, DescriptorsReadAtAndCloseOnExec) {
  TempDir dir;
  std::string p = dir.Sub("d");
  EXPECT_EQ(file::OpenReadWrite(S(p), false), -1);
  int fd = file::OpenReadWrite(S(p), true);
  ASSERT_GE(fd, 0);
  // Without this flag a program started later would inherit the descriptor.
  EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
  EXPECT_TRUE(file::WriteAll(fd, "hello"));
  EXPECT_EQ(file::SeekEnd(fd), 5);
  char buf[4] = {};
  // Offset 1 and length 3 of "hello" give "ell"; from offset 3 only two bytes remain, and a short
  // read counts as failure.
  EXPECT_TRUE(file::ReadAt(fd, 1, buf, 3));
  EXPECT_EQ(std::string(buf, 3), "ell");
  EXPECT_FALSE(file::ReadAt(fd, 3, buf, 3));  // the end of the file comes first
  EXPECT_TRUE(file::Flush(fd));
  EXPECT_EQ(file::Close(fd), 0);
  EXPECT_EQ(file::Close(-1), 0);
  int again = file::OpenReadWrite(S(p), true);  // never truncates
  EXPECT_EQ(file::SeekEnd(again), 5);
  file::Close(again);
}

TEST(File, LastErrorTemp) {
  // Set by hand, because earlier calls may have left any value in errno.
  errno = 0;
  EXPECT_EQ(Std(file::LastErrorTemp()), "no error");
  errno = ENOENT;
  EXPECT_EQ(Std(file::LastErrorTemp()), "No such file or directory");
}

TEST(Dir, CreateAll) {
  TempDir dir;
  // Starts at -1 so that the 0 checked below must have been stored by the successful call.
  int err = -1;
  EXPECT_TRUE(dir::CreateAll(S(dir.path), &err));
  EXPECT_EQ(err, 0);
  EXPECT_TRUE(dir::CreateAll(S(dir.Sub("x/y/z")), &err));
  EXPECT_TRUE(dir::Exists(S(dir.Sub("x/y/z"))));
  Put(dir.Sub("plain"), "f");
  // A plain file stands where a folder is needed on the way, which gives ENOTDIR.
  EXPECT_FALSE(dir::CreateAll(S(dir.Sub("plain/sub")), &err));
  EXPECT_EQ(err, ENOTDIR);
  EXPECT_FALSE(dir::CreateAll(S(dir.Sub("plain")), &err));
  EXPECT_NE(err, 0);
  EXPECT_FALSE(dir::CreateAll(base::Str(), &err));
  EXPECT_TRUE(dir::CreateForFile(S(dir.Sub("p/q/file.txt")), &err));
  EXPECT_TRUE(dir::Exists(S(dir.Sub("p/q"))));
  // Only the folders above the last name are made, not the file itself.
  EXPECT_FALSE(file::Exists(S(dir.Sub("p/q/file.txt"))));
}

}  // namespace
