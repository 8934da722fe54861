// The PATH and Recycle Bin places in the program's real window on a private X server, reached
// from the palette (Ctrl+K) as a user reaches them. PATH, set by the test, lists its folders with a
// missing one marked, and Enter opens the folder of the first row. The Recycle Bin, over the
// desktop trash of a data folder of the test's own: a file Shift+Delete put in the trash is listed
// with the folder it came from; the menu's Restore puts it back; a restore over a file made since
// is refused with a message and replaces nothing; Shift+Delete in the bin asks before anything is
// deleted for good, and the answer deletes it from the trash.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gtk/layout_boxes.h"
#include "program_window_test.h"

namespace {

class PathRecycleBinWindow : public ProgramWindowTest {
 protected:
  PathRecycleBinWindow() : ProgramWindowTest("path_recycle_bin_window") {}

  void SetUp() override {
    ProgramWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    xdg_ = fx_.root / "xdg";
    dump_ = fx_.root / "layout.txt";
    mkdir(xdg_.c_str(), 0700);
  }
  std::string Launch(const std::string& path) {
    std::string id = LaunchAndWait({{"XDG_DATA_HOME", xdg_.c_str()},
                                    {"GIO_USE_VFS", "local"},
                                    {"PATH", path.c_str()},
                                    {"VORN_LAYOUT_DUMP", dump_.c_str()}});
    // The listing's first frame.
    if (!id.empty()) Eventually([&] { return Shows("report.txt"); });
    return id;
  }
  std::vector<LayoutBox> Boxes() const { return LastLayoutFrame(dump_); }
  bool Shows(const std::string& text) const { return !BoxesWithText(Boxes(), text).empty(); }
  bool ShowsStart(const std::string& start) const {
    for (const LayoutBox& b : Boxes())
      if (b.text.compare(0, start.size(), start) == 0) return true;
    return false;
  }
  bool ClickText(const std::string& text, int button = 1) {
    std::vector<LayoutBox> boxes = BoxesWithText(Boxes(), text);
    if (boxes.empty()) return false;
    EXPECT_TRUE(MovePointer(x_.Display(), int(boxes.back().CentreX()), int(boxes.back().CentreY())));
    Pointer("click " + std::to_string(button));
    return true;
  }
  void RunFromPalette(const std::string& window, const std::string& title) {
    Keys(window, "ctrl+k");
    ASSERT_TRUE(Eventually([&] { return Shows("Type to search"); })) << "the palette opened";
    Type(window, title);
    ASSERT_TRUE(Eventually([&] { return Shows(title); })) << "the palette offers " << title;
    Keys(window, "Return");
    ASSERT_TRUE(Eventually([&] { return !Shows("Type to search"); })) << "the palette closed";
  }
  // Lets type-to-select forget what was typed before (it joins keys within a second).
  static void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(1200)); }
  std::string Home(const std::string& name) const { return fx_.home + "/" + name; }
  std::string Trash(const std::string& where) const { return xdg_ + "/Trash/" + where; }

  std::string xdg_, dump_;
};

TEST_F(PathRecycleBinWindow, ThePaletteShowsThePathFoldersAndEnterOpensOne) {
  std::string docs = Home("docs"), missing = fx_.root / "no-such-folder";
  std::string main = Launch(docs + ":" + missing + "::/usr/bin:/bin");
  ASSERT_FALSE(main.empty()) << "no window appeared";
  RunFromPalette(main, "Show %PATH%");
  // The layout dump keeps the start of a long text (a longer $TMPDIR makes the paths longer).
  ASSERT_TRUE(Eventually([&] {
    return Shows("Source") && Shows(LayoutDumpText(docs)) && Shows(LayoutDumpText(missing));
  })) << "the place's header and its rows";
  EXPECT_TRUE(Shows("/usr/bin"));
  EXPECT_TRUE(Shows("missing")) << "the missing folder is named so";
  EXPECT_TRUE(Shows("4 directories")) << "the empty entry is no row";
  Shot(main, "path.png");

  // The first row has the cursor: Enter opens the folder.
  Keys(main, "Return");
  ASSERT_TRUE(Eventually([&] { return Shows("chapter-01.md"); })) << "docs opened";
  Shot(main, "path_opened.png");
}

