// The S3 file system against s3rver on 127.0.0.1 (started and stopped here): a long folder over
// several pages, folders by their marker, a large upload read back in ranges, copy, rename,
// deletes, the size limit, and a display listing the index answers; and against the stand-in
// HTTP server the replies s3rver never gives: a copy failing inside a 200, a wrong secret's
// message, a reply that echoes the keys, an HTML page.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fs/activity.h"
#include "fs/data_root.h"
#include "fs/dir_sizes.h"
#include "fs/dir_sizes_test_util.h"
#include "fs/fs_bytes.h"
#include "fs/fs_factory.h"
#include "fs/remote/remote_index.h"
#include "fs/remote/remote_listing.h"
#include "fs/s3/s3_client.h"
#include "fs/s3/s3_test_stores.h"
#include "http_test_server.h"
#include "s3rver_process.h"
#include "size_scans_settle.h"
#include "test_files.h"
#include "test_str.h"
#include "vorn/base/sha256.h"

namespace {

char PatternByte(u64 i) { return char((i * 2654435761u) >> 11); }

// size bytes of a fixed pattern; fails the test when read past what it promised.
struct S3PatternReader : FSReader {
  u64 size = 0;
  u64 at = 0;
  bool readAtAll = false;
  explicit S3PatternReader(u64 n) : size(n) {}
  int Read(void* dst, int len, char*, int) override {
    readAtAll = true;
    u64 n = std::min<u64>((u64)len, size - at);
    for (u64 i = 0; i < n; i++) ((char*)dst)[i] = PatternByte(at + i);
    at += n;
    return (int)n;
  }
};

std::string HexOf(const u8* d) {
  char hex[65];
  base::HexEncode(d, 32, hex);
  return std::string(hex, 64);
}

std::string PatternSha(u64 size) {
  vorn::shell::Sha256Ctx ctx;
  vorn::shell::Sha256Init(&ctx);
  std::string chunk;
  for (u64 at = 0; at < size; at += chunk.size()) {
    chunk.resize(std::min<u64>(1 << 20, size - at));
    for (u64 i = 0; i < chunk.size(); i++) chunk[i] = PatternByte(at + i);
    vorn::shell::Sha256Update(&ctx, chunk.data(), (int64_t)chunk.size());
  }
  u8 d[32];
  vorn::shell::Sha256Final(&ctx, d);
  return HexOf(d);
}

// The SHA-256 and length of everything the reader gives; "" when it fails.
std::string ReaderSha(FSReader* r, u64* total) {
  vorn::shell::Sha256Ctx ctx;
  vorn::shell::Sha256Init(&ctx);
  std::vector<char> buf(1 << 16);
  char err[256] = "";
  *total = 0;
  for (;;) {
    int n = r->Read(buf.data(), (int)buf.size(), err, sizeof err);
    if (n < 0) return "";
    if (n == 0) break;
    vorn::shell::Sha256Update(&ctx, buf.data(), n);
    *total += (u64)n;
  }
  u8 d[32];
  vorn::shell::Sha256Final(&ctx, d);
  return HexOf(d);
}

// "name/" for folders, "name=size" for files, without "..".
std::vector<std::string> S3ListOf(FileSystem* fs, const std::string& path, FSListPurpose purpose, std::string* error) {
  u32 listing = fs->ListDir(S(path), purpose);
  *error = Text(fs->Error(listing));
  std::vector<std::string> out;
  for (int i = 0; i < fs->ChildCount(listing); i++) {
    u32 e = fs->ChildAt(listing, i);
    std::string name = Text(fs->Name(e));
    if (name == "..") continue;
    out.push_back(name + (fs->IsDir(e) ? "/" : "=" + std::to_string(fs->Size(e))));
  }
  return out;
}

// The id of the newest activity entry: a later one means a request was made.
int NewestActivity() {
  ActivityItem items[1];
  return ActivityRecent(items, 1) > 0 ? items[0].id : 0;
}

// The stand-in's one account.
constexpr const char kS3rverKey[] = "S3RVER";

struct S3rverFS : ::testing::Test {
  static TestS3rver* server;
  static std::string endpoint;
  static void SetUpTestSuite() {
    server = new TestS3rver();
    std::string why;
    if (!server->Start({"bkt", "other"}, &why)) {
      endpoint.clear();
      ADD_FAILURE() << why;
      return;
    }
    endpoint = server->Endpoint();
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }

