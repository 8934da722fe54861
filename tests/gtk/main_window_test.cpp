// The main window as a user meets it in the first minutes, on a private X server with real key
// presses (xdotool) over the fixture home: a path typed into the path field and Enter shows that
// folder (the key acts once); Ctrl+Q and SIGTERM with an edited text tab ask about the unsaved
// text and keep the file and the process, while Ctrl+Q in the focused editor comments the line;
// "/" shows the filter field, typed text filters the list and Escape gives every row back; a
// file made by another program appears after Ctrl+R with the cursor row kept; the caption bar's
// close button on the last window ends the program; Tab walks the tab strip, the path bar and
// the filter field in reading order, never the title bar's window buttons; the first window on a
// display without direct rendering loads no software GL driver.
// What the window shows is read from the program's layout dump (VORN_LAYOUT_DUMP); screenshots
// are kept among the test artefacts, in "main_window".

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "gtk/layout_boxes.h"
#include "program_window_test.h"
#include "test_files.h"

namespace {

class MainWindow : public ProgramWindowTest {
 protected:
  MainWindow() : ProgramWindowTest("main_window") {}

  std::string Launch(const std::vector<std::pair<const char*, const char*>>& env = {}) {
    dump_ = fx_.root / "layout.txt";
    std::vector<std::pair<const char*, const char*>> all = {{"VORN_LAYOUT_DUMP", dump_.c_str()}};
    all.insert(all.end(), env.begin(), env.end());
    return LaunchAndWait(all);
  }
  std::vector<LayoutBox> Boxes() const { return LastLayoutFrame(dump_); }
  bool Shows(const std::string& text) const { return !BoxesWithText(Boxes(), text).empty(); }
  // In the newest frame of any open window (the file list's window keeps drawing beside another).
  bool ShowsInAnyWindow(const std::string& text) const {
    return !BoxesWithText(LastLayoutFramesOfAllWindows(dump_), text).empty();
  }
  // Waits for the rows of the fixture home (the window's first listing).
  bool HomeListed() {
    return Eventually([&] { return Shows("report.txt") && Shows("docs"); });
  }
  bool Alive() { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
  // A visible window of the program other than `main`; empty when there is none.
  std::string OtherWindow(const std::string& main) {
    std::string out =
        ShellOut(Display() + "xdotool search --onlyvisible --pid " + std::to_string(pid_) + " 2>/dev/null");
    for (size_t at = 0; at < out.size();) {
      size_t end = out.find('\n', at);
      std::string id = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
      if (!id.empty() && id != main) return id;
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return "";
  }

  std::string dump_;
};

// The first GTK program on a display sets up GLX when it opens the display (later ones read the
// visuals it noted on the root window): on Xvfb, which renders no GL directly, that is Mesa's
// software driver with its LLVM, some 50 MB that the window, drawn with Cairo, never uses. The
// program starts as a user starts it (without the harness's GDK_GL), first on its display. Nor
// does a window without a web page map WebKit and its JavaScript engine.
TEST_F(MainWindow, FirstWindowLoadsNeitherTheSoftwareGlDriverNorWebKit) {
  ShellOut(Display() + "xprop -root -remove GDK_VISUALS 2>&1");
  std::string main = Launch({{"GDK_GL", nullptr}});
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(HomeListed());
  std::ifstream in("/proc/" + std::to_string(pid_) + "/maps");
  std::string maps((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_NE(maps.find("libgtk-3"), std::string::npos) << "the program's maps were not read";
  EXPECT_EQ(maps.find("swrast_dri"), std::string::npos);
  EXPECT_EQ(maps.find("libGLX_mesa"), std::string::npos);
  EXPECT_EQ(maps.find("libLLVM"), std::string::npos);
  EXPECT_EQ(maps.find("libwebkit2gtk"), std::string::npos);
  EXPECT_EQ(maps.find("libjavascriptcoregtk"), std::string::npos);
}

// Ctrl+L, a folder's path and Return show that folder: the Return that submitted the field does
// not also open the new list's cursor row ("..", which went back to the parent with the folder
// marked).
TEST_F(MainWindow, EnterInThePathFieldShowsTheTypedFolder) {
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(HomeListed());
  // The field takes the crumbs' place once it has the keyboard: keys sent before it was drawn
  // went to the list.
  const std::string rootCrumb = std::filesystem::path(fx_.root.path).filename().string();
  ASSERT_TRUE(Shows(rootCrumb)) << "the crumbs name the fixture's folder";
  Keys(main, "ctrl+l");
  ASSERT_TRUE(Eventually([&] { return !Shows(rootCrumb); })) << "the path field replaced the crumbs";
  Keys(main, "ctrl+a");
  Type(main, fx_.home + "/docs");
  Keys(main, "Return");
  EXPECT_TRUE(Eventually([&] { return Shows("chapter-01.md"); })) << "docs is listed";
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // a second action would show by now
  Shot(main, "path_enter.png");
  EXPECT_TRUE(Shows("chapter-01.md")) << "still in docs";
  EXPECT_FALSE(Shows("report.txt")) << "not back in the home";
}

// An edited text tab stops every way of quitting until its question is answered: Ctrl+Q in the
// editor comments the line (the editor's own chord; saved to be seen on disk), Ctrl+Q in the main
// window and SIGTERM close no window and ask "Unsaved changes"; the process, both windows and the
// file on disk stay. Windows are found by the program's id, not by their
// titles, which a C locale cannot read back.
TEST_F(MainWindow, QuittingWithAnEditedTextTabAsksAndKeepsTheFile) {
  std::string path = fx_.home + "/letter.c";
  std::ofstream(path) << "int x;\n";
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(HomeListed());
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Type(main, "let");
  Keys(main, "F4");
  std::string text;
  ASSERT_TRUE(Eventually([&] { return !(text = OtherWindow(main)).empty(); })) << "no text window appeared";

  Type(text, "y");
  Keys(text, "ctrl+q ctrl+s");
  std::string saved;
  EXPECT_TRUE(Eventually([&] {
    saved = ReadAll(path);
    return saved.find("//") == 0 && saved.find("yint x;") != std::string::npos;
  })) << "the editor took its chord: "
      << saved;
  EXPECT_TRUE(Alive());
  Type(text, "z");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  Keys(main, "ctrl+q");
  EXPECT_TRUE(Eventually([&] { return ShowsInAnyWindow("Unsaved changes"); })) << "the question is asked";
  Shot(text, "quit_asked.png");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(Alive()) << "the program did not end";
  EXPECT_EQ(OtherWindow(main), text) << "the text window stays";
  EXPECT_EQ(ReadAll(path), saved) << "nothing written without an answer";

  kill(pid_, SIGTERM);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_TRUE(Alive()) << "SIGTERM asks the same way";
  EXPECT_TRUE(Eventually([&] { return ShowsInAnyWindow("Unsaved changes"); }));
  EXPECT_FALSE(TitleOf(main).empty()) << "the file list's window stays";
  EXPECT_EQ(ReadAll(path), saved);
}

// "/" puts the keyboard in the filter field, which shows what is typed; the list keeps only the
// rows that pass, and Escape empties the field and shows every row again.
TEST_F(MainWindow, SlashFiltersTheListAndEscapeRestoresIt) {
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(HomeListed());
  Shot(main, "filter_0_before.png");
  Type(main, "/");
  Type(main, "rep");
  EXPECT_TRUE(Eventually([&] { return Shows("rep") && Shows("report.txt") && !Shows("budget.csv"); }))
      << "the field shows the text and the list is filtered";
  Shot(main, "filter_1_typed.png");
  Keys(main, "Escape");
  EXPECT_TRUE(Eventually([&] { return Shows("budget.csv") && Shows("report.txt") && !Shows("rep"); }))
      << "every row is back";
  Shot(main, "filter_2_escaped.png");
}

// Ctrl+R reads the folder again: a file another program made appears, and the cursor stays on
// the row it was on although a new row now sorts before it (the status bar names the cursor row,
// so "report.txt" shows twice).
TEST_F(MainWindow, RefreshShowsANewFileAndKeepsTheCursorRow) {
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(HomeListed());
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Type(main, "rep");
  auto cursorOnReport = [&] { return BoxesWithText(Boxes(), "report.txt").size() == 2; };
  ASSERT_TRUE(Eventually(cursorOnReport)) << "the row and the status bar";
  std::ofstream(fx_.home + "/a-new.txt") << "made elsewhere";
  Keys(main, "ctrl+r");
  EXPECT_TRUE(Eventually([&] { return Shows("a-new.txt"); })) << "the new file is listed";
  Shot(main, "refreshed.png");
  EXPECT_TRUE(cursorOnReport()) << "the cursor stayed on report.txt";
}

// The close button the caption bar draws at the window's top right ends the program when it
// closes the last window and nothing is unsaved: the same close path as Ctrl+Q, reached by a
// click.
TEST_F(MainWindow, TheLastWindowsCloseButtonEndsTheProgram) {
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(HomeListed());
  // The window buttons are the clickable squares at the right end of the caption bar (the top
  // 36 points); close is the last of them.
  const std::vector<LayoutBox> boxes = Boxes();
  const LayoutBox* close = nullptr;
  for (const LayoutBox& b : boxes) {
    bool button = b.clickId != 0 && b.w == b.h && b.w >= 16 && b.w <= 40 && b.y + b.h <= 36;
    if (button && (!close || b.x > close->x)) close = &b;
  }
  ASSERT_NE(close, nullptr) << "no window buttons in the caption bar";
  ASSERT_GT(close->x, kW - 80) << "the close button stands at the right end";
  ClickAt((int)close->CentreX(), (int)close->CentreY());
  int status = -1;
  bool ended = Eventually([&] { return waitpid(pid_, &status, WNOHANG) == pid_; });
  if (ended) pid_ = -1;  // reaped: nothing left for the tear-down to stop
  ASSERT_TRUE(ended) << "the program ended";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a clean exit, status " << status;
}

// Tab in a single pane walks the window's controls in reading order: from the file list to the
// tab strip (the tab, "+" and the split button), the path bar's buttons and crumbs, and the
// filter field at the bar's end (its placeholder turns into the help hint), whose Tab gives the
// keys back to the list; no Tab ever lands on the title bar's window buttons. Enter on the
// focused "+" opens a second tab, as its click does.
TEST_F(MainWindow, TabWalksTheTabStripPathBarAndFilterInReadingOrderNeverTheTitleButtons) {
  std::string win = Launch();
  ASSERT_FALSE(win.empty());
  ASSERT_TRUE(HomeListed());
  ASSERT_TRUE(Shows("/ to search"));
  auto newest = [&] {
    std::vector<LayoutFrame> frames = LastLayoutFrames(dump_);
    return frames.empty() ? LayoutFrame{} : frames[0];
  };
  auto inside = [](const LayoutBox& outer, const LayoutBox& inner) {
    return inner.CentreX() >= outer.x && inner.CentreX() <= outer.x + outer.w && inner.CentreY() >= outer.y &&
           inner.CentreY() <= outer.y + outer.h;
  };
  auto same = [](const LayoutBox& a, const LayoutBox& b) {
    return int(a.x) == int(b.x) && int(a.y) == int(b.y) && int(a.w) == int(b.w) && int(a.h) == int(b.h);
  };
  // The click id of the control the focus ring is on (0 for a field or none).
  auto clickAt = [&](const LayoutFrame& f) {
    for (const LayoutBox& b : f.boxes)
      if (b.clickId != 0 && same(b, f.focus)) return b.clickId;
    return 0;
  };
  auto tabCount = [&](const LayoutFrame& f) {
    int n = 0;
    for (const LayoutBox& b : f.boxes) n += b.clickId >= 100000 && b.clickId < 101000;
    return n;
  };
  ASSERT_FALSE(newest().focused) << "the file list has the keys at the start";
  ASSERT_EQ(tabCount(newest()), 1);
  // The title bar's minimize, maximize and close buttons take its last 160 pixels or less.
  const float kTitleButtonsX = float(kW - 160);

  std::vector<LayoutBox> stops;
  std::vector<int> ids;
  bool reachedFilter = false;
  for (int i = 0; i < 16 && !reachedFilter; i++) {
    Keys(win, "Tab");
    LayoutFrame f;
    ASSERT_TRUE(Eventually([&] {
      f = newest();
      return f.focused && (stops.empty() || !same(f.focus, stops.back()));
    })) << "Tab "
        << i + 1 << " moved the focus";
    // The tabs share the title bar's row; its window buttons sit at its right end.
    EXPECT_FALSE(f.focus.y < 30 && f.focus.x > kTitleButtonsX)
        << "Tab " << i + 1 << " reached the title bar's buttons at x=" << f.focus.x;
    if (!stops.empty()) {
      const LayoutBox& last = stops.back();
      bool below = f.focus.y >= last.y + last.h - 2, rightOnRow = f.focus.x > last.x && f.focus.y < last.y + last.h;
      EXPECT_TRUE(below || rightOnRow) << "Tab " << i + 1 << " went back against reading order: x=" << f.focus.x
                                       << " y=" << f.focus.y << " after x=" << last.x << " y=" << last.y;
    }
    stops.push_back(f.focus);
    ids.push_back(clickAt(f));
    std::vector<LayoutBox> hint = BoxesWithText(f.boxes, "? for help");
    reachedFilter = !hint.empty() && inside(f.focus, hint[0]);
  }
  ASSERT_TRUE(reachedFilter) << "Tab reached the filter field within " << stops.size() << " stops";
  Shot(win, "tab_filter.png");
  ASSERT_GE(stops.size(), 6u) << "the tab, +, split, star, back and forward come before the filter";
  EXPECT_GE(ids[0], 100000) << "the first stop is the tab";
  EXPECT_LT(ids[0], 101000);
  EXPECT_EQ(ids[1], 12000) << "then the new tab button";
  // The filter's Tab gives the keys back to the list.
  Keys(win, "Tab");
  EXPECT_TRUE(Eventually([&] { return !newest().focused; })) << "the list has the keys again";
  // Enter on the focused "+" opens a tab as a click would.
  Keys(win, "Tab");
  Keys(win, "Tab");
  ASSERT_TRUE(Eventually([&] { return clickAt(newest()) == 12000; })) << "the new tab button has the focus";
  Keys(win, "Return");
  EXPECT_TRUE(Eventually([&] { return tabCount(newest()) == 2; })) << "Enter on + opened a second tab";
}

}  // namespace
