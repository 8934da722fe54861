// `vorn-shell run -d` of the navigation, media and web page fixtures under a private X server: the
// first two run as they are and draw their sidebar and their patch viewers. The web page fixture
// runs with two stand-in servers
// on loopback as two origins: the granted 127.0.0.1 one serves the page, which posts a message and
// holds a frame and an image of the other (localhost, which the manifest does not grant). The
// frames the program draws (its layout dump) show the message and the finished load reaching the
// script and the script's load_url to the other origin refused; the other origin is never asked
// for anything; and the page is drawn inside its styled box on screen.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "gtk/layout_boxes.h"
#include "http_test_server.h"
#include "program_window.h"
#include "test_files.h"
#include "xvfb_server.h"

namespace {

class VornShellMediaWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(x_.Start());
    dump_ = home_ / "layout.txt";
    display_ = XOpenDisplay(x_.Display().c_str());
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (display_) XCloseDisplay(display_);
  }
  void Run(const std::string& folder) {
    std::vector<std::string> words = {std::string(MVX_BINARY_DIR) + "/vorn-shell", "run", "-d", folder};
    pid_ = fork();
    if (pid_ == 0) {
      setenv("DISPLAY", x_.Display().c_str(), 1);
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // GTK keeps its caches until exit
      setenv("HOME", home_.path.c_str(), 1);
      setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
      // A web page's compiled content rules outlive the program in its temporary folder.
      setenv("TMPDIR", home_.path.c_str(), 1);
      setenv("NO_AT_BRIDGE", "1", 1);
      setenv("VORN_LAYOUT_DUMP", dump_.c_str(), 1);
      setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 1);
      setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
      std::vector<char*> argv;
      for (std::string& w : words) argv.push_back(w.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  bool Shows(const std::string& text) { return !BoxesWithText(LastLayoutFrame(dump_), text.c_str()).empty(); }
  // A text the dump may have cut: a box whose text begins the expected one and is not short.
  bool ShowsStartOf(const std::string& text) {
    for (const LayoutBox& b : LastLayoutFrame(dump_))
      if (b.text.size() >= 24 && text.compare(0, b.text.size(), b.text) == 0) return true;
    return false;
  }
  // The colour at a point of the window.
  unsigned long PixelAt(Window window, int x, int y) {
    XImage* image = XGetImage(display_, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    unsigned long p = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    return p;
  }

  XvfbServer x_;
  TestDir home_, app_;
  std::string dump_;
  Display* display_ = nullptr;
  pid_t pid_ = -1;
};

TEST_F(VornShellMediaWindow, TheNavigationAndMediaFixturesRunAsIs) {
  for (const char* fixture : {"navigation", "media"}) {
    Run(std::string(MVX_TEST_DATA_DIR) + "/shell_apps/" + fixture);
    bool shown = WaitFor(
        [&] {
          return std::string(fixture) == "navigation" ? Shows("Morvane") && Shows("Inbox") && Shows("Settings")
                                                      : Shows("main.rs") && Shows("notes.txt") && Shows("four");
        },
        90);
    EXPECT_TRUE(shown) << fixture << " never showed its parts";
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
}

TEST_F(VornShellMediaWindow, APageTalksToTheScriptAndTheOtherOriginStaysOut) {
  TestHttpServer other([](const TestHttpRequest&, TestHttpConn& c) {
    c.Respond(200, "<script>window.webkit.messageHandlers.ipc.postMessage('from other')</script>",
              "Content-Type: text/html\r\n");
  });
  std::string otherOrigin = "http://localhost:" + std::to_string(other.port());
  TestHttpServer granted([&](const TestHttpRequest&, TestHttpConn& c) {
    c.Respond(200,
              "<html><body style='margin:0;background:#ff0000'><iframe src='" + otherOrigin +
                  "/frame'></iframe><img src='" + otherOrigin +
                  "/image.png'><script>window.ipc.postMessage('hello');</script></body></html>",
              "Content-Type: text/html\r\n");
  });
  std::filesystem::copy(std::string(MVX_TEST_DATA_DIR) + "/shell_apps/web_page", app_.path,
                        std::filesystem::copy_options::recursive);
  std::string page = granted.Url("/");
  std::string away = otherOrigin + "/away";
  {
    std::ofstream config(app_ / "config.js");
    config << "export const page = '" << page << "';\nexport const away = '" << away << "';\n";
  }
  Run(app_.path);
  std::string refused = "refused: WebViewState.load_url cannot load `" + away +
                        "`; grant GET for it in capabilities.network.hosts or capabilities.network.http";
  ASSERT_TRUE(WaitFor([&] { return Shows("message: hello") && Shows("loaded: " + page) && ShowsStartOf(refused); }, 90))
      << "the page's message, its load and the refusal never all showed";

  std::string id =
      ShellOut("DISPLAY=" + x_.Display() + " xdotool search --onlyvisible --name '^Web page$' 2>/dev/null");
  ASSERT_FALSE(id.empty());
  Window window = Window(std::stoul(id.substr(0, id.find('\n'))));
  // The box: 16 points in, 320 x 192, its 8-point padding in the muted colour around the page.
  bool red = WaitFor([&] { return PixelAt(window, 176, 112) == 0xff0000; }, 30);
  EXPECT_TRUE(red) << "the page is drawn inside its box";
  EXPECT_NE(PixelAt(window, 19, 19), 0xff0000ul) << "the box's padding is not the page";
  EXPECT_FALSE(Shows("message: from other"));
  EXPECT_EQ(other.RequestCount(), 0) << "the other origin was never asked for anything";
}

}  // namespace
