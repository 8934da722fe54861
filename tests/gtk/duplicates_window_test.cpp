// The duplicate finder in the program's real window on a private X server, driven by real key
// presses and clicks (xdotool): in a fixture home with two pairs of copies, Ctrl+K "Find
// Duplicates" opens the window titled "Find duplicates - <home>" that lists both groups; a
// group's header collapses its rows on a click; Escape closes the window; "Mark All But Newest"
// marks the older copy of each pair and the delete button counts them; running the command again
// brings the same window back; Delete first asks, and Escape answers it keeping every file; with
// one kept copy edited, Delete and "Delete for Good" remove the other pair's copy, keep the edited
// one's partner, close the window and the file manager's window says so. The
// window is kept as a screenshot in "duplicates_window".

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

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

// Sets a file's times to the fixture's moment plus `offset` seconds.
void StampFile(const std::string& path, int offset) {
  timespec times[2] = {{FileListFixture::kTime + offset, 0}, {FileListFixture::kTime + offset, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

TEST_F(DuplicatesWindow, FindDuplicatesMarksAllButTheNewestAndDeletesWhatIsStillACopy) {
  // Two groups of two: the copies in docs are the older ones.
  std::ofstream(fx_.home + "/twin-a.dat") << "the same sixteen";
  std::ofstream(fx_.home + "/docs/twin-b.dat") << "the same sixteen";
  std::ofstream(fx_.home + "/pair-a.dat") << "another pair of bytes";
  std::ofstream(fx_.home + "/docs/pair-b.dat") << "another pair of bytes";
  StampFile(fx_.home + "/twin-a.dat", 600);
  StampFile(fx_.home + "/pair-a.dat", 600);
  StampFile(fx_.home + "/docs/twin-b.dat", 0);
  StampFile(fx_.home + "/docs/pair-b.dat", 0);
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  RunPaletteCommand(main, "Find Duplicates");
  std::string dup = WindowTitled("Find duplicates - " + fx_.home);
  ASSERT_FALSE(dup.empty()) << "the duplicates window";
  ASSERT_TRUE(Eventually([&] { return DupShows("2 copies, 16 B each") && DupShows("2 copies, 21 B each"); }))
      << "both groups";
  EXPECT_TRUE(DupShows("twin-a.dat") && DupShows("docs/twin-b.dat") && DupShows("docs/pair-b.dat"));
  EXPECT_TRUE(Eventually([&] { return DupShows("Close") && DupShows("Delete"); })) << "the scan ended";

  // The group header collapses its rows.
  ASSERT_TRUE(ClickDupText(dup, "2 copies, 16 B each"));
  EXPECT_TRUE(Eventually([&] { return !DupShows("twin-a.dat") && DupShows("pair-a.dat"); }));
  // Escape closes the window; the command opens it afresh.
  Keys(dup, "Escape");
  ASSERT_TRUE(Eventually([&] { return TitleOf(dup).empty(); })) << "Escape closes the window";
  RunPaletteCommand(main, "Find Duplicates");
  dup = WindowTitled("Find duplicates - " + fx_.home);
  ASSERT_FALSE(dup.empty());
  ASSERT_TRUE(Eventually([&] { return DupShows("twin-a.dat") && DupShows("Close"); }));

  ASSERT_TRUE(ClickDupText(dup, "Mark All But Newest"));
  ASSERT_TRUE(Eventually([&] { return DupShows("Delete 2") && DupShows("2 files marked, 37 B"); }));
  EXPECT_TRUE(DupShows("2 copies, 16 B each, 1 marked"));
  Shot(dup, "duplicates.png");
  // Running the command again brings the same window back.
  RunPaletteCommand(main, "Find Duplicates");
  EXPECT_EQ(WindowTitled("Find duplicates - " + fx_.home), dup);
  std::string all = ShellOut(Display() + "xdotool search --onlyvisible --name 'Find duplicates' 2>/dev/null");
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 1) << all;

  // The kept copy of one pair changes before Delete: its partner stays, the other pair's goes.
  // Delete asks first: the files go for good, not to Trash. Escape keeps them and the window.
  struct stat st;
  ASSERT_TRUE(ClickDupText(dup, "Delete 2"));
  ASSERT_TRUE(Eventually([&] { return AnyTextStartsWith(DupBoxes(), "Delete 2 files for good?"); })) << "the question";
  EXPECT_TRUE(DupShows("Keep Files") && DupShows("Delete for Good"));
  Keys(dup, "Escape");
  ASSERT_TRUE(Eventually([&] { return DupShows("Delete 2") && !DupShows("Delete for Good"); }))
      << "Escape answers the question";
  EXPECT_FALSE(TitleOf(dup).empty()) << "and keeps the window";
  EXPECT_EQ(stat((fx_.home + "/docs/pair-b.dat").c_str(), &st), 0) << "nothing deleted without the answer";

  std::ofstream(fx_.home + "/twin-a.dat") << "edited sixteen!!";
  ASSERT_TRUE(ClickDupText(dup, "Delete 2"));
  ASSERT_TRUE(Eventually([&] { return DupShows("Delete for Good"); }));
  ASSERT_TRUE(ClickDupText(dup, "Delete for Good"));
  EXPECT_TRUE(Eventually([&] { return TitleOf(dup).empty(); })) << "the window closes after the hand-over";
  // The dump keeps a text's first 40 bytes.
  EXPECT_TRUE(Eventually([&] { return AnyTextStartsWith(MainBoxes(), "1 duplicate was not deleted: the other"); }))
      << "the notice in the file manager's window";
  EXPECT_TRUE(Eventually([&] { return stat((fx_.home + "/docs/pair-b.dat").c_str(), &st) != 0; })) << "deleted";
  EXPECT_EQ(stat((fx_.home + "/docs/twin-b.dat").c_str(), &st), 0) << "kept: its copy changed";
  EXPECT_EQ(stat((fx_.home + "/pair-a.dat").c_str(), &st), 0);
  EXPECT_EQ(stat((fx_.home + "/twin-a.dat").c_str(), &st), 0);
}

// Ctrl+Q in the file manager's window with a duplicates window open closes both and ends the program
// with a clean status (a crash or a sanitizer report in the closing would not).
TEST_F(DuplicatesWindow, QuittingWithTheWindowOpenEndsTheProgramCleanly) {
  std::ofstream(fx_.home + "/twin-a.dat") << "the same sixteen";
  std::ofstream(fx_.home + "/docs/twin-b.dat") << "the same sixteen";
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  RunPaletteCommand(main, "Find Duplicates");
  std::string dup = WindowTitled("Find duplicates - " + fx_.home);
  ASSERT_FALSE(dup.empty()) << "the duplicates window";
  ASSERT_TRUE(Eventually([&] { return DupShows("2 copies, 16 B each") && DupShows("Close"); }));
  Keys(main, "ctrl+q");
  int status = -1;
  bool ended = Eventually([&] { return waitpid(pid_, &status, WNOHANG) == pid_; });
  if (ended) pid_ = -1;  // reaped: nothing left for the tear-down to stop
  ASSERT_TRUE(ended) << "the program ended";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a clean exit, status " << status;
}

}  // namespace
