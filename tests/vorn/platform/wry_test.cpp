// The web view library over the headless body: ids, queued scripts, geometry conversion,
// custom scheme answers (once, from any thread, made safe), the cookie URL rule, download names
// and target paths, the permission rule and the text helpers.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

#include "test_files.h"
#include "test_str.h"
#include "vorn/base/arena.h"
#include "vorn/base/exec.h"
#include "vorn/platform/headless/headless.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/platform/headless/wry_headless.h"
#include "vorn/platform/wry_native.h"

namespace vorn {
namespace {

// Drives the web view library through its public calls and then reads what the headless body
// recorded, such as the last URL, the evaluated scripts, the bounds and the scheme answers. The
// fixture owns an app and a plain HeadlessNative that serves as parent, and frees the views made
// through Make before the app. Page commits and custom scheme requests are started by the tests
// through the headless calls, so their moment is exact. WrySchemeTest adds a protocol whose host
// answers on the calling thread or from a worker. The download, permission and text groups need no
// view and check functions on plain values.
class WryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    // The library takes its parent as an untyped pointer. Here it is the address of a
    // HeadlessNative, so a test can set native.scale before it makes a view.
    parent = &native;
  }
  void TearDown() override {
    // Views go before the app. The parent is a member of the fixture, so it is still alive while
    // they are freed.
    for (wry::WebView* v : made) wry::WebViewFree(v);
    TestAppFree(app);
  }
  wry::WebView* Make(const wry::WebViewAttributes& a, bool child = true) {
    wry::WebView* v = wry::WebViewNew(parent, &a, child);
    // A failed creation is returned but not recorded, so TearDown frees only real views and
    // made.back() is the last one that was created.
    if (v) made.push_back(v);
    return v;
  }
  App* app = nullptr;
  HeadlessNative native;
  void* parent = nullptr;
  std::vector<wry::WebView*> made;
};

TEST_F(WryTest, ViewsWithoutIdsAreNumberedInCreationOrderAndGivenIdsAreKept) {
  wry::WebViewAttributes a;
  wry::WebView* first = Make(a);
  wry::WebView* second = Make(a);
  a.id = base::Str("sidebar");
  wry::WebView* named = Make(a);
  ASSERT_TRUE(first && second && named);
  // The first number is read back rather than assumed, so the test holds however many views
  // earlier tests in this process have made.
  int n1 = std::stoi(Std(wry::WebViewId(first)));
  EXPECT_EQ(std::stoi(Std(wry::WebViewId(second))), n1 + 1);
  EXPECT_EQ(Std(wry::WebViewId(named)), "sidebar");
  // Std shows a null string as <null>, which keeps it apart from an empty one.
  EXPECT_EQ(Std(wry::WebViewId(nullptr)), "<null>");
}

TEST_F(WryTest, CreationRefusesANullParentOrAttributes) {
  wry::WebViewAttributes a;
  // Make always passes a parent and attributes, so these two calls go to WebViewNew directly.
  EXPECT_EQ(wry::WebViewNew(nullptr, &a, true), nullptr);
  EXPECT_EQ(wry::WebViewNew(parent, nullptr, true), nullptr);
}

TEST_F(WryTest, TheUrlWinsOverHtmlAndAnUnparsableUrlLoadsNothing) {
  wry::WebViewAttributes a;
  a.url = base::Str("http://127.0.0.1:1/page");
  a.html = base::Str("<p>x</p>");
  HeadlessWebView* h = HeadlessWebViewOf(Make(a));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Std(h->lastUrl), "http://127.0.0.1:1/page");
  // A null string here means the HTML was not handed to the body at all.
  EXPECT_EQ(Std(h->lastHtml), "<null>");
  wry::WebView* v = made.back();
  EXPECT_FALSE(wry::WebViewLoadUrl(v, base::Str("not a url")));
  // The one load is that of creation: the refused URL did not reach the body and the page stays as
  // it was.
  EXPECT_EQ(h->loads, 1);
  EXPECT_FALSE(wry::WebViewLoadUrl(nullptr, base::Str("http://127.0.0.1/")));
}

