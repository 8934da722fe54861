// The put.io client and file system against the put.io stand-in on 127.0.0.1: paged listings
// and their cursor, the folder-id cache (walks, checks after 60 s on a pinned clock, forgetting,
// its bound), and the operations as put.io receives them: multipart uploads, downloads through
// the link put.io redirects to, moves against renames, and deletes that refuse full folders.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "base/str_util.h"
#include "fs/activity.h"
#include "fs/data_root.h"
#include "fs/fs_bytes.h"
#include "fs/fs_factory.h"
#include "fs/fs_stores.h"
#include "fs/putio/fs_putio.h"
#include "fs/putio/putio_client.h"
#include "size_scans_settle.h"
#include "test_files.h"
#include "test_str.h"
#include "web_store_stand_ins.h"
#include "web_test_stores.h"

namespace putio_test {
namespace {

constexpr const char kToken[] = "putio-token-abc";

// Milliseconds. Cases only move it forward and nothing sets it back between them, so a case may
// count on differences but not on the value it starts with.
std::atomic<u64> gNow{1000000};
u64 PinnedNow() { return gNow.load(); }
// Written in hex, these seconds are the digits 65f2c3a1 that the upload case looks for in the
// multipart boundary.
i64 PinnedSeconds() { return 0x65f2c3a1; }

struct PutioFS : ::testing::Test {
  TestDir dir;
  PutioStandIn io{kToken};
  TestWebStores stores;
  FileSystem* fs = nullptr;
  std::string root;

