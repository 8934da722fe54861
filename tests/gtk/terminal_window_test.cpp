// The program on a private X server in a fixture home, driven by real key presses (xdotool):
// Ctrl+` opens a terminal tab in place of the folder listing; typing "echo hi" and Return shows
// the command and under it a row of two characters, "hi"; typing "exit" ends the shell and the
// closing line shows at the foot of the tab. The shell is /bin/sh with a fixed prompt. What the
// window shows is read from screenshots (kept among the test artefacts, in "terminal_window"):
// the folder colour #F2B930 tells the listing; the rows of the terminal are read from the pixels
// that change between two screenshots, a row being the grid's cell height (13-point text, 18
// points a row) and the first changed pixel row the top of the cursor's old cell.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "file_list_fixture.h"
#include "gtk/window_shot.h"
#include "headless_frame.h"
#include "program_window_test.h"
#include "xvfb_server.h"

namespace {

constexpr int kTermRowH = 18;

int FolderPixels(const WindowShot& s) {
  int n = 0;
  for (int y = 0; y < s.h; y++) {
    for (int x = 0; x < s.w; x++) {
      const unsigned char* p = s.At(x, y);
      n += std::abs(p[0] - 0xF2) <= 6 && std::abs(p[1] - 0xB9) <= 6 && std::abs(p[2] - 0x30) <= 6;
    }
  }
  return n;
}

bool Changed(const WindowShot& a, const WindowShot& b, int x, int y) {
  const unsigned char* p = a.At(x, y);
  const unsigned char* q = b.At(x, y);
  return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60;
}

// The extent of the pixels that changed between two shots, overall and within bands of rows.
struct Changes {
  int top = -1, bottom = -1;
  // Left and right of the changes in the pixel rows [y0, y1); -1 when none changed.
  static void Span(const WindowShot& a, const WindowShot& b, int y0, int y1, int* left, int* right) {
    *left = *right = -1;
    for (int y = std::max(y0, 0); y < std::min(y1, a.h); y++) {
      for (int x = 0; x < a.w; x++) {
        if (!Changed(a, b, x, y)) continue;
        if (*left < 0 || x < *left) *left = x;
        if (x > *right) *right = x;
      }
    }
  }
  static Changes Of(const WindowShot& a, const WindowShot& b) {
    Changes c;
    if (a.w != b.w || a.h != b.h) return c;
    for (int y = 0; y < a.h; y++) {
      for (int x = 0; x < a.w; x++) {
        if (!Changed(a, b, x, y)) continue;
        if (c.top < 0) c.top = y;
        c.bottom = y;
        break;
      }
    }
    return c;
  }
};

class TerminalWindow : public ProgramWindowTest {
 protected:
  TerminalWindow() : ProgramWindowTest("terminal_window", kW + 100, kH + 100) {}

  std::string id_;
};

TEST_F(TerminalWindow, CtrlGraveOpensAShellThatEchoesAndEnds) {
  id_ = LaunchAndWait({{"SHELL", "/bin/sh"}, {"PS1", "$ "}, {"ENV", nullptr}});
  ASSERT_FALSE(id_.empty()) << "no window appeared";
  // 1. The home's listing with its folders.
  WindowShot home = ShotUntil(id_, "1_home.png", [](const WindowShot& s) { return FolderPixels(s) > 200; });
  int listed = FolderPixels(home);
  ASSERT_GT(listed, 200);

  // 2. Ctrl+`: a terminal tab takes the listing's place; the prompt and the cursor show.
  Keys(id_, "ctrl+grave");
  WindowShot prompt = ShotUntil(id_, "2_terminal.png", [&](const WindowShot& s) {
    return FolderPixels(s) < listed / 3 && Changes::Of(home, s).top >= 0;
  });
  ASSERT_LT(FolderPixels(prompt), listed / 3) << "the folder listing is still shown";
  // The prompt has arrived once three screenshots in a row are alike.
  for (int same = 0, i = 0; same < 2 && i < 100; i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    WindowShot next = Shot(id_, "2_terminal.png");
    same = next.Ok() && Changes::Of(prompt, next).top < 0 ? same + 1 : 0;
    prompt = next;
  }

  // 3. "echo hi" and Return: the command on the prompt's row, "hi" alone on the next one.
  Type(id_, "echo hi");
  Keys(id_, "Return");
  int row0 = -1, cmdLeft = -1, cmdRight = -1, hiLeft = -1, hiRight = -1;
  auto echoed = [&](const WindowShot& s) {
    Changes c = Changes::Of(prompt, s);
    if (c.top < 0) return false;
    row0 = c.top;  // the cursor's old cell is the top of the prompt's row
    Changes::Span(prompt, s, row0, row0 + kTermRowH, &cmdLeft, &cmdRight);
    Changes::Span(prompt, s, row0 + kTermRowH + 1, row0 + 2 * kTermRowH - 1, &hiLeft, &hiRight);
    return hiLeft >= 0 && cmdRight - cmdLeft > 40;
  };
  WindowShot hi = ShotUntil(id_, "3_echo_hi.png", echoed);
  ASSERT_TRUE(echoed(hi)) << "no output row under the command";
  // Two narrow cells of text at the row's start, under a command of seven characters.
  EXPECT_GT(hiRight - hiLeft, 6) << hiLeft << ".." << hiRight;
  EXPECT_LT(hiRight - hiLeft, 24) << hiLeft << ".." << hiRight;
  EXPECT_LE(hiLeft, cmdLeft) << "the output starts at the row's start";
  EXPECT_GT(cmdRight - cmdLeft, hiRight - hiLeft + 30);

  // 4. "exit": the shell ends and the closing line shows at the foot of the tab, far under the rows.
  Type(id_, "exit");
  Keys(id_, "Return");
  auto closing = [&](const WindowShot& s) {
    int left = -1, right = -1;
    Changes::Span(hi, s, row0 + 6 * kTermRowH, s.h, &left, &right);
    return left >= 0 && right - left > 200;
  };
  WindowShot ended = ShotUntil(id_, "4_exit.png", closing);
  EXPECT_TRUE(closing(ended)) << "no closing line";
}

}  // namespace
