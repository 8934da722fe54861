// The rooted file layer: every operation of the script file API on a temporary root, its limits
// (64 MiB read, 10,000 entries, 1 MiB of names), the order of listings, how links below the root
// are refused or reported (a hard link to a file outside as well), writes that replace a file without ever truncating
// it (a full 1 MiB tmpfs keeps the old contents), and a race in which another thread keeps swapping a folder for a link
// to a canary folder outside the root while reads, writes and removals run: the canary stays byte for byte as it was.

#include "vorn/shell/fs_rooted.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "shell_test_util.h"
#include "vorn/shell/storage.h"

namespace vorn::shell {
namespace {

using shell_test::ReadFile;
using shell_test::S;
using shell_test::TempDir;
using shell_test::WriteFile;

// The tests call the file layer directly, with no script or window, giving it a root and a path
// relative to that root. Most operations pass through one helper that runs a single operation and
// keeps its success flag, error text and result together; the result is freed when that record
// goes out of scope. Strings handed back by the layer belong to the caller, so the function here
// copies one and frees it. Files are prepared and checked with plain system calls, so that the
// layer is not used to confirm its own work.
std::string FsRootedTake(base::Str s) {
  // A null pointer or a length of zero gives an empty string, so the error of a successful run can
  // be taken in the same way as a real one.
  std::string out(s.s ? s.s : "", s.s && s.len > 0 ? (size_t)s.len : 0);
  base::StrFree(s);
  return out;
}

// Owns the result of one operation and frees it at the end of the scope. Use a new one for each
// operation, and pass it by pointer: a copy would free the same result twice.
struct FsRootedRun {
  bool ok = false;
  std::string error;
  FsResult result;
  ~FsRootedRun() { result.Free(); }
};

// Runs one operation and fills r, which should be fresh. contents matters to writes and recursive
// to folder creation; the other operations get the defaults. The error is taken even after a
// success, so it cannot leak.
void FsRootedDo(FsRootedRun* r, u8 op, const std::string& root, const std::string& relative,
                const std::string& contents = "", bool recursive = false) {
  base::Str error;
  r->ok = FsRun(op, S(root), S(relative), S(contents), recursive, &r->result, &error);
  r->error = FsRootedTake(error);
}

// Joins the names in the order the layer returned them, with a slash after each folder. Nothing is
// sorted here, so comparing the text also tests the layer's ordering.
std::string FsRootedNames(const FsResult& r) {
  std::string out;
  for (const FsEntry& e : r.entries) {
    if (!out.empty()) out += ",";
    out += std::string(e.name.s, (size_t)e.name.len) + (e.is_directory ? "/" : "");
  }
  return out;
}

TEST(ShellFsRooted, ReadsWritesListsAndInspectsInsideTheRoot) {
  TempDir dir;
  std::string root = dir.path;
  FsRootedRun w;
  FsRootedDo(&w, FsWrite, root, "a.txt", "hello");
  ASSERT_TRUE(w.ok) << w.error;
  FsRootedRun r;
  FsRootedDo(&r, FsRead, root, "a.txt");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(std::string(r.result.data.s, (size_t)r.result.data.len), "hello");
  FsRootedRun mk;
  FsRootedDo(&mk, FsCreateDirectory, root, "x/y/z", "", true);
  ASSERT_TRUE(mk.ok) << mk.error;
  FsRootedRun again;
  FsRootedDo(&again, FsCreateDirectory, root, "x/y/z", "", true);
  EXPECT_TRUE(again.ok) << "a recursive create of existing folders succeeds: " << again.error;
  FsRootedRun plain;
  // Without the recursive flag an existing folder is an error, unlike in the call just before.
  FsRootedDo(&plain, FsCreateDirectory, root, "x");
  EXPECT_FALSE(plain.ok);
  EXPECT_EQ(plain.error, "cannot create `" + root + "/x`: File exists");
  // The order follows byte values: B is 0x42 and a is 0x61, so B comes first, and in a.txt the dot
  // is 0x2E, below the b of ab at 0x62.
  WriteFile(dir / "B", "");
  WriteFile(dir / "ab", "");
  FsRootedRun list;
  FsRootedDo(&list, FsList, root, ".");
  ASSERT_TRUE(list.ok) << list.error;
  EXPECT_EQ(FsRootedNames(list.result), "B,a.txt,ab,x/")
      << "bytewise: upper case first, a shorter name before its extension";
  FsRootedRun st;
  FsRootedDo(&st, FsStat, root, "a.txt");
  ASSERT_TRUE(st.ok) << st.error;
  EXPECT_TRUE(st.result.is_file);
  EXPECT_EQ(st.result.size, 5u);
  EXPECT_EQ(st.result.atime_ms, 0);
  EXPECT_EQ(st.result.birthtime_ms, 0);
  struct stat sys;
  ASSERT_EQ(stat((dir / "a.txt").c_str(), &sys), 0);
  // The time is cut down to whole milliseconds by integer division before it becomes a double. For
  // example, 1 second and 999,999 nanoseconds is 1,000,999,999 / 1,000,000, which gives 1000.
  EXPECT_EQ(st.result.mtime_ms,
            (double)(((long long)sys.st_mtim.tv_sec * 1000000000LL + sys.st_mtim.tv_nsec) / 1000000));
  // The whole st_mode is compared, file type bits included, not just the permissions.
  EXPECT_EQ(st.result.mode, (u32)sys.st_mode);
}

TEST(ShellFsRooted, ExistsTellsMissingFromUnreachable) {
  TempDir dir;
  const std::pair<const char*, std::string> cases[] = {
      {"missing", "false"},
      {"missing-folder/file",
       "error:cannot open `" + std::string(dir.path) + "/missing-folder/file`: No such file or directory"},
  };
  for (const auto& [relative, expected] : cases) {
    FsRootedRun r;
    FsRootedDo(&r, FsExists, dir.path, relative);
    // The three outcomes are folded into one text, so that an error can never be mistaken for the
    // answer false.
    EXPECT_EQ(r.ok ? (r.result.exists ? "true" : "false") : "error:" + r.error, expected) << relative;
  }
}

TEST(ShellFsRooted, LinksBelowTheRootAreReportedButNeverFollowed) {
  TempDir dir, outside;
  WriteFile(outside / "secret", "outside");
  std::string root = dir.path;
  ASSERT_EQ(symlink(outside.path, (dir / "out").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (dir / "dangling").c_str()), 0);
  ASSERT_EQ(symlink((outside / "secret").c_str(), (dir / "file-link").c_str()), 0);
  // Asking about the link itself is allowed even though it points outside, because nothing behind
  // it is opened.
  FsRootedRun lstat;
  FsRootedDo(&lstat, FsLinkStat, root, "out");
  ASSERT_TRUE(lstat.ok) << lstat.error;
  EXPECT_TRUE(lstat.result.is_symbolic_link);
  FsRootedRun link;
  FsRootedDo(&link, FsReadLink, root, "dangling");
  ASSERT_TRUE(link.ok) << link.error;
  EXPECT_EQ(std::string(link.result.data.s, (size_t)link.result.data.len), "nowhere");
  FsRootedRun exists;
  FsRootedDo(&exists, FsExists, root, "dangling");
  EXPECT_TRUE(exists.ok && exists.result.exists) << "a dangling link exists";
  struct Refused {
    u8 op;
    const char* relative;
    std::string error;
  };
  // The error depends on where the link stands. As the last name it gives the loop error for a
  // read or write and "Not a directory" for a listing, while stat has a message of its own. As a
  // folder on the way it fails while that folder is being opened, so the text says open whatever
  // the operation was.
  const Refused refused[] = {
      {FsStat, "out", "cannot stat `" + root + "/out`: symbolic links are not followed"},
      {FsRead, "file-link", "cannot read `" + root + "/file-link`: Too many levels of symbolic links"},
      {FsWrite, "file-link", "cannot write `" + root + "/file-link`: Too many levels of symbolic links"},
      {FsList, "out", "cannot open directory `" + root + "/out`: Not a directory"},
      {FsRead, "out/secret", "cannot open `" + root + "/out/secret`: Not a directory"},
      {FsWrite, "out/new", "cannot open `" + root + "/out/new`: Not a directory"},
  };
  for (const Refused& c : refused) {
    FsRootedRun r;
    FsRootedDo(&r, c.op, root, c.relative, "changed");
    EXPECT_FALSE(r.ok) << c.relative;
    // op is cast because a u8 would be printed as a character.
    EXPECT_EQ(r.error, c.error) << (int)c.op << " " << c.relative;
  }
  // A write that followed file-link would have changed secret, and one that went through out would
  // have created new. An error alone would not prove that neither happened.
  EXPECT_EQ(ReadFile(outside / "secret"), "outside");
  EXPECT_EQ(ReadFile(outside / "new"), "<missing>");
}

// A hard link is a second name of the same file: one made inside the root to a file outside it is
// refused as a link to it would be, while a file whose every name is inside the root reads.
TEST(ShellFsRooted, AHardLinkToAFileOutsideTheRootIsNotRead) {
  TempDir dir, outside;
  WriteFile(outside / "secret", "outside");
  WriteFile(dir / "own", "inside");
  std::string root = dir.path;
  ASSERT_EQ(mkdir((dir / "deep").c_str(), 0700), 0);
  ASSERT_EQ(link((outside / "secret").c_str(), (dir / "deep/linked").c_str()), 0) << strerror(errno);
  // Both files now have two names, so the link count alone cannot tell them apart: the layer has
  // to find out whether the other name also lies inside the root. Here the two names are in
  // different folders, so looking beside the file is not enough.
  ASSERT_EQ(link((dir / "own").c_str(), (dir / "deep/own-too").c_str()), 0) << strerror(errno);
  FsRootedRun linked;
  FsRootedDo(&linked, FsRead, root, "deep/linked");
  EXPECT_FALSE(linked.ok);
  EXPECT_EQ(linked.error,
            "cannot read `" + root + "/deep/linked`: the file has another name outside the granted root (a hard link)");
  // The refusal must not hand back any of the contents along with the error.
  EXPECT_EQ(linked.result.data.len, 0);
  for (const char* relative : {"own", "deep/own-too"}) {
    FsRootedRun own;
    FsRootedDo(&own, FsRead, root, relative);
    ASSERT_TRUE(own.ok) << relative << ": " << own.error;
    EXPECT_EQ(std::string(own.result.data.s, (size_t)own.result.data.len), "inside") << relative;
  }
  // Once the outside name is gone the file is only the root's own.
  ASSERT_EQ(unlink((outside / "secret").c_str()), 0);
  FsRootedRun alone;
  FsRootedDo(&alone, FsRead, root, "deep/linked");
  ASSERT_TRUE(alone.ok) << alone.error;
  EXPECT_EQ(std::string(alone.result.data.s, (size_t)alone.result.data.len), "outside");
}

TEST(ShellFsRooted, InvalidComponentsAreRefusedBeforeAnyCall) {
  TempDir dir;
  std::string long_name(256, 'n');
  // These are an empty component, a parent step, a backslash and a name one byte over the limit of
  // 255. The message quotes the relative path alone, without the root.
  for (const std::string& relative : {std::string("a//b"), std::string("a/../b"), std::string("a\\b"), long_name}) {
    FsRootedRun r;
    FsRootedDo(&r, FsWrite, dir.path, relative, "x");
    EXPECT_FALSE(r.ok) << relative;
    EXPECT_EQ(r.error, "refusing invalid path component in `" + relative + "`");
  }
  FsRootedRun ok;
  FsRootedDo(&ok, FsWrite, dir.path, std::string(255, 'n'), "x");
  EXPECT_TRUE(ok.ok) << "255 bytes is still a name: " << ok.error;
}

TEST(ShellFsRooted, AWriteCreatesAMissingRootAndKeepsTheModeOfWhatItReplaces) {
  TempDir dir;
  std::string root = dir / "new/nested/root";
  FsRootedRun w;
  FsRootedDo(&w, FsWrite, root, "f", "one");
  ASSERT_TRUE(w.ok) << w.error;
  EXPECT_EQ(ReadFile(root + "/f"), "one");
  // A replaced file is a new one that takes over the name, so its mode has to be carried across on
  // purpose. 0640 is set by hand to make a lost mode visible.
  ASSERT_EQ(chmod((root + "/f").c_str(), 0640), 0);
  FsRootedRun again;
  FsRootedDo(&again, FsWrite, root, "f", "two");
  ASSERT_TRUE(again.ok) << again.error;
  struct stat st;
  ASSERT_EQ(stat((root + "/f").c_str(), &st), 0);
  // The mask removes the file type bits and leaves the nine permission bits.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(ReadFile(root + "/f"), "two");
  FsRootedRun list;
  FsRootedDo(&list, FsList, root, ".");
  EXPECT_EQ(FsRootedNames(list.result), "f") << "no temporary is left beside it";
  FsRootedRun read;
  FsRootedDo(&read, FsRead, dir / "not-there", "f");
  EXPECT_EQ(read.error, "cannot open granted root `" + (dir / "not-there") + "/.`: No such file or directory")
      << "reads never create a root";
}

TEST(ShellFsRooted, ReadAndListLimits) {
  TempDir dir;
  std::string big = dir / "big";
  // The comma expression creates the file first and then yields its path. truncate extends it
  // without writing data, so 64 MiB costs almost no disk space.
  ASSERT_EQ(truncate((WriteFile(big, ""), big.c_str()), kFsReadLimit), 0);
  FsRootedRun exact;
  FsRootedDo(&exact, FsRead, dir.path, "big");
  ASSERT_TRUE(exact.ok) << exact.error;
  EXPECT_EQ(exact.result.data.len, kFsReadLimit);
  // Releases the 64 MiB early. The destructor calls Free again later, so Free has to leave the
  // result in a state where a second call does no harm.
  exact.result.Free();
  // One byte more, 67108865, has to be refused, which fixes the limit as the largest size that is
  // still accepted.
  ASSERT_EQ(truncate(big.c_str(), kFsReadLimit + 1), 0);
  FsRootedRun over;
  FsRootedDo(&over, FsRead, dir.path, "big");
  EXPECT_EQ(over.error, "`" + big + "` is 67108865 bytes, over the 67108864-byte limit for fs.readFile");
  unlink(big.c_str());

  ASSERT_EQ(mkdir((dir / "many").c_str(), 0777), 0);
  // The names 0 to 9999 add up to 10 + 180 + 2,700 + 36,000 = 38,890 bytes, far below 1 MiB, so
  // this folder tests the entry limit and not the one on names.
  for (int i = 0; i < kFsListEntries; i++) WriteFile(dir / ("many/" + std::to_string(i)).c_str(), "");
  FsRootedRun full;
  FsRootedDo(&full, FsList, dir.path, "many");
  ASSERT_TRUE(full.ok) << full.error;
  EXPECT_EQ(full.result.entries.len, kFsListEntries);
  WriteFile(dir / "many/one-more", "");
  FsRootedRun beyond;
  FsRootedDo(&beyond, FsList, dir.path, "many");
  EXPECT_EQ(beyond.error, "directory exceeded the 10000-entry or 1048576-name-byte fs.readdir limit");

  ASSERT_EQ(mkdir((dir / "long").c_str(), 0777), 0);
  // 4,200 names of 250 bytes pass 1 MiB of names long before 10,000 entries.
  for (int i = 0; i < 4200; i++) {
    // The number keeps each name unique and the padding brings it to 250 bytes, so 7 is followed
    // by 249 x. 4,194 names make 1,048,500 bytes and the next one passes 1,048,576.
    std::string name = std::to_string(i);
    WriteFile(dir / ("long/" + name + std::string(250 - name.size(), 'x')).c_str(), "");
  }
  FsRootedRun names;
  FsRootedDo(&names, FsList, dir.path, "long");
  EXPECT_EQ(names.error, "directory exceeded the 10000-entry or 1048576-name-byte fs.readdir limit");
}

TEST(ShellFsRooted, RenameMovesBetweenRootsAndRemovalsNeedTheRightKind) {
  TempDir a, b;
  WriteFile(a / "f", "moved");
  base::Str error;
  // The message after the assertion is evaluated only on failure, so the error is taken just when
  // there is one.
  ASSERT_TRUE(FsRenamePaths(S(a.path), S("f"), S(b.path), S("g"), &error)) << FsRootedTake(error);
  EXPECT_EQ(ReadFile(b / "g"), "moved");
  // The source has moved away, so the same call now fails, and the error names the source path,
  // not the destination.
  EXPECT_FALSE(FsRenamePaths(S(a.path), S("f"), S(b.path), S("g"), &error));
  EXPECT_EQ(FsRootedTake(error), "cannot rename `" + std::string(a.path) + "/f`: No such file or directory");
  ASSERT_EQ(mkdir((b / "d").c_str(), 0777), 0);
  FsRootedRun unlink_dir;
  FsRootedDo(&unlink_dir, FsUnlink, b.path, "d");
  EXPECT_FALSE(unlink_dir.ok);
  FsRootedRun rmdir_file;
  FsRootedDo(&rmdir_file, FsRemoveDirectory, b.path, "g");
  EXPECT_EQ(rmdir_file.error, "cannot remove `" + std::string(b.path) + "/g`: Not a directory");
  // These two succeed only if the refused calls above left d and g in place, so they also check
  // that a removal of the wrong kind changes nothing.
  FsRootedRun rmdir_ok, unlink_ok;
  FsRootedDo(&rmdir_ok, FsRemoveDirectory, b.path, "d");
  FsRootedDo(&unlink_ok, FsUnlink, b.path, "g");
  EXPECT_TRUE(rmdir_ok.ok && unlink_ok.ok) << rmdir_ok.error << unlink_ok.error;
}

TEST(ShellFsRooted, RemoveTreeRemovesLinksAsLinks) {
  TempDir dir, outside;
  WriteFile(outside / "keep", "kept");
  std::string tree = dir / "tree";
  ASSERT_EQ(mkdir(tree.c_str(), 0777), 0);
  ASSERT_EQ(mkdir((tree + "/sub").c_str(), 0777), 0);
  WriteFile(tree + "/sub/f", "x");
  // This link leads to a folder with a file in it. Removing the tree has to delete the link and
  // must not descend through it.
  ASSERT_EQ(symlink(outside.path, (tree + "/link").c_str()), 0);
  EXPECT_EQ(RemoveTreeAt(S(tree)), 0);
  EXPECT_NE(access(tree.c_str(), F_OK), 0);
  EXPECT_EQ(ReadFile(outside / "keep"), "kept");
  // A second removal finds nothing and returns a nonzero value, so callers cannot treat zero as
  // meaning merely that the path is gone.
  EXPECT_NE(RemoveTreeAt(S(tree)), 0) << "a missing path reports the failed inspection";
}

// The canary's files, read whole.
std::vector<std::string> FsRootedSnapshot(const TempDir& canary) {
  // A file that was removed reads as "<missing>", so comparing two snapshots shows a deletion as
  // well as a change.
  std::vector<std::string> out;
  for (int i = 0; i < 3; i++) out.push_back(ReadFile(canary / ("c" + std::to_string(i)).c_str()));
  out.push_back(ReadFile(canary / "sub/f"));
  return out;
}

TEST(ShellFsRooted, AFolderSwappedForALinkNeverLeadsOutside) {
  TempDir dir, canary;
  for (int i = 0; i < 3; i++) WriteFile(canary / ("c" + std::to_string(i)).c_str(), "canary " + std::to_string(i));
  ASSERT_EQ(mkdir((canary / "sub").c_str(), 0777), 0);
  WriteFile(canary / "sub/f", "deep canary");
  // Taken before any thread starts, so it is certain to show the untouched state.
  std::vector<std::string> before = FsRootedSnapshot(canary);
  std::string root = dir.path;
  std::string flip = dir / "flip";
  std::string aside = dir / "flip-dir";
  std::atomic<bool> stop{false};
  // The flipper alternates flip between a real folder (holding the same names) and a link to the
  // canary, with a rename so that each state appears at once.
  std::thread flipper([&] {
    std::string link = dir / "flip-link";
    for (int n = 0; !stop.load(); n++) {
      if (n % 2 == 0) {
        mkdir(aside.c_str(), 0777);
        WriteFile(aside + "/c0", "inside");
        mkdir((aside + "/sub").c_str(), 0777);
        rename(aside.c_str(), flip.c_str());
      } else {
        symlink(canary.path, link.c_str());
        // When flip is a real folder a link cannot be renamed over it, so the folder is removed
        // and the rename repeated. RemoveTreeAt is itself part of the race, since flip may change
        // while it works.
        if (rename(link.c_str(), flip.c_str()) != 0) {
          RemoveTreeAt(S(flip));
          rename(link.c_str(), flip.c_str());
        }
      }
    }
  });
  std::vector<std::thread> workers;
  for (int t = 0; t < 3; t++) {
    // t is captured by value because the loop changes it while the threads run. The other
    // variables are shared by reference and outlive the threads, which are joined below.
    workers.emplace_back([&, t] {
      for (int i = 0; i < 300; i++) {
        FsRootedRun r;
        // The sum gives the workers different operations at the same step: at i = 0 they write,
        // unlink and read. Over 300 steps each worker performs each of the six operations 50
        // times. The outcomes are not checked, since they depend on what flip is at that moment.
        switch ((i + t) % 6) {
          case 0:
            FsRootedDo(&r, FsWrite, root, "flip/c0", "overwritten");
            break;
          case 1:
            FsRootedDo(&r, FsUnlink, root, "flip/c1");
            break;
          case 2:
            FsRootedDo(&r, FsRead, root, "flip/c2");
            break;
          case 3:
            FsRootedDo(&r, FsWrite, root, "flip/sub/f", "overwritten");
            break;
          case 4:
            FsRootedDo(&r, FsRemoveDirectory, root, "flip/sub");
            break;
          default: {
            base::Str error;
            FsRenamePaths(S(root), S("flip/c0"), S(root), S("stolen"), &error);
            // Freed whether or not the rename failed, since no FsRootedRun owns this error.
            base::StrFree(error);
          }
        }
        // Worker 0 does this six times, at steps 0 to 250. If flip is the link at that moment, the
        // link alone has to go. With the name free again, the flipper can put a real folder there.
        if (t == 0 && i % 50 == 0) RemoveTreeAt(S(flip));
      }
    });
  }
  // The workers are joined first, so that the flipper keeps swapping for as long as any of them
  // still has work; after that it is told to stop.
  for (std::thread& w : workers) w.join();
  stop = true;
  flipper.join();
  EXPECT_EQ(FsRootedSnapshot(canary), before);
}

// A 1 MiB tmpfs of the test's own: a write that does not fit leaves the old file as it was.
TEST(ShellFsRooted, AWriteOntoAFullFileSystemKeepsTheOldContents) {
  TempDir dir;
  // Mounted before any file is written, so that keep lies on the small volume. Being declared
  // after dir, it is also destroyed before it.
  TestMount volume(dir.path, "1m");
  if (!volume.mounted) GTEST_SKIP() << "mounting a tmpfs needs the privilege the test runs with in the build";
  WriteFile(dir / "keep", "the old contents");
  FsRootedRun w;
  // 2 << 20 is 2,097,152 bytes, twice the size of the volume, so the write has to fail partway
  // whatever else is stored there.
  FsRootedDo(&w, FsWrite, dir.path, "keep", std::string(2 << 20, 'z'));
  EXPECT_FALSE(w.ok);
  EXPECT_EQ(w.error, "cannot write `" + std::string(dir.path) + "/keep`: No space left on device");
  // The old contents survive because the new data goes to a temporary file, which takes over the
  // name only once it is complete.
  EXPECT_EQ(ReadFile(dir / "keep"), "the old contents");
  FsRootedRun list;
  FsRootedDo(&list, FsList, dir.path, ".");
  EXPECT_EQ(FsRootedNames(list.result), "keep") << "the temporary went with the failure";

  // localStorage's file is replaced the same way.
  WriteFile(dir / "storage.json", "{\"k\":\"old\"}");
  // Both strings are copies owned by this value, and Free releases them below. The text is again
  // more than 2 MiB, so it cannot fit.
  StorageWrite write{1, base::StrDup(S(dir / "storage.json")),
                     base::StrDup(S("{\"k\":\"" + std::string(2 << 20, 'v') + "\"}"))};
  base::Str error;
  EXPECT_FALSE(StoragePersist(write, &error));
  EXPECT_EQ(FsRootedTake(error), "cannot write storage file `" + (dir / "storage.json") + "`");
  write.Free();
  EXPECT_EQ(ReadFile(dir / "storage.json"), "{\"k\":\"old\"}");
  FsRootedRun after;
  FsRootedDo(&after, FsList, dir.path, ".");
  // The same two names as before the failed write show that the storage code also removed its
  // temporary file.
  EXPECT_EQ(FsRootedNames(after.result), "keep,storage.json");
}

}  // namespace
}  // namespace vorn::shell
