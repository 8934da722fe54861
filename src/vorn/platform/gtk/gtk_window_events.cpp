// What the toplevel and its content view tell the runtime: a close request (asks the window's
// should-close handler), focus in and out (activation), configure (moves and resizes), window
// state (minimised, maximised, full screen), scale-factor changes, and every "draw": a frame
// through the frame driver into the kept frame when the kit asked for one, then a copy of the
// kept frame. X11 has no end-of-live-resize event: a move or resize counts as
// ended once no configure has come for kSettleMs, which gives exactly one final bounds report.
// Ctrl+Q is the kit's quit chord like any other key: the focused element may take it first.

#include "vorn/paint/paint_target.h"
#include "vorn/paint/scene.h"
#include "vorn/platform/gtk/gtk_app_internal.h"
#include "vorn/runtime/menus.h"

namespace vorn {

namespace {

constexpr guint kSettleMs = 120;

GtkWin* Rec(gpointer data) { return static_cast<GtkWin*>(data); }

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  Window* w = Rec(data)->kit;
  if (w && WindowShouldClose(w)) AppQuit(w);  // destroys the native window
  return TRUE;                                // GTK never destroys it by itself
}

gboolean OnFocus(GtkWidget*, GdkEventFocus* event, gpointer data) {
  Window* w = Rec(data)->kit;
  if (!w) return FALSE;
  WindowSetActive(w, event->in != 0);
  if (!event->in) GtkInputFocusLost(Rec(data));
  return FALSE;
}

gboolean SettleOver(gpointer data) {
  GtkWin* gw = Rec(data);
  gw->settleTimer = 0;
  if (gw->kit) WindowBoundsNotify(gw->kit, WindowBoundsEvent{kBoundsLiveResizeEnd, gw->frame});
  return G_SOURCE_REMOVE;
}

gboolean OnConfigure(GtkWidget*, GdkEventConfigure*, gpointer data) {
  GtkWin* gw = Rec(data);
  Window* w = gw->kit;
  ScreenBounds frame, content;
  if (!w || !GtkWindowBounds(w, &frame, &content)) return FALSE;
  GtkLearnDecoration(frame, content, gtk_window_get_decorated(GTK_WINDOW(gw->window)));
  if (!gw->frameKnown) {  // the first placement is the kit's own, not a move by the user
    gw->frame = frame;
    gw->frameKnown = true;
    return FALSE;
  }
  const ScreenBounds& old = gw->frame;
  bool resized = frame.w != old.w || frame.h != old.h;
  bool moved = frame.x != old.x || frame.y != old.y;
  if (!resized && !moved) return FALSE;
  gw->frame = frame;
  if (resized) AppInvalidate(w);
  WindowBoundsNotify(w, WindowBoundsEvent{resized ? kBoundsResize : kBoundsMove, frame});
  if (gw->settleTimer) g_source_remove(gw->settleTimer);
  gw->settleTimer = g_timeout_add(kSettleMs, SettleOver, gw);
  return FALSE;
}

// Restoring a window shows the children that were hidden with it.
void InvalidateWithChildren(Window* w) {
  AppInvalidate(w);
  for (Window* other : w->app->windows) {
    if (other && other->opts.parent == w) AppInvalidate(other);
  }
}

gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  GtkWin* gw = Rec(data);
  gw->state = event->new_window_state;
  Window* w = gw->kit;
  if (!w) return FALSE;
  if (event->changed_mask & GDK_WINDOW_STATE_MAXIMIZED) {
    w->zoomed = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    AppInvalidate(w);
  }
  const unsigned tiled = GDK_WINDOW_STATE_TOP_TILED | GDK_WINDOW_STATE_BOTTOM_TILED | GDK_WINDOW_STATE_LEFT_TILED |
                         GDK_WINDOW_STATE_RIGHT_TILED;
  if (event->changed_mask & tiled) {
    unsigned state = event->new_window_state;
    w->tiling = Tiling{u8((state & GDK_WINDOW_STATE_TOP_TILED) != 0), u8((state & GDK_WINDOW_STATE_BOTTOM_TILED) != 0),
                       u8((state & GDK_WINDOW_STATE_LEFT_TILED) != 0), u8((state & GDK_WINDOW_STATE_RIGHT_TILED) != 0)};
    AppInvalidate(w);
  }
  if (event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) {
    bool minimized = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    WindowBoundsNotify(w, WindowBoundsEvent{minimized ? kBoundsMiniaturize : kBoundsDeminiaturize, gw->frame});
    if (!minimized) InvalidateWithChildren(w);
  }
  return FALSE;
}

