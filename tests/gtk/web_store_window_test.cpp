// Adding a pixeldrain store in the program's real window on a private X server, driven with real
// key presses and clicks (xdotool), against the pixeldrain stand-in on 127.0.0.1 (the program's
// MVX_PIXELDRAIN_API names it): a bound key opens the chooser, "pixeldrain" and Enter open the
// dialog, the keys fill it and Enter saves the store once its key is checked; Alt+Home lists the
// store and a double click on its row shows its files. Screenshots go to "web_store".

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "gtk/layout_boxes.h"
#include "program_window_test.h"
#include "test_str.h"
#include "web_store_stand_ins.h"

namespace {

class WebStoreWindow : public ProgramWindowTest {
 protected:
  WebStoreWindow() : ProgramWindowTest("web_store") {}

  std::string Launch(const std::string& origin) {
    dump_ = fx_.root / "layout.txt";
    origin_ = origin;
    std::ofstream(fx_.data + "/MorvaneFileManager/settings.txt")
        << "KeyBindings [\n\t[\n\t\tCommand = add-online-storage\n\t\tKeys = ctrl-alt-o\n\t]\n]\n";
    return LaunchAndWait({{"VORN_LAYOUT_DUMP", dump_.c_str()}, {"MVX_PIXELDRAIN_API", origin_.c_str()}});
  }
  std::vector<LayoutBox> Boxes() const { return LastLayoutFrame(dump_); }
  bool Shows(const std::string& text) const { return !BoxesWithText(Boxes(), text).empty(); }

  std::string dump_;
  std::string origin_;
};

TEST_F(WebStoreWindow, APixeldrainStoreIsSavedAndOpenedFromTheHomeView) {
  PixeldrainStandIn pd("window-key");
  pd.AddFile("holiday.txt", "sand");
  std::string main = Launch(pd.Origin());
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(Eventually([&] { return Shows("report.txt"); }));

  Keys(main, "ctrl+alt+o");
  ASSERT_TRUE(Eventually([&] { return Shows("Add online storage"); }));
  Type(main, "pixeldrain");
  ASSERT_TRUE(Eventually([&] { return Shows("Pixeldrain") && !Shows("SFTP"); }));
  Keys(main, "Return");
  ASSERT_TRUE(Eventually([&] { return Shows("Add Pixeldrain"); }));
  Type(main, "Drop");
  Keys(main, "Tab");
  Type(main, "window-key");
  Shot(main, "dialog.png");
  Keys(main, "Return");
  ASSERT_TRUE(Eventually([&] { return !Shows("Add Pixeldrain"); })) << "the key was checked and the dialog closed";

  Keys(main, "alt+Home");
  ASSERT_TRUE(Eventually([&] { return Shows("Locations") && Shows("Drop"); })) << "the home view lists the store";
  std::vector<LayoutBox> rows = BoxesWithText(Boxes(), "Drop");
  ASSERT_FALSE(rows.empty());
  ClickAt(int(rows.back().CentreX()), int(rows.back().CentreY()), 2);
  EXPECT_TRUE(Eventually([&] { return Shows("holiday.txt"); })) << "the store's files are listed";
  Shot(main, "store.png");
  bool listed = false;
  for (const TestHttpRequest& r : pd.server().Requests()) listed = listed || r.target == "/api/filesystem/me/?stat=";
  EXPECT_TRUE(listed);
}

}  // namespace
