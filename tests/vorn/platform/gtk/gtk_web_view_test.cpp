// Web views on WebKitGTK in real kit windows on a private X server: the page shows inside its
// element, snapshots under a translucent layer keep following the page when they come late and
// are not decoded for a closed window, key chords the page does not consume reach the window's
// keymap, script messages arrive (strings only), scripts queued before the first commit run once
// after it, a web view state's page takes the App's dark or light color-scheme, a scrolled-away page
// hides, the back mouse button goes back unless the page cancels
// it, file drags over the page reach the host, windows the page opens are tracked until they
// close, cookies, downloads that never replace a file, and custom scheme requests answered on a
// worker. Pages come from a loopback server or a custom scheme.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "component_shell/media/media_support.h"
#include "gtk_fixture.h"
#include "gtk_peer.h"
#include "http_test_server.h"
#include "test_files.h"
#include "test_str.h"
#include "vorn/base/exec.h"
#include "vorn/elements/element.h"
#include "vorn/platform/gtk/gtk_web_view_internal.h"
#include "vorn/platform/web_view.h"
#include "vorn/runtime/keymap.h"
#include "vorn/theme/theme_state.h"

namespace vorn {
namespace {

// What the page tells the host.
struct Host {
  std::vector<std::string> ipc, ipcUrls;
  std::vector<int> loads;
  int finished = 0;
  std::string title;
  static void OnIpc(void* h, base::Str url, base::Str body) {
    static_cast<Host*>(h)->ipc.push_back(Std(body));
    static_cast<Host*>(h)->ipcUrls.push_back(Std(url));
  }
  static void OnLoad(void* h, wry::PageLoadEvent e, base::Str) {
    static_cast<Host*>(h)->loads.push_back(e);
    if (e == 1) static_cast<Host*>(h)->finished++;
  }
  static void OnTitle(void* h, base::Str t) { static_cast<Host*>(h)->title = Std(t); }
  std::string proposed;
  int completed = 0;
  bool success = false;
  static bool DownloadStart(void* h, base::Str, base::Str* path) {
    static_cast<Host*>(h)->proposed = Std(*path);
    return true;
  }
  static void DownloadDone(void* h, base::Str, const base::Str*, bool ok) {
    static_cast<Host*>(h)->completed++;
    static_cast<Host*>(h)->success = ok;
  }
  // Drags over the page, one line each: "kind x,y" and the paths.
  std::vector<std::string> drags;
  static bool OnDrag(void* h, const wry::DragDropEvent* e) {
    std::string line = std::to_string(e->kind) + " " + std::to_string(e->x) + "," + std::to_string(e->y);
    for (int i = 0; i < e->path_count; i++) line += " " + Std(e->paths[i]);
    static_cast<Host*>(h)->drags.push_back(line);
    return true;
  }
  // Requests for new windows: their URLs; the answer given.
  std::vector<std::string> newWindows;
  i32 newWindowAnswer = 0;
  wry::WebView* opener = nullptr;
  static i32 OnNewWindow(void* h, base::Str url, const wry::NewWindowRequest* request, wry::WebView** out) {
    Host* host = static_cast<Host*>(h);
    host->newWindows.push_back(Std(url));
    host->opener = request->opener;
    EXPECT_EQ(*out, nullptr);
    return host->newWindowAnswer;
  }
};

// The scene: a 300 x 200 page at (50, 50) on a grey window. Scrolled, the page sits at the top of
// a scrolling box of its own size and scrolls out of it. A popover, when it has a size, is a kit
// layer drawn after everything else that counts the presses it gets.
struct Scene {
  Entity<WebView> view;
  float scroll = -1;  // below 0: no scrolling box
  int widen = 0;      // points added to the page's width
  Bounds popover{};
  Rgba popoverColor{0, 0, 255, 255};
  int popoverPresses = 0;
  static void OnPopoverPress(void* s, Ctx*, const void*) { static_cast<Scene*>(s)->popoverPresses++; }
  // Actions the window's keymap resolved, by name, in order ("w" or "e").
  std::string actions;
  static void OnCloseAction(void* s, Ctx*, const void*) { static_cast<Scene*>(s)->actions += "w"; }
  static void OnEditAction(void* s, Ctx*, const void*) { static_cast<Scene*>(s)->actions += "e"; }
  static El* Render(Scene* s, Ctx* c) {
    El* root = Div(c->arena)->SizeFull()->Bg(BackgroundSolidOf(Rgba{200, 200, 200, 255}));
    root->KeyContext(base::Str("WebScene"))
        ->OnAction(ActionOf(base::Str("web_test::Close")), ListenerOf(c->self, &OnCloseAction))
        ->OnAction(ActionOf(base::Str("web_test::Edit")), ListenerOf(c->self, &OnEditAction));
    El* holder = Div(c->arena)->W(float(300 + s->widen))->H(200);
    holder->Child(WebViewEl(s->view, c));
    if (s->scroll >= 0) {
      El* box = Div(c->arena)->Absolute()->Left(50)->Top(50)->W(300)->H(200)->ScrollY(s->scroll)->HideScrollbar();
      root->Child(box->Child(holder)->Child(Div(c->arena)->W(300)->H(600)));
    } else {
      root->Child(holder->Absolute()->Left(50)->Top(50));
    }
    if (s->popover.w > 0) {
      root->Child(Div(c->arena)
                      ->Absolute()
                      ->Left(s->popover.x)
                      ->Top(s->popover.y)
                      ->W(s->popover.w)
                      ->H(s->popover.h)
                      ->Bg(BackgroundSolidOf(s->popoverColor))
                      ->OnMouseDown(ListenerOf(c->self, &OnPopoverPress))
                      ->Deferred());
    }
    return root;
  }
};

class GtkWebViewTest : public GtkTest {
 protected:
  static void SetUpTestSuite() {
    // Software drawing into the widget: no DMA-BUF renderer or compositing on a virtual server.
    setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 1);
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
    GtkTest::SetUpTestSuite();
  }
  // Opens the scene's window and makes its web view with the attributes.
  void Make(wry::WebViewAttributes a) {
    scene = EntityNew<Scene>(app);
    w = Open(scene.id);
    ASSERT_NE(w, nullptr);
    a.handlers.user_data = &host;
    a.handlers.on_ipc = &Host::OnIpc;
    a.handlers.on_page_load = &Host::OnLoad;
    a.handlers.on_title_changed = &Host::OnTitle;
    Ctx ctx{app, w, nullptr, kNoEntity, 0};
    EntityGet(app, scene)->view = WebViewNew(&ctx, &a);
    ASSERT_NE(Raw(), nullptr);
  }
  Scene& Sc() { return *EntityGet(app, scene); }
  WebView* State() { return EntityGet(app, Sc().view); }
  wry::WebView* Raw() { return WebViewRaw(State()); }
  // The screen position of a point of the window's content.
  void ScreenOf(int x, int y, int* sx, int* sy) {
    GtkWin* gw = GtkWinOf(w);
    int ox = 0, oy = 0;
    gdk_window_get_origin(gtk_widget_get_window(gw->area), &ox, &oy);
    *sx = ox + x, *sy = oy + y;
  }
  void Click(int x, int y, int button) {
    int sx = 0, sy = 0;
    ScreenOf(x, y, &sx, &sy);
    std::string cmd = "xdotool mousemove " + std::to_string(sx) + " " + std::to_string(sy) + " click " +
                      std::to_string(button) + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  // The colour of a point of the window's content in a screenshot of the whole screen.
  Rgb At(const std::string& shot, int shotWidth, int x, int y) {
    int sx = 0, sy = 0;
    ScreenOf(x, y, &sx, &sy);
    return PixelAt(shot, shotWidth, sx, sy);
  }
  // Whether every probe shows its colour (each channel within 40) in a fresh screenshot; the
  // first probe that does not is described in *miss.
  struct Probe {
    int x, y;
    Rgb want;
  };
  bool ScreenShows(std::initializer_list<Probe> probes, std::string* miss) {
    int sw = 0, sh = 0;
    std::string shot = Screenshot(&sw, &sh);
    for (const Probe& p : probes) {
      Rgb got = At(shot, sw, p.x, p.y);
      if (std::abs(got.r - p.want.r) > 40 || std::abs(got.g - p.want.g) > 40 || std::abs(got.b - p.want.b) > 40) {
        *miss = "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") is " + std::to_string(got.r) + " " +
                std::to_string(got.g) + " " + std::to_string(got.b);
        return false;
      }
    }
    miss->clear();
    return true;
  }
  // ScreenShows for a step of a script at t seconds. WebKitGTK drawing without compositing on a
  // virtual server now and then leaves a freshly loaded page blank until it is resized; while the
  // screen does not show what is expected, the page's element is made one point wider for a
  // moment every 3 s, as a window resize would.
  bool PageShows(std::initializer_list<Probe> probes, double t, std::string* miss) {
    if (Sc().widen) {
      Sc().widen = 0;
      AppInvalidate(w);
      return false;
    }
    bool shows = ScreenShows(probes, miss);
    if (!shows && t - lastWiden > 3) {
      Sc().widen = 1;
      AppInvalidate(w);
      lastWiden = t;
    }
    return shows;
  }
  double lastWiden = 0;
  // Runs the window until the page has finished loading and the screen shows `probes`, giving up
  // `deadline` seconds after the load finished.
  void ExpectLoadedPageShows(std::initializer_list<Probe> probes, double deadline) {
    std::string miss = "the page never finished loading";
    double loaded = -1;
    int code = RunScript(
        [&](double t) {
          if (host.finished == 0) return true;
          if (loaded < 0) loaded = t;
          return !PageShows(probes, t, &miss) && t - loaded < deadline;
        },
        60);
    ASSERT_EQ(code, 0) << miss;
    EXPECT_EQ(miss, "");
  }
  // Evaluates and waits (the loop keeps running) for the JSON result.
  std::string EvalJson(const char* script) {
    struct Got {
      bool done = false;
      std::string json;
    } got;
    wry::WebViewEvalWithCallback(Raw(), base::Str(script), &got, [](void* ctx, base::Str json) {
      static_cast<Got*>(ctx)->done = true;
      static_cast<Got*>(ctx)->json = Std(json);
    });
    for (int i = 0; i < 500 && !got.done; i++) g_main_context_iteration(nullptr, FALSE), g_usleep(2000);
    return got.done ? got.json : "<timeout>";
  }

