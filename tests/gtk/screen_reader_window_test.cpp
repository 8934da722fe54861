// The main window as a screen reader meets it, in one launch of the program on a private X
// server with a private session bus and accessibility bus (the program's bridge on): a reader
// walking the AT-SPI tree finds the tab strip with its tab, the path bar's star and crumbs, the
// filter field named by its placeholder, the list's column headers and a row named by each entry
// of the fixture home, and the status bar; the cursor row is the focused object and the focus
// follows Down; the command palette and the select dialog appear as dialogs with their names and
// their fields focused, and leaving them gives the focus back to the cursor row.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "accessibility_buses.h"
#include "program_window_test.h"

namespace {

// The program's name on the desktop: GTK's program name, the executable's.
constexpr char kProgram[] = "MorvaneFileManager";

struct ReaderNode {
  int depth = 0;
  std::string role, name;
  bool focused = false;
};

using ReaderTree = std::vector<ReaderNode>;

// The nodes of the walk below node `at` (its whole subtree), as indexes.
std::vector<int> Below(const ReaderTree& tree, int at) {
  std::vector<int> out;
  for (int j = at + 1; j < int(tree.size()) && tree[j].depth > tree[at].depth; j++) out.push_back(j);
  return out;
}

// The first node of the role and name below `at` (-1: anywhere), -1 when there is none.
int Find(const ReaderTree& tree, const std::string& role, const std::string& name, int at = -1) {
  for (int j = at + 1; j < int(tree.size()); j++) {
    if (at >= 0 && tree[j].depth <= tree[at].depth) break;
    if (tree[j].role == role && tree[j].name == name) return j;
  }
  return -1;
}

int Focused(const ReaderTree& tree) {
  for (int j = 0; j < int(tree.size()); j++) {
    if (tree[j].focused) return j;
  }
  return -1;
}

std::string Shown(const ReaderTree& tree) {
  std::string out;
  for (const ReaderNode& n : tree) {
    out += std::string(size_t(n.depth) * 2, ' ') + n.role + " '" + n.name + "'" + (n.focused ? " focused" : "") + "\n";
  }
  return out;
}

class ScreenReaderWindow : public ProgramWindowTest {
 protected:
  ScreenReaderWindow() : ProgramWindowTest("screen_reader_window") {}

  void SetUp() override {
    ProgramWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!AccessibilityBuses::Available() || access("/usr/bin/python3", X_OK) != 0) {
      GTEST_SKIP() << "at-spi2-core or python3 is not installed";
    }
    ASSERT_TRUE(buses_.Start()) << "the private buses did not start";
  }

  // The tree as a reader walks it now (a walk that hangs ends after 60 s, empty).
  static ReaderTree Walk() {
    std::string out = ShellOut("timeout 60 /usr/bin/python3 " MVX_SOURCE_DIR "/tests/gtk/atspi_tree.py " +
                               std::string(kProgram) + " 2>/dev/null");
    ReaderTree tree;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
      std::vector<std::string> parts;
      std::istringstream fields(line);
      std::string field;
      while (std::getline(fields, field, '|')) parts.push_back(field);
      if (parts.size() < 3) continue;
      tree.push_back(
          ReaderNode{std::atoi(parts[0].c_str()), parts[1], parts[2], parts.size() > 3 && parts[3] == "focused"});
    }
    return tree;
  }

  // Walks until `done` holds of a walk (90 s at most: a loaded two-core machine starts the
  // program under the sanitizers in tens of seconds, and each walk asks the program over D-Bus
  // for every object); the last walk.
  static ReaderTree WalkUntil(const std::function<bool(const ReaderTree&)>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    ReaderTree tree = Walk();
    while (!done(tree) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      tree = Walk();
    }
    return tree;
  }

  AccessibilityBuses buses_;
};

