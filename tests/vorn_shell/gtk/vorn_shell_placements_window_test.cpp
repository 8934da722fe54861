// `vorn-shell run -d` of the placements fixture under a private X server: the same set of styled
// parts in a start-aligned column, a narrow column and a scrolled box, drawn in a real window and
// kept as PNGs. Every part draws in every place: the tab bars with their labels (the narrow one
// no wider than its column), the collapsed sidebars as strips of icons without their header's and
// footer's words, the charts (a hover card follows the pointer onto a bar), the steppers,
// breadcrumbs, tags, styled boxes (one shows its hover under the pointer), editors with the line
// under them (cut at their edge), settings rows and colour pickers; the wheel scrolls the box down
// to its last part.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gtk/layout_boxes.h"
#include "gtk/window_shot.h"
#include "program_window.h"
#include "test_artefacts.h"
#include "test_files.h"
#include "wait_for.h"
#include "xvfb_server.h"

namespace {

// The text boxes of a frame with exactly this text, left to right (the three places).
std::vector<LayoutBox> PlacedTexts(const std::vector<LayoutBox>& frame, const std::string& text) {
  std::vector<LayoutBox> out;
  for (const LayoutBox& b : frame)
    if (b.kind == 1 && b.text == text) out.push_back(b);
  std::sort(out.begin(), out.end(), [](const LayoutBox& a, const LayoutBox& b) { return a.x < b.x; });
  return out;
}

// The i-th of them; an empty box when there are fewer.
LayoutBox PlacedText(const std::vector<LayoutBox>& frame, const std::string& text, size_t i) {
  std::vector<LayoutBox> found = PlacedTexts(frame, text);
  return i < found.size() ? found[i] : LayoutBox{};
}

// Pixels of the box that are clearly not the page's white: text, icons, fills.
int PlacedInk(const WindowShot& s, const LayoutBox& b) {
  int n = 0;
  for (int y = std::max(0, int(b.y)); y < std::min(s.h, int(b.y + b.h)); y++)
    for (int x = std::max(0, int(b.x)); x < std::min(s.w, int(b.x + b.w)); x++) {
      const unsigned char* p = s.At(x, y);
      n += p[0] + p[1] + p[2] < 3 * 200;
    }
  return n;
}

class VornShellPlacements : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
    // The page is 860 points tall: the screen holds it whole.
    ASSERT_TRUE(x_.Start(1280, 1024));
    dump_ = home_ / "layout.txt";
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  void Run() {
    std::vector<std::string> words = {std::string(MVX_BINARY_DIR) + "/vorn-shell", "run", "-d",
                                      std::string(MVX_TEST_DATA_DIR) + "/shell_apps/placements"};
    pid_ = fork();
    if (pid_ == 0) {
      setenv("DISPLAY", x_.Display().c_str(), 1);
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // GTK keeps its caches until exit
      setenv("HOME", home_.path.c_str(), 1);
      setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
      setenv("NO_AT_BRIDGE", "1", 1);
      setenv("VORN_LAYOUT_DUMP", dump_.c_str(), 1);
      std::vector<char*> argv;
      for (std::string& w : words) argv.push_back(w.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  std::vector<LayoutBox> Frame() { return LastLayoutFrame(dump_); }
  WindowShot Shot(const char* name) {
    return TakeWindowShot(x_.Display(), window_, vorn::ArtefactPath("shell_frames", name));
  }
  void Xdotool(const std::string& args) {
    std::string cmd = "DISPLAY=" + x_.Display() + " xdotool " + args + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  void PointAt(float x, float y) {
    Xdotool("mousemove --window " + window_ + " " + std::to_string(int(x)) + " " + std::to_string(int(y)));
  }

  XvfbServer x_;
  TestDir home_;
  std::string dump_, window_;
  pid_t pid_ = -1;
};

TEST_F(VornShellPlacements, EveryPartDrawsInAStartColumnANarrowColumnAndAScrolledBox) {
  Run();
  std::vector<LayoutBox> frame;
  ASSERT_TRUE(WaitFor(
      [&] {
        frame = Frame();
        return PlacedTexts(frame, "Under the editor").size() == 3 && PlacedTexts(frame, "Colour").size() == 3;
      },
      90))
      << "the page never drew its three sets";
  std::string ids =
      ShellOut("DISPLAY=" + x_.Display() + " xdotool search --onlyvisible --name '^Placements$' 2>/dev/null");
  ASSERT_FALSE(ids.empty());
  window_ = ids.substr(0, ids.find('\n'));

  // The places, by where their line under the editor starts: the start column, the narrow one
  // (170 wide) and the scrolled box (260 by 360 with its border).
  std::vector<LayoutBox> under = PlacedTexts(frame, "Under the editor");
  float startX = under[0].x, narrowX = under[1].x, narrowEnd = narrowX + 170;
  const LayoutBox* box = nullptr;
  for (const LayoutBox& b : frame)
    if (b.w == 260 && b.h == 360) box = &b;
  ASSERT_NE(box, nullptr) << "the scrolled box";
  LayoutBox scroller = *box;
  auto inBox = [&](const LayoutBox& b) { return b.y >= scroller.y && b.y + b.h <= scroller.y + scroller.h; };

  WindowShot shot;
  ASSERT_TRUE(WaitFor(
      [&] {
        shot = Shot("placements.png");
        return shot.Ok() && PlacedInk(shot, PlacedText(Frame(), "Colour", 1)) > 20;
      },
      30))
      << "the window never showed the page";
  frame = Frame();

  // Every label of the two columns' tab bars is drawn, also the start column's last; nothing of
  // the narrow column's bar shows past its column.
  for (const char* label : {"Files", "Shared", "Recent", "Trash"}) {
    std::vector<LayoutBox> tabs = PlacedTexts(frame, label);
    ASSERT_EQ(tabs.size(), 3u) << label;
    EXPECT_GT(PlacedInk(shot, tabs[0]), 20) << label << " in the start column";
  }
  LayoutBox files = PlacedTexts(frame, "Files")[1];
  EXPECT_GT(PlacedInk(shot, files), 20) << "the narrow column's tab bar";
  EXPECT_EQ(PlacedInk(shot, LayoutBox{0, 0, 0, narrowEnd + 2, files.y - 6, 10, files.h + 12}), 0)
      << "the narrow column's tab bar ends with the column";
  EXPECT_GT(PlacedInk(shot, PlacedTexts(frame, "Files")[2]), 20) << "the scrolled box's tab bar";

  // The sidebars are strips of icons: each column's strip holds the header's icon and the two
  // rows' icons, drawn, and none of the header's or footer's words.
  EXPECT_TRUE(PlacedTexts(frame, "Morvane").empty());
  EXPECT_TRUE(PlacedTexts(frame, "Signed in").empty());
  for (float left : {startX, narrowX}) {
    int icons = 0, drawn = 0;
    for (const LayoutBox& b : frame) {
      if (b.kind != 4 || b.x < left || b.x + b.w > left + 48 || b.y > under[0].y / 2) continue;
      icons++;
      drawn += PlacedInk(shot, b) > 4;
    }
    EXPECT_EQ(icons, 3) << "the strip at " << left;
    EXPECT_EQ(drawn, icons) << "the strip at " << left;
  }

  // The steppers, breadcrumbs, tags, styled boxes, settings rows and colour pickers of the two
  // columns draw their texts; each column's line under its editor lies below the editor's box.
  for (const char* text : {"Pick", "Copy", "Done", "Docs", "Tagged", "Styled", "Name", "Colour"}) {
    std::vector<LayoutBox> found = PlacedTexts(frame, text);
    ASSERT_GE(found.size(), 2u) << text;
    EXPECT_GT(PlacedInk(shot, found[0]), 10) << text << " in the start column";
    EXPECT_GT(PlacedInk(shot, found[1]), 10) << text << " in the narrow column";
  }
  for (int i = 0; i < 2; i++) {
    const LayoutBox* editor = nullptr;
    for (const LayoutBox& b : frame)
      if (b.h == 90 && b.x == under[i].x && b.y < under[i].y) editor = &b;
    ASSERT_NE(editor, nullptr) << "the editor of set " << i;
    EXPECT_GE(under[i].y, editor->y + editor->h) << "set " << i;
    EXPECT_GT(PlacedInk(shot, under[i]), 20) << "the line under the editor of set " << i;
    // Its text, longer than the narrow column, is cut at the editor's edge.
    if (i == 1) EXPECT_EQ(PlacedInk(shot, LayoutBox{0, 0, 0, narrowEnd + 2, editor->y, 10, editor->h}), 0);
  }

  // The pointer over the start column's last bar brings up its card: the month and its value.
  const LayoutBox* chart = nullptr;
  for (const LayoutBox& b : frame)
    if (b.h == 100 && b.x == startX) chart = &b;
  ASSERT_NE(chart, nullptr) << "the start column's chart";
  size_t months = PlacedTexts(frame, "Apr").size();
  PointAt(chart->x + chart->w * 0.86f, chart->y + chart->h * 0.3f);
  ASSERT_TRUE(WaitFor([&] { return PlacedTexts(Frame(), "Apr").size() > months; }, 30)) << "no hover card";
  frame = Frame();
  std::vector<LayoutBox> card = PlacedTexts(frame, "Apr");
  ASSERT_TRUE(WaitFor(
      [&] {
        shot = Shot("placements_hover.png");
        return shot.Ok() && PlacedInk(shot, card[0]) > 10;
      },
      30))
      << "the hover card is not drawn";

  // The pointer over the narrow column's styled box fills it, padding and all, in its hover colour.
  LayoutBox styled = PlacedText(frame, "Styled", 1);
  LayoutBox padding{0, 0, 0, styled.x - 6, styled.y + 4, 4, styled.h - 8};
  EXPECT_EQ(PlacedInk(shot, padding), 0) << "the styled box before the pointer comes";
  PointAt(styled.CentreX(), styled.CentreY());
  EXPECT_TRUE(WaitFor(
      [&] {
        shot = Shot("placements_styled_hover.png");
        return shot.Ok() && PlacedInk(shot, padding) >= int(0.8f * padding.w * padding.h);
      },
      30))
      << "the styled box never showed its hover";

  // The wheel over the scrolled box brings its lower parts into view down to its last, drawn: the
  // line under its editor, its settings row and its colour picker.
  EXPECT_FALSE(inBox(PlacedText(frame, "Colour", 2))) << "the box's colour picker starts out of view";
  // In the box's own padding: over the editor, the wheel would scroll the editor's text instead.
  PointAt(scroller.x + 4, scroller.y + scroller.h / 2);
  bool scrolled = WaitFor(
      [&] {
        Xdotool("click --repeat 3 --delay 60 5");
        return inBox(PlacedText(Frame(), "Colour", 2));
      },
      60);
  ASSERT_TRUE(scrolled) << "the wheel never scrolled the box to its end";
  frame = Frame();
  ASSERT_TRUE(WaitFor(
      [&] {
        shot = Shot("placements_scrolled.png");
        return shot.Ok() && PlacedInk(shot, PlacedText(Frame(), "Colour", 2)) > 10;
      },
      30))
      << "the box's colour picker is not drawn once scrolled to";
  for (const char* text : {"Under the editor", "Name"}) {
    LayoutBox b = PlacedText(frame, text, 2);
    ASSERT_TRUE(inBox(b)) << text;
    EXPECT_GT(PlacedInk(shot, b), 10) << text << " in the scrolled box";
  }
}

}  // namespace
