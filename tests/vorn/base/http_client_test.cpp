// The blocking HTTP client against a server of the test's own on 127.0.0.1: refused requests,
// headers both ways, redirects, compressed and cut bodies, idle timeouts, sinks, streamed uploads,
// the collected size limit, certificate checks, and the response utilities.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "http_test_server.h"
#include "test_str.h"
#include "vorn/base/exec.h"
#include "vorn/base/http.h"

namespace {

std::string Body(const vorn::HttpRsp& r) { return std::string((const char*)r.body.els, (size_t)r.body.len); }

struct Rsp : vorn::HttpRsp {
  ~Rsp() { vorn::HttpRspFree(this); }
};

TEST(HttpSend, RefusesBadRequestsWithoutTouchingTheResponse) {
  TestHttpServer server([](const TestHttpRequest&, TestHttpConn& c) { c.Respond(200, "x"); });
  std::string ok = server.Url("/a");
  vorn::HttpHeader crlf[] = {{"X-A", "1\r\nX-Injected: 1"}};
  vorn::HttpHeader nulName[] = {{base::Str("X\0B", 3), "1"}};
  struct Case {
    std::string url;
    std::string method;
    const vorn::HttpHeader* headers;
    int count;
  } cases[] = {
      {"ftp://127.0.0.1/a", "", nullptr, 0},
      {"http:/", "", nullptr, 0},
      {"", "", nullptr, 0},
      {"file:///etc/passwd", "", nullptr, 0},
      {ok + "\r\nX: 1", "", nullptr, 0},
      {ok, "GET\n", nullptr, 0},
      {ok, "", crlf, 1},
      {ok, "", nulName, 1},
  };
  for (const Case& c : cases) {
    Rsp rsp;
    rsp.status = 777;
    vorn::HttpReq req;
    req.url = S(c.url);
    req.method = S(c.method);
    req.headers = c.headers;
    req.headerCount = c.count;
    EXPECT_FALSE(vorn::HttpSend(req, &rsp)) << c.url;
    EXPECT_EQ(rsp.status, 777) << c.url;
    EXPECT_EQ(rsp.error.s, nullptr) << c.url;
  }
  EXPECT_FALSE(vorn::HttpGet(S(ok), nullptr));
  EXPECT_EQ(server.RequestCount(), 0);
}

TEST(HttpSend, CollectsStatusBodyHeadersAndMediaType) {
  TestHttpServer server([](const TestHttpRequest& r, TestHttpConn& c) {
    if (r.target == "/png") c.Respond(200, "p", "Content-Type: image/png \r\n");
    else if (r.target == "/none") c.Respond(404, "missing");
    else c.Respond(200, "hello", "Content-Type: Text/HTML; charset=utf-8\r\nX-A: 1\r\nx-a: 2\r\nX-B:  spaced  \r\n");
  });
  Rsp rsp;
  ASSERT_TRUE(vorn::HttpGet(S(server.Url("/")), &rsp)) << Std(rsp.error);
  EXPECT_EQ(rsp.status, 200);
  EXPECT_EQ(Body(rsp), "hello");
  EXPECT_EQ(Std(rsp.mediaType), "text/html");
  EXPECT_EQ(Std(vorn::HttpRspHeader(rsp, "x-a")), "1, 2");
  EXPECT_EQ(Std(vorn::HttpRspHeader(rsp, "X-B")), "spaced");
  EXPECT_EQ(Std(vorn::HttpRspHeader(rsp, "content-length")), "5");
  EXPECT_EQ(server.Requests()[0].Header("User-Agent"), "vorn/1.0");
  EXPECT_EQ(server.Requests()[0].method, "GET");

  Rsp png;
  ASSERT_TRUE(vorn::HttpGet(S(server.Url("/png")), &png));
  EXPECT_EQ(Std(png.mediaType), "image/png");
  // A status that is not 2xx is still a response.
  Rsp missing;
  ASSERT_TRUE(vorn::HttpGet(S(server.Url("/none")), &missing));
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(Body(missing), "missing");
}

TEST(HttpSend, SendsMethodBodyAndHeadersWithLaterValuesWinning) {
  TestHttpServer server([](const TestHttpRequest&, TestHttpConn& c) { c.Respond(201, ""); });
  vorn::HttpHeader headers[] = {{"User-Agent", "mine/2"}, {"X-B", "1"}, {"x-b", "2"}, {"X-Empty", ""}};
  vorn::HttpReq req;
  std::string url = server.Url("/post");
  req.url = S(url);
  req.method = "POST";
  req.body = "a=1&b=2";
  req.headers = headers;
  req.headerCount = 4;
  Rsp rsp;
  ASSERT_TRUE(vorn::HttpSend(req, &rsp));
  EXPECT_EQ(rsp.status, 201);
  TestHttpRequest seen = server.Requests()[0];
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.body, "a=1&b=2");
  EXPECT_EQ(seen.Header("User-Agent"), "mine/2");
  int xb = 0;
  for (const auto& h : seen.headers) xb += strcasecmp(h.first.c_str(), "X-B") == 0;
  EXPECT_EQ(xb, 1);
  EXPECT_EQ(seen.Header("X-B"), "2");
  bool empty = false;
  for (const auto& h : seen.headers) empty = empty || (h.first == "X-Empty" && h.second.empty());
  EXPECT_TRUE(empty);
}

