// The clipboard history over the desktop clipboard on a private X server: what another program
// (xclip) copies is recorded once, after it has settled; what was there at start-up is not.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "clipboard_history_labels.h"
#include "settings/app_data.h"
#include "test_files.h"
#include "test_str.h"
#include "transfer/clipboard_history.h"
#include "vorn/base/kit_clock.h"
#include "vorn/platform/gtk/gtk_backend.h"
#include "vorn/platform/gtk/gtk_internal.h"
#include "vorn/runtime/clipboard.h"
#include "xvfb_server.h"

namespace {

class HistoryOnTheDesktop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!XvfbServer::Available()) return;
    server = XvfbServer::StartForGtk(640, 480);
  }
  static void TearDownTestSuite() {
    if (GdkDisplay* d = gdk_display_get_default()) gdk_display_close(d);
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    if (!XvfbServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NE(server, nullptr) << "Xvfb did not start";
    vorn::PlatInstall(vorn::PlatGtkBackend());
    app = vorn::AppMake(true);
    ASSERT_NE(app, nullptr);
    savedDir = gTestDataDir;
    gTestDataDir = S(dir.path);
  }
  void TearDown() override {
    ClipboardHistoryFree();
    gTestDataDir = savedDir;
    if (app) vorn::AppRelease(app, false);
    vorn::PlatInstall(nullptr);
  }
  // Runs the main loop and the history's poll (every 20 ms, its own clock) for a while.
  void PollFor(double seconds) {
    double until = vorn::TimeNow() + seconds;
    while (vorn::TimeNow() < until) {
      while (g_main_context_iteration(nullptr, FALSE)) {}
      ClipboardHistoryPoll();
      g_usleep(20000);
    }
  }
  void XclipCopy(const std::string& text) {
    std::ofstream(dir / "copy.txt", std::ios::binary) << text;
    std::string cmd = "xclip -i -selection clipboard '" + (dir / "copy.txt") + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  std::vector<std::string> Labels() { return ClipboardHistoryLabels(); }

  static XvfbServer* server;
  TestDir dir;
  vorn::App* app = nullptr;
  base::Str savedDir;
};

XvfbServer* HistoryOnTheDesktop::server = nullptr;

TEST_F(HistoryOnTheDesktop, ACopyByAnotherProgramIsRecordedOnceAfterItSettles) {
  XclipCopy("there at start-up");
  PollFor(0.3);
  ASSERT_TRUE(ClipboardHistoryInit());
  PollFor(0.5);
  EXPECT_TRUE(Labels().empty());
  XclipCopy("copied by xclip");
  PollFor(1.0);
  EXPECT_EQ(Labels(), std::vector<std::string>{"copied by xclip"});
  PollFor(0.5);  // nothing changed since: still one entry
  EXPECT_EQ(Labels(), std::vector<std::string>{"copied by xclip"});
  // A copy inside the application is recorded the same way.
  vorn::ClipboardSetText(nullptr, base::Str("copied here"));
  PollFor(1.0);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"copied here", "copied by xclip"}));
}

}  // namespace
