// The copy and move worker between local folders and an S3 bucket served by s3rver on 127.0.0.1:
// files and a nested folder up and back equal by SHA-256, moves both ways, Replace over an
// object; and transfers broken off at a chosen byte by a cutting proxy, or cancelled in the middle
// of a file: one failure with its text, sources and replaced files intact, no temporary left.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "file_transfer_records.h"
#include "fs/activity.h"
#include "fs/fs_factory.h"
#include "fs/s3/s3_test_stores.h"
#include "s3rver_process.h"
#include "store_transfer_util.h"
#include "tcp_cut_proxy.h"
#include "test_files.h"
#include "test_str.h"
#include "transfer/file_transfer.h"
#include "vorn/base/sha256.h"

namespace {

using namespace store_transfer;

constexpr const char kKey[] = "S3RVER";  // s3rver's one account

// Whether one of the newest requests was this one ("METHOD /decoded/path").
bool ActivitySaw(const std::string& what) {
  ActivityItem items[kActivitySlots];
  int n = ActivityRecent(items, kActivitySlots);
  for (int i = 0; i < n; i++) {
    if (Text(items[i].what) == what) return true;
  }
  return false;
}

struct S3TransferTest : testing::Test {
  static TestS3rver* server;
  static void SetUpTestSuite() {
    server = new TestS3rver();
    std::string why;
    if (!server->Start({"bkt"}, &why)) ADD_FAILURE() << why;
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  TestDir dir;
  TestS3Stores stores{std::map<std::string, TestS3Store>{}};
  std::string root;  // this test's folder in the bucket
  void SetUp() override {
    ASSERT_GT(server->port(), 0);
    stores.Set("st", {kKey, kKey, "bkt", server->Endpoint()});
    root = std::string("s3://st/") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    char err[256] = "";
    ASSERT_TRUE(FsxCreateDir(S(root), err, sizeof err)) << err;
  }
};
TestS3rver* S3TransferTest::server = nullptr;

TEST_F(S3TransferTest, FilesAndANestedFolderUpAndBack) { RoundTripThroughStore(dir, root, 300000); }

TEST_F(S3TransferTest, ReplaceOverAnObject) {
  LocalWrite(dir / "old/x.txt", "old content");
  TransferJob first(TransferKindCopy, {dir / "old/x.txt"}, root);
  first.Go();
  ASSERT_EQ(RecordErrors(first.t), 0) << RecordFirstError(first.t);
  LocalWrite(dir / "new/x.txt", "new content, longer");
  TransferJob replace(TransferKindCopy, {dir / "new/x.txt"}, root, 1);
  replace.Go();
  EXPECT_EQ(RecordErrors(replace.t), 0) << RecordFirstError(replace.t);
  EXPECT_EQ(StoreTree(root), std::vector<std::string>{"x.txt=" + Sha("new content, longer")});
}

TEST_F(S3TransferTest, AnUploadCutInTheMiddle) {
  // The settling listing passes; the PUT is cut after 64 KiB of its body.
  TestCutProxy proxy(server->port(), TestCutProxy::kCutRequests, 65536);
  LocalWrite(dir / "src/x.bin", PatternText(1 << 20, 3));
  TransferJob seed(TransferKindCopy, {dir / "src/x.bin"}, root);
  seed.Go();
  ASSERT_EQ(RecordErrors(seed.t), 0) << RecordFirstError(seed.t);
  std::vector<std::string> before = StoreTree(root);
  ASSERT_EQ(before.size(), 1u);

  stores.Set("cut", {kKey, kKey, "bkt", proxy.Endpoint()});
  std::string cutRoot = "s3://cut/" + root.substr(strlen("s3://st/"));
  LocalWrite(dir / "new/x.bin", PatternText(1 << 20, 4));
  LocalWrite(dir / "new/y.bin", PatternText(1 << 20, 5));
  TransferJob replace(TransferKindCopy, {dir / "new/x.bin"}, cutRoot, 1);
  replace.Go();
  EXPECT_EQ(RecordErrors(replace.t), 1);
  EXPECT_FALSE(RecordFirstError(replace.t).empty());
  EXPECT_GE(proxy.cuts(), 1);
  TransferJob fresh(TransferKindCopy, {dir / "new/y.bin"}, cutRoot);
  fresh.Go();
  EXPECT_EQ(RecordErrors(fresh.t), 1);
  // The replaced object is intact and its temporary was deleted. (s3rver may store what arrived
  // of a cut body, even after that delete, where S3 itself keeps nothing of a body shorter than
  // its length; so the delete request is what is checked.)
  std::vector<std::string> after = StoreTree(root);
  EXPECT_NE(std::find(after.begin(), after.end(), before[0]), after.end());
  EXPECT_TRUE(ActivitySaw("DELETE /bkt/" + root.substr(strlen("s3://st/")) + "/x.bin.mvx-new"));
  EXPECT_EQ(ReadAll(dir / "new/x.bin"), PatternText(1 << 20, 4));
}

TEST_F(S3TransferTest, ADownloadCutInTheMiddle) {
  LocalWrite(dir / "src/x.bin", PatternText(1 << 20, 6));
  TransferJob seed(TransferKindCopy, {dir / "src/x.bin"}, root);
  seed.Go();
  ASSERT_EQ(RecordErrors(seed.t), 0) << RecordFirstError(seed.t);

  // Every answer longer than 64 KiB is cut: the listings pass, each range of the file does not.
  TestCutProxy proxy(server->port(), TestCutProxy::kCutResponses, 65536);
  stores.Set("cut", {kKey, kKey, "bkt", proxy.Endpoint()});
  std::string cutRoot = "s3://cut/" + root.substr(strlen("s3://st/"));
  LocalWrite(dir / "dest/x.bin", "the local file being replaced");
  TransferJob replace(TransferKindCopy, {cutRoot + "/x.bin"}, dir / "dest", 1);
  replace.Go();
  EXPECT_EQ(RecordErrors(replace.t), 1);
  EXPECT_FALSE(RecordFirstError(replace.t).empty());
  EXPECT_GE(proxy.cuts(), 1);
  EXPECT_EQ(LocalTree(dir / "dest"), std::vector<std::string>{"x.bin=" + Sha("the local file being replaced")})
      << "no temporary is left beside it";
  EXPECT_EQ(StoreTree(root), std::vector<std::string>{"x.bin=" + Sha(PatternText(1 << 20, 6))});
}

TEST_F(S3TransferTest, ACancelInTheMiddleOfAFile) {
  CancelAnUploadInTheMiddle(dir, root);
  // The temporary is deleted once its upload broke off. (s3rver may still store the part it
  // received after that delete, where S3 itself keeps nothing of a body shorter than its length;
  // so the delete request is what is checked.)
  EXPECT_TRUE(ActivitySaw("DELETE /bkt/" + root.substr(strlen("s3://st/")) + "/x.bin.mvx-new"));
}

}  // namespace
