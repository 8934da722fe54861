// The input method in the text tab, on a private X server with GTK's default input method and
// real key presses (xdotool): with the caret at line 10, column 20, the rectangle the program hands
// the input method (written to the file VORN_IME_LOG names) is the caret's, placed by the layout
// dump's row of that line; Ctrl+Shift+U starts the input method's code point entry, whose marked
// text shows underlined at the caret (screenshot), and a space commits the character there.
// Screenshots are kept among the test artefacts, in "text_ime_window".

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gtk/layout_boxes.h"
#include "program_window_test.h"
#include "test_files.h"

namespace {

struct ImeRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool ok = false;
};

class TextImeWindow : public ProgramWindowTest {
 protected:
  TextImeWindow() : ProgramWindowTest("text_ime_window") {}

  // The last rectangle the program handed the input method.
  ImeRect LastImeRect() {
    ImeRect r;
    std::istringstream in(ReadAll(imeLog_));
    std::string line;
    while (std::getline(in, line)) {
      ImeRect next;
      if (std::sscanf(line.c_str(), "cursor %d %d %d %d", &next.x, &next.y, &next.w, &next.h) == 4) {
        next.ok = true;
        r = next;
      }
    }
    return r;
  }
  // The box of the text element that shows exactly `text` in the last frame; w = 0 when none.
  LayoutBox RowShowing(const std::string& text) {
    LayoutBox box;
    Eventually([&] {
      std::vector<LayoutBox> b = BoxesWithText(LastLayoutFrame(dump_), text);
      if (!b.empty()) box = b[0];
      return !b.empty();
    });
    return box;
  }
  // Some box of the last frame shows a text that starts with `prefix`.
  bool ShowsStart(const std::string& prefix) {
    for (const LayoutBox& b : LastLayoutFrame(dump_))
      if (b.text.rfind(prefix, 0) == 0) return true;
    return false;
  }
  // A pixel that differs clearly from the window's background, taken at the right edge of the
  // same pixel row (beside every line's text).
  static bool Ink(const WindowShot& s, int x, int y) {
    if (x < 0 || y < 0 || x >= s.w || y >= s.h) return false;
    const unsigned char *p = s.At(x, y), *bg = s.At(s.w - 12, y);
    return std::abs(int(p[0]) - bg[0]) + std::abs(int(p[1]) - bg[1]) + std::abs(int(p[2]) - bg[2]) > 90;
  }
  // Pixel rows of [y0, y1) that hold ink somewhere in the columns [x0, x1).
  static int InkRows(const WindowShot& s, int x0, int x1, int y0, int y1) {
    int rows = 0;
    for (int y = y0; y < y1; y++) {
      bool any = false;
      for (int x = x0; x < x1 && !any; x++) any = Ink(s, x, y);
      rows += any;
    }
    return rows;
  }
  // Pixel rows of [y0, y1) inked along the whole stretch [x0, x1): an underline, not glyphs,
  // covers a whole stretch.
  static int SolidRows(const WindowShot& s, int x0, int x1, int y0, int y1) {
    int rows = 0;
    for (int y = y0; y < y1 && x1 > x0; y++) {
      bool solid = true;
      for (int x = x0; x < x1 && solid; x++) solid = Ink(s, x, y);
      rows += solid;
    }
    return rows;
  }

  std::string dump_, imeLog_;
};

