// A test fixture for the tests that run the program's window on a private X server and drive it
// with real key presses (xdotool): the server, the program in a fixture home, and the shell
// commands that find, read and photograph its windows.
#pragma once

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
#include "program_window.h"
#include "window_shot.h"
#include "xvfb_server.h"

class ProgramWindowTest : public ::testing::Test {
 protected:
  static constexpr int kW = 800, kH = 600;

  // shotFolder: the folder beside the test program that keeps this test's screenshots; the screen
  // is larger than the window so that windows the program opens beside it fit too.
  explicit ProgramWindowTest(const char* shotFolder, int screenW = kW + 900, int screenH = kH + 100)
      : shotFolder_(shotFolder), screenW_(screenW), screenH_(screenH) {}

  void SetUp() override {
    if (!XvfbServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
    if (access("/usr/bin/xdotool", X_OK) != 0 || access("/usr/bin/xwininfo", X_OK) != 0 ||
        access("/usr/bin/import", X_OK) != 0) {
      GTEST_SKIP() << "xdotool, xwininfo or ImageMagick is not installed";
    }
    ASSERT_TRUE(x_.Start(screenW_, screenH_));
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // Starts the program in the fixture home; its window's id, empty when none appeared.
  std::string LaunchAndWait() {
    // No input-method server runs under Xvfb.
    pid_ = LaunchProgram(x_.Display(), fx_.home, fx_.data, kW, kH, {{"GTK_IM_MODULE", "gtk-im-context-simple"}});
    return WaitForProgramWindow(x_.Display());
  }

  std::string Display() const { return "DISPLAY=" + x_.Display() + " "; }
  void Keys(const std::string& window, const std::string& keys, int delayMs = 80) {
    std::string cmd = Display() + "xdotool windowfocus --sync " + window + " key --delay " + std::to_string(delayMs) +
                      " " + keys + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  void Type(const std::string& window, const std::string& text) {
    std::string cmd =
        Display() + "xdotool windowfocus --sync " + window + " type --delay 80 '" + text + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  // Saves a screenshot of the window for a person and returns its pixels.
  WindowShot Shot(const std::string& window, const char* name) {
    return TakeWindowShot(x_.Display(), window, vorn::ArtefactPath(shotFolder_, name));
  }
  // The id of the visible window whose title matches the pattern, once there is one (20 s).
  std::string WindowTitled(const std::string& pattern) {
    std::string cmd = Display() + "xdotool search --onlyvisible --name '" + pattern + "' 2>/dev/null";
    for (int i = 0; i < 200; i++) {
      std::string out = ShellOut(cmd);
      if (!out.empty()) return out.substr(0, out.find('\n'));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
  }
  // The title of a window as the window manager sees it ("" when it is gone).
  std::string TitleOf(const std::string& window) {
    std::string out = ShellOut(Display() + "xwininfo -id " + window + " 2>/dev/null");
    size_t q = out.find('"');
    size_t e = q == std::string::npos ? q : out.find("\"\n", q + 1);
    return q == std::string::npos || e == std::string::npos ? "" : out.substr(q + 1, e - q - 1);
  }
  int WidthOf(const std::string& window) {
    std::string out = ShellOut(Display() + "xwininfo -id " + window + " 2>/dev/null");
    size_t at = out.find("Width: ");
    return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + 7);
  }
  // Waits (20 s at most) until the condition holds.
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

 private:
  const char* shotFolder_;
  int screenW_, screenH_;
};
