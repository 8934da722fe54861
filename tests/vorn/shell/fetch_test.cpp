// Fetch against stand-in servers on 127.0.0.1 that each test starts and stops: the redirect rules
// (method rewriting, same-origin replay only, no HTTPS downgrade, the limit of 10), the headers
// as sent, the 8 MiB cap on both bodies (a long response cut while it arrives), transfers that
// break or stall, refusals before any connection, and the script's fetch and response object.

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>
#include <vector>

#include "click_host.h"
#include "http_test_server.h"
#include "shell_test_util.h"
#include "tools/https_test_front.h"
#include "vorn/base/exec.h"
#include "vorn/base/http.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/shell/capabilities.h"
#include "vorn/shell/fetch.h"

namespace vorn {
namespace {

using shell_test::S;
using shell_test::Str;

// Eight of these make the 8388608 bytes that the limit messages quote.
constexpr int kMiB = 1 << 20;

// Answers by path: redirects of every kind, hop chains, bodies of a given size, and an echo.
struct FetchStandIn {
  std::string other;  // the base URL of a second origin, for cross-origin redirects
  // The handler captures this, so the object must stay where it was built. Members are destroyed
  // in reverse order, so server goes before the string its handler reads.
  TestHttpServer server{[this](const TestHttpRequest& r, TestHttpConn& c) { Answer(r, c); }};