TEST(HttpSend, RedirectsFollowedRefusedAndLooping) {
  TestHttpServer server([](const TestHttpRequest& r, TestHttpConn& c) {
    if (r.target == "/r") c.Respond(302, "moved", "Location: /target?x=1\r\n");
    else if (r.target == "/loop") c.Respond(302, "", "Location: /loop\r\n");
    else c.Respond(200, "T", "X-Last: yes\r\n");
  });
  Rsp refused;
  ASSERT_TRUE(vorn::HttpGetNoRedirect(S(server.Url("/r")), &refused));
  EXPECT_EQ(refused.status, 302);
  EXPECT_EQ(Std(refused.location), server.Url("/target?x=1"));
  EXPECT_EQ(server.RequestCount(), 1);

  Rsp followed;
  ASSERT_TRUE(vorn::HttpGet(S(server.Url("/r")), &followed));
  EXPECT_EQ(followed.status, 200);
  EXPECT_EQ(Body(followed), "T");
  EXPECT_EQ(followed.location.s, nullptr);
  EXPECT_EQ(Std(vorn::HttpRspHeader(followed, "Location")), "<null>");  // only the last response's head
  EXPECT_EQ(Std(vorn::HttpRspHeader(followed, "X-Last")), "yes");

  int before = server.RequestCount();
  Rsp loop;
  EXPECT_FALSE(vorn::HttpGet(S(server.Url("/loop")), &loop));
  EXPECT_NE(Std(loop.error), "<null>");
  EXPECT_LE(server.RequestCount() - before, 21);
}

TEST(HttpSend, DecodesGzipAndFailsOnACutBody) {
  std::string data = TestHttpBytes(0, 200000);
  TestHttpServer server([&](const TestHttpRequest& r, TestHttpConn& c) {
    if (r.target == "/gz") {
      bool asked = r.Header("Accept-Encoding").find("gzip") != std::string::npos;
      c.Respond(200, asked ? TestHttpGzip(data) : "no gzip asked", "Content-Encoding: gzip\r\n");
    } else {
      c.Write("HTTP/1.1 200 X\r\nContent-Length: 100\r\n\r\nonly ten..");
      c.Close();
    }
  });
  Rsp gz;
  ASSERT_TRUE(vorn::HttpGet(S(server.Url("/gz")), &gz)) << Std(gz.error);
  EXPECT_EQ(Body(gz), data);
  Rsp cut;
  EXPECT_FALSE(vorn::HttpGet(S(server.Url("/cut")), &cut));
  EXPECT_EQ(cut.status, 0);
  EXPECT_NE(Std(cut.error), "<null>");
  EXPECT_GT(cut.error.len, 0);
}

TEST(HttpSend, SilenceEndsAnExchangeAfterTheTimeout) {
  TestHttpServer server([](const TestHttpRequest& r, TestHttpConn& c) {
    if (r.target == "/mid") c.Write("HTTP/1.1 200 X\r\nContent-Length: 100\r\n\r\nsome");
    c.Sleep(60000);  // silent far longer than the client waits
    c.Close();
  });
  for (const char* path : {"/start", "/mid"}) {
    vorn::HttpReq req;
    std::string url = server.Url(path);
    req.url = S(url);
    req.timeoutMs = 1000;
    Rsp rsp;
    rsp.status = 5;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(vorn::HttpSend(req, &rsp)) << path;
    // Ended by the silence, not by the overall limit of a collected body (timeout + 5 s).
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5500)) << path;
    EXPECT_EQ(rsp.status, 5) << path;  // a timeout leaves the response as it was
    EXPECT_EQ(rsp.error.s, nullptr) << path;
  }
}