  void SetUp() override {
    FsSetDataRoot(S(dir.path));
    PutioSetClock(PinnedNow);
    PutioSetUploadClock(PinnedSeconds);
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    stores.Putio(name, kToken);
    stores.Putio("wrong", "not-the-token");
    stores.Origin(kWebOriginPutioApi, io.Origin());
    stores.Origin(kWebOriginPutioUpload, io.Origin());
    root = "putio://" + name + "/";
    fs = CreateFSPutio(nullptr);
    ForgetDirIds(S(kToken), S(""));
  }
  void TearDown() override {
    // A listing's folder-size scan would write its index into the removed data folder.
    EXPECT_TRUE(SizeScansSettle()) << "a folder-size scan outlived its case";
    // The file system ends while the clocks and the data root are still in place; those are put
    // back after it.
    fs->Quit();
    ForgetDirIds(S(kToken), S(""));
    PutioSetClock(nullptr);
    PutioSetUploadClock(nullptr);
    FsSetDataRoot(base::Str());
  }
};

TEST_F(PutioFS, ListingFollowsTheCursorAndStopsAtARepeatedOne) {
  // File i holds i bytes, so an expected entry such as f3=3 checks the name and the size together.
  for (int i = 0; i < 5; i++) io.AddFile(0, "f" + std::to_string(i), std::string((size_t)i, 'x'));
  // Five files in pages of two arrive as 2 + 2 + 1: one list request and two continuations. The
  // last continuation is sent after four entries, which its cursor 0:4 shows.
  io.PageSize(2);
  std::string error;
  EXPECT_EQ(FsListText(fs, root, &error), (std::vector<std::string>{"f0=0", "f1=1", "f2=2", "f3=3", "f4=4"}));
  EXPECT_EQ(error, "");
  EXPECT_EQ(io.Count("GET", "/v2/files/list?parent_id=0&per_page=1000"), 1);
  EXPECT_EQ(io.Count("POST", "/v2/files/list/continue"), 2);
  EXPECT_EQ(io.server().Requests().back().body, "{\"cursor\":\"0:4\"}");

  // A continuation that hands back its own cursor ends the listing with what came so far.
  io.RepeatCursor();
  EXPECT_EQ(FsListText(fs, root, &error), (std::vector<std::string>{"f0=0", "f1=1"}));
  EXPECT_EQ(error, "");
}

// Entries without a usable id or name are dropped, and a negative size counts as 0. A folder is
// known by its content type too when the file type does not say so.
TEST_F(PutioFS, OddItemsAndFolderKinds) {
  int64_t a = io.AddDir(0, "by type");
  io.SetContentTypeOnly(a, "application/x-directory");
  io.AddRaw(0, R"({"id":-1,"name":"minus","file_type":"FILE"})");
  io.AddRaw(0, R"({"id":7,"name":"..","file_type":"FOLDER"})");
  io.AddRaw(0, R"({"name":"no id","file_type":"FILE"})");
  io.AddRaw(0, R"({"id":8,"name":"neg","size":-5,"file_type":"FILE"})");
  std::string error;
  EXPECT_EQ(FsListText(fs, root, &error), (std::vector<std::string>{"by type/", "neg=0"}));
  // Two folders of one name: the walk takes the first in put.io's order.
  int64_t first = io.AddDir(0, "twin");
  // This twin stays empty, so a walk that took it would list nothing instead of the file in the
  // first one.
  io.AddDir(0, "twin");
  io.AddFile(first, "in first", "1");
  EXPECT_EQ(FsListText(fs, root + "twin", &error), (std::vector<std::string>{"in first=1"}));
}

// The messages come from different stages: the path's scheme, the stored connection, the token
// put.io refuses, and the walk. A file in a folder's place reads the same as a missing folder.
TEST_F(PutioFS, ListingErrors) {
  io.AddFile(0, "file", "x");
  struct Case {
    std::string path;
    const char* error;
  };
  const Case cases[] = {{root + "missing", "Folder not found."},
                        {root + "file", "Folder not found."},
                        {"putio://wrong/", "Invalid token."},
                        {"putio://nobody/", "Put.io connection not found."},
                        {"s3://b/x", "Not a Put.io path."}};
  for (const Case& c : cases) {
    // A fresh string for each path, so that a message left by the case before cannot satisfy the
    // check.
    std::string error;
    FsListText(fs, c.path, &error);
    EXPECT_EQ(error, c.error) << c.path;
  }
}

TEST_F(PutioFS, ACachedFolderIsListedWithOneRequestUntilItGoes) {
  int64_t a = io.AddDir(0, "a");
  int64_t b = io.AddDir(a, "b");
  io.AddFile(b, "x", "12");
  std::string error;
  // This first listing has to walk from the root through a to b, which leaves the ids of both in
  // the cache.
  ASSERT_EQ(FsListText(fs, root + "a/b", &error), (std::vector<std::string>{"x=2"}));
  int before = io.server().RequestCount();
  // The pinned clock has not moved, so the id is still fresh: the one request is the listing of b
  // itself, without a walk or a check before it.
  EXPECT_EQ(FsListText(fs, root + "a/b", &error, FSListForDisplay), (std::vector<std::string>{"x=2"}));
  EXPECT_EQ(io.server().RequestCount() - before, 1);
  EXPECT_EQ(io.server().Requests().back().target, "/v2/files/list?parent_id=" + std::to_string(b) + "&per_page=1000");

  // The folder goes on the server only, and the client's cache still maps a/b to the old id. The
  // failed listing by that id is what has to clear the entry.
  io.DeleteElsewhere(b);
  EXPECT_TRUE(FsListText(fs, root + "a/b", &error, FSListForDisplay).empty());
  EXPECT_EQ(error, "Folder not found.");
  i64 id;
  EXPECT_FALSE(CachedDirId(S(kToken), S("a/b"), &id)) << "the stale id is forgotten";
}

TEST_F(PutioFS, CachedIdsAreCheckedAgainAfterSixtySeconds) {
  int64_t a = io.AddDir(0, "a");
  int64_t b = io.AddDir(a, "b");
  io.AddDir(b, "c");
  i64 id = 0;
  char err[256] = "";
  // The walk stamps all three levels with the same clock reading, so they grow stale together.
  ASSERT_TRUE(WalkDirId(S(kToken), S("a/b/c"), &id, err, sizeof err)) << err;
  struct Step {
    u64 advance;
    int requests;  // GETs of single files (the checks)
  };
  // The advances add up: at 59999 ms the ids still count as fresh, at 60000 ms a, b and c are each
  // asked for once, and 10 ms later nothing is asked because the check renewed them.
  const Step steps[] = {{59999, 0}, {1, 3}, {10, 0}};  // every stale level is checked once
  for (const Step& s : steps) {
    gNow += s.advance;
    // The path ends in the first digit of an id, so the count covers the checks of all three
    // folders rather than of one.
    int before = io.Count("GET", "/v2/files/1");
    ASSERT_TRUE(VerifiedDirId(S(kToken), S("a/b/c"), &id)) << s.advance;
    EXPECT_EQ(id, io.IdOf("a/b/c"));
    EXPECT_EQ(io.Count("GET", "/v2/files/1") - before, s.requests) << s.advance;
  }

  // Renamed by another client: the check fails, the entries at and below are forgotten and
  // the walk finds no such folder.
  io.RenameElsewhere(b, "renamed");
  gNow += kPutioFreshMs;
  EXPECT_FALSE(VerifiedDirId(S(kToken), S("a/b/c"), &id));
  EXPECT_FALSE(CachedDirId(S(kToken), S("a/b"), &id));
  EXPECT_FALSE(CachedDirId(S(kToken), S("a/b/c"), &id));
  // The parent passed its own check, so only the entries from the renamed level downwards are
  // lost.
  EXPECT_TRUE(CachedDirId(S(kToken), S("a"), &id));
  err[0] = 0;
  EXPECT_FALSE(WalkDirId(S(kToken), S("a/b/c"), &id, err, sizeof err));
  EXPECT_STREQ(err, "Folder not found.");
}

TEST(PutioIds, TheCacheKeepsTheNewest4096) {
  ForgetDirIds(S("bound"), S(""));
  int base = PutioIdsCount();
  base::Vec<PutioItem> items;
  // One item more than the bound: d0 to d4096 with ids 1000 to 5096, so exactly one entry has to
  // give way.
  for (int i = 0; i < kPutioMaxIds + 1; i++) {
    std::string name = "d" + std::to_string(i);
    // The name is a heap copy that belongs to the item; PutioFreeItems releases the names at the
    // end of the case.
    items.Append(PutioItem{base::StrDup(S(name)), 1000 + i, 0, 0, true});
  }
  // A listing that raced with a forget remembers nothing.
  u64 generation = PutioIdsGeneration();
  // Forgetting under another token also moves the generation on, since it is one counter for the
  // whole cache. The listing below carries the older number and is refused.
  ForgetDirIds(S("other"), S(""));
  RememberChildren(S("bound"), S(""), items, generation);
  EXPECT_EQ(PutioIdsCount(), base);
  RememberChildren(S("bound"), S(""), items, PutioIdsGeneration());
  EXPECT_EQ(PutioIdsCount(), kPutioMaxIds);
  i64 id;
  EXPECT_FALSE(CachedDirId(S("bound"), S("d0"), &id)) << "the oldest went";
  ASSERT_TRUE(CachedDirId(S("bound"), S("d4096"), &id));
  EXPECT_EQ(id, 1000 + 4096);
  PutioFreeItems(items);
  ForgetDirIds(S("bound"), S(""));
  EXPECT_EQ(PutioIdsCount(), base);
}

TEST_F(PutioFS, UploadsAsMultipartAndReadsThroughTheLink) {
  int64_t a = io.AddDir(0, "a");
  // The 17 bytes past 4 MiB force a second range, so the download also proves that the ranges are
  // joined in the right place.
  std::string data = TestHttpBytes(3, 4 * 1024 * 1024 + 17);  // two ranges
  std::string err;
  ASSERT_TRUE(FsWriteText(fs, root + "a/say \"hi\".bin", data, &err)) << err;
  // A quote would end the quoted file name in the multipart header, so it travels as %22. The
  // stored item has its real quotes again, as the lookup by path shows.
  EXPECT_EQ(io.lastUploadName, "say %22hi%22.bin");
  std::string first = io.lastBoundary;
  EXPECT_EQ(first.rfind("----mvx", 0), 0u);
  // Seven characters of prefix, then 16 more: eight hex digits of the pinned second and eight that
  // keep uploads within that second apart.
  EXPECT_EQ(first.size(), 7u + 16u);
  int64_t id = io.IdOf("a/say \"hi\".bin");
  ASSERT_GT(id, 0);
  EXPECT_EQ(io.ItemOf(id).parent, a);
  EXPECT_EQ(io.ItemOf(id).data, data);
  // A second upload in the same second has a boundary of its own.
  ASSERT_TRUE(FsWriteText(fs, root + "a/two", "2", &err)) << err;
  EXPECT_NE(io.lastBoundary, first);
  EXPECT_EQ(io.lastBoundary.substr(0, 15), "----mvx" + std::string("65f2c3a1")) << "the pinned second";

  EXPECT_EQ(FsReadWhole(fs, root + "a/say \"hi\".bin"), data);
  int ranges = 0;
  // The log holds every request of the case; only targets under /dl/ belong to the download link.
  for (const TestHttpRequest& r : io.server().Requests()) {
    if (r.target.rfind("/dl/", 0) != 0) continue;
    ranges++;
    EXPECT_EQ(r.Header("Authorization"), "") << "the link gets no token";
    EXPECT_EQ(r.Header("Range").rfind("bytes=", 0), 0u);
  }
  EXPECT_GE(ranges, 2);
  EXPECT_EQ(FsReadWhole(fs, root + "a/none"), "<File not found.>");
}

// The cases form a chain, each starting where the one before left the file. The id f stays the
// same throughout, which shows that the file is moved and not copied.
TEST_F(PutioFS, MovesAndRenamesSendOnlyWhatChanged) {
  int64_t a = io.AddDir(0, "a");
  int64_t b = io.AddDir(0, "b");
  int64_t f = io.AddFile(a, "f", "x");
  struct Case {
    std::string from, to;
    int moves, renames;
    int64_t parent;
    const char* name;
  };
  const Case cases[] = {
      {"a/f", "b/f", 1, 0, b, "f"},  // another folder, the same name
      {"b/f", "b/g", 0, 1, b, "g"},  // the same folder, a new name
      {"b/g", "a/h", 1, 1, a, "h"},  // both
  };
  for (const Case& c : cases) {
    int moves = io.Count("POST", "/v2/files/move"), renames = io.Count("POST", "/v2/files/rename");
    char err[256] = "";
    EXPECT_EQ(fs->MoveNative(S(root + c.from), S(root + c.to), false, err, sizeof err), 0) << err;
    EXPECT_EQ(io.Count("POST", "/v2/files/move") - moves, c.moves) << c.to;
    EXPECT_EQ(io.Count("POST", "/v2/files/rename") - renames, c.renames) << c.to;
    EXPECT_EQ(io.ItemOf(f).parent, c.parent) << c.to;
    EXPECT_EQ(io.ItemOf(f).name, c.name) << c.to;
  }
  char err[256] = "";
  ASSERT_TRUE(fs->Rename(S(root + "a"), S("z"), err, sizeof err)) << err;
  // Renaming the folder carries its content along: h is found under z with the id it had under a.
  EXPECT_EQ(io.IdOf("z/h"), f);
  EXPECT_TRUE(fs->CreateDir(S(root + "z/new"), err, sizeof err)) << err;
  EXPECT_GT(io.IdOf("z/new"), 0);
}

TEST_F(PutioFS, DeleteRefusesAFullFolder) {
  int64_t a = io.AddDir(0, "a");
  io.AddFile(a, "keep", "x");
  char err[256] = "";
  // The refusal comes before any delete request is sent, as the count of 0 below shows.
  EXPECT_FALSE(fs->Delete(S(root + "a"), true, err, sizeof err));
  EXPECT_STREQ(err, "Directory not empty.");
  EXPECT_EQ(io.Count("POST", "/v2/files/delete"), 0);
  EXPECT_TRUE(fs->Delete(S(root + "a/keep"), false, err, sizeof err)) << err;
  EXPECT_TRUE(fs->Delete(S(root + "a"), true, err, sizeof err)) << err;
  EXPECT_EQ(io.IdOf("a"), -1);
  // put.io receives the id as a string under file_ids, not as a number.
  EXPECT_EQ(io.server().Requests().back().body, "{\"file_ids\":\"" + std::to_string(a) + "\"}");
}

// The key carries the SHA-256 of the token in hex, so it tells accounts apart without showing the
// token. A path without a stored connection has an empty key.
TEST_F(PutioFS, DriveKeysAndAccountCheck) {
  std::string key = FsDriveKeyText(fs, S(root + "x"));
  EXPECT_EQ(key, "putio:" + Std(Sha256HexTemp(S(kToken))));
  EXPECT_EQ(key.find(kToken), std::string::npos);
  EXPECT_EQ(FsDriveKeyText(fs, S("putio://nobody/x")), "");
  struct Case {
    std::string token;
    bool ok;
    const char* error;
  };
  const Case cases[] = {
      {std::string(" ") + kToken + " ", true, ""}, {"  ", false, "Enter a token."}, {"bad", false, "Invalid token."}};
  for (const Case& c : cases) {
    // The buffer starts with old text, so a successful check has to clear it and not merely leave
    // it alone.
    char err[256] = "stale";
    EXPECT_EQ(PutioCheckAccess(S(c.token), err, sizeof err), c.ok) << c.token;
    EXPECT_STREQ(err, c.error) << c.token;
  }
}

}  // namespace
}  // namespace putio_test

