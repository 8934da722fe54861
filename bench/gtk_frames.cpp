// Frames of a real window under X, with the figures printed (not run by tests):
// - full-window repaints of a 1280 x 800 window of a 2,000-element tree whose every cell changes
//   each frame (each element fills its cell, one in ten also draws a short label);
// - an unchanged window that GTK asks to redraw (an expose, nothing changed for the kit);
// - a list of 100,000 rows of 20 points (only the rows in view are built) scrolled by 20 points
//   a frame, and by one wheel notch a frame;
// - the CPU an open window with nothing to do uses while the kit's loop idles for 20 s.
// Frames are drawn synchronously onto the window's double buffer, as GTK's "draw" would, and
// flushed to the X server; each figure is frames per second and CPU time per frame.
// Runs on $DISPLAY when set, else on a private Xvfb.
//   build/release/bench_gtk_frames

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "../tests/xvfb_server.h"
#include "gtk_bench_window.h"
#include "vorn/base/kit_clock.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/scene.h"
#include "vorn/paint/text_draw.h"
#include "vorn/platform/gtk/gtk_backend.h"
#include "vorn/platform/gtk/gtk_internal.h"
#include "vorn/text/text_layout.h"

namespace {

using namespace vorn;
using gtk_bench::DrawNow;
using gtk_bench::KitFrameNow;

constexpr int kElements = 2000;
constexpr int kWidth = 1280, kHeight = 800;
constexpr int kFrames = 300;
constexpr int kColumns = 50;  // 50 x 40 cells of 25.6 x 20 points

constexpr int kRows = 100000;
constexpr f32 kRowH = 20;
constexpr f32 kNotch = 16 * 3 * 1.618034f;  // one wheel notch at the default text size
constexpr double kIdleSeconds = 20;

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

// The grid; `changing` makes every frame differ from the last.
struct Grid {
  int frames = 0;
  bool changing = true;
  static El* Render(Grid* g, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull();
    root->PaintHook(&PaintBackground);
    for (int i = 0; i < kElements; i++) {
      El* cell = Div(ctx->arena);
      cell->PaintHook(&PaintCell, reinterpret_cast<void*>((intptr_t)(i + g->frames)));
      root->Child(cell);
    }
    if (g->changing) g->frames++;
    return root;
  }
};

// The long list: a scrolling column whose rows in view (and one more) are built, between two
// spacers that stand for the rest (none of them shrinks to fit the column).
struct List {
  f32 offset = 0;
  static El* Row(Ctx* ctx, int i) {
    char label[32];
    int n = snprintf(label, sizeof label, "Row %d", i);
    Rgba bg = i % 2 ? Rgba{245, 245, 245, 255} : Rgba{255, 255, 255, 255};
    El* row = Div(ctx->arena)->H(kRowH)->Shrink0()->Bg(BackgroundSolidOf(bg));
    return row->Child(TextEl(ctx->arena, base::StrDup(ctx->arena, base::Str(label, n))));
  }
  static El* Render(List* l, Ctx* ctx) {
    El* list = Div(ctx->arena)->SizeFull()->FlexCol()->ScrollY(l->offset)->ScrollId(1);
    int first = int(l->offset / kRowH), count = int(kHeight / kRowH) + 2;
    if (first + count > kRows) count = kRows - first;
    list->Child(Div(ctx->arena)->H(first * kRowH)->Shrink0());
    for (int i = first; i < first + count; i++) list->Child(Row(ctx, i));
    list->Child(Div(ctx->arena)->H((kRows - first - count) * kRowH)->Shrink0());
    return list;
  }
};

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

gboolean Quit(gpointer app) {
  AppQuitAll(static_cast<App*>(app));
  return G_SOURCE_REMOVE;
}

// Runs `frame` kFrames times after ten warm-up runs and prints the rate and CPU per frame.
template <class F>
void Measure(const char* what, F frame) {
  for (int i = 0; i < 10; i++) frame(i);
  double start = TimeNow(), cpu0 = CpuSeconds();
  for (int i = 0; i < kFrames; i++) frame(10 + i);
  double secs = TimeNow() - start, cpu = CpuSeconds() - cpu0;
  printf("%s: %.1f frames per second, %.3f ms of CPU a frame\n", what, kFrames / secs, cpu * 1000 / kFrames);
}

}  // namespace

int main() {
  XvfbServer server;
  App* app = gtk_bench::StartApp(&server);
  if (!app) return 1;
  Entity<Grid> grid = EntityNew<Grid>(app);
  Window* w = gtk_bench::OpenSettled(app, grid.id, kWidth, kHeight);
  Measure("full-window repaint, 2000 changing elements at 1280 x 800", [&](int) { KitFrameNow(w); });
  EntityGet(app, grid)->changing = false;
  KitFrameNow(w);
  Measure("unchanged window redrawn by GTK (expose)", [&](int) { DrawNow(w); });
  Measure("unchanged window, frame asked by the kit", [&](int) { KitFrameNow(w); });

  Entity<List> list = EntityNew<List>(app);
  Window* lw = gtk_bench::OpenSettled(app, list.id, kWidth, kHeight);
  // A whole number of pixels a frame lets the kept pixels move; a wheel notch (77.67 points)
  // does not, so those frames are painted whole.
  int reusedBefore = scene::Stats(&lw->paint).scrollReuses;
  Measure("100,000-row list scrolled 20 points a frame", [&](int i) {
    EntityGet(app, list)->offset = kRowH * (i + 1);
    KitFrameNow(lw);
  });
  printf("  frames that moved the kept pixels: %d\n", scene::Stats(&lw->paint).scrollReuses - reusedBefore);
  f32 start = EntityGet(app, list)->offset;
  Measure("100,000-row list scrolled a wheel notch a frame", [&](int i) {
    EntityGet(app, list)->offset = start + kNotch * (i + 1);
    KitFrameNow(lw);
  });
  // Idle: nothing is due, nothing is flagged; the loop should sleep in its waits.
  g_timeout_add((guint)(kIdleSeconds * 1000), Quit, app);
  double cpu0 = CpuSeconds(), wall0 = TimeNow();
  int code = AppRun(app);
  double cpu = CpuSeconds() - cpu0, wall = TimeNow() - wall0;
  printf("idle open window: %.2f%% of one core over %.1f s (%.1f ms of CPU)\n", 100 * cpu / wall, wall, cpu * 1000);
  AppRelease(app, false);
  return code;
}