  Host host;
  Entity<Scene> scene;
  Window* w = nullptr;
};

const char kRedPage[] =
    "<html><body style='margin:0;background:#ff0000;height:100%'>"
    "<script>window.ipc.postMessage('hello'); window.ipc.postMessage(42); var presses = 0;"
    "document.addEventListener('mousedown', function() { document.title = 'pressed ' + (++presses); });"
    "</script></body></html>";

const Rgb kPageRed{255, 0, 0}, kWindowGray{200, 200, 200};

// Waiting on the screen: a loaded machine can take a while to put a frame or a page on it, so
// every look is repeated until it holds or its deadline passes.
constexpr double kWebScreenDeadline = 30;

TEST_F(GtkWebViewTest, ThePageShowsInsideItsElement) {
  TestHttpServer server(
      [](const TestHttpRequest&, TestHttpConn& c) { c.Respond(200, kRedPage, "Content-Type: text/html\r\n"); });
  Make(wry::WebViewAttributes());
  ASSERT_TRUE(WebViewLoadUrl(State(), S(server.Url("/red"))));
  // Corners just inside the element are the page's; just outside, the window's.
  ExpectLoadedPageShows({{52, 52, kPageRed},
                         {347, 52, kPageRed},
                         {52, 247, kPageRed},
                         {347, 247, kPageRed},
                         {200, 150, kPageRed},
                         {47, 150, kWindowGray},
                         {353, 150, kWindowGray},
                         {200, 47, kWindowGray},
                         {200, 253, kWindowGray}},
                        kWebScreenDeadline);
}

TEST_F(GtkWebViewTest, ScrolledAwayThePageHidesAndScrolledBackItShowsAgain) {
  TestHttpServer server(
      [](const TestHttpRequest&, TestHttpConn& c) { c.Respond(200, kRedPage, "Content-Type: text/html\r\n"); });
  Make(wry::WebViewAttributes());
  Sc().scroll = 0;
  ASSERT_TRUE(WebViewLoadUrl(State(), S(server.Url("/red"))));
  std::string miss = "the page never finished loading";
  std::vector<bool> visible;  // the native page's visibility at each step's end
  int step = 0;
  double at = -1;
  int code = RunScript(
      [&](double t) {
        if (host.finished == 0) return true;
        if (at < 0) at = t;
        Rgb want = step == 1 ? kWindowGray : kPageRed;
        if (!PageShows({{100, 100, want}, {300, 200, want}}, t, &miss)) return t - at < kWebScreenDeadline;
        visible.push_back(State()->native_visible != 0);
        if (step == 2) return false;
        Sc().scroll = step == 0 ? 300 : 0;  // the page wholly above the box, then back
        AppInvalidate(w);
        step++, at = t;
        return true;
      },
      60);
  ASSERT_EQ(code, 0) << miss;
  EXPECT_EQ(miss, "");
  EXPECT_EQ(visible, std::vector<bool>({true, false, true}));
}

// A popover over the page's right edge: the page keeps three pieces (above, left of and below
// it). The popover shows over the page, a press on it reaches the kit and not the page, and a
// press on the page beside it reaches the page and not the kit.
TEST_F(GtkWebViewTest, APopoverIsDrawnAboveThePageAndClicksSplit) {
  TestHttpServer server(
      [](const TestHttpRequest&, TestHttpConn& c) { c.Respond(200, kRedPage, "Content-Type: text/html\r\n"); });
  Make(wry::WebViewAttributes());
  Sc().popover = Bounds{250, 100, 150, 60};
  ASSERT_TRUE(WebViewLoadUrl(State(), S(server.Url("/red"))));
  const Rgb kBlue{0, 0, 255};
  std::string miss = "the page never finished loading";
  std::vector<std::string> seen;  // after each click: "kit presses / page title"
  int step = 0, pieces = -1;
  double at = -1;
  int code = RunScript(
      [&](double t) {
        if (host.finished == 0) return true;
        if (at < 0) at = t;
        if (step == 0) {
          bool shows = PageShows({{300, 130, kBlue},
                                  {255, 105, kBlue},
                                  {345, 155, kBlue},
                                  {380, 130, kBlue},
                                  {245, 130, kPageRed},
                                  {150, 130, kPageRed},
                                  {300, 95, kPageRed},
                                  {300, 165, kPageRed},
                                  {353, 90, kWindowGray}},
                                 t, &miss);
          if (!shows) return t - at < kWebScreenDeadline;
          pieces = State()->region.len;
          Click(300, 130, 1);
          step = 1, at = t;
          return true;
        }
        // A click is read once its target has it (and a second more for a wrong one to show up),
        // or after 10 s.
        bool arrived = step == 1 ? Sc().popoverPresses > 0 : !host.title.empty();
        if (step <= 2 && (!arrived || t - at < 1) && t - at < 10) return true;
        if (step <= 2) seen.push_back(std::to_string(Sc().popoverPresses) + " / " + host.title);
        if (step == 1) {
          Click(150, 130, 1);
          step = 2, at = t;
          return true;
        }
        if (step == 2) {  // the popover closes and the page turns green
          Sc().popover = Bounds{};
          AppInvalidate(w);
          wry::WebViewEval(Raw(), base::Str("document.body.style.background = '#00ff00';"));
          step = 3, at = t;
          return true;
        }
        const Rgb kGreen{0, 255, 0};
        if (PageShows({{300, 130, kGreen}, {150, 130, kGreen}, {345, 245, kGreen}}, t, &miss)) return false;
        return t - at < kWebScreenDeadline;
      },
      60);
  ASSERT_EQ(code, 0) << miss;
  EXPECT_EQ(miss, "");
  EXPECT_EQ(pieces, 3);
  EXPECT_EQ(seen, std::vector<std::string>({"1 / ", "1 / pressed 1"}));
}

// A translucent popover over the page shows the page through it: the kit paints a snapshot of
// the page under the popover, as the page itself is cut away there.
TEST_F(GtkWebViewTest, ATranslucentPopoverShowsThePageSnapshotBeneathIt) {
  TestHttpServer server(
      [](const TestHttpRequest&, TestHttpConn& c) { c.Respond(200, kRedPage, "Content-Type: text/html\r\n"); });
  Make(wry::WebViewAttributes());
  Sc().popover = Bounds{250, 100, 150, 60};
  Sc().popoverColor = Rgba{0, 0, 255, 128};
  ASSERT_TRUE(WebViewLoadUrl(State(), S(server.Url("/red"))));
  const Rgb kBlueOverRed{127, 0, 128}, kBlueOverGray{100, 100, 227};
  ExpectLoadedPageShows({{300, 130, kBlueOverRed},
                         {255, 105, kBlueOverRed},
                         {345, 155, kBlueOverRed},
                         {380, 130, kBlueOverGray},
                         {150, 130, kPageRed},
                         {300, 95, kPageRed}},
                        kWebScreenDeadline);
}

// --- Snapshots delivered when the test says ---

// A seam over the snapshot operation: every snapshot the kit asks for is taken by the real
// page, but its completion is held until the test delivers it, with the page's bytes or bytes of
// its own. So a completion can be made certain to come after the kit's 66 ms refresh timer fired,
// or after its window closed. Records live in a static table, so that a real completion coming
// after the test is over finds its record.
struct HeldSnapshot {
  void* ctx = nullptr;
  wry::SnapshotCallback callback = nullptr;
  bool arrived = false, delivered = false;
  std::string png;
};
HeldSnapshot gHeld[512];
int gHeldCount = 0;
wry::NativeOps gHeldOps;
const wry::NativeOps* gRealOps = nullptr;

void HeldArrived(void* ctx, const u8* png, int length) {
  HeldSnapshot* h = static_cast<HeldSnapshot*>(ctx);
  h->arrived = true;
  if (png && length > 0) h->png.assign(reinterpret_cast<const char*>(png), size_t(length));
}

void HeldSnapshotOp(wry::WebView* view, void* ctx, wry::SnapshotCallback callback) {
  if (gHeldCount == int(std::size(gHeld))) return callback(ctx, nullptr, 0);
  HeldSnapshot* h = &gHeld[gHeldCount++];
  *h = HeldSnapshot{ctx, callback};
  gRealOps->snapshot(view, h, &HeldArrived);
}

void Deliver(HeldSnapshot* h, const std::string& png) {
  h->delivered = true;
  h->callback(h->ctx, png.empty() ? nullptr : reinterpret_cast<const u8*>(png.data()), int(png.size()));
}

// Holds every snapshot the kit asks for while it lives; at its end, every request still held is
// answered without bytes, so that none is left behind, and the real operation is back.
struct SnapshotSeam {
  const wry::NativeOps* real = wry::Native();
  SnapshotSeam() {
    gRealOps = real;
    gHeldOps = *real;
    gHeldOps.snapshot = &HeldSnapshotOp;
    gHeldCount = 0;
    wry::NativeInstall(&gHeldOps);
  }
  ~SnapshotSeam() {
    for (int i = 0; i < gHeldCount; i++)
      if (!gHeld[i].delivered) Deliver(&gHeld[i], "");
    wry::NativeInstall(real);
  }
  // Delivers, with the page's bytes, every snapshot that has arrived once the refresh timer of
  // the request's time has fired (no timer armed now): each one comes late. How many it did.
  static int DeliverLateOnes(WebView* s) {
    bool timerFired = !s || !s->backdrop || s->backdrop->timer == 0;
    int n = 0;
    for (int i = 0; i < gHeldCount && timerFired; i++) {
      if (gHeld[i].arrived && !gHeld[i].delivered) Deliver(&gHeld[i], gHeld[i].png), n++;
    }
    return n;
  }
  static bool NoneOutstanding() {
    for (int i = 0; i < gHeldCount; i++)
      if (!gHeld[i].delivered) return false;
    return true;
  }
};

// Every snapshot completes after the refresh timer fired. The first paints the page under a
// translucent popover; later ones, identical while the page stays, keep being asked for while the
// kit is otherwise idle, so that when the page turns green the popover shows green beneath it.
// The page changes just as a late snapshot was answered with none left out, and after a quiet
// second in which nothing but snapshots could ask for a frame: the moment a backdrop that
// stopped asking would never see the change.
TEST_F(GtkWebViewTest, LateSnapshotsKeepTheBackdropFollowingThePage) {
  SnapshotSeam seam;
  TestHttpServer server(
      [](const TestHttpRequest&, TestHttpConn& c) { c.Respond(200, kRedPage, "Content-Type: text/html\r\n"); });
  Make(wry::WebViewAttributes());
  Sc().popover = Bounds{250, 100, 150, 60};
  Sc().popoverColor = Rgba{0, 0, 255, 128};
  ASSERT_TRUE(WebViewLoadUrl(State(), S(server.Url("/red"))));
  const Rgb kBlueOverRed{127, 0, 128}, kBlueOverGreen{0, 127, 128}, kGreen{0, 255, 0};
  std::string miss = "the page never finished loading";
  int step = 0;
  double at = -1;
  int code = RunScript(
      [&](double t) {
        int delivered = SnapshotSeam::DeliverLateOnes(State());
        if (host.finished == 0) return true;
        if (at < 0) at = t;
        if (step == 0) {
          if (!PageShows({{300, 130, kBlueOverRed}, {150, 130, kPageRed}}, t, &miss))
            return t - at < kWebScreenDeadline;
          step = 1, at = t;
          return true;
        }
        if (step == 1) {
          miss = "no snapshot was asked for after the first ones";
          if (t - at < 1 || delivered == 0 || !SnapshotSeam::NoneOutstanding()) return t - at < kWebScreenDeadline;
          wry::WebViewEval(Raw(), base::Str("document.body.style.background = '#00ff00';"));
          step = 2, at = t;
          return true;
        }
        // The page's own pixels turn green at once; the backdrop only by a fresh snapshot.
        if (ScreenShows({{150, 130, kGreen}, {300, 130, kBlueOverGreen}, {345, 155, kBlueOverGreen}}, &miss))
          return false;
        return t - at < kWebScreenDeadline;
      },
      90);
  ASSERT_EQ(code, 0) << miss;
  EXPECT_EQ(miss, "");
  EXPECT_GE(gHeldCount, 3);
}

// A 1 by 1 PNG of one colour, made here: bytes no page snapshot has.
std::string OnePixelPng(u32 argb) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_surface_flush(s);
  *reinterpret_cast<u32*>(cairo_image_surface_get_data(s)) = argb;
  cairo_surface_mark_dirty(s);
  std::string png;
  cairo_surface_write_to_png_stream(
      s,
      [](void* out, const unsigned char* data, unsigned int n) {
        static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), n);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  cairo_surface_destroy(s);
  return png;
}

