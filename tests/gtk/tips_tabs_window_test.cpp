// The tip band and tab dragging in the program's real window on a private X server, driven with
// real pointer input (xdotool) over the fixture home: the band shows a tip above the status bar and
// its close button turns tips off in the settings; a second tab dragged onto the pane's right half
// splits the pane, and a tab dragged out of the window opens a window of its own; resting the
// pointer on a pane's buttons shows their tooltips beside them; a window of two panes and three
// tabs closed by Ctrl+Q comes back so at the next start. What the window shows is read from
// the program's layout dump; screenshots are kept in "tips_tabs".

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
  // The boxes whose text starts with the given words (a tooltip's text may carry its shortcut).
  std::vector<LayoutBox> Starting(const std::string& words) const {
    std::vector<LayoutBox> out;
    for (const LayoutBox& b : Boxes()) {
      if (b.text.rfind(words, 0) == 0) out.push_back(b);
    }
    return out;
  }
  bool TipBeside(const std::string& words, const LayoutBox& button) const {
    for (const LayoutBox& b : Starting(words)) {
      // Within a few button heights of the button, above or below it.
      if (b.y > button.y + button.h + 60 || b.y + b.h < button.y - 60) continue;
      if (b.x + b.w < button.x - 200 || b.x > button.x + button.w + 200) continue;
      return true;
    }
    return false;
  }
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

TEST_F(TipsTabsWindow, TheTabsAndPanesOfTheLastWindowComeBackAtTheNextStart) {
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(Eventually([&] { return Shows("report.txt"); }));
  Keys(main, "ctrl+t");
  ASSERT_TRUE(Eventually([&] { return Tabs().size() == 2 && Shows("Locations"); })) << "a second tab";
  LayoutBox second = Tabs()[1];
  DragFromTo(int(second.CentreX()), int(second.CentreY()), kW - 120, kH / 2);
  ASSERT_TRUE(Eventually([&] { return Tabs().size() == 2 && Shows("Locations") && Shows("report.txt"); }))
      << "two panes side by side";
  Keys(main, "ctrl+t");  // a second tab in the focused (right) pane
  ASSERT_TRUE(Eventually([&] { return Tabs().size() == 3; })) << "three tabs in two panes";
  Shot(main, "layout_before.png");

  Keys(main, "ctrl+q");
  ASSERT_TRUE(Eventually([&] { return waitpid(pid_, nullptr, WNOHANG) == pid_; })) << "Ctrl+Q ended the program";
  pid_ = -1;
  EXPECT_NE(Settings().find("WindowLayouts"), std::string::npos) << Settings();

  std::remove(dump_.c_str());  // the frames of the first run must not answer for the second
  main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared the second time";
  EXPECT_TRUE(Eventually([&] { return Tabs().size() == 3 && Shows("Locations") && Shows("report.txt"); }))
      << "the same two panes and three tabs";
  Shot(main, "layout_after.png");
}

TEST_F(TipsTabsWindow, RestingOnAPanesButtonsShowsTheirTooltips) {
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(Eventually([&] { return Shows("report.txt") && Clickable(12000, 12001).size() == 1; }));
  LayoutBox plus = Clickable(12000, 12001)[0];
  ASSERT_EQ(Clickable(12500, 12501).size(), 1u) << "the split button";
  LayoutBox split = Clickable(12500, 12501)[0];
  EXPECT_TRUE(Starting("New Tab").empty()) << "no tooltip before the pointer rests anywhere";

  Pointer("mousemove --sync " + std::to_string(int(plus.CentreX())) + " " + std::to_string(int(plus.CentreY())));
  ASSERT_TRUE(Eventually([&] { return TipBeside("New Tab", plus); })) << "the new-tab button's tooltip";
  Shot(main, "tooltip_new_tab.png");

  // The neighbour's tooltip replaces it (no second show delay: the clock tests time that).
  Pointer("mousemove --sync " + std::to_string(int(split.CentreX())) + " " + std::to_string(int(split.CentreY())));
  ASSERT_TRUE(Eventually([&] { return TipBeside("Split Pane", split) && Starting("New Tab").empty(); }))
      << "the split button's tooltip in its place";
  Shot(main, "tooltip_split.png");

  // Off both buttons (onto the listing): gone once the grace period is over.
  Pointer("mousemove --sync " + std::to_string(kW / 2) + " " + std::to_string(kH / 2));
  EXPECT_TRUE(Eventually([&] { return Starting("Split Pane").empty(); })) << "hidden after leaving";

  // A press hides it, and it stays away while the pointer stays on the button.
  Pointer("mousemove --sync " + std::to_string(int(split.CentreX())) + " " + std::to_string(int(split.CentreY())));
  ASSERT_TRUE(Eventually([&] { return TipBeside("Split Pane", split); }));
  Pointer("click 1");
  EXPECT_TRUE(Eventually([&] { return Starting("Split Pane").empty(); })) << "hidden by the click";
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // three show delays
  EXPECT_TRUE(Starting("Split Pane").empty()) << "not shown again while the pointer stays";
}

}  // namespace
