// The copy and move worker between local folders and the put.io and pixeldrain stand-ins on
// 127.0.0.1, each case run against both stores: files and a nested folder up and back equal by
// SHA-256, moves both ways; transfers broken off at a chosen byte by a cutting proxy, and a
// cancel in the middle of a file: one failure with its text, sources and replaced files intact.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file_transfer_records.h"
#include "fs/fs_factory.h"
#include "fs/putio/putio_client.h"
#include "store_transfer_util.h"
#include "tcp_cut_proxy.h"
#include "test_files.h"
#include "test_str.h"
#include "transfer/file_transfer.h"
#include "vorn/base/sha256.h"
#include "web_store_stand_ins.h"
#include "web_test_stores.h"

namespace web_transfer_test {
namespace {

using namespace store_transfer;

constexpr const char kToken[] = "transfer-token";
constexpr const char kKey[] = "transfer-key";

enum Store { kPutio, kPixeldrain };

struct WebTransferTest : testing::TestWithParam<Store> {
  TestDir dir;
  PutioStandIn io{kToken};
  PixeldrainStandIn pd{kKey};
  TestWebStores stores;
  std::string root;  // the store folder of this test

  void SetUp() override {
    stores.Putio("io", kToken);
    stores.Pixeldrain("pd", kKey);
    stores.Origin(kWebOriginPutioApi, io.Origin());
    stores.Origin(kWebOriginPutioUpload, io.Origin());
    stores.Origin(kWebOriginPixeldrain, pd.Origin());
    root = GetParam() == kPutio ? "putio://io/work" : "pixeldrain://pd/work";
    char err[256] = "";
    ASSERT_TRUE(FsxCreateDir(S(root), err, sizeof err)) << err;
  }
  void TearDown() override { ForgetDirIds(S(kToken), S("")); }
  // Sends the store's downloads (responses) or uploads (requests) through the proxy.
  void Through(TestCutProxy& proxy, bool uploads) {
    if (GetParam() == kPixeldrain) {
      stores.Origin(kWebOriginPixeldrain, proxy.Endpoint());
    } else if (uploads) {
      stores.Origin(kWebOriginPutioUpload, proxy.Endpoint());
    } else {
      io.LinkOrigin(proxy.Endpoint());
    }
  }
  int ServerPort() { return GetParam() == kPutio ? io.server().port() : pd.server().port(); }
};

TEST_P(WebTransferTest, FilesAndANestedFolderUpAndBack) {
  RoundTripThroughStore(dir, root, 5 << 20);  // the first file in more than one range

  // Replace over a file of the store.
  LocalWrite(dir / "new/b.txt", "a new bee, longer");
  TransferJob replace(TransferKindCopy, {dir / "new/b.txt"}, root + "/nested", 1);
  replace.Go();
  EXPECT_EQ(RecordErrors(replace.t), 0) << RecordFirstError(replace.t);
  std::vector<std::string> after = StoreTree(root + "/nested");
  EXPECT_NE(std::find(after.begin(), after.end(), "b.txt=" + Sha("a new bee, longer")), after.end());
}

TEST_P(WebTransferTest, AnUploadCutInTheMiddle) {
  LocalWrite(dir / "src/x.bin", PatternText(1 << 20, 3));
  TransferJob seed(TransferKindCopy, {dir / "src/x.bin"}, root);
  seed.Go();
  ASSERT_EQ(RecordErrors(seed.t), 0) << RecordFirstError(seed.t);
  std::vector<std::string> before = StoreTree(root);
  ASSERT_EQ(before.size(), 1u);

  // The small requests around it pass; the upload's body is cut after 64 KiB.
  TestCutProxy proxy(ServerPort(), TestCutProxy::kCutRequests, 65536);
  Through(proxy, true);
  LocalWrite(dir / "new/x.bin", PatternText(1 << 20, 4));
  LocalWrite(dir / "new/y.bin", PatternText(1 << 20, 5));
  TransferJob replace(TransferKindCopy, {dir / "new/x.bin"}, root, 1);
  replace.Go();
  EXPECT_EQ(RecordErrors(replace.t), 1);
  EXPECT_FALSE(RecordFirstError(replace.t).empty());
  EXPECT_GE(proxy.cuts(), 1);
  TransferJob fresh(TransferKindCopy, {dir / "new/y.bin"}, root);
  fresh.Go();
  EXPECT_EQ(RecordErrors(fresh.t), 1);
  std::vector<std::string> after = StoreTree(root);
  EXPECT_NE(std::find(after.begin(), after.end(), before[0]), after.end()) << "the replaced file is intact";
  EXPECT_EQ(ReadAll(dir / "new/x.bin"), PatternText(1 << 20, 4));
  EXPECT_EQ(ReadAll(dir / "new/y.bin"), PatternText(1 << 20, 5));
}

TEST_P(WebTransferTest, ADownloadCutInTheMiddle) {
  LocalWrite(dir / "src/x.bin", PatternText(1 << 20, 6));
  TransferJob seed(TransferKindCopy, {dir / "src/x.bin"}, root);
  seed.Go();
  ASSERT_EQ(RecordErrors(seed.t), 0) << RecordFirstError(seed.t);

  // Every answer longer than 64 KiB is cut: the listings pass, the file's range does not.
  TestCutProxy proxy(ServerPort(), TestCutProxy::kCutResponses, 65536);
  Through(proxy, false);
  LocalWrite(dir / "dest/x.bin", "the local file being replaced");
  TransferJob replace(TransferKindCopy, {root + "/x.bin"}, dir / "dest", 1);
  replace.Go();
  EXPECT_EQ(RecordErrors(replace.t), 1);
  EXPECT_FALSE(RecordFirstError(replace.t).empty());
  EXPECT_GE(proxy.cuts(), 1);
  EXPECT_EQ(LocalTree(dir / "dest"), std::vector<std::string>{"x.bin=" + Sha("the local file being replaced")})
      << "no temporary is left beside it";
}

TEST_P(WebTransferTest, ACancelInTheMiddleOfAFile) { CancelAnUploadInTheMiddle(dir, root); }

INSTANTIATE_TEST_SUITE_P(Stores, WebTransferTest, testing::Values(kPutio, kPixeldrain),
                         [](const testing::TestParamInfo<Store>& p) {
                           return std::string(p.param == kPutio ? "Putio" : "Pixeldrain");
                         });

}  // namespace
}  // namespace web_transfer_test