// A snapshot that completes after its window closed is not decoded, whatever its bytes.
TEST_F(GtkWebViewTest, ASnapshotForAClosedWindowIsNotDecoded) {
  SnapshotSeam seam;
  TestHttpServer server(
      [](const TestHttpRequest&, TestHttpConn& c) { c.Respond(200, kRedPage, "Content-Type: text/html\r\n"); });
  Make(wry::WebViewAttributes());
  Sc().popover = Bounds{250, 100, 150, 60};
  Sc().popoverColor = Rgba{0, 0, 255, 128};
  ASSERT_TRUE(WebViewLoadUrl(State(), S(server.Url("/red"))));
  std::string miss = "the page never finished loading";
  int decodesBefore = -1, decodesAfter = -1;
  int heldFrom = -1;  // requests from this index on are held: the page showed under the popover
  bool closedWithBackdrop = false;
  double at = -1;
  int code = RunScript(
      [&](double t) {
        if (decodesBefore >= 0) return false;
        int limit = heldFrom < 0 ? gHeldCount : heldFrom;
        for (int i = 0; i < limit; i++)
          if (gHeld[i].arrived && !gHeld[i].delivered) Deliver(&gHeld[i], gHeld[i].png);
        if (host.finished == 0) return true;
        if (at < 0) at = t;
        if (heldFrom < 0) {
          if (!PageShows({{300, 130, Rgb{127, 0, 128}}}, t, &miss)) return t - at < kWebScreenDeadline;
          heldFrom = gHeldCount, at = t;
          return true;
        }
        miss = "no snapshot was asked for after the page showed";
        if (gHeldCount == heldFrom) return t - at < kWebScreenDeadline;
        decodesBefore = State()->backdrop_decodes;
        closedWithBackdrop = State()->backdrop != nullptr;
        AppClose(w);
        Deliver(&gHeld[heldFrom], OnePixelPng(0xff00ff00u));
        decodesAfter = State()->backdrop_decodes;
        miss.clear();
        return false;
      },
      60);
  ASSERT_NE(code, -1) << miss;
  ASSERT_GE(decodesBefore, 1) << miss;
  EXPECT_TRUE(closedWithBackdrop);
  EXPECT_EQ(decodesAfter, decodesBefore);
}

