// The pixeldrain file system against its stand-in on 127.0.0.1: listings with their encoded
// paths and odd replies, the changing requests as the service reads them, reads in ranges that
// follow a redirect without carrying the key to another origin, drive keys that hide the key,
// and the account check of the dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/str_util.h"
#include "fs/activity.h"
#include "fs/data_root.h"
#include "fs/fs_bytes.h"
#include "fs/fs_factory.h"
#include "fs/fs_stores.h"
#include "fs/pixeldrain/fs_pixeldrain.h"
#include "fs/remote/remote_fetch.h"
#include "size_scans_settle.h"
#include "test_files.h"
#include "test_str.h"
#include "web_store_stand_ins.h"
#include "web_test_stores.h"

namespace pixeldrain_test {
namespace {

constexpr const char kKey[] = "pd-key-1234";

struct PixeldrainFS : ::testing::Test {
  TestDir dir;
  PixeldrainStandIn pd{kKey};
  TestWebStores stores;
  FileSystem* fs = nullptr;
  std::string root;

  void SetUp() override {
    FsSetDataRoot(S(dir.path));
    // Each test its own store name: the folder-size jobs of one test are not another's.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    stores.Pixeldrain(name, kKey);
    stores.Pixeldrain("wrong " + name, "not the key");
    stores.Origin(kWebOriginPixeldrain, pd.Origin());
    root = "pixeldrain://" + name + "/";
    fs = CreateFSPixeldrain(nullptr);
  }
  void TearDown() override {
    // A listing's folder-size scan would write its index into the removed data folder.
    EXPECT_TRUE(SizeScansSettle()) << "a folder-size scan outlived its case";
    fs->Quit();
    FsSetDataRoot(base::Str());
  }
  std::vector<TestHttpRequest> RequestsSince(size_t from) {
    std::vector<TestHttpRequest> all = pd.server().Requests();
    return std::vector<TestHttpRequest>(all.begin() + (long)std::min(from, all.size()), all.end());
  }
};

TEST_F(PixeldrainFS, ListsAFolderWithItsNameEncodedPerSegment) {
  pd.AddFile("docs/a b#c/note.txt", "hello");
  pd.AddDir("docs/a b#c/inner");
  std::string error;
  std::vector<std::string> got = FsListText(fs, root + "docs/a b#c", &error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(got, (std::vector<std::string>{"inner/", "note.txt=5"}));
  // The store's index scan may list the root and "docs" beside it, the folder-size scan the
  // listing queued may list "inner" meanwhile, and a request cut short is sent again: every
  // request below "docs" is the folder's own or its sub-folder's, encoded per segment.
  int seen = 0;
  for (const TestHttpRequest& r : pd.server().Requests()) {
    if (r.target.rfind("/api/filesystem/me/docs/", 0) != 0) continue;
    bool folder = r.target == "/api/filesystem/me/docs/a%20b%23c?stat=";
    EXPECT_TRUE(folder || r.target == "/api/filesystem/me/docs/a%20b%23c/inner?stat=") << r.target;
    seen += folder;
    EXPECT_EQ(r.Header("Authorization"), "Basic " + StandInBase64(std::string(":") + kKey));
  }
  EXPECT_GE(seen, 1);
}

TEST_F(PixeldrainFS, ChildTimesAndOddChildren) {
  // A child without "modified" takes "created"; names no store may hold are left out.
  pd.AddRawChild("", R"({"type":"file","name":"old.bin","file_size":7,"created":"2020-05-06T07:08:09Z"})");
  pd.AddRawChild("", R"({"type":"file","name":"neg.bin","file_size":-4,"modified":"2021-01-01T00:00:00Z"})");
  pd.AddRawChild("", R"({"type":"dir","name":".."})");
  pd.AddRawChild("", R"({"type":"file","name":"a\\b"})");
  pd.AddRawChild("", R"({"type":"file","name":""})");
  u32 listing = fs->ListDir(S(root), FSListForOperation);
  ASSERT_EQ(Text(fs->Error(listing)), "");
  std::vector<std::string> names;
  for (int i = 0; i < fs->ChildCount(listing); i++) {
    u32 e = fs->ChildAt(listing, i);
    std::string name = Text(fs->Name(e));
    names.push_back(name);
    if (name == "old.bin") EXPECT_EQ(fs->ModTime(e), FSIsoToFileTime(S("2020-05-06T07:08:09"))) << "from created";
    if (name == "neg.bin") EXPECT_EQ(fs->Size(e), 0u);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"..", "old.bin", "neg.bin"}));
}

TEST_F(PixeldrainFS, ListingFailures) {
  pd.AddFile("file.txt", "x");
  struct Case {
    std::string path;
    const char* error;
  };
  const std::string name = root.substr(13, root.size() - 14);
  const Case cases[] = {
      {root + "file.txt", "Folder not found."},                                    // the path names a file
      {root + "missing", "Folder not found."},                                     // "path_not_found", no message
      {"pixeldrain://wrong " + name + "/", "You need to log in to use this API"},  // the service's message
      {"pixeldrain://nobody/", "Pixeldrain connection not found."},
      {"s3://bucket/x", "Not a Pixeldrain path."},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_TRUE(FsListText(fs, c.path, &error).empty()) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
}

TEST_F(PixeldrainFS, ARedirectedListingIsNotFollowed) {
  TestHttpServer elsewhere([](const TestHttpRequest&, TestHttpConn& c) {
    c.Respond(200, R"({"path":[{"type":"dir","name":""}],"base_index":0,"children":[]})");
  });
  TestHttpServer redirecting([&](const TestHttpRequest& r, TestHttpConn& c) {
    c.Respond(302, "", "Location: " + elsewhere.Url(r.target) + "\r\n");
  });
  stores.Origin(kWebOriginPixeldrain, redirecting.Url(""));
  std::string error;
  FsListText(fs, root, &error);
  EXPECT_EQ(error, "The server sent the request to another address; redirects are not followed.");
  EXPECT_EQ(elsewhere.RequestCount(), 0);
}

TEST_F(PixeldrainFS, WritesReadsAndChangesAsTheServiceExpects) {
  std::string err;
  ASSERT_TRUE(fs->CreateDir(S(root + "a/b"), nullptr, 0));
  std::vector<TestHttpRequest> reqs = pd.server().Requests();
  EXPECT_EQ(reqs.back().method, "POST");
  EXPECT_EQ(reqs.back().target, "/api/filesystem/me/a/b");
  EXPECT_EQ(reqs.back().body, "action=mkdirall");
  EXPECT_EQ(reqs.back().Header("Content-Type"), "application/x-www-form-urlencoded");

  std::string data = TestHttpBytes(0, 5 * 1024 * 1024 + 3);  // more than one range
  ASSERT_TRUE(FsWriteText(fs, root + "a/b/f.bin", data, &err)) << err;
  EXPECT_EQ(pd.Data("a/b/f.bin"), data);
  EXPECT_EQ(pd.server().Requests().back().method, "PUT");
  EXPECT_EQ(FsReadWhole(fs, root + "a/b/f.bin"), data);

  // Renaming in a/b posts the whole new path, each '/' as "%2F".
  size_t before = pd.server().Requests().size();
  char buf[256] = "";
  ASSERT_TRUE(fs->Rename(S(root + "a/b/f.bin"), S("g h.bin"), buf, sizeof buf)) << buf;
  reqs = RequestsSince(before);
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].target, "/api/filesystem/me/a/b/f.bin");
  EXPECT_EQ(reqs[0].body, "action=rename&target=%2Fme%2Fa%2Fb%2Fg%20h.bin");
  EXPECT_TRUE(pd.Has("a/b/g h.bin"));

