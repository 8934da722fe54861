// The program on a private X server, started in a fixture home whose settings bind a key to
// split the pane to the right, driven by real key presses (xdotool): the pane lists the home;
// Down and Enter open "docs", Backspace comes back with "docs" marked; typing "rep" marks
// "report.txt"; Ctrl+T opens a tab on the home view and Ctrl+W closes it again; the bound key
// splits the pane into two side by side, the new one on the home view with its filter field
// focused; Tab leaves the field for its list, where Down marks a row while the other pane stays;
// the next Tab steps to the other pane, where Down moves its mark.
// What the window shows is read from screenshots of it (kept among the test artefacts, in
// "file_list_window"): folders are found by their icon's colour, #F2B930, which no other part
// of the window uses (or that colour veiled, in a pane without the focus); the rows by the spacing of those icons; the
// marked row (selected or framed) as the one whose background differs from the list's in a column no short name
// reaches.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "file_list_fixture.h"
#include "gtk/window_shot.h"
#include "headless_frame.h"
#include "program_window_test.h"
#include "xvfb_server.h"

namespace {

// A pane as the screenshot shows it: the centre rows of its folder icons, the row height they
// give, and the rows (counted from the first folder's) drawn marked.
struct PaneView {
  std::vector<int> folders;  // y of each folder icon's centre, top to bottom
  int rowH = 0;
  std::vector<int> marked;
};

// The folder icons' colour, and the same under the veil of a pane without the focus (the light
// theme's white background at half strength over it).
constexpr int kFolderColour[3] = {0xF2, 0xB9, 0x30};
constexpr int kVeiledFolderColour[3] = {(0xF2 + 0xFF) / 2, (0xB9 + 0xFF) / 2, (0x30 + 0xFF) / 2};

// Which folder icons to look for: either kind, only plain ones, or only veiled ones.
enum class Icons { Any, Plain, Veiled };

bool Near(const unsigned char* p, const int* c) {
  return std::abs(p[0] - c[0]) <= 6 && std::abs(p[1] - c[1]) <= 6 && std::abs(p[2] - c[2]) <= 6;
}

// Folder icons between x0 and x1: runs of rows holding their colour (plain, veiled or either),
// split where a few rows hold none.
std::vector<int> FolderCentres(const WindowShot& s, int x0, int x1, Icons kind = Icons::Any) {
  std::vector<int> centres;
  int runStart = -1, last = -10;
  for (int y = 0; y < s.h; y++) {
    bool hit = false;
    for (int x = x0; x < x1 && !hit; x++) {
      const unsigned char* p = s.At(x, y);
      hit = (kind != Icons::Veiled && Near(p, kFolderColour)) || (kind != Icons::Plain && Near(p, kVeiledFolderColour));
    }
    if (!hit) continue;
    if (y - last > 3) {
      if (runStart >= 0) centres.push_back((runStart + last) / 2);
      runStart = y;
    }
    last = y;
  }
  if (runStart >= 0) centres.push_back((runStart + last) / 2);
  return centres;
}

// The pane between x0 and x1 (with or without the focus), its rows from the first folder's to
// `rowsBelow` under it.
PaneView ReadPane(const WindowShot& s, int x0, int x1, int rowsBelow) {
  PaneView v;
  v.folders = FolderCentres(s, x0, x1);
  if (v.folders.size() < 2) return v;
  v.rowH = v.folders[1] - v.folders[0];
  if (v.rowH < 12 || v.rowH > 60) return v;
  // A column inside the name cell that short names never reach, left of the size column's
  // texts (folders show their tree sizes there too).
  int x = x0 + (x1 - x0) * 35 / 100;
  std::map<unsigned, int> counts;
  for (int k = 0; k <= rowsBelow; k++) {
    int y = v.folders[0] + k * v.rowH;
    if (y < 0 || y >= s.h) continue;
    const unsigned char* p = s.At(x, y);
    counts[unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2]]++;
  }
  unsigned bg = 0;
  int most = 0;
  for (auto& [c, n] : counts) {
    if (n > most) most = n, bg = c;
  }
  const unsigned char bgc[3] = {(unsigned char)(bg >> 16), (unsigned char)(bg >> 8), (unsigned char)bg};
  for (int k = 0; k <= rowsBelow; k++) {
    int top = v.folders[0] + k * v.rowH - v.rowH / 2;
    bool differs = false;
    for (int y = top + 2; y < top + v.rowH - 2 && !differs; y++) {
      if (y >= 0 && y < s.h) differs = !s.Same(x, y, bgc);
    }
    // A frame colours only the row's edges: look at them too, without reaching the neighbours.
    for (int y : {top, top + 1, top + v.rowH - 2, top + v.rowH - 1}) {
      if (!differs && y >= 0 && y < s.h && !s.Same(x, y, bgc)) differs = true;
    }
    if (differs) v.marked.push_back(k);
  }
  return v;
}