// --- Keys ---

// The page notes every Ctrl chord it sees in its title and consumes Ctrl+E itself.
const char kKeyPage[] =
    "<html><body style='margin:0;background:#ff0000;height:100%'><script>"
    "document.addEventListener('keydown', function(e) {"
    "  if (!e.ctrlKey || e.key === 'Control') return;"
    "  document.title = (document.title ? document.title + ' ' : '') + e.key;"
    "  if (e.key === 'e') e.preventDefault();"
    "});</script></body></html>";

// With the keyboard in the embedded page, a chord the page does not consume reaches the
// window's keymap; one the page consumes does not.
TEST_F(GtkWebViewTest, ChordsThePageDoesNotConsumeReachTheWindowsKeymap) {
  const KeyBinding bindings[] = {{"ctrl-w", ActionOf(base::Str("web_test::Close")), "WebScene", 0},
                                 {"ctrl-e", ActionOf(base::Str("web_test::Edit")), "WebScene", 0}};
  KeymapBind(bindings, 2);
  TestHttpServer server(
      [](const TestHttpRequest&, TestHttpConn& c) { c.Respond(200, kKeyPage, "Content-Type: text/html\r\n"); });
  Make(wry::WebViewAttributes());
  ASSERT_TRUE(WebViewLoadUrl(State(), S(server.Url("/keys"))));
  GtkWidget* page = GTK_WIDGET(GtkWryOf(Raw())->page);
  std::string miss = "the page never finished loading";
  int step = 0;
  double at = -1;
  int code = RunScript(
      [&](double t) {
        if (host.finished == 0) return true;
        if (at < 0) at = t;
        if (step == 0) {  // the page shows: a click gives it the keyboard
          if (!PageShows({{150, 150, kPageRed}}, t, &miss)) return t - at < kWebScreenDeadline;
          Click(150, 150, 1);
          step = 1, at = t;
          return true;
        }
        if (step == 1) {
          miss = "the page never had the keyboard";
          if (!gtk_widget_has_focus(page)) return t - at < 10;
          EXPECT_EQ(std::system("xdotool key ctrl+e ctrl+w >/dev/null 2>&1"), 0);
          step = 2, at = t;
          return true;
        }
        // Read once the page saw both chords and the kit had a second more to hear a wrong one.
        miss = "the page never saw both chords";
        if (host.title != "e w") return t - at < 10;
        if (t - at < 1) return true;
        miss.clear();
        return false;
      },
      60);
  ASSERT_EQ(code, 0) << miss;
  EXPECT_EQ(miss, "");
  EXPECT_EQ(host.title, "e w");
  EXPECT_EQ(Sc().actions, "w");
}