TEST_F(ScreenReaderWindow, TheWindowsPartsReachAReaderAndTheFocusFollowsTheCursor) {
  std::string main = LaunchAndWait({{"NO_AT_BRIDGE", nullptr}});
  ASSERT_FALSE(main.empty()) << "no window appeared";
  const std::vector<std::string> entries = {"..",         "docs",     "music",      "photos",
                                            "budget.csv", "notes.md", "report.txt", "todo.txt"};
  ReaderTree tree = WalkUntil([&](const ReaderTree& t) {
    int list = Find(t, "table", "home");
    // The view has the keyboard until the bridge has told which of its nodes has the focus.
    return list >= 0 && Find(t, "table row", "todo.txt", list) >= 0 && Focused(t) > list;
  });
  int list = Find(tree, "table", "home");
  ASSERT_GE(list, 0) << "the file list, named by its tab\n" << Shown(tree);

  // The chrome around the list.
  int tabs = Find(tree, "page tab list", "");
  ASSERT_GE(tabs, 0) << Shown(tree);
  EXPECT_GE(Find(tree, "page tab", "home", tabs), 0) << Shown(tree);
  int bar = Find(tree, "tool bar", "Path bar");
  ASSERT_GE(bar, 0) << Shown(tree);
  for (const char* button : {"Favorites", "Parent directory", "home"}) {
    EXPECT_GE(Find(tree, "push button", button, bar), 0) << button << "\n" << Shown(tree);
  }
  EXPECT_GE(Find(tree, "entry", "/ to search", bar), 0) << "the filter field by its placeholder\n" << Shown(tree);
  int status = -1;
  for (int j = 0; j < int(tree.size()); j++) {
    if (tree[j].role == "status bar") status = j;
  }
  ASSERT_GE(status, 0) << Shown(tree);
  EXPECT_NE(tree[status].name.find("4"), std::string::npos) << "the counts of the four files: " << tree[status].name;

  // The list: its headers, then one row per entry in the list's order, each by its name.
  for (const char* header : {"Name", "Size", "Type", "Date"}) {
    EXPECT_GE(Find(tree, "column header", header, list), 0) << header << "\n" << Shown(tree);
  }
  std::vector<std::string> rows;
  for (int j : Below(tree, list)) {
    if (tree[j].role == "table row" && !tree[j].name.empty()) rows.push_back(tree[j].name);
  }
  EXPECT_EQ(rows, entries) << Shown(tree);

  // The cursor row has the focus, and the focus follows the cursor.
  int focused = Focused(tree);
  ASSERT_GE(focused, 0) << Shown(tree);
  ASSERT_EQ(tree[focused].role, "table row") << Shown(tree);
  size_t at = std::find(entries.begin(), entries.end(), tree[focused].name) - entries.begin();
  ASSERT_LT(at + 1, entries.size()) << tree[focused].name;
  const std::string next = entries[at + 1];
  Keys(main, "Down");
  tree = WalkUntil([&](const ReaderTree& t) { return Focused(t) >= 0 && t[Focused(t)].name == next; });
  ASSERT_GE(Focused(tree), 0) << Shown(tree);
  EXPECT_EQ(tree[Focused(tree)].name, next) << "the focus after Down\n" << Shown(tree);

  // The palette: a dialog of its own with its field focused and its results.
  Keys(main, "ctrl+k");
  tree = WalkUntil([](const ReaderTree& t) {
    int palette = Find(t, "dialog", "Command Palette");
    return palette >= 0 && Focused(t) >= 0 && t[Focused(t)].name == "Type to search";
  });
  int palette = Find(tree, "dialog", "Command Palette");
  ASSERT_GE(palette, 0) << Shown(tree);
  int field = Find(tree, "entry", "Type to search", palette);
  ASSERT_GE(field, 0) << Shown(tree);
  EXPECT_TRUE(tree[field].focused) << Shown(tree);
  int results = Find(tree, "list box", "", palette);
  ASSERT_GE(results, 0) << Shown(tree);
  EXPECT_GE(Find(tree, "list item", "New Tab", results), 0) << Shown(tree);
  Keys(main, "Escape");
  tree = WalkUntil([&](const ReaderTree& t) { return Find(t, "dialog", "Command Palette") < 0 && Focused(t) >= 0; });
  EXPECT_LT(Find(tree, "dialog", "Command Palette"), 0) << Shown(tree);
  ASSERT_GE(Focused(tree), 0) << Shown(tree);
  EXPECT_EQ(tree[Focused(tree)].name, next) << "the focus back on the cursor row\n" << Shown(tree);

  // A dialog: named by its title, its heading, field and buttons inside, the field focused.
  Keys(main, "KP_Add");
  tree = WalkUntil([](const ReaderTree& t) {
    int dialog = Find(t, "dialog", "Select");
    return dialog >= 0 && Focused(t) > dialog && Find(t, "push button", "Cancel", dialog) >= 0;
  });
  int dialog = Find(tree, "dialog", "Select");
  ASSERT_GE(dialog, 0) << Shown(tree);
  EXPECT_GE(Find(tree, "heading", "Select", dialog), 0) << Shown(tree);
  EXPECT_GE(Find(tree, "push button", "Cancel", dialog), 0) << Shown(tree);
  EXPECT_GE(Find(tree, "push button", "Select", dialog), 0) << Shown(tree);
  int inDialog = Focused(tree);
  ASSERT_GE(inDialog, 0) << Shown(tree);
  EXPECT_EQ(tree[inDialog].role, "entry") << Shown(tree);
  std::vector<int> inside = Below(tree, dialog);
  EXPECT_NE(std::find(inside.begin(), inside.end(), inDialog), inside.end()) << Shown(tree);
  Keys(main, "Escape");
  tree = WalkUntil([](const ReaderTree& t) { return Find(t, "dialog", "Select") < 0; });
  EXPECT_LT(Find(tree, "dialog", "Select"), 0) << Shown(tree);
}

}  // namespace
