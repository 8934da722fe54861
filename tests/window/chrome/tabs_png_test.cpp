// The whole window as a user sees it, drawn on the headless platform at 1000 x 640 in the light
// theme and the dark one, kept as pictures among the test artefacts (folder "tabs_png"): two panes
// side by side over the fixture home, the left one without the focus and dimmed, both strips in
// the caption, each pane's path bar with its star and crumbs, the status bar with the counts, the
// clock and Home; then the right pane split into two stacked ones, the lower drawing its own
// strip; then the split menu open under the lower pane's split button. Regions of each picture are
// checked against the theme's colours.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dock_window.h"
#include "el_tree.h"
#include "file_list_fixture.h"
#include "headless_frame.h"
#include "vorn/base/arena.h"
#include "vorn/component/component_test.h"
#include "vorn/elements/color.h"
#include "vorn/theme/theme.h"
#include "window/chrome/dock_view.h"
#include "window/chrome/path_bar.h"
#include "window/chrome/status_bar.h"
#include "window/file_list_pane.h"
#include "window/tabs.h"

namespace {

using vorn::component::ComponentCountNear;
using vorn::component::ComponentHex;
using vorn::component::ComponentNear;
using vorn::component::ComponentPixel;

constexpr int kW = 1000, kH = 640;
constexpr int kCaptionBody = 11, kStatusHome = 18, kTrayClock = 17;

class TabsPngTest : public DockWindowTest {
 protected:
  void SetUp() override {
    DockWindowTest::SetUp();
    // The fixture's home, so the picture shows the same rows on every machine.
    const char* was = getenv("HOME");
    if (was) oldHome = was;
    hadHome = was != nullptr;
    setenv("HOME", fx.home.c_str(), 1);
  }
  void TearDown() override {
    if (hadHome) {
      setenv("HOME", oldHome.c_str(), 1);
    } else {
      unsetenv("HOME");
    }
    DockWindowTest::TearDown();
  }
  const vorn::Theme& Theme() const { return *vorn::ThemeNow(app); }
  vorn::Rgba Token(const char* key) const { return vorn::ThemeTokenByKey(Theme(), key).color; }
  // The fixed clock text, so pictures do not change by the minute.
  void PinClock() { snprintf(view->clockText, sizeof view->clockText, "09:07"); }
  // A frame of the window as a picture, kept under the name with the theme's suffix.
  void Keep(const vorn::HeadlessFrame& f, const char* name, bool dark) {
    EXPECT_TRUE(f.WritePng("tabs_png", (std::string(name) + (dark ? "_dark.png" : "_light.png")).c_str()));
  }
  // Pixels of a colour in the icon column of a pane's list.
  int IconPixels(const vorn::HeadlessFrame& f, int leaf, vorn::Rgba colour) {
    const vorn::Bounds& l = view->dock[leaf].listBounds;
    return ComponentCountNear(f, vorn::Bounds{l.x, l.y, 40, l.h}, colour, 3);
  }
  // The status bar's texts as drawn for the focused pane.
  std::vector<std::string> StatusTexts() {
    base::Arena* arena = base::ArenaNew();
    vorn::Ctx ctx{app, window, arena, viewId, 0};
    std::vector<std::string> texts;
    vorn::ElTreeTexts(RenderStatusBar(view, &ctx), &texts);
    base::ArenaDelete(arena);
    return texts;
  }

