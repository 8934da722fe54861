// The text tab's gutter on a private X server, driven by real key presses and clicks (xdotool):
// F4 opens a C source file with line numbers and code folding on (the defaults); the View menu's
// "Line Numbers" and "Folding > Code Folding" take the digits and the chevron away and bring them
// back; a click on the chevron folds the block; with word wrap off, End on a long line scrolls the
// text sideways under a gutter that stays. Screenshots are kept in "text_gutter_window".

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "program_window_test.h"
#include "test_files.h"

namespace {

class TextGutterWindow : public ProgramWindowTest {
 protected:
  TextGutterWindow() : ProgramWindowTest("text_gutter_window") {}

  // Menus open on a key press and take a moment to show: keys go slower than typing.
  void Keys(const std::string& window, const std::string& keys) { ProgramWindowTest::Keys(window, keys, 120); }
  static bool Ink(const WindowShot& s, int x, int y) {
    const unsigned char* p = s.At(x, y);
    return p[0] + p[1] + p[2] < 3 * 170;  // darker than the light page and its bands
  }
  static int InkIn(const WindowShot& s, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1 && y < s.h; y++)
      for (int x = x0; x < x1 && x < s.w; x++) n += Ink(s, x, y);
    return n;
  }
  static int Changed(const WindowShot& a, const WindowShot& b, int x0, int y0, int x1, int y1, int* cx, int* cy) {
    int n = 0;
    long sx = 0, sy = 0;
    for (int y = y0; y < y1 && y < a.h && y < b.h; y++) {
      for (int x = x0; x < x1 && x < a.w && x < b.w; x++) {
        if (a.Same(x, y, b.At(x, y))) continue;
        n++, sx += x, sy += y;
      }
    }
    if (n > 0 && cx) *cx = int(sx / n), *cy = int(sy / n);
    return n;
  }
  // A View menu item reached with the arrow keys from the menu's first item (highlighted when the
  // menu opens), then Return. The menu, each submenu and the walk's last highlight are waited for
  // before the next keys: a submenu that has not opened yet takes Return for its parent row,
  // leaving the menu open and the item unchanged. Keys inside one menu go in one call, which the
  // program reads in order. Only the part right of the text's start is compared, where the
  // blinking caret is not.
  void ViewItem(const std::string& window, const std::string& walk) {
    std::vector<std::string> steps{"alt+v", ""};
    for (size_t at = 0; at < walk.size();) {
      size_t end = walk.find(' ', at);
      if (end == std::string::npos) end = walk.size();
      std::string key = walk.substr(at, end - at);
      if (!key.empty()) {
        steps.back() += (steps.back().empty() ? "" : " ") + key;
        if (key == "Right") steps.push_back("");
      }
      at = end + 1;
    }
    if (steps.back().empty()) steps.pop_back();
    steps.push_back("Return");
    WindowShot before = Shot(window, "menu_step.png");
    ASSERT_TRUE(before.Ok());
    for (const std::string& keys : steps) {
      Keys(window, keys);
      WindowShot after = ShotUntil(window, "menu_step.png", [&](const WindowShot& s) {
        return s.w == before.w && s.h == before.h && Changed(before, s, 100, 60, s.w, s.h - 40, nullptr, nullptr) > 0;
      });
      ASSERT_GT(Changed(before, after, 100, 60, after.w, after.h - 40, nullptr, nullptr), 0)
          << keys << " showed nothing";
      before = after;
    }
  }
};