  EXPECT_EQ(fs->MoveNative(S(root + "a/b/g h.bin"), S(root + "a/moved.bin"), false, buf, sizeof buf), 0) << buf;
  EXPECT_TRUE(pd.Has("a/moved.bin"));
  EXPECT_FALSE(pd.Has("a/b/g h.bin"));
  EXPECT_EQ(fs->MoveNative(S(root + "a/moved.bin"), S("pixeldrain://x"), false, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "Not a Pixeldrain path.");

  ASSERT_TRUE(fs->Delete(S(root + "a/moved.bin"), false, buf, sizeof buf)) << buf;
  EXPECT_FALSE(pd.Has("a/moved.bin"));
  EXPECT_EQ(pd.server().Requests().back().method, "DELETE");
  // A failed change reports the service's text.
  EXPECT_FALSE(fs->Delete(S(root + "a/moved.bin"), false, buf, sizeof buf));
  EXPECT_STREQ(buf, "Folder not found.");
}

TEST_F(PixeldrainFS, ARangedReadFollowsARedirectWithoutTheKeyElsewhere) {
  std::string data = TestHttpBytes(7, 300000);
  pd.AddFile("f.bin", data);
  // The same bytes on another origin (another port of the loopback).
  TestHttpServer mirror([&](const TestHttpRequest& r, TestHttpConn& c) { StandInServeBytes(r, c, data); });
  pd.RedirectReadsTo(mirror.Url("/mirror/"));
  EXPECT_EQ(FsReadWhole(fs, root + "f.bin"), data);
  std::vector<TestHttpRequest> at = mirror.Requests();
  ASSERT_FALSE(at.empty());
  for (const TestHttpRequest& r : at) {
    EXPECT_EQ(r.Header("Authorization"), "") << r.target;
    EXPECT_EQ(r.Header("Range").rfind("bytes=", 0), 0u) << r.target;
  }
  // The request to the service itself carried the key.
  EXPECT_NE(pd.server().Requests().back().Header("Authorization"), "");
}

TEST_F(PixeldrainFS, DriveKeysNameTheKeyByItsDigest) {
  stores.Pixeldrain("same key", kKey);
  std::string key = FsDriveKeyText(fs, S(root + "x"));
  EXPECT_EQ(key, "pixeldrain:" + Std(Sha256HexTemp(S(kKey))));
  EXPECT_EQ(key.find(kKey), std::string::npos);
  EXPECT_EQ(FsDriveKeyText(fs, S("pixeldrain://same key/y")), key);
  EXPECT_NE(FsDriveKeyText(fs, S(root.substr(0, 13) + "wrong " + root.substr(13) + "x")), key);
  EXPECT_EQ(FsDriveKeyText(fs, S("pixeldrain://nobody/x")), "");
}

TEST_F(PixeldrainFS, IndexFileFollowsTheKey) {
  std::string a = Std(StoreIndexPathTemp(S(root)));
  EXPECT_NE(a.find("/remote-index/pixeldrain-"), std::string::npos) << a;
  stores.Pixeldrain(root.substr(13, root.size() - 14), "another key");
  EXPECT_NE(Std(StoreIndexPathTemp(S(root))), a);
  EXPECT_EQ(StoreIndexPathTemp(S("pixeldrain://nobody/")).len, 0);
}

TEST_F(PixeldrainFS, AccountCheck) {
  struct Case {
    std::string key;
    bool ok;
    const char* error;
    bool asks;
  };
  const Case cases[] = {
      {std::string("  ") + kKey + "\t", true, "", true},  // checked trimmed
      {"   ", false, "Enter an API key.", false},
      {"", false, "Enter an API key.", false},
      {"wrong", false, "You need to log in to use this API", true},
  };
  for (const Case& c : cases) {
    int before = pd.server().RequestCount();
    char err[512] = "stale";
    EXPECT_EQ(PixeldrainCheckAccess(S(c.key), err, sizeof err), c.ok) << c.key;
    EXPECT_STREQ(err, c.error) << c.key;
    EXPECT_EQ(pd.server().RequestCount() > before, c.asks) << c.key;
    if (c.asks) EXPECT_EQ(pd.server().Requests().back().target, "/api/user");
  }
}

}  // namespace
}  // namespace pixeldrain_test