  FileListFixture fx;
  std::string oldHome;
  bool hadHome = false;
};

TEST_F(TabsPngTest, TwoPanesAStackedSplitAndTheSplitMenuLightAndDark) {
  ASSERT_TRUE(AppGoDir(view, S(fx.home)));
  AppSplitDock(view, nullptr, vorn::DockDropRight);
  ASSERT_TRUE(AppGoDir(view, S(fx.home + "/docs")));
  const int left = view->dock[view->dockRoot].first, right = view->dockFocused;
  OpenWindow(kW, kH);
  PinClock();
  // Each step drawn and checked in both themes.
  auto both = [&](const char* name, const std::function<void(const vorn::HeadlessFrame&)>& check) {
    for (bool dark : {false, true}) {
      SCOPED_TRACE(std::string(name) + (dark ? " dark" : " light"));
      vorn::ThemeSet(app, dark ? vorn::ThemeModeDark : vorn::ThemeModeLight);
      Draw();
      vorn::HeadlessFrame f(window, kW, kH);
      Keep(f, name, dark);
      check(f);
    }
  };

  // 1. Two panes, the right one focused.
  both("two_panes", [&](const vorn::HeadlessFrame& f) {
    const vorn::HitRect* caption = Hit(kCaptionBody);
    ASSERT_NE(caption, nullptr);
    const float captionBottom = caption->bounds.y + caption->bounds.h;
    for (int leaf : {left, right}) {
      SCOPED_TRACE(leaf);
      const AppDockNode& node = view->dock[leaf];
      // The strip lies in the caption, above the pane, which starts with its path bar.
      EXPECT_LE(node.stripBounds.y + node.stripBounds.h, captionBottom + 0.5f);
      EXPECT_GE(node.paneBounds.y, captionBottom - 0.5f);
      EXPECT_NE(Hit(leaf * 1000 + kDockTabClickBase), nullptr) << "its tab";
      const int path = 13000 + 80 * leaf;
      EXPECT_NE(Hit(path + 4), nullptr) << "the star";
      EXPECT_NE(Hit(path + 8), nullptr) << "the first crumb";
    }
    // The focused pane's tab is drawn active, the other pane's not.
    const vorn::HitRect* active = Hit(right * 1000 + kDockTabClickBase);
    const vorn::HitRect* inactive = Hit(left * 1000 + kDockTabClickBase);
    ASSERT_TRUE(active && inactive);
    vorn::Rgba a = ComponentPixel(f, active->bounds.x + 4, active->bounds.y + active->bounds.h - 3);
    vorn::Rgba i = ComponentPixel(f, inactive->bounds.x + 4, inactive->bounds.y + inactive->bounds.h - 3);
    EXPECT_TRUE(ComponentNear(a, Theme().tab_active_background, 2)) << ComponentHex(a);
    EXPECT_TRUE(ComponentNear(i, Theme().tab_bar_background, 2)) << ComponentHex(i);
    EXPECT_NE(Hit(right * 1000 + kDockTabCloseClickBase), nullptr) << "the active tab's close button";
    EXPECT_EQ(Hit(left * 1000 + kDockTabCloseClickBase), nullptr);
    // The left pane is veiled by the background at half strength, its folder icons with it; the
    // right is not.
    const vorn::Rgba folder{0xF2, 0xB9, 0x30, 0xFF};
    const vorn::Rgba veiled = vorn::RgbaBlend(folder, vorn::RgbaOpacity(Theme().background, 0.5f));
    EXPECT_GT(IconPixels(f, right, folder), 20);
    EXPECT_EQ(IconPixels(f, right, veiled), 0);
    EXPECT_EQ(IconPixels(f, left, folder), 0);
    EXPECT_GT(IconPixels(f, left, veiled), 20);
    // The splitter between them in the border colour.
    const vorn::Bounds& l = view->dock[left].paneBounds;
    vorn::Rgba splitter = ComponentPixel(f, l.x + l.w + 2, l.y + l.h / 2);
    EXPECT_TRUE(ComponentNear(splitter, Theme().border, 2)) << ComponentHex(splitter);
    // The status bar: the counts of "docs", the clock and Home.
    EXPECT_NE(Hit(kStatusHome), nullptr);
    EXPECT_NE(Hit(kTrayClock), nullptr);
    std::vector<std::string> texts = StatusTexts();
    auto has = [&](const std::string& s) { return std::find(texts.begin(), texts.end(), s) != texts.end(); };
    EXPECT_TRUE(has(std::to_string(FileListFixture::kDocsFiles))) << "files";
    EXPECT_TRUE(has(std::to_string(FileListFixture::kDocsFolders))) << "folders";
    EXPECT_TRUE(has("09:07"));
  });

  // 2. The right pane split into two stacked ones: the lower one draws its own strip.
  AppSplitDock(view, nullptr, vorn::DockDropBottom);
  const int lower = view->dockFocused;
  both("stacked", [&](const vorn::HeadlessFrame& f) {
    const AppDockNode& node = view->dock[lower];
    EXPECT_EQ(node.stripBounds.y, node.paneBounds.y) << "at the top of its pane";
    EXPECT_EQ(node.stripBounds.h, 36);
    vorn::Rgba strip = ComponentPixel(f, node.stripBounds.x + node.stripBounds.w - 4, node.stripBounds.y + 4);
    EXPECT_TRUE(ComponentNear(strip, Theme().tab_bar_background, 2)) << ComponentHex(strip);
    const vorn::HitRect* tab = Hit(lower * 1000 + kDockTabClickBase);
    ASSERT_NE(tab, nullptr);
    EXPECT_GE(tab->bounds.y, node.paneBounds.y);
  });

  // 3. The split menu, open under the lower pane's split button.
  Draw();
  ASSERT_TRUE(ClickId(kDockSplitClickBase + lower));
  vorn::Ctx ctx{app, window, nullptr, viewId, 0};
  ASSERT_TRUE(SplitMenuIsOpen(&ctx));
  both("split_menu", [&](const vorn::HeadlessFrame& f) {
    const vorn::Bounds button = view->dock[lower].splitButtonBounds;
    EXPECT_NEAR(view->splitMenuX, button.x, 0.5f);
    EXPECT_NEAR(view->splitMenuY, button.y + button.h + 2, 0.5f);
    // Its panel, in the popover's colour, where the pane's list was.
    vorn::Rgba inside = ComponentPixel(f, button.x + 170, button.y + button.h + 12);
    EXPECT_TRUE(ComponentNear(inside, Theme().popover_background, 3)) << ComponentHex(inside);
  });
}

}  // namespace