void OnScaleFactor(GObject*, GParamSpec*, gpointer data) {
  GtkWin* gw = Rec(data);
  gw->frameDue = true;
  if (Window* w = gw->kit) AppInvalidate(w);  // the next frame repaints at the new scale
}

}  // namespace

namespace {

// The kept frame matches the view's size and scale, or is made anew; the scene then forgets its
// last frame, which is not on the new surface. False when no surface can be made.
bool KeepSurfaceFor(GtkWin* gw, Window* w, int width, int height, int scale) {
  if (gw->kept && gw->keptW == width && gw->keptH == height && gw->keptScale == scale) return true;
  GtkWinDropKept(gw);
  GdkWindow* win = gtk_widget_get_window(gw->area);
  if (!win || width <= 0 || height <= 0) return false;
  // A bitmap in the window's device pixels, drawn by the client as off-screen captures are; a
  // draw copies the part GTK asks for to the server.
  cairo_surface_t* s =
      gdk_window_create_similar_image_surface(win, CAIRO_FORMAT_ARGB32, width * scale, height * scale, scale);
  if (!s || cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    if (s) cairo_surface_destroy(s);
    return false;
  }
  PaintSurfaceKeepsFrames(s);
  gw->kept = s;
  gw->keptW = width, gw->keptH = height, gw->keptScale = scale;
  gw->frameDue = true;
  scene::Invalidate(&w->paint);
  return true;
}

void PutKept(GtkWin* gw, cairo_t* cr) {
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, gw->kept, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

void DrawFrameOn(Window* w, cairo_t* cr, int width, int height, int scale) {
  WindowDrawFrame(w, cr, width * scale, height * scale, (float)width, (float)height);
}

}  // namespace

// GTK asks for a draw when the kit wanted a frame and whenever pixels must be put back (an
// expose after the window was covered, a map): only the first paints, into the kept frame, and
// every draw copies the kept frame onto GTK's context (clipped by GTK to what needs it).
gboolean GtkWinDraw(GtkWidget* area, cairo_t* cr, gpointer data) {
  GtkWin* gw = Rec(data);
  Window* w = gw->kit;
  if (!w || !w->plat) return FALSE;
  int width = gtk_widget_get_allocated_width(area);
  int height = gtk_widget_get_allocated_height(area);
  int scale = gtk_widget_get_scale_factor(area);
  w->paint.dpi = 96.0f * (float)scale;  // painting snaps and rasterises at device pixels
  // A context menu's nested loop is running: a frame now would rewind the frame arena under the
  // menu's caller. The kept frame is put back and a due frame waits until the menu has closed.
  if (PlatMenuShowing()) {
    if (!gw->kept || gw->keptW != width || gw->keptH != height || gw->keptScale != scale) return FALSE;
    PutKept(gw, cr);
    return TRUE;
  }
  if (!KeepSurfaceFor(gw, w, width, height, scale)) {
    scene::Invalidate(&w->paint);  // nothing kept: this context shows nothing of the last frame
    DrawFrameOn(w, cr, width, height, scale);
    GtkInputFramePainted(gw);
    return TRUE;
  }
  if (gw->frameDue) {
    gw->frameDue = false;
    cairo_t* kc = cairo_create(gw->kept);
    DrawFrameOn(w, kc, width, height, scale);
    cairo_destroy(kc);
    GtkInputFramePainted(gw);
  }
  PutKept(gw, cr);
  return TRUE;
}

void GtkWinConnectEvents(GtkWin* gw) {
  g_signal_connect(gw->window, "delete-event", G_CALLBACK(OnDelete), gw);
  g_signal_connect(gw->window, "focus-in-event", G_CALLBACK(OnFocus), gw);
  g_signal_connect(gw->window, "focus-out-event", G_CALLBACK(OnFocus), gw);
  g_signal_connect(gw->window, "configure-event", G_CALLBACK(OnConfigure), gw);
  g_signal_connect(gw->window, "window-state-event", G_CALLBACK(OnWindowState), gw);
  g_signal_connect(gw->area, "notify::scale-factor", G_CALLBACK(OnScaleFactor), gw);
}

}  // namespace vorn