  TestDir dir;
  TestS3Stores* stores = nullptr;
  FileSystem* fs = nullptr;
  std::string root;  // "s3://<store>/" of this test's own store over bkt

  void SetUp() override {
    ASSERT_FALSE(endpoint.empty()) << "s3rver did not start";
    FsSetDataRoot(S(dir.path));
    // Each test names its store after itself, so the folder-size jobs of one test are not
    // another's.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    stores = new TestS3Stores(
        {{name, {kS3rverKey, kS3rverKey, "bkt", endpoint}}, {"other", {kS3rverKey, kS3rverKey, "other", endpoint}}});
    root = "s3://" + name + "/";
    fs = FsxCreateForPath(S(root));
  }
  void TearDown() override {
    if (fs) fs->Quit();
    // The store's scan may still run; it must not send requests into the next test's counts.
    WaitJobSettled(root);
    delete stores;
    FsSetDataRoot(base::Str());
  }
  std::string P(const std::string& key) const { return root + key; }
};
TestS3rver* S3rverFS::server = nullptr;
std::string S3rverFS::endpoint;

TEST_F(S3rverFS, ALongFolderListsInOrderOverThreePages) {
  S3Conn conn;
  ASSERT_TRUE(ConnInit(&conn, S(kS3rverKey), S(kS3rverKey), S("bkt"), S(endpoint)));
  // Pages of 10 keys instead of the services' 1,000, so that three pages need 25 objects.
  EXPECT_EQ(S3ListPageKeys(), 1000);
  S3SetListLimitsForTest(10, 0);
  struct Restore {
    ~Restore() { S3SetListLimitsForTest(0, 0); }
  } restore;
  std::vector<std::string> keys;
  for (int i = 0; i < 25; i++) {
    char key[32];
    snprintf(key, sizeof key, "long/k%04d", 24 - i);
    keys.push_back(key);
  }
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++) {
    threads.emplace_back([&, t] {
      S3Conn c;
      ConnInit(&c, S(kS3rverKey), S(kS3rverKey), S("bkt"), S(endpoint));
      for (size_t i = (size_t)t; i < keys.size(); i += 4) {
        vorn::HttpRsp rsp;
        if (!HttpObject(&c, "PUT", S(keys[i]), base::Str(), &rsp, base::Str(), S("x"), nullptr) || rsp.status != 200)
          failed++;
        vorn::HttpRspFree(&rsp);
      }
      ConnFree(&c);
    });
  }
  for (std::thread& th : threads) th.join();
  ASSERT_EQ(failed.load(), 0);

  // Page by page: 10, 10, then the last 5.
  base::Vec<S3Item> items;
  base::Str token;
  int pages = 0;
  for (bool truncated = true; truncated; pages++) {
    base::Str next;
    char err[kS3ErrLen] = "";
    ASSERT_TRUE(ListPage(&conn, S("long/"), token, false, S3ListPageKeys(), items, &truncated, &next, err, sizeof err))
        << err;
    EXPECT_EQ(items.len, std::min(25, (pages + 1) * 10));
    base::StrFree(token);
    token = next;
    ASSERT_LT(pages, 3);
  }
  base::StrFree(token);
  EXPECT_EQ(pages, 3);
  FreeItems(items);

  std::string error;
  std::vector<std::string> listed = S3ListOf(fs, P("long"), FSListForOperation, &error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(listed.size(), 25u);
  std::sort(keys.begin(), keys.end());
  for (size_t i = 0; i < listed.size(); i++) ASSERT_EQ(listed[i], keys[i].substr(5) + "=1") << i;
  ConnFree(&conn);
}

