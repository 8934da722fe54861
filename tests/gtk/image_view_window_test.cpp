// The program on a private X server, driven by real key presses (xdotool): F3 on an image of the
// list opens a viewer window of its own (found by its title with xwininfo), Right shows the next
// image of the folder in the same window, and Escape closes it. Screenshots are kept beside the
// test program, in "image_view_window".

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "image_view_test_util.h"
#include "program_window_test.h"

namespace {

class ImageViewWindow : public ProgramWindowTest {
 protected:
  ImageViewWindow() : ProgramWindowTest("image_view_window", kW + 900, kH + 300) {}
};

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

}  // namespace
