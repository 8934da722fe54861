// The program on a private X server, driven by real key presses (xdotool): F3 on an image of the
// list opens a viewer window of its own (found by its title with xwininfo), Right shows the next
// image of the folder in the same window, and Escape closes it. Screenshots are kept beside the
// test program, in "image_view_window".

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "file_list_fixture.h"
#include "headless_frame.h"
#include "image_view_test_util.h"
#include "program_window.h"
#include "xvfb_server.h"

namespace {

class ImageViewWindow : public ::testing::Test {
 protected:
  static constexpr int kW = 800, kH = 600;

  void SetUp() override {
    if (!XvfbServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
    if (access("/usr/bin/xdotool", X_OK) != 0 || access("/usr/bin/xwininfo", X_OK) != 0 ||
        access("/usr/bin/import", X_OK) != 0) {
      GTEST_SKIP() << "xdotool, xwininfo or ImageMagick is not installed";
    }
    ASSERT_TRUE(x_.Start(kW + 900, kH + 300));
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  std::string Display() const { return "DISPLAY=" + x_.Display() + " "; }
  void Keys(const std::string& window, const std::string& keys) {
    std::string cmd =
        Display() + "xdotool windowfocus --sync " + window + " key --delay 80 " + keys + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  void Type(const std::string& window, const std::string& text) {
    std::string cmd =
        Display() + "xdotool windowfocus --sync " + window + " type --delay 80 '" + text + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  void Shot(const std::string& window, const char* name) {
    std::string path = vorn::ArtefactPath("image_view_window", name);
    (void)!std::system((Display() + "import -window " + window + " png:" + path + " 2>/dev/null").c_str());
  }
  std::string WindowTitled(const std::string& pattern) {
    std::string cmd = Display() + "xdotool search --onlyvisible --name '" + pattern + "' 2>/dev/null";
    for (int i = 0; i < 200; i++) {
      std::string out = ShellOut(cmd);
      if (!out.empty()) return out.substr(0, out.find('\n'));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
  }
  std::string TitleOf(const std::string& window) {
    std::string out = ShellOut(Display() + "xwininfo -id " + window + " 2>/dev/null");
    size_t q = out.find('"');
    size_t e = q == std::string::npos ? q : out.find("\"\n", q + 1);
    return q == std::string::npos || e == std::string::npos ? "" : out.substr(q + 1, e - q - 1);
  }
  static bool Eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 100; i++) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return done();
  }

  XvfbServer x_;
  FileListFixture fx_;
  pid_t pid_ = -1;
};

TEST_F(ImageViewWindow, F3OpensAViewerWindowAndRightShowsTheNextImage) {
  ASSERT_TRUE(WriteTestPng(fx_.home + "/pic-1.png", 300, 200, 0.9, 0.2, 0.2));
  ASSERT_TRUE(WriteTestPng(fx_.home + "/pic-2.png", 320, 240, 0.2, 0.2, 0.9));
  pid_ = LaunchProgram(x_.Display(), fx_.home, fx_.data, kW, kH, {{"GTK_IM_MODULE", "gtk-im-context-simple"}});
  std::string main = WaitForProgramWindow(x_.Display());
  ASSERT_FALSE(main.empty()) << "no window appeared";

  // 1. "pic" marks pic-1.png; F3 opens it in a viewer window of its own.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Type(main, "pic");
  Keys(main, "F3");
  std::string viewer = WindowTitled("^pic-1\\.png");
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