  // The tests depend on these exact targets, and the first match answers. Anything unknown falls
  // through to the echo, which therefore needs no entry of its own.
  void Answer(const TestHttpRequest& r, TestHttpConn& c) {
    const std::string& t = r.target;
    // Most targets passed here are bare paths, so the client must resolve Location against the URL
    // it just asked for.
    auto redirect = [&](int status, const std::string& to) { c.Respond(status, "", "Location: " + to + "\r\n"); };
    if (t == "/post302" || t == "/auth302") return redirect(302, "/echo");
    if (t == "/put307") return redirect(307, "/echo");
    if (t == "/see303") return redirect(303, "/echo");
    if (t == "/cross307" || t == "/crossget") return redirect(t == "/cross307" ? 307 : 302, other + "/echo");
    // A redirect status without a Location header, which the client has to report instead of
    // following.
    if (t == "/nolocation") return (void)c.Respond(302, "");
    if (t.rfind("/hop/", 0) == 0) {
      // Skips the five characters of "/hop/". The number is the count of redirects still to come,
      // so "/hop/2" leads through "/hop/1" to "/hop/0", which answers 200 after three requests.
      int left = std::stoi(t.substr(5));
      if (left == 0) return (void)c.Respond(200, "end");
      return redirect(302, "/hop/" + std::to_string(left - 1));
    }
    if (t.rfind("/bytes/", 0) == 0) {
      uint64_t n = std::stoull(t.substr(7));
      // The head is written by hand so that the declared length is exactly n, and the body follows
      // only if the head went out.
      if (c.Write("HTTP/1.1 200 X\r\nContent-Length: " + std::to_string(n) + "\r\n\r\n")) TestHttpWriteBytes(c, 0, n);
      return;
    }
    // The reply names the method and body that arrived, so a test can see from the response alone
    // what a redirect did to the request: "GET:" or "PUT:data".
    c.Respond(200, r.method + ":" + r.body);
  }
  std::string Url(const std::string& path) const { return server.Url(path); }
};

Capabilities Loopback() {
  Capabilities caps;
  caps.AddNetworkHost(S("127.0.0.1"));
  return caps;
}

// Holds its own copies, so a test can go on reading it after the request and result are gone.
struct Sent {
  bool ok = false;
  int status = 0;
  std::string url, body, error;
};

// Runs one blocking fetch. An empty method or body leaves the request's field unset, which is how
// the tests reach the defaults.
Sent Send(const std::string& url, const std::string& method = "",
          std::vector<std::pair<std::string, std::string>> headers = {}, const std::string& body = "",
          const Capabilities& caps = Loopback()) {
  shell::FetchRequest request;
  request.url = base::StrDup(S(url));
  if (!method.empty()) request.method = base::StrDup(S(method));
  if (!body.empty()) request.body = base::StrDup(S(body));
  // AddHeader can refuse a header, and a silent refusal would make later checks of the sent
  // headers misleading.
  for (auto& [n, v] : headers) EXPECT_TRUE(request.AddHeader(S(n), S(v)));
  shell::FetchResult result;
  Sent sent;
  sent.ok = shell::FetchSend(request, caps, &result);
  // Status, URL, body and error are copied whether or not the fetch succeeded, since tests also
  // check that a failure leaves the status at 0 and the body empty.
  sent.status = result.status;
  sent.url = Str(result.url);
  sent.body = std::string((const char*)result.body.els, (size_t)result.body.len);
  sent.error = Str(result.error);
  return sent;
}

TEST(ShellFetch, RedirectsRewriteTheMethodAndKeepSameOriginRequests) {
  FetchStandIn a, b;
  // Same host, different port: enough to make b another origin.
  a.other = "http://127.0.0.1:" + std::to_string(b.server.port());
  // A POST answered by a same-origin 302 is sent again as GET, without its body and content
  // headers; the other caller headers stay.
  Sent post = Send(a.Url("/post302"), "POST", {{"Content-Type", "text/plain"}, {"X-Keep", "1"}}, "payload");
  EXPECT_TRUE(post.ok) << post.error;
  EXPECT_EQ(post.body, "GET:");
  EXPECT_EQ(post.url, a.Url("/echo"));
  auto requests = a.server.Requests();
  // Two requests are expected, the POST and its follow-up. The ASSERT protects the indexing below.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].body, "payload");
  // Header gives an empty string for a header that was not sent. Content headers must go with the
  // body, or the GET would describe a payload it doesn't have.
  EXPECT_EQ(requests[1].Header("Content-Type"), "");
  EXPECT_EQ(requests[1].Header("Content-Length"), "");
  EXPECT_EQ(requests[1].Header("X-Keep"), "1");
  // A same-origin 307 keeps method and body; 303 turns a PUT into a GET.
  EXPECT_EQ(Send(a.Url("/put307"), "PUT", {}, "data").body, "PUT:data");
  EXPECT_EQ(Send(a.Url("/see303"), "PUT", {}, "data").body, "GET:");
  // Authorization goes along a same-origin redirect.
  Sent auth = Send(a.Url("/auth302"), "GET", {{"Authorization", "Bearer t"}});
  EXPECT_TRUE(auth.ok) << auth.error;
  EXPECT_EQ(a.server.Requests().back().Header("Authorization"), "Bearer t");
  // A cross-origin GET without caller headers is followed.
  Sent cross = Send(a.Url("/crossget"));
  EXPECT_TRUE(cross.ok) << cross.error;
  EXPECT_EQ(cross.url, b.Url("/echo"));
  // Of all the fetches above, only the last may reach b.
  EXPECT_EQ(b.server.RequestCount(), 1);
}

// Both origins are granted, so every refusal in the table is due to what would be replayed. The
// reasons have an order: a request with both Authorization and another header is reported for
// Authorization, even when the name is written in lower case.
TEST(ShellFetch, CrossOriginRedirectsNeverReplayARequest) {
  FetchStandIn a, b;
  a.other = "http://127.0.0.1:" + std::to_string(b.server.port());
  std::string from = a.Url("/cross307"), fromGet = a.Url("/crossget"), to = b.Url("/echo");
  struct Case {
    std::string url, method;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string error;
  } cases[] = {
      {from,
       "PUT",
       {},
       "cross-origin redirect from " + from + " to " + to + " refused because it would replay a PUT request"},
      {fromGet,
       "GET",
       {{"authorization", "secret"}, {"X-A", "1"}},
       "cross-origin redirect from " + fromGet + " to " + to + " refused because the request carries Authorization"},
      {fromGet,
       "GET",
       {{"X-A", "1"}},
       "cross-origin redirect from " + fromGet + " to " + to +
           " refused because caller-supplied request headers would be replayed"},
      {a.Url("/nolocation"), "GET", {}, "redirect from " + a.Url("/nolocation") + " has no valid Location header"},
  };
  for (const Case& c : cases) {
    // Only the PUT carries a body.
    Sent sent = Send(c.url, c.method, c.headers, c.method == "PUT" ? "body" : "");
    EXPECT_FALSE(sent.ok) << c.url;
    // The 302 or 307 that led to the refusal is not passed on as the fetch's status.
    EXPECT_EQ(sent.status, 0);
    EXPECT_EQ(sent.error, c.error);
  }
  EXPECT_EQ(b.server.RequestCount(), 0) << "no refused hop reached the other origin";
  // A redirect to a host the grants do not hold is refused as a target.
  Capabilities only;
  // Grants exactly the first URL, port included. The first hop passes, and the second fails
  // because its port and path are not covered, which shows that grants are checked again for each
  // target.
  only.AddHttpRequest(HttpRequestGrant(S("127.0.0.1"))
                          .Scheme(S("http"))
                          .AddMethod(S("GET"))
                          .AddPath(S("/crossget"))
                          .Port((u16)a.server.port()));
  Sent refused = Send(fromGet, "GET", {}, "", only);
  EXPECT_EQ(refused.error.rfind("redirect target refused: HTTP request GET " + to + " is not granted", 0), 0u)
      << refused.error;
  EXPECT_EQ(b.server.RequestCount(), 0);
}

// "/hop/10" takes 10 redirects and 11 requests. "/hop/11" also makes 11 requests, down to
// "/hop/1", whose redirect would be the eleventh and is refused before "/hop/0" is asked for.
// Hence 22 in all.
TEST(ShellFetch, TenRedirectsAreFollowedAndTheEleventhRefused) {
  FetchStandIn a;
  Sent ten = Send(a.Url("/hop/10"));
  EXPECT_TRUE(ten.ok) << ten.error;
  EXPECT_EQ(ten.body, "end");
  EXPECT_EQ(ten.url, a.Url("/hop/0"));
  Sent eleven = Send(a.Url("/hop/11"));
  EXPECT_FALSE(eleven.ok);
  EXPECT_EQ(eleven.error, "fetch exceeded the 10 redirect limit");
  EXPECT_EQ(a.server.RequestCount(), 11 + 11);
}

TEST(ShellFetch, HttpsIsNeverDowngradedByARedirect) {
  TestCertificates certs;
  ASSERT_TRUE(certs.Make());
  // Would answer 200 if asked, so its request count of 0 at the end proves that the refusal came
  // before the hop.
  TestHttpServer plain([](const TestHttpRequest&, TestHttpConn& c) { c.Respond(200, "plain"); });
  std::string downgrade = plain.Url("/x");
  // Speaks plain HTTP behind the TLS front. "/up" redirects by path and so stays on https; any
  // target other than the two named here is sent to the plain server.
  TestHttpServer backend([&](const TestHttpRequest& r, TestHttpConn& c) {
    if (r.target == "/up") return (void)c.Respond(302, "", "Location: /secure\r\n");
    if (r.target == "/secure") return (void)c.Respond(200, "secure");
    c.Respond(302, "", "Location: " + downgrade + "\r\n");
  });
  TestHttpsFront front(backend.port(), certs);
  // Makes the client accept the front's test certificate. The setting belongs to the process, not
  // to one fetch.
  HttpSetCaFileForTest(S(certs.caPem));
  Sent secure = Send(front.Url("/up"));
  EXPECT_TRUE(secure.ok) << secure.error;
  EXPECT_EQ(secure.body, "secure");
  Sent down = Send(front.Url("/down"));
  // Reset before the checks and before the certificate files are removed, so no later fetch is
  // pointed at a file that is gone.
  HttpSetCaFileForTest(base::Str());
  certs.Remove();
  EXPECT_FALSE(down.ok);
  EXPECT_EQ(down.error,
            "redirect from " + front.Url("/down") + " to " + downgrade + " refused because it is an HTTPS downgrade");
  EXPECT_EQ(plain.RequestCount(), 0);
}

TEST(ShellFetch, TheDefaultUserAgentComesLastUnlessTheCallerSetsOne) {
  TestHttpServer server([](const TestHttpRequest&, TestHttpConn& c) { c.Respond(200, "ok"); });
  ASSERT_TRUE(Send(server.Url("/"), "GET", {{"X-First", "1"}}).ok);
  // The odd spelling shows that the caller's User-Agent is recognised whatever its case.
  ASSERT_TRUE(Send(server.Url("/"), "GET", {{"uSeR-aGeNt", "mine/2"}}).ok);
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Header("User-Agent"), "vorn-shell/0.7.3");
  // Start at -1 so that a header which never arrived fails the checks below instead of passing as
  // index 0.
  int first = -1, agent = -1;
  for (int i = 0; i < (int)requests[0].headers.size(); i++) {
    if (requests[0].headers[i].first == "X-First") first = i;
    if (requests[0].headers[i].first == "User-Agent") agent = i;
  }
  EXPECT_GE(first, 0);
  EXPECT_GT(agent, first) << "the default follows the caller's headers";
  int agents = 0;
  // Adds one for every match in any case, because a default sent beside the caller's own header
  // would otherwise go unnoticed.
  for (auto& h : requests[1].headers) agents += strcasecmp(h.first.c_str(), "user-agent") == 0;
  EXPECT_EQ(agents, 1);
  EXPECT_EQ(requests[1].Header("User-Agent"), "mine/2");
}

TEST(ShellFetch, BodiesAreCappedAtEightMiB) {
  FetchStandIn a;
  // Exactly the limit is still allowed; one byte more, as below, is not.
  Sent exact = Send(a.Url("/bytes/" + std::to_string(8 * kMiB)));
  EXPECT_TRUE(exact.ok) << exact.error;
  EXPECT_EQ(exact.body.size(), (size_t)(8 * kMiB));
  // Compares with the generated pattern, so lost or reordered chunks are caught as well as a wrong
  // length.
  EXPECT_EQ(exact.body, TestHttpBytes(0, 8 * kMiB));
  std::string over = a.Url("/bytes/" + std::to_string(8 * kMiB + 1));
  Sent more = Send(over);
  EXPECT_FALSE(more.ok);
  EXPECT_EQ(more.error, "response body from " + over + " exceeded the 8388608 byte limit");
  // An oversized response yields no partial body.
  EXPECT_TRUE(more.body.empty());
  Sent upload = Send(a.Url("/echo"), "POST", {}, std::string(8 * kMiB + 1, 'x'));
  EXPECT_EQ(upload.error, "fetch request body exceeded the 8388608 byte limit");
  // The two requests are the exact and the oversized download. The upload is measured before a
  // connection is made.
  EXPECT_EQ(a.server.RequestCount(), 2) << "the oversized upload never left";
}

// The server sends 9 MiB of a 16 MiB body and holds the rest until the test has its answer: the
// fetch fails before the body could end, so the cut came while the body arrived.
TEST(ShellFetch, ALongResponseIsCutWhileItArrives) {
  // The lambda refers to server inside its own initialiser. That works because the handler runs
  // only when a request arrives, after construction.
  TestHttpServer server([&](const TestHttpRequest&, TestHttpConn& c) {
    if (!c.Write("HTTP/1.1 200 X\r\nContent-Length: " + std::to_string(16 * kMiB) + "\r\n\r\n")) return;
    // 9 MiB is past the 8 MiB cap but well short of the declared 16 MiB, so the client holds
    // enough to fail without having seen the end.
    if (!TestHttpWriteBytes(c, 0, 9 * kMiB)) return;
    if (server.WaitRelease()) TestHttpWriteBytes(c, 9 * kMiB, 7 * kMiB);
  });
  std::string url = server.Url("/slow");
  Sent cut = Send(url);
  // Must come after Send has returned, or the rest of the body could arrive and the test would no
  // longer show an early cut. It also lets the waiting handler finish.
  server.Release();
  EXPECT_FALSE(cut.ok);
  EXPECT_EQ(cut.error, "response body from " + url + " exceeded the 8388608 byte limit");
}

TEST(ShellFetch, BrokenAndStalledTransfersFail) {
  TestHttpServer server([&](const TestHttpRequest& r, TestHttpConn& c) {
    // Promises 1000 bytes and sends 300, so both targets leave the body incomplete. "/stall" then
    // keeps the connection open in silence, and other targets close it.
    c.Write("HTTP/1.1 200 X\r\nContent-Length: 1000\r\n\r\n" + std::string(300, 'a'));
    if (r.target == "/stall") {
      server.WaitRelease();
      return;
    }
    c.Close();
  });
  // Shortens the wait for the stalled transfer, which nothing else would end while the handler is
  // held.
  shell::FetchSetTimeoutForTests(1000);
  Sent closed = Send(server.Url("/close"));
  Sent stalled = Send(server.Url("/stall"));
  shell::FetchSetTimeoutForTests(0);
  // Released only after the stalled fetch has given up; an earlier release would end the stall
  // from the server's side and leave the timeout untested.
  server.Release();
  EXPECT_FALSE(closed.ok);
  EXPECT_EQ(closed.error, "fetching " + server.Url("/close") + " failed");
  EXPECT_FALSE(stalled.ok);
  // A timeout of this kind reads the same as a broken connection. The separate "timed out" text
  // belongs to a request's own deadline.
  EXPECT_EQ(stalled.error, "fetching " + server.Url("/stall") + " failed");
}

TEST(ShellFetch, AnUngrantedRequestIsRefusedBeforeAnyConnection) {
  TestHttpServer server([](const TestHttpRequest&, TestHttpConn& c) { c.Respond(200, "no"); });
  // Empty capabilities grant nothing, so even the loopback server, which is up and ready to
  // answer, must see no request.
  Capabilities none;
  std::string url = server.Url("/");
  Sent refused = Send(url, "GET", {}, "", none);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.error, "HTTP request GET " + url +
                               " is not granted; add it to capabilities.network.hosts or capabilities.network.http");
  // Runs with the loopback grant, so the scheme is what gets it refused.
  Sent bad = Send("ftp://127.0.0.1/");
  EXPECT_EQ(bad.error, "fetch URL must use http or https");
  EXPECT_EQ(server.RequestCount(), 0);
}

