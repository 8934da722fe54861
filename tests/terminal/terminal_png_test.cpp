// The terminal tab as a user sees it, drawn on the headless platform and kept as pictures beside
// the test program (folder "terminal_png"): a real shell on an 80 x 24 grid prints a red run, a
// bright green bold run and an inverse run, with the cursor block after them; once the shell has
// ended the cursor is gone and the closing line shows under the grid. Regions of each picture are
// checked against the theme's colours. Wide characters, from a font that has them (Yi syllables,
// Noto Sans Yi) and from none (Hangul here: boxes), and narrow letters from a fallback font are
// drawn each in its own cells, and the text after them in its cells.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "build_view.h"
#include "el_tree.h"
#include "headless_frame.h"
#include "terminal/term_emu.h"
#include "terminal/term_pty_posix.h"
#include "terminal/terminal.h"
#include "test_files.h"
#include "vorn/base/arena.h"
#include "vorn/base/exec.h"
#include "vorn/component/component_test.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/tabs.h"

namespace {

using vorn::component::ComponentNear;
using vorn::component::ComponentPixel;

constexpr int kPngW = 700, kPngH = 520;

class TerminalPngTest : public vorn::component::ComponentAppTest {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    const char* shell = getenv("SHELL");
    hadShell = shell != nullptr;
    if (shell) savedShell = shell;
    std::string tmpl = TestTempRoot() + "/terminal-png-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    viewId = vorn::EntityNew<AppView>(app);
    view = vorn::EntityGet(app, viewId);
    view->entity = viewId.id;
    AppTabsInit(view);
    host = vorn::EntityNew<vorn::BuildView>(app);
    // The tab in a box sized for 80 x 24 cells (plus room for the closing line once it shows);
    // its listeners belong to the window view, as in the program.
    vorn::EntityGet(app, host)->build = [this](vorn::Ctx* c) {
      vorn::Ctx asView = *c;
      asView.self = viewId.id;
      vorn::El* root = vorn::Div(c->arena)->SizeFull()->FlexCol();
      TerminalView* tv = view->terminal;
      if (!tv) return root;
      float w = 80 * tv->cellW + 8 + 1;
      float h = 24 * tv->cellH + 8 + 1 + (tv->exited ? 40 : 0);
      vorn::El* box = vorn::Div(c->arena)->W(w)->H(h)->Shrink(0)->FlexCol();
      return root->Child(box->Child(RenderTerminalTab(view, &asView, tv)));
    };
  }
  void TearDown() override {
    vorn::TestAppFree(app);
    app = nullptr;
    unlink((dir + "/shell.sh").c_str());
    rmdir(dir.c_str());
    if (hadShell) {
      setenv("SHELL", savedShell.c_str(), 1);
    } else {
      unsetenv("SHELL");
    }
  }

