// The text tab's menu on a private X server, driven by real key presses (xdotool): F4 opens a
// text file in its window; with the text selected, Alt+E pulls down the Edit menu, the arrow keys
// walk to Convert and into its submenu, and Enter runs Uppercase, which the window then shows and
// Ctrl+S writes. Screenshots are kept among the test artefacts, in "text_menu_window".

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "program_window_test.h"
#include "test_files.h"

namespace {

class TextMenuWindow : public ProgramWindowTest {
 protected:
  TextMenuWindow() : ProgramWindowTest("text_menu_window") {}

  // The menu opens on a key press and takes a moment to show: keys go slower than typing.
  void Keys(const std::string& window, const std::string& keys) { ProgramWindowTest::Keys(window, keys, 120); }
  // Pixels that differ between two shots of the same size inside a rectangle.
  static int Changed(const WindowShot& a, const WindowShot& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1 && y < a.h && y < b.h; y++) {
      for (int x = x0; x < x1 && x < a.w && x < b.w; x++) n += !a.Same(x, y, b.At(x, y));
    }
    return n;
  }
};

TEST_F(TextMenuWindow, AltEArrowKeysAndEnterRunUppercaseOnTheSelection) {
  std::string path = fx_.home + "/letter.txt";
  std::ofstream(path) << "quiet words here\nand more of them\n";
  std::string main = LaunchAndWait();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  std::string text = OpenFromList(main, "let", "F4", "letter.txt");
  ASSERT_FALSE(text.empty()) << "no text window appeared";
  std::this_thread::sleep_for(std::chrono::milliseconds(800));

  // 1. The whole text selected, as it was.
  Keys(text, "ctrl+a");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  WindowShot before = Shot(text, "1_selected.png");
  ASSERT_TRUE(before.Ok());

  // 2. Alt+E pulls the Edit menu down over the top left of the text.
  Keys(text, "alt+e");
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  WindowShot menu = Shot(text, "2_edit_menu.png");
  ASSERT_TRUE(menu.Ok());
  EXPECT_GT(Changed(before, menu, 40, 80, 240, 400), 2000) << "the menu covers the text";

  // 3. Up wraps to Bookmarks and skips the separator to Insert, then Convert; Right opens its
  // submenu on Uppercase; Enter runs it.
  Keys(text, "Up Up Up Right");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Shot(text, "3_convert.png");
  Keys(text, "Return");
  EXPECT_TRUE(Eventually([&] { return TitleOf(text).rfind("*", 0) == 0; })) << TitleOf(text);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  WindowShot after = Shot(text, "4_uppercase.png");
  ASSERT_TRUE(after.Ok());
  EXPECT_GT(Changed(menu, after, 40, 150, 240, 400), 2000) << "the menu has gone again";
  // The first line, upper-cased, is drawn differently from the quiet one.
  EXPECT_GT(Changed(before, after, 0, 60, 300, 100), 100);

  Keys(text, "ctrl+s");
  EXPECT_TRUE(Eventually([&] { return ReadAll(path) == "QUIET WORDS HERE\nAND MORE OF THEM\n"; })) << ReadAll(path);
}

}  // namespace
