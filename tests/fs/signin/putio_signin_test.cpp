// The put.io sign-in's loopback listener on its port (the test runs name one outside the
// automatic local ports, and CTest gives these tests a lock on it), driven by a "browser" made of the kit's HTTP client
// and answered by the put.io stand-in: the redirect to the authorization page, callbacks with the right and wrong
// state, errors, stray paths, a taken port, a stop while the loop waits (seen through its wait seam) and a client that
// trickles its request.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "base/temp_arena_scope.h"
#include "fs/putio/putio_signin.h"
#include "test_str.h"
#include "vorn/base/http.h"
#include "web_store_stand_ins.h"
#include "web_test_stores.h"

namespace putio_signin_test {
namespace {

struct Page {
  int status = 0;
  std::string body;
  std::string location;
};

// One GET as a browser makes it; follow says whether redirects are followed.
Page Browse(const std::string& url, bool follow) {
  vorn::HttpReq req;
  req.url = S(url);
  req.noRedirect = !follow;
  vorn::HttpRsp rsp;
  Page page;
  if (vorn::HttpSend(req, &rsp)) {
    page.status = rsp.status;
    page.body.assign((const char*)rsp.body.els, (size_t)rsp.body.len);
    page.location = Text(rsp.location);
  }
  vorn::HttpRspFree(&rsp);
  return page;
}

std::string LocalUrl(const std::string& pathAndQuery) {
  return "http://127.0.0.1:" + std::to_string(PutioAuthPort()) + pathAndQuery;
}

struct SignIn : ::testing::Test {
  PutioStandIn io{"unused"};
  TestWebStores stores;
  PutioAuth* auth = nullptr;
  std::thread worker;
  bool ok = false;
  base::Str token;
  char err[512] = "";

