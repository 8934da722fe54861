// Searching a store folder from its finished size tree: waiting while the tree is built, the
// messages of a missing or oversized tree, rows strictly below the folder, the filter on the
// last path component, and the row limit in path order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_list/dir_size_rows.h"
#include "fs/dir_sizes_test_util.h"

namespace {

// Checks folder searches answered from a size tree. The tree comes either from a gated scan, which
// GateSetOpen(false) holds back, or ready-made from AccOf entries through DirSizesKeep. The
// fixture's one list is refilled by each Search and freed in TearDown, which also opens the gate
// again so that a test that stopped early leaves no scan held. The tests use different store
// names, so one test's job does not answer another's search.
struct DirSearchTest : ::testing::Test {
  FileList list{};

  void SetUp() override { GateReset(); }
  void TearDown() override {
    GateSetOpen(true);
    FileListFree(&list);
  }

  // Frees the previous rows first, so one test can search repeatedly. False means the tree is not
  // ready yet; true means the search is over, with rows or with a message.
  bool Search(const std::string& folder, const FileFilter* filter = nullptr) {
    FileListFree(&list);
    return DirSearch(S(folder), filter, &list);
  }

  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (int i = 0; i < list.count; i++) out.push_back(Std(list.rows[i]->name) + (list.rows[i]->isDir ? "/" : ""));
    return out;
  }
};

// The bounds are set to -1 after zeroing because -1 leaves a bound off: a search for "docs" still
// finds a file of 1 byte.
FileFilter FilterOf(const char* word, i64 minSize = -1) {
  FileFilter f{};
  f.minSize = minSize;
  f.maxSize = f.maxModTime = f.minModTime = -1;
  f.recursive = true;
  if (word) {
    snprintf(f.words[0].text, sizeof f.words[0].text, "%s", word);
    f.wordCount = 1;
  }
  return f;
}

TEST_F(DirSearchTest, WaitsWhileTheTreeIsBuiltThenFillsTheList) {
  GateSetOpen(false);
  Gate().files = {{"a/x", 1}};
  DirSizesStart(S("s3://srch-wait"), nullptr, GateScan);
  ASSERT_TRUE(GateWaitInside());
  // A marker text: a search that has to wait must leave the caller's list as it was.
  snprintf(list.error, sizeof list.error, "untouched");
  EXPECT_FALSE(DirSearch(S("s3://srch-wait/a"), nullptr, &list));
  EXPECT_EQ(std::string(list.error), "untouched");
  EXPECT_EQ(list.isSearch, 0);
  GateSetOpen(true);
  WaitJobSettled("s3://srch-wait");
  EXPECT_TRUE(Search("s3://srch-wait/a"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"s3://srch-wait/a/x"}));
  EXPECT_EQ(list.isSearch, 1);
  EXPECT_EQ(Std(list.dir), "s3://srch-wait/a/");
}

TEST_F(DirSearchTest, SearchStartsAWaitingTree) {
  Gate().files = {{"a/y", 2}};
  DirSizesKeep(S("s3://srch-seed"), AccOf({}), S("a"), GateScan, true);
  // The first search answers false but sets the waiting job going; nothing else in this test
  // starts its scan.
  EXPECT_FALSE(Search("s3://srch-seed"));
  EXPECT_EQ(WaitJobSettled("s3://srch-seed"), SizeJobDone);
  EXPECT_TRUE(Search("s3://srch-seed"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"s3://srch-seed/a/", "s3://srch-seed/a/y"}));
}

TEST_F(DirSearchTest, MessagesWhenNoTreeAnswers) {
  struct Case {
    const char* root;
    int answer;
    const char* error;
  };
  const Case cases[] = {
      {"s3://srch-big", 2, "Too many files to search here."},
      {"s3://srch-failed", 1, "Could not search here. Refresh to try again."},
      {"s3://srch-none", -1, "Could not search here. Refresh to try again."},
  };
  for (const Case& c : cases) {
    // A negative answer starts no job, so the last case searches a store that has no size tree at
    // all.
    if (c.answer >= 0) {
      Gate().answer = c.answer;
      Gate().files = {{"a/x", 1}};
      DirSizesStart(S(c.root), nullptr, GateScan);
      WaitJobSettled(c.root);
    }
    EXPECT_TRUE(Search(c.root)) << c.root;
    EXPECT_EQ(std::string(list.error), c.error) << c.root;
    EXPECT_EQ(list.count, 0) << c.root;
    EXPECT_EQ(list.isSearch, 1) << c.root;
  }
}

TEST_F(DirSearchTest, RowsLieStrictlyBelowTheFolder) {
  // "ab/z" shares the letters of "a" but not the folder, and "top" lies beside it; neither may
  // appear among the rows of "a/".
  DirSizeAcc* acc = AccOf({{"a/x", 1}, {"a/b/y", 2}, {"ab/z", 4}, {"top", 8}}, {{"a", 0}, {"a/b", 0}});
  DirSizesKeep(S("s3://srch-below"), acc, S(""), GateScan, false);
  EXPECT_TRUE(Search("s3://srch-below/a/"));
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"s3://srch-below/a/b/", "s3://srch-below/a/b/y", "s3://srch-below/a/x"}));
  ASSERT_EQ(list.count, 3);
  EXPECT_EQ(list.rows[0]->size, 2u);  // a folder row carries its total
  EXPECT_EQ(Std(list.rows[0]->label), "b");
  EXPECT_EQ(Std(list.rows[1]->sizeText), "2 B");
  EXPECT_EQ(list.rows[1]->isFsItem, 1);
}

TEST_F(DirSearchTest, FilterTestsTheLastComponentAndBoundsOnlyFiles) {
  DirSizesKeep(S("s3://srch-filter"), AccOf({{"docs/readme", 10}, {"docs/docs-notes", 1}, {"old/big", 50}}), S(""),
               GateScan, false);
  // docs/readme has the word only in its parent's name, so it must not match.
  FileFilter word = FilterOf("docs");
  EXPECT_TRUE(Search("s3://srch-filter/docs", &word));
  EXPECT_EQ(Names(), (std::vector<std::string>{"s3://srch-filter/docs/docs-notes"}));
  // Without folder entries the folder records are offered too; size bounds spare folders.
  FileFilter big = FilterOf(nullptr, 20);
  // With a minimum of 20, the files of 10 and 1 bytes drop out, yet docs/ stays although its total
  // is only 11.
  EXPECT_TRUE(Search("s3://srch-filter", &big));
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"s3://srch-filter/docs/", "s3://srch-filter/old/", "s3://srch-filter/old/big"}));
}

TEST_F(DirSearchTest, KeepsTheFirstHundredThousandRowsInPathOrder) {
  DirSizeAcc* acc = DirSizeAccNew();
  char name[32];
  // Added from last to first, so the ascending rows cannot come from insertion order. Six digits
  // make name order equal number order.
  for (int i = 149999; i >= 0; i--) {
    snprintf(name, sizeof name, "f%06d", i);
    DirSizeAdd(acc, S(name), 1, 0);
  }
  DirSizesKeep(S("s3://srch-many"), acc, S(""), GateScan, false);
  EXPECT_TRUE(Search("s3://srch-many"));
  ASSERT_EQ(list.count, kDirSearchMaxRows);
  EXPECT_EQ(Std(list.rows[0]->name), "s3://srch-many/f000000");
  EXPECT_EQ(Std(list.rows[99999]->name), "s3://srch-many/f099999");
  for (int i = 1; i < list.count; i++) ASSERT_LT(CmpDirSize(list.rows[i - 1]->name, list.rows[i]->name), 0);
}

}  // namespace
