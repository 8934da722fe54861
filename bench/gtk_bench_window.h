#pragma once
// The GTK benchmarks' window steps: open a kit window and let it settle on screen, and draw one
// frame of it now, as GTK does for an expose or as the kit asks for one.

#include <cstdio>
#include <cstdlib>

#include "../tests/xvfb_server.h"
#include "vorn/base/kit_clock.h"
#include "vorn/platform/gtk/gtk_backend.h"
#include "vorn/platform/gtk/gtk_internal.h"

namespace gtk_bench {

// The kit application on the GTK backend, on the display or, when there is none, on a private
// Xvfb that the server keeps; null when neither works.
inline vorn::App* StartApp(XvfbServer* server) {
  if (!server->ShareOrStart(1600, 1000)) return nullptr;
  vorn::PlatInstall(vorn::PlatGtkBackend());
  vorn::App* app = vorn::AppMake(true);
  return app && app->plat->initialised ? app : nullptr;
}

// One "draw" of the content view now, as GTK runs it for an expose or a queued redraw.
inline void DrawNow(vorn::Window* w) {
  vorn::GtkWin* gw = vorn::GtkWinOf(w);
  GdkWindow* gdkWin = gtk_widget_get_window(gw->area);
  cairo_region_t* all = gdk_window_get_visible_region(gdkWin);
  GdkDrawingContext* dc = gdk_window_begin_draw_frame(gdkWin, all);
  vorn::GtkWinDraw(gw->area, gdk_drawing_context_get_cairo_context(dc), gw);
  gdk_window_end_draw_frame(gdkWin, dc);
  cairo_region_destroy(all);
  gdk_display_sync(gdk_display_get_default());
}

// A frame the kit asked for: the redraw request goes through the backend, then GTK draws.
inline void KitFrameNow(vorn::Window* w) {
  w->redraw = false;
  vorn::Plat()->windowDisplay(w);
  DrawNow(w);
}

// Shown and settled for a second, the loop's steps run by hand (AppRun returns only once the
// window closed).
inline vorn::Window* OpenSettled(vorn::App* app, vorn::EntityId root, int width, int height) {
  vorn::WinOpts opts;
  opts.initialFrame = vorn::ScreenBounds{0, 0, width, height};
  vorn::Window* w = vorn::WindowOpenView(app, base::Str("bench"), width, height, root, opts);
  double until = vorn::TimeNow() + 1.0;
  while (vorn::TimeNow() < until) {
    while (vorn::Plat()->pollEvent(app)) {}
    if (w->redraw) {
      w->redraw = false;
      vorn::Plat()->windowDisplay(w);
      w->plat->displayedOnce = true;
      vorn::OrderFrontOnce(w);
    }
    vorn::Plat()->waitEvent(app, 0.01);
  }
  return w;
}

}  // namespace gtk_bench
