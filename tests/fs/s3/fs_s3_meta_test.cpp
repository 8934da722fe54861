// The S3 object-metadata cache against the stand-in HTTP server on 127.0.0.1 (headers chosen
// here, a HEAD held on a latch, requests counted) and s3rver: the first ask starts a fetch and a
// later one answers the header lines without those every reply carries; a new stamp while a
// fetch runs starts nothing; forgetting a store's root fetches again; 512 finished entries make
// room for a new one by dropping the oldest, also while an older fetch is held.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "base/temp_arena_scope.h"
#include "fs/fs_bytes.h"
#include "fs/fs_factory.h"
#include "fs/s3/fs_s3.h"
#include "fs/s3/s3_test_stores.h"
#include "http_test_server.h"
#include "s3rver_process.h"
#include "test_str.h"

namespace {

// Asks until the answer is no longer "fetching" (30 s at most); the last answer and its text.
int MetaSettled(const std::string& path, u64 stamp, std::string* text) {
  for (int i = 0; i < 15000; i++) {
    TempArenaScope scope;
    base::Str lines;
    int state = S3ObjectMetaTemp(S(path), stamp, &lines);
    if (state != kS3MetaFetching) {
      if (text) *text = lines.len > 0 ? Std(lines) : std::string();
      return state;
    }
    usleep(2000);
  }
  return kS3MetaFetching;
}

int MetaAsk(const std::string& path, u64 stamp) {
  TempArenaScope scope;
  base::Str lines;
  return S3ObjectMetaTemp(S(path), stamp, &lines);
}

// A HEAD reply with every left-out header, a header without a value, a line without a colon and
// three that stay, in this order.
const char kHeadReply[] =
    "HTTP/1.1 200 OK\r\n"
    "Date: Thu, 17 Dec 2026 05:00:00 GMT\r\n"
    "Server: stand-in\r\n"
    "ETag: \"abc123\"\r\n"
    "Connection: keep-alive\r\n"
    "Keep-Alive: timeout=5\r\n"
    "Content-Length: 11\r\n"
    "CF-RAY: 1-AMS\r\n"
    "x-amz-request-id: R1\r\n"
    "X-Amz-Id-2: I2\r\n"
    "Vary: Origin\r\n"
    "accept-ranges: bytes\r\n"
    "Content-Type: image/jpeg\r\n"
    "X-Empty:   \r\n"
    "x-amz-meta-owner:  Ann  \r\n"
    "\r\n";

struct HeadServer {
  std::mutex m;
  std::condition_variable cv;
  bool held = false;  // HEADs wait until released
  int heads = 0;
  int status = 200;
  TestHttpServer server{[this](const TestHttpRequest& r, TestHttpConn& conn) {
    std::unique_lock<std::mutex> lock(m);
    if (r.method != "HEAD") {
      lock.unlock();
      conn.Respond(200, "<ListBucketResult></ListBucketResult>");
      return;
    }
    heads++;
    cv.notify_all();
    cv.wait_for(lock, std::chrono::seconds(30), [this] { return !held; });
    int code = status;
    lock.unlock();
    if (code == 200) {
      conn.Write(std::string(kHeadReply));
    } else {
      conn.Write("HTTP/1.1 " + std::to_string(code) + " X\r\nContent-Length: 0\r\n\r\n");
    }
  }};
  int Heads() {
    std::lock_guard<std::mutex> lock(m);
    return heads;
  }
  bool WaitHeads(int n) {
    std::unique_lock<std::mutex> lock(m);
    return cv.wait_for(lock, std::chrono::seconds(30), [&] { return heads >= n; });
  }
  void Hold(bool on) {
    std::lock_guard<std::mutex> lock(m);
    held = on;
    cv.notify_all();
  }
};

struct S3MetaTest : ::testing::Test {
  HeadServer head;
  TestS3Stores stores{{}};
  void SetUp() override { stores.Set("standin", {"AK", "SK", "b", head.server.Url("")}); }
};

TEST_F(S3MetaTest, TheFirstAskFetchesAndALaterOneHasTheLinesWithoutTheCommonHeaders) {
  const std::string path = "s3://standin/photo.jpg";
  EXPECT_EQ(MetaAsk(path, 1), kS3MetaFetching);
  std::string text;
  ASSERT_EQ(MetaSettled(path, 1, &text), kS3MetaDone);
  EXPECT_EQ(text, "ETag: \"abc123\"\nContent-Type: image/jpeg\nx-amz-meta-owner: Ann\n");
  EXPECT_EQ(MetaSettled(path, 1, &text), kS3MetaDone);
  EXPECT_EQ(head.Heads(), 1) << "a done entry is answered from the cache";
}

TEST_F(S3MetaTest, ARefusedHeadFails) {
  head.status = 404;
  EXPECT_EQ(MetaSettled("s3://standin/missing.jpg", 7, nullptr), kS3MetaFailed);
  EXPECT_EQ(MetaSettled("s3://unknown-store/a.jpg", 7, nullptr), kS3MetaFailed);
}

TEST_F(S3MetaTest, ANewStampWhileFetchingStartsNothing) {
  const std::string path = "s3://standin/held.jpg";
  head.Hold(true);
  EXPECT_EQ(MetaAsk(path, 1), kS3MetaFetching);
  ASSERT_TRUE(head.WaitHeads(1));
  EXPECT_EQ(MetaAsk(path, 2), kS3MetaFetching);
  EXPECT_EQ(MetaAsk(path, 3), kS3MetaFetching);
  head.Hold(false);
  EXPECT_EQ(MetaSettled(path, 1, nullptr), kS3MetaDone);
  EXPECT_EQ(head.Heads(), 1) << "the stamps asked while fetching started fetches";
  // Once finished, another stamp fetches again.
  EXPECT_EQ(MetaAsk(path, 2), kS3MetaFetching);
  EXPECT_EQ(MetaSettled(path, 2, nullptr), kS3MetaDone);
  EXPECT_EQ(head.Heads(), 2);
}

TEST_F(S3MetaTest, ForgettingARootFetchesEntriesBelowItAgain) {
  struct {
    const char* root;
    bool again;
  } cases[] = {
      {"s3://stand", false},  // a prefix of the name, not a folder above
      {"s3://standin/other", false},
      {"S3://STANDIN/", true},  // case and a trailing slash do not matter
      {"s3://standin/dir", true},
  };
  const std::string path = "s3://standin/dir/pic.jpg";
  ASSERT_EQ(MetaSettled(path, 5, nullptr), kS3MetaDone);
  int heads = head.Heads();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.root);
    S3MetaForget(S(c.root));
    int state = MetaAsk(path, 5);
    EXPECT_EQ(state == kS3MetaFetching, c.again);
    EXPECT_EQ(MetaSettled(path, 5, nullptr), kS3MetaDone);
    if (c.again) heads++;
    EXPECT_EQ(head.Heads(), heads);
  }
}

