// The URL-keyed fetch cache against a server of the test's own on 127.0.0.1: the limit of four
// running fetches, ready and failed slots, the enabled switch, the fetch-done hook, and clearing
// while fetches run or wait in the pool.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <string>

#include "http_test_server.h"
#include "test_str.h"
#include "vorn/base/exec.h"
#include "vorn/base/http.h"

namespace {

// Counts fetch-done hook calls since SetUp zeroed it; the tests read it only after SettleFetches,
// when the hook calls still due have had their chance to run.
int gLanded = 0;
void CountLanded() { gLanded++; }

// One HttpFetch call both starts a fetch and asks for its state. A null data pointer becomes an
// empty string in bytes, so only the returned state tells "no data yet" from a result.
int Fetch(const std::string& url, std::string* bytes = nullptr) {
  const u8* p = nullptr;
  int n = -1;
  int state = vorn::HttpFetch(S(url), &p, &n);
  if (bytes) *bytes = p ? std::string((const char*)p, (size_t)n) : "";
  return state;
}

// Runs main-thread tasks until no fetch is pending (10 s at most).
bool SettleFetches() {
  for (int i = 0; i < 2000 && vorn::HttpFetchPending() > 0; i++) {
    vorn::ExecDrain();
    usleep(5000);
  }
  // The pending count falls without this thread draining tasks, as the wait in the first test
  // shows, so it can reach zero while the last hook call is still due.
  vorn::ExecWaitIdle(200);
  return vorn::HttpFetchPending() == 0;
}

class HttpFetchTest : public ::testing::Test {
 protected:
  // The cache, the switch and the hook are process-wide, so each test starts by resetting them.
  // The pool comes first, and the closing clear leaves no slot from an earlier test.
  void SetUp() override {
    vorn::ExecInit();
    vorn::ExecSetWake(base::Func0{});
    gLanded = 0;
    vorn::HttpSetOnFetchDone(base::MakeFunc0(CountLanded));
    vorn::HttpSetEnabled(true);
    vorn::HttpFetchClear();
  }
  // Clearing comes first, while the pool that holds queued fetches still exists; the hook goes
  // last, once the pool is shut down.
  void TearDown() override {
    vorn::HttpFetchClear();
    vorn::ExecShutdown();
    vorn::HttpSetOnFetchDone(base::Func0{});
  }
};

TEST_F(HttpFetchTest, FiveUrlsStartFourFetchesTheFifthWaits) {
  TestHttpServer server([&](const TestHttpRequest& r, TestHttpConn& c) {
    // Requests 1 to 4 are held open so all four places stay taken; /5 answers at once when it
    // finally gets a place.
    if (r.target != "/5") server.WaitRelease();
    c.Respond(200, "body" + r.target);
  });
  for (int i = 1; i <= 4; i++) EXPECT_EQ(Fetch(server.Url("/" + std::to_string(i))), vorn::kHttpFetchPending);
  // None rather than Pending: over the limit nothing is remembered, and the caller has to ask
  // again later.
  EXPECT_EQ(Fetch(server.Url("/5")), vorn::kHttpFetchNone);
  EXPECT_EQ(vorn::HttpFetchPending(), 4);
  EXPECT_EQ(Fetch(server.Url("/1")), vorn::kHttpFetchPending);  // asking again starts nothing new
  ASSERT_TRUE(server.WaitForRequests(4));
  server.Release();
  // Waits without draining tasks until one of the four finishes and frees its place, which the
  // next ask for /5 then takes.
  for (int i = 0; i < 2000 && vorn::HttpFetchPending() == 4; i++) usleep(5000);
  EXPECT_EQ(Fetch(server.Url("/5")), vorn::kHttpFetchPending);
  // One held request went free above, so three releases remain for the four.
  for (int i = 0; i < 3; i++) server.Release();
  ASSERT_TRUE(SettleFetches());
  std::string bytes;
  for (int i = 1; i <= 5; i++) {
    EXPECT_EQ(Fetch(server.Url("/" + std::to_string(i)), &bytes), vorn::kHttpFetchReady) << i;
    EXPECT_EQ(bytes, "body/" + std::to_string(i));
  }
  EXPECT_EQ(gLanded, 5);
  EXPECT_EQ(server.RequestCount(), 5);
}

TEST_F(HttpFetchTest, FailuresStayUntilDroppedAndReadySlotsAreDropped) {
  TestHttpServer server([](const TestHttpRequest& r, TestHttpConn& c) {
    if (r.target == "/missing") c.Respond(404, "gone");
    else if (r.target == "/empty") c.Respond(200, "");
    else c.Respond(200, "ok");
  });
  // A 404 and a 200 with an empty body both end as Failed below; only /ok has data to keep.
  for (const char* path : {"/missing", "/empty", "/ok"}) EXPECT_EQ(Fetch(server.Url(path)), vorn::kHttpFetchPending);
  ASSERT_TRUE(SettleFetches());
  EXPECT_EQ(Fetch(server.Url("/missing")), vorn::kHttpFetchFailed);
  // The second ask finds the same failed slot and does not retry, which is why the server has
  // still seen just three requests.
  EXPECT_EQ(Fetch(server.Url("/missing")), vorn::kHttpFetchFailed);
  EXPECT_EQ(Fetch(server.Url("/empty")), vorn::kHttpFetchFailed);
  EXPECT_EQ(server.RequestCount(), 3);
  vorn::HttpFetchDrop(S(server.Url("/missing")));
  vorn::HttpFetchDrop(S(server.Url("/ok")));
  EXPECT_EQ(Fetch(server.Url("/missing")), vorn::kHttpFetchPending);
  EXPECT_EQ(Fetch(server.Url("/ok")), vorn::kHttpFetchPending);
  ASSERT_TRUE(SettleFetches());
  // Dropping two slots makes two more requests: 3 + 2 = 5. The /empty slot was not dropped and
  // adds none.
  EXPECT_EQ(server.RequestCount(), 5);
  // An ftp address and a bare path fail on the first ask, with no pending stage in between.
  EXPECT_EQ(Fetch("ftp://127.0.0.1/x"), vorn::kHttpFetchFailed);
  EXPECT_EQ(Fetch("/local/file.png"), vorn::kHttpFetchFailed);
}

TEST_F(HttpFetchTest, DisabledStartsNothingButAnswersCachedSlots) {
  TestHttpServer server([](const TestHttpRequest&, TestHttpConn& c) { c.Respond(200, "x"); });
  EXPECT_EQ(Fetch(server.Url("/cached")), vorn::kHttpFetchPending);
  ASSERT_TRUE(SettleFetches());
  vorn::HttpSetEnabled(false);
  EXPECT_FALSE(vorn::HttpEnabled());
  // Switched off, an unknown URL answers None and not Failed, while the slot filled earlier still
  // answers Ready.
  EXPECT_EQ(Fetch(server.Url("/new")), vorn::kHttpFetchNone);
  EXPECT_EQ(Fetch(server.Url("/cached")), vorn::kHttpFetchReady);
  EXPECT_EQ(vorn::HttpFetchPending(), 0);
  vorn::HttpSetEnabled(true);
  EXPECT_EQ(server.RequestCount(), 1);
}

TEST_F(HttpFetchTest, ClearThrowsAwayARunningFetchsResult) {
  TestHttpServer server([&](const TestHttpRequest&, TestHttpConn& c) {
    // Holds every request, so the fetch before the clear and the one after it each need a Release
    // of their own.
    server.WaitRelease();
    c.Respond(200, "late");
  });
  std::string url = server.Url("/running");
  EXPECT_EQ(Fetch(url), vorn::kHttpFetchPending);
  ASSERT_TRUE(server.WaitForRequests(1));  // the fetch runs on a worker now
  vorn::HttpFetchClear();
  EXPECT_EQ(vorn::HttpFetchPending(), 1);  // still counted until its worker finishes
  server.Release();
  ASSERT_TRUE(SettleFetches());
  EXPECT_EQ(gLanded, 0);  // a dropped fetch posts nothing
  // Its slot is empty: asking again starts a new fetch instead of answering "late".
  EXPECT_EQ(Fetch(url), vorn::kHttpFetchPending);
  server.Release();
  ASSERT_TRUE(SettleFetches());
  std::string bytes;
  EXPECT_EQ(Fetch(url, &bytes), vorn::kHttpFetchReady);
  EXPECT_EQ(bytes, "late");
  // Only the second fetch is counted, though the server answered both.
  EXPECT_EQ(gLanded, 1);
}

TEST_F(HttpFetchTest, ClearCancelsFetchesStillQueued) {
  TestHttpServer server([](const TestHttpRequest&, TestHttpConn& c) { c.Respond(200, "x"); });
  // Occupy every worker so the fetch waits in the queue.
  vorn::ExecShutdown();
  vorn::ExecInit();
  // Static so that the lambda below can read it without a capture, which its conversion to a plain
  // function pointer requires. It keeps its value between runs of the test, hence the assignment
  // that follows.
  static std::atomic<int> hold{1};
  hold = 1;
  auto block = +[](void*) {
    while (hold.load()) usleep(1000);
  };
  for (int i = 0; i < vorn::kExecMaxWorkers; i++) vorn::ExecSpawn(base::MakeFunc0Word(block, 0), base::Func0{});
  // Gives the pool up to a second to reach its full worker count; with a worker to spare, the
  // fetch could start instead of waiting.
  for (int i = 0; i < 200 && vorn::ExecWorkerCount() < vorn::kExecMaxWorkers; i++) usleep(5000);
  std::string url = server.Url("/queued");
  EXPECT_EQ(Fetch(url), vorn::kHttpFetchPending);
  vorn::HttpFetchClear();
  EXPECT_EQ(vorn::HttpFetchPending(), 0);  // cancelled in the queue: uncounted at once
  // The blocking tasks spin until this is zero, so it must be set before settling and before
  // TearDown shuts the pool down.
  hold = 0;
  ASSERT_TRUE(SettleFetches());
  EXPECT_EQ(server.RequestCount(), 0);
  EXPECT_EQ(gLanded, 0);
}

}  // namespace
