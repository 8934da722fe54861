// The activity log of remote requests: the ring's slot choice, durations, the text log's lines
// and trimming, the failure lines of the application log, and ActivityHttpSend against a server
// of the test's own on 127.0.0.1.
#include "fs/activity.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "http_test_server.h"
#include "test_str.h"
#include "vorn/base/log.h"

namespace {

// Guards gLines, which is global because the log sink is a plain function with no place for a
// test's own data.
std::mutex gLinesMutex;
std::vector<std::string> gLines;

void CaptureLine(base::Str line) {
  std::lock_guard<std::mutex> g(gLinesMutex);
  // Stores a copy, so the line need not outlive the call.
  gLines.push_back(Std(line));
}

// The activity log is shared by the whole process, so it is cleared on both sides of each test.
// Clearing keeps running requests, so a test has to end each one it begins, or it shows up in the
// next test's list.
class ActivityTest : public ::testing::Test {
 protected:
  // The sink found at the start, put back in TearDown so that later tests do not log into gLines.
  base::LogSink old = nullptr;
  void SetUp() override {
    ActivityClear();
    old = base::LogSetSink(CaptureLine);
    std::lock_guard<std::mutex> g(gLinesMutex);
    // Drops what an earlier test captured.
    gLines.clear();
  }
  void TearDown() override {
    base::LogSetSink(old);
    ActivityClear();
  }
  // Returns a copy made under the lock, so callers can walk it while more lines arrive.
  static std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> g(gLinesMutex);
    return gLines;
  }
  static std::vector<ActivityItem> Recent() {
    // One place more than there are slots: a call that returned too many items would show as a
    // wrong size. The newest request comes first, which the tests use when they read r[0].
    ActivityItem items[kActivitySlots + 1];
    int n = ActivityRecent(items, kActivitySlots + 1);
    return std::vector<ActivityItem>(items, items + n);
  }
};

TEST_F(ActivityTest, DurationsAsTheLogWritesThem) {
  struct Case {
    u64 ms;
    // Tenths are cut and not rounded: 1299 ms is 12 whole tenths, so "1.2s". There is no minutes
    // form either; 61999 ms stays "61.9s".
    const char* text;
  } cases[] = {{0, "0ms"}, {999, "999ms"}, {1000, "1.0s"}, {1234, "1.2s"}, {1299, "1.2s"}, {61999, "61.9s"}};
  for (const Case& c : cases) EXPECT_EQ(Std(ActivityDurationTemp(c.ms)), c.text) << c.ms;
}

TEST_F(ActivityTest, FinishedRequestsBecomeCleanLogLines) {
  u64 gen = ActivityGeneration();
  // The line break here and the carriage return in the result below must each come out as "?", or
  // one request could pass for two log lines.
  int a = ActivityBegin("S3", "GET /bucket/a\nforged 00:00:00 line");
  EXPECT_GT(ActivityGeneration(), gen);
  ActivityEnd(a, false, "404 not\rhere");
  int b = ActivityBegin("SFTP", "list /home");
  ActivityEnd(b, true, "ok");
  std::string log = Std(ActivityLogTemp());
  EXPECT_EQ((int)log.size(), ActivityLogLen());
  size_t nl = log.find('\n');
  ASSERT_NE(nl, std::string::npos);
  std::string first = log.substr(0, nl);
  // Makes the fixed positions below readable: the time as hh:mm:ss takes 8 characters, with colons
  // at 2 and 5, and the text starts at 8.
  ASSERT_GE(first.size(), 9u);
  EXPECT_EQ(first[2], ':');
  EXPECT_EQ(first[5], ':');
  // The durations are a few milliseconds at most: "<n>ms".
  EXPECT_EQ(first.substr(8, 56), " S3 GET /bucket/a?forged 00:00:00 line -> FAILED 404 not");
  // The check above covered 56 characters from position 8, so this one goes on at 64, with the
  // replaced carriage return.
  EXPECT_EQ(first.substr(64, 6), "?here ");
  EXPECT_EQ(first.substr(first.size() - 2), "ms");
  // The second line starts at nl + 1; its 8 characters of time put the text at nl + 9.
  EXPECT_EQ(log.substr(nl + 9, 23), " SFTP list /home -> ok ");
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 1u);  // only the failure reaches the application log
  EXPECT_EQ(lines[0].rfind("activity failed: S3 GET /bucket/a?forged 00:00:00 line -> 404 not?here ", 0), 0u)
      << lines[0];
}

