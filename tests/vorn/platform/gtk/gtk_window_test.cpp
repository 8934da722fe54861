// Real windows on a private X server: what the window shows and where, bounds reports of a
// resize, the wake of the idle loop by a worker's task, and closing, which ends the loop.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "gtk_fixture.h"
#include "test_pattern.h"
#include "vorn/base/exec.h"
#include "vorn/base/kit_clock.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/window_native.h"

namespace vorn {
namespace {

struct PatternView {
  int frames = 0;
  static El* Render(PatternView* v, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull();
    root->PaintHook(&PaintTestPattern, &v->frames);
    return root;
  }
};

using GtkWindowTest = GtkTest;

bool Near(Rgb c, int r, int g, int b) {
  return std::abs(c.r - r) <= 8 && std::abs(c.g - g) <= 8 && std::abs(c.b - b) <= 8;
}

// Dark pixels (every channel below 100) inside a screen rectangle.
int DarkPixels(const std::string& shot, int width, int x0, int y0, int w, int h) {
  int n = 0;
  for (int y = y0; y < y0 + h; y++) {
    for (int x = x0; x < x0 + w; x++) {
      Rgb c = PixelAt(shot, width, x, y);
      n += c.r < 100 && c.g < 100 && c.b < 100;
    }
  }
  return n;
}

TEST_F(GtkWindowTest, ShowsThePaintedPatternAtTheRequestedPlace) {
  Entity<PatternView> view = EntityNew<PatternView>(app);
  Window* w = Open(view.id);
  ASSERT_NE(w, nullptr);
  std::string shot;
  int sw = 0, sh = 0;
  double shownAt = -1;
  int code = RunScript([&](double t) {
    if (EntityGet(app, view)->frames == 0) return true;
    if (shownAt < 0) shownAt = t;
    if (t - shownAt < 0.3) return true;  // let the server settle on the painted frame
    shot = Screenshot(&sw, &sh);
    return false;
  });
  EXPECT_EQ(code, 0);
  ASSERT_EQ(sw, 1280);
  ASSERT_EQ(sh, 800);
  // The content's top-left corner is at (100, 50): the boxes sit 40 points in from it.
  EXPECT_TRUE(Near(PixelAt(shot, sw, 100 + 100, 50 + 80), 255, 0, 0));
  EXPECT_TRUE(Near(PixelAt(shot, sw, 100 + 260, 50 + 80), 0, 255, 0));
  EXPECT_TRUE(Near(PixelAt(shot, sw, 100 + 420, 50 + 80), 0, 0, 255));
  EXPECT_TRUE(Near(PixelAt(shot, sw, 100 + 40, 50 + 40), 255, 0, 0));      // the box's first pixel
  EXPECT_TRUE(Near(PixelAt(shot, sw, 100 + 39, 50 + 39), 255, 255, 255));  // just outside it
  // The window covers exactly 800 x 600 from (100, 50); the root window around it is black.
  EXPECT_TRUE(Near(PixelAt(shot, sw, 100, 50), 255, 255, 255));
  EXPECT_TRUE(Near(PixelAt(shot, sw, 899, 649), 255, 255, 255));
  EXPECT_TRUE(Near(PixelAt(shot, sw, 99, 50), 0, 0, 0));
  EXPECT_TRUE(Near(PixelAt(shot, sw, 100, 49), 0, 0, 0));
  EXPECT_TRUE(Near(PixelAt(shot, sw, 900, 649), 0, 0, 0));
  EXPECT_TRUE(Near(PixelAt(shot, sw, 899, 650), 0, 0, 0));
  // "Hello" at 40 points is about 110 x 30 pixels of glyphs below (40, 200): a good share of
  // that band is ink, and the band between the boxes and the text is blank.
  EXPECT_GT(DarkPixels(shot, sw, 100 + 40, 50 + 200, 200, 60), 400);
  EXPECT_EQ(DarkPixels(shot, sw, 100 + 40, 50 + 130, 400, 60), 0);
  EXPECT_EQ(DarkPixels(shot, sw, 100 + 260, 50 + 200, 300, 60), 0);  // right of the word
}

// A draw GTK asks for by itself (an expose: the window was covered, or the server lost its
// pixels) copies the kept frame and runs no frame; a frame the kit asks for still paints.
TEST_F(GtkWindowTest, AnExposeShowsTheKeptFrameWithoutPainting) {
  Entity<PatternView> view = EntityNew<PatternView>(app);
  Window* w = Open(view.id);
  ASSERT_NE(w, nullptr);
  int step = 0, framesBefore = 0, framesAfterExpose = 0, framesAfterAsk = 0;
  std::string shot;
  int sw = 0, sh = 0;
  double at = 0;
  int code = RunScript([&](double t) {
    if (EntityGet(app, view)->frames == 0) return true;
    if (step == 0) {
      step = 1, at = t;
      return true;
    }
    if (t - at < 0.3) return true;
    GtkWin* gw = GtkWinOf(w);
    GdkWindow* area = gtk_widget_get_window(gw->area);
    switch (step) {
      case 1:
        framesBefore = EntityGet(app, view)->frames;
        gdk_window_invalidate_rect(area, nullptr, FALSE);
        step = 2, at = t;
        return true;
      case 2:
        framesAfterExpose = EntityGet(app, view)->frames;
        AppInvalidate(w);
        step = 3, at = t;
        return true;
      default:
        framesAfterAsk = EntityGet(app, view)->frames;
        shot = Screenshot(&sw, &sh);
        return false;
    }
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(framesAfterExpose, framesBefore);
  EXPECT_GT(framesAfterAsk, framesAfterExpose);
  EXPECT_TRUE(Near(PixelAt(shot, sw, 100 + 100, 50 + 80), 255, 0, 0));
  EXPECT_TRUE(Near(PixelAt(shot, sw, 100 + 260, 50 + 80), 0, 255, 0));
}

TEST_F(GtkWindowTest, NativeGeometryOnABareServer) {
  Entity<PatternView> view = EntityNew<PatternView>(app);
  Window* w = Open(view.id);
  ASSERT_NE(w, nullptr);
  ScreenBounds frame, content, screen, forContent;
  Window* under = nullptr;
  base::PointF at;
  bool visible = false;
  double shownAt = -1;
  RunScript([&](double t) {
    if (EntityGet(app, view)->frames == 0) return true;
    if (shownAt < 0) shownAt = t;
    if (t - shownAt < 0.2) return true;
    frame = WindowFrameBounds(w);
    content = WindowContentBounds(w);
    screen = WindowDisplayBounds(w);
    forContent = WindowFrameForContent(w, WinOpts{}, ScreenBounds{10, 20, 300, 200});
    under = WindowAtPoint(w, base::PointF{10, 15}, &at);
    visible = WindowIsVisible(w);
    EXPECT_EQ(WindowScaleFactor(w), 1);
    EXPECT_EQ(PlatWindowDisplay(w), 1u);
    return false;
  });
  // No window manager runs: the frame is the content, and nothing decorates a new window.
  for (const ScreenBounds& b : {frame, content}) {
    EXPECT_EQ(b.x, 100);
    EXPECT_EQ(b.y, 50);
    EXPECT_EQ(b.w, 800);
    EXPECT_EQ(b.h, 600);
  }
  EXPECT_EQ(screen.w, 1280);
  EXPECT_EQ(screen.h, 800);
  EXPECT_EQ(forContent.y, 20);
  EXPECT_EQ(forContent.h, 200);
  EXPECT_EQ(under, w);
  EXPECT_FLOAT_EQ(at.x, 10);
  EXPECT_FLOAT_EQ(at.y, 15);
  EXPECT_TRUE(visible);
}

TEST_F(GtkWindowTest, AResizeGivesOneFinalBoundsReport) {
  struct Seen {
    std::vector<WindowBoundsEvent> events;
  } seen;
  Entity<PatternView> view = EntityNew<PatternView>(app);
  Window* w = Open(view.id);
  ASSERT_NE(w, nullptr);
  WindowOnBoundsChanged(
      w, [](void* user, Window*, WindowBoundsEvent e) { static_cast<Seen*>(user)->events.push_back(e); }, &seen);
  const int sizes[3][2] = {{640, 480}, {700, 500}, {720, 520}};
  int asked = 0;
  double shownAt = -1, lastAsk = 0;
  int code = RunScript([&](double t) {
    if (EntityGet(app, view)->frames == 0) return true;
    if (shownAt < 0) shownAt = t;
    if (t - shownAt < 0.3) return true;
    if (asked < 3) {  // three quick resizes, one a tick, as a drag would make them
      WindowSetFrameBounds(w, ScreenBounds{100, 50, sizes[asked][0], sizes[asked][1]});
      asked++;
      lastAsk = t;
      return true;
    }
    return t - lastAsk < 1.0;  // then a quiet second
  });
  EXPECT_EQ(code, 0);
  // After the last resize report comes exactly one end report, with the final bounds. (A
  // loaded machine may see a pause between the quick resizes, which ends that one too.)
  int lastResize = -1, ends = 0, endsAfter = 0;
  for (int i = 0; i < (int)seen.events.size(); i++) {
    if (seen.events[i].kind == kBoundsResize) lastResize = i;
  }
  ASSERT_GE(lastResize, 0);
  for (int i = 0; i < (int)seen.events.size(); i++) {
    if (seen.events[i].kind != kBoundsLiveResizeEnd) continue;
    ends++;
    endsAfter += i > lastResize;
  }
  EXPECT_EQ(endsAfter, 1);
  EXPECT_LE(ends, 3);
  const WindowBoundsEvent& end = seen.events.back();
  EXPECT_EQ(end.kind, kBoundsLiveResizeEnd);
  EXPECT_EQ(end.frame.x, 100);
  EXPECT_EQ(end.frame.y, 50);
  EXPECT_EQ(end.frame.w, 720);
  EXPECT_EQ(end.frame.h, 520);
  EXPECT_EQ(seen.events[lastResize].frame.w, 720);  // the last resize report has the final size
}

TEST_F(GtkWindowTest, AWorkersTaskRunsPromptlyWhileTheLoopIdles) {
  Entity<PatternView> view = EntityNew<PatternView>(app);
  ASSERT_NE(Open(view.id), nullptr);
  constexpr int kPosts = 5;
  struct Probe {
    App* app;
    PatternView* view;
    std::atomic<bool> painted{false};
    std::atomic<double> postedAt{0};
    std::vector<double> latencies;
  } probe{app, EntityGet(app, view)};
  // The worker starts once the first frame is painted: that frame (fonts loaded, surfaces made)
  // can take most of a second on a loaded machine with sanitizers, and a task waiting behind a
  // busy loop says nothing about the wake. The check stops as soon as it sees the frame.
  guint paintWatch = g_timeout_add(
      10,
      [](gpointer p) -> gboolean {
        Probe* probe = static_cast<Probe*>(p);
        if (probe->view->frames == 0) return G_SOURCE_CONTINUE;
        probe->painted.store(true);
        return G_SOURCE_REMOVE;
      },
      &probe);
  // No step ticks here: between the worker's posts nothing else wakes the loop, which waits up
  // to a second at a time; only the wake can run a task sooner than that.
  std::thread worker([&probe] {
    for (int n = 0; n < 1000 && !probe.painted.load(); n++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (int i = 0; i < kPosts; i++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(i == 0 ? 300 : 150));
      probe.postedAt.store(TimeNow());
      PostMainTask(MainTask{base::MakeFunc0(
          +[](Probe* p) {
            p->latencies.push_back(TimeNow() - p->postedAt.load());
            if ((int)p->latencies.size() == kPosts) AppQuitAll(p->app);
          },
          &probe)});
    }
  });
  guint guard = g_timeout_add(
      15000,
      [](gpointer a) {
        AppQuitAll(static_cast<App*>(a));
        return G_SOURCE_REMOVE;
      },
      app);
  int code = AppRun(app);
  worker.join();
  if ((int)probe.latencies.size() < kPosts) g_source_remove(guard);
  if (!probe.painted.load()) g_source_remove(paintWatch);
  EXPECT_TRUE(probe.painted.load());
  EXPECT_EQ(code, 0);
  ASSERT_EQ((int)probe.latencies.size(), kPosts);
  for (double l : probe.latencies) {
    EXPECT_LT(l, 0.1) << "the target is 20 ms; a missing wake shows as up to a second";
  }
}

TEST_F(GtkWindowTest, ClosingTheWindowAsksItsHandlerAndEndsTheLoopWithStatusZero) {
  struct Closing {
    int asked = 0, closed = 0;
  } c;
  Entity<PatternView> view = EntityNew<PatternView>(app);
  Window* w = Open(view.id);
  ASSERT_NE(w, nullptr);
  WindowOnShouldClose(
      w, [](void* user, Window*) { return ++static_cast<Closing*>(user)->asked > 1; }, &c);
  AppOnWindowClosed(
      app, [](void* user, Window*) { static_cast<Closing*>(user)->closed++; }, &c);
  double shownAt = -1;
  int code = RunScript([&](double t) {
    if (EntityGet(app, view)->frames == 0) return true;
    if (shownAt < 0) shownAt = t;
    GtkWin* gw = GtkWinOf(w);
    if (c.asked == 0 && t - shownAt > 0.2) gtk_window_close(GTK_WINDOW(gw->window));  // refused
    if (c.asked == 1 && t - shownAt > 0.5) gtk_window_close(GTK_WINDOW(gw->window));  // accepted
    return true;  // the loop ends by itself once the window is gone
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(c.asked, 2);
  EXPECT_EQ(c.closed, 1);
  EXPECT_TRUE(w->closed);
  EXPECT_EQ(w->plat, nullptr);
}

// A window at scale 2 (GDK_SCALE, read when the suite's display opens) paints at its device
// pixels: a 1-point border drawn as a small path (rounded corners, sides given one by one, so
// it is rasterised as a coverage mask) is two device pixels of ink with no blurred pixel on
// either side, as it would be at scale 1.
class GtkScaleTwoTest : public GtkTest {
 protected:
  static void SetUpTestSuite() {
    setenv("GDK_SCALE", "2", 1);
    GtkTest::SetUpTestSuite();
  }
  static void TearDownTestSuite() {
    GtkTest::TearDownTestSuite();
    unsetenv("GDK_SCALE");
  }
};

struct BorderView {
  int frames = 0;
  static void Count(PaintCtx*, El*, void* frames) { ++*static_cast<int*>(frames); }
  static El* Render(BorderView* v, Ctx* ctx) {
    const Rgba black{0, 0, 0, 255};
    El* box = Div(ctx->arena)->W(20)->H(14)->Radius(4)->BorderL(1, black)->BorderT(1, black);
    box->BorderR(1, black)->BorderB(1, black);
    El* root = Div(ctx->arena)->SizeFull()->Pad(20)->Bg(BackgroundSolidOf(Rgba{255, 255, 255, 255}))->Child(box);
    root->PaintHook(&Count, &v->frames);
    return root;
  }
};

TEST_F(GtkScaleTwoTest, AOnePointBorderIsTwoSharpDevicePixels) {
  Entity<BorderView> view = EntityNew<BorderView>(app);
  Window* w = Open(view.id, ScreenBounds{100, 50, 300, 200});
  ASSERT_NE(w, nullptr);
  std::string shot;
  int sw = 0, sh = 0;
  double shownAt = -1;
  float scale = 0, dpi = 0;
  int code = RunScript([&](double t) {
    if (EntityGet(app, view)->frames == 0) return true;
    if (shownAt < 0) shownAt = t;
    if (t - shownAt < 0.3) return true;
    scale = WindowScaleFactor(w);
    dpi = w->paint.dpi;
    shot = Screenshot(&sw, &sh);
    return false;
  });
  EXPECT_EQ(code, 0);
  ASSERT_EQ(scale, 2);
  EXPECT_EQ(dpi, 192);
  // The window's content starts at device pixel (200, 100); the box's left border covers device
  // columns 240 and 241, its top border rows 140 and 141. Across each straight edge every pixel
  // is either paper or ink.
  struct Scan {
    int x, y, dx, dy;
  };
  for (Scan s : {Scan{234, 154, 1, 0}, Scan{260, 134, 0, 1}}) {
    int ink = 0, blurred = 0;
    for (int i = 0; i < 12; i++) {
      Rgb c = PixelAt(shot, sw, s.x + i * s.dx, s.y + i * s.dy);
      if (Near(c, 0, 0, 0)) {
        ink++;
      } else if (!Near(c, 255, 255, 255)) {
        blurred++;
      }
    }
    EXPECT_EQ(ink, 2) << "scan from " << s.x << "," << s.y;
    EXPECT_EQ(blurred, 0) << "scan from " << s.x << "," << s.y;
  }
}

}  // namespace
}  // namespace vorn
