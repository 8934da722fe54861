// The text tab scrolled by the mouse wheel on a private X server (xdotool buttons 4 to 7): F4
// opens a long file; wheel steps down move the text up under the pointer and steps up bring the
// first lines back; with word wrap off (Alt+Z) sideways steps scroll a long line while the gutter
// keeps its pixels. Screenshots are kept in "text_wheel_window".
//
// A frame of an unoptimised build on a loaded machine can take longer than the pause between two
// shots, so two equal shots may still show a window that has input to handle: the first wheel
// step wakes the loop and is drawn alone, the other steps come a frame later. Where the test knows
// what the window must come to (the first rows again, the start of the lines), it waits for that
// picture; where it does not (somewhere further down), any movement will do.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "program_window_test.h"
#include "test_files.h"

namespace {

class TextWheelWindow : public ProgramWindowTest {
 protected:
  TextWheelWindow() : ProgramWindowTest("text_wheel_window") {}

  // Pixel rows of the region that hold ink (a dark pixel), counted as runs: one per line of text.
  static int InkBands(const WindowShot& s, int x0, int y0, int x1, int y1) {
    int bands = 0;
    bool inBand = false;
    for (int y = y0; y < y1 && y < s.h; y++) {
      bool ink = false;
      for (int x = x0; x < x1 && x < s.w && !ink; x++) {
        const unsigned char* p = s.At(x, y);
        ink = p[0] < 170 && p[1] < 170 && p[2] < 170;
      }
      bands += ink && !inBand;
      inBand = ink;
    }
    return bands;
  }
  // The file's lines unwrapped: every line has its number in the gutter, and only every third
  // line (the long ones) reaches right of the gutter's first columns. Wrapped, the long lines fill
  // their extra rows there too, about as many text rows as numbered ones.
  static bool Unwrapped(const WindowShot& s, int y0, int y1) {
    int numbered = InkBands(s, 0, y0, 30, y1), reaching = InkBands(s, 120, y0, s.w - 40, y1);
    return numbered >= 12 && 2 * reaching < numbered;
  }
  // The first shot that differs from `from` in the region and then holds still for one more shot.
  WindowShot MovedFrom(const std::string& window, const char* name, const WindowShot& from, int x0, int y0, int x1,
                       int y1) {
    WindowShot last;
    return ShotUntil(window, name, [&](const WindowShot& s) {
      bool settled = last.Ok() && last.w == s.w && last.h == s.h && ChangedIn(last, s, x0, y0, x1, y1) == 0;
      last = s;
      return settled && ChangedIn(from, s, x0, y0, x1, y1) > 0;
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
  // Word wrap off: the long lines run past the window's right edge. The text's area is right of
  // the gutter, under the menu and above the status line; the caret blinks at the first line's
  // start, left of what is compared.
  Keys(text, "alt+z");
  const int y0 = 80;
  WindowShot top = Settled(text, "1_top.png", [&](const WindowShot& s) { return Unwrapped(s, y0, s.h - 60); });
  ASSERT_TRUE(top.Ok());
  int w = top.w, h = top.h;
  int x0 = 120, x1 = w - 40, y1 = h - 60;
  ASSERT_TRUE(Unwrapped(top, y0, y1)) << "the lines unwrapped";

  // 1. Five steps down: the rows move up.
  Wheel(text, w / 2, h / 2, 5, 5);
  WindowShot down = MovedFrom(text, "2_down.png", top, x0, y0, x1, y1);
  EXPECT_GT(ChangedIn(top, down, x0, y0, x1, y1), 2000) << "the text scrolled";

  // 2. Five steps up: the first rows are back where they were.
  Wheel(text, w / 2, h / 2, 4, 5);
  WindowShot back = SameRegion(text, "3_back.png", top, x0, y0, x1, y1);
  EXPECT_EQ(ChangedIn(top, back, x0, y0, x1, y1), 0) << "the top of the text again";

  // 3. Sideways steps to the right (button 7): the long lines move left, the gutter stays.
  Wheel(text, w / 2, h / 2, 7, 6);
  WindowShot sideways = MovedFrom(text, "4_sideways.png", back, x0, y0, x1, y1);
  EXPECT_GT(ChangedIn(back, sideways, x0, y0, x1, y1), 2000) << "the long lines moved";
  EXPECT_EQ(ChangedIn(back, sideways, 0, y0 + 20, 30, y1), 0) << "the line numbers kept their place";

  // 4. Back to the left (button 6): the text as it was.
  Wheel(text, w / 2, h / 2, 6, 6);
  WindowShot left = SameRegion(text, "5_left_again.png", back, x0, y0, x1, y1);
  EXPECT_EQ(ChangedIn(back, left, x0, y0, x1, y1), 0) << "the start of the lines again";
}

}  // namespace
