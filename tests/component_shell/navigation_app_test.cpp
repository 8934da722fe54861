// The navigation fixture application loaded as the run command loads it: its sidebar is drawn
// 320 wide with its header, open menu, nested rows and footer, its frame is kept as a PNG, and
// a click on the toggle button flips the script's collapsed flag so that the renders after it
// narrow the sidebar to its icons.

#include <gtest/gtest.h>

#include "component_shell/app_fixture.h"
#include "vorn/platform/headless/test_platform.h"

namespace vorn::component_shell {
namespace {

TEST(NavigationApp, DrawsItsSidebarAndCollapsesItFromTheToggle) {
  test::ShellApp app(test::FixtureApp("navigation"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  for (const char* text : {"Morvane", "Home", "Inbox", "Sent", "Settings", "Signed in"})
    EXPECT_NE(app.FindText(text), nullptr) << text << "\n" << app.Dump();
  EXPECT_FALSE(app.Logged("failed to materialize")) << app.Dump();
  El* brand = app.FindId("brand");
  El* toggle = app.FindId("toggle");
  El* star = app.FindId("star");
  ASSERT_NE(brand, nullptr);
  ASSERT_NE(toggle, nullptr);
  ASSERT_NE(star, nullptr);
  EXPECT_NEAR(toggle->bounds.x, 320 + 16, 1.0f) << "the content starts after the 320-wide sidebar";
  EXPECT_NEAR(star->firstChild ? star->firstChild->bounds.w : 0, 24, 0.5f) << "a large icon";
  EXPECT_TRUE(app.Png("navigation.png"));

  ASSERT_TRUE(app.Click(toggle->firstChild)) << app.Dump();
  EXPECT_EQ(app.Value("globalThis.clicks"), "1");
  EXPECT_EQ(app.Value("globalThis.collapsed"), "true");
  TestAdvanceClock(app.app, 1000);  // past the width motion
  app.Draw();
  El* moved = app.FindId("toggle");
  ASSERT_NE(moved, nullptr);
  EXPECT_LT(moved->bounds.x, 320) << "the collapsed sidebar is a strip of icons\n" << app.Dump();
  EXPECT_EQ(app.FindText("Inbox"), nullptr) << "collapsed rows show no labels";
  EXPECT_TRUE(app.Png("navigation_collapsed.png"));
  EXPECT_FALSE(app.Logged("callback failed")) << app.Dump();
}

}  // namespace
}  // namespace vorn::component_shell
