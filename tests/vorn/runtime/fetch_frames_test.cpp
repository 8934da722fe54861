// The application and the fetch cache: frames go on while fetches run, a landed fetch redraws
// every window, and a released application leaves no fetch-done hook behind. The fetches go to a
// server of the test's own on 127.0.0.1.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "http_test_server.h"
#include "test_str.h"
#include "vorn/base/exec.h"
#include "vorn/base/http.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/headless.h"
#include "vorn/platform/headless/test_platform.h"

namespace vorn {
namespace {

struct Blank {
  static El* Render(Blank*, Ctx* ctx) { return Div(ctx->arena); }
};

bool WaitNoFetchPending() {
  for (int i = 0; i < 2000 && HttpFetchPending() > 0; i++) usleep(5000);
  return HttpFetchPending() == 0;
}

TEST(FetchFrames, FramesGoOnWhileFetchesRunAndALandingRedraws) {
  TestHttpServer server([&](const TestHttpRequest&, TestHttpConn& c) {
    server.WaitRelease();
    c.Respond(200, "img");
  });
  App* app = TestAppNew();
  Entity<Blank> view = EntityNew<Blank>(app);
  Window* w = TestWindowOpen(app, view.id, 100, 100, 1);
  HttpFetchClear();
  TestDraw(w);
  EXPECT_FALSE(w->animationFrameWanted);

  std::string url = server.Url("/a.png");
  ASSERT_EQ(HttpFetch(S(url), nullptr, nullptr), kHttpFetchPending);
  TestDraw(w);
  EXPECT_TRUE(w->animationFrameWanted);

  server.Release();
  ASSERT_TRUE(WaitNoFetchPending());
  w->redraw = false;
  for (int i = 0; i < 2000 && !w->redraw; i++) {
    ExecDrain();  // runs the posted fetch-done hook
    usleep(5000);
  }
  EXPECT_TRUE(w->redraw);
  const u8* bytes = nullptr;
  int n = 0;
  EXPECT_EQ(HttpFetch(S(url), &bytes, &n), kHttpFetchReady);
  EXPECT_EQ(std::string((const char*)bytes, (size_t)n), "img");
  TestDraw(w);
  w->animationFrameWanted = false;
  TestDraw(w);
  EXPECT_FALSE(w->animationFrameWanted);  // nothing pending: no frames asked for
  HttpFetchClear();
  TestAppFree(app);

  // Released: a landing posts nothing any more.
  ExecInit();
  std::string other = server.Url("/b.png");
  ASSERT_EQ(HttpFetch(S(other), nullptr, nullptr), kHttpFetchPending);
  server.Release();
  ASSERT_TRUE(WaitNoFetchPending());
  for (int i = 0; i < 2000 && ExecPending() > 0; i++) usleep(5000);
  EXPECT_EQ(ExecQueued(), 1);  // the fetch job's own completion; no fetch-done hook after it
  HttpFetchClear();
  ExecShutdown();
}

}  // namespace
}  // namespace vorn
