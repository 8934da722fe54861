// The tip band and tab dragging in the program's real window on a private X server, driven with
// real pointer input (xdotool) over the fixture home: the band shows a tip above the status bar and
// its close button turns tips off in the settings; a second tab dragged onto the pane's right half
// splits the pane, and a tab dragged out of the window opens a window of its own. What the window
// shows is read from the program's layout dump; screenshots are kept in "tips_tabs".

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gtk/layout_boxes.h"
#include "program_window_test.h"

namespace {

class TipsTabsWindow : public ProgramWindowTest {
 protected:
  TipsTabsWindow() : ProgramWindowTest("tips_tabs") {}

  std::string Launch() {
    dump_ = fx_.root / "layout.txt";
    return LaunchAndWait({{"VORN_LAYOUT_DUMP", dump_.c_str()}});
  }
  std::vector<LayoutBox> Boxes() const { return LastLayoutFrame(dump_); }
  size_t Count(const std::string& text) const { return BoxesWithText(Boxes(), text).size(); }
  bool Shows(const std::string& text) const { return Count(text) > 0; }
  // The boxes whose click ids lie in [from, to), left to right.
  std::vector<LayoutBox> Clickable(int from, int to) const {
    std::vector<LayoutBox> out;
    for (const LayoutBox& b : Boxes()) {
      if (b.clickId >= from && b.clickId < to) out.push_back(b);
    }
    std::sort(out.begin(), out.end(), [](const LayoutBox& a, const LayoutBox& b) { return a.x < b.x; });
    return out;
  }
  std::vector<LayoutBox> Tabs() const { return Clickable(100000, 200000); }
  // Presses on a point, moves to another in steps and releases there.
  void DragFromTo(int x0, int y0, int x1, int y1) {
    Pointer("mousemove --sync " + std::to_string(x0) + " " + std::to_string(y0));
    Pointer("mousedown 1");
    for (int i = 1; i <= 10; i++) {
      Pointer("mousemove --sync " + std::to_string(x0 + (x1 - x0) * i / 10) + " " +
              std::to_string(y0 + (y1 - y0) * i / 10));
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    Pointer("mouseup 1");
  }
  int ProgramWindows() {
    std::string out =
        ShellOut(Display() + "xdotool search --onlyvisible --pid " + std::to_string(pid_) + " 2>/dev/null");
    int n = 0;
    for (char c : out) n += c == '\n';
    return n;
  }
  std::string Settings() const {
    std::ifstream in(fx_.data + "/MorvaneFileManager/settings.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string dump_;
};

TEST_F(TipsTabsWindow, TheTipBandsCloseButtonTurnsTipsOff) {
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(Eventually([&] { return Shows("Tip:") && Shows("report.txt"); })) << "a tip above the status bar";
  Shot(main, "tip_band.png");
  std::vector<LayoutBox> close = Clickable(405101, 405102);
  ASSERT_EQ(close.size(), 1u) << "the band's close button";
  ClickAt(int(close[0].CentreX()), int(close[0].CentreY()));
  EXPECT_TRUE(Eventually([&] { return !Shows("Tip:"); })) << "the band is gone";
  EXPECT_TRUE(Eventually([&] { return Settings().find("ShowTips = false") != std::string::npos; })) << Settings();
}

TEST_F(TipsTabsWindow, ATabDraggedOntoThePanesRightHalfSplitsItAndOneDraggedOutOpensAWindow) {
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(Eventually([&] { return Shows("report.txt"); }));
  Keys(main, "ctrl+t");
  ASSERT_TRUE(Eventually([&] { return Tabs().size() == 2 && Shows("Locations") && !Shows("report.txt"); }))
      << "a second tab, current, showing the home view";
  LayoutBox second = Tabs()[1];
  DragFromTo(int(second.CentreX()), int(second.CentreY()), kW - 120, kH / 2);
  ASSERT_TRUE(Eventually([&] { return Tabs().size() == 2 && Shows("Locations") && Shows("report.txt"); }))
      << "two panes side by side: the home folder's listing and the dragged tab's home view";
  Shot(main, "split.png");
  EXPECT_EQ(ProgramWindows(), 1);

  LayoutBox right = Tabs()[1];
  DragFromTo(int(right.CentreX()), int(right.CentreY()), kW + 400, 300);
  EXPECT_TRUE(Eventually([&] { return ProgramWindows() == 2; })) << "the dragged tab's own window";
  EXPECT_TRUE(Eventually([&] { return Tabs().size() == 1; })) << "one tab left here";
}

}  // namespace