TEST_F(GtkWebViewTest, ThePageTalksToTheHostAndQueuedScriptsRunOnceAfterTheCommit) {
  TestHttpServer server(
      [](const TestHttpRequest&, TestHttpConn& c) { c.Respond(200, kRedPage, "Content-Type: text/html\r\n"); });
  Make(wry::WebViewAttributes());
  wry::WebViewEval(Raw(), base::Str("window.queued = (window.queued || 0) + 1;"));
  ASSERT_TRUE(WebViewLoadUrl(State(), S(server.Url("/red"))));
  std::string queued;
  int code = RunScript([&](double) {
    if (host.finished == 0 || host.ipc.empty()) return true;
    queued = EvalJson("window.queued");
    return false;
  });
  ASSERT_EQ(code, 0);
  ASSERT_EQ(host.ipc.size(), 1u);  // the number never arrives
  EXPECT_EQ(host.ipc[0], "hello");
  EXPECT_EQ(host.ipcUrls[0], server.Url("/red"));
  ASSERT_FALSE(host.loads.empty());
  EXPECT_EQ(host.loads[0], 0);
  EXPECT_EQ(queued, "1");  // ran once, after the commit
  EXPECT_TRUE(State()->native_visible);
}

// A web view state following the App's theme gives the page the dark color-scheme once the App
// turns dark (read back in the page); asking again changes nothing; light follows.
TEST_F(GtkWebViewTest, AWebViewStateGivesThePageTheAppsColorScheme) {
  TestHttpServer server(
      [](const TestHttpRequest&, TestHttpConn& c) { c.Respond(200, kRedPage, "Content-Type: text/html\r\n"); });
  Make(wry::WebViewAttributes());
  ASSERT_TRUE(WebViewLoadUrl(State(), S(server.Url("/red"))));
  const char* read = "getComputedStyle(document.documentElement).colorScheme";
  component_shell::media::webview::ShellWebView state;
  state.app = app;
  state.view = Sc().view;
  state.follow_app = true;
  std::string before, dark, light;
  bool appliedDark = false, again = false, appliedLight = false;
  WebKitUserStyleSheet* sheet = nullptr;
  WebKitUserStyleSheet* sheetAfterAgain = nullptr;
  int phase = 0;
  // One script: the loop ends, and the window with it, when the script does.
  int code = RunScript([&](double t) {
    if (host.finished == 0) return true;
    if (phase == 0) {
      before = EvalJson(read);
      ThemeSet(app, ThemeModeDark);
      appliedDark = state.ApplyTheme(app);
      sheet = GtkWryOf(Raw())->themeSheet;
      phase = 1;
      return true;
    }
    if (phase == 1) {
      dark = EvalJson(read);
      if (dark != "\"dark\"") return t < kWebScreenDeadline;
      again = state.ApplyTheme(app);
      sheetAfterAgain = GtkWryOf(Raw())->themeSheet;
      ThemeSet(app, ThemeModeLight);
      appliedLight = state.ApplyTheme(app);
      phase = 2;
      return true;
    }
    light = EvalJson(read);
    return light != "\"light\"" && t < kWebScreenDeadline;
  });
  state.view = Entity<WebView>{kNoEntity};  // the scene owns the page
  ASSERT_EQ(code, 0);
  EXPECT_EQ(before, "\"normal\"");
  EXPECT_TRUE(appliedDark);
  EXPECT_NE(sheet, nullptr);
  EXPECT_EQ(dark, "\"dark\"");
  EXPECT_TRUE(again);
  EXPECT_EQ(sheetAfterAgain, sheet);  // already dark: the page was not asked again
  EXPECT_TRUE(appliedLight);
  EXPECT_EQ(light, "\"light\"");
}

