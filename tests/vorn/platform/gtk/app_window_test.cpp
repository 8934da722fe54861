// The application under a private virtual X server: it opens its window titled "Morvane File
// Manager", 800 by 600 unless the command line asks otherwise, painted in the light theme's
// background, and SIGTERM, SIGINT or Ctrl+Q end it with status 0 and the closing line in its log.
// Its caption bar is its title bar: dragging the caption moves the window.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "program_window.h"
#include "test_files.h"
#include "xvfb_server.h"

namespace {

std::string Shell(const std::string& cmd) { return ShellOut(cmd); }

class AppWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(x_.Start());
    std::string tmpl = TestTempRoot() + "/mvx-appwin-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (!dir_.empty()) std::system(("rm -rf " + dir_).c_str());
  }

  // Starts the program with an empty data folder and the given options (at most two).
  void Launch(const char* option1 = nullptr, const char* option2 = nullptr, const char* scale = nullptr) {
    pid_ = fork();
    if (pid_ == 0) {
      if (scale) setenv("GDK_SCALE", scale, 1);
      setenv("DISPLAY", x_.Display().c_str(), 1);
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // GTK keeps its caches until exit
      setenv("HOME", dir_.c_str(), 1);
      setenv("MVX_UPDATE_SITE", "https://127.0.0.1:9/", 1);       // a closed port: never the product's site
      setenv("MVX_STOCKS_CHART_SITE", "https://127.0.0.1:9", 1);  // nor the quote service's
      setenv("MVX_STOCKS_SYMBOLS_SITE", "https://127.0.0.1:9", 1);
      std::string exe = std::string(MVX_BINARY_DIR) + "/MorvaneFileManager";
      std::string data = "-data-dir=" + dir_;
      execl(exe.c_str(), exe.c_str(), data.c_str(), option1, option2, (char*)nullptr);
      _exit(127);
    }
  }

  // The X window id of the application's window, once it is mapped (empty after 30 s).
  std::string WaitForWindow() { return WaitForProgramWindow(x_.Display()); }

  int WaitExit() {
    int status = -1;
    for (int i = 0; i < 300; i++) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
  }

  std::string Log() { return ReadAll(dir_ + "/MorvaneFileManager/mvxlog.txt"); }
  // The log without the update check's lines, which depend on the machine and on how soon the
  // refused connection is answered.
  std::string LogBesidesUpdateCheck() {
    std::string log = Log(), kept;
    for (size_t at = 0; at < log.size();) {
      size_t end = log.find('\n', at);
      end = end == std::string::npos ? log.size() : end + 1;
      std::string line = log.substr(at, end - at);
      // The stock quotes strip is on by default and its requests to the closed port fail too.
      bool network = line.rfind("StartUpdateCheck: ", 0) == 0 || line.rfind("OnLatestVer: ", 0) == 0 ||
                     line.rfind("stock quote ", 0) == 0;
      if (!network) kept += line;
      at = end;
    }
    return kept;
  }

  // The colour of one pixel of the screen, as ImageMagick writes it ("#RRGGBB"), once it shows
  // the expected colour or after 30 s: the first frame may come late on a loaded machine.
  std::string WaitForPixel(int x, int y, const std::string& expected) {
    std::string cmd = "DISPLAY=" + x_.Display() + " import -window root -crop 1x1+" + std::to_string(x) + "+" +
                      std::to_string(y) + " txt:- 2>/dev/null";
    std::string out;
    for (int i = 0; i < 300; i++) {
      out = Shell(cmd);
      if (out.find(expected) != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return out;
  }

  // The colour of one pixel of the screen now ("#RRGGBB"; empty when it could not be read).
  std::string Pixel(int x, int y) {
    std::string out = Shell("DISPLAY=" + x_.Display() + " import -window root -crop 1x1+" + std::to_string(x) + "+" +
                            std::to_string(y) + " txt:- 2>/dev/null");
    size_t at = out.find('#');
    return at != std::string::npos && at + 7 <= out.size() ? out.substr(at, 7) : std::string();
  }

  XvfbServer x_;
  std::string dir_;
  pid_t pid_ = -1;
};

// Without options the window's content is 800 by 600, and the first frame paints it in the
// light theme's background (white); the log records the start and the end.
TEST_F(AppWindow, OpensAnEightHundredBySixHundredWindowInTheThemeBackground) {
  Launch();
  std::string id = WaitForWindow();
  ASSERT_FALSE(id.empty()) << "no window appeared";
  std::string info = Shell("DISPLAY=" + x_.Display() + " xwininfo -id " + id);
  EXPECT_NE(info.find("Width: 800\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Height: 600\n"), std::string::npos) << info;
  std::string geometry = Shell("DISPLAY=" + x_.Display() + " xdotool getwindowgeometry " + id);
  size_t at = geometry.find("Position: ");
  ASSERT_NE(at, std::string::npos) << geometry;
  int x = 0, y = 0;
  ASSERT_EQ(sscanf(geometry.c_str() + at, "Position: %d,%d", &x, &y), 2) << geometry;
  EXPECT_NE(WaitForPixel(x + 400, y + 300, "#FFFFFF").find("#FFFFFF"), std::string::npos);
  // The window draws its own one-point border: the last column and row are the border's, just
  // inside the right one the background.
  EXPECT_NE(WaitForPixel(x + 798, y + 300, "#FFFFFF").find("#FFFFFF"), std::string::npos);
  std::string border = Pixel(x + 799, y + 300);
  EXPECT_NE(border, "#FFFFFF");
  EXPECT_NE(border, "#000000");
  EXPECT_EQ(Pixel(x + 400, y + 599), border);
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 0);
  EXPECT_EQ(LogBesidesUpdateCheck(), "Morvane File Manager starting\nMorvane File Manager stopped\n");
  EXPECT_NE(Log().find("StartUpdateCheck: manual=0 https://127.0.0.1:9/latestver-mac.json?"), std::string::npos)
      << "the update check asks a closed local port, never the product's site";
}

