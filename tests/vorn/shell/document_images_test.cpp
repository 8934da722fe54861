// Images of a script's text view against a stand-in server on 127.0.0.1: one request per URL
// without its fragment, refusals that never reach the network, the cap on entries, the deadline
// on the kit's test clock with a late answer ignored, answers that are not images the view may
// take, and the scan of SVG text for links to files.

#include "vorn/shell/document_images.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "http_test_server.h"
#include "vorn/base/arena.h"
#include "vorn/base/exec.h"
#include "vorn/base/kit_clock.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/capabilities.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/text_view_images.h"

namespace vorn {
namespace {

// Runs the main queue until the condition holds or ten seconds pass.
bool DrainUntil(const std::function<bool()>& done) {
  // 2000 passes with a 5 ms sleep each make up the ten seconds. The condition is called on every
  // pass and again for the result, so it has to be safe to repeat.
  for (int i = 0; i < 2000 && !done(); i++) {
    ExecDrain();
    usleep(5000);
  }
  // Runs what was queued during the last sleep before the final verdict, and drains once even when
  // the condition held from the start.
  ExecDrain();
  return done();
}

// Moves the test clock as the test platform does, without running anything that is due.
void MoveClock(double seconds) {
  gTestPlatform.now += seconds;
  TimeNowPin(gTestPlatform.now);
}

// A std::string temporary passed here lives to the end of the full expression, so the characters
// outlast the call that takes the Str.
base::Str Url(const std::string& s) { return base::Str(s.c_str(), (int)s.size()); }

class DocumentImagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    window = TestWindowOpen(app, kNoEntity, 200, 100, 1);
    memory = base::ArenaNew();
    ctx = Ctx{app, window, memory, EntityId{7, 3}, 0};
    // The lambda reads handler at each request, so a test can assign its own after SetUp as long
    // as it does so before its first request.
    server = std::make_unique<TestHttpServer>([this](const TestHttpRequest& r, TestHttpConn& c) { handler(r, c); });
    Capabilities grants;
    HttpRequestGrant g(base::Str("127.0.0.1"));
    g.Scheme(base::Str("http")).Port((u16)server->port()).AddMethod(base::Str("GET")).AddPathPrefix(base::Str("/img"));
    grants.AddHttpRequest(g);
    policy = PolicyNew(grants);
  }
  void TearDown() override {
    // The server stops before anything a handler may touch goes away. The record is dropped while
    // the window still exists, and the app is freed last.
    server->Stop();
    DropRecord();
    PolicyRelease(policy);
    base::ArenaDelete(memory);
    TestAppFree(app);
  }
  DocumentImages* Images() { return DocumentImagesFor(&ctx, policy); }
  // Ends the frame without asking for the record, so the window drops it.
  void DropRecord() {
    // The frame number has to move before the sweep, otherwise a record asked for in the current
    // frame would still count as in use.
    window->frame++;
    WindowKeyedSweep(window);
  }
  // Reduces either kind of source to one state: a loader is asked through its loadCtx, and
  // anything else counts as ready. Waiting for a state other than ImageLoading therefore ends on
  // landed bytes as well as on a failure.
  static ImageLoadState StateOf(const ImageSource& s) {
    return s.kind == ImageFromLoader ? s.load(nullptr, s.loadCtx, nullptr) : ImageReady;
  }

  // Answers every path with 200, so a request that should have been refused would succeed and show
  // up in RequestCount. The escape stops at P, which is no hex digit, so the body starts with the
  // byte 0x89.
  std::function<void(const TestHttpRequest&, TestHttpConn&)> handler = [](const TestHttpRequest&, TestHttpConn& c) {
    c.Respond(200, "\x89PNG pixels");
  };
  App* app = nullptr;
  Window* window = nullptr;
  base::Arena* memory = nullptr;
  Ctx ctx;
  std::unique_ptr<TestHttpServer> server;
  Policy* policy = nullptr;
};

TEST_F(DocumentImagesTest, OneRequestPerUrlWithoutItsFragment) {
  std::string url = server->Url("/img/a.png#part");
  DocumentImages* images = Images();
  ASSERT_NE(images, nullptr);
  ImageSource first = DocumentImageSource(images, Url(url));
  EXPECT_EQ(StateOf(first), ImageLoading);
  // A second ask while the first is in flight has to join the same entry; the request count of 1
  // below depends on it.
  DocumentImageSource(Images(), Url(url));
  ASSERT_TRUE(DrainUntil([&] { return DocumentImageSource(Images(), Url(url)).kind == ImageFromBytes; }));
  ImageSource landed = DocumentImageSource(Images(), Url(url));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(landed.data), (size_t)landed.len), "\x89PNG pixels");
  ASSERT_EQ(server->RequestCount(), 1);
  EXPECT_EQ(server->Requests()[0].target, "/img/a.png");
  EXPECT_EQ(server->Requests()[0].method, "GET");
  EXPECT_EQ(Images()->entries.len, 1);
}

