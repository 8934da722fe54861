// Geometry of gtk windows in screen points (top-left origin, X11 root coordinates): the outer
// frame includes the window manager's decoration (none under a bare X server, where frame and
// content are the same), placing moves the frame's top-left corner (north-west gravity) and
// sizes the content so that the frame gets the asked size. Size limits are geometry hints.

#include <gdk/gdkx.h>

#include "vorn/platform/gtk/gtk_app_internal.h"

namespace vorn {

namespace {

// Decoration around the content of a mapped window: frame size minus the window's own size,
// both as the X server has them now. (The content view's allocation lags behind a resize in
// flight, so measuring against it mistook part of the pending resize for decoration.)
void DecorationOf(GtkWin* gw, int* dw, int* dh) {
  *dw = *dh = 0;
  GdkWindow* gdkWin = gtk_widget_get_window(gw->window);
  if (!gdkWin || !gtk_widget_get_mapped(gw->window) || !GDK_IS_X11_WINDOW(gdkWin)) return;
  GdkRectangle outer;
  gdk_window_get_frame_extents(gdkWin, &outer);
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(GDK_WINDOW_XDISPLAY(gdkWin), GDK_WINDOW_XID(gdkWin), &root, &x, &y, &width, &height, &border,
                    &depth))
    return;
  *dw = outer.width > int(width) ? outer.width - int(width) : 0;
  *dh = outer.height > int(height) ? outer.height - int(height) : 0;
}

void ApplyHints(GtkWin* gw, const base::SizeF& minSize, const base::SizeF& maxSize) {
  GdkGeometry g{};
  int mask = 0;
  if (minSize.w > 0 && minSize.h > 0) {
    g.min_width = (int)minSize.w;
    g.min_height = (int)minSize.h;
    mask |= GDK_HINT_MIN_SIZE;
  }
  if (maxSize.w > 0 || maxSize.h > 0) {
    g.max_width = maxSize.w > 0 ? (int)maxSize.w : G_MAXSHORT;
    g.max_height = maxSize.h > 0 ? (int)maxSize.h : G_MAXSHORT;
    mask |= GDK_HINT_MAX_SIZE;
  }
  gtk_window_set_geometry_hints(GTK_WINDOW(gw->window), nullptr, &g, (GdkWindowHints)mask);
}

}  // namespace

bool GtkWindowBounds(Window* w, ScreenBounds* frame, ScreenBounds* content) {
  GtkWin* gw = GtkWinOf(w);
  if (!gw) return false;
  GdkWindow* gdkWin = gtk_widget_get_window(gw->window);
  if (!gdkWin || !gtk_widget_get_mapped(gw->window)) {
    int x = 0, y = 0, width = 0, height = 0;
    gtk_window_get_position(GTK_WINDOW(gw->window), &x, &y);
    gtk_window_get_size(GTK_WINDOW(gw->window), &width, &height);
    *frame = *content = ScreenBounds{x, y, width, height};
    return true;
  }
  GdkRectangle outer;
  gdk_window_get_frame_extents(gdkWin, &outer);
  int ox = 0, oy = 0, ax = 0, ay = 0;
  gdk_window_get_origin(gdkWin, &ox, &oy);
  gtk_widget_translate_coordinates(gw->area, gw->window, 0, 0, &ax, &ay);
  *frame = ScreenBounds{outer.x, outer.y, outer.width, outer.height};
  *content = ScreenBounds{ox + ax, oy + ay, gtk_widget_get_allocated_width(gw->area),
                          gtk_widget_get_allocated_height(gw->area)};
  return true;
}

void GtkWindowSetFrame(Window* w, const ScreenBounds& frame) {
  GtkWin* gw = GtkWinOf(w);
  if (!gw || frame.w <= 0 || frame.h <= 0) return;
  int dw = 0, dh = 0;
  DecorationOf(gw, &dw, &dh);
  GtkWindow* win = GTK_WINDOW(gw->window);
  gtk_window_move(win, frame.x, frame.y);
  int width = frame.w - dw > 1 ? frame.w - dw : 1;
  int height = frame.h - dh > 1 ? frame.h - dh : 1;
  if (gtk_widget_get_realized(gw->window)) {
    gtk_window_resize(win, width, height);
  } else {
    gtk_window_set_default_size(win, width, height);
  }
}

void GtkWindowCenter(Window* w) {
  GtkWin* gw = GtkWinOf(w);
  if (!gw) return;
  ScreenBounds full, visible, frame, content;
  GtkScreenAreas(w, &full, &visible);
  if (!GtkWindowBounds(w, &frame, &content)) return;
  base::PointF at = ScreenBoundsCentered(frame, visible);
  gtk_window_move(GTK_WINDOW(gw->window), (int)at.x, (int)at.y);
}

void GtkWindowSetMinSize(Window* w, float width, float height) {
  if (GtkWin* gw = GtkWinOf(w)) ApplyHints(gw, base::SizeF{width, height}, w->opts.maxSize);
}

void GtkWindowSetMaxSize(Window* w, float width, float height) {
  if (GtkWin* gw = GtkWinOf(w)) ApplyHints(gw, w->opts.minSize, base::SizeF{width, height});
}

}  // namespace vorn
