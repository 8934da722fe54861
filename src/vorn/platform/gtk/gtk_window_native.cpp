// The gtk bodies of the native window operations (vorn/runtime/window_native.h): scale, the
// screen and display of a window, the window under a screen point (the server's stacking
// order, topmost first), opacity, click-through (an empty input shape), full screen, the
// frame's dark or light variant, minimise, maximise, window drags and synthetic keys. Frame
// decoration is learned from the first decorated window the window manager framed; a bare X
// server frames nothing.

#include "vorn/platform/gtk/gtk_app_internal.h"

#include <gdk/gdkx.h>

#include <vector>

namespace vorn {

namespace {

int gDecorationW = -1, gDecorationH = -1;  // -1 until a framed window was seen

GdkMonitor* MonitorNumbered(u64 display) {
  GdkDisplay* d = gdk_display_get_default();
  if (!d || display == 0 || display > (u64)gdk_display_get_n_monitors(d)) return nullptr;
  return gdk_display_get_monitor(d, (int)(display - 1));
}

// The toplevel windows of the screen, topmost first: the window manager's stacking list, or the
// root window's children when no window manager keeps one (a bare X server).
std::vector<XID> StackingTopFirst() {
  std::vector<XID> order;
  GdkScreen* screen = gdk_screen_get_default();
  GList* stack = screen ? gdk_screen_get_window_stack(screen) : nullptr;  // bottom to top
  for (GList* l = g_list_last(stack); l; l = l->prev) order.push_back(GDK_WINDOW_XID(GDK_WINDOW(l->data)));
  g_list_free_full(stack, g_object_unref);
  GdkDisplay* d = gdk_display_get_default();
  if (!order.empty() || !d || !GDK_IS_X11_DISPLAY(d)) return order;
  Display* x = GDK_DISPLAY_XDISPLAY(d);
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &n) && children) {
    for (unsigned int i = n; i > 0; i--) order.push_back(children[i - 1]);  // given bottom to top
    XFree(children);
  }
  return order;
}

}  // namespace

void GtkLearnDecoration(const ScreenBounds& frame, const ScreenBounds& content, bool decorated) {
  if (!decorated || frame.w < content.w || frame.h < content.h) return;
  if (frame.w == content.w && frame.h == content.h) return;  // not framed (yet)
  gDecorationW = frame.w - content.w;
  gDecorationH = frame.h - content.h;
}

float GtkWindowScale(Window* w) {
  GtkWin* gw = GtkWinOf(w);
  return gw ? (float)gtk_widget_get_scale_factor(gw->window) : 1;
}

void GtkFrameDecoration(bool titled, int* dw, int* dh) {
  *dw = titled && gDecorationW > 0 ? gDecorationW : 0;
  *dh = titled && gDecorationH > 0 ? gDecorationH : 0;
}

bool GtkWindowScreen(Window* w, ScreenBounds* full, ScreenBounds* visible, u32* display) {
  GtkScreenAreas(w, full, visible);
  *display = 0;
  GdkDisplay* d = gdk_display_get_default();
  GtkWin* gw = GtkWinOf(w);
  GdkWindow* gdkWin = gw ? gtk_widget_get_window(gw->window) : nullptr;
  GdkMonitor* m = d && gdkWin ? gdk_display_get_monitor_at_window(d, gdkWin) : nullptr;
  for (int i = 0; m && d && i < gdk_display_get_n_monitors(d); i++) {
    if (gdk_display_get_monitor(d, i) == m) *display = (u32)(i + 1);
  }
  return full->w > 0;
}

double GtkDisplayRefreshRate(u64 display) {
  GdkMonitor* m = MonitorNumbered(display);
  return m ? gdk_monitor_get_refresh_rate(m) / 1000.0 : 0;  // GDK gives millihertz
}

Window* GtkWindowAtScreenPoint(App* app, int x, int y) {
  std::vector<XID> order = StackingTopFirst();
  for (XID id : order) {
    for (Window* w : app->windows) {
      GtkWin* gw = GtkWinOf(w);
      GdkWindow* gdkWin = gw ? gtk_widget_get_window(gw->window) : nullptr;
      ScreenBounds frame, content;
      if (!gdkWin || GDK_WINDOW_XID(gdkWin) != id || !gtk_widget_get_mapped(gw->window)) continue;
      if (!GtkWindowBounds(w, &frame, &content)) continue;
      if (x >= frame.x && x < frame.x + frame.w && y >= frame.y && y < frame.y + frame.h) return w;
    }
  }
  return nullptr;
}

