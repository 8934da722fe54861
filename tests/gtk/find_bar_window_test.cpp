// The text tab's find and replace bar on a private X server, driven by real key presses and a
// click (xdotool), read from the layout dump of the program's frames and from the disk: F4 opens
// notes.txt; Ctrl+F shows the bar with its field taking the keys; typing "alpha" shows "1/3",
// Enter "2/3", Shift+Enter "1/3"; Ctrl+H adds the replacement row and moves the keys there, where
// "omega" and a click on Replace All change the three words, which Ctrl+S writes; Escape closes
// the bar and typing reaches the text again. An F3 view of another file gets the bar from Ctrl+H without a replace
// button. Two text tabs split side by side in one window each have a bar of their own, and each
// finds its own word. Screenshots are kept among the test artefacts, in "find_bar_window".

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "gtk/layout_boxes.h"
#include "program_window_test.h"
#include "test_files.h"

namespace {

class FindBarWindow : public ProgramWindowTest {
 protected:
  FindBarWindow() : ProgramWindowTest("find_bar_window") {}

  // The boxes of the last frame that shows `text` (a frame of the window that holds the bar:
  // the main window's frames interleave with the text window's in the dump); empty after 60 s.
  std::vector<LayoutBox> FrameWith(const std::string& text) {
    std::vector<LayoutBox> frame;
    Eventually([&] {
      frame = LastLayoutFrame(dump_);
      return !BoxesWithText(frame, text).empty();
    });
    return BoxesWithText(frame, text).empty() ? std::vector<LayoutBox>() : frame;
  }
  bool Shows(const std::string& text) { return !FrameWith(text).empty(); }
  // Icons drawn on the bar's first row: the row of the match label.
  static int IconsBeside(const std::vector<LayoutBox>& frame, const LayoutBox& label) {
    int n = 0;
    for (const LayoutBox& b : frame)
      n += b.kind == 4 && b.CentreY() > label.y - 4 && b.CentreY() < label.y + label.h + 4;
    return n;
  }

  // The newest whole frame of the window that shows `text` (the frames of both windows
  // interleave in the dump).
  std::vector<LayoutBox> WindowFrameWith(const std::string& text) {
    for (LayoutFrame& f : LastLayoutFrames(dump_)) {
      if (!BoxesWithText(f.boxes, text).empty()) return f.boxes;
    }
    return {};
  }
  // Whether one frame of a window shows every one of the texts.
  bool ShowTogether(const std::vector<std::string>& texts) {
    for (LayoutFrame& f : LastLayoutFrames(dump_)) {
      bool all = true;
      for (const std::string& t : texts) all = all && !BoxesWithText(f.boxes, t).empty();
      if (all) return true;
    }
    return false;
  }
  // The window's top left corner on the screen.
  std::pair<int, int> PositionOf(const std::string& window) {
    std::string out = ShellOut(Display() + "xdotool getwindowgeometry " + window + " 2>/dev/null");
    size_t at = out.find("Position: ");
    int x = 0, y = 0;
    if (at != std::string::npos) sscanf(out.c_str() + at + 10, "%d,%d", &x, &y);
    return {x, y};
  }
  // Presses on a screen point, moves to another in steps and releases there.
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