namespace putio_test {
namespace {

// A service that echoes the credential in its error: neither the user's text nor the activity
// ring nor its log shows it.
TEST(WebStoreSecrets, AnEchoedTokenOrKeyIsWrittenOver) {
  const std::string secret = "S3CR3T-credential-42";
  // The text stands under both field names, so one answer serves the put.io and the pixeldrain
  // client alike.
  TestHttpServer echo([&](const TestHttpRequest&, TestHttpConn& c) {
    c.Respond(401,
              "{\"status\":\"ERROR\",\"error_message\":\"bad " + secret + "\",\"message\":\"bad " + secret + "\"}");
  });
  TestWebStores stores;
  stores.Putio("echo", secret);
  stores.Pixeldrain("echo", secret);
  stores.Origin(kWebOriginPutioApi, echo.Url(""));
  stores.Origin(kWebOriginPixeldrain, echo.Url(""));
  // The ring is shared by the process; emptied here, the two or more entries found later come from
  // these two listings.
  ActivityClear();
  for (const char* path : {"putio://echo/", "pixeldrain://echo/"}) {
    FileSystem* fs = FsxCreateForPath(S(path));
    u32 listing = fs->ListDir(S(path), FSListForOperation);
    std::string error = Text(fs->Error(listing));
    // The credential is replaced by as many asterisks as it has characters, and the rest of the
    // service's message stays readable.
    EXPECT_EQ(error, "bad " + std::string(secret.size(), '*')) << path;
    fs->Quit();
  }
  ActivityItem items[kActivitySlots];
  int n = ActivityRecent(items, kActivitySlots);
  EXPECT_GE(n, 2);
  for (int i = 0; i < n; i++) {
    EXPECT_EQ(Text(items[i].result).find(secret), std::string::npos) << Text(items[i].result);
    EXPECT_EQ(Text(items[i].what).find(secret), std::string::npos);
  }
  EXPECT_EQ(Text(ActivityLogTemp()).find(secret), std::string::npos);
  // The credential was used as a put.io token, so ids may be held under it; they are dropped
  // before the next case.
  ForgetDirIds(S(secret), S(""));
}

}  // namespace
}  // namespace putio_test
