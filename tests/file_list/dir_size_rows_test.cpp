// Folder sizes in the rows of a store list, from a size job run by the real "DirSizes" worker:
// "scanning" while the job has nothing to show, saved sizes marked stale, then the totals; and,
// in an S3 bucket (s3rver on 127.0.0.1), the sizes of the folders above an upload or a copy
// fetched again when the folder is shown.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "file_list/dir_size_rows.h"
#include "fs/dir_sizes_test_util.h"
#include "fs/fs_bytes.h"
#include "fs/fs_factory.h"
#include "fs/remote/remote_index.h"
#include "s3rver_process.h"
#include "settings/settings.h"
#include "settings_test_util.h"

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

// A job whose scan clears no change marks (a folder of a store too big for one scan has its own):
// each change below a row rescans it once, however often the list is shown after.
TEST_F(DirSizeRows, AChangeBelowARowRescansItsJobOnce) {
  DirSizesKeep(S("s3://rows-changed/a"), AccOf({{"b/f", 4}}), S(""), GateScan, false);
  MakeList("s3://rows-changed/a");
  Gate().files = {{"b/f", 4}, {"b/g", 6}};
  auto showAndSettle = [&] {
    FileListFree(&list);
    MakeList("s3://rows-changed/a");
    DirSizesRequest(&list);
    EXPECT_EQ(WaitJobSettled("s3://rows-changed/a"), SizeJobDone);
    DirSizesApply(&list);
  };
  showAndSettle();
  EXPECT_EQ(Gate().roots.size(), 0u) << "nothing changed: no scan";
  RemoteIndexTouched(S("s3://rows-changed/a/b/g"), false);
  for (int i = 0; i < 3; i++) showAndSettle();
  EXPECT_EQ(Gate().roots, (std::vector<std::string>{"s3://rows-changed/a/"}));
  EXPECT_EQ(Sizes(), (std::vector<std::string>{"0 ", "10 10 B", "0 0 B", "9 9 B"}));
  RemoteIndexTouched(S("s3://rows-changed/a/b/h"), false);
  showAndSettle();
  EXPECT_EQ(Gate().roots.size(), 2u) << "a second change, a second scan";
}

// --- An S3 bucket ---

struct S3DirSizeRows : SettingsTest {
  TestS3rver server;
  FileList list{};
  FileSystem* fs = nullptr;
  void SetUp() override {
    SettingsTest::SetUp();
    std::string why;
    ASSERT_TRUE(server.Start({"sized"}, &why)) << why;
    FavoritesInit();
    // A store of its own: size jobs and stale marks live as long as the program.
    ASSERT_TRUE(S3StoreAdd(S("SizesAfterChanges"), S("S3RVER"), S("S3RVER"), S("sized"), S(server.Endpoint())));
    fs = FsxCreateForPath(S("s3://SizesAfterChanges/"));
  }
  void TearDown() override {
    if (fs) fs->Quit();
    FileListFree(&list);
    server.Stop();
    SettingsTest::TearDown();
  }
  void Put(const std::string& key, const std::string& text) {
    std::string err;
    ASSERT_TRUE(FsWriteText(fs, "s3://SizesAfterChanges/" + key, text, &err)) << err;
  }
  // Shows the bucket's root as a reload does and waits (60 s, a loaded machine) for its sizes.
  void ShowRoot() {
    ASSERT_TRUE(FileListLoad(&list, S("s3://SizesAfterChanges")));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (list.sizesPending && !DirSizesApply(&list) && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(list.sizesPending, 0) << "the sizes came";
  }
  std::string SizeOf(const std::string& folder) {
    int row = FileListFindName(&list, S(folder));
    return row < 0 ? "<not listed>" : Std(list.rows[row]->sizeText);
  }
};

TEST_F(S3DirSizeRows, FoldersAboveAnUploadOrACopyAreSizedAgainWhenShown) {
  Put("beach/a.txt", "nine byte");
  Put("pool/b.txt", "seventeen bytes!!");
  ASSERT_NO_FATAL_FAILURE(ShowRoot());
  EXPECT_EQ(SizeOf("beach"), "9 B");
  EXPECT_EQ(SizeOf("pool"), "17 B");

  // An upload below beach: the root shown again (as the transfer's reload shows it) scans anew.
  Put("beach/more/c.txt", "eight by");
  ASSERT_TRUE(FileListLoad(&list, S("s3://SizesAfterChanges")));
  EXPECT_EQ(list.sizesPending, 1) << "beach's size is fetched again";
  ASSERT_NO_FATAL_FAILURE(ShowRoot());
  EXPECT_EQ(SizeOf("beach"), "17 B");
  EXPECT_EQ(SizeOf("pool"), "17 B");

  // A copy inside the bucket into pool.
  char err[256] = "";
  ASSERT_EQ(fs->CopyNative(S("s3://SizesAfterChanges/beach/a.txt"), S("s3://SizesAfterChanges/pool/deep/a.txt"),
                           nullptr, err, sizeof err),
            0)
      << err;
  ASSERT_NO_FATAL_FAILURE(ShowRoot());
  EXPECT_EQ(SizeOf("beach"), "17 B");
  EXPECT_EQ(SizeOf("pool"), "26 B");

  // Nothing changed since: showing it again asks for nothing.
  ASSERT_TRUE(FileListLoad(&list, S("s3://SizesAfterChanges")));
  EXPECT_EQ(list.sizesPending, 0);
  EXPECT_EQ(SizeOf("pool"), "26 B");
}

}  // namespace
