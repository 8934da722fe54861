// The application side of the gtk backend: start-up on X11, the event pump under the kit's own
// loop (g_main_context_iteration, never gtk_main), the thread-safe wake and quitting on SIGINT
// and SIGTERM. The wake is one GLib idle at a time: a flag set by the first wake after a drain
// keeps further wakes from queueing more idles, and is cleared before the drain runs, so a task
// posted during a drain always gets an idle of its own.

#include "vorn/platform/gtk/gtk_app_internal.h"

#include <X11/Xlib.h>
#include <glib-unix.h>
#include <langinfo.h>
#include <stdlib.h>

#include <atomic>
#include <clocale>
#include <csignal>
#include <cstring>

#include "vorn/base/exec.h"
#include "vorn/base/fmt.h"
#include "vorn/platform/gtk/gtk_web_module.h"

namespace vorn {

namespace {

std::atomic<bool> gDrainScheduled{false};
App* gSignalApp = nullptr;
guint gSignalSources[2] = {0, 0};
int gPollsSinceWait = 0;

// A pass of the kit's loop takes at most this many events before it draws: a source that is
// always ready (an animation's frame clock) cannot keep the loop from its other work.
constexpr int kPollsPerPass = 64;

gboolean DrainIdle(gpointer) {
  gDrainScheduled.store(false);
  ExecDrain();
  return G_SOURCE_REMOVE;
}

gboolean QuitOnSignal(gpointer) {
  if (gSignalApp) AppCloseAll(gSignalApp);
  return G_SOURCE_CONTINUE;
}

gboolean WaitOver(gpointer flag) {
  *static_cast<bool*>(flag) = true;
  return G_SOURCE_REMOVE;
}

// The locale from the environment, with a UTF-8 character type. GTK takes every string as
// UTF-8, and GDK converts a window's title to the locale's character set for the WM_NAME
// property that window tools read: under a locale without UTF-8 (LC_ALL=C) a title beyond ASCII
// (an em dash) converts to nothing, and WM_NAME keeps the window's previous title. Only the
// character type moves to UTF-8 then; messages, numbers and dates stay as the user chose.
void UseUtf8CharacterType() {
  setlocale(LC_ALL, "");
  if (strcmp(nl_langinfo(CODESET), "UTF-8") != 0) setlocale(LC_CTYPE, "C.UTF-8");
  gtk_disable_setlocale();
}

// Whether the X server renders GL directly (DRI2 or DRI3, or NVIDIA's own extension); without
// them Mesa's GL is its software driver, which draws on the processor.
bool DisplayRendersGlDirectly() {
  ::Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return true;  // gtk_init says why
  int count = 0;
  char** names = XListExtensions(dpy, &count);
  bool direct = false;
  for (int i = 0; i < count && !direct; i++) {
    direct = !strcmp(names[i], "DRI3") || !strcmp(names[i], "DRI2") || !strcmp(names[i], "NV-GLX");
  }
  if (names) XFreeExtensionList(names);
  XCloseDisplay(dpy);
  return direct;
}

// GDK sets up GLX when it opens the display, to choose visuals a GL context could draw into (the
// first GTK program on a display does; it notes the visuals on the root window for later ones).
// On a server without direct rendering (a virtual or remote display) that loads Mesa's software
// driver with its LLVM, some 50 MB of library pages, although the kit's windows draw with Cairo
// and no GL. There GDK's GL stays off (GDK_GL is read once, by gtk_init; the variable is put back
// at once, so programs the user starts from here keep their GL); a web view's engine then sets up
// GL of its own when the first page is made. A server with direct rendering keeps GDK's GL, which
// the engine presents its pages through.
bool GtkInitWithoutSoftwareGl() {
  if (gdk_display_get_default() || getenv("GDK_GL") || DisplayRendersGlDirectly())
    return gtk_init_check(nullptr, nullptr);
  setenv("GDK_GL", "disable", 1);
  bool ok = gtk_init_check(nullptr, nullptr);
  unsetenv("GDK_GL");
  return ok;
}

}  // namespace

bool GtkAppInit(App* app) {
  // Window positions, frame extents and window-at-point need X11. GDK keeps a copy of the list
  // per call and never frees it, so it is given once per process, as is the locale.
  static bool backendsSet = false;
  if (!backendsSet) {
    gdk_set_allowed_backends("x11");
    UseUtf8CharacterType();
  }
  backendsSet = true;
  if (!GtkInitWithoutSoftwareGl()) {
    base::log("gtk: cannot open the X display (is DISPLAY set?)");
    return false;
  }
  gSignalApp = app;
  GtkWebViewInstall();
  GtkSettingsWatch(app);
  if (!gSignalSources[0]) gSignalSources[0] = g_unix_signal_add(SIGTERM, QuitOnSignal, nullptr);
  if (!gSignalSources[1]) gSignalSources[1] = g_unix_signal_add(SIGINT, QuitOnSignal, nullptr);
  return true;
}

void GtkAppRelease(App* app) {
  GtkSettingsUnwatch(app);
  GtkClipboardRelease();
  GtkDragOutRelease();
  if (gSignalApp != app) return;
  gSignalApp = nullptr;
  for (guint& id : gSignalSources) {
    if (id) g_source_remove(id);
    id = 0;
  }
}

void GtkAppWake(App*) {
  if (gDrainScheduled.exchange(true)) return;
  g_idle_add_full(G_PRIORITY_DEFAULT, DrainIdle, nullptr, nullptr);  // also wakes a blocked iteration
}

bool GtkAppPollEvent(App*) {
  if (gPollsSinceWait >= kPollsPerPass) return false;
  gPollsSinceWait++;
  return g_main_context_iteration(nullptr, FALSE);
}

void GtkAppWaitEvent(App* app, double seconds) {
  gPollsSinceWait = 0;
  if (seconds <= 0) {
    g_main_context_iteration(nullptr, FALSE);
    return;
  }
  bool over = false;
  guint ms = (guint)(seconds * 1000.0 + 0.999);
  guint timer = g_timeout_add(ms > 0 ? ms : 1, WaitOver, &over);
  g_main_context_iteration(nullptr, TRUE);
  if (!over) g_source_remove(timer);
}

void GtkAppActivate(App*) {}

void GtkVisibleScreen(int* width, int* height) {
  ScreenBounds full, visible;
  GtkScreenAreas(nullptr, &full, &visible);
  *width = visible.w;
  *height = visible.h;
}

void GtkScreenAreas(Window* w, ScreenBounds* full, ScreenBounds* visible) {
  *full = ScreenBounds{};
  *visible = ScreenBounds{};
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return;
  GdkMonitor* monitor = nullptr;
  GtkWin* gw = GtkWinOf(w);
  GdkWindow* gdkWin = gw ? gtk_widget_get_window(gw->window) : nullptr;
  if (gdkWin) monitor = gdk_display_get_monitor_at_window(display, gdkWin);
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return;
  GdkRectangle r, wa;
  gdk_monitor_get_geometry(monitor, &r);
  gdk_monitor_get_workarea(monitor, &wa);
  *full = ScreenBounds{r.x, r.y, r.width, r.height};
  *visible = ScreenBounds{wa.x, wa.y, wa.width, wa.height};
}

}  // namespace vorn
