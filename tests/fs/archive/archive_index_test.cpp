// The archive index: answered from memory on a second listing, from its file in a later run,
// rebuilt when the archive changes, at most 8 kept in memory, validated when loaded from disk,
// and never saved for an archive that broke part-way. Archive reads are counted through
// ArchiveIndexReads.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <thread>
#include <vector>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "fs/archive/fs_archive.h"
#include "fs/archive_test_util.h"
#include "test_str.h"

namespace {

// A tar of a few members made by bsdtar from files in a folder of the test.
std::string MakeSmallTar(const ArchiveTestEnv& env, const std::string& name) {
  std::string src = env / (name + "-src");
  mkdir(src.c_str(), 0755);
  mkdir((src + "/d").c_str(), 0755);
  WriteText(src + "/d/one.txt", "one");
  WriteText(src + "/two.txt", "two!");
  std::string tar = env / name;
  Sh("bsdtar -cf " + Quote(tar) + " -C " + Quote(src) + " d/one.txt two.txt");  // no entry for d itself
  return tar;
}

void SetMTime(const std::string& path, time_t secs) {
  struct timeval tv[2] = {{secs, 0}, {secs, 0}};
  utimes(path.c_str(), tv);
}

TEST(ArchiveIndex, SecondListingReadsNoArchiveAndLaterRunsUseTheFile) {
  ArchiveTestEnv env;
  std::string tar = MakeSmallTar(env, "s.tar");
  FSArchive* fs = CreateFSArchive();
  int before = ArchiveIndexReads();
  EXPECT_EQ(ListChildren(fs, ArchiveRoot(tar)).size(), 2u);
  EXPECT_EQ(ArchiveIndexReads(), before + 1);
  EXPECT_EQ(ListChildren(fs, ArchiveRoot(tar) + "/d").size(), 1u);
  EXPECT_EQ(ListChildren(fs, ArchiveRoot(tar)).size(), 2u);
  EXPECT_EQ(ArchiveIndexReads(), before + 1);
  std::string text = ReadText(IndexFileOf(tar));
  EXPECT_EQ(text.rfind("mvx-archive-index 2\n", 0), 0u) << text;
  EXPECT_NE(text.find("d 18446744073709551615 3 0 d\n"), std::string::npos) << text;
  EXPECT_NE(text.find("end 3\n"), std::string::npos) << text;

  ArchiveForgetCached();  // as in a later run: only the file remains
  bool fresh = false;
  char err[128] = {};
  ArchiveIndex* x = GetIndex(S(tar), &fresh, err, sizeof err);
  ASSERT_NE(x, nullptr) << err;
  EXPECT_TRUE(fresh);
  EXPECT_EQ(ArchiveIndexReads(), before + 1);
  ASSERT_NE(FindItem(x, "d/one.txt"), nullptr);
  EXPECT_EQ(FindItem(x, "d/one.txt")->size, 3u);
  EXPECT_EQ(FindItem(x, "d")->size, 3u);
  EXPECT_EQ(FindItem(x, "d/one"), nullptr);
  ReleaseIndex(x);
  fs->Quit();
}

TEST(ArchiveIndex, ChangedTimeRebuilds) {
  ArchiveTestEnv env;
  std::string tar = MakeSmallTar(env, "t.tar");
  SetMTime(tar, 1500000000);
  FSArchive* fs = CreateFSArchive();
  int before = ArchiveIndexReads();
  ListChildren(fs, ArchiveRoot(tar));
  SetMTime(tar, 1500000100);
  ListChildren(fs, ArchiveRoot(tar));
  EXPECT_EQ(ArchiveIndexReads(), before + 2);
  ListChildren(fs, ArchiveRoot(tar));
  EXPECT_EQ(ArchiveIndexReads(), before + 2);
  fs->Quit();
}

TEST(ArchiveIndex, MemoryKeepsEightAndEvictsTheOldest) {
  ArchiveTestEnv env;
  std::vector<std::string> tars;
  for (int i = 0; i < 9; i++) tars.push_back(MakeSmallTar(env, "c" + std::to_string(i) + ".tar"));
  char err[128] = {};
  bool fresh = false;
  for (const std::string& t : tars) {
    ArchiveIndex* x = GetIndex(S(t), &fresh, err, sizeof err);
    ASSERT_NE(x, nullptr) << err;
    EXPECT_TRUE(fresh);
    ReleaseIndex(x);
  }
  // c1 ... c8 are still in memory; c0 was evicted and comes back from its file.
  ArchiveIndex* x = GetIndex(S(tars[1]), &fresh, err, sizeof err);
  EXPECT_FALSE(fresh);
  ReleaseIndex(x);
  x = GetIndex(S(tars[8]), &fresh, err, sizeof err);
  EXPECT_FALSE(fresh);
  ReleaseIndex(x);
  x = GetIndex(S(tars[0]), &fresh, err, sizeof err);
  EXPECT_TRUE(fresh);
  ReleaseIndex(x);
  // Loading c0 evicted the least recently used one, c2.
  x = GetIndex(S(tars[2]), &fresh, err, sizeof err);
  EXPECT_TRUE(fresh);
  ReleaseIndex(x);
}

TEST(ArchiveIndex, EvictedIndexLivesWhileAListingHoldsIt) {
  ArchiveTestEnv env;
  std::string first = MakeSmallTar(env, "held.tar");
  FSArchive* fs = CreateFSArchive();
  u32 l = fs->ListDir(S(ArchiveRoot(first)), FSListForDisplay);
  for (int i = 0; i < 9; i++) ListChildren(fs, ArchiveRoot(MakeSmallTar(env, "e" + std::to_string(i) + ".tar")));
  ArchiveForgetCached();
  ASSERT_EQ(fs->ChildCount(l), 3);
  std::string names;
  for (int i = 0; i < 3; i++) names += Text(fs->Name(fs->ChildAt(l, i))) + ";";
  EXPECT_EQ(names, "..;d;two.txt;");
  fs->Quit();
}

TEST(ArchiveIndex, LoadedFileIsValidatedLikeAFreshRead) {
  ArchiveTestEnv env;
  std::string tar = MakeSmallTar(env, "v.tar");
  FSArchive* fs = CreateFSArchive();
  ListChildren(fs, ArchiveRoot(tar));
  ArchiveForgetCached();
  int before = ArchiveIndexReads();
  // A tampered file: names are cleaned as a fresh read cleans them, the climbing one is dropped,
  // out-of-order items are re-sorted and the folders they imply appear with summed sizes.
  std::string tampered =
      "mvx-archive-index 2\n"
      "f 1 4 0 two.txt\n"
      "f 5 9 0 ../escape.txt\n"
      "f 6 9 0 /abs.txt\n"
      "f 7 9 0 ctl\x01.txt\n"
      "f 8 9 0 a/./b.txt\n"
      "d 18446744073709551615 3 0 d\n"
      "f 0 3 0 d/one.txt\n"
      "end 7\n";
  ASSERT_TRUE(WriteText(IndexFileOf(tar), tampered));
  auto root = ListChildren(fs, ArchiveRoot(tar));
  EXPECT_EQ(ArchiveIndexReads(), before);
  std::map<std::string, ListedChild> want = {
      {"two.txt", {4, false, 0}},  {"d", {3, true, 0}}, {"abs.txt", {9, false, 0}},
      {"ctl_.txt", {9, false, 0}}, {"a", {9, true, 0}},
  };
  EXPECT_EQ(root, want);
  EXPECT_EQ(ListChildren(fs, ArchiveRoot(tar) + "/d").size(), 1u);
  EXPECT_EQ(ListChildren(fs, ArchiveRoot(tar) + "/a")["b.txt"], (ListedChild{9, false, 0}));
  fs->Quit();
}

TEST(ArchiveIndex, MalformedFileIsIgnored) {
  const char* bad[] = {
      "mvx-archive-index 1\nf 0 3 0 x\nend 1\n",                     // other version
      "mvx-archive-index 2\nf 0 3 0 x\nend 2\n",                     // count does not match
      "mvx-archive-index 2\nf 0 3 0 x\n",                            // no end line
      "mvx-archive-index 2\nf 0 3 0 x\nend 1",                       // cut before the last line feed
      "mvx-archive-index 2\nf 0 3x 0 x\nend 1\n",                    // not a number
      "mvx-archive-index 2\nf 0 3 0 \nend 1\n",                      // empty path
      "mvx-archive-index 2\nf 0 99999999999999999999 0 x\nend 1\n",  // overflow
      "mvx-archive-index 2\nend 0\nf 0 3 0 x\n",                     // lines after the end
  };
  ArchiveTestEnv env;
  std::string tar = MakeSmallTar(env, "m.tar");
  FSArchive* fs = CreateFSArchive();
  ListChildren(fs, ArchiveRoot(tar));
  for (const char* text : bad) {
    ArchiveForgetCached();
    ASSERT_TRUE(WriteText(IndexFileOf(tar), text));
    int before = ArchiveIndexReads();
    auto root = ListChildren(fs, ArchiveRoot(tar));
    EXPECT_EQ(ArchiveIndexReads(), before + 1) << text;
    EXPECT_EQ(root.size(), 2u) << text;
    EXPECT_EQ(root.count("x"), 0u) << text;
  }
  fs->Quit();
}

// A damaged archive keeps its partial index in memory (its warning stays) until its time changes,
// and never gets an index file, so a later run tries again.
TEST(ArchiveIndex, TruncatedArchiveListsWhatWasReadAndSavesNoIndex) {
  ArchiveTestEnv env;
  std::string src = env / "big-src";
  mkdir(src.c_str(), 0755);
  for (int i = 0; i < 40; i++) {
    std::string body(20000, (char)('a' + i % 26));
    body += std::to_string(i * 7919);  // differs per file, so compression cannot fold them
    WriteText(src + "/f" + std::to_string(100 + i), body);
  }
  std::string tgz = env / "cut.tar.gz";
  ASSERT_TRUE(Sh("bsdtar -czf " + Quote(tgz) + " -C " + Quote(src) + " ."));
  struct stat st;
  ASSERT_EQ(stat(tgz.c_str(), &st), 0);
  ASSERT_EQ(truncate(tgz.c_str(), st.st_size / 2), 0);
  FSArchive* fs = CreateFSArchive();
  int before = ArchiveIndexReads();
  u32 l = fs->ListDir(S(ArchiveRoot(tgz)), FSListForDisplay);
  EXPECT_EQ(fs->Error(l).len, 0);
  EXPECT_GT(fs->Warning(l).len, 0);
  EXPECT_GT(fs->ChildCount(l), 2);
  EXPECT_LT(fs->ChildCount(l), 41);
  EXPECT_EQ(ReadText(IndexFileOf(tgz)), "<missing>");
  u32 again = fs->ListDir(S(ArchiveRoot(tgz)), FSListForDisplay);
  EXPECT_EQ(ArchiveIndexReads(), before + 1);
  EXPECT_EQ(fs->ChildCount(again), fs->ChildCount(l));
  EXPECT_EQ(Text(fs->Warning(again)), Text(fs->Warning(l)));
  EXPECT_NE(Text(fs->Warning(l)).find("The archive is damaged"), std::string::npos);
  SetMTime(tgz, 1500000000);
  ListChildren(fs, ArchiveRoot(tgz));
  EXPECT_EQ(ArchiveIndexReads(), before + 2);
  ArchiveForgetCached();  // as in a later run: no index file, so the archive is read again
  ListChildren(fs, ArchiveRoot(tgz));
  EXPECT_EQ(ArchiveIndexReads(), before + 3);
  fs->Quit();
}

TEST(ArchiveIndex, ConcurrentBuildsShareOneIndex) {
  ArchiveTestEnv env;
  std::string tar = MakeSmallTar(env, "p.tar");
  ArchiveIndex* got[4] = {};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; i++) {
    threads.emplace_back([&, i] {
      bool fresh = false;
      got[i] = GetIndex(S(tar), &fresh, nullptr, 0);
    });
  }
  for (auto& t : threads) t.join();
  for (int i = 0; i < 4; i++) {
    ASSERT_NE(got[i], nullptr);
    EXPECT_EQ(got[i], got[0]);
  }
  for (ArchiveIndex* x : got) ReleaseIndex(x);
}

}  // namespace

namespace {

// Index files are the owner's alone (0600), and so are the folders the index creates from the
// data folder down, whatever the umask.
TEST(ArchiveIndex, IndexFileAndItsFoldersAreOwnerOnly) {
  ArchiveTestEnv env;
  std::string tar = MakeSmallTar(env, "o.tar");
  mode_t old = umask(022);
  FSArchive* fs = CreateFSArchive();
  ListChildren(fs, ArchiveRoot(tar));
  umask(old);
  std::string path = IndexFileOf(tar);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0) << path;
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  for (int up = 0; up < 4; up++) {  // the archive's and the key's folders, "cache", the data folder
    path = path.substr(0, path.rfind('/'));
    ASSERT_EQ(stat(path.c_str(), &st), 0) << path;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << path;
  }
  EXPECT_EQ(path, env.data + "/MorvaneFileManager");
  fs->Quit();
}

}  // namespace
