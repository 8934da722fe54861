// Files inside an archive in the program's real window on a private X server, driven by real key
// presses (xdotool): Enter on a zip in the fixture home lists its members, and F3 on a text member
// shows its text in a text window as F3 on a local file does, while the main window's status bar
// stops saying "downloading..." once the member is out. What the windows show is read from the
// program's layout dump; screenshots are kept in "archive_view_window".

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "gtk/layout_boxes.h"
#include "program_window_test.h"

namespace archive_view_window_test {

class ArchiveViewWindow : public ProgramWindowTest {
 protected:
  ArchiveViewWindow() : ProgramWindowTest("archive_view_window") {}

  bool Shows(const std::string& text) const {
    return !BoxesWithText(LastLayoutFramesOfAllWindows(dump_), text).empty();
  }
  // Whether any open window's newest frame holds a text that contains `part`.
  bool ShowsPart(const std::string& part) const {
    for (const LayoutBox& b : LastLayoutFramesOfAllWindows(dump_)) {
      if (b.text.find(part) != std::string::npos) return true;
    }
    return false;
  }

  std::string dump_;
};

TEST_F(ArchiveViewWindow, F3OnAZipMemberShowsItsTextAndTheStatusClears) {
  std::string src = fx_.root / "src";
  ASSERT_EQ(mkdir(src.c_str(), 0755), 0);
  std::ofstream(src + "/inside.txt") << "The member's own words.\n";
  std::string zip = fx_.home + "/bundle.zip";
  ASSERT_EQ(std::system(("cd '" + src + "' && zip -q '" + zip + "' inside.txt").c_str()), 0);

  dump_ = fx_.root / "layout.txt";
  std::string main = LaunchAndWait({{"VORN_LAYOUT_DUMP", dump_.c_str()}});
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(Eventually([&] { return Shows("bundle.zip"); })) << "the fixture home is listed";

  // "bun" marks the zip; Enter lists its members.
  Type(main, "bun");
  Keys(main, "Return");
  ASSERT_TRUE(Eventually([&] { return Shows("inside.txt"); })) << "the zip's member is listed";
  Shot(main, "1_members.png");

  // F3 on the member (the row under ".."): a text window shows its text, and the status bar no
  // longer waits on it.
  Keys(main, "Down");
  Keys(main, "F3");
  std::string text = WindowTitled("inside.txt");
  ASSERT_FALSE(text.empty()) << "no window shows the member";
  EXPECT_TRUE(Eventually([&] { return ShowsPart("The member's own words."); })) << "the member's text is shown";
  Shot(text, "2_member_text.png");
  EXPECT_TRUE(Eventually([&] { return !Shows("downloading..."); })) << "the status bar still says downloading...";
}

}  // namespace archive_view_window_test
