// Window capture of real windows: a window alone is written at once at its content size times
// its scale, all windows compose over the union with a protruding child on top, and a window with
// a web view answers pending and writes the file once the snapshot came (within the 5 s wait),
// and a page scrolled partly out of its box under a popover is captured as the screen shows it.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <string>

#include "gtk_fixture.h"
#include "test_files.h"
#include "test_str.h"
#include "vorn/elements/element.h"
#include "vorn/platform/web_view.h"
#include "vorn/platform/window_capture.h"

namespace vorn {
namespace {

struct CaptureScene {
  int frames = 0;
  u32 rgb = 0;
  Entity<WebView> view;
  static El* Render(CaptureScene* s, Ctx* ctx) {
    s->frames++;
    El* root = Div(ctx->arena)->SizeFull()->Bg(BackgroundSolidOf(RgbaHex(s->rgb)));
    if (s->view.id.Valid()) root->Child(Div(ctx->arena)->W(200)->H(120)->Child(WebViewEl(s->view, ctx)));
    return root;
  }
};

// A 300 x 200 page in a scrolling box of its size at (50, 50), scrolled 100 points down so its
// top half is above the box, with a blue popover (a kit layer drawn last) over its visible half
// when asked.
struct ScrolledScene {
  Entity<WebView> view;
  bool popover = true;
  static El* Render(ScrolledScene* s, Ctx* c) {
    El* root = Div(c->arena)->SizeFull()->Bg(BackgroundSolidOf(RgbaHex(0xc8c8c8)));
    El* box = Div(c->arena)->Absolute()->Left(50)->Top(50)->W(300)->H(200)->ScrollY(100)->HideScrollbar();
    box->Child(Div(c->arena)->W(300)->H(200)->Child(WebViewEl(s->view, c)))->Child(Div(c->arena)->W(300)->H(600));
    root->Child(box);
    if (!s->popover) return root;
    root->Child(Div(c->arena)
                    ->Absolute()
                    ->Left(100)
                    ->Top(80)
                    ->W(120)
                    ->H(50)
                    ->Bg(BackgroundSolidOf(RgbaHex(0x0000ff)))
                    ->Deferred());
    return root;
  }
};

struct PageHost {
  int finished = 0;
  static void OnLoad(void* h, wry::PageLoadEvent e, base::Str) {
    if (e == 1) static_cast<PageHost*>(h)->finished++;
  }
};

// A PNG's pixel size and the red, green and blue of one pixel; -1 when it does not load.
struct ShotFile {
  int width = -1, height = -1;
  cairo_surface_t* surface = nullptr;
  explicit ShotFile(const std::string& path) {
    surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return;
    width = cairo_image_surface_get_width(surface);
    height = cairo_image_surface_get_height(surface);
  }
  ~ShotFile() { cairo_surface_destroy(surface); }
  Rgb At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Rgb{-1, -1, -1};
    const u8* p = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + x * 4;
    return Rgb{p[2], p[1], p[0]};
  }
};

bool ShotNear(Rgb a, int r, int g, int b) {
  return std::abs(a.r - r) < 24 && std::abs(a.g - g) < 24 && std::abs(a.b - b) < 24;
}

class GtkCaptureTest : public GtkTest {
 protected:
  static void SetUpTestSuite() {
    // Software drawing into the widget: no DMA-BUF renderer or compositing on a virtual server.
    setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 1);
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
    GtkTest::SetUpTestSuite();
  }
  Window* OpenScene(u32 rgb, ScreenBounds frame, Entity<CaptureScene>* out) {
    *out = EntityNew<CaptureScene>(app);
    EntityGet(app, *out)->rgb = rgb;
    return Open(out->id, frame);
  }
  // The root position of a window's content.
  static void Origin(Window* w, int* x, int* y) {
    gdk_window_get_origin(gtk_widget_get_window(GtkWinOf(w)->area), x, y);
  }
  std::string Capture(Window* w, const std::string& path, bool all) {
    return Std(WindowCapturePngTemp(w, S(path), all));
  }
  TestDir dir;
};