// Records page load events in order. The handler is a plain function pointer, so the object
// travels as user_data and comes back as self.
struct PageLoads {
  std::vector<std::pair<int, std::string>> events;
  static void On(void* self, wry::PageLoadEvent e, base::Str url) {
    static_cast<PageLoads*>(self)->events.push_back({e, Std(url)});
  }
};

TEST_F(WryTest, ScriptsBeforeTheFirstCommitRunOnceInOrderAfterIt) {
  PageLoads loads;
  wry::WebViewAttributes a;
  a.handlers.user_data = &loads;
  a.handlers.on_page_load = &PageLoads::On;
  wry::WebView* v = Make(a);
  ASSERT_NE(v, nullptr);
  int calls = 0;
  // The lambda captures nothing, which lets it convert to a function pointer. The counter reaches
  // it through the context argument instead.
  auto cb = [](void* ctx, base::Str) { (*static_cast<int*>(ctx))++; };
  EXPECT_TRUE(wry::WebViewEval(v, base::Str("a()")));
  EXPECT_TRUE(wry::WebViewEvalWithCallback(v, base::Str("b()"), &calls, cb));
  HeadlessWebView* h = HeadlessWebViewOf(v);
  // Both calls were accepted with true, yet nothing has been committed, so the scripts are only
  // queued.
  EXPECT_EQ(h->evaluated.len, 0);
  HeadlessWebViewCommit(v, base::Str("http://127.0.0.1/one"));
  ASSERT_EQ(h->evaluated.len, 2);
  EXPECT_EQ(Std(h->evaluated[0]), "a()");
  EXPECT_EQ(Std(h->evaluated[1]), "b()");
  EXPECT_EQ(calls, 0);  // queued scripts never report
  ASSERT_EQ(loads.events.size(), 1u);
  EXPECT_EQ(loads.events[0].first, 0);
  HeadlessWebViewCommit(v, base::Str("http://127.0.0.1/two"));
  EXPECT_EQ(h->evaluated.len, 2);  // not run again
  wry::WebViewEvalWithCallback(v, base::Str("c()"), &calls, cb);
  EXPECT_EQ(h->evaluated.len, 3);
  EXPECT_EQ(calls, 1);  // after the commit it runs at once
}

TEST_F(WryTest, PhysicalRectanglesAreDividedByTheParentScale) {
  native.scale = 2;
  wry::WebView* v = Make(wry::WebViewAttributes());
  // The third and sixth numbers are the units of position and size: 0 is physical, 1 is logical.
  // At scale 2 the physical position 20,40 becomes 10,20 and the size 200 by 100 becomes 100 by
  // 50, while the clip keeps its numbers.
  wry::Rect bounds{20, 40, 0, 200, 100, 0};
  wry::Rect clip{20, 40, 1, 50, 30, 1};
  ASSERT_TRUE(wry::WebViewSetClippedBounds(v, bounds, clip));
  HeadlessWebView* h = HeadlessWebViewOf(v);
  EXPECT_EQ(h->bounds.x, 10);
  EXPECT_EQ(h->bounds.y, 20);
  EXPECT_EQ(h->bounds.w, 100);
  EXPECT_EQ(h->bounds.h, 50);
  EXPECT_EQ(h->clip.x, 20);  // logical values are taken as they are
  EXPECT_EQ(h->clip.w, 50);
}

