// Native windows of the gtk backend: one GtkWindow holding a GtkOverlay over a GtkDrawingArea
// per kit window, created hidden (the kit shows it after its first display), closed through
// gtk_widget_destroy, whose "destroy" handler tells the runtime. The GtkWin record is owned by
// the GtkWindow (freed when GTK finalises it); the kit window points to it until it closes.

#include "vorn/platform/gtk/gtk_app_internal.h"

#include <string>

namespace vorn {

namespace {

void ApplyStyle(GtkWindow* win, const PlatWindowStyle& s) {
  // Content under a transparent title bar means the application draws the title bar and its
  // buttons: the window manager's decorations would be a second one.
  gtk_window_set_decorated(win, s.titled && !s.borderless && !s.fullSizeContent);
  gtk_window_set_resizable(win, s.resizable);
  if (s.level == 101) {
    gtk_window_set_type_hint(win, GDK_WINDOW_TYPE_HINT_POPUP_MENU);
  } else if (s.utility) {
    gtk_window_set_type_hint(win, GDK_WINDOW_TYPE_HINT_UTILITY);
  } else if (s.panel) {
    gtk_window_set_type_hint(win, GDK_WINDOW_TYPE_HINT_DIALOG);
  }
  if (s.level == 3) gtk_window_set_keep_above(win, TRUE);
  if (s.panel && !s.keyable) gtk_window_set_accept_focus(win, FALSE);
}

// Detaches a record from its kit window: the handlers see no kit window from here on.
void Detach(Window* w, GtkWin* gw) {
  if (gw->settleTimer) g_source_remove(gw->settleTimer);
  gw->settleTimer = 0;
  GtkWinDropKept(gw);
  GtkAccessibilityDetach(gw);
  gw->kit = nullptr;
  w->plat->native = nullptr;
  w->plat->view = nullptr;
  w->plat->delegate = nullptr;
}

// The native window is going away (closed by the kit, by the user or by the window manager).
void OnDestroy(GtkWidget*, gpointer data) {
  GtkWin* gw = static_cast<GtkWin*>(data);
  Window* w = gw->kit;
  if (!w || !w->plat) return;
  Detach(w, gw);
  WindowClosed(w);
}

}  // namespace

GtkWin* GtkWinOf(Window* w) { return w && w->plat ? static_cast<GtkWin*>(w->plat->native) : nullptr; }

void GtkWinDropKept(GtkWin* gw) {
  if (gw->kept) cairo_surface_destroy(gw->kept);
  gw->kept = nullptr;
  gw->keptW = gw->keptH = gw->keptScale = 0;
}

void GtkWinFree(gpointer data) {
  GtkWin* gw = static_cast<GtkWin*>(data);
  GtkWinDropKept(gw);
  delete gw;
}

bool GtkWindowCreate(Window* w, const PlatWindowStyle& style, int width, int height) {
  GtkWin* gw = new (std::nothrow) GtkWin();
  if (!gw) return false;
  gw->kit = w;
  gw->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  g_object_set_data_full(G_OBJECT(gw->window), "vorn-gtkwin", gw, GtkWinFree);
  ApplyStyle(GTK_WINDOW(gw->window), style);
  gtk_window_set_default_size(GTK_WINDOW(gw->window), width, height);
  gw->overlay = gtk_overlay_new();
  gw->area = GtkAccessibleViewNew();
  g_object_set_data(G_OBJECT(gw->area), "vorn-gtkwin", gw);
  gtk_container_add(GTK_CONTAINER(gw->overlay), gw->area);
  GtkMenuBarAttach(gw, style);
  gtk_widget_set_app_paintable(gw->area, TRUE);
  w->plat->native = gw;
  w->plat->view = gw->area;
  w->plat->delegate = gw;
  g_signal_connect(gw->area, "draw", G_CALLBACK(GtkWinDraw), gw);
  g_signal_connect(gw->window, "destroy", G_CALLBACK(OnDestroy), gw);
  GtkWinConnectEvents(gw);
  GtkInputConnect(gw);
  gtk_widget_show_all(gw->overlay);
  return true;
}

void GtkWindowClose(Window* w) {
  GtkWin* gw = GtkWinOf(w);
  if (gw) gtk_widget_destroy(gw->window);  // "destroy" reports the close to the runtime
}

// The record goes away with the application: no callbacks reach the runtime any more.
void GtkWindowDestroy(Window* w) {
  GtkWin* gw = GtkWinOf(w);
  if (!gw) return;
  GtkWidget* window = gw->window;
  Detach(w, gw);
  gtk_widget_destroy(window);
}

// GTK draws when its frame clock ticks: the request is queued and the "draw" handler paints a
// frame, since one is due.
void GtkWindowDisplay(Window* w) {
  GtkWin* gw = GtkWinOf(w);
  if (!gw) return;
  gw->frameDue = true;
  gtk_widget_queue_draw(gw->area);
}

void GtkWindowSetTitle(Window* w, base::Str title) {
  GtkWindow* win = GtkNativeWindowOf(w);
  if (!win) return;
  std::string text(title.s ? title.s : "", title.s && title.len > 0 ? (size_t)title.len : 0);
  gtk_window_set_title(win, text.c_str());
}

void GtkWindowOrderFront(Window* w, bool makeKey) {
  GtkWin* gw = GtkWinOf(w);
  if (!gw) return;
  GtkWindow* win = GTK_WINDOW(gw->window);
  gtk_window_set_focus_on_map(win, makeKey);
  gtk_widget_show(gw->window);
  if (makeKey) {
    gtk_window_present(win);
    gtk_widget_grab_focus(gw->area);
  }
}

void GtkWindowOrderOut(Window* w) {
  GtkWin* gw = GtkWinOf(w);
  if (gw) gtk_widget_hide(gw->window);
}

bool GtkWindowIsKey(Window* w) {
  GtkWindow* win = GtkNativeWindowOf(w);
  return win && gtk_window_is_active(win);
}

bool GtkWindowIsZoomed(Window* w) {
  GtkWin* gw = GtkWinOf(w);
  return gw && (gw->state & GDK_WINDOW_STATE_MAXIMIZED);
}

bool GtkWindowIsMinimized(Window* w) {
  GtkWin* gw = GtkWinOf(w);
  return gw && (gw->state & GDK_WINDOW_STATE_ICONIFIED);
}

void GtkWindowDeminiaturize(Window* w) {
  if (GtkWindow* win = GtkNativeWindowOf(w)) gtk_window_deiconify(win);
}

void GtkWindowAttachChild(Window* parent, Window* child) {
  GtkWindow* p = GtkNativeWindowOf(parent);
  GtkWindow* c = GtkNativeWindowOf(child);
  if (p && c) gtk_window_set_transient_for(c, p);
}

void GtkWindowDetachFromParent(Window* child) {
  if (GtkWindow* c = GtkNativeWindowOf(child)) gtk_window_set_transient_for(c, nullptr);
}

void* GtkWindowNativeParent(Window* child) {
  GtkWindow* c = GtkNativeWindowOf(child);
  return c ? gtk_window_get_transient_for(c) : nullptr;
}

// GTK's modal windows already refuse input to the other windows of the application; the
// window manager keeps a transient modal window above its parent.
void GtkModalMonitor(Window* child, Window*, bool on) {
  if (GtkWindow* c = GtkNativeWindowOf(child)) gtk_window_set_modal(c, on);
}

bool GtkOpenExternal(base::Str text, bool isPath) {
  if (!text.s || text.len <= 0) return false;
  std::string s(text.s, (size_t)text.len);
  std::string uri = s;
  if (isPath) {
    gchar* u = g_filename_to_uri(s.c_str(), nullptr, nullptr);
    if (!u) return false;
    uri = u;
    g_free(u);
  }
  return g_app_info_launch_default_for_uri(uri.c_str(), nullptr, nullptr);
}

}  // namespace vorn
