// The navigation fixture application loaded as the run command loads it: its sidebar is drawn
// 320 wide with its header, open menu, nested rows and footer, its frame is kept as a PNG, its
// badge comes from the application's own art folder (and draws nothing through a link out of
// it), and a click on the toggle button flips the script's collapsed flag so that the renders
// after it narrow the sidebar to a strip of its rows' icons, without the header's and footer's
// words.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "component_shell/app_fixture.h"
#include "test_files.h"
#include "vorn/platform/headless/test_platform.h"

namespace vorn::component_shell {
namespace {

// The badge's colour, #d97706, within the blending of its edges.
bool Orange(const std::vector<int>& rgb) {
  return rgb.size() == 3 && rgb[0] > 180 && rgb[1] > 80 && rgb[1] < 160 && rgb[2] < 60;
}

void IconsUnder(const El* el, std::vector<const El*>* out) {
  if (el->kind == ElIcon) out->push_back(el);
  for (const El* c = el->firstChild; c; c = c->next) IconsUnder(c, out);
}

// Pixels inside the box much darker than the sidebar's near-white fill.
int DarkPixels(test::ShellApp& app, Bounds b) {
  int n = 0;
  for (int y = int(b.y); y < int(b.y + b.h); y++)
    for (int x = int(b.x); x < int(b.x + b.w); x++) {
      std::vector<int> rgb = app.Pixel(x, y);
      n += rgb.size() == 3 && rgb[0] + rgb[1] + rgb[2] < 3 * 150;
    }
  return n;
}

TEST(NavigationApp, DrawsItsSidebarAndCollapsesItFromTheToggle) {
  test::ShellApp app(test::FixtureApp("navigation"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  for (const char* text : {"Morvane", "Home", "Inbox", "Sent", "Settings", "Signed in"})
    EXPECT_NE(app.FindText(text), nullptr) << text << "\n" << app.Dump();
  EXPECT_FALSE(app.Logged("failed to materialize")) << app.Dump();
  El* brand = app.FindId("brand");
  El* toggle = app.FindId("toggle");
  El* star = app.FindId("badge");
  ASSERT_NE(brand, nullptr);
  ASSERT_NE(toggle, nullptr);
  ASSERT_NE(star, nullptr);
  EXPECT_NEAR(toggle->bounds.x, 320 + 16, 1.0f) << "the content starts after the 320-wide sidebar";
  EXPECT_NEAR(star->firstChild ? star->firstChild->bounds.w : 0, 24, 0.5f) << "a large icon";
  EXPECT_TRUE(Orange(app.Pixel((int)(star->bounds.x + 12), (int)(star->bounds.y + 13))))
      << "the application's own badge, in its colour";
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
  // The header and footer hold words only, so the strip shows neither; its rows show their icons
  // inside it, drawn, one under the other from the top.
  EXPECT_EQ(app.FindText("Morvane"), nullptr) << app.Dump();
  EXPECT_EQ(app.FindText("Signed in"), nullptr) << app.Dump();
  El* strip = app.FindId("nav");
  ASSERT_NE(strip, nullptr);
  EXPECT_FLOAT_EQ(strip->bounds.w, 48);
  std::vector<const El*> icons;
  IconsUnder(strip, &icons);
  ASSERT_EQ(icons.size(), 2u) << "Home's and Settings' icons\n" << app.Dump();
  for (const El* icon : icons) {
    EXPECT_GE(icon->bounds.x, strip->bounds.x);
    EXPECT_LE(icon->bounds.x + icon->bounds.w, strip->bounds.x + 48);
    EXPECT_LT(icon->bounds.y + icon->bounds.h, 120) << "near the top, not pushed out";
    EXPECT_GT(DarkPixels(app, icon->bounds), 4) << "the icon is drawn";
  }
  EXPECT_LT(icons[0]->bounds.y + icons[0]->bounds.h, icons[1]->bounds.y);
  EXPECT_FALSE(app.Logged("callback failed")) << app.Dump();
}

// The same badge through a link that leads out of the application's folder draws nothing.
TEST(NavigationApp, AnIconLinkedFromOutsideTheApplicationDrawsNothing) {
  TestDir copy, outside;
  std::filesystem::copy(test::FixtureApp("navigation"), copy.path, std::filesystem::copy_options::recursive);
  std::filesystem::rename(copy / "art/badge.svg", outside / "badge.svg");
  ASSERT_EQ(symlink((outside / "badge.svg").c_str(), (copy / "art/badge.svg").c_str()), 0);
  test::ShellApp app(copy.path);
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  El* badge = app.FindId("badge");
  ASSERT_NE(badge, nullptr) << app.Dump();
  EXPECT_FALSE(Orange(app.Pixel((int)(badge->bounds.x + 12), (int)(badge->bounds.y + 13))));
}

}  // namespace
}  // namespace vorn::component_shell
