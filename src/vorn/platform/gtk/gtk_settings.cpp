// Desktop settings the kit follows, read from GtkSettings at start-up and again whenever they
// change: the double-click time (gtk-double-click-time), reduced motion (gtk-enable-animations
// off), and the light or dark appearance (gtk-application-prefer-dark-theme, or a theme whose
// name ends in "-dark"). The runtime calls the appearance handler only on an actual change.

#include "vorn/platform/gtk/gtk_app_internal.h"

#include <cstring>

#include "vorn/headless/reduce_motion.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/window_services.h"

namespace vorn {

namespace {

App* gSettingsApp = nullptr;
gulong gHandlers[4] = {0, 0, 0, 0};

bool EndsWithDark(const char* name) {
  size_t n = name ? strlen(name) : 0;
  return n >= 5 && g_ascii_strcasecmp(name + n - 5, "-dark") == 0;
}

void ReadSettings(GtkSettings* s) {
  gint doubleClick = 0;
  gboolean animations = TRUE, preferDark = FALSE;
  gchar* theme = nullptr;
  g_object_get(s, "gtk-double-click-time", &doubleClick, "gtk-enable-animations", &animations,
               "gtk-application-prefer-dark-theme", &preferDark, "gtk-theme-name", &theme, nullptr);
  PlatSetDoubleClickMs(doubleClick);
  ApplyReduceMotionPreference(!animations);
  bool dark = preferDark || EndsWithDark(theme);
  g_free(theme);
  PlatSetSystemAppearance(gSettingsApp, dark ? WindowAppearanceDark : WindowAppearanceLight);
}

void OnSettingChanged(GObject* s, GParamSpec*, gpointer) {
  ReadSettings(GTK_SETTINGS(s));
  if (gSettingsApp) AppRefreshWindows(gSettingsApp);  // appearance and motion change what shows
}

}  // namespace

void GtkSettingsWatch(App* app) {
  GtkSettings* s = gtk_settings_get_default();
  if (!s) return;
  gSettingsApp = app;
  ReadSettings(s);
  if (gHandlers[0]) return;
  const char* names[4] = {"notify::gtk-double-click-time", "notify::gtk-enable-animations",
                          "notify::gtk-application-prefer-dark-theme", "notify::gtk-theme-name"};
  for (int i = 0; i < 4; i++) gHandlers[i] = g_signal_connect(s, names[i], G_CALLBACK(OnSettingChanged), nullptr);
}

void GtkSettingsUnwatch(App* app) {
  if (gSettingsApp == app) gSettingsApp = nullptr;
}

}  // namespace vorn
