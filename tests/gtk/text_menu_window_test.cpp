// The text tab's menu on a private X server, driven by real key presses (xdotool): F4 opens a
// text file in its window; with the text selected, Alt+E pulls down the Edit menu, the arrow keys
// walk to Convert and into its submenu, and Enter runs Uppercase, which the window then shows and
// Ctrl+S writes. Screenshots are kept beside the test program, in "text_menu_window".

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "file_list_fixture.h"
#include "headless_frame.h"
#include "program_window.h"
#include "test_files.h"
#include "window_shot.h"
#include "xvfb_server.h"

namespace {

class TextMenuWindow : public ::testing::Test {
 protected:
  static constexpr int kW = 800, kH = 600;

  void SetUp() override {
    if (!XvfbServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
    if (access("/usr/bin/xdotool", X_OK) != 0 || access("/usr/bin/xwininfo", X_OK) != 0 ||
        access("/usr/bin/import", X_OK) != 0) {
      GTEST_SKIP() << "xdotool, xwininfo or ImageMagick is not installed";
    }
    ASSERT_TRUE(x_.Start(kW + 900, kH + 100));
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
        Display() + "xdotool windowfocus --sync " + window + " key --delay 120 " + keys + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  void Type(const std::string& window, const std::string& text) {
    std::string cmd =
        Display() + "xdotool windowfocus --sync " + window + " type --delay 80 '" + text + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  WindowShot Shot(const std::string& window, const char* name) {
    return TakeWindowShot(x_.Display(), window, vorn::ArtefactPath("text_menu_window", name));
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
  // Pixels that differ between two shots of the same size inside a rectangle.
  static int Changed(const WindowShot& a, const WindowShot& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1 && y < a.h && y < b.h; y++) {
      for (int x = x0; x < x1 && x < a.w && x < b.w; x++) n += !a.Same(x, y, b.At(x, y));
    }
    return n;
  }

  XvfbServer x_;
  FileListFixture fx_;
  pid_t pid_ = -1;
};

TEST_F(TextMenuWindow, AltEArrowKeysAndEnterRunUppercaseOnTheSelection) {
  std::string path = fx_.home + "/letter.txt";
  std::ofstream(path) << "quiet words here\nand more of them\n";
  pid_ = LaunchProgram(x_.Display(), fx_.home, fx_.data, kW, kH, {{"GTK_IM_MODULE", "gtk-im-context-simple"}});
  std::string main = WaitForProgramWindow(x_.Display());
  ASSERT_FALSE(main.empty()) << "no window appeared";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Type(main, "let");
  Keys(main, "F4");
  std::string text = WindowTitled("letter.txt");
  ASSERT_FALSE(text.empty()) << "no text window appeared";
  std::this_thread::sleep_for(std::chrono::milliseconds(800));

  // 1. The whole text selected, as it was.
  Keys(text, "ctrl+a");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  WindowShot before = Shot(text, "1_selected.png");
  ASSERT_TRUE(before.Ok());

  // 2. Alt+E pulls the Edit menu down over the top left of the text.
  Keys(text, "alt+e");
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  WindowShot menu = Shot(text, "2_edit_menu.png");
  ASSERT_TRUE(menu.Ok());
  EXPECT_GT(Changed(before, menu, 40, 80, 240, 400), 2000) << "the menu covers the text";

  // 3. Up wraps to Bookmarks and skips the separator to Insert, then Convert; Right opens its
  // submenu on Uppercase; Enter runs it.
  Keys(text, "Up Up Up Right");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Shot(text, "3_convert.png");
  Keys(text, "Return");
  EXPECT_TRUE(Eventually([&] { return TitleOf(text).rfind("*", 0) == 0; })) << TitleOf(text);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  WindowShot after = Shot(text, "4_uppercase.png");
  ASSERT_TRUE(after.Ok());
  EXPECT_GT(Changed(menu, after, 40, 150, 240, 400), 2000) << "the menu has gone again";
  // The first line, upper-cased, is drawn differently from the quiet one.
  EXPECT_GT(Changed(before, after, 0, 60, 300, 100), 100);

  Keys(text, "ctrl+s");
  EXPECT_TRUE(Eventually([&] { return ReadAll(path) == "QUIET WORDS HERE\nAND MORE OF THEM\n"; })) << ReadAll(path);
}

}  // namespace