TEST(ShellFetch, ChecksOfMethodsHeadersAndOrigins) {
  // A method is an HTTP token of any case: letters, digits and the listed punctuation. Empty text,
  // spaces, parentheses and non-ASCII letters fail.
  const std::pair<const char*, bool> tokens[] = {{"GET", true}, {"m-search", true}, {"A!#$%&'*+.^_`|~9", true},
                                                 {"", false},   {"GE T", false},    {"a(b", false},
                                                 {"é", false}};
  for (auto [text, ok] : tokens) EXPECT_EQ(shell::FetchIsHttpMethod(S(text)), ok) << text;
  EXPECT_TRUE(shell::FetchHeaderIsValid(S("X-A"), S("tab\tok")));
  // A line break in a value would let it start a header of its own on the wire, while a tab is
  // legal inside one.
  EXPECT_FALSE(shell::FetchHeaderIsValid(S("X-A"), S("line\nbreak")));
  // The explicit length of 4 takes in the zero byte, which a length counted from the C string
  // would leave out.
  EXPECT_FALSE(shell::FetchHeaderIsValid(S("X-A"), base::Str("nul\0", 4)));
  EXPECT_FALSE(shell::FetchHeaderIsValid(S("X A"), S("v")));
  // These belong to the connection or its framing, which the client manages itself. The mixed
  // spellings show that case doesn't matter.
  for (const char* name : {"Host", "CONNECTION", "content-length", "Transfer-Encoding", "te", "Trailer", "upgrade",
                           "Expect", "Proxy-Authorization", "proxy-authenticate"}) {
    EXPECT_TRUE(shell::FetchHeaderIsProhibited(S(name))) << name;
  }
  EXPECT_FALSE(shell::FetchHeaderIsProhibited(S("authorization")));
  // Scheme and host compare without case, and a missing port counts as the scheme's default, so
  // https with and without 443 is one origin. Text that doesn't parse has no origin and matches
  // nothing.
  const std::tuple<const char*, const char*, bool> origins[] = {
      {"HTTPS://Example.com/a", "https://example.com:443/b", true},
      {"http://h/", "http://h:80/x", true},
      {"http://h/", "https://h/", false},
      {"http://h:8080/", "http://h/", false},
      {"http://h/", "nonsense", false},
  };
  for (auto [a, b, same] : origins) EXPECT_EQ(shell::FetchSameOrigin(S(a), S(b)), same) << a << " " << b;
  for (int status : {301, 302, 303, 307, 308}) EXPECT_TRUE(shell::FetchFollowsLocation(status));
  // 304 and its neighbours lie in the 3xx range but are not followed, so a range check would be
  // wrong here.
  for (int status : {200, 300, 304, 305, 306}) EXPECT_FALSE(shell::FetchFollowsLocation(status));
}