TEST_F(ActivityTest, RingReusesTheOldestFinishedThenTheOldestRunningSlot) {
  std::vector<int> ids;
  // Fills all 64 slots. With requests 10 and 20 then finished, the 65th takes the slot of 10, the
  // 66th that of 20, and the 67th finds only running ones and takes that of request 0.
  for (int i = 0; i < kActivitySlots; i++) ids.push_back(ActivityBegin("S3", S("GET /" + std::to_string(i))));
  ActivityEnd(ids[10], true, "200");
  ActivityEnd(ids[20], true, "200");
  int next = ActivityBegin("S3", "65th");
  std::vector<ActivityItem> r = Recent();
  ASSERT_EQ((int)r.size(), kActivitySlots);
  EXPECT_EQ(r[0].id, next);
  EXPECT_FALSE(r[0].done);
  bool has10 = false, has20 = false;
  for (const ActivityItem& it : r) {
    has10 = has10 || it.id == ids[10];
    has20 = has20 || it.id == ids[20];
  }
  EXPECT_FALSE(has10);  // the finished one with the lowest id went
  EXPECT_TRUE(has20);
  int again = ActivityBegin("S3", "66th");  // takes the other finished slot
  int third = ActivityBegin("S3", "67th");  // all running: the oldest running one goes
  r = Recent();
  for (const ActivityItem& it : r) {
    EXPECT_NE(it.id, ids[20]);
    EXPECT_NE(it.id, ids[0]);
  }
  EXPECT_EQ(r[0].id, third);
  EXPECT_EQ(r[1].id, again);
  int logLen = ActivityLogLen();
  ActivityEnd(ids[0], false, "late");  // its slot is gone: nothing happens
  EXPECT_EQ(ActivityLogLen(), logLen);
  // A failed end normally writes to the application log as well, so no captured line shows that
  // the lost id reached neither log.
  EXPECT_TRUE(Lines().empty());
  ActivityEnd(0, false, "none");
  ActivityEnd(-3, false, "none");
  EXPECT_EQ(ActivityLogLen(), logLen);
  // Requests left running would survive ActivityClear and hold slots in later tests.
  for (const ActivityItem& it : Recent()) ActivityEnd(it.id, true, "done");
}

TEST_F(ActivityTest, ClearKeepsRunningRequests) {
  int running = ActivityBegin("Put.io", "GET /files");
  int finished = ActivityBegin("Put.io", "GET /other");
  ActivityEnd(finished, true, "200");
  EXPECT_TRUE(ActivityHasRecent());
  ActivityClear();
  // The text log is emptied whole, even though one request is still running.
  EXPECT_EQ(ActivityLogLen(), 0);
  std::vector<ActivityItem> r = Recent();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].id, running);
  EXPECT_EQ(Std(r[0].name), "Put.io");
  // The id stays good across the clear, and its end is recorded as usual.
  ActivityEnd(running, true, "200");
  r = Recent();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_TRUE(r[0].done);
  EXPECT_EQ(Std(r[0].result), "200");
  EXPECT_GT(ActivityLogLen(), 0);
  ActivityClear();
  EXPECT_FALSE(ActivityHasRecent());
}

TEST_F(ActivityTest, LogStaysNearOneMebibyteAndStartsAtALine) {
  std::string result(10000, 'r');
  // 160 lines of a little over 10,000 bytes make about 1.6 million, well past one mebibyte, so the
  // log has to be trimmed on the way.
  for (int i = 0; i < 160; i++) ActivityEnd(ActivityBegin("S3", S("GET /" + std::to_string(i))), true, S(result));
  int len = ActivityLogLen();
  EXPECT_LE(len, kActivityLogMax);
  // Trimming may drop about half the log; the 20,000 bytes leave room for a line cut at either
  // end.
  EXPECT_GT(len, kActivityLogMax / 2 - 20000);
  std::string log = Std(ActivityLogTemp());
  // The colons of a time at the front show that the cut fell on a line start; one inside a line
  // would most likely land in the run of "r".
  EXPECT_EQ(log[2], ':');
  EXPECT_EQ(log[5], ':');
  EXPECT_EQ(log.back(), '\n');
  EXPECT_NE(log.find("GET /159 -> "), std::string::npos);
  EXPECT_EQ(log.find("GET /0 -> "), std::string::npos);
}