TEST(S3MetaLimitTest, FiveHundredTwelveFinishedEntriesDropTheOldestForANewOne) {
  // An unknown store fails at once, without a request: each entry finishes quickly.
  auto path = [](int i) { return "s3://no-such-store-for-limits/k" + std::to_string(i); };
  for (int i = 0; i < kS3MetaMax; i++) MetaAsk(path(i), 1);
  for (int i = 0; i < kS3MetaMax; i++) ASSERT_EQ(MetaSettled(path(i), 1, nullptr), kS3MetaFailed) << i;
  EXPECT_EQ(MetaAsk(path(0), 1), kS3MetaFailed) << "still cached";
  EXPECT_EQ(MetaSettled(path(kS3MetaMax), 1, nullptr), kS3MetaFailed);
  EXPECT_EQ(MetaAsk(path(1), 1), kS3MetaFailed) << "the second oldest stays";
  EXPECT_EQ(MetaAsk(path(0), 1), kS3MetaFetching) << "the oldest was dropped, so it is fetched anew";
  EXPECT_EQ(MetaSettled(path(0), 1, nullptr), kS3MetaFailed);
}

TEST_F(S3MetaTest, AHeldFetchDoesNotKeepAFullListFromMakingRoom) {
  // A fetch that hangs stays, and the oldest finished entry behind it goes instead: the list does
  // not grow past its limit while the held one waits.
  const std::string held = "s3://standin/held-front.jpg";
  auto path = [](int i) { return "s3://no-such-store-for-room/k" + std::to_string(i); };
  head.Hold(true);
  EXPECT_EQ(MetaAsk(held, 1), kS3MetaFetching);
  ASSERT_TRUE(head.WaitHeads(1));
  for (int i = 0; i < kS3MetaMax; i++) ASSERT_EQ(MetaSettled(path(i), 1, nullptr), kS3MetaFailed) << i;
  EXPECT_EQ(MetaAsk(path(1), 1), kS3MetaFailed) << "the second oldest finished entry stays";
  EXPECT_EQ(MetaAsk(path(0), 1), kS3MetaFetching) << "the oldest finished entry made room";
  EXPECT_EQ(MetaSettled(path(0), 1, nullptr), kS3MetaFailed);
  head.Hold(false);
  EXPECT_EQ(MetaSettled(held, 1, nullptr), kS3MetaDone);
  EXPECT_EQ(head.Heads(), 1);
}

TEST(S3MetaS3rverTest, AnObjectsHeadersComeFromTheService) {
  TestS3rver server;
  std::string why;
  ASSERT_TRUE(server.Start({"meta"}, &why)) << why;
  TestS3Stores stores({{"metastore", {"S3RVER", "S3RVER", "meta", server.Endpoint()}}});
  FileSystem* fs = FsxCreateForPath("s3://metastore/");
  std::string err;
  ASSERT_TRUE(FsWriteText(fs, "s3://metastore/note.txt", "hello", &err)) << err;
  fs->Quit();
  std::string text;
  ASSERT_EQ(MetaSettled("s3://metastore/note.txt", 9, &text), kS3MetaDone);
  EXPECT_NE(text.find("ETag: "), std::string::npos) << text;
  EXPECT_NE(text.find("Last-Modified: "), std::string::npos) << text;
  for (const char* gone : {"Date:", "Content-Length:", "x-amz-request-id:", "Connection:", "Accept-Ranges:"}) {
    EXPECT_EQ(text.find(gone), std::string::npos) << gone << " in\n" << text;
  }
  EXPECT_EQ(MetaSettled("s3://metastore/absent.txt", 9, nullptr), kS3MetaFailed);
}

}  // namespace