TEST_F(S3rverFS, FoldersExistThroughTheirMarker) {
  char err[512] = "";
  ASSERT_TRUE(fs->CreateDir(S(P("new")), err, sizeof err)) << err;
  std::string error;
  EXPECT_EQ(S3ListOf(fs, P("new"), FSListForOperation, &error), std::vector<std::string>{});
  EXPECT_EQ(error, "");
  std::vector<std::string> top = S3ListOf(fs, root, FSListForOperation, &error);
  EXPECT_NE(std::find(top.begin(), top.end(), "new/"), top.end());
  // The marker is an object of its own, never listed.
  std::string marker = FsReadWhole(fs, P("new/.mvx-dirkeep.txt"));
  EXPECT_FALSE(marker.empty());
  EXPECT_EQ(marker.find("http"), std::string::npos) << "the marker names no web site";

  ASSERT_TRUE(fs->CreateDir(S(P("new/inner")), err, sizeof err)) << err;
  EXPECT_EQ(S3ListOf(fs, P("new"), FSListForOperation, &error), std::vector<std::string>{"inner/"});
}

TEST_F(S3rverFS, ALargeUploadReadsBackInRanges) {
  const u64 size = 9 * 1024 * 1024 + 1;
  S3PatternReader source(size);
  char err[512] = "";
  ASSERT_TRUE(fs->Write(S(P("big.bin")), size, 0, &source, nullptr, err, sizeof err)) << err;
  std::string error;
  std::vector<std::string> listed = S3ListOf(fs, root, FSListForOperation, &error);
  EXPECT_NE(std::find(listed.begin(), listed.end(), "big.bin=" + std::to_string(size)), listed.end());

  int before = NewestActivity();
  FSReader* r = fs->OpenRead(S(P("big.bin")), err, sizeof err);
  ASSERT_TRUE(r) << err;
  u64 total = 0;
  EXPECT_EQ(ReaderSha(r, &total), PatternSha(size));
  EXPECT_EQ(total, size);
  delete r;
  // 4 MiB, 4 MiB, then the last MiB and a byte; the settling listing before them.
  ActivityItem items[kActivitySlots];
  int n = ActivityRecent(items, kActivitySlots);
  int gets = 0;
  for (int i = 0; i < n; i++) {
    if (items[i].id > before && Text(items[i].what) == "GET /bkt/big.bin") gets++;
  }
  EXPECT_EQ(gets, 3);
}

