// Desktop settings reach the kit: the double-click time, reduced motion, the dark appearance
// and the UI font, at start-up (and the window-button layout when asked) and on every change, with the appearance
// handler called once per actual change. Every test opens a display of its own server, so they also show that each
// display's settings are followed, not only the first one's.

#include <gtest/gtest.h>

#include <string>

#include "gtk_fixture.h"
#include "vorn/base/arena.h"
#include "vorn/headless_components/base_init.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/button_layout.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/plat.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/window_services.h"
#include "vorn/text/font_for_pango.h"

namespace vorn {
namespace {

using GtkSettingsTest = GtkTest;

struct Calls {
  int count = 0;
  WindowAppearance last = WindowAppearanceLight;
};
Calls gCalls;

TEST_F(GtkSettingsTest, ChangesReachTheKit) {
  GtkSettings* s = gtk_settings_get_default();
  ASSERT_NE(s, nullptr);
  g_object_set(s, "gtk-application-prefer-dark-theme", FALSE, "gtk-theme-name", "Adwaita", nullptr);
  gCalls = Calls{};
  AppOnWindowAppearanceChanged(app, [](App*, WindowAppearance a) {
    gCalls.count++;
    gCalls.last = a;
  });
  g_object_set(s, "gtk-double-click-time", 250, nullptr);
  EXPECT_EQ(PlatDoubleClickMs(), 250);
  g_object_set(s, "gtk-enable-animations", FALSE, nullptr);
  EXPECT_TRUE(MotionReduced(nullptr));
  g_object_set(s, "gtk-enable-animations", TRUE, nullptr);
  EXPECT_FALSE(MotionReduced(nullptr));

  g_object_set(s, "gtk-application-prefer-dark-theme", TRUE, nullptr);
  EXPECT_EQ(gCalls.count, 1);
  EXPECT_EQ(gCalls.last, WindowAppearanceDark);
  g_object_set(s, "gtk-theme-name", "Adwaita-dark", nullptr);  // still dark: no second call
  EXPECT_EQ(gCalls.count, 1);
  g_object_set(s, "gtk-application-prefer-dark-theme", FALSE, nullptr);
  EXPECT_EQ(gCalls.count, 1);  // the theme's name keeps it dark
  g_object_set(s, "gtk-theme-name", "Adwaita", nullptr);
  EXPECT_EQ(gCalls.count, 2);
  EXPECT_EQ(gCalls.last, WindowAppearanceLight);
  EXPECT_EQ(PlatWindowAppearance(), WindowAppearanceLight);
}

// The base layer's start-up reads the same setting on its own: after the recorded preference
// was overwritten with the opposite value, ApplySystemReduceMotion alone brings the desktop's back.
TEST_F(GtkSettingsTest, ApplySystemReduceMotionReadsTheDesktop) {
  GtkSettings* s = gtk_settings_get_default();
  ASSERT_NE(s, nullptr);
  for (bool animations : {false, true}) {
    g_object_set(s, "gtk-enable-animations", gboolean(animations), nullptr);
    ApplyReduceMotionPreference(animations);
    EXPECT_EQ(MotionReduced(nullptr), animations);
    ApplySystemReduceMotion();
    EXPECT_EQ(MotionReduced(nullptr), !animations);
  }
  MotionResetReduceForTest();
}

// The system font is the family of gtk-font-name (its size is the kit's), read at start-up and
// followed; fonts made before a change are made anew with the new family.
TEST_F(GtkSettingsTest, TheUiFontIsTheDesktopsFont) {
  GtkSettings* s = gtk_settings_get_default();
  ASSERT_NE(s, nullptr);
  gchar* original = nullptr;
  g_object_get(s, "gtk-font-name", &original, nullptr);
  g_object_set(s, "gtk-font-name", "DejaVu Serif 13", nullptr);
  EXPECT_EQ(std::string(PaintSystemFontFamily()), "DejaVu Serif,sans-serif");
  PlatFont* serif = FontFor(AppPaintApp(app), 12, 0);
  ASSERT_NE(serif, nullptr);
  EXPECT_EQ(std::string(pango_font_description_get_family(serif->desc)), "DejaVu Serif,sans-serif");
  EXPECT_EQ(pango_font_description_get_size(serif->desc), 12 * PANGO_SCALE);

  g_object_set(s, "gtk-font-name", "DejaVu Sans Mono 9", nullptr);
  PlatFont* mono = FontFor(AppPaintApp(app), 12, 0);
  ASSERT_NE(mono, nullptr);
  EXPECT_EQ(std::string(pango_font_description_get_family(mono->desc)), "DejaVu Sans Mono,sans-serif");
  // Without a family the generic one stands alone.
  g_object_set(s, "gtk-font-name", "13", nullptr);
  EXPECT_EQ(std::string(PaintSystemFontFamily()), "sans-serif");
  g_object_set(s, "gtk-font-name", original, nullptr);
  g_free(original);
}

TEST_F(GtkSettingsTest, TheWindowButtonLayoutIsTheDesktops) {
  GtkSettings* s = gtk_settings_get_default();
  ASSERT_NE(s, nullptr);
  gchar* original = nullptr;
  g_object_get(s, "gtk-decoration-layout", &original, nullptr);
  g_object_set(s, "gtk-decoration-layout", "close,minimize:maximize", nullptr);
  base::Arena* arena = base::ArenaNew();
  base::Str text;
  ASSERT_TRUE(PlatWindowButtonLayout(arena, &text));
  EXPECT_EQ(std::string(text.s, text.len), "close,minimize:maximize");
  WindowButtonLayout layout = WindowButtonsOf(nullptr, arena);  // no window: close alone is supported
  EXPECT_EQ(layout.left[0], WindowButtonClose);
  EXPECT_EQ(layout.left[1], WindowButtonNone);
  EXPECT_EQ(layout.right[0], WindowButtonNone);
  base::ArenaDelete(arena);
  g_object_set(s, "gtk-decoration-layout", original, nullptr);
  g_free(original);
}

}  // namespace
}  // namespace vorn