  void SetUp() override {
    stores.Origin(kWebOriginPutioApi, io.Origin());
    io.SignInCode("the-code", "fresh-token");
    auth = PutioAuthNew();
    PutioAuthSetApp(auth, "1234", "CLIENTSECRET0123ABCD");
    ASSERT_TRUE(PutioAuthStart(auth, err, sizeof err)) << err;
  }
  void Serve() {
    worker = std::thread([this] { ok = PutioAuthFinish(auth, &token, err, sizeof err); });
  }
  void TearDown() override {
    PutioAuthStop(auth);
    if (worker.joinable()) worker.join();
    PutioAuthFree(auth);
    base::StrFree(token);
  }
  std::string State() { return std::string(auth->state); }
};

TEST_F(SignIn, AuthRedirectsToPutioWithTheEncodedRedirectUriAndState) {
  Serve();
  EXPECT_EQ(Std(PutioAuthOpenUrlTemp(auth)), LocalUrl("/auth?state=" + State()));
  EXPECT_EQ(State().size(), 32u);
  Page page = Browse(Std(PutioAuthOpenUrlTemp(auth)), false);
  EXPECT_EQ(page.status, 302);
  EXPECT_EQ(page.location, io.Origin() + "/v2/oauth2/authenticate?client_id=1234&response_type=code&redirect_uri=" +
                               "http%3A%2F%2Flocalhost%3A" + std::to_string(PutioAuthPort()) + "%2F&state=" + State());
  // A wrong state on /auth is refused and the flow goes on.
  EXPECT_EQ(Browse(LocalUrl("/auth?state=nope"), false).status, 403);
  // The whole round through the stand-in's authorization page ends the flow.
  page = Browse(Std(PutioAuthOpenUrlTemp(auth)), true);
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("<h1>Signed in</h1><p>You can close this page.</p>"), std::string::npos) << page.body;
  worker.join();
  EXPECT_TRUE(ok) << err;
  EXPECT_EQ(Std(token), "fresh-token");
  // The exchange sent the code, the redirect URI and the application's registration.
  std::string form;
  for (const TestHttpRequest& r : io.server().Requests())
    if (r.target == "/v2/oauth2/access_token") form = r.body;
  EXPECT_EQ(form, "grant_type=authorization_code&code=the-code&redirect_uri=http%3A%2F%2Flocalhost%3A" +
                      std::to_string(PutioAuthPort()) + "%2F&client_id=1234&client_secret=CLIENTSECRET0123ABCD");
  // Ended: nothing listens any more.
  EXPECT_EQ(Browse(LocalUrl("/"), false).status, 0);
}

TEST_F(SignIn, CallbacksThatDoNotEndTheFlowAndThoseThatDo) {
  Serve();
  struct Case {
    std::string path;
    int status;
  };
  const Case goOn[] = {
      {"/?code=the-code&state=wrong", 404},  // a wrong state never signs in
      {"/?code=the-code", 404},              // nor a missing one
      {"/favicon.ico", 404},                 // a browser's icon request
      {"/auth?state=" + State() + "x", 403},
  };
  for (const Case& c : goOn) EXPECT_EQ(Browse(LocalUrl(c.path), false).status, c.status) << c.path;
  Page page = Browse(LocalUrl("/?error=access_denied&state=" + State()), false);
  EXPECT_EQ(page.status, 400);
  EXPECT_NE(page.body.find("<title>Sign-in failed</title>"), std::string::npos);
  worker.join();
  EXPECT_FALSE(ok);
  EXPECT_STREQ(err, "Put.io did not allow access: access_denied");
  EXPECT_EQ(token.s, nullptr);
}

TEST_F(SignIn, FailedExchangesAndMissingCodes) {
  struct Case {
    std::string query;
    const char* error;
  };
  const Case cases[] = {
      {"code=wrong-code", "The code is not valid."},
      {"error=" + std::string(201, 'e'), "Put.io did not allow access."},
      {"code=", "Put.io did not allow access."},
      {"code=" + std::string(2049, 'c'), "Put.io did not allow access."},
  };
  bool first = true;
  for (const Case& c : cases) {
    if (!first) {
      // a fresh attempt for every case
      PutioAuthFree(auth);
      auth = PutioAuthNew();
      PutioAuthSetApp(auth, "1234", "CLIENTSECRET0123ABCD");
      ASSERT_TRUE(PutioAuthStart(auth, err, sizeof err)) << err;
    }
    first = false;
    err[0] = 0;
    Serve();
    EXPECT_EQ(Browse(LocalUrl("/?" + c.query + "&state=" + State()), false).status, 400) << c.query.substr(0, 20);
    worker.join();
    EXPECT_FALSE(ok);
    EXPECT_STREQ(err, c.error) << c.query.substr(0, 20);
  }
}

// The port's setting: a whole number from 1 to 65535, anything else the registered 53682.
TEST(SignInPort, TheEnvironmentNamesAWholePortOrTheRegisteredOneHolds) {
  const char* was = getenv(kPutioAuthPortEnv);
  std::string saved = was ? was : "";
  struct Case {
    const char* value;  // null: unset
    int port;
  } cases[] = {{nullptr, 53682},
               {"", 53682},
               {"23682", 23682},
               {"1", 1},
               {"65535", 65535},
               {"0", 53682},
               {"65536", 53682},
               {"-80", 53682},
               {"+80", 53682},
               {" 80", 53682},
               {"80x", 53682},
               {"0x50", 53682},
               {"99999999999999999999", 53682}};
  for (const Case& c : cases) {
    if (c.value) setenv(kPutioAuthPortEnv, c.value, 1);
    else unsetenv(kPutioAuthPortEnv);
    EXPECT_EQ(PutioAuthPort(), c.port) << (c.value ? c.value : "(unset)");
    TempArenaScope scope;
    EXPECT_EQ(Std(PutioAuthRedirectUri()), "http://localhost:" + std::to_string(c.port) + "/");
  }
  if (was) setenv(kPutioAuthPortEnv, saved.c_str(), 1);
  else unsetenv(kPutioAuthPortEnv);
}

TEST_F(SignIn, ATakenPortRefusesToStart) {
  PutioAuth* second = PutioAuthNew();
  char why[128] = "";
  EXPECT_FALSE(PutioAuthStart(second, why, sizeof why));
  EXPECT_STREQ(why, "Could not start the sign-in server.");
  PutioAuthFree(second);
}

// The stop arrives while the loop waits: it ends after the wait it is in, with no new one.
std::mutex gWaitMutex;
std::condition_variable gWaitCv;
int gWaits = 0;
void CountWait(PutioAuth*, int waits) {
  std::lock_guard<std::mutex> g(gWaitMutex);
  gWaits = waits + 1;
  gWaitCv.notify_all();
}

TEST_F(SignIn, AStopEndsTheLoopAfterTheWaitItIsIn) {
  gWaits = 0;
  PutioAuthSetWaitHook(CountWait);
  Serve();
  int atStop;
  {
    std::unique_lock<std::mutex> g(gWaitMutex);
    ASSERT_TRUE(gWaitCv.wait_for(g, std::chrono::seconds(30), [] { return gWaits >= 2; }));
    PutioAuthStop(auth);
    atStop = gWaits;
  }
  worker.join();
  PutioAuthSetWaitHook(nullptr);
  EXPECT_FALSE(ok);
  EXPECT_STREQ(err, "") << "a stop is no failure to report";
  EXPECT_LE(gWaits - atStop, 1) << "at most the wait that had begun as the stop came";
  EXPECT_EQ(auth->listener4.load(), -1);
  EXPECT_EQ(auth->listener6.load(), -1);
}

// The connections' clock for a trickling client: while a client is set, every reading sends
// the next byte of its request head and moves the clock 250 ms on, so that the head trickles in
// at four bytes a second of the clock's time however fast the listener really reads, and the
// listener's 5 s pass in twenty readings. The lock keeps a reading from sending on a socket the
// test is closing.
struct TrickleClock {
  std::mutex m;
  int fd = -1;
  std::string head;
  size_t sent = 0;
  u64 now = 1000000;