TEST_F(AppWindow, WindowOptionsPlaceAndSizeIt) {
  Launch("-win-pos=120,70", "--win-size=640X480");
  std::string id = WaitForWindow();
  ASSERT_FALSE(id.empty()) << "no window appeared";
  std::string geometry;
  // The frame is moved after the window opened: wait until the window manager-less server shows it.
  for (int i = 0; i < 100; i++) {
    geometry = Shell("DISPLAY=" + x_.Display() + " xdotool getwindowgeometry " + id);
    if (geometry.find("Position: 120,70") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_NE(geometry.find("Position: 120,70"), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("Geometry: 640x480"), std::string::npos) << geometry;
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 0);
}

// At scale 2 the window asks for twice the pixels of its size in points, and the frame fills
// all of them (the theme's background reaches the last pixel row and column).
TEST_F(AppWindow, AtScaleTwoTheFrameFillsEveryPixel) {
  Launch("-win-pos=20,20", "-win-size=400x300", "2");
  std::string id = WaitForWindow();
  ASSERT_FALSE(id.empty());
  std::string geometry;
  for (int i = 0; i < 100; i++) {
    geometry = Shell("DISPLAY=" + x_.Display() + " xdotool getwindowgeometry " + id);
    if (geometry.find("Position: 40,40") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_NE(geometry.find("Position: 40,40"), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("Geometry: 800x600"), std::string::npos) << geometry;
  // The frame reaches the last pixels: the window's own one-point (two-pixel) border, inside it
  // the background.
  std::string inside = WaitForPixel(837, 340, "#FFFFFF");
  EXPECT_NE(inside.find("#FFFFFF"), std::string::npos) << inside;
  std::string border = Pixel(839, 340);
  EXPECT_NE(border, "#FFFFFF");
  EXPECT_NE(border, "#000000");
  EXPECT_EQ(Pixel(838, 340), border);
  EXPECT_EQ(Pixel(440, 639), border);
  std::string outside = Shell("DISPLAY=" + x_.Display() + " import -window root -crop 1x1+840+640 txt:- 2>/dev/null");
  EXPECT_NE(outside.find("#000000"), std::string::npos) << outside;
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 0);
}

// A press on an empty part of the caption starts a window drag once the pointer has moved 5
// points; from there the window follows the pointer (GDK moves it itself on a server without a
// window manager). xwininfo reads where it is.
TEST_F(AppWindow, DraggingTheCaptionMovesTheWindow) {
  Launch("-win-pos=100,100", "-win-size=640x480");
  std::string id = WaitForWindow();
  ASSERT_FALSE(id.empty()) << "no window appeared";
  auto position = [&](int* x, int* y) {
    std::string info = Shell("DISPLAY=" + x_.Display() + " xwininfo -id " + id);
    size_t ax = info.find("Absolute upper-left X:"), ay = info.find("Absolute upper-left Y:");
    return ax != std::string::npos && ay != std::string::npos &&
           sscanf(info.c_str() + ax, "Absolute upper-left X: %d", x) == 1 &&
           sscanf(info.c_str() + ay, "Absolute upper-left Y: %d", y) == 1;
  };
  int x0 = 0, y0 = 0;
  for (int i = 0; i < 100 && !(position(&x0, &y0) && x0 == 100 && y0 == 100); i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(x0, 100);
  ASSERT_EQ(y0, 100);
  ASSERT_NE(WaitForPixel(x0 + 320, y0 + 300, "#FFFFFF").find("#FFFFFF"), std::string::npos) << "no frame drawn";
  // The caption's middle: right of the icon and the quick-access toggle, left of the window
  // buttons. One xdotool call a step, so that the program handles each event before the next.
  std::string xdo = "DISPLAY=" + x_.Display() + " xdotool ";
  int px = x0 + 320, py = y0 + 17;
  Shell(xdo + "mousemove " + std::to_string(px) + " " + std::to_string(py) + " mousedown 1");
  const int kSteps[][2] = {{6, 0}, {46, 20}, {86, 40}, {126, 60}};  // the first starts the drag
  for (const auto& step : kSteps) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    Shell(xdo + "mousemove " + std::to_string(px + step[0]) + " " + std::to_string(py + step[1]));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  Shell(xdo + "mouseup 1");
  int x1 = x0, y1 = y0;
  for (int i = 0; i < 50 && !(position(&x1, &y1) && x1 != x0); i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_NEAR(x1 - x0, 120, 6);
  EXPECT_NEAR(y1 - y0, 60, 6);
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 0);
}

TEST_F(AppWindow, SigintEndsItCleanly) {
  Launch();
  ASSERT_FALSE(WaitForWindow().empty());
  kill(pid_, SIGINT);
  EXPECT_EQ(WaitExit(), 0);
  EXPECT_NE(Log().find("Morvane File Manager stopped\n"), std::string::npos);
}

TEST_F(AppWindow, CtrlQQuits) {
  Launch();
  std::string id = WaitForWindow();
  ASSERT_FALSE(id.empty());
  Shell("DISPLAY=" + x_.Display() + " xdotool windowfocus --sync " + id + " key --window " + id + " ctrl+q");
  EXPECT_EQ(WaitExit(), 0);
  EXPECT_NE(Log().find("Morvane File Manager stopped\n"), std::string::npos);
}

}  // namespace
