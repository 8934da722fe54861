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
#include <utility>
#include <vector>

#include "file_list_fixture.h"
#include "headless_frame.h"
#include "program_window.h"
#include "window_shot.h"
#include "xvfb_server.h"

class ProgramWindowTest : public ::testing::Test {
 protected:
  static constexpr int kW = 800, kH = 600;

  // shotFolder: the folder among the test artefacts that keeps this test's screenshots; the screen
  // is larger than the window so that windows the program opens beside it fit too.
  explicit ProgramWindowTest(const char* shotFolder, int screenW = kW + 900, int screenH = kH + 100)
      : shotFolder_(shotFolder), screenW_(screenW), screenH_(screenH) {}

  void SetUp() override {
    if (!XvfbServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
    if (access("/usr/bin/xdotool", X_OK) != 0 || access("/usr/bin/xwininfo", X_OK) != 0) {
      GTEST_SKIP() << "xdotool or xwininfo is not installed";
    }
    ASSERT_TRUE(x_.Start(screenW_, screenH_));
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // Starts the program in the fixture home with the variables of `env` set (a null value removes
  // one); its window's id, empty when none appeared.
  std::string LaunchAndWait(const std::vector<std::pair<const char*, const char*>>& env = {}) {
    return LaunchWithArgsAndWait({}, env, kW, kH);
  }
  // The same with the test's own arguments after the fixture's, and no window size unless one is
  // given (the arguments may name their own).
  std::string LaunchWithArgsAndWait(const std::vector<std::string>& args,
                                    const std::vector<std::pair<const char*, const char*>>& env = {}, int w = 0,
                                    int h = 0) {
    // No input-method server runs under Xvfb.
    std::vector<std::pair<const char*, const char*>> all = {{"GTK_IM_MODULE", "gtk-im-context-simple"}};
    all.insert(all.end(), env.begin(), env.end());
    pid_ = LaunchProgram(x_.Display(), fx_.home, fx_.data, w, h, all, args);
    return WaitForProgramWindow(x_.Display());
  }

  // The prefix of every X tool's command: the test's server, and a UTF-8 locale whatever the
  // test runs under. The tools convert titles and typed text through the locale's character set;
  // under LC_ALL=C a title holding an em dash or a multiplication sign converts to nothing, and
  // a search by title finds no window although the program shows it.
  std::string Display() const { return "LC_ALL=C.UTF-8 DISPLAY=" + x_.Display() + " "; }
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
  // Pointer input at window points (the program's window sits at the screen's corner), one
  // xdotool call each, so that the program handles each before the next.
  void Pointer(const std::string& args) {
    std::string cmd = Display() + "xdotool " + args + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  void ClickAt(int x, int y, int count = 1) {
    EXPECT_TRUE(MovePointer(x_.Display(), x, y));
    Pointer("click --repeat " + std::to_string(count) + " --delay 80 1");
  }
  // Saves a screenshot of the window for a person and returns its pixels.
  WindowShot Shot(const std::string& window, const char* name) {
    return TakeWindowShot(x_.Display(), window, vorn::ArtefactPath(shotFolder_, name));
  }
  // Screenshots until `done` holds for one (20 s at most: a loaded machine draws late); the last
  // is kept as `name` and returned.
  WindowShot ShotUntil(const std::string& window, const char* name,
                       const std::function<bool(const WindowShot&)>& done) {
    WindowShot s;
    for (int i = 0; i < 100; i++) {
      s = TakeWindowShot(x_.Display(), window, "");
      if (s.Ok() && done(s)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    SaveWindowShot(s, vorn::ArtefactPath(shotFolder_, name));
    return s;
  }
  // The settled frame: two shots in a row that agree. Two equal shots can still show a window
  // with input to handle when one of its frames outlasts the pause between them; a picture the
  // window must come to is waited for itself (SameRegion, or Settled with a condition).
  WindowShot Settled(const std::string& window, const char* name,
                     const std::function<bool(const WindowShot&)>& also = nullptr) {
    WindowShot last;
    return ShotUntil(window, name, [&](const WindowShot& s) {
      bool same = last.Ok() && last.w == s.w && last.h == s.h && last.rgb == s.rgb;
      last = s;
      return same && (!also || also(s));
    });
  }
  // Pixels that differ between two shots within a region.
  static int ChangedIn(const WindowShot& a, const WindowShot& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1 && y < a.h && y < b.h; y++)
      for (int x = x0; x < x1 && x < a.w && x < b.w; x++) n += !a.Same(x, y, b.At(x, y));
    return n;
  }
  // The first shot whose region equals `want`'s (the last one when none did in time).
  WindowShot SameRegion(const std::string& window, const char* name, const WindowShot& want, int x0, int y0, int x1,
                        int y1) {
    return ShotUntil(window, name, [&](const WindowShot& s) {
      return s.w == want.w && s.h == want.h && ChangedIn(want, s, x0, y0, x1, y1) == 0;
    });
  }
  // Marks a file of the listing in `window` by typing the start of its name, presses `key` and
  // waits for the window it opens, found by its title; that window's id, "" when none appeared.
  std::string OpenFromList(const std::string& window, const std::string& typed, const std::string& key,
                           const std::string& titlePattern) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the listing's first frame
    Type(window, typed);
    Keys(window, key);
    return WindowTitled(titlePattern);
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
  // Waits (60 s at most: a loaded two-core machine may take tens of seconds to start the program
  // and draw it under the sanitizers) until the condition holds.
  static bool Eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 300; i++) {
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
