// The duplicate finder in the program's real window on a private X server, driven by real key
// presses and clicks (xdotool): in a fixture home with two copies of one file, Ctrl+K "Find
// Duplicates" opens the window titled "Find duplicates - <home>" that lists their group; the
// group's header collapses its rows on a click, "Mark All But Newest" marks one copy and the
// delete button counts it; running the command again brings the same window back; Escape closes
// it. The window is kept as a screenshot in "duplicates_window".

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "gtk/window_frames.h"
#include "program_window_test.h"

namespace {

class DuplicatesWindow : public ProgramWindowTest {
 protected:
  DuplicatesWindow() : ProgramWindowTest("duplicates_window", kW + 1000, kH + 200) {}

  std::string Launch() {
    dump_ = fx_.root / "layout.txt";
    return LaunchAndWait({{"VORN_LAYOUT_DUMP", dump_.c_str()}});
  }
  std::vector<LayoutBox> DupBoxes() const { return LastFrameOfView(dump_, "900x"); }
  std::vector<LayoutBox> MainBoxes() const { return LastFrameOfView(dump_, "800x600"); }
  bool DupShows(const std::string& text) const { return !BoxesWithText(DupBoxes(), text).empty(); }
  void RunPaletteCommand(const std::string& main, const std::string& title) {
    Keys(main, "ctrl+k");
    ASSERT_TRUE(Eventually([&] { return !BoxesWithText(MainBoxes(), title).empty(); }))
        << "the palette offers " << title;
    Type(main, title);
    Keys(main, "Return");
  }
  // Clicks the centre of the dup window's box showing the text; false when none shows it.
  bool ClickDupText(const std::string& window, const std::string& text) {
    std::vector<LayoutBox> boxes = BoxesWithText(DupBoxes(), text);
    if (boxes.empty()) return false;
    std::string out = ShellOut(Display() + "xwininfo -id " + window + " 2>/dev/null");
    size_t ax = out.find("Absolute upper-left X:"), ay = out.find("Absolute upper-left Y:");
    int ox = ax == std::string::npos ? 0 : std::atoi(out.c_str() + ax + 22);
    int oy = ay == std::string::npos ? 0 : std::atoi(out.c_str() + ay + 22);
    ClickAt(ox + int(boxes[0].CentreX()), oy + int(boxes[0].CentreY()));
    return true;
  }

  std::string dump_;
};

TEST_F(DuplicatesWindow, FindDuplicatesListsTheCopiesAndMarksAllButTheNewest) {
  std::ofstream(fx_.home + "/twin-a.dat") << "the same sixteen";
  std::ofstream(fx_.home + "/docs/twin-b.dat") << "the same sixteen";
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  RunPaletteCommand(main, "Find Duplicates");
  std::string dup = WindowTitled("Find duplicates - " + fx_.home);
  ASSERT_FALSE(dup.empty()) << "the duplicates window";
  ASSERT_TRUE(Eventually([&] { return DupShows("2 copies, 16 B each") && DupShows("twin-a.dat"); }))
      << "the group and its rows";
  EXPECT_TRUE(DupShows("docs/twin-b.dat"));
  EXPECT_TRUE(Eventually([&] { return DupShows("Close") && DupShows("Delete"); })) << "the scan ended";
  Shot(dup, "duplicates.png");

  ASSERT_TRUE(ClickDupText(dup, "Mark All But Newest"));
  EXPECT_TRUE(Eventually([&] { return DupShows("Delete 1") && DupShows("1 file marked, 16 B"); }));
  EXPECT_TRUE(DupShows("2 copies, 16 B each, 1 marked"));

  ASSERT_TRUE(ClickDupText(dup, "2 copies, 16 B each, 1 marked"));
  EXPECT_TRUE(Eventually([&] { return !DupShows("twin-a.dat"); })) << "the header collapses its rows";

  // The command again brings the same window back instead of a second one.
  Keys(main, "Escape");
  RunPaletteCommand(main, "Find Duplicates");
  std::string again = WindowTitled("Find duplicates - " + fx_.home);
  EXPECT_EQ(again, dup);
  std::string all = ShellOut(Display() + "xdotool search --onlyvisible --name 'Find duplicates' 2>/dev/null");
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 1) << all;

  Keys(dup, "Escape");
  EXPECT_TRUE(Eventually([&] { return TitleOf(dup).empty(); })) << "Escape closes the window";
  struct stat st;
  EXPECT_EQ(stat((fx_.home + "/twin-a.dat").c_str(), &st), 0) << "nothing was deleted";
}

}  // namespace