// Runs of columns between x0 and x1 holding, somewhere between rows y0 and y1, a pixel other
// than the background colour: the texts and icons along a bar, left to right, as [start, end].
std::vector<std::pair<int, int>> InkRuns(const WindowShot& s, int x0, int x1, int y0, int y1, const unsigned char* bg) {
  std::vector<std::pair<int, int>> runs;
  int start = -1, last = -10;
  for (int x = x0; x < x1 && x < s.w; x++) {
    bool ink = false;
    for (int y = y0; y <= y1 && !ink; y++) ink = !s.Same(x, y, bg);
    if (!ink) continue;
    if (x - last > 4) {  // letters of one word lie closer than this
      if (start >= 0) runs.emplace_back(start, last);
      start = x;
    }
    last = x;
  }
  if (start >= 0) runs.emplace_back(start, last);
  return runs;
}

// Runs of at least `minLen` columns along row y that hold exactly the colour c.
std::vector<std::pair<int, int>> ColourRuns(const WindowShot& s, int y, const unsigned char* c, int minLen) {
  std::vector<std::pair<int, int>> runs;
  int start = -1;
  for (int x = 0; x <= s.w; x++) {
    bool on = x < s.w && s.Same(x, y, c);
    if (on && start < 0) start = x;
    if (!on && start >= 0) {
      if (x - start >= minLen) runs.emplace_back(start, x - 1);
      start = -1;
    }
  }
  return runs;
}

// The splitter between two panes side by side: the first column between x0 and x1 whose pixels
// down the panes are all one colour other than the list's, the list's colour read at `list`.
int SplitterX(const WindowShot& s, int x0, int x1, const unsigned char* list) {
  for (int x = x0; x < x1 && x < s.w; x++) {
    const unsigned char* top = s.At(x, s.h / 4);
    if (top[0] == list[0] && top[1] == list[1] && top[2] == list[2]) continue;
    bool line = true;
    for (int y = s.h / 4; y < s.h * 3 / 4 && line; y += 10) line = s.Same(x, y, top);
    if (line) return x;
  }
  return -1;
}

std::string Describe(const PaneView& v) {
  std::string out = "folders at";
  for (int y : v.folders) out += " " + std::to_string(y);
  out += ", row height " + std::to_string(v.rowH) + ", marked rows";
  for (int k : v.marked) out += " " + std::to_string(k);
  return out;
}

class FileListWindow : public ProgramWindowTest {
 protected:
  FileListWindow() : ProgramWindowTest("file_list_window", kW + 100, kH + 100) {}

  std::string id_;
};

// A folder's listing starts with its parent, "..", shown as a folder too: the first folder icon
// is the parent's and row 0 is its row.
constexpr size_t kHomeIcons = FileListFixture::kHomeFolders + 1, kDocsIcons = FileListFixture::kDocsFolders + 1;
constexpr int kHomeRows = FileListFixture::kHomeFolders + FileListFixture::kHomeFiles;
constexpr int kDocsRow = 1;
// report.txt: after the parent, the folders, budget.csv and notes.md.
constexpr int kReportRow = 1 + FileListFixture::kHomeFolders + 2;