TEST_F(GtkWebViewTest, TheBackButtonGoesBackUnlessThePageCancels) {
  TestHttpServer server([](const TestHttpRequest& r, TestHttpConn& c) {
    std::string cancel = r.target == "/cancel"
                             ? "document.addEventListener('mouseup', function(e) { if (e.button === 3) "
                               "e.preventDefault(); });"
                             : "";
    c.Respond(200,
              "<html><body style='margin:0;background:#00f;height:100%'><script>" + cancel + "</script></body></html>",
              "Content-Type: text/html\r\n");
  });
  Make(wry::WebViewAttributes());
  WebViewLoadUrl(State(), S(server.Url("/a")));
  std::vector<std::string> urls;
  const char* steps[] = {"/b", "back", "read", "/cancel", "back", "read"};
  int step = 0, waitFor = 1;
  double at = 0;
  // The first back must leave "/b": its read waits for that (up to 30 s on a busy machine); the
  // second is cancelled, so there is nothing to wait for but the settle time.
  std::string leaving;
  int code = RunScript(
      [&](double t) {
        if (host.finished < waitFor || t - at < 0.8) return true;
        if (!leaving.empty() && Std(wry::WebViewUrlTemp(Raw())) == leaving && t - at < 30) return true;
        leaving.clear();
        std::string s = steps[step++];
        if (s == "back") {
          Click(150, 150, 8);
          if (step == 2) leaving = server.Url("/b");
        } else if (s == "read") {
          urls.push_back(Std(wry::WebViewUrlTemp(Raw())));
        } else {
          WebViewLoadUrl(State(), S(server.Url(s)));
          waitFor = host.finished + 1;
        }
        at = t;
        return step < 6;
      },
      60);
  ASSERT_EQ(code, 0);
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_EQ(urls[0], server.Url("/a"));
  EXPECT_EQ(urls[1], server.Url("/cancel"));
}

TEST_F(GtkWebViewTest, ASecureLocalhostCookieComesBackForHttpAndHttps) {
  wry::WebViewAttributes a;
  a.incognito = 1;
  Make(a);
  wry::Cookie c;
  c.name = base::Str("session"), c.value = base::Str("42"), c.domain = base::Str("localhost"), c.path = base::Str("/");
  c.has_secure = 1, c.secure = 1;
  std::vector<int> counts;
  bool set = false;
  // Each store call waits at most a second for the cookie store's answer; the store's first
  // answer can take longer on a busy machine, so the calls are tried again for up to 30 s.
  int code = RunScript(
      [&](double t) {
        set = set || wry::WebViewSetCookie(Raw(), &c);
        if (!set) return t < 30;
        counts.clear();
        for (const char* url : {"http://localhost/", "https://localhost/x", "ws://localhost/", "http://127.0.0.1/"}) {
          wry::CookieList list;
          counts.push_back(wry::WebViewCookiesForUrl(Raw(), base::Str(url), &list) ? list.len : -1);
          wry::CookieListFree(&list);
        }
        return std::find(counts.begin(), counts.end(), -1) != counts.end() && t < 30;
      },
      40);
  ASSERT_EQ(code, 0);
  EXPECT_TRUE(set);
  EXPECT_EQ(counts, std::vector<int>({1, 1, 0, 0}));
}