TEST_F(TextGutterWindow, NumbersChevronsFoldingAndASidewaysScrollUnderAFixedGutter) {
  std::string path = fx_.home + "/prog.c";
  {
    std::ofstream f(path);
    f << "int main(void) {\n";
    for (int i = 0; i < 8; i++) f << "  int v" << i << " = " << i << ";\n";
    f << "  return 0;\n}\n";
    f << "static const char* banner = \"" << std::string(400, 'x') << "\";\n";
    for (int i = 0; i < 30; i++) f << "int g" << i << ";\n";
  }
  std::string main = LaunchAndWait();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  std::string text = OpenFromList(main, "prog", "F4", "prog.c");
  ASSERT_FALSE(text.empty()) << "no text window appeared";
  WindowShot on = Settled(text, "1_numbers_and_folding.png");
  ASSERT_TRUE(on.Ok());

  // 1. "Line Numbers" takes the lane away; the digits' pixels at the left go with it.
  ViewItem(text, "Down Down");
  WindowShot noNumbers = Settled(text, "2_no_numbers.png");
  int cx = 0, cy = 0;
  int lane = Changed(on, noNumbers, 0, 60, 80, on.h - 40, &cx, &cy);
  EXPECT_GT(lane, 200) << "the digits and everything right of them moved";
  EXPECT_GT(InkIn(on, 0, 60, 24, on.h - 40), InkIn(noNumbers, 0, 60, 24, on.h - 40) + 50) << "digits at the left edge";
  ViewItem(text, "Down Down");
  WindowShot back = SameRegion(text, "3_numbers_again.png", on, 0, 60, 44, on.h - 40);
  // The gutter left of the text (whose blinking caret stands at its start).
  EXPECT_EQ(Changed(on, back, 0, 60, 44, on.h - 40, nullptr, nullptr), 0) << "the lane is back as it was";

  // 2. "Folding > Code Folding" takes the caret line's chevron away and brings it back.
  ViewItem(text, "Down Down Down Down Down Down Down Down Down Right");
  WindowShot noFolds = Settled(text, "4_no_folding.png");
  int chevrons = Changed(back, noFolds, 0, 60, 80, on.h - 40, &cx, &cy);
  EXPECT_GT(chevrons, 20) << "the chevron column went";
  ViewItem(text, "Down Down Down Down Down Down Down Down Down Right");
  WindowShot folds = SameRegion(text, "5_folding_again.png", back, 0, 60, 44, on.h - 40);
  EXPECT_EQ(Changed(back, folds, 0, 60, 44, on.h - 40, nullptr, nullptr), 0);

  // 3. The chevron of the first line: where the first line's pixels differ between the shots with
  // and without folding, in the gutter left of the text. A click on it folds lines 2 to 10.
  int chevronX = -1, chevronY = -1;
  for (int x = 0; x < 80 && chevronX < 0; x++)
    for (int y = 60; y < 140; y++)
      if (!folds.Same(x, y, noFolds.At(x, y)) && Ink(folds, x, y)) {
        int n = Changed(folds, noFolds, x, y - 8, x + 14, y + 8, &chevronX, &chevronY);
        if (n < 10) chevronX = chevronY = -1;
        break;
      }
  ASSERT_GE(chevronX, 0) << "no chevron found on the first line";
  // The text window has a place of its own on the screen: the pointer moves relative to it.
  Pointer("mousemove --window " + text + " --sync " + std::to_string(chevronX) + " " + std::to_string(chevronY));
  Pointer("click 1");
  WindowShot folded = Settled(text, "6_folded.png");
  EXPECT_GT(Changed(folds, folded, 80, chevronY + 8, folds.w - 40, chevronY + 200, nullptr, nullptr), 500)
      << "the lines under the first moved up; clicked at " << chevronX << "," << chevronY;

  // 4. Word wrap off (Alt+Z); a click puts the caret on the long line, two rows under the first
  // (the block folded away), and End scrolls the text sideways: the gutter keeps its pixels while
  // the text beside it changes.
  // The long line unwraps into one row, and the rows under it move up.
  Keys(text, "alt+z");
  WindowShot unwrapped = ShotUntil(text, "7_no_wrap.png", [&](const WindowShot& s) {
    return s.w == folded.w && s.h == folded.h &&
           ChangedIn(folded, s, 80, chevronY + 8, folded.w - 40, folded.h - 40) > 0;
  });
  ASSERT_GT(ChangedIn(folded, unwrapped, 80, chevronY + 8, folded.w - 40, folded.h - 40), 0)
      << "the long line unwrapped";
  int rowH = 0;
  for (int y = chevronY + 2; y < chevronY + 60 && !rowH; y++)
    if (Ink(folded, 20, y) && !Ink(folded, 20, y - 1) && y - chevronY > 8) rowH = y - (chevronY - 5);
  int longLine = chevronY + 2 * (rowH > 0 ? rowH : 20);
  Pointer("mousemove --window " + text + " --sync 300 " + std::to_string(longLine));
  Pointer("click 1");
  WindowShot unscrolled = Settled(text, "7_no_wrap.png");
  Keys(text, "End");
  WindowShot scrolled = Settled(text, "8_scrolled_sideways.png");
  int below = longLine + 20;  // the rows under the caret's line: its band changes nothing there
  EXPECT_EQ(Changed(unscrolled, scrolled, 0, below, chevronX + 8, unscrolled.h - 40, nullptr, nullptr), 0)
      << "numbers and chevrons in place";
  EXPECT_GT(Changed(unscrolled, scrolled, chevronX + 30, below, unscrolled.w - 40, unscrolled.h - 40, nullptr, nullptr),
            300)
      << "the text moved";
}

}  // namespace
