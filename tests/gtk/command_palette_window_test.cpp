// The command palette in the program's real window on a private X server, driven with real key
// presses and clicks (xdotool) over the fixture home: Ctrl+K opens it, "split right" and Enter
// split the pane (the new pane shows the home view), a dark theme chosen through "=Theme" repaints the window dark, "$"
// typed over the list opens the favourites and Enter goes to one, "#" lists the history, and a click outside the panel
// closes it. What the window shows is read from the program's layout dump; screenshots are kept among the test
// artefacts, in "command_palette".

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "gtk/layout_boxes.h"
#include "program_window_test.h"

namespace {

class CommandPaletteWindow : public ProgramWindowTest {
 protected:
  CommandPaletteWindow() : ProgramWindowTest("command_palette") {}

  std::string Launch() {
    dump_ = fx_.root / "layout.txt";
    config_ = fx_.root / "config";
    return LaunchAndWait({{"VORN_LAYOUT_DUMP", dump_.c_str()}, {"XDG_CONFIG_HOME", config_.c_str()}});
  }
  std::vector<LayoutBox> Boxes() const { return LastLayoutFrame(dump_); }
  size_t Count(const std::string& text) const { return BoxesWithText(Boxes(), text).size(); }
  bool Shows(const std::string& text) const { return Count(text) > 0; }
  bool HomeListed() {
    return Eventually([&] { return Shows("report.txt") && Shows("docs"); });
  }
  // The palette's footer names its close key in every mode.
  bool PaletteShown() const { return Shows("Esc"); }

  std::string dump_, config_;
};

TEST_F(CommandPaletteWindow, CtrlKOpensItAndSplitRightSplitsThePane) {
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(HomeListed());
  ASSERT_FALSE(Shows("Locations")) << "one pane, listing the home folder";
  Keys(main, "ctrl+k");
  ASSERT_TRUE(Eventually([&] { return PaletteShown() && Shows("run command"); })) << "the palette opened";
  Shot(main, "opened.png");
  Type(main, "split right");
  EXPECT_TRUE(Eventually([&] { return Shows("Split pane, split: right"); }));
  Keys(main, "Return");
  // The new pane starts at the home view, beside the listing.
  EXPECT_TRUE(Eventually([&] { return !PaletteShown() && Shows("Locations") && Shows("report.txt"); }))
      << "the palette closed and a second pane shows the home view";
  Shot(main, "split.png");
}

TEST_F(CommandPaletteWindow, ADarkThemeChosenThroughTheSettingsRepaintsTheWindow) {
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(HomeListed());
  auto dark = [](const WindowShot& s) {
    const unsigned char* p = s.At(s.w / 2, s.h / 2);
    return p[0] + p[1] + p[2] < 3 * 90;
  };
  WindowShot light = Shot(main, "theme_0_before.png");
  ASSERT_TRUE(light.Ok());
  ASSERT_FALSE(dark(light)) << "the window starts light";
  Keys(main, "ctrl+k");
  ASSERT_TRUE(Eventually([&] { return PaletteShown(); }));
  Type(main, "=Theme");
  ASSERT_TRUE(Eventually([&] { return Shows("Theme"); }));
  Keys(main, "Return");
  EXPECT_TRUE(Eventually([&] { return Shows("apply"); })) << "the theme's values are listed";
  Type(main, "Solarized Dark");
  ASSERT_TRUE(Eventually([&] { return Shows("Solarized Dark"); }));
  Keys(main, "Return");
  ASSERT_TRUE(Eventually([&] { return Shows("change"); })) << "back at the settings list";
  Keys(main, "Escape");
  ASSERT_TRUE(Eventually([&] { return !PaletteShown(); }));
  WindowShot after = ShotUntil(main, "theme_1_dark.png", dark);
  EXPECT_TRUE(after.Ok() && dark(after)) << "the list's face is dark";
}

TEST_F(CommandPaletteWindow, DollarOpensTheFavoritesAndHashTheHistory) {
  std::string docs = fx_.home + "/docs";
  std::string config = (fx_.root / "config").c_str();
  ASSERT_EQ(std::system(("mkdir -p '" + config + "/gtk-3.0'").c_str()), 0);
  std::ofstream(config + "/gtk-3.0/bookmarks") << "file://" << docs << "\n";
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(HomeListed());
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Type(main, "$");
  ASSERT_TRUE(Eventually([&] { return Shows("remove favorite"); })) << "the Favorites mode";
  Type(main, "docs");
  EXPECT_TRUE(Eventually([&] { return Shows("docs"); }));
  Shot(main, "favorites.png");
  Keys(main, "Return");
  EXPECT_TRUE(Eventually([&] { return !PaletteShown() && Shows("chapter-01.md"); })) << "docs is listed";

  Type(main, "#");
  EXPECT_TRUE(Eventually([&] { return PaletteShown() && Shows("current"); })) << "the history, its current entry";
  Shot(main, "history.png");
  ClickAt(20, kH - 60);  // the veil left of the panel
  EXPECT_TRUE(Eventually([&] { return !PaletteShown(); })) << "a click outside closed it";
  Shot(main, "closed.png");
}

}  // namespace