TEST_F(GtkWebViewTest, ADownloadNeverReplacesAFile) {
  TestDir config, downloads;
  std::ofstream(config.path + "/user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"" << downloads.path << "\"\n";
  setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
  g_reload_user_special_dirs_cache();
  std::ofstream(downloads.path + "/a.txt") << "old";
  std::ofstream(downloads.path + "/a (1).txt") << "older";
  TestHttpServer server([](const TestHttpRequest&, TestHttpConn& c) {
    c.Respond(200, "new",
              "Content-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"a.txt\"\r\n");
  });
  wry::WebViewAttributes a;
  a.incognito = 1;
  a.handlers.on_download_start = &Host::DownloadStart;
  a.handlers.on_download_complete = &Host::DownloadDone;
  Make(a);
  Host& d = host;
  WebViewLoadUrl(State(), S(server.Url("/a.txt")));
  int code = RunScript([&](double) { return d.completed == 0; });
  ASSERT_EQ(code, 0);
  EXPECT_TRUE(d.success);
  EXPECT_EQ(d.proposed, downloads.path + "/a (2).txt");
  EXPECT_EQ(ReadAll(downloads.path + "/a (2).txt"), "new");
  EXPECT_EQ(ReadAll(downloads.path + "/a.txt"), "old");
  EXPECT_EQ(ReadAll(downloads.path + "/a (1).txt"), "older");
  unsetenv("XDG_CONFIG_HOME");
  g_reload_user_special_dirs_cache();
}

TEST_F(GtkWebViewTest, FileDragsOverThePageReachTheHostWithPathsOnEnterAndDrop) {
  TestDir dir;
  std::ofstream(dir.path + "/a b.txt") << "dragged";
  std::string path = dir.path + "/a b.txt";
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  std::string uris = std::string(uri) + "\nhttps://example.invalid/not-a-file";
  g_free(uri);
  TestHttpServer server(
      [](const TestHttpRequest&, TestHttpConn& c) { c.Respond(200, kRedPage, "Content-Type: text/html\r\n"); });
  wry::WebViewAttributes a;
  a.handlers.on_drag_drop = &Host::OnDrag;
  Make(a);
  ASSERT_TRUE(WebViewLoadUrl(State(), S(server.Url("/red"))));
  Peer peer({"drag", "950", "100", uris});
  ASSERT_EQ(peer.Line(), "ready:\n");
  // Into the page, a move on it, out over the kit's own area, back in, and the drop.
  auto at = [&](int x, int y) {
    int sx = 0, sy = 0;
    ScreenOf(x, y, &sx, &sy);
    return std::to_string(sx) + " " + std::to_string(sy);
  };
  // Each move waits until the page has reported the one before it, with deadlines made for a
  // loaded two-core machine: moves sent on a timer could reach the page merged or after the drop.
  struct Move {
    std::string before;  // what xdotool does before moving to the point
    int x, y;            // the window point it moves to; -1: it lets go of the button instead
    char kind;           // the kind of the page's report that it waits for
    std::string report;  // a whole report it waits for instead, when not empty
  };
  std::vector<Move> moves = {
      {"mousemove 1000 150 mousedown 1 sleep 0.3 mousemove 1010 160 sleep 0.3", 150, 100, '0', ""},
      {"", 200, 120, '1', "1 150,70"},
      {"", 600, 400, '3', ""},
      {"", 250, 150, '0', ""},
      {"", -1, -1, '2', ""},
  };
  // The window's place on the screen is known once it shows: points are turned into screen
  // points when their move is sent.
  auto xdoOf = [&](const Move& m) {
    std::string cmd = "xdotool " + m.before;
    return m.x < 0 ? cmd + " mouseup 1" : cmd + " mousemove " + at(m.x, m.y);
  };
  constexpr double kWait = 30;
  size_t next = 0, seenBefore = 0;
  double since = 0;
  bool allOk = true;
  std::unique_ptr<Command> drag;
  auto reported = [&](const Move& m) {
    for (size_t i = seenBefore; i < host.drags.size(); i++) {
      if (m.report.empty() ? host.drags[i][0] == m.kind : host.drags[i] == m.report) return true;
    }
    return false;
  };
  int code = RunScript(
      [&](double t) {
        if (host.finished == 0 || !State()->native_visible || t < 0.5) return true;
        if (drag && !drag->Done()) return true;
        if (drag) allOk = allOk && drag->Ok();
        if (next > 0 && !reported(moves[next - 1])) return t - since < kWait;
        if (next == moves.size()) return false;
        seenBefore = host.drags.size();
        drag = std::make_unique<Command>(xdoOf(moves[next]));
        next++, since = t;
        return true;
      },
      200);
  ASSERT_EQ(code, 0);
  ASSERT_TRUE(allOk);
  ASSERT_TRUE(next == moves.size() && reported(moves.back()))
      << "waited " << kWait << " s for the page to report move " << next << " (\"" << xdoOf(moves[next - 1])
      << "\"); it reported: " << ::testing::PrintToString(host.drags);
  ASSERT_GE(host.drags.size(), 5u);
  // Coordinates are the page's own, from its top-left corner (the page lies at (50, 50)).
  EXPECT_EQ(host.drags.front(), "0 100,50 " + path);
  EXPECT_EQ(host.drags.back(), "2 200,100 " + path);
  std::string kinds;
  for (const std::string& d : host.drags) {
    if (kinds.empty() || kinds.back() != d[0]) kinds += d[0];
    if (d[0] == '1' || d[0] == '3') {
      EXPECT_EQ(d.find(' ', 2), std::string::npos) << d;  // no paths
    }
    if (d[0] == '0') {
      EXPECT_EQ(d.substr(d.find(' ', 2) + 1), path) << d;
    }
    if (d[0] == '3') {
      EXPECT_EQ(d, "3 0,0");
    }
  }
  EXPECT_TRUE(kinds == "01302" || kinds == "013012") << kinds;
  EXPECT_NE(std::find(host.drags.begin(), host.drags.end(), "1 150,70"), host.drags.end());
}

const char kWebOpenerPage[] =
    "<html><body style='margin:0;background:#ff0000;height:100%'><script>"
    "document.addEventListener('click', function() { window.open('/popup'); });</script></body></html>";
const char kWebPopupPage[] = "<html><body>popup</body></html>";

TEST_F(GtkWebViewTest, AWindowThePageOpensIsTrackedUntilItClosesAndARefusedOneNeverOpens) {
  std::atomic<int> popups{0};
  TestHttpServer server([&](const TestHttpRequest& r, TestHttpConn& c) {
    if (r.target == "/popup") popups++;
    c.Respond(200, r.target == "/popup" ? kWebPopupPage : kWebOpenerPage, "Content-Type: text/html\r\n");
  });
  wry::WebViewAttributes a;
  a.handlers.on_new_window = &Host::OnNewWindow;
  Make(a);
  ASSERT_TRUE(WebViewLoadUrl(State(), S(server.Url("/opener"))));
  GtkWryView* r = GtkWryOf(Raw());
  ASSERT_NE(r, nullptr);
  GtkWidget* opened = nullptr;  // one reference while the test looks at it
  int width = 0, height = 0, x = -1, y = -1;
  std::string popupUrl;
  int step = 0, trackedAfterClose = -1;
  double at = 0;
  int code = RunScript(
      [&](double t) {
        if (host.finished == 0 || !State()->native_visible || t < 0.5) return true;
        if (step == 0) {
          Click(200, 150, 1);
          step = 1, at = t;
          return true;
        }
        if (step == 1) {  // the host let it open: the library's own window, at the opener's frame
          if (r->opened.len == 0 || !gtk_widget_get_visible(r->opened[0])) return t - at < 10;
          WebKitWebView* page = WEBKIT_WEB_VIEW(gtk_bin_get_child(GTK_BIN(r->opened[0])));
          if (webkit_web_view_is_loading(page) || !webkit_web_view_get_uri(page)) return t - at < 10;
          opened = GTK_WIDGET(g_object_ref(r->opened[0]));
          popupUrl = webkit_web_view_get_uri(page);
          gtk_window_get_size(GTK_WINDOW(opened), &width, &height);
          gtk_window_get_position(GTK_WINDOW(opened), &x, &y);
          gtk_window_close(GTK_WINDOW(opened));
          step = 2, at = t;
          return true;
        }
        if (step == 2) {
          if (r->opened.len != 0 && t - at < 5) return true;
          trackedAfterClose = r->opened.len;
          host.newWindowAnswer = 2;  // refused from now on
          Click(200, 150, 1);
          step = 3, at = t;
          return true;
        }
        return (host.newWindows.size() < 2 && t - at < 10) || t - at < 1;
      },
      40);
  ASSERT_EQ(code, 0);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(host.newWindows, std::vector<std::string>({server.Url("/popup"), server.Url("/popup")}));
  EXPECT_EQ(host.opener, Raw());
  EXPECT_EQ(popupUrl, server.Url("/popup"));
  EXPECT_EQ(width, 800);  // the opener window's size and origin
  EXPECT_EQ(height, 600);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  EXPECT_EQ(trackedAfterClose, 0);
  EXPECT_EQ(popups.load(), 1);  // the refused window never loaded
  if (opened) g_object_unref(opened);
}

// Answers the page from a worker thread: the page itself, and a POST whose body it records.
struct AppScheme {
  std::string posted;
  int requests = 0;
  static void Handle(void* self, base::Str, const wry::Request* r, wry::RequestResponder* responder) {
    AppScheme* s = static_cast<AppScheme*>(self);
    s->requests++;
    bool post = Std(r->method) == "POST";
    if (post) s->posted.assign(reinterpret_cast<const char*>(r->body ? r->body : (const u8*)""), r->body_length);
    std::string body = post ? "got " + std::to_string(r->body_length)
                            : "<html><body><script>fetch('app://site/post', {method: 'POST', body: 'x'.repeat(3000)})"
                              ".then(r => r.text()).then(t => window.ipc.postMessage(t));</script></body></html>";
    std::thread([responder, body]() {
      wry::Header type{base::Str("Content-Type"), base::Str("text/html")};
      wry::Response res{200, &type, 1, reinterpret_cast<const u8*>(body.data()), (i32)body.size()};
      wry::Respond(responder, &res);
    }).detach();
  }
};

TEST_F(GtkWebViewTest, ACustomSchemePostArrivesWholeAndIsAnsweredFromAWorker) {
  AppScheme handler;
  wry::CustomProtocol p{base::Str("app"), &handler, &AppScheme::Handle};
  wry::WebViewAttributes a;
  a.custom_protocols = &p;
  a.custom_protocol_count = 1;
  a.url = base::Str("app://site/index.html");
  Make(a);
  int code = RunScript([&](double) { return host.ipc.empty(); });
  ASSERT_EQ(code, 0);
  EXPECT_EQ(handler.posted, std::string(3000, 'x'));
  ASSERT_EQ(host.ipc.size(), 1u);
  EXPECT_EQ(host.ipc[0], "got 3000");
}

}  // namespace
}  // namespace vorn