TEST_F(S3rverFS, CopyRenameAndDelete) {
  char err[512] = "";
  ASSERT_TRUE(FsWriteText(fs, P("a/b.txt"), "bee"));
  ASSERT_TRUE(FsWriteText(fs, P("a/c.txt"), "sea"));
  // s3rver reads the copy source with decodeURI, which leaves "%2B" as it is: no '+' here (the
  // signing table covers its encoding).
  ASSERT_TRUE(FsWriteText(fs, P("with space.txt"), "odd"));

  EXPECT_EQ(fs->CopyNative(S(P("with space.txt")), S(P("copies/x y.txt")), nullptr, err, sizeof err), 0) << err;
  EXPECT_EQ(FsReadWhole(fs, P("copies/x y.txt")), "odd");
  EXPECT_EQ(FsReadWhole(fs, P("with space.txt")), "odd");

  // Renaming onto an existing name changes nothing.
  EXPECT_FALSE(fs->Rename(S(P("a/b.txt")), "c.txt", err, sizeof err));
  EXPECT_STREQ(err, "A file with that name already exists.");
  EXPECT_EQ(FsReadWhole(fs, P("a/b.txt")), "bee");
  EXPECT_EQ(FsReadWhole(fs, P("a/c.txt")), "sea");
  ASSERT_TRUE(fs->Rename(S(P("a/b.txt")), "d.txt", err, sizeof err)) << err;
  EXPECT_EQ(FsReadWhole(fs, P("a/d.txt")), "bee");
  std::string error;
  EXPECT_EQ(S3ListOf(fs, P("a"), FSListForOperation, &error), (std::vector<std::string>{"c.txt=3", "d.txt=3"}));

  // A move inside the bucket; a folder is never moved natively, and costs no request.
  EXPECT_EQ(fs->MoveNative(S(P("a/d.txt")), S(P("moved.txt")), false, err, sizeof err), 0) << err;
  EXPECT_EQ(FsReadWhole(fs, P("moved.txt")), "bee");
  EXPECT_EQ(FsReadWhole(fs, P("a/d.txt")), "<Could not download the file.>");
  WaitJobSettled(root);  // the store's scan sends requests of its own
  int before = NewestActivity();
  EXPECT_EQ(fs->MoveNative(S(P("a")), S(P("b")), true, err, sizeof err), 2);
  EXPECT_EQ(NewestActivity(), before);

  // The three deletes: a file, a folder by its marker and placeholder, a folder with neither.
  ASSERT_TRUE(fs->Delete(S(P("moved.txt")), false, err, sizeof err)) << err;
  ASSERT_TRUE(fs->CreateDir(S(P("empty")), err, sizeof err)) << err;
  ASSERT_TRUE(fs->Delete(S(P("empty")), true, err, sizeof err)) << err;
  EXPECT_TRUE(fs->Delete(S(P("never-made")), true, err, sizeof err)) << err;
  std::vector<std::string> top = S3ListOf(fs, root, FSListForOperation, &error);
  EXPECT_EQ(std::find(top.begin(), top.end(), "moved.txt=3"), top.end());
  EXPECT_EQ(std::find(top.begin(), top.end(), "empty/"), top.end());
  // Keys below a deleted folder are not touched.
  ASSERT_TRUE(fs->Delete(S(P("a")), true, err, sizeof err)) << err;
  EXPECT_EQ(FsReadWhole(fs, P("a/c.txt")), "sea");
}

// The shared wrappers make the file system over the temp arena, where its listings then live.
TEST_F(S3rverFS, ListingsThroughTheSharedWrappers) {
  ASSERT_TRUE(FsWriteText(fs, P("w/f.txt"), "four"));
  char err[512] = "";
  ASSERT_TRUE(FsxCreateDir(S(P("w/sub")), err, sizeof err)) << err;
  struct Seen {
    std::vector<std::string> names;
  } seen;
  ASSERT_TRUE(RemoteForEachDir(
      S(P("w")),
      [](base::Str name, bool isDir, u64 size, u64, void* ctx) {
        ((Seen*)ctx)->names.push_back(Text(name) + (isDir ? "/" : "=" + std::to_string(size)));
        return true;
      },
      &seen));
  EXPECT_EQ(seen.names, (std::vector<std::string>{"f.txt=4", "sub/"}));
  bool isDir = true, failed = true;
  u64 size = 0;
  EXPECT_TRUE(RemoteStat(S(P("w/f.txt")), &isDir, &size, nullptr, &failed));
  EXPECT_FALSE(isDir);
  EXPECT_EQ(size, 4u);
  EXPECT_FALSE(failed);
}