TEST_F(ActivityTest, HttpSendRecordsResults) {
  TestHttpServer server([](const TestHttpRequest& r, TestHttpConn& c) {
    // Matched by prefix, since the target also carries the escapes and the query.
    if (r.target.rfind("/missing", 0) == 0) c.Respond(404, "not\there\nsecond", "Content-Type: text/plain\r\n");
    else if (r.target == "/moved") c.Respond(302, "", "Location: /x\r\n");
    else c.Respond(200, "fine");
  });
  struct Case {
    std::string url;
    bool noRedirect;
    // Tells whether an answer came, not whether it was a good one: the 404 is both sent and
    // failed, while the 302 with redirects off counts as a success.
    bool sent;
    bool failed;
    std::string what;
    std::string result;
  } cases[] = {
      {server.Url("/ok"), false, true, false, "GET /ok", "200"},
      {server.Url("/moved"), true, true, false, "GET /moved", "302"},
      {server.Url("/missing%20file%0A?k=%41"), false, true, true, "GET /missing file\n?k=A", "404 not here second"},
      {"ftp://127.0.0.1/x", false, false, true, "GET /x", "not sent"},
  };
  for (const Case& c : cases) {
    vorn::HttpReq req;
    req.url = S(c.url);
    req.noRedirect = c.noRedirect;
    vorn::HttpRsp rsp;
    EXPECT_EQ(ActivityHttpSend("S3", req, &rsp), c.sent) << c.url;
    vorn::HttpRspFree(&rsp);
    std::vector<ActivityItem> r = Recent();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(Std(r[0].what), c.what) << c.url;
    EXPECT_EQ(Std(r[0].result), c.result) << c.url;
    EXPECT_EQ(r[0].failed, c.failed) << c.url;
    EXPECT_TRUE(r[0].done);
  }
  std::vector<std::string> lines = Lines();
  std::string all;
  for (const std::string& l : lines) all += l;
  // This line keeps the address escaped as it was sent, but ends it before the query.
  EXPECT_NE(all.find("S3 GET " + server.Url("/missing%20file%0A") + " failed after "), std::string::npos) << all;
  EXPECT_NE(all.find("sent: 1, status: 404, error: , content-type: text/plain, body (15 bytes): not here second"),
            std::string::npos)
      << all;
  // The "?" here is the replaced line break, not the start of the query, which this line leaves
  // out too.
  EXPECT_NE(all.find("activity failed: S3 GET /missing file? -> 404 not here second"), std::string::npos) << all;
  EXPECT_NE(all.find("sent: 0, status: 0"), std::string::npos) << all;
  std::string log = Std(ActivityLogTemp());
  // The text log does keep the query: the first "?" stands for the line break, the second begins
  // "k=A".
  EXPECT_NE(log.find("S3 GET /missing file??k=A -> FAILED 404 not here second"), std::string::npos) << log;
}

TEST_F(ActivityTest, UnsentRequestsCarryTheTransportsError) {
  int port;
  {
    // Lives only to the end of this block, which leaves a port number where the test's server no
    // longer listens.
    TestHttpServer closed([](const TestHttpRequest&, TestHttpConn&) {});
    port = closed.port();
  }
  vorn::HttpReq req;
  std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
  req.url = S(url);
  vorn::HttpRsp rsp;
  EXPECT_FALSE(ActivityHttpSend("Pixeldrain", req, &rsp));
  std::vector<ActivityItem> r = Recent();
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(Std(r[0].result).rfind("not sent: ", 0), 0u) << Std(r[0].result);
  // "not sent: " is 10 characters, so a longer result means that an error text follows it.
  EXPECT_GT(r[0].result.len, 10);
  vorn::HttpRspFree(&rsp);
  // A null response is accepted here, and the request still reports that it was not sent.
  EXPECT_FALSE(ActivityHttpSend("Pixeldrain", req, nullptr));
}

}  // namespace
