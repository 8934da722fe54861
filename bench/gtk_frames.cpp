// Frames of a real window under X: how many full-window repaints per second a 1280 x 800
// window of a 2,000-element tree gets (each element fills its cell, one in ten also draws a
// short label), drawn synchronously onto the window's double buffer and flushed to the X
// server; and the CPU an open window with nothing to do uses while the kit's loop idles.
// Runs on $DISPLAY when set, else on a private Xvfb. Prints both figures; not run by tests.
//   build/release/bench_gtk_frames

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "../tests/xvfb_server.h"
#include "vorn/base/kit_clock.h"
#include "vorn/elements/element.h"
#include "vorn/platform/gtk/gtk_backend.h"
#include "vorn/platform/gtk/gtk_internal.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/text_draw.h"
#include "vorn/text/text_layout.h"

namespace {

using namespace vorn;

constexpr int kElements = 2000;
constexpr int kWidth = 1280, kHeight = 800;
constexpr int kFrames = 300;

constexpr int kColumns = 50;  // 50 x 40 cells of 25.6 x 20 points

void PaintBackground(PaintCtx* pc, El*, void*) {
  CanvasFillRect(pc, 0, 0, pc->viewportW, pc->viewportH, Rgba{255, 255, 255, 255});
}

// Cell i (offset by the frame number, so every frame changes every pixel it paints).
void PaintCell(PaintCtx* pc, El*, void* data) {
  int i = (int)(intptr_t)data;
  int cell = i % kElements;
  float cw = pc->viewportW / kColumns, ch = pc->viewportH / (kElements / kColumns);
  float x = (cell % kColumns) * cw, y = (cell / kColumns) * ch;
  Rgba c{(u8)(i * 37), (u8)(i * 91), (u8)(i * 53), 255};
  CanvasFillRound(pc, x + 1, y + 1, cw - 2, ch - 2, 3, c);
  if (cell % 10 != 0) return;
  char label[16];
  int n = snprintf(label, sizeof label, "%d", i);
  TextLayout* t = TextLayoutNew(pc, base::Str(label, n), 11, 0, false, 0, 0, nullptr, kTextAlignLeft);
  if (!t) return;
  TextLayoutDraw(pc, t, x + 2, y + 2, Rgba{0, 0, 0, 255}, false, 0);
  TextLayoutRelease(t);
}

struct Grid {
  int frames = 0;
  static El* Render(Grid* g, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull();
    root->paintHook = &PaintBackground;
    for (int i = 0; i < kElements; i++) {
      El* cell = Div(ctx->arena);
      cell->paintHook = &PaintCell;
      cell->hookCtx = reinterpret_cast<void*>((intptr_t)(i + g->frames));
      root->Child(cell);
    }
    g->frames++;
    return root;
  }
};

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// One frame drawn now onto the content view's window, as its "draw" handler would.
void DrawNow(Window* w) {
  GtkWin* gw = GtkWinOf(w);
  GdkWindow* gdkWin = gtk_widget_get_window(gw->area);
  cairo_region_t* all = gdk_window_get_visible_region(gdkWin);
  GdkDrawingContext* dc = gdk_window_begin_draw_frame(gdkWin, all);
  GtkWinDraw(gw->area, gdk_drawing_context_get_cairo_context(dc), gw);
  gdk_window_end_draw_frame(gdkWin, dc);
  cairo_region_destroy(all);
  gdk_display_sync(gdk_display_get_default());
}

gboolean Quit(gpointer app) {
  AppQuitAll(static_cast<App*>(app));
  return G_SOURCE_REMOVE;
}

}  // namespace

int main() {
  XvfbServer server;
  if (!getenv("DISPLAY")) {
    if (!server.Start(1600, 1000)) {
      fprintf(stderr, "no DISPLAY and Xvfb did not start\n");
      return 1;
    }
    setenv("DISPLAY", server.Display().c_str(), 1);
  }
  PlatInstall(PlatGtkBackend());
  App* app = AppMake(true);
  if (!app || !app->plat->initialised) return 1;
  Entity<Grid> grid = EntityNew<Grid>(app);
  WinOpts opts;
  opts.initialFrame = ScreenBounds{0, 0, kWidth, kHeight};
  Window* w = WindowOpenView(app, base::Str("bench"), kWidth, kHeight, grid.id, opts);
  // Show it and let it settle for a second, running the loop's steps by hand (AppRun would only
  // return once the window closed).
  double until = TimeNow() + 1.0;
  while (TimeNow() < until) {
    while (Plat()->pollEvent(app)) {
    }
    if (w->redraw) {
      w->redraw = false;
      Plat()->windowDisplay(w);
      w->plat->displayedOnce = true;
      OrderFrontOnce(w);
    }
    Plat()->waitEvent(app, 0.01);
  }
  for (int i = 0; i < 10; i++) DrawNow(w);  // warm caches
  double start = TimeNow();
  for (int i = 0; i < kFrames; i++) DrawNow(w);
  double secs = TimeNow() - start;
  printf("full-window repaint, %d elements at %d x %d: %.1f frames per second (%.2f ms a frame)\n", kElements,
         kWidth, kHeight, kFrames / secs, secs * 1000 / kFrames);
  // Idle: nothing is due, nothing is flagged; the loop should sleep in its waits.
  g_timeout_add(3000, Quit, app);
  double cpu0 = CpuSeconds(), wall0 = TimeNow();
  int code = AppRun(app);
  double cpu = CpuSeconds() - cpu0, wall = TimeNow() - wall0;
  printf("idle open window: %.2f%% of one core over %.1f s (%.1f ms of CPU)\n", 100 * cpu / wall, wall, cpu * 1000);
  AppRelease(app, false);
  return code;
}
