// The program on a private X server in the fixture home (with "target" and three .log files
// added), acting on the selection with real keys and clicks (xdotool), each result read from the
// disk or the clipboard: keypad + and "*.txt" Enter mark the .txt rows, Ctrl+C, into "target",
// Ctrl+V copies exactly them; Shift+Delete puts budget.csv into $XDG_DATA_HOME/Trash (file and
// information file); a right click on notes.md and "Permanently Delete" in the menu remove it
// without the trash; Ctrl+Shift+C puts the quoted path on the clipboard (read with xclip);
// Ctrl+M, "[N]_[C]" and Enter rename the three .log files, and "Undo Multi-Rename" from the
// palette (Ctrl+K) gives them their names back. Clicks are aimed with the program's layout dump;
// screenshots of each step are kept in "selection_window".

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "gtk/layout_boxes.h"
#include "program_window_test.h"

namespace {

bool ExistsOnDisk(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

class SelectionWindow : public ProgramWindowTest {
 protected:
  SelectionWindow() : ProgramWindowTest("selection_window") {}

  void SetUp() override {
    ProgramWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    mkdir(Home("target").c_str(), 0755);
    for (const char* f : {"x1.log", "x2.log", "x3.log"}) std::ofstream(Home(f)) << f;
    // The trash of the test's own data folder, on the file system of the home.
    xdg_ = fx_.root / "xdg";
    dump_ = fx_.root / "layout.txt";
    mkdir(xdg_.c_str(), 0700);
  }
  std::string Home(const std::string& name) const { return fx_.home + "/" + name; }
  std::string Launch() {
    std::string id =
        LaunchAndWait({{"XDG_DATA_HOME", xdg_.c_str()}, {"GIO_USE_VFS", "local"}, {"VORN_LAYOUT_DUMP", dump_.c_str()}});
    // The listing's first frame.
    if (!id.empty()) Eventually([&] { return Named("report.txt") != nullptr; });
    return id;
  }
  // Lets type-to-select forget what was typed before (it joins keys within a second).
  static void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(1200)); }
  // The box of the last frame with exactly that text; empty text when there is none.
  std::unique_ptr<LayoutBox> Named(const std::string& text) {
    for (const LayoutBox& b : LastLayoutFrame(dump_)) {
      if (b.text == text) return std::make_unique<LayoutBox>(b);
    }
    return nullptr;
  }
  std::string Clipboard() {
    return ShellOut("DISPLAY=" + x_.Display() + " timeout 10 xclip -o -selection clipboard 2>/dev/null");
  }

  std::string xdg_, dump_;
};

TEST_F(SelectionWindow, APatternMarksTheRowsThatAreCopiedAndShiftDeleteTrashes) {
  std::string id = Launch();
  ASSERT_FALSE(id.empty()) << "no window appeared";

  // 1. Keypad + opens the prompt; "*.txt" replaces the proposed pattern; Enter marks.
  Keys(id, "KP_Add");
  Eventually([&] { return Named("Select") != nullptr; });
  Type(id, "*.txt");
  Keys(id, "Return");
  Shot(id, "1_marked.png");
  // 2. Copied, then pasted inside "target".
  Keys(id, "ctrl+c");
  Pause();
  Type(id, "target");
  Keys(id, "Return");
  ASSERT_TRUE(Eventually([&] { return Named("..") != nullptr && Named("report.txt") == nullptr; }))
      << "target did not open";
  Keys(id, "ctrl+v");
  ASSERT_TRUE(Eventually([&] {
    return ExistsOnDisk(Home("target/report.txt")) && ExistsOnDisk(Home("target/todo.txt"));
  })) << "the marked .txt files were not pasted";
  Shot(id, "2_pasted.png");
  EXPECT_FALSE(ExistsOnDisk(Home("target/notes.md")));
  EXPECT_FALSE(ExistsOnDisk(Home("target/budget.csv")));
  EXPECT_TRUE(ExistsOnDisk(Home("report.txt"))) << "a copy keeps its source";

  // 3. Back in the home, Shift+Delete on budget.csv moves it to the trash.
  Keys(id, "BackSpace");
  ASSERT_TRUE(Eventually([&] { return Named("budget.csv") != nullptr; }));
  Pause();
  Type(id, "bud");
  Keys(id, "shift+Delete");
  ASSERT_TRUE(Eventually([&] { return !ExistsOnDisk(Home("budget.csv")); })) << "budget.csv is still there";
  Shot(id, "3_trashed.png");
  EXPECT_TRUE(ExistsOnDisk(xdg_ + "/Trash/files/budget.csv"));
  EXPECT_TRUE(ExistsOnDisk(xdg_ + "/Trash/info/budget.csv.trashinfo"));
}