TEST_F(DocumentImagesTest, RefusedImagesFailWithoutARequest) {
  const std::string kRefused[] = {
      server->Url("/secret/a.png"),  // outside the granted prefix
      "file:///etc/hostname",
      "https://127.0.0.1:" + std::to_string(server->port()) + "/img/a.png",  // another scheme
  };
  for (const std::string& url : kRefused) {
    ImageSource s = DocumentImageSource(Images(), Url(url));
    EXPECT_EQ(StateOf(s), ImageFailed) << url;
  }
  EXPECT_EQ(DocumentImagesFor(&ctx, nullptr), nullptr) << "no policy, no record";
  // A null record still yields a source, one whose loader reports failure, so a caller can pass on
  // the result of DocumentImagesFor unchecked.
  ImageSource denied = DocumentImageSource(nullptr, Url(server->Url("/img/a.png")));
  EXPECT_EQ(StateOf(denied), ImageFailed);

  // The record holds 256 entries at most: past them an image fails without being asked for.
  for (int i = (int)Images()->entries.len; i < kDocumentImagesMax; i++) {
    // Refused URLs take up entries too. Each number gives a distinct URL, so a record already
    // holding 3 entries gets 253 more and ends at 256.
    DocumentImageSource(Images(), Url(server->Url("/secret/" + std::to_string(i))));
  }
  EXPECT_EQ(Images()->entries.len, kDocumentImagesMax);
  // This path is inside the grant, so the full record is the one reason left for it to fail.
  ImageSource past = DocumentImageSource(Images(), Url(server->Url("/img/late.png")));
  EXPECT_EQ(StateOf(past), ImageFailed);
  EXPECT_EQ(Images()->entries.len, kDocumentImagesMax);
  ExecDrain();
  EXPECT_EQ(server->RequestCount(), 0);
}

// A script view's text view as the window draws it: each frame asks for the record and the image.
struct ImageView {
  // Render receives nothing from the test but the Ctx, so input and result pass through statics.
  // They outlive a test and must be set before the window opens, since opening it already renders.
  static Policy* policy;
  static std::string url;
  static ImageSource last;
  static int renders;
  static El* Render(ImageView*, Ctx* ctx) {
    renders++;
    last = DocumentImageSource(DocumentImagesFor(ctx, policy), Url(url));
    return Div(ctx->arena);
  }
};
Policy* ImageView::policy = nullptr;
std::string ImageView::url;
ImageSource ImageView::last;
int ImageView::renders = 0;

TEST_F(DocumentImagesTest, AnAnswerAfterTheDeadlineIsIgnored) {
  handler = [this](const TestHttpRequest&, TestHttpConn& c) {
    // Holds the request open until the test calls Release, which lets the test place the answer on
    // either side of the deadline.
    if (server->WaitRelease()) c.Respond(200, "\x89PNG late");
  };
  ImageView::policy = policy;
  ImageView::url = server->Url("/img/slow.png");
  ImageView::renders = 0;
  Entity<ImageView> view = EntityNew<ImageView>(app);
  Window* w = TestWindowOpen(app, view.id, 200, 100, 1);
  ASSERT_GE(ImageView::renders, 1);
  ASSERT_EQ(ImageView::last.kind, ImageFromLoader);
  // The loader's context is the entry itself. This bare pointer stays good because each later draw
  // asks for the record again and so keeps it.
  auto* entry = static_cast<DocumentImage*>(ImageView::last.loadCtx);
  ASSERT_TRUE(server->WaitForRequests(1));

  // The clock moves without waiting for the worker that holds the stalled request.
  MoveClock(29);
  WindowTimerTick(w);
  EXPECT_EQ(DocumentImageState(nullptr, entry, nullptr), ImageLoading) << "before the deadline";
  EXPECT_FALSE(w->redraw);
  // 29 + 1.1 = 30.1 s, just past the 30 s deadline, so the tick now has a timer due and asks for a
  // redraw.
  MoveClock(1.1);
  WindowTimerTick(w);
  EXPECT_TRUE(w->redraw) << "the view draws again just after the deadline";
  TestDraw(w);
  EXPECT_EQ(StateOf(ImageView::last), ImageFailed) << "30 s passed on the kit clock";

  server->Release();
  // The request holds a reference of its own while it runs. A count of 1 means that just the
  // record's is left, so the late answer has been dealt with and the entry can still be read.
  ASSERT_TRUE(DrainUntil([&] { return entry->refs == 1; })) << "the request ended";
  TestDraw(w);
  EXPECT_EQ(ImageView::last.kind, ImageFromLoader);
  EXPECT_EQ(StateOf(ImageView::last), ImageFailed) << "the late bytes are not taken";
  EXPECT_EQ(entry->bytes, nullptr);
  EXPECT_EQ(server->RequestCount(), 1);
}