TEST_F(FileListWindow, KeysBrowseTypeSelectOpenTabsAndSplitThePane) {
  id_ = LaunchAndWait();
  ASSERT_FALSE(id_.empty()) << "no window appeared";

  auto whole = [&](const WindowShot& s) { return ReadPane(s, 0, s.w, kHomeRows); };
  // 1. The home: the parent and its three folders, one under the other, the parent marked.
  WindowShot s =
      ShotUntil(id_, "1_home.png", [&](const WindowShot& s) { return whole(s).folders.size() == kHomeIcons; });
  PaneView home = whole(s);
  ASSERT_EQ(home.folders.size(), kHomeIcons) << Describe(home);
  ASSERT_GT(home.rowH, 0) << Describe(home);
  EXPECT_EQ(home.marked, std::vector<int>{0}) << Describe(home);

  // 2. Down, Enter: "docs" (the first folder) is open: its two folders.
  Keys(id_, "Down Return");
  s = ShotUntil(id_, "2_docs.png", [&](const WindowShot& s) { return whole(s).folders.size() == kDocsIcons; });
  PaneView docs = whole(s);
  EXPECT_EQ(docs.folders.size(), kDocsIcons) << Describe(docs);

  // 3. Backspace: the home again, "docs" marked.
  Keys(id_, "BackSpace");
  auto docsMarked = [&](const WindowShot& s) {
    PaneView v = whole(s);
    return v.folders.size() == kHomeIcons && v.marked == std::vector<int>{kDocsRow};
  };
  s = ShotUntil(id_, "3_back.png", docsMarked);
  PaneView back = whole(s);
  EXPECT_TRUE(docsMarked(s)) << Describe(back);
  EXPECT_EQ(back.folders, home.folders) << "the home's rows are where they were";

  // 4. Typing "rep" marks report.txt.
  Type(id_, "rep");
  auto reportMarked = [&](const WindowShot& s) {
    PaneView v = whole(s);
    return v.folders.size() == kHomeIcons && v.marked == std::vector<int>{kReportRow};
  };
  s = ShotUntil(id_, "4_rep.png", reportMarked);
  EXPECT_TRUE(reportMarked(s)) << Describe(whole(s));

  // 5. Ctrl+T: a new tab on the home view, which is not the fixture's listing.
  Keys(id_, "ctrl+t");
  auto otherView = [&](const WindowShot& s) { return !reportMarked(s) && whole(s).folders != home.folders; };
  s = ShotUntil(id_, "5_new_tab.png", otherView);
  EXPECT_TRUE(otherView(s)) << Describe(whole(s));

  // 6. Ctrl+W closes it: the listing as it was, report.txt still marked.
  Keys(id_, "ctrl+w");
  s = ShotUntil(id_, "6_closed_tab.png", reportMarked);
  EXPECT_TRUE(reportMarked(s)) << Describe(whole(s));

  // 7. The bound key splits the pane: two panes side by side, the listing on the left (its rows
  // as before), dimmed now that the new pane has the focus, with report.txt still marked, the new pane on the right
  // starting at the home view (other folder icons: the locations), nothing of it marked yet.
  Keys(id_, "F9");  // xdotool's name of the fixture's split key
  static_assert(FileListFixture::kSplitKey[0] == 'f' && FileListFixture::kSplitKey[1] == '9');
  auto left = [&](const WindowShot& s) { return ReadPane(s, 0, s.w / 2, kHomeRows); };
  auto right = [&](const WindowShot& s) { return ReadPane(s, s.w / 2, s.w, kHomeRows); };
  auto describe = [&](const WindowShot& s) { return "left: " + Describe(left(s)) + "; right: " + Describe(right(s)); };
  // The narrower pane may hold its filter field in a row of its own under the path bar, which
  // moves the rows down: they are compared by their places relative to the first.
  auto relative = [](std::vector<int> ys) {
    const int first = ys.empty() ? 0 : ys.front();
    for (int& y : ys) y -= first;
    return ys;
  };
  auto dimmed = [&](const WindowShot& s, int x0, int x1) {
    return FolderCentres(s, x0, x1, Icons::Plain).empty() && !FolderCentres(s, x0, x1, Icons::Veiled).empty();
  };
  auto split = [&](const WindowShot& s) {
    PaneView l = left(s), r = right(s);
    return relative(l.folders) == relative(home.folders) && l.marked == std::vector<int>{kReportRow} &&
           !r.folders.empty() && r.folders != l.folders && r.marked.empty() && dimmed(s, 0, s.w / 2) &&
           FolderCentres(s, s.w / 2, s.w, Icons::Veiled).empty();
  };
  s = ShotUntil(id_, "7_split.png", split);
  ASSERT_TRUE(split(s)) << describe(s);

  // 8. The new pane starts with its filter field focused: Tab leaves the field for the list and
  // marks its first location (no row had the cursor), and Down marks the second; the left pane
  // stays.
  Keys(id_, "Tab Down");
  auto downRight = [&](const WindowShot& s) {
    return right(s).marked == std::vector<int>{1} && left(s).marked == std::vector<int>{kReportRow};
  };
  s = ShotUntil(id_, "8_down_right.png", downRight);
  EXPECT_TRUE(downRight(s)) << describe(s);

  // 9. Tab moves to the other pane, and Down there moves its mark from report.txt to todo.txt;
  // the new pane keeps its mark.
  Keys(id_, "Tab Down");
  auto downLeft = [&](const WindowShot& s) {
    return left(s).marked == std::vector<int>{kReportRow + 1} && right(s).marked == std::vector<int>{1};
  };
  s = ShotUntil(id_, "9_down_left.png", downLeft);
  EXPECT_TRUE(downLeft(s)) << describe(s);
}

