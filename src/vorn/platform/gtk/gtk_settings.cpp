// Desktop settings the kit follows, read from GtkSettings at start-up and again whenever they
// change: the double-click time (gtk-double-click-time), reduced motion (gtk-enable-animations
// off), the light or dark appearance (gtk-application-prefer-dark-theme, or a theme whose name
// ends in "-dark"), the system UI font (the family of gtk-font-name) and overlay scrollbars
// (gtk-overlay-scrolling, which the theme's scrollbar mode follows); the window-button layout
// (gtk-decoration-layout) is read when a title bar draws its buttons. Settings belong to a
// display: each settings object is watched once, when an application on its display starts, so
// a display opened after another one closed is followed too. The runtime calls the appearance
// handler only on an actual change.

#include "vorn/platform/gtk/gtk_app_internal.h"

#include <cstring>

#include "vorn/layout_pass/layout_cache.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/system_scrollbars.h"
#include "vorn/runtime/window_services.h"
#include "vorn/text/font_for.h"
#include "vorn/text/paint_app.h"
#include "vorn/text/text_measure.h"

namespace vorn {

namespace {

App* gSettingsApp = nullptr;
constexpr const char* kWatchedMark = "vorn-settings-watched";

bool EndsWithDark(const char* name) {
  size_t n = name ? strlen(name) : 0;
  return n >= 5 && g_ascii_strcasecmp(name + n - 5, "-dark") == 0;
}

// Text measured, shaped and laid out with the old font is dropped, so every window measures
// anew with the new one.
void ForgetFonts(App* app) {
  if (!app) return;
  PaintAppDropFonts(app->paintApp);
  for (Window* w : app->windows) {
    if (!w) continue;
    TextMeasClear(&w->paint);
    LayoutCacheFree(w->layoutCache);
    w->layoutCache = nullptr;
  }
}

// The family of a font setting such as "Cantarell 11" (the size is the kit's own).
void ReadFont(const char* setting) {
  PangoFontDescription* desc = pango_font_description_from_string(setting ? setting : "");
  const char* family = desc ? pango_font_description_get_family(desc) : nullptr;
  if (PaintSetSystemFontFamily(base::Str(family ? family : ""))) ForgetFonts(gSettingsApp);
  if (desc) pango_font_description_free(desc);
}

void ReadSettings(GtkSettings* s) {
  gint doubleClick = 0;
  gboolean animations = TRUE, preferDark = FALSE, overlay = FALSE;
  gchar *theme = nullptr, *font = nullptr;
  g_object_get(s, "gtk-double-click-time", &doubleClick, "gtk-enable-animations", &animations,
               "gtk-application-prefer-dark-theme", &preferDark, "gtk-theme-name", &theme, "gtk-font-name", &font,
               "gtk-overlay-scrolling", &overlay, nullptr);
  PlatSetDoubleClickMs(doubleClick);
  ApplyReduceMotionPreference(!animations);
  PlatSetAutoHideScrollbars(overlay);
  ReadFont(font);
  bool dark = preferDark || EndsWithDark(theme);
  g_free(theme);
  g_free(font);
  PlatSetSystemAppearance(gSettingsApp, dark ? WindowAppearanceDark : WindowAppearanceLight);
}

void OnSettingChanged(GObject* s, GParamSpec*, gpointer) {
  if (!gSettingsApp) return;  // a settings object of a display no application runs on now
  ReadSettings(GTK_SETTINGS(s));
  AppRefreshWindows(gSettingsApp);  // appearance, motion and the font change what shows
}

// Connects the change handlers to a settings object once; they go away with the object.
void Follow(GtkSettings* s) {
  if (g_object_get_data(G_OBJECT(s), kWatchedMark)) return;
  g_object_set_data(G_OBJECT(s), kWatchedMark, GINT_TO_POINTER(1));
  const char* names[6] = {
      "notify::gtk-double-click-time", "notify::gtk-enable-animations", "notify::gtk-application-prefer-dark-theme",
      "notify::gtk-theme-name",        "notify::gtk-font-name",         "notify::gtk-overlay-scrolling"};
  for (const char* name : names) g_signal_connect(s, name, G_CALLBACK(OnSettingChanged), nullptr);
}

}  // namespace

void GtkSettingsWatch(App* app) {
  GtkSettings* s = gtk_settings_get_default();  // the settings of the display just opened
  if (!s) return;
  gSettingsApp = app;
  ReadSettings(s);
  Follow(s);
}

bool GtkSystemReduceMotion(bool* reduced) {
  GtkSettings* s = gtk_settings_get_default();
  if (!s || !reduced) return false;
  gboolean animations = TRUE;
  g_object_get(s, "gtk-enable-animations", &animations, nullptr);
  *reduced = !animations;
  return true;
}

bool GtkWindowButtonLayout(base::Arena* arena, base::Str* layout) {
  GtkSettings* s = gtk_settings_get_default();
  if (!s || !layout) return false;
  gchar* text = nullptr;
  g_object_get(s, "gtk-decoration-layout", &text, nullptr);
  if (!text) return false;
  *layout = base::StrDup(arena, base::Str(text));
  g_free(text);
  return true;
}

void GtkSettingsUnwatch(App* app) {
  if (gSettingsApp == app) gSettingsApp = nullptr;
}

}  // namespace vorn