// --- The asynchronous form, as text view images use it ---

struct AsyncOutcome {
  // Counted instead of flagged, so that a second answer would show.
  int calls = 0;
  int status = 0;
  std::string body, error;
};
// Copies all it needs during the call, so the outcome holds no pointer into the result afterwards.
void OnAsync(AsyncOutcome* out, const shell::FetchResult* result) {
  out->calls++;
  out->status = result->status;
  out->body = std::string((const char*)result->body.els, (size_t)result->body.len);
  out->error = Str(result->error);
}
bool CancelAlways(void*) { return true; }

// Starts the request and then drains the executor on this thread until the callback has run. The
// callback writes into out, which is why the wait takes place here, while out is alive. When the
// start is refused, the loop is skipped and calls stays 0.
AsyncOutcome RunAsync(shell::FetchRequest& request, const Capabilities& caps, bool* started) {
  AsyncOutcome out;
  *started = shell::FetchSendAsync(request, caps, base::MakeFunc1(&OnAsync, &out));
  // Bounded by rounds and not by a clock: up to 30000 sleeps of a millisecond, at least half a
  // minute. A pinned clock therefore can't make it run forever.
  for (int i = 0; *started && out.calls == 0 && i < 30000; i++) {
    ExecDrain();
    if (out.calls == 0) usleep(1000);
  }
  return out;
}