// The same home by pointer: a double click on "docs" opens it and the crumb of its parent in the
// path bar comes back; in a folder of 500 entries the wheel scrolls the list; Ctrl+T adds a tab
// to the caption's strip; the split button's menu splits the pane with "Split Right", and
// dragging the splitter between the two panes resizes them. (Dragging the caption moves the
// window: the program's window test covers it.)
TEST_F(FileListWindow, PointerOpensFoldersScrollsAddsTabsAndSplitsThePane) {
  constexpr int kMany = 500;
  for (int i = 0; i < kMany; i++) {
    char name[64];
    snprintf(name, sizeof name, "/docs/drafts/draft-%03d.txt", i);
    FILE* f = fopen((fx_.home + name).c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
  }
  id_ = LaunchAndWait();
  ASSERT_FALSE(id_.empty()) << "no window appeared";
  auto whole = [&](const WindowShot& s) { return ReadPane(s, 0, s.w, kHomeRows); };
  WindowShot s =
      ShotUntil(id_, "p1_home.png", [&](const WindowShot& s) { return whole(s).folders.size() == kHomeIcons; });
  const PaneView home = whole(s);
  ASSERT_EQ(home.folders.size(), kHomeIcons) << Describe(home);
  const unsigned char list[3] = {255, 255, 255};  // the light theme's list background

  // 1. A double click on "docs" opens it.
  ClickAt(120, home.folders[kDocsRow], 2);
  s = ShotUntil(id_, "p2_docs.png", [&](const WindowShot& s) { return whole(s).folders.size() == kDocsIcons; });
  ASSERT_EQ(whole(s).folders.size(), kDocsIcons) << Describe(whole(s));

  // 2. The path bar's crumbs (right of its four buttons) end in "home", a chevron and "docs":
  // the crumb two before the last brings the home back.
  constexpr int kBarTop = 44, kBarBottom = 60, kCrumbsLeft = 124;
  unsigned char bar[3];
  memcpy(bar, s.At(s.w - 8, (kBarTop + kBarBottom) / 2), 3);
  std::vector<std::pair<int, int>> crumbs = InkRuns(s, kCrumbsLeft, s.w - 8, kBarTop, kBarBottom, bar);
  // The filter field after the crumbs is one run far wider than any crumb: it is no crumb.
  constexpr int kFilterFieldMinW = 150;
  while (!crumbs.empty() && crumbs.back().second - crumbs.back().first > kFilterFieldMinW) crumbs.pop_back();
  ASSERT_GE(crumbs.size(), 3u) << "crumbs and chevrons in the path bar";
  const std::pair<int, int> parent = crumbs[crumbs.size() - 3];
  ClickAt((parent.first + parent.second) / 2, (kBarTop + kBarBottom) / 2);
  s = ShotUntil(id_, "p3_parent_crumb.png", [&](const WindowShot& s) { return whole(s).folders == home.folders; });
  EXPECT_EQ(whole(s).folders, home.folders) << Describe(whole(s));

  // 3. "docs", then "drafts" (500 files): only its parent row is a folder, at the top.
  ClickAt(120, home.folders[kDocsRow], 2);
  s = ShotUntil(id_, "p4_docs_again.png", [&](const WindowShot& s) { return whole(s).folders.size() == kDocsIcons; });
  const PaneView docs = whole(s);
  ASSERT_EQ(docs.folders.size(), kDocsIcons) << Describe(docs);
  ClickAt(120, docs.folders[1], 2);  // "drafts"
  auto atTop = [&](const WindowShot& s) {
    PaneView v = whole(s);
    return v.folders.size() == 1 && v.folders[0] == home.folders[0];
  };
  s = ShotUntil(id_, "p5_many.png", atTop);
  ASSERT_TRUE(atTop(s)) << Describe(whole(s));
  // The wheel: the parent row scrolls out of the pane.
  Pointer("mousemove --sync 300 300");
  Pointer("click --repeat 6 --delay 60 5");
  s = ShotUntil(id_, "p6_wheel.png", [&](const WindowShot& s) { return whole(s).folders.empty(); });
  EXPECT_TRUE(whole(s).folders.empty()) << Describe(whole(s));

  // 4. Ctrl+T: a second tab in the caption's strip, active, right of the first. The active tab is
  // the only stretch of the caption in the list's white; its row is a few points above the
  // caption's bottom edge.
  constexpr int kTabRow = 30;
  std::vector<std::pair<int, int>> tabsBefore = ColourRuns(s, kTabRow, list, 60);
  ASSERT_EQ(tabsBefore.size(), 1u) << "one active tab";
  Keys(id_, "ctrl+t");
  auto secondTab = [&](const WindowShot& s) {
    std::vector<std::pair<int, int>> runs = ColourRuns(s, kTabRow, list, 60);
    return runs.size() == 1 && runs[0].first >= tabsBefore[0].first + 72;  // a tab is 72 points at least
  };
  s = ShotUntil(id_, "p7_new_tab.png", secondTab);
  ASSERT_TRUE(secondTab(s)) << "the active tab did not move right of the first";
  const std::pair<int, int> activeTab = ColourRuns(s, kTabRow, list, 60)[0];

  // 5. The split button (after the + that follows the last tab) opens the split menu under it;
  // its first row, "Split Right", splits the pane: two panes side by side, the new one on the
  // right on the home view.
  const int splitX = activeTab.second + 1 + 2 + 26 + 2 + 13, buttonY = kTabRow - 12;
  ClickAt(splitX, buttonY);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  Shot(id_, "p8_split_menu.png");
  ClickAt(splitX + 40, buttonY + 13 + 2 + 18);  // "Split Right", the menu's first row
  auto twoPanes = [&](const WindowShot& s) {
    int x = SplitterX(s, s.w / 2 - 40, s.w / 2 + 40, list);
    return x > 0 && !ReadPane(s, x + 4, s.w, kHomeRows).folders.empty();
  };
  s = ShotUntil(id_, "p9_split_right.png", twoPanes);
  ASSERT_TRUE(twoPanes(s));
  const int splitter = SplitterX(s, s.w / 2 - 40, s.w / 2 + 40, list);

  // 6. Dragging the splitter to a quarter of the window moves it there.
  const int target = s.w / 4;
  Pointer("mousemove --sync " + std::to_string(splitter + 2) + " 300 mousedown 1");
  for (int x : {splitter - 6, (splitter + target) / 2, target}) {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    Pointer("mousemove --sync " + std::to_string(x) + " 300");
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  Pointer("mouseup 1");
  auto moved = [&](const WindowShot& s) { return std::abs(SplitterX(s, 40, s.w / 2 - 40, list) - target) <= 8; };
  s = ShotUntil(id_, "p10_splitter.png", moved);
  EXPECT_TRUE(moved(s)) << "splitter at " << SplitterX(s, 0, s.w, list) << ", wanted near " << target;
}

}  // namespace