  void Draw() {
    for (int i = 0; i < 3; i++) {
      w->redraw = true;
      vorn::TestDraw(w);
    }
  }
  // Drains the shell's output until the condition holds (at most 20 seconds).
  template <typename F>
  bool WaitFor(F done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < end) {
      vorn::ExecDrain();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
  // Pixels of a colour (within a tolerance) in cells [c0, c1) of a grid row.
  int CellPixels(const vorn::HeadlessFrame& f, int c0, int c1, int row, vorn::Rgba color, int tolerance) {
    TerminalView* tv = view->terminal;
    float x0 = tv->gridBounds.x + 4 + tv->cellW * (float)c0, x1 = tv->gridBounds.x + 4 + tv->cellW * (float)c1;
    float y0 = tv->gridBounds.y + 4 + tv->cellH * (float)row;
    int n = 0;
    for (int y = (int)y0 + 1; y < (int)(y0 + tv->cellH) - 1; y++) {
      for (int x = (int)x0 + 1; x < (int)x1 - 1; x++) n += ComponentNear(ComponentPixel(f, x, y), color, tolerance);
    }
    return n;
  }
  // The pixel columns [x0, x1) of a grid row that hold ink: anything but the background (the
  // box drawn for a missing glyph is thin and light).
  std::vector<int> InkColumns(const vorn::HeadlessFrame& f, float x0, float x1, int row, vorn::Rgba bg) {
    TerminalView* tv = view->terminal;
    float y0 = tv->gridBounds.y + 4 + tv->cellH * (float)row;
    std::vector<int> columns;
    for (int x = (int)std::ceil(x0); x < (int)std::floor(x1); x++) {
      bool ink = false;
      for (int y = (int)y0; y < (int)(y0 + tv->cellH) && !ink; y++)
        ink = !ComponentNear(ComponentPixel(f, x, y), bg, 40);
      if (ink) columns.push_back(x);
    }
    return columns;
  }
  float CellX(int col) { return view->terminal->gridBounds.x + 4 + view->terminal->cellW * (float)col; }
  vorn::Rgba Color(const char* key) {
    return *vorn::ThemeColorAt(vorn::ThemeNow(app), vorn::ThemeColorIndex(base::Str(key)));
  }

  std::string dir;
  std::string savedShell;
  bool hadShell = false;
  vorn::Entity<AppView> viewId;
  AppView* view = nullptr;
  vorn::Entity<vorn::BuildView> host;
  vorn::Window* w = nullptr;
};

TEST_F(TerminalPngTest, ColouredRunsCursorAndTheClosingLine) {
  std::string script = dir + "/shell.sh";
  std::ofstream(script)
      << "#!/bin/sh\nprintf '\\033[31mred\\033[0m \\033[1;32mbold\\033[0m \\033[7minv\\033[0m'\nread x\n"
         "exit 0\n";
  chmod(script.c_str(), 0755);
  setenv("SHELL", script.c_str(), 1);
  w = vorn::TestWindowOpen(app, host.id, kPngW, kPngH, 1);
  ASSERT_NE(w, nullptr);
  vorn::Ctx ctx{app, w, nullptr, viewId.id, 0};
  ASSERT_TRUE(AppOpenTerminal(view, &ctx, base::Str()));
  TerminalView* tv = view->terminal;
  ASSERT_NE(tv, nullptr);
  ASSERT_TRUE(WaitFor([&] { return tv->term->cursorCol == 12; })) << "the printf reached the screen";
  Draw();
  ASSERT_EQ(tv->term->cols, 80);
  ASSERT_EQ(tv->term->rows, 24);
  const vorn::Theme* theme = vorn::ThemeNow(app);
  vorn::Rgba fg = Color("foreground"), bg = Color("background");
  {
    vorn::HeadlessFrame f(w, kPngW, kPngH);
    EXPECT_TRUE(f.WritePng("terminal_png", "running.png"));
    EXPECT_GT(CellPixels(f, 0, 3, 0, PaletteColor(theme, 1), 40), 8) << "red run";
    EXPECT_GT(CellPixels(f, 4, 8, 0, PaletteColor(theme, 10), 40), 8) << "bold brightens green";
    EXPECT_EQ(CellPixels(f, 4, 8, 0, PaletteColor(theme, 2), 10), 0) << "not the plain green";
    // The inverse run is filled with the foreground colour; its letters are drawn in the background's.
    int cellArea = (int)(tv->cellW * 3 - 2) * (int)(tv->cellH - 2);
    EXPECT_GT(CellPixels(f, 9, 12, 0, fg, 8), cellArea / 2) << "inverse run";
    EXPECT_GT(CellPixels(f, 9, 12, 0, bg, 40), 8) << "letters of the inverse run";
    vorn::Rgba cursor = vorn::RgbaBlend(bg, vorn::Rgba{fg.r, fg.g, fg.b, (u8)(255 * 0.45f + 0.5f)});
    EXPECT_GT(CellPixels(f, 12, 13, 0, cursor, 6), (int)(tv->cellW - 2) * (int)(tv->cellH - 2) / 2) << "cursor block";
    EXPECT_EQ(CellPixels(f, 14, 80, 0, fg, 60), 0) << "nothing after the cursor";
  }
  PtyWrite(tv->pty, base::Str("\n"));
  ASSERT_TRUE(WaitFor([&] { return tv->exited; }));
  EXPECT_EQ(tv->exitCode, 0);
  Draw();
  EXPECT_EQ(tv->term->cols, 80);
  EXPECT_EQ(tv->term->rows, 24);
  vorn::HeadlessFrame f(w, kPngW, kPngH);
  EXPECT_TRUE(f.WritePng("terminal_png", "ended.png"));
  EXPECT_EQ(CellPixels(f, 12, 13, 1, fg, 60), 0) << "the cursor is hidden once the shell ended";
  // The closing line under the grid, in the muted colour.
  vorn::Rgba muted = Color("muted.foreground");
  int closing = 0;
  for (int y = (int)(tv->gridBounds.y + tv->gridBounds.h) + 1; y < (int)(tv->gridBounds.y + tv->gridBounds.h) + 30;
       y++) {
    for (int x = 0; x < 500; x++) closing += ComponentNear(ComponentPixel(f, x, y), muted, 30);
  }
  EXPECT_GT(closing, 50) << "the closing line";
  // The same frame's texts: one per run of equal looks on the first row, the closing line last.
  base::Arena* arena = base::ArenaNew();
  vorn::Ctx c{app, w, arena, viewId.id, 0};
  std::vector<std::string> texts;
  vorn::ElTreeTexts(RenderTerminalTab(view, &c, tv), &texts);
  base::ArenaDelete(arena);
  ASSERT_GE(texts.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 6),
            (std::vector<std::string>{"red", " ", "bold", " ", "inv", std::string(80 - 12, ' ')}));
  EXPECT_EQ(texts.back(), "The shell ended (exit code 0). Press Enter to close the tab.");
}