TEST_F(SelectionWindow, TheMenuDeletesPermanentlyAndCopyAsPathQuotes) {
  std::string id = Launch();
  ASSERT_FALSE(id.empty()) << "no window appeared";

  // 1. A right click on notes.md opens the menu there; "Permanently Delete" removes the file.
  std::unique_ptr<LayoutBox> notes = Named("notes.md");
  ASSERT_NE(notes, nullptr);
  Pointer("mousemove --sync " + std::to_string(int(notes->CentreX())) + " " + std::to_string(int(notes->CentreY())));
  Pointer("click 3");
  ASSERT_TRUE(Eventually([&] { return Named("Permanently Delete") != nullptr; })) << "no menu opened";
  Shot(id, "1_menu.png");
  std::unique_ptr<LayoutBox> item = Named("Permanently Delete");
  ASSERT_NE(item, nullptr);
  ClickAt(int(item->CentreX()), int(item->CentreY()));
  ASSERT_TRUE(Eventually([&] { return !ExistsOnDisk(Home("notes.md")); })) << "notes.md is still there";
  Shot(id, "2_deleted.png");
  EXPECT_FALSE(ExistsOnDisk(xdg_ + "/Trash/files/notes.md")) << "not through the trash";
  EXPECT_TRUE(ExistsOnDisk(Home("todo.txt")));

  // 2. Ctrl+Shift+C on report.txt: its path, quoted, on the clipboard.
  Pause();
  Type(id, "rep");
  Keys(id, "ctrl+shift+c");
  std::string expected = "\"" + Home("report.txt") + "\"";
  EXPECT_TRUE(Eventually([&] { return Clipboard() == expected; })) << Clipboard();
}

TEST_F(SelectionWindow, MultiRenameRenamesThreeFilesAndUndoPutsThemBack) {
  std::string id = Launch();
  ASSERT_FALSE(id.empty()) << "no window appeared";

  Keys(id, "KP_Add");
  Eventually([&] { return Named("Select") != nullptr; });
  Type(id, "*.log");
  Keys(id, "Return");
  // The name mask has the keyboard with "[N]" selected: typing replaces it.
  Keys(id, "ctrl+m");
  ASSERT_TRUE(Eventually([&] { return Named("Rename 3 items") != nullptr; })) << "the tool did not open";
  Type(id, "[N]_[C]");
  ASSERT_TRUE(Eventually([&] { return Named("x3_3.log") != nullptr; })) << "the preview did not follow";
  Shot(id, "1_preview.png");
  Keys(id, "Return");
  ASSERT_TRUE(Eventually([&] {
    return ExistsOnDisk(Home("x1_1.log")) && ExistsOnDisk(Home("x2_2.log")) && ExistsOnDisk(Home("x3_3.log"));
  })) << "the files were not renamed";
  EXPECT_FALSE(ExistsOnDisk(Home("x1.log")));
  Shot(id, "2_renamed.png");

  Keys(id, "ctrl+k");
  Type(id, "Undo Multi-Rename");
  Keys(id, "Return");
  ASSERT_TRUE(Eventually([&] {
    return ExistsOnDisk(Home("x1.log")) && ExistsOnDisk(Home("x2.log")) && ExistsOnDisk(Home("x3.log"));
  })) << "undo did not restore the names";
  EXPECT_FALSE(ExistsOnDisk(Home("x2_2.log")));
  Shot(id, "3_undone.png");
}

}  // namespace
