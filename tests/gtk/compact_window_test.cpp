// Compact mode in the program's real window on a private X server with a window manager, driven
// by real key presses and a double click (xdotool): entered from a maximized window the bar fits
// the screen it is on, and Escape brings the maximized window back. Screenshots are
// kept in "compact_window".

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gtk/layout_boxes.h"
#include "gtk/openbox_wm.h"
#include "program_window_test.h"

namespace compact_window_test {

class CompactWindow : public ProgramWindowTest {
 protected:
  CompactWindow() : ProgramWindowTest("compact_window") {}

  bool Shows(const std::string& text) const { return !BoxesWithText(LastLayoutFrame(dump_), text).empty(); }
  void RunPaletteCommand(const std::string& window, const std::string& title) {
    Keys(window, "ctrl+k");
    ASSERT_TRUE(Eventually([&] { return Shows(title); })) << "the palette offers " << title;
    Type(window, title);
    Keys(window, "Return");
  }
  struct Geometry {
    int x = 0, y = 0, w = 0, h = 0;
  };
  Geometry GeometryOf(const std::string& window) {
    std::string out = ShellOut(Display() + "xdotool getwindowgeometry " + window + " 2>/dev/null");
    Geometry g;
    size_t at = out.find("Position: ");
    if (at != std::string::npos) sscanf(out.c_str() + at + 10, "%d,%d", &g.x, &g.y);
    at = out.find("Geometry: ");
    if (at != std::string::npos) sscanf(out.c_str() + at + 10, "%dx%d", &g.w, &g.h);
    return g;
  }

  std::string dump_;
};

TEST_F(CompactWindow, FromAMaximizedWindowTheBarFitsTheScreen) {
  if (!OpenboxWm::Installed()) GTEST_SKIP() << "openbox is not installed";
  OpenboxWm wm;
  ASSERT_TRUE(wm.Start(x_.Display())) << "openbox did not take the screen and answer requests within a minute";
  dump_ = fx_.root / "layout.txt";
  // Away from the screen's corner: a window put back where it was before it was maximized comes
  // back here.
  std::string main = LaunchWithArgsAndWait({"-win-pos=300,40"}, {{"VORN_LAYOUT_DUMP", dump_.c_str()}}, kW, kH);
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(Eventually([&] { return Shows("report.txt"); }));
  // A double click on the caption's empty middle maximizes, as the desktop's own titles do.
  Geometry at = GeometryOf(main);
  ClickAt(at.x + kW / 2, at.y + 18, 2);
  const int screenW = kW + 900;
  ASSERT_TRUE(Eventually([&] { return GeometryOf(main).w >= screenW - 20; })) << "maximized";
  Shot(main, "1_maximized.png");

  RunPaletteCommand(main, "Toggle Compact Mode");
  ASSERT_TRUE(Eventually([&] { return Shows("Launch program"); })) << "the launcher's bar";
  Geometry bar;
  EXPECT_TRUE(Eventually([&] {
    bar = GeometryOf(main);
    return bar.h > 0 && bar.h < 200;
  })) << "the bar's height";
  Settled(main, "2_compact.png");
  bar = GeometryOf(main);
  EXPECT_GE(bar.x, 0) << "the bar starts on the screen";
  EXPECT_LE(bar.x + bar.w, screenW) << "the bar ends on the screen, its exit button with it";

  Keys(main, "Escape");  // with nothing typed it leaves compact mode
  EXPECT_TRUE(Eventually([&] { return Shows("report.txt"); })) << "the list is back";
  Geometry back;
  EXPECT_TRUE(Eventually([&] {
    back = GeometryOf(main);
    return back.w >= screenW - 20 && back.h >= kH;
  })) << "the maximized window is back: "
      << back.x << "," << back.y << " " << back.w << "x" << back.h;
  Settled(main, "3_back.png");
}

}  // namespace compact_window_test
