// The folder-size accumulator: totals per folder from file paths, records merged when a folder
// comes back after the chain left it, path order after finishing, and the entry limit.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fs/dir_sizes_test_util.h"

namespace {

// Feeds small sets of paths to the accumulator and checks what it gathers: folder records with
// byte totals, and the flat list of entries. Adding a file credits its size to the folders above
// it, while finishing merges repeated records and sorts. Tests that need merged records or a fixed
// order therefore call DirSizeAccFinish first, or build through AccOf, which does it for them.
// Tests free the accumulators they build.
std::vector<std::string> EntryPaths(const DirSizeAcc* acc) {
  std::vector<std::string> out;
  for (const SizeEntry& e : acc->entries) out.push_back(Std(SizeEntryPath(acc, e)));
  return out;
}

struct TotalsCase {
  const char* name;
  std::vector<std::pair<std::string, u64>> files;
  std::map<std::string, u64> totals;
};

TEST(DirSizeAcc, FolderTotalsFromFilePaths) {
  const TotalsCase cases[] = {
      {"nested", {{"a/b/x", 10}, {"a/c/y", 5}, {"z", 7}}, {{"a", 15}, {"a/b", 10}, {"a/c", 5}}},
      {"root files only", {{"x", 1}, {"y", 2}}, {}},
      {"folder path credits itself", {{"a/b/", 4}, {"a/f", 1}}, {{"a", 5}, {"a/b", 4}}},
      {"deep then shallow", {{"a/b/c/d", 3}, {"a/e", 2}}, {{"a", 5}, {"a/b", 3}, {"a/b/c", 3}}},
      {"sibling prefix is no ancestor", {{"ab/x", 1}, {"a/x", 2}}, {{"a", 2}, {"ab", 1}}},
  };
  for (const TotalsCase& c : cases) {
    DirSizeAcc* acc = AccOf(c.files);
    EXPECT_EQ(Totals(acc), c.totals) << c.name;
    DirSizeAccFree(acc);
  }
}

TEST(DirSizeAcc, FolderMetAgainGetsASecondRecordMergedWhenFinished) {
  DirSizeAcc* acc = DirSizeAccNew();
  DirSizeAdd(acc, S("a/x"), 1, 0);
  DirSizeAdd(acc, S("b/y"), 2, 0);
  DirSizeAdd(acc, S("a/z"), 3, 0);
  // a/x and a/z are parted by b/y, so a holds two records at this point; finishing leaves one of 1
  // + 3 = 4.
  int recordsOfA = 0;
  for (const FolderTotal& f : acc->folders) recordsOfA += Std(f.path) == "a";
  EXPECT_EQ(recordsOfA, 2);
  DirSizeAccFinish(acc);
  ASSERT_EQ(acc->folders.Size(), 2);
  EXPECT_EQ(Std(acc->folders[0].path), "a");
  EXPECT_EQ(acc->folders[0].size, 4u);
  EXPECT_EQ(Std(acc->folders[1].path), "b");
  EXPECT_EQ(acc->chain.Size(), 0);
  DirSizeAccFree(acc);
}

TEST(DirSizeAcc, FinishedEntriesAreInByteOrderShorterFirst) {
  DirSizeAcc* acc = DirSizeAccNew();
  // '.' is 0x2e, '/' 0x2f and '0' 0x30, so a/b.c comes before a/b/x and that before a/b0. The file
  // a/b and the folder entry a/b added next share a path, and both stay.
  for (const char* p : {"a/b0", "a/b/x", "a/b.c", "a", "a/b"}) DirSizeAdd(acc, S(p), 1, 0);
  DirSizeAddDir(acc, S("a/b"), 0);
  DirSizeAccFinish(acc);
  EXPECT_EQ(EntryPaths(acc), (std::vector<std::string>{"a", "a/b", "a/b", "a/b.c", "a/b/x", "a/b0"}));
  EXPECT_TRUE(acc->hasDirEntries);
  EXPECT_NE(DirSizeEntryFind(acc, S("a/b.c")), nullptr);
  EXPECT_EQ(DirSizeEntryFind(acc, S("a/c")), nullptr);
  ASSERT_NE(DirSizeFolderFind(acc, S("a/b")), nullptr);
  EXPECT_EQ(DirSizeFolderFind(acc, S("a/b"))->size, 1u);
  EXPECT_EQ(DirSizeFolderFind(acc, S("b")), nullptr);
  DirSizeAccFree(acc);
}

TEST(DirSizeAcc, CompareIsBytewiseThenShorterFirst) {
  EXPECT_LT(CmpDirSize(S("a"), S("a/")), 0);
  EXPECT_LT(CmpDirSize(S("a.b"), S("a/b")), 0);  // '.' sorts before '/'
  EXPECT_LT(CmpDirSize(S("a/z"), S("a0")), 0);
  EXPECT_GT(CmpDirSize(S("\xc3\xa9"), S("z")), 0);  // bytes compare unsigned
  EXPECT_EQ(CmpDirSize(S("ab"), S("ab")), 0);
}

TEST(DirSizeAcc, EntriesStopAtTheLimitButSizesStillCount) {
  DirSizeAcc* acc = DirSizeAccNew();
  // DirSizeRecordFile fills entries without crediting any folder, which is why d totals only the 5
  // bytes of d/g below. Reaching the limit exactly does not set truncated; the next add does.
  for (int i = 0; i < kDirSizeMaxEntries; i++) DirSizeRecordFile(acc, S("d/f"), 1, 0);
  EXPECT_FALSE(acc->truncated);
  DirSizeAdd(acc, S("d/g"), 5, 0);
  EXPECT_TRUE(acc->truncated);
  EXPECT_EQ(acc->entries.Size(), kDirSizeMaxEntries);
  EXPECT_EQ(Totals(acc)["d"], 5u);
  DirSizeAccFree(acc);
}

TEST(DirSizeAcc, EmptyPathsAreIgnored) {
  DirSizeAcc* acc = DirSizeAccNew();
  DirSizeAdd(acc, S(""), 9, 0);
  DirSizeAddDir(acc, S(""), 0);
  EXPECT_EQ(acc->entries.Size(), 0);
  EXPECT_EQ(acc->folders.Size(), 0);
  EXPECT_FALSE(acc->hasDirEntries);
  DirSizeAccFree(acc);
  DirSizeAccFree(nullptr);
}

}  // namespace