TEST_F(S3rverFS, OversizedUploadsAreRefusedBeforeAnyRequest) {
  struct Case {
    u64 size;
    bool refused;
  };
  const Case cases[] = {{5368709121ull, true}, {6000000000ull, true}, {5368709120ull, false}};
  for (const Case& c : cases) {
    // The source of an upload that is attempted holds nothing: it ends at its first read.
    S3PatternReader source(c.refused ? c.size : 0);
    char err[512] = "";
    int before = NewestActivity();
    EXPECT_FALSE(fs->Write(S(P("huge.bin")), c.size, 0, &source, nullptr, err, sizeof err));
    if (c.refused) {
      EXPECT_STREQ(err, "Files over 5 GB can't be uploaded to S3 yet.");
      EXPECT_EQ(NewestActivity(), before) << c.size;
      EXPECT_FALSE(source.readAtAll);
    } else {
      EXPECT_STREQ(err, "The source ended before it gave what it promised.");
      EXPECT_GT(NewestActivity(), before) << "exactly 5 GiB is attempted";
      EXPECT_TRUE(source.readAtAll);
    }
  }
}

TEST_F(S3rverFS, DriveKeysAndUnknownStores) {
  base::Str key = fs->DriveKey(S(P("a/b")));
  EXPECT_EQ(Text(key), "s3:" + endpoint + "/bkt/S3RVER");
  base::StrFree(key);
  base::Str other = fs->DriveKey(S("s3://other/x"));
  EXPECT_EQ(Text(other), "s3:" + endpoint + "/other/S3RVER");
  base::StrFree(other);
  EXPECT_EQ(fs->DriveKey(S("s3://nobody/x")).len, 0);

  char err[512] = "";
  struct Case {
    const char* path;
    const char* listError;
  };
  const Case cases[] = {{"s3://nobody/x", "S3 connection not found."}, {"s3://", "Not an S3 path."}};
  for (const Case& c : cases) {
    std::string error;
    S3ListOf(fs, c.path, FSListForOperation, &error);
    EXPECT_EQ(error, c.listError) << c.path;
    EXPECT_FALSE(fs->CreateDir(S(std::string(c.path) + "/d"), err, sizeof err));
    EXPECT_STREQ(err, "S3 connection not found.");
    EXPECT_EQ(fs->OpenRead(S(std::string(c.path) + "/f"), err, sizeof err), nullptr);
  }
  EXPECT_FALSE(fs->Rename(S(root), "x", err, sizeof err));
  EXPECT_STREQ(err, "Not an S3 path.");
  EXPECT_EQ(fs->CopyNative(S(P("f")), S(root), nullptr, err, sizeof err), 1);
  EXPECT_STREQ(err, "Not an S3 path.");
}

