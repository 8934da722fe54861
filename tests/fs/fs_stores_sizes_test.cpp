// The stores' folder-size scans: the walk through a file system's own listings (shown on a
// local folder), the index file a whole-store scan keeps, and scans of stores that cannot be
// reached failing without touching a saved index; the SHA-256 text behind index names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "base/file.h"
#include "fs/data_root.h"
#include "fs/dir_sizes_test_util.h"
#include "fs/fs_factory.h"
#include "fs/fs_stores.h"
#include "fs/fs_test_util.h"
#include "fs/s3/s3_test_stores.h"

namespace {

// Checks folder-size scans on a small tree whose totals can be added up by hand, and the index
// files that belong to whole stores. A walk fills a DirSizeAcc, which is finished before its
// totals and entries are read, then freed. The index tests use the same temporary folder as data
// root, a setting that outlives a test and is therefore reset by the fixture.
TEST(Sha256HexTemp, LowerCaseHexOfTheDigest) {
  EXPECT_EQ(Std(Sha256HexTemp(S("abc"))), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Std(Sha256HexTemp(S(""))), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

// Folder a totals 8 bytes, 3 in a/x and 5 in a/b/y. The empty folder e must still appear with 0,
// and the 7 bytes of top count towards no listed folder.
struct StoreSizes : ::testing::Test {
  TestDir dir;
  void SetUp() override {
    ASSERT_EQ(mkdir((dir / "a").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir / "a/b").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir / "e").c_str(), 0755), 0);
    ASSERT_TRUE(WriteText(dir / "top", "1234567"));
    ASSERT_TRUE(WriteText(dir / "a/x", "123"));
    ASSERT_TRUE(WriteText(dir / "a/b/y", "12345"));
  }
  // Runs before dir is destroyed, so the data root does not go on naming a removed folder.
  void TearDown() override { FsSetDataRoot(base::Str()); }
};

std::vector<std::string> EntryPathsOf(const DirSizeAcc* acc) {
  std::vector<std::string> out;
  // The slash tells a folder from a file of the same path when lists are compared.
  for (const SizeEntry& e : acc->entries) out.push_back(Std(SizeEntryPath(acc, e)) + (e.isDir ? "/" : ""));
  return out;
}

TEST_F(StoreSizes, WalkThroughTheFileSystemsListings) {
  struct Case {
    const char* start;
    std::map<std::string, u64> totals;
    std::vector<std::string> entries;
  };
  // Paths stay relative to the root, not to the start: starting at "a" gives "a/b", not "b". The
  // start folder then has a total but no entry of its own.
  const Case cases[] = {
      {"", {{"a", 8}, {"a/b", 5}, {"e", 0}}, {"a/", "a/b/", "a/b/y", "a/x", "e/", "top"}},
      {"a", {{"a", 8}, {"a/b", 5}}, {"a/b/", "a/b/y", "a/x"}},
  };
  for (const Case& c : cases) {
    FileSystem* fs = FsxCreateForPath(S(dir.path));
    DirSizeAcc* acc = DirSizeAccNew();
    EXPECT_EQ(DirSizesWalkFS(fs, S(dir.path + "/"), S(c.start), acc), 0) << c.start;
    // The file system quits before the results are read, so the accumulator must stay readable
    // without it.
    fs->Quit();
    DirSizeAccFinish(acc);
    EXPECT_EQ(Totals(acc), c.totals) << c.start;
    EXPECT_EQ(EntryPathsOf(acc), c.entries) << c.start;
    DirSizeAccFree(acc);
  }
  FileSystem* fs = FsxCreateForPath(S(dir.path));
  DirSizeAcc* acc = DirSizeAccNew();
  // A start folder that cannot be listed gives 1, and the accumulator is freed without being
  // finished.
  EXPECT_EQ(DirSizesWalkFS(fs, S(dir.path), S("missing"), acc), 1);
  fs->Quit();
  DirSizeAccFree(acc);
}

TEST_F(StoreSizes, IndexFilesOfWholeStoreKinds) {
  FsSetDataRoot(S(dir.path));
  std::string folder = dir.path + "/MorvaneFileManager/remote-index/";
  // An S3 store's index follows its bucket, endpoint and access key, not its name.
  TestS3Stores stores({{"My Docs", {"AK", "SK", "my docs", "http://127.0.0.1:9"}},
                       {"Renamed", {"AK", "other secret", "my docs", "http://127.0.0.1:9"}},
                       {"Other key", {"AK2", "SK", "my docs", "http://127.0.0.1:9"}},
                       {"Other endpoint", {"AK", "SK", "my docs", "http://127.0.0.1:10"}},
                       {"No secret", {"AK", "", "my docs", ""}}});
  std::string s3 = Std(StoreIndexPathTemp(S("s3://My Docs/")));
  EXPECT_EQ(s3.rfind(folder + "s3-my_docs-", 0), 0u) << s3;
  EXPECT_EQ(s3.size(), folder.size() + std::string("s3-my_docs-").size() + 16 + 4) << s3;
  // Same path despite another name, another secret and no closing slash, so changing the secret
  // keeps the saved index.
  EXPECT_EQ(s3, Std(StoreIndexPathTemp(S("s3://Renamed"))));
  EXPECT_NE(s3, Std(StoreIndexPathTemp(S("s3://Other key/"))));
  EXPECT_NE(s3, Std(StoreIndexPathTemp(S("s3://Other endpoint/"))));
  for (const char* none : {"s3://Unknown/", "s3://No secret/"}) EXPECT_EQ(StoreIndexPathTemp(S(none)).len, 0) << none;
  // A pixeldrain store's follows its API key (fs_pixeldrain_test.cpp); one not known has none.
  for (const char* none : {"pixeldrain://me", "sftp://host/", "putio://me/", "/tmp/x"})
    EXPECT_EQ(StoreIndexPathTemp(S(none)).len, 0) << none;
}

TEST_F(StoreSizes, UnreachableStoresFailAndKeepTheirIndex) {
  FsSetDataRoot(S(dir.path));
  // Nothing listens on the loopback's discard port.
  TestS3Stores stores({{"acct", {"AK", "SK", "bucket", "http://127.0.0.1:9"}}});
  std::string index = Std(StoreIndexPathTemp(S("s3://acct/")));
  ASSERT_FALSE(index.empty());
  // WriteText creates a file but not its parent folders, so they are made first.
  ASSERT_TRUE(dir::CreateForFile(S(index), nullptr));
  ASSERT_TRUE(WriteText(index, "saved"));
  struct Case {
    DirSizeScan scan;
    const char* root;
    const char* pending;
  };
  const Case cases[] = {{S3DirSizeScan, "s3://acct/", ""},
                        {PixeldrainDirSizeScan, "pixeldrain://acct/", ""},
                        {PutioDirSizeScan, "putio://acct/", "a"},
                        {SftpDirSizeScan, "sftp://acct/", "a\nb"}};
  for (const Case& c : cases) {
    DirSizeAcc* acc = DirSizeAccNew();
    EXPECT_EQ(c.scan(S(c.root), acc, S(c.pending)), 1) << c.root;
    DirSizeAccFree(acc);
  }
  // Read after all four scans, so a change by any of them shows. A deleted index would read as
  // "<missing>" and fail too.
  EXPECT_EQ(ReadText(index), "saved");
}

}  // namespace
