// The program on a private X server, driven by real key presses (xdotool): F4 on a text file of
// the list opens it in a window of its own (found by its title with xwininfo); typed text and
// Ctrl+S change the file on disk; Ctrl+W on the modified tab asks before closing, so the window
// stays with its text unsaved until the question is answered. Screenshots are kept beside the
// test program, in "text_tab_window".

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "file_list_fixture.h"
#include "headless_frame.h"
#include "program_window.h"
#include "test_files.h"
#include "xvfb_server.h"

namespace {

class TextTabWindow : public ::testing::Test {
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

  void Launch() {
    // No input-method server runs under Xvfb.
    pid_ = LaunchProgram(x_.Display(), fx_.home, fx_.data, kW, kH, {{"GTK_IM_MODULE", "gtk-im-context-simple"}});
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
    std::string path = vorn::ArtefactPath("text_tab_window", name);
    (void)!std::system((Display() + "import -window " + window + " png:" + path + " 2>/dev/null").c_str());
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
};

TEST_F(TextTabWindow, F4OpensATextWindowCtrlSSavesAndCtrlWAsksFirst) {
  std::string path = fx_.home + "/letter.txt";
  std::ofstream(path) << "Dear reader,\nthanks.\n";
  Launch();
  std::string main = WaitForProgramWindow(x_.Display());
  ASSERT_FALSE(main.empty()) << "no window appeared";

  // 1. "let" marks letter.txt; F4 opens it in a window of its own, titled by path and mode.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Type(main, "let");
  Keys(main, "F4");
  std::string text = WindowTitled("letter.txt");
  ASSERT_FALSE(text.empty()) << "no text window appeared";
  EXPECT_NE(text, main);
  EXPECT_EQ(TitleOf(text), path + " \xE2\x80\x94 Edit");
  EXPECT_GE(WidthOf(text), 640);
  Shot(text, "1_opened.png");

  // 2. Typed text goes into the editor (the title gains "*"); Ctrl+S writes the file.
  Type(text, "Hi ");
  EXPECT_TRUE(Eventually([&] { return TitleOf(text).rfind("*", 0) == 0; })) << TitleOf(text);
  Keys(text, "ctrl+s");
  EXPECT_TRUE(Eventually([&] { return ReadAll(path) == "Hi Dear reader,\nthanks.\n"; })) << ReadAll(path);
  EXPECT_TRUE(Eventually([&] { return TitleOf(text) == path + " \xE2\x80\x94 Edit"; })) << TitleOf(text);
  Shot(text, "2_saved.png");

  // 3. Modified again, Ctrl+W asks first: the window and its unsaved text stay.
  Type(text, "x");
  EXPECT_TRUE(Eventually([&] { return TitleOf(text).rfind("*", 0) == 0; })) << TitleOf(text);
  Keys(text, "ctrl+w");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  Shot(text, "3_asked.png");
  EXPECT_EQ(TitleOf(text), "*" + path + " \xE2\x80\x94 Edit") << "the window is still open";
  EXPECT_EQ(ReadAll(path), "Hi Dear reader,\nthanks.\n") << "nothing written without an answer";

  // 4. Escape cancels; Ctrl+W again and Enter saves, and the tab and its window close.
  Keys(text, "Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(TitleOf(text), "*" + path + " \xE2\x80\x94 Edit");
  Keys(text, "ctrl+w");
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  Keys(text, "Return");
  EXPECT_TRUE(Eventually([&] { return ReadAll(path) == "Hi xDear reader,\nthanks.\n"; })) << ReadAll(path);
  EXPECT_TRUE(Eventually([&] { return TitleOf(text).empty(); })) << "the text window closed with its last tab";
}

}  // namespace