TEST_F(WryTest, ARegionWithNoRectanglesHidesEverythingAndANullOneRemovesTheMask) {
  wry::WebView* v = Make(wry::WebViewAttributes());
  HeadlessWebView* h = HeadlessWebViewOf(v);
  // A valid pointer with a count of 0 is a region that shows nothing, while a null pointer means
  // no region at all. The count is 0 in both cases, so only the pointer tells them apart.
  wry::Rect none{};
  ASSERT_TRUE(wry::WebViewSetVisibleRegion(v, &none, 0));
  EXPECT_TRUE(h->hasRegion);
  EXPECT_TRUE(h->regionApplied);
  EXPECT_EQ(h->region.len, 0);
  ASSERT_TRUE(wry::WebViewSetInputRegion(v, &none, 0));
  EXPECT_FALSE(h->regionApplied);  // the input region leaves the page drawn
  ASSERT_TRUE(wry::WebViewSetVisibleRegion(v, nullptr, 0));
  EXPECT_FALSE(h->hasRegion);
  wry::WebView* top = Make(wry::WebViewAttributes(), false);
  EXPECT_FALSE(wry::WebViewSetVisibleRegion(top, &none, 0));  // a top-level view has no clip container
}

TEST_F(WryTest, SnapshotsOfANullViewAnswerEmptyAtOnce) {
  // The length starts at -1 so that an answer of 0 bytes differs from no answer. The locals are
  // checked right after the call, which works only because the callback runs before
  // WebViewSnapshot returns.
  int calls = 0, length = -1;
  struct Got {
    int* calls;
    int* length;
  } got{&calls, &length};
  auto cb = [](void* ctx, const u8*, int len) {
    Got* g = static_cast<Got*>(ctx);
    (*g->calls)++;
    *g->length = len;
  };
  wry::WebViewSnapshot(nullptr, &got, cb);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(length, 0);
}

// --- Custom schemes ---

struct SchemeHost {
  int calls = 0;
  std::string method, url, body;
  // The fields are status, headers, header count, body and body length. A test fills in what it
  // needs before it sends the request.
  wry::Response response{200, nullptr, 0, nullptr, 0};
  bool onWorker = false;
  bool twice = false;
  static void Handle(void* self, base::Str, const wry::Request* r, wry::RequestResponder* responder) {
    SchemeHost* h = static_cast<SchemeHost*>(self);
    h->calls++;
    h->method = Std(r->method), h->url = Std(r->url);
    // A request without a body has a null pointer. An empty string stands in for it, so assign
    // gets a valid pointer with length 0.
    h->body.assign(reinterpret_cast<const char*>(r->body ? r->body : (const u8*)""), r->body_length);
    if (!h->onWorker) {
      wry::Respond(responder, &h->response);  // delivered at once: the responder is gone
      return;
    }
    std::thread t([responder, h]() {
      wry::Respond(responder, &h->response);
      // A second answer is tried only on the worker, where the first is still waiting for the main
      // thread. On the main thread the responder would already be gone.
      if (h->twice) wry::Respond(responder, &h->response);
    });
    // The join ends both calls to Respond before Handle returns, so the test can count deliveries
    // without racing the thread.
    t.join();
  }
};

class WrySchemeTest : public WryTest {
 protected:
  wry::WebView* MakeWith(SchemeHost* host) {
    wry::CustomProtocol p{base::Str("app"), host, &SchemeHost::Handle};
    wry::WebViewAttributes a;
    a.custom_protocols = &p;
    a.custom_protocol_count = 1;
    return Make(a);
  }
  std::string Header(const HeadlessSchemeAnswer& a, const char* name) {
    for (const wry::Header& h : a.headers)
      if (Std(h.name) == name) return Std(h.value);
    return "<none>";
  }
};