// Five wide characters, a space and an X on each of two lines: the Yi syllables come from a
// fallback font whose advances are not two cells, the Hangul ones from no font at all (a box
// each). Each glyph is centred in its own two cells and the X stands in cell 11, whatever the
// font gave. A third line has three narrow letters from a fallback font (Ethiopic) before its
// space and X; on a fourth the cursor, moved back onto a wide character, covers both its cells.
TEST_F(TerminalPngTest, WideCharactersAndTheTextAfterThemKeepToTheirCells) {
  std::string script = dir + "/shell.sh";
  std::ofstream(script) << "#!/bin/sh\nprintf '\\352\\200\\200\\352\\200\\201\\352\\200\\202\\352\\200\\203"
                           "\\352\\200\\204 X\\n\\352\\260\\200\\353\\202\\230\\353\\213\\244\\353\\235\\274"
                           "\\353\\247\\210 X\\n\\341\\210\\200\\341\\210\\201\\341\\210\\202 X\\n"
                           "\\352\\200\\200\\b\\b'\nread x\nexit 0\n";
  chmod(script.c_str(), 0755);
  setenv("SHELL", script.c_str(), 1);
  w = vorn::TestWindowOpen(app, host.id, kPngW, kPngH, 1);
  ASSERT_NE(w, nullptr);
  vorn::Ctx ctx{app, w, nullptr, viewId.id, 0};
  ASSERT_TRUE(AppOpenTerminal(view, &ctx, base::Str()));
  TerminalView* tv = view->terminal;
  ASSERT_NE(tv, nullptr);
  ASSERT_TRUE(WaitFor([&] { return tv->term->cursorRow == 3 && tv->term->cursorCol == 0; }))
      << "the four lines reached the screen";
  Draw();
  vorn::HeadlessFrame f(w, kPngW, kPngH);
  EXPECT_TRUE(f.WritePng("terminal_png", "wide.png"));
  vorn::Rgba fg = Color("foreground"), bg = Color("background");
  for (int row = 0; row < 2; row++) {
    SCOPED_TRACE(row == 0 ? "Yi, from a fallback font" : "Hangul, from no font");
    for (int i = 0; i < 5; i++) {
      std::vector<int> ink = InkColumns(f, CellX(2 * i), CellX(2 * i + 2), row, bg);
      if (ink.empty()) {
        ADD_FAILURE() << "glyph " << i << " is drawn in its cells";
        continue;
      }
      float middle = (CellX(2 * i) + CellX(2 * i + 2)) / 2;
      EXPECT_NEAR((ink.front() + ink.back() + 1) / 2.0f, middle, 2.0f) << "glyph " << i << " is centred in them";
    }
    EXPECT_TRUE(InkColumns(f, CellX(10) + 1, CellX(11), row, bg).empty()) << "the space stays blank";
    EXPECT_FALSE(InkColumns(f, CellX(11), CellX(12), row, bg).empty()) << "the X is in cell 11";
  }
  for (int c = 0; c < 3; c++) {
    EXPECT_FALSE(InkColumns(f, CellX(c), CellX(c + 1), 2, bg).empty()) << "Ethiopic letter " << c << " in its cell";
  }
  EXPECT_TRUE(InkColumns(f, CellX(3) + 1, CellX(4), 2, bg).empty()) << "the space after the narrow letters";
  EXPECT_FALSE(InkColumns(f, CellX(4), CellX(5), 2, bg).empty()) << "the X after them is in cell 4";
  vorn::Rgba cursor = vorn::RgbaBlend(bg, vorn::Rgba{fg.r, fg.g, fg.b, (u8)(255 * 0.45f + 0.5f)});
  int cellArea = (int)(tv->cellW - 2) * (int)(tv->cellH - 2);
  EXPECT_GT(CellPixels(f, 0, 1, 3, cursor, 6), cellArea / 2) << "the cursor block on the left half";
  EXPECT_GT(CellPixels(f, 1, 2, 3, cursor, 6), cellArea / 2) << "and on the right half";
  EXPECT_EQ(CellPixels(f, 2, 3, 3, cursor, 6), 0) << "not past the character";
  PtyWrite(tv->pty, base::Str("\n"));
  ASSERT_TRUE(WaitFor([&] { return tv->exited; }));
}

}  // namespace