TEST_F(S3rverFS, ADisplayListingTheIndexKnowsSendsNoRequest) {
  char err[512] = "";
  ASSERT_TRUE(FsWriteText(fs, P("docs/one.txt"), "1"));
  ASSERT_TRUE(FsWriteText(fs, P("docs/deep/two.txt"), "22"));
  std::string error;
  // The first listing starts the store's scan; once it has run the tree is known.
  S3ListOf(fs, root, FSListForDisplay, &error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(WaitJobSettled(root), SizeJobDone);
  int before = NewestActivity();
  EXPECT_EQ(S3ListOf(fs, P("docs"), FSListForDisplay, &error), (std::vector<std::string>{"deep/", "one.txt=1"}));
  EXPECT_EQ(error, "");
  EXPECT_EQ(NewestActivity(), before) << "answered from the index";
  // A change marks the folder stale: the next display listing asks the bucket.
  ASSERT_TRUE(FsWriteText(fs, P("docs/three.txt"), "333"));
  before = NewestActivity();
  std::vector<std::string> fresh = S3ListOf(fs, P("docs"), FSListForDisplay, &error);
  EXPECT_NE(std::find(fresh.begin(), fresh.end(), "three.txt=3"), fresh.end());
  EXPECT_GT(NewestActivity(), before);
  (void)err;
}

// --- Replies s3rver never gives ---

struct StandInFS : ::testing::Test {
  TestDir dir;
  TestS3Stores stores{std::map<std::string, TestS3Store>{}};
  FileSystem* fs = nullptr;
  void SetUp() override {
    FsSetDataRoot(S(dir.path));
    fs = FsxCreateForPath(S("s3://standin/"));
  }
  void TearDown() override {
    EXPECT_TRUE(SizeScansSettle()) << "a folder-size scan outlived its case";
    fs->Quit();
    FsSetDataRoot(base::Str());
  }
};

const char kListingReply[] = "<ListBucketResult><IsTruncated>false</IsTruncated></ListBucketResult>";

TEST_F(StandInFS, FailuresShowTheReplysMessage) {
  struct Case {
    const char* what;
    int status;
    std::string body;
    const char* error;
  };
  const Case cases[] = {
      {"a copy failing inside a 200", 200,
       "<?xml version=\"1.0\"?><Error><Code>InternalError</Code><Message>We encountered an internal error. Please "
       "try again.</Message></Error>",
       "We encountered an internal error. Please try again."},
      {"a wrong secret", 403,
       "<Error><Code>SignatureDoesNotMatch</Code><Message>The request signature we calculated does not "
       "match</Message></Error>",
       "The request signature we calculated does not match"},
      {"a reply without a message", 500, "", "Could not copy."},
  };
  for (const Case& c : cases) {
    TestHttpServer server([&](const TestHttpRequest& r, TestHttpConn& conn) {
      if (r.method == "GET") {
        conn.Respond(200, kListingReply);
        return;
      }
      conn.Respond(c.status, c.body);
    });
    stores.Set("standin", {"AK", "SK", "b", server.Url("")});
    char err[512] = "";
    EXPECT_EQ(fs->CopyNative(S("s3://standin/a"), S("s3://standin/b"), nullptr, err, sizeof err), 1) << c.what;
    EXPECT_STREQ(err, c.error) << c.what;
    std::vector<TestHttpRequest> reqs = server.Requests();
    ASSERT_FALSE(reqs.empty());
    EXPECT_EQ(reqs.back().Header("x-amz-copy-source"), "/b/a") << c.what;
  }
}

// A folder may lack its marker and placeholder (404 is then fine); a file that is missing, or any
// other refusal, is a failure with a text.
TEST_F(StandInFS, DeletesJudgeTheirStatus) {
  struct Case {
    const char* what;
    bool isDir;
    int status;
    std::string body;
    bool ok;
    const char* error;
    int deletes;
  };
  const Case cases[] = {
      {"a file", false, 204, "", true, "", 1},
      {"a missing file", false, 404, "<Error><Code>NoSuchKey</Code></Error>", false, "Could not delete.", 1},
      {"a refused file", false, 403, "<Error><Message>Access Denied</Message></Error>", false, "Access Denied", 1},
      {"a folder with neither marker nor placeholder", true, 404, "", true, "", 2},
      {"a refused folder", true, 403, "", false, "Could not delete.", 1},
  };
  for (const Case& c : cases) {
    TestHttpServer server([&](const TestHttpRequest& r, TestHttpConn& conn) {
      if (r.method == "GET") {
        conn.Respond(200, kListingReply);
        return;
      }
      conn.Respond(c.status, c.body);
    });
    stores.Set("standin", {"AK", "SK", "b", server.Url("")});
    char err[512] = "";
    EXPECT_EQ(fs->Delete(S("s3://standin/x"), c.isDir, err, sizeof err), c.ok) << c.what;
    EXPECT_STREQ(err, c.error) << c.what;
    int deletes = 0;
    for (const TestHttpRequest& r : server.Requests()) deletes += r.method == "DELETE";
    EXPECT_EQ(deletes, c.deletes) << c.what;
  }
}

TEST_F(StandInFS, KeysNeverReachTheRingTheLogOrAnErrorText) {
  const std::string access = "AKIDSTANDINECHO", secret = "very/secret+key";
  TestHttpServer server([&](const TestHttpRequest& r, TestHttpConn& conn) {
    std::string auth = r.Header("Authorization");
    std::string signature = auth.substr(auth.find("Signature=") + 10);
    conn.Respond(403, "<Error><Code>SignatureDoesNotMatch</Code><Message>Key " + access + " secret " + secret +
                          "</Message><AWSAccessKeyId>" + access + "</AWSAccessKeyId><SignatureProvided>" + signature +
                          "</SignatureProvided></Error>");
  });
  stores.Set("standin", {access, secret, "b", server.Url("")});
  ActivityClear();
  char err[512] = "";
  EXPECT_FALSE(fs->CreateDir(S("s3://standin/d"), err, sizeof err));
  std::string error = err;
  EXPECT_EQ(error.find(access), std::string::npos) << error;
  EXPECT_EQ(error.find(secret), std::string::npos) << error;
  EXPECT_NE(error.find("Key "), std::string::npos) << error;
  std::vector<TestHttpRequest> reqs = server.Requests();
  ASSERT_FALSE(reqs.empty());
  std::string auth = reqs[0].Header("Authorization");
  std::string signature = auth.substr(auth.find("Signature=") + 10);
  ASSERT_EQ(signature.size(), 64u);
  std::string log = Text(ActivityLogTemp());
  ActivityItem items[kActivitySlots];
  int n = ActivityRecent(items, kActivitySlots);
  for (int i = 0; i < n; i++) log += Text(items[i].what) + " " + Text(items[i].result) + "\n";
  EXPECT_NE(log.find("403"), std::string::npos) << log;
  for (const std::string& hidden : {access, secret, signature}) EXPECT_EQ(log.find(hidden), std::string::npos) << log;
}

// Names no file could have here are left out of a listing, and the listing says how many.
TEST_F(StandInFS, AListingSaysHowManyNamesItLeftOut) {
  // The listing may send more than one request (a size scan, a retry) while the next case sets its
  // reply, so the handler answers with a copy taken under the lock.
  std::mutex replyLock;
  std::string reply;
  TestHttpServer server([&](const TestHttpRequest&, TestHttpConn& conn) {
    std::string answer;
    {
      std::lock_guard<std::mutex> g(replyLock);
      answer = reply;
    }
    conn.Respond(200, answer);
  });
  stores.Set("standin", {"AK", "SK", "b", server.Url("")});
  auto* remote = static_cast<RemoteListingFS*>(fs);
  struct Case {
    std::string inner;
    std::vector<std::string> listed;
    const char* warning;
  } cases[] = {
      {"<Contents><Key>x/ok</Key><Size>1</Size></Contents>", {"ok=1"}, ""},
      {"<Contents><Key>x/..</Key><Size>1</Size></Contents><Contents><Key>x/ok</Key><Size>1</Size></Contents>"
       "<CommonPrefixes><Prefix>x/a\\b/</Prefix></CommonPrefixes>"
       "<CommonPrefixes><Prefix>x/d/</Prefix></CommonPrefixes>",
       {"ok=1", "d/"},
       "2 entries are not listed: their names are not safe to use as file names."},
      {"<Contents><Key>x/a\\b</Key><Size>1</Size></Contents>",
       {},
       "One entry is not listed: its name is not safe to use as a file name."},
  };
  for (const Case& c : cases) {
    {
      std::lock_guard<std::mutex> g(replyLock);
      reply = "<ListBucketResult><IsTruncated>false</IsTruncated>" + c.inner + "</ListBucketResult>";
    }
    u32 listing = fs->ListDir(S("s3://standin/x"), FSListForOperation);
    EXPECT_EQ(Text(fs->Error(listing)), "") << c.inner;
    std::vector<std::string> listed;
    for (int i = 0; i < fs->ChildCount(listing); i++) {
      u32 e = fs->ChildAt(listing, i);
      std::string name = Text(fs->Name(e));
      if (name != "..") listed.push_back(name + (fs->IsDir(e) ? "/" : "=" + std::to_string(fs->Size(e))));
    }
    EXPECT_EQ(listed, c.listed) << c.inner;
    EXPECT_EQ(Text(remote->Warning(listing)), c.warning) << c.inner;
  }
}

// The clock of the S3 requests' time limits: still until the stand-in has sent its head in the
// stalling case, then five seconds a reading, so a stalled answer runs out of time in a few
// readings.
struct StallClock {
  std::atomic<bool> stalled{false};
  double now = 0;  // read on the listing's thread only
  static double Read(void* data) {
    auto* c = (StallClock*)data;
    if (c->stalled) c->now += 5;
    return c->now;
  }
  // A case begins with the clock still. A retried request of the stalling case may have its
  // head read and time out on the clock that the first request started, before its own
  // connection's thread notes the head: that late note must not start the next case's clock.
  void BeginCase(bool stalling) {
    std::lock_guard<std::mutex> g(m_);
    stalling_ = stalling;
    stalled = false;
  }
  void HeadSent() {
    std::lock_guard<std::mutex> g(m_);
    if (stalling_) stalled = true;
  }

 private:
  std::mutex m_;
  bool stalling_ = false;
};

// A listing that brings no answer says why: a redirect (not followed), an answer too large to
// read, a server that stalls after its head, or no server at all.
TEST_F(StandInFS, AFailedListingSaysWhyNoAnswerCame) {
  StallClock clock;
  S3SetRequestClockForTest(StallClock::Read, &clock);
  std::atomic<bool> done{false};
  std::string big((size_t)vorn::kHttpMaxCollectedBody + 1024, 'x');
  TestHttpServer server([&](const TestHttpRequest& r, TestHttpConn& conn) {
    if (r.target.find("/redirect") == 0) {
      conn.Respond(307, "", "Location: http://127.0.0.1:9/b/\r\n");
    } else if (r.target.find("/large") == 0) {
      conn.Respond(200, big);
    } else {
      conn.Write("HTTP/1.1 200 X\r\nContent-Length: 100\r\n\r\n<ListBucketResult>");
      clock.HeadSent();
      for (int waited = 0; !done && waited < 60000 && conn.Sleep(10); waited += 10) {}
      conn.Close();
    }
  });
  struct Case {
    const char* bucket;  // path-style requests start with it, which tells the stand-in what to do
    std::string endpoint;
    const char* error;
  } cases[] = {
      {"redirect", server.Url(""), "The server sent the request to another address; redirects are not followed."},
      {"large", server.Url(""), "The server's answer was too large to read."},
      {"stall", server.Url(""), "The server was too slow to answer."},
      {"b", "http://127.0.0.1:9", "Could not connect."},  // nothing listens on the loopback's port 9
  };
  for (const Case& c : cases) {
    // Only the stalling server stalls the clock: a case after it starts on a clock that is still.
    clock.BeginCase(std::strcmp(c.bucket, "stall") == 0);
    stores.Set("standin", {"AK", "SK", c.bucket, c.endpoint});
    std::string error;
    EXPECT_EQ(S3ListOf(fs, "s3://standin/x", FSListForOperation, &error), std::vector<std::string>{}) << c.bucket;
    EXPECT_EQ(error, c.error) << c.bucket;
  }
  done = true;
  S3SetRequestClockForTest(nullptr, nullptr);
}

TEST_F(StandInFS, AnHtmlPageIsNotAListing) {
  TestHttpServer server([](const TestHttpRequest&, TestHttpConn& conn) {
    conn.Respond(200, "<!DOCTYPE html><html><body>Sign in</body></html>", "Content-Type: text/html\r\n");
  });
  stores.Set("standin", {"AK", "SK", "b", server.Url("")});
  std::string error;
  EXPECT_EQ(S3ListOf(fs, "s3://standin/x", FSListForOperation, &error), std::vector<std::string>{});
  EXPECT_EQ(error, "The server's answer is not a listing.");
}

}  // namespace
