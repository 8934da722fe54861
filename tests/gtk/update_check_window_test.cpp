// Check for Updates asked for by hand in the program's real window on a private X server, driven
// by real key presses (xdotool) through the command palette: when the update site cannot be
// reached, or none is configured, the window says that it could not check. What the window shows
// is read from the program's layout dump; screenshots are kept in "update_check_window".

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "gtk/layout_boxes.h"
#include "program_window_test.h"

namespace update_check_window_test {

class UpdateCheckWindow : public ProgramWindowTest {
 protected:
  UpdateCheckWindow() : ProgramWindowTest("update_check_window") {}

  bool Shows(const std::string& text) const {
    return !BoxesWithText(LastLayoutFramesOfAllWindows(dump_), text).empty();
  }

  std::string dump_;
};

TEST_F(UpdateCheckWindow, ACheckByHandThatCannotReachTheSiteSaysSo) {
  struct Case {
    const char* what;
    const char* site;  // MVX_UPDATE_SITE
    const char* shot;
  } cases[] = {
      {"unreachable", "https://127.0.0.1:9/", "unreachable.png"},
      // Not https: no address is asked at all.
      {"not https", "http://127.0.0.1:9/", "not_https.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dump_ = fx_.root / (std::string(c.shot) + ".layout.txt");
    std::string main = LaunchAndWait({{"VORN_LAYOUT_DUMP", dump_.c_str()}, {"MVX_UPDATE_SITE", c.site}});
    ASSERT_FALSE(main.empty()) << "no window appeared";
    ASSERT_TRUE(Eventually([&] { return Shows("report.txt"); })) << "the listing";
    Keys(main, "ctrl+k");
    ASSERT_TRUE(Eventually([&] { return Shows("Esc"); })) << "the palette opened";
    Type(main, "Check for Updates");
    Keys(main, "Return");
    EXPECT_TRUE(Eventually([&] { return Shows("Could not check for updates"); }))
        << "the window never said that it could not check";
    Shot(main, c.shot);
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
}

// The same from a text window's own palette: the text window says it.
TEST_F(UpdateCheckWindow, ACheckByHandFromATextWindowSaysSoThere) {
  std::ofstream(fx_.home + "/letter.txt") << "Dear reader,\n";
  dump_ = fx_.root / "layout.txt";
  std::string main = LaunchAndWait({{"VORN_LAYOUT_DUMP", dump_.c_str()}, {"MVX_UPDATE_SITE", "http://127.0.0.1:9/"}});
  ASSERT_FALSE(main.empty()) << "no window appeared";
  std::string text = OpenFromList(main, "let", "F4", "letter.txt");
  ASSERT_FALSE(text.empty()) << "no text window appeared";
  Keys(text, "ctrl+k");
  ASSERT_TRUE(Eventually([&] { return Shows("Esc"); })) << "the palette opened";
  Type(text, "Check for Updates");
  Keys(text, "Return");
  EXPECT_TRUE(Eventually([&] { return Shows("Could not check for updates"); }))
      << "the window never said that it could not check";
  Shot(text, "text_window.png");
}

}  // namespace update_check_window_test
