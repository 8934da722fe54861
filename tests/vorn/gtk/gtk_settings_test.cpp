// Desktop settings reach the kit: the double-click time, reduced motion and the dark
// appearance, at start-up and on every change, with the appearance handler called once per
// actual change.

#include <gtest/gtest.h>

#include "gtk_fixture.h"
#include "vorn/headless/reduce_motion.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/window_services.h"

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

}  // namespace
}  // namespace vorn