TEST(ShellFetch, TheAsynchronousFormFollowsRedirectsAndAnswersOnce) {
  // Comes before any asynchronous send, since the answers are delivered by draining the executor.
  ExecInit();
  FetchStandIn a;
  shell::FetchRequest request;
  request.url = base::StrDup(S(a.Url("/hop/2")));
  bool started = false;
  AsyncOutcome ok = RunAsync(request, Loopback(), &started);
  ASSERT_TRUE(started);
  EXPECT_EQ(ok.calls, 1);
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body, "end");
  // The same request object serves every run that follows, with only one condition changed at a
  // time. A cancel function that says yes at once makes the outcome independent of timing.
  request.cancel = shell::FetchCancel{&CancelAlways, nullptr};
  AsyncOutcome cancelled = RunAsync(request, Loopback(), &started);
  EXPECT_EQ(cancelled.error, "fetching " + a.Url("/hop/2") + " was cancelled");
  // Cleared so that the next failure can come only from the deadline.
  request.cancel = shell::FetchCancel{};
  request.deadline = 0.001;  // long past on the kit clock
  // Pins the clock at 10, far beyond the deadline of 0.001, so the request is late from the start
  // without any waiting.
  TimeNowPin(10);
  AsyncOutcome late = RunAsync(request, Loopback(), &started);
  // Unpinned right after the run, so that nothing later sees a frozen clock.
  TimeNowUnpin();
  EXPECT_EQ(late.error, "fetching " + a.Url("/hop/2") + " timed out");
  request.deadline = 0;
  Capabilities none;
  // Taken after the earlier runs, whose requests are in the count too.
  int before = a.server.RequestCount();
  AsyncOutcome refused = RunAsync(request, none, &started);
  EXPECT_FALSE(started) << "a refused URL does not start and calls nothing";
  EXPECT_EQ(refused.calls, 0);
  EXPECT_EQ(a.server.RequestCount(), before);
}

