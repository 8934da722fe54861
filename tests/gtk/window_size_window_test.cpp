// The size a window opens at on a small screen, on a private X server: with GDK_SCALE=2 a
// 1920 x 1080 screen holds 960 x 540 points, and the 800 x 600 points the file list's window
// asks for do not fit. The window opens no larger than the screen's work area and lays out its
// whole content in it (read from the layout dump); a screenshot is kept in "window_size".

#include <gtest/gtest.h>

#include <string>

#include "gtk/window_frames.h"
#include "program_window_test.h"

namespace window_size_window_test {

class WindowSizeWindow : public ProgramWindowTest {
 protected:
  WindowSizeWindow() : ProgramWindowTest("window_size", 1920, 1080) {}

  std::string dump_;
};

int HeightOf(const std::string& display, const std::string& window) {
  std::string out = ShellOut(display + "xwininfo -id " + window + " 2>/dev/null");
  size_t at = out.find("Height: ");
  return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + 8);
}

TEST_F(WindowSizeWindow, AtTwiceTheScaleTheWindowFitsTheScreen) {
  dump_ = fx_.root / "layout.txt";
  std::string main = LaunchWithArgsAndWait({}, {{"VORN_LAYOUT_DUMP", dump_.c_str()}, {"GDK_SCALE", "2"}});
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(Eventually([&] { return !LastLayoutFrame(dump_).empty(); }));
  Shot(main, "scale_2.png");
  int w = WidthOf(main), h = HeightOf(Display(), main);
  EXPECT_GT(w, 0);
  EXPECT_LE(w, 1920);
  EXPECT_GT(h, 0);
  EXPECT_LE(h, 1080) << "the window is taller than the screen";
  // The content is laid out for the window it got, at two pixels a point.
  std::string view = "view=" + std::to_string(w / 2) + "x" + std::to_string(h / 2) + " ";
  EXPECT_TRUE(Eventually([&] {
    std::vector<LayoutFrame> frames = LastLayoutFrames(dump_);
    return !frames.empty() && frames[0].header.find(view) != std::string::npos;
  })) << view;
}

}  // namespace window_size_window_test
