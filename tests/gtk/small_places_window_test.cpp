// The small places in the program's real window on a private X server: Ctrl+K "Show Environment
// Variables" lists HOME and a variable the test gave the program.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gtk/layout_boxes.h"
#include "program_window_test.h"

namespace {

class SmallPlacesWindow : public ProgramWindowTest {
 protected:
  SmallPlacesWindow() : ProgramWindowTest("small_places_window") {}

  std::string Launch(std::vector<std::pair<const char*, const char*>> env = {}) {
    dump_ = fx_.root / "layout.txt";
    env.push_back({"VORN_LAYOUT_DUMP", dump_.c_str()});
    return LaunchAndWait(env);
  }
  std::vector<LayoutBox> Boxes() const { return LastLayoutFrame(dump_); }
  bool Shows(const std::string& text) const { return !BoxesWithText(Boxes(), text).empty(); }
  void RunPaletteCommand(const std::string& main, const std::string& title) {
    Keys(main, "ctrl+k");
    ASSERT_TRUE(Eventually([&] { return Shows(title); })) << "the palette offers " << title;
    Type(main, title);
    Keys(main, "Return");
  }

  std::string dump_;
};

TEST_F(SmallPlacesWindow, PaletteShowsTheEnvironment) {
  std::string main = Launch({{"MVX_PLACE_PROBE", "probe-value"}});
  ASSERT_FALSE(main.empty()) << "no window appeared";
  RunPaletteCommand(main, "Show Environment Variables");
  EXPECT_TRUE(Eventually([&] { return Shows("Environment variable") && Shows("HOME"); })) << "the place lists HOME";
  EXPECT_TRUE(Eventually([&] { return Shows("MVX_PLACE_PROBE"); })) << "and the program's own variables";
  Shot(main, "environment.png");
}

}  // namespace