TEST_F(DocumentImagesTest, AnswerLandingAfterTheRecordWentIsDropped) {
  handler = [this](const TestHttpRequest&, TestHttpConn& c) {
    if (server->WaitRelease()) c.Respond(200, "\x89PNG orphan");
  };
  DocumentImageSource(Images(), Url(server->Url("/img/orphan.png")));
  ASSERT_TRUE(server->WaitForRequests(1));
  // The record must go while the server still holds the request, so that the answer finds no
  // record to land in.
  DropRecord();
  int before = 0;
  for (const KeyedEntry& e : window->keyed) before += e.frameScoped ? 1 : 0;
  EXPECT_EQ(before, 0);
  server->Release();
  // The entry lives on through the request's reference and goes with it; the sanitizers see the
  // rest.
  ASSERT_TRUE(ExecWaitIdle(10000)) << "the late answer was taken";
  EXPECT_EQ(server->RequestCount(), 1);
}

TEST_F(DocumentImagesTest, OnlySuccessfulSelfContainedImagesLand) {
  struct Case {
    const char* path;
    int status;
    std::string body;
    bool lands;
  };
  const Case kCases[] = {
      {"/img/missing.png", 404, "not found", false},
      {"/img/moved.png", 302, "", false},
      {"/img/hop.png", 302, "", true},
      {"/img/linked.svg", 200, "<svg><image href=\"photo.png\"/></svg>", false},
      {"/img/xlinked.svg", 200, "<svg><IMAGE xlink:href='file:///etc/passwd'></svg>", false},
      {"/img/inline.svg", 200, "<svg><image href=\"data:image/png;base64,AAAA\"/></svg>", true},
      {"/img/plain.png", 200, "\x89PNG ok", true},
  };
  handler = [&](const TestHttpRequest& r, TestHttpConn& c) {
    for (const Case& k : kCases) {
      if (r.target == k.path) {
        // A hop is followed only where the grants reach: /img is granted, /secret is not.
        const char* to = std::string(k.path) == "/img/hop.png" ? "/img/plain.png" : "/secret/plain.png";
        c.Respond(k.status, k.body, k.status == 302 ? std::string("Location: ") + to + "\r\n" : "");
        return;
      }
    }
    // A path outside the table gets an error, so a mistaken target cannot pass for an image that
    // landed.
    c.Respond(500, "");
  };
  for (const Case& k : kCases) {
    std::string url = server->Url(k.path);
    DocumentImageSource(Images(), Url(url));
    ASSERT_TRUE(DrainUntil([&] { return StateOf(DocumentImageSource(Images(), Url(url))) != ImageLoading; })) << k.path;
    ImageSource s = DocumentImageSource(Images(), Url(url));
    EXPECT_EQ(s.kind == ImageFromBytes, k.lands) << k.path;
    if (!k.lands) {
      EXPECT_EQ(StateOf(s), ImageFailed) << k.path;
    }
  }
  // Seven cases send one request each and the hop sends a second, to /img/plain.png, which makes
  // 8. Following /img/moved.png would make 9. The last case asks for /img/plain.png anew because
  // entries go by the URL asked for, not by where a redirect led.
  EXPECT_EQ(server->RequestCount(), 8) << "the redirect to an ungranted path was never sent";
}

struct ImageAnswer {
  int calls = 0;
  bool ok = false;
  // Starts at -1 so that an answer of length 0 differs from no answer at all.
  int len = -1;
};
void OnImageAnswer(ImageAnswer* answer, const shell::TextViewImageResponse* response) {
  answer->calls++;
  answer->ok = response->ok;
  answer->len = response->len;
}