// From a worker the answer waits for the main thread, so a second answer meets the token still
// there and is refused.
TEST_F(WrySchemeTest, AnAnswerFromAWorkerIsDeliveredOnceOnTheMainThread) {
  for (bool worker : {false, true}) {
    SCOPED_TRACE(worker ? "worker" : "main thread");
    // The view lives until TearDown but the host only for this turn of the loop, so the view must
    // get no request after the turn ends.
    SchemeHost host;
    host.onWorker = worker;
    host.twice = worker;
    const char* text = "hello";
    host.response.body = reinterpret_cast<const u8*>(text);
    host.response.body_length = 5;
    wry::WebView* v = MakeWith(&host);
    HeadlessSchemeAnswer answer;
    std::string body(3000, 'x');
    wry::Request r{
        base::Str("POST"), base::Str("app://x/y"), nullptr, 0, reinterpret_cast<const u8*>(body.data()), 3000};
    HeadlessWebViewRequest(v, 0, &r, &answer);
    // The worker's answer is delivered when the main thread runs its queued work, so the checks
    // must come after this wait. In the main thread case the answer has already arrived.
    ExecWaitIdle(200);
    EXPECT_EQ(host.calls, 1);
    EXPECT_EQ(host.body.size(), 3000u);
    EXPECT_EQ(answer.deliveries, 1);
    EXPECT_EQ(answer.status, 200);
    // The host sent no headers, so this one was added from body_length, 5 for hello.
    EXPECT_EQ(Header(answer, "Content-Length"), "5");
    EXPECT_EQ(std::string(answer.body.els, answer.body.els + answer.body.len), "hello");
    HeadlessSchemeAnswerFree(&answer);
  }
}

