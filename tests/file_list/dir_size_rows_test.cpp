// Folder sizes in the rows of a store list, from a size job run by the real "DirSizes" worker:
// "scanning" while the job has nothing to show, saved sizes marked stale, then the totals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_list/dir_size_rows.h"
#include "fs/dir_sizes_test_util.h"

namespace {

struct DirSizeRows : ::testing::Test {
  FileList list{};

  void SetUp() override { GateReset(); }
  void TearDown() override {
    GateSetOpen(true);
    FileListFree(&list);
  }

  // ".." , folders b and c, file x (9 bytes) in dir.
  void MakeList(const std::string& dir) {
    FileListSetDir(&list, S(dir));
    list.rows = FileRowsAlloc(4);
    list.count = 4;
    const char* names[] = {"..", "b", "c", "x"};
    for (int i = 0; i < 4; i++) {
      FileRow r{};
      r.name = base::Str(names[i]);
      r.isDir = i < 3;
      r.isFsItem = 1;
      r.size = i == 3 ? 9 : 0;
      r.sizeText = i == 3 ? base::Str("9 B") : base::Str();
      list.rows[i] = FileRowAlloc(r);
    }
  }

  // "size text" of every row.
  std::vector<std::string> Sizes() {
    std::vector<std::string> out;
    for (int i = 0; i < list.count; i++) {
      base::Str text = list.rows[i]->sizeText;
      out.push_back(std::to_string(list.rows[i]->size) + " " + (text.len > 0 ? Std(text) : ""));
    }
    return out;
  }
};

TEST_F(DirSizeRows, ScanningUntilTheJobIsDoneThenTotals) {
  MakeList("s3://rows-run/a");
  GateSetOpen(false);
  Gate().files = {{"a/b/f", 10}, {"a/c/g", 2048}, {"a/x", 9}};
  DirSizesStart(S("s3://rows-run"), nullptr, GateScan);
  ASSERT_TRUE(GateWaitInside());
  u64 gen = FileListGen();
  DirSizesRequest(&list);
  EXPECT_EQ(Sizes(), (std::vector<std::string>{"0 ", "0 scanning", "0 scanning", "9 9 B"}));
  EXPECT_EQ(list.sizesPending, 1);
  EXPECT_EQ(list.staleSizes, 0);
  EXPECT_NE(FileListGen(), gen);
  EXPECT_FALSE(DirSizesApply(&list));
  GateSetOpen(true);
  EXPECT_EQ(WaitJobSettled("s3://rows-run"), SizeJobDone);
  EXPECT_TRUE(DirSizesApply(&list));
  EXPECT_EQ(Sizes(), (std::vector<std::string>{"0 ", "10 10 B", "2048 2 KB", "9 9 B"}));
  EXPECT_EQ(list.sizesPending, 0);
  EXPECT_FALSE(DirSizesApply(&list));  // nothing pending any more
}

TEST_F(DirSizeRows, SavedSizesShowMarkedStaleWhileTheScanRuns) {
  MakeList("s3://rows-known/a/");
  GateSetOpen(false);
  Gate().files = {{"a/b/f", 10}};
  DirSizesStart(S("s3://rows-known"), AccOf({{"a/b/f", 3}}), GateScan);
  ASSERT_TRUE(GateWaitInside());
  DirSizesRequest(&list);
  EXPECT_EQ(Sizes(), (std::vector<std::string>{"0 ", "3 3 B", "0 0 B", "9 9 B"}));
  EXPECT_EQ(list.sizesPending, 1);
  EXPECT_EQ(list.staleSizes, 1);
  GateSetOpen(true);
  WaitJobSettled("s3://rows-known");
  EXPECT_TRUE(DirSizesApply(&list));
  EXPECT_EQ(Sizes(), (std::vector<std::string>{"0 ", "10 10 B", "0 0 B", "9 9 B"}));
  EXPECT_EQ(list.staleSizes, 0);
}

TEST_F(DirSizeRows, DoneJobAppliesAtOnceWithoutWaiting) {
  DirSizesKeep(S("s3://rows-done"), AccOf({{"b/f", 4}}), S(""), GateScan, false);
  MakeList("s3://rows-done");
  DirSizesRequest(&list);
  EXPECT_EQ(Sizes(), (std::vector<std::string>{"0 ", "4 4 B", "0 0 B", "9 9 B"}));
  EXPECT_EQ(list.sizesPending, 0);
}

TEST_F(DirSizeRows, LocalListsAndListsWithoutAJobKeepTheirRows) {
  for (const char* dir : {"/tmp/rows-local", "s3://rows-nojob/a"}) {
    FileListFree(&list);
    MakeList(dir);
    DirSizesRequest(&list);
    EXPECT_EQ(Sizes(), (std::vector<std::string>{"0 ", "0 ", "0 ", "9 9 B"})) << dir;
    EXPECT_EQ(list.sizesPending, 0) << dir;
  }
  // A pending list whose job went away: texts cleared, marks dropped.
  list.sizesPending = list.staleSizes = 1;
  list.rows[1] = FileRowWithSize(list.rows[1], 5, S("scanning"));
  EXPECT_TRUE(DirSizesApply(&list));
  EXPECT_EQ(Sizes(), (std::vector<std::string>{"0 ", "5 ", "0 ", "9 9 B"}));
  EXPECT_EQ(list.sizesPending, 0);
  EXPECT_EQ(list.staleSizes, 0);
}

}  // namespace