TEST_F(GtkCaptureTest, AWindowAloneIsWrittenAtOnceAtItsContentSizeTimesItsScale) {
  Entity<CaptureScene> scene;
  Window* w = OpenScene(0x3070d0, ScreenBounds{100, 50, 320, 200}, &scene);
  ASSERT_NE(w, nullptr);
  std::string path = dir / "one.png", reply;
  int scale = 0, width = 0, height = 0;
  int code = RunScript([&](double t) {
    if (EntityGet(app, scene)->frames == 0 || t < 0.5) return true;
    GtkWidget* area = GtkWinOf(w)->area;
    scale = gtk_widget_get_scale_factor(area);
    width = gtk_widget_get_allocated_width(area), height = gtk_widget_get_allocated_height(area);
    reply = Capture(w, path, false);
    return false;
  });
  EXPECT_EQ(code, 0);
  ASSERT_GT(scale, 0);
  EXPECT_EQ(reply, "OK w=" + std::to_string(width * scale) + " h=" + std::to_string(height * scale) +
                       " scale=" + std::to_string(scale) + " windows=1 webviews=0 pending=0");
  ShotFile shot(path);
  EXPECT_EQ(shot.width, width * scale);
  EXPECT_EQ(shot.height, height * scale);
  Rgb mid = shot.At(shot.width / 2, shot.height / 2);
  EXPECT_TRUE(ShotNear(mid, 0x30, 0x70, 0xd0)) << mid.r << " " << mid.g << " " << mid.b;
}

TEST_F(GtkCaptureTest, AllWindowsGiveTheUnionWithAProtrudingChildOnTop) {
  Entity<CaptureScene> back, front;
  Window* parent = OpenScene(0xd03030, ScreenBounds{100, 50, 400, 300}, &back);
  ASSERT_NE(parent, nullptr);
  Window* child = OpenScene(0x30d030, ScreenBounds{400, 250, 250, 200}, &front);  // out past right and bottom
  ASSERT_NE(child, nullptr);
  WindowSetParent(child, parent);
  std::string path = dir / "all.png", reply;
  int px = 0, py = 0, cx = 0, cy = 0, cw = 0, ch = 0, pw = 0, ph = 0;
  int code = RunScript([&](double t) {
    if (EntityGet(app, back)->frames == 0 || EntityGet(app, front)->frames == 0 || t < 0.8) return true;
    Origin(parent, &px, &py);
    GtkWidget* top = GtkWinOf(child)->window;
    gdk_window_get_origin(gtk_widget_get_window(top), &cx, &cy);
    cw = gtk_widget_get_allocated_width(top), ch = gtk_widget_get_allocated_height(top);
    pw = gtk_widget_get_allocated_width(GtkWinOf(parent)->area);
    ph = gtk_widget_get_allocated_height(GtkWinOf(parent)->area);
    reply = Capture(parent, path, true);
    return false;
  });
  EXPECT_EQ(code, 0);
  ASSERT_GT(cx + cw, px + pw);  // the child sticks out
  int ux = std::min(px, cx), uy = std::min(py, cy);
  int uw = std::max(px + pw, cx + cw) - ux, uh = std::max(py + ph, cy + ch) - uy;
  EXPECT_EQ(reply,
            "OK w=" + std::to_string(uw) + " h=" + std::to_string(uh) + " scale=1 windows=2 webviews=0 pending=0");
  ShotFile shot(path);
  ASSERT_EQ(shot.width, uw);
  ASSERT_EQ(shot.height, uh);
  Rgb parentOnly = shot.At(px - ux + 10, py - uy + 10);
  Rgb overlap = shot.At(cx - ux + 10, cy - uy + 10);
  Rgb childOnly = shot.At(cx + cw - ux - 10, cy + ch - uy - 10);
  EXPECT_TRUE(ShotNear(parentOnly, 0xd0, 0x30, 0x30)) << parentOnly.r << " " << parentOnly.g << " " << parentOnly.b;
  EXPECT_TRUE(ShotNear(overlap, 0x30, 0xd0, 0x30)) << overlap.r << " " << overlap.g << " " << overlap.b;
  EXPECT_TRUE(ShotNear(childOnly, 0x30, 0xd0, 0x30)) << childOnly.r << " " << childOnly.g << " " << childOnly.b;
}

TEST_F(GtkCaptureTest, AWebViewMakesTheReplyPendingAndTheFileFollowsWithinTheWait) {
  Entity<CaptureScene> scene;
  Window* w = OpenScene(0x808080, ScreenBounds{100, 50, 400, 300}, &scene);
  ASSERT_NE(w, nullptr);
  PageHost host;
  wry::WebViewAttributes a;
  a.html = base::Str("<html><body style='margin:0;background:#00c000'></body></html>");
  a.handlers.user_data = &host;
  a.handlers.on_page_load = &PageHost::OnLoad;
  Ctx ctx{app, w, nullptr, kNoEntity, 0};
  EntityGet(app, scene)->view = WebViewNew(&ctx, &a);
  AppInvalidate(w);
  std::string path = dir / "page.png", reply;
  double asked = -1, appeared = -1;
  int code = RunScript([&](double t) {
    if (asked < 0) {
      if (host.finished == 0 || t < 1) return t < 20;
      reply = Capture(w, path, false);
      asked = t;
      EXPECT_FALSE(PathExists(path)) << "written before the snapshot";
      return true;
    }
    if (!PathExists(path)) return t - asked < kCaptureWebViewWait + 1;
    appeared = t;
    return false;
  });
  EXPECT_EQ(code, 0);
  EXPECT_NE(reply.find(" webviews=1 pending=1"), std::string::npos) << reply;
  ASSERT_GE(appeared, 0) << "no file";
  EXPECT_LE(appeared - asked, kCaptureWebViewWait + 0.5);
  ShotFile shot(path);
  EXPECT_GT(shot.width, 0);
  Rgb page = shot.At(100, 60);  // inside the page's 200 x 120 at the top left
  EXPECT_TRUE(ShotNear(page, 0, 0xc0, 0)) << page.r << " " << page.g << " " << page.b;
}