TEST_F(PathRecycleBinWindow, TheBinListsRestoresAndDeletesOnlyAfterAsking) {
  std::string main = Launch("/usr/bin:/bin");
  ASSERT_FALSE(main.empty()) << "no window appeared";

  // 1. budget.csv to the trash, then the bin shows it with the folder it came from.
  Pause();
  Type(main, "bud");
  Keys(main, "shift+Delete");
  ASSERT_TRUE(Eventually([&] { return !PathExists(Home("budget.csv")); })) << "budget.csv was not trashed";
  RunFromPalette(main, "Recycle Bin");
  ASSERT_TRUE(Eventually([&] {
    return Shows("Original location") && Shows("budget.csv") && Shows(LayoutDumpText(fx_.home));
  })) << "the bin's row with its original folder";
  EXPECT_TRUE(Shows("Deleted"));
  Shot(main, "1_bin.png");

  // 2. The menu's Restore puts it back where it was, and the bin is empty again.
  ASSERT_TRUE(ClickText("budget.csv", 3));
  ASSERT_TRUE(Eventually([&] { return Shows("Restore"); })) << "the bin's menu";
  Shot(main, "2_menu.png");
  ASSERT_TRUE(ClickText("Restore"));
  ASSERT_TRUE(Eventually([&] { return PathExists(Home("budget.csv")); })) << "budget.csv is back";
  EXPECT_EQ(ReadAll(Home("budget.csv")).size(), 2300u);
  EXPECT_TRUE(Eventually([&] { return !Shows("budget.csv") && Shows("0 items"); })) << "the bin reloaded";
  EXPECT_FALSE(PathExists(Trash("info/budget.csv.trashinfo")));

  // 3. A restore over a file made since is refused, and nothing is replaced.
  Keys(main, "alt+Left");  // back to the home folder
  ASSERT_TRUE(Eventually([&] { return Shows("todo.txt"); }));
  Pause();
  Type(main, "todo");
  Keys(main, "shift+Delete");
  ASSERT_TRUE(Eventually([&] { return !PathExists(Home("todo.txt")); })) << "todo.txt was not trashed";
  std::ofstream(Home("todo.txt")) << "written since";
  RunFromPalette(main, "Recycle Bin");
  ASSERT_TRUE(Eventually([&] { return Shows("todo.txt"); }));
  ASSERT_TRUE(ClickText("todo.txt", 3));
  ASSERT_TRUE(Eventually([&] { return Shows("Restore"); }));
  ASSERT_TRUE(ClickText("Restore"));
  ASSERT_TRUE(Eventually([&] { return ShowsStart("Could not restore todo.txt: "); })) << "the refusal's message";
  Shot(main, "3_refused.png");
  EXPECT_EQ(ReadAll(Home("todo.txt")), "written since");
  EXPECT_TRUE(PathExists(Trash("files/todo.txt")));

  // 4. Shift+Delete in the bin asks; only the answer deletes the item from the trash.
  ASSERT_TRUE(ClickText("todo.txt"));
  Keys(main, "shift+Delete");
  ASSERT_TRUE(Eventually([&] { return Shows("Delete permanently") && Shows("Delete"); })) << "the question";
  Shot(main, "4_question.png");
  EXPECT_TRUE(PathExists(Trash("files/todo.txt"))) << "nothing deleted before the answer";
  ASSERT_TRUE(ClickText("Delete"));
  ASSERT_TRUE(Eventually([&] { return !PathExists(Trash("files/todo.txt")); })) << "deleted from the trash";
  EXPECT_FALSE(PathExists(Trash("info/todo.txt.trashinfo")));
  EXPECT_EQ(ReadAll(Home("todo.txt")), "written since");
  EXPECT_TRUE(Eventually([&] { return Shows("0 items"); }));
  Shot(main, "5_deleted.png");
}

}  // namespace