// The answers a request gives its completion: 2xx bodies up to 8 MiB, an empty 204 among them.
TEST_F(DocumentImagesTest, TheRequestAnswersOkOnlyForSuccessfulBodiesUpToTheCap) {
  handler = [](const TestHttpRequest& r, TestHttpConn& c) {
    if (r.target == "/img/empty") return (void)c.Respond(204, "");
    if (r.target == "/img/same") return (void)c.Respond(304, "");
    // 8u << 20 is 8388608 bytes, exactly the cap and still accepted; 9u << 20 is 9437184 and
    // refused.
    uint64_t n = r.target == "/img/8mib" ? 8u << 20 : 9u << 20;
    // The header is written by hand so that the body can be streamed, and the body follows only if
    // the header went out.
    if (c.Write("HTTP/1.1 200 X\r\nContent-Length: " + std::to_string(n) + "\r\n\r\n")) TestHttpWriteBytes(c, 0, n);
  };
  struct Case {
    const char* path;
    bool ok;
    int len;
  } cases[] = {{"/img/empty", true, 0}, {"/img/same", false, 0}, {"/img/8mib", true, 8 << 20}, {"/img/9mib", false, 0}};
  for (const Case& k : cases) {
    // The completion keeps a pointer to this variable, so the loop waits for the call before the
    // iteration ends.
    ImageAnswer answer;
    ASSERT_TRUE(shell::TextViewImageRequest(policy->capabilities, Url(server->Url(k.path)),
                                            base::MakeFunc1(&OnImageAnswer, &answer), 0))
        << k.path;
    ASSERT_TRUE(DrainUntil([&] { return answer.calls > 0; })) << k.path;
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.ok, k.ok) << k.path;
    // An empty 204 and a refused answer both report length 0; ok is what tells them apart.
    EXPECT_EQ(answer.len, k.len) << k.path;
  }
  ImageAnswer never;
  // For a refused URL the false return is the whole answer: the completion is not called, neither
  // at once nor on the drain below.
  for (const char* refused : {"file:///etc/hostname", "data:image/png;base64,AA", "https://10.0.0.1/img/a.png"}) {
    EXPECT_FALSE(
        shell::TextViewImageRequest(policy->capabilities, Url(refused), base::MakeFunc1(&OnImageAnswer, &never), 0));
  }
  ExecDrain();
  EXPECT_EQ(never.calls, 0);
  EXPECT_EQ(server->RequestCount(), 4);
}

TEST(TextViewSvgReferencesFile, LinksToFilesAreFound) {
  struct Case {
    const char* text;
    bool links;
  };
  // Many rows differ from a neighbour in one detail. A tag name must end where it is matched, so
  // imagery and user do not count, while a tab or slash ends it. Case is ignored. Values starting
  // with # or data: stay inside the document, but "data" without its colon is a file name and an
  // empty href counts as a link. An unquoted href is passed over, an unclosed quote is not. url()
  // is looked for in attributes of any element, with spaces or &quot; around its target, and
  // @import in style text.
  const Case kCases[] = {
      {"", false},
      {"<image", false},
      {"<svg></svg>", false},
      {"<image href=\"a.png\">", true},
      {"<image\thref='a.png'/>", true},
      {"<IMAGE XLINK:HREF=\"a.png\">", true},
      {"<image href=\"DATA:image/png;base64,AA\">", false},
      {"<image href=\"data\">", true},
      {"<image href=\"\">", true},
      {"<imagery href=\"a.png\">", false},
      {"<image/href=\"a.png\">", true},
      {"<image src=\"a.png\">", false},
      {"<image href=a.png>", false},
      {"<image x=1 href=\"a.png\">", true},
      {"<image href=\"data:x\"><image href=\"b.png\">", true},
      {"<image> href=\"a.png\"", false},
      {"<image href=\"a.png", true},
      {"<image href=\"#inner\"/>", false},
      {"<use href=\"a.svg#icon\"/>", true},
      {"<use xlink:href=\"#icon\"/>", false},
      {"<user href=\"a.svg\"/>", false},
      {"<feImage href=\"photo.jpg\"/>", true},
      {"<rect fill=\"url(#grad)\"/>", false},
      {"<rect style=\"fill: url( 'pattern.svg#p' )\"/>", true},
      {"<rect style=\"fill:url(&quot;data:image/png,AA&quot;)\"/>", false},
      {"<image href=\"#a\" style=\"mask:url(m.svg)\"/>", true},
      {"<style>@import 'fonts.css';</style>", true},
      {"<style>@import url(data:text/css,a{});</style>", false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(shell::TextViewSvgReferencesFile(base::Str(c.text)), c.links) << c.text;
  }
}

}  // namespace
}  // namespace vorn