// A clock for an exchange with a trickling server. It stands still until the server starts its
// trickle; from then on every reading lets the server write one piece more, waits until it has
// (30 s at most), and moves the clock one second on, until the server has written its last
// piece. So a piece has come in for every second of the clock's time, however slowly a loaded
// machine runs the two threads: an idle limit of a minute never runs out while the trickle goes
// on, and a total limit runs out at a reading the test knows.
struct HttpTrickleClock {
  std::atomic<bool> trickling{false}, finished{false};
  std::atomic<int> granted{0}, written{0};
  double now = 0;  // seconds on the clock; read on the client's thread only

  static double Read(void* ctx) {
    auto* c = (HttpTrickleClock*)ctx;
    if (!c->trickling || c->finished) return c->now;
    int want = ++c->granted;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (c->written < want && !c->finished && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    c->now += 1;
    return c->now;
  }
  // On the server's side, after the head: writes pieces 0 to count - 1, one for each reading,
  // until the client goes away or the server stops.
  void Serve(TestHttpConn& c, int count, const std::function<std::string(int)>& piece) {
    trickling = true;
    while (written < count) {
      if (granted > written) {
        if (!c.Write(piece(written))) break;
        written++;
      } else if (!c.Sleep(1)) {
        break;
      }
    }
    finished = true;
  }
};

struct SinkLog {
  std::string bytes;
  int calls = 0;
  int stopAfter = -1;
};

bool ToSink(void* data, const u8* p, int n) {
  auto* s = (SinkLog*)data;
  s->calls++;
  s->bytes.append((const char*)p, (size_t)n);
  return s->stopAfter < 0 || s->calls < s->stopAfter;
}

// A hundred pieces, one for each second of the clock's time: the stream lasts far longer than
// the 65 s in all that the same timeout gives a collected body, and is not cut.
TEST(HttpSend, SlowSteadyStreamIntoASinkOutlastsTheTimeout) {
  HttpTrickleClock clock;
  TestHttpServer server([&](const TestHttpRequest&, TestHttpConn& c) {
    c.Write("HTTP/1.1 200 X\r\nContent-Length: 10000\r\n\r\n");
    clock.Serve(c, 100, [](int i) { return TestHttpBytes(i * 100, 100); });
  });
  SinkLog sink;
  vorn::HttpReq req;
  std::string url = server.Url("/slow");
  req.url = S(url);
  req.timeoutMs = 60000;
  req.clock = HttpTrickleClock::Read;
  req.clockData = &clock;
  req.sink = ToSink;
  req.sinkData = &sink;
  Rsp rsp;
  ASSERT_TRUE(vorn::HttpSend(req, &rsp));
  EXPECT_EQ(rsp.status, 200);
  EXPECT_EQ(sink.bytes, TestHttpBytes(0, 10000));
  EXPECT_EQ(rsp.body.len, 0);  // a 2xx body goes to the sink, never into memory
  EXPECT_GE(clock.now, 99);
}

TEST(HttpSend, SinkAbortsAndSkipsErrorBodies) {
  std::string big = TestHttpBytes(0, 1 << 20);
  TestHttpServer server([&](const TestHttpRequest& r, TestHttpConn& c) {
    if (r.target == "/404") c.Respond(404, "nope");
    else c.Respond(200, big);
  });
  SinkLog stop;
  stop.stopAfter = 1;
  vorn::HttpReq req;
  std::string url = server.Url("/big");
  req.url = S(url);
  req.sink = ToSink;
  req.sinkData = &stop;
  Rsp aborted;
  EXPECT_FALSE(vorn::HttpSend(req, &aborted));
  EXPECT_EQ(stop.calls, 1);

  SinkLog unused;
  std::string url404 = server.Url("/404");
  req.url = S(url404);
  req.sinkData = &unused;
  Rsp notFound;
  ASSERT_TRUE(vorn::HttpSend(req, &notFound));
  EXPECT_EQ(notFound.status, 404);
  EXPECT_EQ(Body(notFound), "nope");
  EXPECT_EQ(unused.calls, 0);
}

struct Source {
  std::string data;
  size_t at = 0;
  size_t stopAt = std::string::npos;  // answers 0 from here on
};

int ReadSource(void* p, char* buf, int max) {
  auto* s = (Source*)p;
  if (s->at >= s->stopAt) return 0;
  size_t n = std::min({(size_t)max, s->data.size() - s->at, s->stopAt - s->at});
  memcpy(buf, s->data.data() + s->at, n);
  s->at += n;
  return (int)n;
}

TEST(HttpSend, StreamsAnUploadAndRefusesItsRedirects) {
  TestHttpServer server([](const TestHttpRequest& r, TestHttpConn& c) {
    if (r.target == "/moved") c.Respond(307, "", "Location: /elsewhere\r\n");
    else c.Respond(200, std::to_string(r.body.size()));
  });
  Source src{TestHttpBytes(7, 300000)};
  vorn::HttpReq req;
  std::string url = server.Url("/up");
  req.url = S(url);
  req.method = "PUT";
  req.bodyReader = ReadSource;
  req.bodyReaderData = &src;
  req.bodyLength = (i64)src.data.size();
  Rsp rsp;
  ASSERT_TRUE(vorn::HttpSend(req, &rsp));
  EXPECT_EQ(Body(rsp), "300000");
  TestHttpRequest seen = server.Requests()[0];
  EXPECT_EQ(seen.method, "PUT");
  EXPECT_EQ(seen.Header("Content-Length"), "300000");
  EXPECT_EQ(seen.body, src.data);

  Source moved{"abc"};
  std::string movedUrl = server.Url("/moved");
  req.url = S(movedUrl);
  req.bodyReaderData = &moved;
  req.bodyLength = 3;
  Rsp redirect;
  ASSERT_TRUE(vorn::HttpSend(req, &redirect));
  EXPECT_EQ(redirect.status, 307);
  EXPECT_EQ(server.RequestCount(), 2);

  Source shortSrc{TestHttpBytes(0, 100000)};
  shortSrc.stopAt = 70000;
  req.url = S(url);
  req.bodyReaderData = &shortSrc;
  req.bodyLength = 100000;
  Rsp cut;
  EXPECT_FALSE(vorn::HttpSend(req, &cut));
  EXPECT_EQ(cut.status, 0);
  req.bodyLength = -1;
  EXPECT_FALSE(vorn::HttpSend(req, &cut));
}

TEST(HttpSend, CollectedBodiesStopAtSixteenMebibytes) {
  std::string atLimit(vorn::kHttpMaxCollectedBody, 'a');
  TestHttpServer server([&](const TestHttpRequest& r, TestHttpConn& c) {
    c.Respond(200, r.target == "/over" ? atLimit + "b" : atLimit, "Content-Type: text/plain\r\n");
  });
  Rsp over;
  EXPECT_FALSE(vorn::HttpGet(S(server.Url("/over")), &over));
  EXPECT_EQ(over.status, 200);  // the head is filled, the body is not
  EXPECT_EQ(Std(over.mediaType), "text/plain");
  EXPECT_EQ(over.body.len, 0);
  Rsp exact;
  ASSERT_TRUE(vorn::HttpGet(S(server.Url("/exact")), &exact));
  EXPECT_EQ(exact.body.len, vorn::kHttpMaxCollectedBody);
}

// A request's maxBody keeps one byte past it and ends the exchange there: the caller sees the
// body was too long without waiting for the rest, whatever the status.
TEST(HttpSend, AMaximumBodyCutsTheExchangeOneBytePastIt) {
  TestHttpServer server([&](const TestHttpRequest& r, TestHttpConn& c) {
    int status = r.target == "/missing" ? 404 : 200;
    if (!c.Write("HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: 4194304\r\n\r\n")) return;
    TestHttpWriteBytes(c, 0, 1 << 20);
    // The rest only after the client has its answer (or gave up the connection).
    if (server.WaitRelease()) TestHttpWriteBytes(c, 1 << 20, 3 << 20);
  });
  for (const char* path : {"/ok", "/missing"}) {
    vorn::HttpReq req;
    std::string url = server.Url(path);
    req.url = S(url);
    req.maxBody = 1000;
    Rsp rsp;
    ASSERT_TRUE(vorn::HttpSend(req, &rsp)) << path;
    EXPECT_EQ(rsp.status, std::string(path) == "/ok" ? 200 : 404);
    EXPECT_EQ(Body(rsp), TestHttpBytes(0, 1001));
    server.Release();
  }
  vorn::HttpReq fits;
  std::string url = server.Url("/ok");
  fits.url = S(url);
  fits.maxBody = 4 << 20;
  server.Release();
  Rsp whole;
  ASSERT_TRUE(vorn::HttpSend(fits, &whole));
  EXPECT_EQ(whole.body.len, 4 << 20) << "a body of exactly maxBody is whole";
}

TEST(HttpSend, StreamedErrorBodiesStopAtSixteenMebibytes) {
  std::string atLimit(vorn::kHttpMaxCollectedBody, 'e');
  TestHttpServer server([&](const TestHttpRequest& r, TestHttpConn& c) {
    c.Respond(404, r.target == "/over" ? atLimit + "f" : atLimit, "Content-Type: text/html\r\n");
  });
  SinkLog sink;
  vorn::HttpReq req;
  req.sink = ToSink;
  req.sinkData = &sink;
  std::string exactUrl = server.Url("/exact"), overUrl = server.Url("/over");
  req.url = S(exactUrl);
  Rsp exact;
  ASSERT_TRUE(vorn::HttpSend(req, &exact));
  EXPECT_EQ(exact.status, 404);
  EXPECT_EQ(exact.body.len, vorn::kHttpMaxCollectedBody);
  req.url = S(overUrl);
  Rsp over;
  EXPECT_FALSE(vorn::HttpSend(req, &over));
  // A failed stream leaves the response empty: no head, no body, no error text.
  EXPECT_EQ(over.status, 0);
  EXPECT_EQ(over.body.len, 0);
  EXPECT_EQ(over.mediaType.s, nullptr);
  EXPECT_EQ(over.error.s, nullptr);
  EXPECT_EQ(sink.calls, 0);
}

TEST(HttpSend, AnUploadIsNeverRedirectedWhateverTheStatus) {
  TestHttpServer server([](const TestHttpRequest& r, TestHttpConn& c) {
    int status = std::atoi(r.target.c_str() + 1);
    if (status >= 300) c.Respond(status, "", "Location: /landed\r\n");
    else c.Respond(200, "landed");
  });
  for (int status : {301, 302, 303, 307, 308}) {
    Source src{"payload"};
    vorn::HttpReq req;
    std::string url = server.Url("/" + std::to_string(status));
    req.url = S(url);
    req.method = "POST";
    req.bodyReader = ReadSource;
    req.bodyReaderData = &src;
    req.bodyLength = 7;
    Rsp rsp;
    int before = server.RequestCount();
    ASSERT_TRUE(vorn::HttpSend(req, &rsp)) << status;
    EXPECT_EQ(rsp.status, status);
    EXPECT_EQ(server.RequestCount(), before + 1) << status;
    EXPECT_EQ(src.at, 7u) << status;  // the body was read once
  }
}

// Counts what a reader was asked for and gave.
struct CountingSource : Source {
  int calls = 0;
  int largestAsk = 0;
  size_t given = 0;
};

int ReadCounting(void* p, char* buf, int max) {
  auto* s = (CountingSource*)p;
  s->calls++;
  s->largestAsk = std::max(s->largestAsk, max);
  int n = ReadSource(p, buf, max);
  s->given += (size_t)(n > 0 ? n : 0);
  return n;
}

TEST(HttpSend, AnUploadGoesInChunksWithItsLengthAndIsReadOnce) {
  // A server that refuses an expectation after it has the body: the answer is kept, and the body
  // is not sent again.
  TestHttpServer server([](const TestHttpRequest& r, TestHttpConn& c) {
    if (r.target == "/refuse") c.Respond(417, "");
    else c.Respond(200, "ok");
  });
  CountingSource src;
  src.data = TestHttpBytes(3, 1000000);
  vorn::HttpReq req;
  std::string url = server.Url("/up");
  req.url = S(url);
  req.method = "PUT";
  req.bodyReader = ReadCounting;
  req.bodyReaderData = &src;
  req.bodyLength = (i64)src.data.size();
  Rsp rsp;
  ASSERT_TRUE(vorn::HttpSend(req, &rsp));
  EXPECT_LE(src.largestAsk, 65536);
  EXPECT_GE(src.calls, 1000000 / 65536);
  TestHttpRequest seen = server.Requests().back();
  EXPECT_EQ(seen.Header("Content-Length"), "1000000");
  EXPECT_EQ(seen.Header("Expect"), "");
  EXPECT_EQ(seen.Header("Transfer-Encoding"), "");
  EXPECT_EQ(seen.body, src.data);

  CountingSource again;
  again.data = "twice?";
  vorn::HttpHeader expect[] = {{"Expect", "100-continue"}};
  std::string refuse = server.Url("/refuse");
  req.url = S(refuse);
  req.headers = expect;
  req.headerCount = 1;
  req.bodyReaderData = &again;
  req.bodyLength = 6;
  int before = server.RequestCount();
  Rsp refused;
  ASSERT_TRUE(vorn::HttpSend(req, &refused));
  EXPECT_EQ(refused.status, 417);
  EXPECT_EQ(again.given, 6u);  // the reader was never asked for the body a second time
  EXPECT_EQ(server.RequestCount(), before + 1);
}

TEST(HttpSend, TwoHeaderLinesAndNoMediaType) {
  TestHttpServer server([](const TestHttpRequest&, TestHttpConn& c) {
    c.Write("HTTP/1.1 200 X\r\nContent-Length: 2\r\nX-One:   a b  \r\n\r\nok");
  });
  Rsp rsp;
  ASSERT_TRUE(vorn::HttpGet(S(server.Url("/")), &rsp));
  EXPECT_EQ(Std(rsp.headers), "Content-Length: 2\nX-One: a b\n");
  EXPECT_EQ(rsp.mediaType.len, 0);
  EXPECT_EQ(Body(rsp), "ok");
}

// A byte for every second of the clock's time never leaves the line silent for the minute's
// timeout, but a collected body has the timeout plus 5 s in all: the exchange ends at the
// reading that shows 65 s, leaving the response as it was, and a body whose last byte comes at
// 64 s is read whole. Without a timeout, 200 s of trickle are read whole too.
TEST(HttpSend, CollectedBodiesEndFiveSecondsAfterTheTimeoutAndNegativeMeansNone) {
  struct {
    int timeoutMs;
    int bytes;  // the body's length, one byte a second
    bool whole;
    double endsAt;  // the clock when the exchange ended
  } cases[] = {
      {60000, 1000, false, 65},
      {60000, 64, true, 64},
      {-1, 200, true, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.timeoutMs) + " ms, " + std::to_string(c.bytes) + " bytes");
    HttpTrickleClock clock;
    TestHttpServer server([&](const TestHttpRequest&, TestHttpConn& conn) {
      conn.Write("HTTP/1.1 200 X\r\nContent-Length: " + std::to_string(c.bytes) + "\r\n\r\n");
      clock.Serve(conn, c.bytes, [](int) { return std::string("x"); });
      conn.Close();
    });
    vorn::HttpReq req;
    std::string url = server.Url("/trickle");
    req.url = S(url);
    req.timeoutMs = c.timeoutMs;
    req.clock = HttpTrickleClock::Read;
    req.clockData = &clock;
    Rsp rsp;
    rsp.status = 5;
    EXPECT_EQ(vorn::HttpSend(req, &rsp), c.whole);
    EXPECT_EQ(clock.now, c.endsAt);
    if (c.whole) {
      EXPECT_EQ(rsp.status, 200);
      EXPECT_EQ(Body(rsp), std::string((size_t)c.bytes, 'x'));
    } else {
      EXPECT_EQ(rsp.status, 5);  // a timeout leaves the response as it was
      EXPECT_EQ(rsp.error.s, nullptr);
    }
  }
}

int FreeLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, (sockaddr*)&a, sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, (sockaddr*)&a, &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

bool Accepts(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons((uint16_t)port);
  bool ok = ::connect(fd, (sockaddr*)&a, sizeof a) == 0;
  ::close(fd);
  return ok;
}

// An `openssl s_server` on a free loopback port, serving a certificate made for the test; it is
// stopped and its files removed when the test ends.
struct HttpTlsServer {
  std::filesystem::path dir;
  std::string cert;
  int port = 0;
  pid_t pid = -1;

  // `keyOptions` are the `openssl req` options that choose the key and the names of the
  // certificate. False when the certificate could not be made.
  bool Start(const std::string& folderName, const std::string& keyOptions) {
    dir = std::filesystem::temp_directory_path() / (folderName + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string key = (dir / "key.pem").string();
    cert = (dir / "cert.pem").string();
    std::string make =
        "openssl req -x509 " + keyOptions + " -nodes -days 1 -keyout " + key + " -out " + cert + " >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) return false;
    port = FreeLoopbackPort();
    pid = fork();
    if (pid == 0) {
      std::string accept = "127.0.0.1:" + std::to_string(port);
      freopen("/dev/null", "w", stdout);
      freopen("/dev/null", "w", stderr);
      execlp("openssl", "openssl", "s_server", "-accept", accept.c_str(), "-cert", cert.c_str(), "-key", key.c_str(),
             "-www", "-quiet", (char*)nullptr);
      _exit(127);
    }
    for (int i = 0; i < 1500 && !Accepts(port); i++) usleep(20000);  // a loaded machine starts it slowly
    return true;
  }

  std::string Url() const { return "https://127.0.0.1:" + std::to_string(port) + "/"; }

  ~HttpTlsServer() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
};

TEST(HttpSend, SelfSignedCertificateFailsWithTheTransportsText) {
  HttpTlsServer server;
  ASSERT_TRUE(server.Start("http_tls_", "-newkey rsa:2048 -subj /CN=127.0.0.1"));
  Rsp rsp;
  std::string url = server.Url();
  EXPECT_FALSE(vorn::HttpGet(S(url), &rsp));
  EXPECT_NE(Std(rsp.error).find("certificate"), std::string::npos) << Std(rsp.error);
  EXPECT_EQ(rsp.status, 0);
}

// A server certificate for 127.0.0.1 is accepted once its file is the trusted authority, and
// refused again when the system's authorities are restored.
TEST(HttpSend, ATestAuthorityIsTrustedOnlyWhileSet) {
  HttpTlsServer server;
  ASSERT_TRUE(server.Start("http_ca_",
                           "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -subj /CN=127.0.0.1 "
                           "-addext subjectAltName=IP:127.0.0.1"));
  std::string url = server.Url();
  vorn::HttpSetCaFileForTest(S(server.cert));
  {
    Rsp rsp;
    EXPECT_TRUE(vorn::HttpGet(S(url), &rsp)) << Std(rsp.error);
    EXPECT_EQ(rsp.status, 200);
  }
  vorn::HttpSetCaFileForTest(base::Str());
  {
    Rsp rsp;
    EXPECT_FALSE(vorn::HttpGet(S(url), &rsp));
    EXPECT_NE(Std(rsp.error).find("certificate"), std::string::npos) << Std(rsp.error);
  }
}

TEST(HttpResponse, HeaderLookup) {
  vorn::HttpRsp rsp;
  rsp.headers = "Content-Length: 42\nX-Empty: \nBroken line\nContent: x\n";
  EXPECT_EQ(Std(vorn::HttpRspHeader(rsp, "content-length")), "42");
  EXPECT_EQ(Std(vorn::HttpRspHeader(rsp, "content")), "x");
  EXPECT_EQ(Std(vorn::HttpRspHeader(rsp, "conten")), "<null>");
  EXPECT_EQ(Std(vorn::HttpRspHeader(rsp, "x-empty")), "");
  rsp.headers = "Content-Length: 42\n";
  EXPECT_EQ(Std(vorn::HttpRspHeader(rsp, "content")), "<null>");
  rsp.headers = base::Str();
}

TEST(HttpResponse, RawHeadersNormalised) {
  struct Case {
    const char* raw;
    const char* out;
  } cases[] = {
      {"HTTP/1.1 301 Moved\r\nLocation: /x\r\n\r\nHTTP/1.1 200 OK\r\nX-A:   spaced value  \r\n\r\n",
       "X-A: spaced value\n"},
      {"HTTP/1.1 100 Continue\r\n\r\nHTTP/2 200\r\nA: 1\r\nno colon\r\n:lead\r\nB:\r\n", "A: 1\nB: \n"},
      {"A: 1\nB: 2", "A: 1\nB: 2\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    base::Str s = vorn::HttpHeadersFromRaw(base::Str(c.raw));
    EXPECT_EQ(Std(s), c.out) << c.raw;
    base::StrFree(s);
  }
}

TEST(HttpResponse, MediaTypesWaitsAndSchemes) {
  struct Case {
    const char* in;
    const char* out;
  } types[] = {{"Text/HTML; charset=utf-8", "text/html"}, {"image/png more", "image/png"}, {"A/B", "a/b"}, {"", ""}};
  for (const Case& c : types) {
    std::string buf = c.in;
    base::Str s = S(buf);
    vorn::HttpTrimMediaType(&s);
    EXPECT_EQ(Std(s), c.out);
  }
  struct Wait {
    int timeout;
    int wait;
  } waits[] = {{0, 15000}, {3000, 3000}, {-1, 0}, {-500, 0}, {1, 1}};
  for (const Wait& w : waits) {
    vorn::HttpReq req;
    req.timeoutMs = w.timeout;
    EXPECT_EQ(vorn::HttpWaitMs(req), w.wait) << w.timeout;
  }
  EXPECT_TRUE(vorn::HttpUrlIsRemote("HTTPS://x"));
  EXPECT_TRUE(vorn::HttpUrlIsRemote("http://x"));
  EXPECT_FALSE(vorn::HttpUrlIsRemote("ftp://x"));
  EXPECT_FALSE(vorn::HttpUrlIsRemote("http:/x"));
}

TEST(HttpProxy, StoresTrimmedCopies) {
  EXPECT_EQ(vorn::HttpProxyDup().s, nullptr);
  vorn::HttpSetProxy("  proxy.local:3128 \n", " *.lan ");
  base::Str p = vorn::HttpProxyDup(), d = vorn::HttpProxyDirectDup();
  EXPECT_EQ(Std(p), "proxy.local:3128");
  EXPECT_EQ(Std(d), "*.lan");
  base::StrFree(p);
  base::StrFree(d);
  vorn::HttpSetProxy(base::Str(), base::Str());
  EXPECT_EQ(vorn::HttpProxyDup().s, nullptr);
}

// --- Asynchronous form ---

struct AsyncSeen {
  int calls = 0;
  bool ok = false;
  int status = 0;
  std::string body;
  void* thread = nullptr;
};

void OnAsync(AsyncSeen* s, vorn::HttpAsyncResult r) {
  s->calls++;
  s->ok = r.ok;
  s->status = r.rsp->status;
  s->body = Body(*r.rsp);
  s->thread = base::PlatThreadId();
}

bool DrainUntil(const int* calls, int ms) {
  for (int i = 0; i < ms / 5 && *calls == 0; i++) {
    vorn::ExecDrain();
    usleep(5000);
  }
  vorn::ExecDrain();
  return *calls > 0;
}

class HttpAsync : public ::testing::Test {
 protected:
  void SetUp() override {
    vorn::ExecInit();
    vorn::ExecSetWake(base::Func0{});
  }
  void TearDown() override { vorn::ExecShutdown(); }
};

TEST_F(HttpAsync, DeliversOnTheMainThreadOnce) {
  TestHttpServer server([](const TestHttpRequest& r, TestHttpConn& c) { c.Respond(200, r.Header("X-Copy")); });
  AsyncSeen seen;
  std::string url = server.Url("/a");
  std::string value = "copied";
  vorn::HttpHeader headers[] = {{"X-Copy", S(value)}};
  vorn::HttpReq req;
  req.url = S(url);
  req.headers = headers;
  req.headerCount = 1;
  ASSERT_TRUE(vorn::HttpSendAsync(req, base::MakeFunc1(OnAsync, &seen)));
  url.assign(url.size(), 'x');  // the job holds its own copies
  value.assign(value.size(), 'y');
  ASSERT_TRUE(DrainUntil(&seen.calls, 10000));
  EXPECT_EQ(seen.calls, 1);
  EXPECT_TRUE(seen.ok);
  EXPECT_EQ(seen.status, 200);
  EXPECT_EQ(seen.body, "copied");
  EXPECT_EQ(seen.thread, base::PlatThreadId());
}

TEST_F(HttpAsync, RefusesSinksReadersAndMissingCallbacks) {
  AsyncSeen seen;
  vorn::HttpReq req;
  req.url = "http://127.0.0.1:9/";
  req.sink = ToSink;
  EXPECT_FALSE(vorn::HttpSendAsync(req, base::MakeFunc1(OnAsync, &seen)));
  req.sink = nullptr;
  req.bodyReader = ReadSource;
  EXPECT_FALSE(vorn::HttpSendAsync(req, base::MakeFunc1(OnAsync, &seen)));
  req.bodyReader = nullptr;
  EXPECT_FALSE(vorn::HttpSendAsync(req, base::Func1<vorn::HttpAsyncResult>{}));
  vorn::ExecWaitIdle(50);
  EXPECT_EQ(seen.calls, 0);
}

TEST_F(HttpAsync, KeepsTheRequestsTimeout) {
  TestHttpServer server([](const TestHttpRequest&, TestHttpConn& c) { c.Sleep(60000); });
  AsyncSeen seen;
  std::string url = server.Url("/stall");
  vorn::HttpReq req;
  req.url = S(url);
  req.timeoutMs = 1000;
  ASSERT_TRUE(vorn::HttpSendAsync(req, base::MakeFunc1(OnAsync, &seen)));
  // Well before the 15 s default would end it.
  ASSERT_TRUE(DrainUntil(&seen.calls, 9000));
  EXPECT_FALSE(seen.ok);
}

}  // namespace