TEST_F(WrySchemeTest, AnswersAreMadeSafeBeforeTheyReachThePage) {
  // A status from 100 to 599 is passed on and one outside that range becomes 500. So 404 and the
  // lowest value, 100, are kept, while 42 and 600 are replaced.
  struct Case {
    const char* name;
    int status;
    int wantStatus;
  } cases[] = {{"ordinary", 404, 404}, {"below 100", 42, 500}, {"above 599", 600, 500}, {"lowest", 100, 100}};
  // A header with a line break or a zero byte in its name or value is dropped whole, not repaired.
  // X-Nul needs an explicit length, since a C string would end at its zero byte.
  wry::Header headers[] = {
      {base::Str("X-Good"), base::Str("yes")},        {base::Str("X-Split"), base::Str("a\r\nSet-Cookie: evil=1")},
      {base::Str("X-Bad\n"), base::Str("v")},         {base::Str("X-Nul"), base::Str("a\0b", 3)},
      {base::Str("Content-Length"), base::Str("99")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SchemeHost host;
    host.response = wry::Response{c.status, headers, 5, nullptr, 0};
    wry::WebView* v = MakeWith(&host);
    HeadlessSchemeAnswer answer;
    wry::Request r{base::Str("GET"), base::Str("app://x/"), nullptr, 0, nullptr, 0};
    // The host answers on this thread, so the answer is complete on return and no wait is needed.
    HeadlessWebViewRequest(v, 0, &r, &answer);
    EXPECT_EQ(answer.status, c.wantStatus);
    EXPECT_EQ(Header(answer, "X-Good"), "yes");
    EXPECT_EQ(Header(answer, "X-Split"), "<none>");
    EXPECT_EQ(Header(answer, "X-Nul"), "<none>");
    // X-Bad is not looked up by name, so this count is what shows that it was dropped.
    EXPECT_EQ(answer.headers.len, 2);  // Content-Length (replaced by the host's) and X-Good
    EXPECT_EQ(Header(answer, "Content-Length"), "99");
    HeadlessSchemeAnswerFree(&answer);
  }
}

TEST_F(WrySchemeTest, OversizedBodiesAndMissingHandlersAreAnsweredWithoutTheHost) {
  SchemeHost host;
  wry::WebView* v = MakeWith(&host);
  HeadlessSchemeAnswer big;
  // Only one byte stands behind this length, which is one over the limit. The request must
  // therefore be refused by the number alone, before the body is read.
  wry::Request r{base::Str("POST"),
                 base::Str("app://x/"),
                 nullptr,
                 0,
                 reinterpret_cast<const u8*>("x"),
                 (i32)(wry::kRequestBodyMax + 1)};
  HeadlessWebViewRequest(v, 0, &r, &big);
  EXPECT_EQ(big.status, 413);
  EXPECT_EQ(host.calls, 0);
  HeadlessSchemeAnswerFree(&big);

  // The scheme is registered but has no function to call. The page must still get exactly one
  // answer, here a 500, or its request would stay open.
  wry::CustomProtocol bare{base::Str("bare"), nullptr, nullptr};
  wry::WebViewAttributes a;
  a.custom_protocols = &bare;
  a.custom_protocol_count = 1;
  wry::WebView* w = Make(a);
  HeadlessSchemeAnswer none;
  wry::Request g{base::Str("GET"), base::Str("bare://x/"), nullptr, 0, nullptr, 0};
  HeadlessWebViewRequest(w, 0, &g, &none);
  EXPECT_EQ(none.status, 500);
  EXPECT_EQ(none.deliveries, 1);
  HeadlessSchemeAnswerFree(&none);
  wry::Respond(nullptr, nullptr);  // a null responder does nothing
}

// --- Cookies ---

wry::Cookie MakeCookie(const char* domain, bool secure) {
  wry::Cookie c;
  c.name = base::Str("n"), c.value = base::Str("v"), c.domain = base::Str(domain), c.path = base::Str("/");
  // has_secure marks the field as given, so a cookie that is not secure says so explicitly.
  c.has_secure = 1, c.secure = secure ? 1 : 0;
  return c;
}

TEST_F(WryTest, CookiesForAUrlFollowTheDomainAndSecureRules) {
  // Without a leading dot the host must be equal. With one, the host itself and its subdomains
  // match, but only at a dot, so badexample.test fails against .example.test. Ports are ignored. A
  // secure cookie needs https, except that localhost also passes over http, though not over ws. An
  // IP address does not match even when it equals the cookie's domain.
  struct Case {
    const char* name;
    const char* domain;
    bool secure;
    const char* url;
    bool kept;
  } cases[] = {
      {"exact host", "example.test", false, "http://example.test/a", true},
      {"host is compared lower-cased", "example.test", false, "http://EXAMPLE.test/", true},
      {"another host", "other.test", false, "http://example.test/", false},
      {"domain cookie matches the host", ".example.test", false, "http://example.test/", true},
      {"domain cookie matches a subdomain", ".example.test", false, "https://a.b.example.test/", true},
      {"domain cookie does not match a look-alike", ".example.test", false, "https://badexample.test/", false},
      {"secure over https", "example.test", true, "https://example.test/", true},
      {"secure over http", "example.test", true, "http://example.test/", false},
      {"secure localhost over http", "localhost", true, "http://localhost:8080/", true},
      {"secure localhost over https", "localhost", true, "https://localhost/", true},
      {"secure localhost over ws", "localhost", true, "ws://localhost/", false},
      {"IPv4 host", "127.0.0.1", false, "http://127.0.0.1/", false},
      {"IPv6 host", "[::1]", false, "http://[::1]:80/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wry::CookieList list;
    ASSERT_TRUE(wry::CookieListAppendCopy(&list, MakeCookie(c.domain, c.secure)));
    // The call succeeds for a URL it can read even when the filter empties the list. False is for
    // a URL that cannot be read, as in the last check.
    EXPECT_TRUE(wry::CookieListFilterForUrl(&list, base::Str(c.url)));
    EXPECT_EQ(list.len, c.kept ? 1 : 0);
    wry::CookieListFree(&list);
  }
  wry::CookieList list;
  EXPECT_FALSE(wry::CookieListFilterForUrl(&list, base::Str("no scheme here")));
}

TEST_F(WryTest, CookiesStoredThroughAViewComeBackForItsUrl) {
  wry::WebView* v = Make(wry::WebViewAttributes());
  wry::Cookie keep = MakeCookie("localhost", true);
  wry::Cookie other = MakeCookie("elsewhere.test", false);
  // A different name lets the check below tell which of the two cookies came back.
  other.name = base::Str("o");
  ASSERT_TRUE(wry::WebViewSetCookie(v, &keep));
  ASSERT_TRUE(wry::WebViewSetCookie(v, &other));
  wry::CookieList list;
  ASSERT_TRUE(wry::WebViewCookiesForUrl(v, base::Str("http://localhost/"), &list));
  ASSERT_EQ(list.len, 1);
  EXPECT_EQ(Std(list[0].name), "n");
  ASSERT_TRUE(wry::WebViewDeleteCookie(v, &keep));
  // The list still holds the cookie found above. A length of 0 shows that the query replaces the
  // old contents and does not add to them.
  ASSERT_TRUE(wry::WebViewCookiesForUrl(v, base::Str("https://localhost/"), &list));
  EXPECT_EQ(list.len, 0);
  EXPECT_FALSE(wry::WebViewCookiesForUrl(v, base::Str("nothing"), &list));
  wry::CookieListFree(&list);
}

// --- Downloads ---

TEST(WryDownloads, NumberedNamesKeepEverythingFromTheFirstDot) {
  // The number goes in before the first dot, so archive.tar.gz with 1 gives archive (1).tar.gz. A
  // name without a dot gets it at the end, and 0 leaves the name unchanged.
  struct Case {
    const char* name;
    int n;
    const char* want;
  } cases[] = {{"report.pdf", 2, "report (2).pdf"},
               {"archive.tar.gz", 1, "archive (1).tar.gz"},
               {"README", 3, "README (3)"},
               {"a.txt", 0, "a.txt"}};
  for (const Case& c : cases) EXPECT_EQ(Std(wry::MacDownloadFileNameTemp(base::Str(c.name), c.n)), c.want) << c.name;
  // The names live in the temporary arena. Std has copied each of them into a std::string, so the
  // arena can be reset here.
  base::ResetTempArena();
}

TEST(WryDownloads, NamePartsSplitAtTheFirstDotAndDataUrlsGetUnknown) {
  base::Str stem, ext;
  // The return value is the extension with its dot, the same text that goes into ext. A name
  // without a dot gives an empty extension, not a null one.
  EXPECT_EQ(Std(wry::DownloadFileNameParts(base::Str("http://h/x"), base::Str("a.tar.gz"), &stem, &ext)), ".tar.gz");
  EXPECT_EQ(Std(stem), "a");
  wry::DownloadFileNameParts(base::Str("http://h/x"), base::Str("plain"), &stem, &ext);
  EXPECT_EQ(Std(stem), "plain");
  EXPECT_EQ(Std(ext), "");
  // For a data URL the suggested name is only a piece of the content, so its stem is ignored.
  wry::DownloadFileNameParts(base::Str("data:text/plain,hello"), base::Str("plain,hello.txt"), &stem, &ext);
  EXPECT_EQ(Std(stem), "Unknown");
  base::ResetTempArena();
}

TEST(WryDownloads, OnlyASafeBaseNameIsKept) {
  // Everything up to the last slash is cut, so ../../etc/passwd leaves passwd. When no usable name
  // remains, as for dir/ or two dots, the result is download. A control character gives null
  // instead of being removed.
  struct Case {
    const char* suggested;
    const char* want;
  } cases[] = {
      {"a.txt", "a.txt"}, {"../../etc/passwd", "passwd"}, {"dir/", "download"},   {".", "download"}, {"..", "download"},
      {"", "download"},   {"bad\nname", "<null>"},        {"tab\there", "<null>"}};
  for (const Case& c : cases) EXPECT_EQ(Std(wry::DownloadSafeNameTemp(base::Str(c.suggested))), c.want) << c.suggested;
  // The table holds C strings, which end at a zero byte, so this case needs its own call with a
  // length.
  EXPECT_EQ(Std(wry::DownloadSafeNameTemp(base::Str("a\0b", 3))), "<null>");
  base::ResetTempArena();
}

TEST(WryDownloads, TheTargetNeverReplacesAFile) {
  TestDir dir;
  EXPECT_EQ(Std(wry::DownloadTargetPathTemp(S(dir.path), base::Str("a.txt"))), dir.path + "/a.txt");
  std::ofstream(dir.path + "/a.txt") << "1";
  std::ofstream(dir.path + "/a (1).txt") << "2";
  // Both a.txt and a (1).txt exist, so the first free number is 2.
  EXPECT_EQ(Std(wry::DownloadTargetPathTemp(S(dir.path), base::Str("a.txt"))), dir.path + "/a (2).txt");
  // An empty folder gives null, not a path relative to the working directory.
  EXPECT_EQ(Std(wry::DownloadTargetPathTemp(base::Str(""), base::Str("a.txt"))), "<null>");
  base::ResetTempArena();
}

// --- Permissions ---

struct Answers {
  int mic = 0, camera = 0, other = 0;
  // Keeps the kinds in the order they were asked, so a test can check the questions as well as the
  // result.
  std::vector<int> asked;
  static i32 On(void* self, i32 kind) {
    Answers* a = static_cast<Answers*>(self);
    a->asked.push_back(kind);
    return kind == 0 ? a->mic : kind == 1 ? a->camera : a->other;
  }
};

TEST(WryPermissions, TheCombinedDecisionFollowsTheTable) {
  // Here 1 grants, 2 denies and 0 is undecided. When both devices are wanted, a denial wins and an
  // undecided answer holds back a grant: 1 with 2 gives 2, and 1 with 0 gives 0. A device that is
  // not wanted has no say, so the microphone alone gives 1 although the camera would be denied.
  struct Case {
    const char* name;
    bool audio, video;
    int mic, camera, other;
    int want;
  } cases[] = {
      {"grant mic, deny camera", true, true, 1, 2, 0, 2},
      {"grant mic, undecided camera", true, true, 1, 0, 0, 0},
      {"grant both", true, true, 1, 1, 0, 1},
      {"mic alone granted", true, false, 1, 2, 0, 1},
      {"camera alone denied", false, true, 1, 2, 0, 2},
      {"neither asks kind 5 and passes it on", false, false, 0, 0, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answers a{c.mic, c.camera, c.other, {}};
    wry::WebViewHandlers h;
    h.user_data = &a;
    h.on_permission = &Answers::On;
    EXPECT_EQ(wry::WebViewMediaPermission(&h, c.audio, c.video), c.want);
  }
  wry::WebViewHandlers none;
  EXPECT_EQ(wry::WebViewMediaPermission(&none, true, true), 0);
  EXPECT_EQ(wry::WebViewMediaPermission(nullptr, true, true), 0);
}

TEST(WryPermissions, CaptureIsDeniedWithoutAHostHandler) {
  // WebViewMediaPermission answers 0 when there is no handler, but this call answers 2, so a
  // capture request does not stay undecided.
  wry::WebViewHandlers none;
  EXPECT_EQ(wry::MediaCaptureDecision(&none, true, false), 2);
  EXPECT_EQ(wry::MediaCaptureDecision(&none, false, true), 2);
  Answers a{1, 1, 1, {}};
  wry::WebViewHandlers h;
  h.user_data = &a;
  h.on_permission = &Answers::On;
  EXPECT_EQ(wry::MediaCaptureDecision(&h, false, false), 1);
  // With both flags false the handler is asked once, with kind 15, and its answer of 1 is the
  // result.
  EXPECT_EQ(a.asked, std::vector<int>({15}));
}

// --- Text helpers ---

TEST(WryText, UriWorkAroundsProxiesAndFileUris) {
  EXPECT_EQ(Std(wry::WorkAroundUriPrefix(base::Str("http"), base::Str("app"))), "http://app.");
  EXPECT_TRUE(wry::IsWorkAroundUri(base::Str("http://app.x/y"), base::Str("http"), base::Str("app")));
  EXPECT_FALSE(wry::IsWorkAroundUri(base::Str("app://x"), base::Str("http"), base::Str("app")));
  // Each occurrence in the text is rewritten, not just the first, and the revert below restores
  // the original.
  base::Str applied = wry::ApplyUriWorkAround(base::Str("app://a/ app://b"), base::Str("http"), base::Str("app"));
  EXPECT_EQ(Std(applied), "http://app.a/ http://app.b");
  EXPECT_EQ(Std(wry::RevertUriWorkAround(applied, base::Str("http"), base::Str("app"))), "app://a/ app://b");
  // The first field selects the proxy: 2 gives a socks5 address, 1 an http address, and 0 gives
  // null even though host and port are set.
  wry::ProxyConfig socks{2, base::Str("127.0.0.1"), base::Str("1080")};
  wry::ProxyConfig web{1, base::Str("h"), base::Str("8")};
  wry::ProxyConfig off{0, base::Str("h"), base::Str("8")};
  EXPECT_EQ(Std(wry::ProxyUriTemp(&socks)), "socks5://127.0.0.1:1080");
  EXPECT_EQ(Std(wry::ProxyUriTemp(&web)), "http://h:8");
  EXPECT_EQ(Std(wry::ProxyUriTemp(&off)), "<null>");
  EXPECT_EQ(Std(wry::ProxyUriTemp(nullptr)), "<null>");
  // Percent codes are decoded with or without the file prefix. A code that is not two hex digits
  // stays as written, so %zz and a cut-off %4 survive. A decoded zero byte gives null, because a
  // path cannot contain one. file:/ lacks the full prefix and is returned unchanged.
  struct Case {
    const char* uri;
    const char* want;
  } files[] = {{"file:///tmp/a%20b", "/tmp/a b"},
               {"file:///x%2Fy%zz%4", "/x/y%zz%4"},
               {"/plain%41", "/plainA"},
               {"file:///a%00b", "<null>"},
               {"file://", ""},
               {"file:/", "file:/"}};
  for (const Case& c : files) EXPECT_EQ(Std(wry::PathFromFileUriTemp(base::Str(c.uri))), c.want) << c.uri;
  EXPECT_EQ(Std(wry::PathFromFileUriTemp(base::Str("x", -1))), "<null>");
  // A width of 0 pixels would compute to a scale of 0, so the result falls back to 1.
  EXPECT_DOUBLE_EQ(wry::ScaleFactorFromScreen(0, 10), 1.0);
  // The arguments are pixels and millimetres: 508 mm is 20 inches, 1920 pixels over 20 inches is
  // 96 per inch, and 96 is scale 1.
  EXPECT_DOUBLE_EQ(wry::ScaleFactorFromScreen(1920, 508), 1920 * 25.4 / 508 / 96);
  base::ResetTempArena();
}

TEST(WryText, TheSyntheticBackButtonScriptNamesTheEventAndItsHistoryMove) {
  wry::SyntheticMouseEvent e;
  // Button 8 becomes 3 in the script and button 9 becomes 4, the numbers that DOM mouse events use
  // for back and forward. With down at 0 the event is a mouseup.
  e.down = 0, e.button = 8, e.x = 12, e.y = 34, e.buttons = 0, e.detail = 1, e.ctrl = 1;
  std::string js = Std(wry::SyntheticMouseEventJsTemp(&e));
  // Searching backwards from position 0 can match only at the start, so this checks how the script
  // begins.
  EXPECT_EQ(js.rfind("(() => {\n        const el = document.elementFromPoint(12,34);", 0), 0u);
  EXPECT_NE(js.find("new MouseEvent('mouseup'"), std::string::npos);
  EXPECT_NE(js.find("button: 3,"), std::string::npos);
  EXPECT_NE(js.find("screenY: window.screenY + 34,"), std::string::npos);
  EXPECT_NE(js.find("ctrlKey: true,\n          metaKey: false,"), std::string::npos);
  // The event name is written into the comparison as text, so it is true for a release and false
  // for the press checked below.
  EXPECT_NE(js.find("\"mouseup\" === \"mouseup\""), std::string::npos);
  EXPECT_EQ(js.substr(js.size() - 4), "})()");
  e.button = 9, e.down = 1;
  std::string fwd = Std(wry::SyntheticMouseEventJsTemp(&e));
  EXPECT_NE(fwd.find("button: 4,"), std::string::npos);
  EXPECT_NE(fwd.find("\"mousedown\" === \"mouseup\""), std::string::npos);
  base::ResetTempArena();
}

}  // namespace
}  // namespace vorn
