// The shared fixture of the gtk tests; see gtk_fixture.h.

#include "gtk_fixture.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <unistd.h>
#include <cstdlib>

#if defined(MVX_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

#include "vorn/base/kit_clock.h"

namespace vorn {

XvfbServer* GtkTest::server = nullptr;

namespace {

// One case per process, as CTest runs them (cmake/TestRuns.cmake). GTK is set up once in a
// process, from the environment it finds then: whether the accessibility bridge loads and which
// bus it talks to, WebKit's drawing mode, the input method; a later case's settings would not
// reach it (the screen-reader cases then wait for a bridge that never came). And each suite
// closes its display and stops its server at its end, while WebKit's web processes keep the
// first display: a web view in a later suite of the same process crashes. So a run that selects
// more than one case is refused before any starts, with the way to run them.
class OneCasePerProcess : public ::testing::Environment {
 public:
  void SetUp() override {
    int cases = ::testing::UnitTest::GetInstance()->test_to_run_count();
    if (cases <= 1) return;
    FAIL() << "this program runs one case per process (GTK, its accessibility bridge and WebKit are set up once "
              "per process, and each suite closes its display); "
           << cases
           << " were selected. Choose one with --gtest_filter=Suite.Case, or run them all with "
              "ctest -L xvfb (each in a process of its own).";
  }
};

[[maybe_unused]] ::testing::Environment* const gOneCasePerProcess =
    ::testing::AddGlobalTestEnvironment(new OneCasePerProcess);

struct Script {
  App* app;
  const std::function<bool(double)>* step;
  double start, limit;
  bool timedOut = false;
  guint source = 0;
};

gboolean ScriptTick(gpointer data) {
  Script* s = static_cast<Script*>(data);
  double t = TimeNow() - s->start;
  bool more = t <= s->limit && (*s->step)(t);
  if (more) {
    // The next step is due 10 ms after this one returned, not after it began: on a loaded
    // machine a step (a screenshot takes a second) or the loop's own pass outlasts 10 ms, the
    // default-priority timer would always be due, and it would starve GTK's lower-priority
    // redraw (and the input events held back until that frame is drawn).
    s->source = g_timeout_add(10, ScriptTick, s);
    return G_SOURCE_REMOVE;
  }
  s->timedOut = t > s->limit;
  s->source = 0;
  AppQuitAll(s->app);
  return G_SOURCE_REMOVE;
}

}  // namespace

void GtkTest::SetUpTestSuite() {
  if (server || !XvfbServer::Available()) return;
  server = XvfbServer::StartForGtk(1280, 800);
}

void GtkTest::TearDownTestSuite() {
  if (GdkDisplay* d = gdk_display_get_default()) {
    // GTK keeps one tooltip per display once the pointer has moved over a widget with tooltips
    // (a web page). Freed by the display's closing, it asks its window for a display that is
    // already gone and warns; freed first, while the display is open, it leaves quietly.
    g_object_set_data(G_OBJECT(d), "gdk-display-current-tooltip", nullptr);
    gdk_display_close(d);
  }
  delete server;  // the display is closed first, so GDK never sees the server go
  server = nullptr;
}

void GtkTest::SetUp() {
  if (!XvfbServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_NE(server, nullptr) << "Xvfb did not start";
  PlatInstall(PlatGtkBackend());
  app = AppMake(true);
  ASSERT_NE(app, nullptr);
  ASSERT_TRUE(app->plat->initialised);
}

void GtkTest::TearDown() {
  if (app) AppRelease(app, false);
  app = nullptr;
  PlatInstall(nullptr);
}

Window* GtkTest::Open(EntityId root, ScreenBounds frame) {
  WinOpts opts;
  opts.initialFrame = frame;
  return WindowOpenView(app, base::Str("gtk test"), frame.w, frame.h, root, opts);
}

int GtkTest::RunScript(const std::function<bool(double)>& step, double limitSeconds) {
  Script s{app, &step, TimeNow(), limitSeconds};
  s.source = g_timeout_add(10, ScriptTick, &s);
  int code = AppRun(app);
  if (s.source) {
    // The windows went while the script still ran: it takes its last look now.
    g_source_remove(s.source);
    double t = TimeNow() - s.start;
    if (t <= s.limit) step(t);
  }
  return s.timedOut ? -1 : code;
}

int GtkTest::RunMenuScript(const std::function<bool(double)>& step, double limitSeconds) {
#if defined(MVX_ADDRESS_SANITIZER)
  __lsan::ScopedDisabler keptByGdk;
#endif
  return RunScript(step, limitSeconds);
}

// The whole screen as RGB bytes, read from the server in this process: a grabbing tool started per
// shot cost a third of a second of processor, and the checks take one per colour they look for.
std::string GtkTest::Screenshot(int* width, int* height) {
  gdk_display_sync(gdk_display_get_default());
  GdkWindow* root = gdk_get_default_root_window();
  std::string rgb;
  GdkPixbuf* pb =
      root ? gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root)) : nullptr;
  if (!pb) return rgb;
  *width = gdk_pixbuf_get_width(pb);
  *height = gdk_pixbuf_get_height(pb);
  int n = gdk_pixbuf_get_n_channels(pb), stride = gdk_pixbuf_get_rowstride(pb);
  const guchar* px = gdk_pixbuf_read_pixels(pb);
  rgb.reserve(size_t(*width) * size_t(*height) * 3);
  for (int y = 0; y < *height; y++) {
    for (int x = 0; x < *width; x++) rgb.append((const char*)px + y * stride + x * n, 3);
  }
  g_object_unref(pb);
  return rgb;
}

int GtkTest::CountInBox(ScreenBounds frame, Bounds box, bool (*match)(Rgb, Rgb), Rgb want) {
  int sw = 0, sh = 0;
  std::string shot = Screenshot(&sw, &sh);
  int n = 0;
  for (int y = int(box.y); y < int(box.y + box.h); y++)
    for (int x = int(box.x); x < int(box.x + box.w); x++) n += match(PixelAt(shot, sw, frame.x + x, frame.y + y), want);
  return n;
}

bool RgbNear(Rgb a, Rgb b) { return std::abs(a.r - b.r) < 24 && std::abs(a.g - b.g) < 24 && std::abs(a.b - b.b) < 24; }

Rgb PixelAt(const std::string& shot, int width, int x, int y) {
  size_t i = ((size_t)y * width + x) * 3;
  if (i + 2 >= shot.size()) return Rgb{-1, -1, -1};
  return Rgb{(u8)shot[i], (u8)shot[i + 1], (u8)shot[i + 2]};
}

}  // namespace vorn