// The send replacement stands in for the client on both walks: it sees every hop with the
// client's redirects off and the body cap set, and its answers are walked like the network's.
std::vector<std::string> gCannedSeen;
// Logs each hop as one string of URL, redirect flag and body cap, so a whole walk can be compared
// at once. A URL that is neither the start nor the failing one gets the final 201.
bool CannedSend(const HttpReq& req, HttpRsp* rsp) {
  std::string url(req.url.s, (size_t)req.url.len);
  gCannedSeen.push_back(url + (req.noRedirect ? " noredirect" : "") + " max=" + std::to_string(req.maxBody));
  if (url == "http://canned.test/start") {
    // Answers with a redirect that the caller must walk itself, which leads to a second call of
    // this function.
    rsp->status = 308;
    rsp->location = base::StrDup(S("http://canned.test/end"));
    return true;
  }
  // False stands for a transfer that failed, with no response to read.
  if (url == "http://canned.test/down") return false;
  rsp->status = 201;
  const char body[] = "canned";
  // Six bytes leave out the terminating zero that the array also holds.
  u8* at = rsp->body.AppendBlanks(6);
  memcpy(at, body, 6);
  return true;
}

TEST(ShellFetch, TheSendReplacementAnswersBothWalks) {
  ExecInit();
  // The log is a global and may hold entries from an earlier run of this test in the same process.
  gCannedSeen.clear();
  shell::FetchSetHttpSendForTests(&CannedSend);
  Capabilities caps;
  // The replacement takes the place of the network, not of the checks: the host still needs a
  // grant.
  caps.AddNetworkHost(S("canned.test"));
  Sent sync = Send("http://canned.test/start", "GET", {}, "", caps);
  Sent down = Send("http://canned.test/down", "GET", {}, "", caps);
  shell::FetchRequest request;
  request.url = base::StrDup(S("http://canned.test/start"));
  bool started = false;
  AsyncOutcome async = RunAsync(request, caps, &started);
  // Removed before the first check, because the ASSERT further down may leave the test early and
  // later tests need the real client.
  shell::FetchSetHttpSendForTests(nullptr);
  EXPECT_TRUE(sync.ok) << sync.error;
  EXPECT_EQ(sync.status, 201);
  EXPECT_EQ(sync.url, "http://canned.test/end");
  EXPECT_EQ(sync.body, "canned");
  EXPECT_EQ(down.error, "fetching http://canned.test/down failed");
  ASSERT_TRUE(started);
  EXPECT_EQ(async.calls, 1);
  EXPECT_EQ(async.status, 201);
  EXPECT_EQ(async.body, "canned");
  // Two hops for the blocking walk, one for the failing URL, then the same two for the
  // asynchronous walk. Equal entries show that both walks set the flag and the cap in the same
  // way.
  std::vector<std::string> expected = {
      "http://canned.test/start noredirect max=8388608", "http://canned.test/end noredirect max=8388608",
      "http://canned.test/down noredirect max=8388608", "http://canned.test/start noredirect max=8388608",
      "http://canned.test/end noredirect max=8388608"};
  EXPECT_EQ(gCannedSeen, expected);
}