  static u64 Read(void* ctx) {
    auto* c = (TrickleClock*)ctx;
    std::lock_guard<std::mutex> g(c->m);
    if (c->fd < 0) return c->now;
    if (c->sent < c->head.size() && send(c->fd, &c->head[c->sent], 1, MSG_NOSIGNAL) == 1) c->sent++;
    c->now += 250;
    return c->now - 250;
  }
  void Trickle(int client, const std::string& bytes) {
    std::lock_guard<std::mutex> g(m);
    fd = client, head = bytes, sent = 0;
  }
  size_t Stop() {
    std::lock_guard<std::mutex> g(m);
    fd = -1;
    return sent;
  }
};

// Everything the listener sends until it closes the connection (30 s at most).
std::string ReadUntilClosed(int fd) {
  std::string got;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, (int)left.count()) != 1) return got + "<still open>";
    char buf[512];
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return got;
    got.append(buf, (size_t)n);
  }
}

TEST_F(SignIn, ATricklingClientCannotHoldTheListener) {
  TrickleClock clock;
  auth->connectionClock = TrickleClock::Read;
  auth->connectionClockCtx = &clock;
  Serve();
  struct {
    std::string head;
    bool answered;
    size_t sent;  // what the listener let in before it answered or cut the connection
  } cases[] = {
      // Twenty bytes: the last one comes at 4.75 s, and the stray path is answered.
      {"GET /xy HTTP/1.1\r\n\r\n", true, 20},
      // A longer head is cut at 5 s, with its 21st byte, and never answered.
      {"GET /other HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", false, 21},
  };
  for (const auto& c : cases) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = TestLoopbackListener::Loopback(PutioAuthPort());
    ASSERT_EQ(connect(fd, (sockaddr*)&a, sizeof a), 0);
    clock.Trickle(fd, c.head);
    std::string got = ReadUntilClosed(fd);
    size_t sent = clock.Stop();
    close(fd);
    EXPECT_EQ(got.rfind("HTTP/1.1 404", 0) == 0, c.answered) << c.head << got;
    if (!c.answered) EXPECT_EQ(got, "") << c.head;
    EXPECT_EQ(sent, c.sent) << c.head;
  }
  // The listener serves the next request.
  EXPECT_EQ(Browse(LocalUrl("/other"), false).status, 404);
}

}  // namespace
}  // namespace putio_signin_test
