// The program on a private X server, in the fixture home, making and renaming entries with real
// key presses (xdotool), each result read from the disk: typing "rep" marks report.txt, F2 opens
// the editor in its row with "report" selected, so that typing "summary" and Enter renames it
// summary.txt; F2, typing and Escape rename nothing; "bud" and Shift+Down mark budget.csv and
// notes.md, F2 renames the first, Enter moves the editor to the second, Enter renames it too;
// the keys the settings bind to new-file and new-directory open the small dialog, where typing
// and Enter make the entry, and the new entry is the selected row: F2 right after renames it.
// Screenshots of each step are kept among the test artefacts, in "entry_window".

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "gtk/layout_boxes.h"
#include "program_window_test.h"

namespace {

bool OnDisk(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class EntryWindow : public ProgramWindowTest {
 protected:
  EntryWindow() : ProgramWindowTest("entry_window") {}

  void SetUp() override {
    ProgramWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The fixture's settings with two more keys: the commands have none by default.
    std::ofstream(fx_.data + "/MorvaneFileManager/settings.txt")
        << "KeyBindings [\n\t[\n\t\tCommand = new-file\n\t\tKeys = f7\n\t]\n\t[\n\t\tCommand = new-directory\n"
        << "\t\tKeys = f8\n\t]\n]\n";
  }
  std::string Home(const std::string& name) const { return fx_.home + "/" + name; }
  // Types a name into whatever has the keyboard and confirms it.
  void Enter(const std::string& window, const std::string& text) {
    Type(window, text);
    Keys(window, "Return");
  }
  // Waits until the entry is there (or gone), keeping a screenshot of the moment.
  bool AppearsOnDisk(const std::string& window, const char* shot, const std::string& path, bool there = true) {
    bool ok = Eventually([&] { return OnDisk(path) == there; });
    Shot(window, shot);
    return ok;
  }
};

TEST_F(EntryWindow, F2RenamesInPlaceAndTheBoundKeysMakeNewEntries) {
  std::string dump = fx_.root / "layout.txt";
  std::string id = LaunchAndWait({{"VORN_LAYOUT_DUMP", dump.c_str()}});
  ASSERT_FALSE(id.empty()) << "no window appeared";
  // Keys typed before the listing is shown find no row to mark: wait for its row, however long a
  // loaded machine takes to draw it.
  ASSERT_TRUE(Eventually([&] { return !BoxesWithText(LastLayoutFrame(dump), "report.txt").empty(); }))
      << "the listing never showed report.txt";

  // 1. "rep" marks report.txt; F2 selects "report", which typing replaces; Enter renames.
  Type(id, "rep");
  Keys(id, "F2");
  Enter(id, "summary");
  ASSERT_TRUE(AppearsOnDisk(id, "1_renamed.png", Home("summary.txt"))) << "the stem was not what typing replaced";
  EXPECT_FALSE(OnDisk(Home("report.txt")));

  // 2. F2 again on the same row, typing, Escape: nothing is renamed.
  Keys(id, "F2");
  Type(id, "nothing");
  Keys(id, "Escape");
  Shot(id, "2_escape.png");

  // 3. Two marked rows: the editor visits one after the other.
  Type(id, "bud");
  Keys(id, "shift+Down");
  Keys(id, "F2");
  Enter(id, "b2");
  ASSERT_TRUE(AppearsOnDisk(id, "3_first_of_two.png", Home("b2.csv")));
  Enter(id, "n2");
  ASSERT_TRUE(AppearsOnDisk(id, "4_second_of_two.png", Home("n2.md")));
  EXPECT_FALSE(OnDisk(Home("budget.csv")));
  EXPECT_FALSE(OnDisk(Home("notes.md")));

  // The Escape of step 2 left its row alone (checked only now, after later keys were handled).
  EXPECT_TRUE(OnDisk(Home("summary.txt")));
  EXPECT_FALSE(OnDisk(Home("nothing.txt")));
  EXPECT_FALSE(OnDisk(Home("nothing")));

  // 4. The new-file key: the dialog proposes "file.txt" with "file" selected.
  Keys(id, "F7");
  Enter(id, "fresh");
  ASSERT_TRUE(AppearsOnDisk(id, "5_new_file.png", Home("fresh.txt")));
  EXPECT_FALSE(IsFolder(Home("fresh.txt")));
  // It is the selected row: F2 renames it.
  Keys(id, "F2");
  Enter(id, "fresher");
  ASSERT_TRUE(AppearsOnDisk(id, "6_new_file_renamed.png", Home("fresher.txt")));
  EXPECT_FALSE(OnDisk(Home("fresh.txt")));

  // 5. The new-directory key: "New folder" wholly selected, replaced by what is typed.
  Keys(id, "F8");
  Enter(id, "Projects");
  ASSERT_TRUE(AppearsOnDisk(id, "7_new_folder.png", Home("Projects")));
  EXPECT_TRUE(IsFolder(Home("Projects")));
  Keys(id, "F2");
  Enter(id, "Plans");
  ASSERT_TRUE(AppearsOnDisk(id, "8_new_folder_renamed.png", Home("Plans")));
  EXPECT_TRUE(IsFolder(Home("Plans")));
}

}  // namespace
