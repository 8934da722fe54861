// The grammar of store and archive paths: kinds, roots, splits, parents and child paths.
#include "fs/remote_path.h"

#include <gtest/gtest.h>

#include <string>

#include "fs/archive/archive_path.h"
#include "fs_test_util.h"

namespace {

// The tests run tables of paths through the grammar, from telling the kind, through finding roots
// and splitting, to building parents and children. Schemes match in any letter case, and paths
// built from a store path carry the scheme in lower case. Archive paths have no store kind, yet
// they count as remote paths and have roots of their own.
TEST(RemotePath, KindOfPath) {
  struct Case {
    const char* path;
    RemoteStoreKind want;
  } cases[] = {
      {"s3://backup/x", RemoteStoreS3},
      {"S3://Backup/x", RemoteStoreS3},
      {"putio://me", RemoteStorePutio},
      {"PixelDrain://acct/a/b", RemoteStorePixeldrain},
      {"sftp://host/home", RemoteStoreSftp},
      {"s3:///x", RemoteStoreNone},
      {"s3://a\\b/x", RemoteStoreNone},
      {"/home/user", RemoteStoreNone},
      {"s3:/a", RemoteStoreNone},
      {"archive:///tmp/a.zip!/x", RemoteStoreNone},
      {"", RemoteStoreNone},
  };
  for (const Case& c : cases) EXPECT_EQ(RemoteStoreKindOf(c.path), c.want) << c.path;
}

TEST(RemotePath, IsPathAndRoot) {
  EXPECT_TRUE(RemoteIsPath("archive:///tmp/a.zip!/dir"));
  EXPECT_TRUE(RemoteIsPath("sftp://h"));
  EXPECT_FALSE(RemoteIsPath("/tmp/a.zip"));
  // An archive path must name a file before the "!".
  EXPECT_FALSE(RemoteIsPath("archive://!/x"));
  struct Case {
    const char* path;
    bool root;
  } cases[] = {
      {"putio://me", true},
      {"putio://me/", true},
      {"putio://me///", true},
      {"putio://me/a", false},
      {"archive:///t/a.zip!", true},
      {"archive:///t/a.zip!/", true},
      {"archive:///t/a.zip", true},
      {"archive:///t/a.zip!/x", false},
      {"/", false},
  };
  // Trailing slashes do not matter, and an archive without "!" is a root as well. The local "/" is
  // not one.
  for (const Case& c : cases) EXPECT_EQ(RemoteIsRoot(c.path), c.root) << c.path;
}

TEST(RemotePath, SplitKeepsLeadingSlashesOfTheRest) {
  base::Str account, rest;
  // The first slash after the account separates and is dropped; the second belongs to the rest,
  // which gives the absolute "/srv/data". Slashes at the end go.
  ASSERT_TRUE(RemoteStoreSplit("SFTP://server//srv/data///", RemoteStoreSftp, &account, &rest));
  EXPECT_EQ(Text(account), "server");
  EXPECT_EQ(Text(rest), "/srv/data");
  // The split also checks the kind: a valid path of another store is refused.
  EXPECT_FALSE(RemoteStoreSplit("sftp://server/x", RemoteStoreS3, &account, &rest));
  EXPECT_FALSE(RemoteStoreSplit("sftp://server/x", RemoteStoreNone, &account, &rest));
  EXPECT_EQ(Text(RemoteStoreRootTemp(RemoteStorePixeldrain, "me")), "pixeldrain://me");
  EXPECT_EQ(RemoteStoreRootTemp(RemoteStoreNone, "me").len, 0);
}

TEST(RemotePath, Parent) {
  struct Case {
    const char* path;
    const char* want;
  } cases[] = {
      {"sftp://host/a/b/", "sftp://host/a"},
      {"sftp://host/a", "sftp://host"},
      {"sftp://host", ""},
      {"SFTP://host/a/b", "sftp://host/a"},
      {"/local/a", ""},
      {"s3://acct///", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(RemoteStoreParentTemp(c.path)), c.want) << c.path;
}

TEST(RemotePath, ChildPath) {
  struct Case {
    const char* folder;
    const char* name;
    const char* want;
  } cases[] = {
      {"s3://acct/", "x", "s3://acct/x"},
      {"S3://acct/dir/", "x", "s3://acct/dir/x"},
      {"s3://acct/", "", ""},
      {"/home/u", "x", "/home/u/x"},
      {"/home/u/", "x", "/home/u/x"},
      {"archive:///t/a.zip!", "m", "archive:///t/a.zip!/m"},
      {"archive:///t/a.zip!/d/", "m", "archive:///t/a.zip!/d/m"},
  };
  // Exactly one slash joins folder and name, whether or not the folder ends in one. An empty name
  // gives an empty path, not the folder itself.
  for (const Case& c : cases) EXPECT_EQ(Text(FsChildPathTemp(c.folder, c.name)), c.want) << c.folder;
}

}  // namespace
