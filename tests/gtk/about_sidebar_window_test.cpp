// The About window, the quick-access sidebar, a tooltip and the flying bird in the program's real
// window on a private X server, driven with real input (xdotool) over the fixture home: resting on
// the caption's sidebar toggle shows its tooltip with the Ctrl+B keycap; a click on the
// tray's version text opens the About window at its size and Ctrl+C there fills the clipboard
// (read back with xclip); Ctrl+B shows the sidebar with its filter focused, and "doc" with Enter
// opens the bookmarked "docs"; a recursive search flies the bird across the caption bar while the
// scanner is held part-way through the home tree (a preloaded library holds its reads of one
// folder), and the bird rests once the scan is let go. What the window shows is read from its layout dump.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "layout_dump_window_test.h"

namespace {

class FrameWindow : public LayoutDumpWindowTest {
 protected:
  FrameWindow() : LayoutDumpWindowTest("about_sidebar") {}
  int HeightOf(const std::string& window) {
    std::string out = ShellOut(Display() + "xwininfo -id " + window + " 2>/dev/null");
    size_t at = out.find("Height: ");
    return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + 8);
  }
  // The 16-point squares in the caption bar: the resting bird, or its empty place and the flying
  // bird, besides whatever else the bar holds at that size.
  int CaptionSquares() const {
    int n = 0;
    for (const LayoutBox& b : Boxes()) n += b.w == 16 && b.h == 16 && b.y < 40;
    return n;
  }
};

TEST_F(FrameWindow, TheVersionTextOpensAboutAndCtrlCCopiesItsFacts) {
  if (access("/usr/bin/xclip", X_OK) != 0) GTEST_SKIP() << "xclip is not installed";
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  std::vector<LayoutBox> version;
  ASSERT_TRUE(Eventually([&] {
    version = BoxesWithText(Boxes(), "ver 26.11.26");
    return !version.empty();
  })) << "the tray's version text";
  ClickAt(int(version[0].CentreX()), int(version[0].CentreY()));
  std::string about = WindowTitled("About Morvane File Manager");
  ASSERT_FALSE(about.empty()) << "the About window";
  EXPECT_EQ(WidthOf(about), 460);
  EXPECT_EQ(HeightOf(about), 340);
  Shot(about, "about.png");
  Keys(about, "ctrl+c");
  std::string copied;
  EXPECT_TRUE(Eventually([&] {
    copied = ShellOut(Display() + "timeout 5 xclip -selection clipboard -o 2>/dev/null");
    return copied.find("\nOS: ") != std::string::npos;
  })) << copied;
  EXPECT_EQ(copied.rfind("Morvane File Manager 26.11.26 64-bit\nGit: ", 0), 0u) << copied;
}

TEST_F(FrameWindow, RestingOnTheSidebarToggleShowsItsTooltipWithItsKeycap) {
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  std::vector<LayoutBox> toggle;
  ASSERT_TRUE(Eventually([&] {
    toggle.clear();
    for (const LayoutBox& b : Boxes()) {
      if (b.clickId == 23) toggle.push_back(b);
    }
    return Shows("report.txt") && toggle.size() == 1;
  })) << "the caption's sidebar toggle";
  EXPECT_FALSE(Shows("Toggle Quick Access"));
  Pointer("mousemove --sync " + std::to_string(int(toggle[0].CentreX())) + " " +
          std::to_string(int(toggle[0].CentreY())));
  ASSERT_TRUE(Eventually([&] { return Shows("Toggle Quick Access") && Shows("Ctrl+B"); }))
      << "the tooltip with the command's keycap";
  Shot(main, "toggle_tooltip.png");
  Pointer("mousemove --sync " + std::to_string(kW / 2) + " " + std::to_string(kH / 2));
  EXPECT_TRUE(Eventually([&] { return !Shows("Toggle Quick Access"); })) << "gone after the pointer left";
}

TEST_F(FrameWindow, CtrlBShowsTheSidebarAndItsFilterOpensAFavourite) {
  std::string config = fx_.root / "config";
  mkdir(config.c_str(), 0755);
  mkdir((config + "/gtk-3.0").c_str(), 0755);
  std::ofstream(config + "/gtk-3.0/bookmarks") << "file://" << fx_.home << "/docs docs\n";
  std::string main = Launch({{"XDG_CONFIG_HOME", config.c_str()}});
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(Eventually([&] { return Shows("report.txt"); }));
  EXPECT_FALSE(Shows("Add online storage"));
  Keys(main, "ctrl+b");
  ASSERT_TRUE(Eventually([&] { return Shows("Add online storage") && Shows("Favorites"); })) << "the sidebar";
  Shot(main, "sidebar.png");
  Type(main, "doc");
  ASSERT_TRUE(Eventually([&] { return !Shows("Add online storage") && !Shows("Locations"); }))
      << "the filter took the typing";
  Keys(main, "Return");
  EXPECT_TRUE(Eventually([&] { return Shows("chapter-01.md") && !Shows("report.txt"); })) << "docs is open";
}

TEST_F(FrameWindow, TheBirdFliesWhileASearchScansAndRestsAfter) {
  std::string hold = fx_.root / "hold-the-scan";
  std::ofstream(hold) << "held\n";
  std::string shim = MVX_SLOW_COPY_SHIM;
  std::string main = Launch({{"LD_PRELOAD", shim.c_str()},
                             {"MVX_SLOW_SCAN_HOLD", hold.c_str()},
                             {"MVX_SLOW_SCAN_HOLD_AT", "/docs/old"},
                             {"ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0"}});
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(Eventually([&] { return Shows("report.txt"); }));
  int resting = CaptionSquares();
  ASSERT_GT(resting, 0) << "the resting bird";
  Type(main, "/:r chapter");
  ASSERT_TRUE(Eventually([&] { return CaptionSquares() == resting + 1; })) << "the bird flies beside its empty place";
  Shot(main, "bird.png");
  unlink(hold.c_str());
  EXPECT_TRUE(Eventually([&] { return Shows("chapter-01.md"); })) << "the search's results";
  EXPECT_TRUE(Eventually([&] { return CaptionSquares() == resting; })) << "the bird is home";
}

}  // namespace