bool GtkWindowIsVisible(Window* w) {
  GtkWin* gw = GtkWinOf(w);
  return gw && gtk_widget_get_mapped(gw->window) && !(gw->state & GDK_WINDOW_STATE_ICONIFIED);
}

void GtkWindowSetOpacity(Window* w, float alpha) {
  GtkWin* gw = GtkWinOf(w);
  if (gw) gtk_widget_set_opacity(gw->window, alpha);  // shows where a compositor runs
}

void GtkWindowSetClickThrough(Window* w, bool on) {
  GtkWin* gw = GtkWinOf(w);
  if (!gw) return;
  gw->clickThrough = on;
  cairo_region_t* none = on ? cairo_region_create() : nullptr;
  gtk_widget_input_shape_combine_region(gw->window, none);
  if (none) cairo_region_destroy(none);
}

bool GtkWindowIsFullScreen(Window* w) {
  GtkWin* gw = GtkWinOf(w);
  return gw && (gw->state & GDK_WINDOW_STATE_FULLSCREEN);
}

void GtkWindowSetFullScreen(Window* w, bool on) {
  GtkWindow* win = GtkNativeWindowOf(w);
  if (!win) return;
  if (on) {
    gtk_window_fullscreen(win);
  } else {
    gtk_window_unfullscreen(win);
  }
}

void GtkWindowSetAppearance(Window* w, u8 appearance) {
  GtkWin* gw = GtkWinOf(w);
  GdkWindow* gdkWin = gw ? gtk_widget_get_window(gw->window) : nullptr;
  if (!gdkWin || !GDK_IS_X11_WINDOW(gdkWin)) return;
  const char* variant = appearance == 2 ? "dark" : (appearance == 1 ? "light" : nullptr);
  gdk_x11_window_set_theme_variant(gdkWin, const_cast<char*>(variant));
}

void GtkWindowMiniaturize(Window* w) {
  if (GtkWindow* win = GtkNativeWindowOf(w)) gtk_window_iconify(win);
}

void GtkWindowToggleZoom(Window* w) {
  GtkWin* gw = GtkWinOf(w);
  if (!gw) return;
  if (gw->state & GDK_WINDOW_STATE_MAXIMIZED) {
    gtk_window_unmaximize(GTK_WINDOW(gw->window));
  } else {
    gtk_window_maximize(GTK_WINDOW(gw->window));
  }
}

// The window manager moves the window from the pointer event GTK is handling now: a press, or a
// motion with a button held (a drag that starts once the pointer has moved).
void GtkWindowBeginDrag(Window* w) {
  GtkWindow* win = GtkNativeWindowOf(w);
  GdkEvent* event = win ? gtk_get_current_event() : nullptr;
  if (!event) return;
  guint button = 0;
  GdkModifierType state = GdkModifierType(0);
  if (!gdk_event_get_button(event, &button) && gdk_event_get_state(event, &state)) {
    button = (state & GDK_BUTTON1_MASK) ? 1 : (state & GDK_BUTTON2_MASK) ? 2 : (state & GDK_BUTTON3_MASK) ? 3 : 0;
  }
  gdouble x = 0, y = 0;
  if (button != 0 && gdk_event_get_root_coords(event, &x, &y)) {
    gtk_window_begin_move_drag(win, (gint)button, (gint)x, (gint)y, gdk_event_get_time(event));
  }
  gdk_event_free(event);
}

void GtkWindowSendKey(Window* w, int nativeKey) {
  GtkWin* gw = GtkWinOf(w);
  GdkWindow* gdkWin = gw ? gtk_widget_get_window(gw->window) : nullptr;
  if (!gdkWin) return;
  gtk_widget_grab_focus(gw->area);
  GdkDisplay* display = gdk_window_get_display(gdkWin);
  GdkSeat* seat = gdk_display_get_default_seat(display);
  guint keyval = 0;
  gdk_keymap_translate_keyboard_state(gdk_keymap_get_for_display(display), (guint)nativeKey, (GdkModifierType)0, 0,
                                      &keyval, nullptr, nullptr, nullptr);
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* e = gdk_event_new(type);
    e->key.window = GDK_WINDOW(g_object_ref(gdkWin));
    e->key.send_event = TRUE;
    e->key.time = GDK_CURRENT_TIME;
    e->key.hardware_keycode = (guint16)nativeKey;
    e->key.keyval = keyval;
    gdk_event_set_device(e, seat ? gdk_seat_get_keyboard(seat) : nullptr);
    gtk_main_do_event(e);
    gdk_event_free(e);
  }
}

}  // namespace vorn