// --- The script's fetch ---

struct ScriptFetch {
  shell_test::ClickHost c;
  FetchStandIn a;
  // A script has no way to pass capabilities with its call; its fetch is judged by the host's
  // policy, so the grant goes there.
  ScriptFetch() { c.host.policy->capabilities.AddNetworkHost(S("127.0.0.1")); }
};

TEST(ShellFetch, AScriptFetchResolvesWithTheResponseObject) {
  ScriptFetch f;
  std::string url = f.a.Url("/echo");
  // Await's second argument is an expression over the settled value v. In its answer "ok:" marks a
  // resolved promise, "err:" a rejected one and "threw:" an exception at the call itself.
  EXPECT_EQ(f.c.Await("fetch('" + url + "', { method: 'post', body: 'hi', headers: { 'X-A': 'b' } })",
                      "[v.status, v.ok, v.url, Object.isFrozen(v)].join(',')"),
            "ok:200,true," + url + ",true");
  auto last = f.a.server.Requests().back();
  EXPECT_EQ(last.method, "POST") << "the method is sent upper-cased";
  EXPECT_EQ(last.body, "hi");
  EXPECT_EQ(last.Header("X-A"), "b");
  // Without options the fetch is a GET with no body, so the echo ends at the colon.
  EXPECT_EQ(f.c.Await("fetch('" + url + "').then((r) => r.text())"), "ok:GET:");
  // The lower-level call takes headers as a flat list of names and values. The last name has no
  // value and must be dropped. The echo "PUT:AB" comes back as bytes, and to_string gives 80 for
  // 'P' because a char is promoted to an integer.
  EXPECT_EQ(f.c.Await("__fetch_send('" + url +
                          "', 'put', ['X-B', 'c', 'X-Unpaired'], new Uint8Array([65, 66]))"
                          ".then((r) => r.bytes())",
                      "Array.from(v).join(',')"),
            "ok:" + std::to_string('P') + ",85,84,58,65,66");
  EXPECT_EQ(f.a.server.Requests().back().Header("X-Unpaired"), "");
  // Tests the type as well as the size, since a Uint8Array would also report a byteLength of 3.
  EXPECT_EQ(f.c.Await("fetch('" + f.a.Url("/bytes/3") + "').then((r) => r.arrayBuffer())",
                      "(v instanceof ArrayBuffer) + ':' + v.byteLength"),
            "ok:true:3");
  // The echo's "GET:" is the text that fails to parse, which is why the error names that token.
  EXPECT_EQ(f.c.Await("fetch('" + url + "').then((r) => r.json())"), "err:unexpected token: 'GET'")
      << "a body that is no JSON rejects json()";
  EXPECT_EQ(f.c.Await("fetch('" + f.a.Url("/hop/11") + "')"), "err:fetch exceeded the 10 redirect limit");
  // Every fetch above has settled, including the failed ones, so no task may be left in the
  // runtime.
  EXPECT_EQ(f.c.host.runtime->impl->tasks.len, 0);
}

