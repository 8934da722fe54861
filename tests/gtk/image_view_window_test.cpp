// The program on a private X server, driven by real key presses and pointer clicks (xdotool): F3
// on an image of the list opens a viewer window of its own (found by its title with xwininfo),
// Right shows the next image of the folder in the same window, and Escape closes it; a right
// click shows the viewer's own menu inside the window, whose "Change background" presets show
// the current one checked and switch the background. Screenshots are kept among the test
// artefacts, in "image_view_window".

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "image_view_test_util.h"
#include "program_window_test.h"

namespace {

class ImageViewWindow : public ProgramWindowTest {
 protected:
  ImageViewWindow() : ProgramWindowTest("image_view_window", kW + 900, kH + 300) {}

  // The window's top-left corner on the screen.
  void OriginOf(const std::string& window, int* x, int* y) {
    std::string out = ShellOut(Display() + "xwininfo -id " + window + " 2>/dev/null");
    size_t ax = out.find("Absolute upper-left X:"), ay = out.find("Absolute upper-left Y:");
    *x = ax == std::string::npos ? 0 : std::atoi(out.c_str() + ax + 22);
    *y = ay == std::string::npos ? 0 : std::atoi(out.c_str() + ay + 22);
  }
  // Pointer input at a point of the window.
  void PointerAt(const std::string& window, int x, int y, int button) {
    int ox = 0, oy = 0;
    OriginOf(window, &ox, &oy);
    Pointer("mousemove --sync " + std::to_string(ox + x) + " " + std::to_string(oy + y));
    if (button > 0) Pointer("click " + std::to_string(button));
  }
  std::string SettingsText() {
    std::ifstream in(fx_.data + "/MorvaneFileManager/settings.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// Pixels of a box: dark ink (text, check marks) and the light panel of a menu.
int InkIn(const WindowShot& s, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, s.h); y++) {
    for (int x = std::max(x0, 0); x < std::min(x1, s.w); x++) {
      const unsigned char* p = s.At(x, y);
      n += p[0] + p[1] + p[2] < 300;
    }
  }
  return n;
}
bool Light(const WindowShot& s, int x, int y) {
  const unsigned char* p = s.At(x, y);
  return p[0] + p[1] + p[2] > 600;
}

TEST_F(ImageViewWindow, F3OpensAViewerWindowAndRightShowsTheNextImage) {
  ASSERT_TRUE(WriteTestPng(fx_.home + "/pic-1.png", 300, 200, 0.9, 0.2, 0.2));
  ASSERT_TRUE(WriteTestPng(fx_.home + "/pic-2.png", 320, 240, 0.2, 0.2, 0.9));
  std::string main = LaunchAndWait();
  ASSERT_FALSE(main.empty()) << "no window appeared";

  // 1. "pic" marks pic-1.png; F3 opens it in a viewer window of its own.
  std::string viewer = OpenFromList(main, "pic", "F3", "^pic-1\\.png");
  ASSERT_FALSE(viewer.empty()) << "no viewer window appeared";
  EXPECT_NE(viewer, main);
  EXPECT_EQ(TitleOf(viewer),
            "pic-1.png \xE2\x80\x94 300\xC3\x97"
            "200");
  Shot(viewer, "1_opened.png");

  // 2. Right, once the folder is listed, shows the next image in the same window.
  EXPECT_TRUE(Eventually([&] {
    Keys(viewer, "Right");
    return TitleOf(viewer) ==
           "pic-2.png \xE2\x80\x94 320\xC3\x97"
           "240";
  })) << TitleOf(viewer);
  Shot(viewer, "2_next.png");

  // 3. Escape closes the viewer; the file window stays.
  Keys(viewer, "Escape");
  EXPECT_TRUE(Eventually([&] { return TitleOf(viewer).empty(); })) << "the viewer closed";
  EXPECT_EQ(TitleOf(main), "Morvane File Manager");
}

TEST_F(ImageViewWindow, ARightClickShowsTheMenuAndCheckeredPaintsTheCheckerboard) {
  // A small image in the viewer's smallest area (360 by 160), on the black preset: the menus'
  // light panels stand out on it.
  ASSERT_TRUE(WriteTestPng(fx_.home + "/pic-1.png", 100, 40, 0.9, 0.2, 0.2));
  std::ofstream(fx_.data + "/MorvaneFileManager/settings.txt", std::ios::app) << "ImageViewerBackground = black\n";
  std::string main = LaunchAndWait();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  std::string viewer = OpenFromList(main, "pic", "F3", "^pic-1\\.png");
  ASSERT_FALSE(viewer.empty()) << "no viewer window appeared";
  WindowShot s = ShotUntil(viewer, "3_black.png", [](const WindowShot& s) { return s.w > 40 && !Light(s, 8, 8); });
  ASSERT_TRUE(s.Ok());

  // 1. A right click at (10, 10) shows the menu there, inside the window: a light panel with
  // "Change background" written in its row.
  const int cx = 10, cy = 10;
  PointerAt(viewer, cx, cy, 3);
  s = ShotUntil(viewer, "4_menu.png", [&](const WindowShot& s) { return Light(s, cx + 4, cy + 4); });
  ASSERT_TRUE(Light(s, cx + 4, cy + 4)) << "the menu's panel at the pointer";
  EXPECT_GT(InkIn(s, cx, cy, cx + 150, cy + 34), 20) << "its row's text";

  // 2. Hovering "Change background" opens the presets beside it; "Black" is checked.
  PointerAt(viewer, cx + 40, cy + 17, 0);
  const int below = cy + 34 + 16;  // under the menu, only the submenu is light
  s = ShotUntil(viewer, "5_presets.png", [&](const WindowShot& s) {
    for (int x = 0; x < s.w; x++) {
      if (Light(s, x, below)) return true;
    }
    return false;
  });
  int sx0 = -1, sx1 = -1;
  for (int x = 0; x < s.w; x++) {
    if (!Light(s, x, below)) continue;
    if (sx0 < 0) sx0 = x;
    sx1 = x;
  }
  ASSERT_GT(sx0, cx + 60) << "the presets open beside the menu";
  int sy0 = -1;
  for (int y = 0; y < s.h && sy0 < 0; y++) {
    if (Light(s, (sx0 + sx1) / 2, y)) sy0 = y;
  }
  ASSERT_GE(sy0, 0);
  auto checkInk = [&](const WindowShot& shot, int row) {
    int top = sy0 + 4 + 28 * row;
    return InkIn(shot, sx0 + 10, top + 5, sx0 + 26, top + 21);
  };
  EXPECT_GT(checkInk(s, 0), 4) << "Black is checked";
  EXPECT_EQ(checkInk(s, 1), 0) << "White is not";
  EXPECT_EQ(checkInk(s, 2), 0) << "Checkered is not";

  // 3. "Checkered" paints 16-point squares, white and light grey, from the area's corner, and
  // the setting keeps it.
  PointerAt(viewer, (sx0 + sx1) / 2, sy0 + 4 + 28 * 2 + 13, 1);
  const unsigned char grey[3] = {0xDA, 0xDA, 0xDA}, white[3] = {0xFF, 0xFF, 0xFF};
  s = ShotUntil(viewer, "6_checkered.png",
                [&](const WindowShot& s) { return s.Same(8, 72, grey) && s.Same(24, 72, white); });
  // Squares of rows 64..79 start grey at x 0, those of rows 80..95 white; they repeat every 32.
  EXPECT_TRUE(s.Same(8, 72, grey));
  EXPECT_TRUE(s.Same(24, 72, white));
  EXPECT_TRUE(s.Same(40, 72, grey));
  EXPECT_TRUE(s.Same(8, 88, white));
  EXPECT_TRUE(s.Same(24, 88, grey));
  EXPECT_TRUE(Eventually([&] { return SettingsText().find("checkered") != std::string::npos; })) << SettingsText();
  EXPECT_EQ(InkIn(s, 0, 0, 40, 150), 0) << "the menus closed";

  // 4. Another right click shows the menu; a press outside closes it and chooses nothing.
  PointerAt(viewer, cx, cy, 3);
  s = ShotUntil(viewer, "7_menu_again.png",
                [&](const WindowShot& s) { return InkIn(s, cx, cy, cx + 150, cy + 34) > 20; });
  ASSERT_GT(InkIn(s, cx, cy, cx + 150, cy + 34), 20);
  PointerAt(viewer, 330, 140, 1);
  s = ShotUntil(viewer, "8_closed.png", [&](const WindowShot& s) { return InkIn(s, cx, cy, cx + 150, cy + 34) == 0; });
  EXPECT_EQ(InkIn(s, cx, cy, cx + 150, cy + 34), 0) << "the menu closed";
  EXPECT_TRUE(s.Same(8, 72, grey)) << "the background stays checkered";
  EXPECT_NE(SettingsText().find("checkered"), std::string::npos);
}

}  // namespace