  std::string dump_;
};

TEST_F(FindBarWindow, FindStepsReplaceAllSavesAndAViewHasNoReplace) {
  std::string notes = fx_.home + "/notes.txt";
  std::ofstream(notes) << "alpha beta alpha gamma alpha";
  std::ofstream(fx_.home + "/other.txt") << "alpha and alpha";
  dump_ = fx_.root / "layout.txt";
  std::string main = LaunchAndWait({{"VORN_LAYOUT_DUMP", dump_.c_str()}});
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(Shows("notes.txt")) << "the listing never showed notes.txt";

  // 1. F4 on notes.txt; Ctrl+F shows the bar, whose field takes what is typed.
  std::string text = OpenFromList(main, "notes.t", "F4", "notes.txt");
  ASSERT_FALSE(text.empty()) << "no text window appeared";
  ASSERT_TRUE(Shows("alpha beta alpha gamma alpha")) << "the text never showed";
  Keys(text, "ctrl+f");
  ASSERT_TRUE(Shows("0/0")) << "no find bar";
  Type(text, "alpha");
  EXPECT_TRUE(Shows("1/3"));
  Shot(text, "1_found.png");
  Keys(text, "Return");
  EXPECT_TRUE(Shows("2/3"));
  Keys(text, "shift+Return");
  EXPECT_TRUE(Shows("1/3"));
  EXPECT_EQ(ReadAll(notes), "alpha beta alpha gamma alpha") << "typing went to the bar, not the text";

  // 2. Ctrl+H adds the replacement row; "omega" and a click on Replace All change all three.
  Keys(text, "ctrl+h");
  std::vector<LayoutBox> frame = FrameWith("Replace All");
  ASSERT_FALSE(frame.empty()) << "no replacement row";
  std::vector<LayoutBox> label = BoxesWithText(frame, "1/3");
  ASSERT_FALSE(label.empty());
  EXPECT_EQ(IconsBeside(frame, label[0]), 5) << "case, replace mode, previous, next and close";
  // With a query typed, Ctrl+H leaves the keys in the replacement field.
  Type(text, "omega");
  Shot(text, "2_replace_row.png");
  frame = FrameWith("Replace All");
  ASSERT_FALSE(frame.empty());
  LayoutBox all = BoxesWithText(frame, "Replace All")[0];
  Pointer("mousemove --window " + text + " --sync " + std::to_string(int(all.CentreX())) + " " +
          std::to_string(int(all.CentreY())));
  Pointer("click 1");
  EXPECT_TRUE(Shows("omega beta omega gamma omega"));
  EXPECT_TRUE(Eventually([&] { return TitleOf(text).rfind("*", 0) == 0; })) << TitleOf(text);
  Keys(text, "ctrl+s");
  EXPECT_TRUE(Eventually([&] { return ReadAll(notes) == "omega beta omega gamma omega"; })) << ReadAll(notes);
  Shot(text, "3_replaced.png");

  // 3. Escape closes the bar (its label goes) and the keys reach the text again.
  Keys(text, "Escape");
  EXPECT_TRUE(Eventually([&] {
    std::vector<LayoutBox> f = LastLayoutFrame(dump_);
    return !BoxesWithText(f, "omega beta omega gamma omega").empty() && BoxesWithText(f, "0/0").empty();
  })) << "the bar is still shown";
  Type(text, "Z");
  EXPECT_TRUE(Eventually([&] { return TitleOf(text).rfind("*", 0) == 0; })) << TitleOf(text);
  // The caret stands where the replacement left it: the Z goes in at the start or at the end.
  EXPECT_TRUE(Eventually([&] {
    std::vector<LayoutBox> f = LastLayoutFrame(dump_);
    return !BoxesWithText(f, "Zomega beta omega gamma omega").empty() ||
           !BoxesWithText(f, "omega beta omega gamma omegaZ").empty();
  })) << "the Z is not in the text";
  Shot(text, "4_closed.png");

  // 4. F3 on other.txt views it; there Ctrl+H finds without a replace button or row.
  std::string view = OpenFromList(main, "oth", "F3", "other.txt");
  ASSERT_FALSE(view.empty()) << "no view window appeared";
  ASSERT_TRUE(Shows("alpha and alpha"));
  Keys(view, "ctrl+h");
  Type(view, "alpha");
  frame = FrameWith("1/2");
  ASSERT_FALSE(frame.empty()) << "no find bar in the view";
  EXPECT_EQ(IconsBeside(frame, BoxesWithText(frame, "1/2")[0]), 4) << "case, previous, next and close";
  EXPECT_TRUE(BoxesWithText(frame, "Replace All").empty());
  EXPECT_TRUE(BoxesWithText(frame, "Replace").empty());
  Shot(view, "5_view_find.png");
  EXPECT_EQ(ReadAll(fx_.home + "/other.txt"), "alpha and alpha");
}

TEST_F(FindBarWindow, TwoTextTabsSideBySideEachFindTheirOwnWord) {
  std::ofstream(fx_.home + "/notes.txt") << "alpha beta alpha gamma alpha";
  std::ofstream(fx_.home + "/other.txt") << "beta and beta";
  dump_ = fx_.root / "layout.txt";
  std::string main = LaunchAndWait({{"VORN_LAYOUT_DUMP", dump_.c_str()}});
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(Shows("notes.txt")) << "the listing never showed notes.txt";
  std::string text = OpenFromList(main, "notes.t", "F4", "notes.txt");
  ASSERT_FALSE(text.empty()) << "no text window appeared";
  ASSERT_TRUE(Eventually([&] { return !WindowFrameWith("alpha beta alpha gamma alpha").empty(); }));
  // Typed letters join the name typed before within a short pause: wait it out.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  ASSERT_FALSE(OpenFromList(main, "oth", "F4", "other.txt").empty()) << "other.txt never showed";
  ASSERT_TRUE(Eventually([&] { return !WindowFrameWith("beta and beta").empty(); }));

  // The second tab, dragged onto the right half of its window, gets a pane of its own there.
  std::vector<LayoutBox> frame = WindowFrameWith("beta and beta");
  std::vector<LayoutBox> tab = BoxesWithText(frame, "other.txt");
  ASSERT_FALSE(tab.empty()) << "no tab named other.txt";
  auto [wx, wy] = PositionOf(text);
  DragFromTo(wx + int(tab[0].CentreX()), wy + int(tab[0].CentreY()), wx + WidthOf(text) - 100, wy + 300);
  ASSERT_TRUE(Eventually([&] {
    return ShowTogether({"alpha beta alpha gamma alpha", "beta and beta"});
  })) << "the two texts side by side";
  Shot(text, "6_split.png");

  // Each pane's bar finds its own word in its own text.
  frame = WindowFrameWith("beta and beta");
  LayoutBox right = BoxesWithText(frame, "beta and beta")[0];
  LayoutBox left = BoxesWithText(frame, "alpha beta alpha gamma alpha")[0];
  ClickAt(wx + int(right.CentreX()), wy + int(right.CentreY()));
  Keys(text, "ctrl+f");
  Type(text, "beta");
  ASSERT_TRUE(Eventually([&] { return ShowTogether({"beta and beta", "1/2"}); })) << "the right pane finds beta twice";
  ClickAt(wx + int(left.CentreX()), wy + int(left.CentreY()));
  Keys(text, "ctrl+f");
  Type(text, "alpha");
  EXPECT_TRUE(Eventually([&] {
    return ShowTogether({"1/3", "1/2", "alpha", "beta"});
  })) << "the left bar finds alpha three times while the right one keeps beta";
  Shot(text, "7_two_bars.png");
  EXPECT_EQ(ReadAll(fx_.home + "/notes.txt"), "alpha beta alpha gamma alpha") << "typing went to the bars";
  EXPECT_EQ(ReadAll(fx_.home + "/other.txt"), "beta and beta");
}

}  // namespace