// What a stand-in reads of a script's fetch: the framing (Host, the body's length) and the
// decoding the client does for it, then the script's headers in its order and the default
// User-Agent last; no form Content-Type under a JSON or binary body, no Accept the script did not
// give; a Content-Type it gives is sent as given, once.
TEST(ShellFetch, AScriptFetchSendsOnlyItsOwnHeadersInItsOrder) {
  ScriptFetch f;
  std::string url = f.a.Url("/echo");
  using Names = std::vector<std::string>;
  struct Case {
    std::string options;
    // The complete list of header names in wire order, so a header the client added unasked fails
    // the comparison just as a missing one does.
    Names names;
    std::string contentType;
  } cases[] = {
      {"{ method: 'POST', body: '{\"a\":1}', headers: { 'X-First': '1', 'X-Second': '2' } }",
       {"Host", "Accept-Encoding", "Content-Length", "X-First", "X-Second", "User-Agent"},
       ""},
      {"{ method: 'PUT', body: new Uint8Array([0, 1, 2]) }",
       {"Host", "Accept-Encoding", "Content-Length", "User-Agent"},
       ""},
      {"{ method: 'POST', body: 'a=1', headers: { 'Content-Type': 'text/plain', 'Accept': 'text/csv' } }",
       {"Host", "Accept-Encoding", "Content-Length", "Content-Type", "Accept", "User-Agent"},
       "text/plain"},
      {"{ headers: { 'X-First': '1' } }", {"Host", "Accept-Encoding", "X-First", "User-Agent"}, ""},
  };
  for (const Case& c : cases) {
    // Waits for the response, so the request is sure to be recorded before it is read back.
    EXPECT_EQ(f.c.Await("fetch('" + url + "', " + c.options + ").then((r) => r.status)"), "ok:200") << c.options;
    TestHttpRequest seen = f.a.server.Requests().back();
    Names names;
    for (const auto& h : seen.headers) names.push_back(h.first);
    EXPECT_EQ(names, c.names) << c.options;
    // Empty where the script gave no type. Together with the list of names this shows that a given
    // type is sent once and unchanged.
    EXPECT_EQ(seen.Header("Content-Type"), c.contentType) << c.options;
    EXPECT_EQ(seen.Header("User-Agent"), "vorn-shell/0.7.3") << c.options;
  }
}

// These mistakes are known before any I/O, so they throw from the call ("threw:") and don't come
// back as a rejected promise ("err:"), as the redirect limit does.
TEST(ShellFetch, AScriptFetchRefusesAtTheCall) {
  ScriptFetch f;
  std::string url = f.a.Url("/echo");
  // Option names, header values and body types are checked strictly, and an array doesn't pass as
  // an object. The body of 8388609 bytes is one over the cap and is the one RangeError here; the
  // others are TypeErrors.
  const std::pair<std::string, std::string> cases[] = {
      {"fetch('" + url + "', { timeout: 5 })",
       "threw:TypeError: unknown option `timeout` for fetch(url, options); expected method, headers or body"},
      {"fetch('" + url + "', [])", "threw:TypeError: fetch(url, options) expects an options object"},
      {"fetch('" + url + "', { headers: [] })",
       "threw:TypeError: fetch(url, options).headers expects a plain object of string values"},
      {"fetch('" + url + "', { headers: { a: 1 } })",
       "threw:TypeError: fetch(url, options).headers expects string header values"},
      {"fetch('" + url + "', { body: 5 })", "threw:TypeError: fetch(url, options).body expects a string or Uint8Array"},
      {"fetch('" + url + "', { method: 'GE T' })",
       "threw:TypeError: fetch(url, options).method `GE T` is not an HTTP method"},
      {"fetch('" + url + "', { headers: { 'X-A': 'a\\nb' } })",
       "threw:TypeError: fetch(url, options).headers has an invalid header name or value"},
      {"fetch('" + url + "', { headers: { Host: 'evil' } })",
       "threw:TypeError: fetch(url, options).headers may not set `Host`"},
      {"fetch('" + url + "', { body: new Uint8Array(8388609) })",
       "threw:RangeError: fetch request body exceeded the 8388608 byte limit"},
      {"fetch('http://10.0.0.1/')",
       "threw:TypeError: HTTP request GET http://10.0.0.1/ is not granted; add it to capabilities.network.hosts or "
       "capabilities.network.http"},
      {"fetch('nowhere')", "threw:TypeError: invalid URL"},
  };
  int before = f.a.server.RequestCount();
  for (const auto& [call, expected] : cases) EXPECT_EQ(f.c.Await(call), expected) << call;
  // Most calls name a server that is running and granted, so an unchanged count shows that the
  // arguments were refused before anything was sent.
  EXPECT_EQ(f.a.server.RequestCount(), before);
  EXPECT_EQ(f.c.host.runtime->impl->tasks.len, 0) << "no refusal left a task behind";
}

}  // namespace
}  // namespace vorn