TEST_F(TextImeWindow, TheCaretRectangleGoesToTheInputMethodAndItsCompositionShowsUnderlined) {
  std::string path = fx_.home + "/notes.txt";
  std::string content;
  for (int i = 1; i <= 12; i++) {
    char line[64];
    std::snprintf(line, sizeof line, "line %02d: abcdefghijklmnopqrstuvwxyz\n", i);
    content += line;
  }
  std::ofstream(path) << content;
  dump_ = fx_.root / "layout.txt";
  imeLog_ = fx_.root / "ime.txt";
  std::string main = LaunchAndWait({{"VORN_LAYOUT_DUMP", dump_.c_str()}, {"VORN_IME_LOG", imeLog_.c_str()}});
  ASSERT_FALSE(main.empty()) << "no window appeared";
  std::string text = OpenFromList(main, "notes.t", "F4", "notes.txt");
  ASSERT_FALSE(text.empty()) << "no text window appeared";
  const std::string line10 = "line 10: abcdefghijklmnopqrstuvwxyz";
  ASSERT_GT(RowShowing(line10).w, 0) << "the text never showed";

  // 1. The caret to line 10, column 20 (after "line 10: abcdefghij", 19 characters): the input
  // method is handed a rectangle on that line's row, one wide and one line high.
  Keys(text, "ctrl+Home");
  for (int i = 0; i < 9; i++) Keys(text, "Down");
  Keys(text, "Home");
  for (int i = 0; i < 19; i++) Keys(text, "Right", 30);
  LayoutBox row = RowShowing(line10);
  ASSERT_GT(row.h, 0);
  ASSERT_TRUE(Eventually([&] { return ShowsStart("Ln 10, Col 20 "); })) << "the caret did not reach line 10, column 20";
  ImeRect caret;
  bool onRow = Eventually([&] {
    caret = LastImeRect();
    return caret.ok && std::fabs(caret.y - row.y) <= 1.5f && caret.x > row.x;
  });
  ASSERT_TRUE(onRow) << "last rectangle " << caret.x << "," << caret.y << "; line 10's row is at " << row.y;
  EXPECT_EQ(caret.w, 1);
  EXPECT_NEAR(caret.h, row.h, 1.5f) << "one line high";
  // It is where the caret is drawn: the blinking caret shows and hides in that pixel column.
  const int top = int(row.y) + 3, bottom = int(row.y + row.h) - 3;
  auto caretShown = [&](const WindowShot& s) {
    return InkRows(s, caret.x, caret.x + 1, top, bottom) >= (bottom - top) * 4 / 5;
  };
  WindowShot on = ShotUntil(text, "1_caret.png", caretShown);
  EXPECT_TRUE(on.Ok() && caretShown(on)) << "no caret drawn at x " << caret.x;
  WindowShot off = ShotUntil(text, "1_caret_hidden.png", [&](const WindowShot& s) { return !caretShown(s); });
  EXPECT_TRUE(off.Ok() && !caretShown(off)) << "the column at x " << caret.x << " never blinks: not the caret";

  // 2. Ctrl+Shift+U and hex digits: the composition "u4e2d" stands marked at the caret, and
  // the input method hears of the caret at its end.
  Keys(text, "ctrl+shift+u");
  Type(text, "4e2d");
  const std::string composing = "line 10: abcdefghiju4e2dklmnopqrstuvwxyz";
  LayoutBox marked = RowShowing(composing);
  ASSERT_GT(marked.h, 0) << "the composition never showed in line 10";
  ImeRect end;
  ASSERT_TRUE(Eventually([&] {
    end = LastImeRect();
    return end.ok && std::fabs(end.y - row.y) <= 1.5f && end.x > caret.x + 10;
  })) << "the input method never heard of the caret after the composition";
  const int x0 = caret.x + 2, x1 = end.x - 1;
  const int y0 = int(marked.y + marked.h * 0.55f), y1 = int(marked.y + marked.h);
  EXPECT_EQ(SolidRows(on, x0, x1, y0, y1), 0) << "no underline there before the composition";
  WindowShot shot =
      ShotUntil(text, "2_composing.png", [&](const WindowShot& s) { return SolidRows(s, x0, x1, y0, y1) > 0; });
  EXPECT_GT(SolidRows(shot, x0, x1, y0, y1), 0) << "the marked text is not underlined at the caret";
  EXPECT_EQ(SolidRows(shot, end.x + 4, end.x + 40, y0, y1), 0) << "the underline stays under the composition";

  // 3. A space commits the character in its place; Ctrl+S writes it.
  Keys(text, "space");
  const std::string committed = "line 10: abcdefghij\xE4\xB8\xADklmnopqrstuvwxyz";
  EXPECT_GT(RowShowing(committed).w, 0) << "the character never replaced the composition";
  Keys(text, "ctrl+s");
  std::string want = content;
  want.replace(want.find(line10), line10.size(), committed);
  EXPECT_TRUE(Eventually([&] { return ReadAll(path) == want; })) << ReadAll(path);
  Shot(text, "3_committed.png");
}

}  // namespace
