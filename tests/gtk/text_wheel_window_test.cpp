// The text tab scrolled by the mouse wheel on a private X server (xdotool buttons 4 to 7): F4
// opens a long file; wheel steps down move the text up under the pointer and steps up bring the
// first lines back; with word wrap off (Alt+Z) sideways steps scroll a long line while the gutter
// keeps its pixels. Screenshots are kept in "text_wheel_window".

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "program_window_test.h"
#include "test_files.h"

namespace {

class TextWheelWindow : public ProgramWindowTest {
 protected:
  TextWheelWindow() : ProgramWindowTest("text_wheel_window") {}

  static int Changed(const WindowShot& a, const WindowShot& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1 && y < a.h && y < b.h; y++)
      for (int x = x0; x < x1 && x < a.w && x < b.w; x++) n += !a.Same(x, y, b.At(x, y));
    return n;
  }
  // The first shot that differs from `from` in the region and then holds still for one more shot.
  WindowShot MovedFrom(const std::string& window, const char* name, const WindowShot& from, int x0, int y0, int x1,
                       int y1) {
    WindowShot last;
    return ShotUntil(window, name, [&](const WindowShot& s) {
      bool settled = last.Ok() && last.w == s.w && last.h == s.h && Changed(last, s, x0, y0, x1, y1) == 0;
      last = s;
      return settled && Changed(from, s, x0, y0, x1, y1) > 0;
    });
  }
  // The pointer moves to the window's point once: nothing else moves it, and a synchronous move
  // relative to a window that finds the pointer already there waits out the tool's whole timeout
  // (it compares the window's coordinates with the screen's) instead of returning.
  void Wheel(const std::string& window, int x, int y, int button, int steps) {
    std::string at = window + " " + std::to_string(x) + " " + std::to_string(y);
    if (at != pointerAt_)
      Pointer("mousemove --window " + window + " --sync " + std::to_string(x) + " " + std::to_string(y));
    pointerAt_ = at;
    Pointer("click --repeat " + std::to_string(steps) + " --delay 60 " + std::to_string(button));
  }
  std::string pointerAt_;
};

TEST_F(TextWheelWindow, TheWheelScrollsTheTextAndASidewaysWheelALongLine) {
  std::string path = fx_.home + "/long.txt";
  {
    std::ofstream f(path);
    for (int i = 0; i < 300; i++) {
      f << "row " << i;
      if (i % 3 == 0) f << " " << std::string(300, char('a' + i % 26));
      f << "\n";
    }
  }
  std::string main = LaunchAndWait();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  std::string text = OpenFromList(main, "long", "F4", "long.txt");
  ASSERT_FALSE(text.empty()) << "no text window appeared";
  // Word wrap off: the long lines run past the window's right edge.
  Keys(text, "alt+z");
  WindowShot top = Settled(text, "1_top.png");
  ASSERT_TRUE(top.Ok());
  int w = top.w, h = top.h;
  // The text's area: right of the gutter, under the menu and above the status line. The caret
  // blinks at the first line's start, left of what is compared.
  int x0 = 120, y0 = 80, x1 = w - 40, y1 = h - 60;

  // 1. Five steps down: the rows move up.
  Wheel(text, w / 2, h / 2, 5, 5);
  WindowShot down = MovedFrom(text, "2_down.png", top, x0, y0, x1, y1);
  EXPECT_GT(Changed(top, down, x0, y0, x1, y1), 2000) << "the text scrolled";

  // 2. Five steps up: the first rows are back where they were.
  Wheel(text, w / 2, h / 2, 4, 5);
  WindowShot back = MovedFrom(text, "3_back.png", down, x0, y0, x1, y1);
  EXPECT_EQ(Changed(top, back, x0, y0, x1, y1), 0) << "the top of the text again";

  // 3. Sideways steps to the right (button 7): the long lines move left, the gutter stays.
  Wheel(text, w / 2, h / 2, 7, 6);
  WindowShot sideways = MovedFrom(text, "4_sideways.png", back, x0, y0, x1, y1);
  EXPECT_GT(Changed(back, sideways, x0, y0, x1, y1), 2000) << "the long lines moved";
  EXPECT_EQ(Changed(back, sideways, 0, y0 + 20, 30, y1), 0) << "the line numbers kept their place";

  // 4. Back to the left (button 6): the text as it was.
  Wheel(text, w / 2, h / 2, 6, 6);
  WindowShot left = MovedFrom(text, "5_left_again.png", sideways, x0, y0, x1, y1);
  EXPECT_EQ(Changed(back, left, x0, y0, x1, y1), 0) << "the start of the lines again";
}

}  // namespace