// The page's rectangle runs from y -50 to 150 of the content, but the box shows it only from 50:
// above the box the capture has the window's grey, not the page, with or without a popover. The
// popover's pixels stay above the page in the capture, and the rest of the page's visible half is
// the page.
class GtkCaptureScrolledTest : public GtkCaptureTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GtkCaptureScrolledTest, APageScrolledPartlyOutIsCutAtItsBoxAndAPopoverStaysAboveIt) {
  const bool popover = GetParam();
  Entity<ScrolledScene> scene = EntityNew<ScrolledScene>(app);
  EntityGet(app, scene)->popover = popover;
  Window* w = Open(scene.id, ScreenBounds{100, 50, 400, 300});
  ASSERT_NE(w, nullptr);
  PageHost host;
  wry::WebViewAttributes a;
  a.html = base::Str("<html><body style='margin:0;background:#ff0000;height:100%'></body></html>");
  a.handlers.user_data = &host;
  a.handlers.on_page_load = &PageHost::OnLoad;
  Ctx ctx{app, w, nullptr, kNoEntity, 0};
  EntityGet(app, scene)->view = WebViewNew(&ctx, &a);
  AppInvalidate(w);
  struct Probe {
    const char* what;
    int x, y;
    Rgb want;
  };
  const Rgb kBlue{0, 0, 0xff}, kRed{0xff, 0, 0};
  const Probe probes[] = {
      {"the page", 70, 100, kRed},                                   // visible half, beside the popover
      {"the page", 300, 140, kRed},                                  // visible half, below the popover's right
      {"the popover", 150, 100, popover ? kBlue : kRed},             // over the page, when open
      {"the popover", 215, 125, popover ? kBlue : kRed},             // its bottom right corner
      {"the window above the box", 70, 30, Rgb{0xc8, 0xc8, 0xc8}},   // inside the page's rectangle
      {"the window above the box", 300, 45, Rgb{0xc8, 0xc8, 0xc8}},  // just above the box's edge
      {"the box below the page", 200, 200, Rgb{0xc8, 0xc8, 0xc8}},
  };
  std::string reply, miss = "the page never finished loading";
  int tries = 0, scale = 1;
  double asked = -1;
  // WebKit on a virtual server can snapshot a freshly loaded page blank: the capture is taken
  // again (a fresh file) until the page shows in it, or the deadline passes.
  int code = RunScript(
      [&](double t) {
        WebView* state = EntityGet(app, EntityGet(app, scene)->view);
        if (host.finished == 0 || t < 1 || !state || (popover && state->region.len == 0)) return t < 30;
        std::string path = dir / ("scrolled" + std::to_string(tries) + ".png");
        if (asked < 0) {
          scale = gtk_widget_get_scale_factor(GtkWinOf(w)->area);
          reply = Capture(w, path, false);
          asked = t;
          return true;
        }
        if (!PathExists(path)) return t - asked < kCaptureWebViewWait + 1;
        ShotFile shot(path);
        miss.clear();
        for (const Probe& p : probes) {
          Rgb got = shot.At(p.x * scale, p.y * scale);
          if (!ShotNear(got, p.want.r, p.want.g, p.want.b) && miss.empty())
            miss = std::string(p.what) + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") is " +
                   std::to_string(got.r) + " " + std::to_string(got.g) + " " + std::to_string(got.b);
        }
        Rgb page = shot.At(probes[0].x * scale, probes[0].y * scale);
        if (ShotNear(page, 0xff, 0, 0) || t > 40) return false;  // the page showed: the capture is read
        tries++, asked = -1;
        return true;
      },
      45);
  EXPECT_EQ(code, 0);
  EXPECT_NE(reply.find(" webviews=1 pending=1"), std::string::npos) << reply;
  EXPECT_EQ(miss, "") << "after " << tries + 1 << " captures";
}

INSTANTIATE_TEST_SUITE_P(Popover, GtkCaptureScrolledTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "WithPopover" : "WithoutPopover");
                         });

}  // namespace
}  // namespace vorn
