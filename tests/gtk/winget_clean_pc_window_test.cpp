// The Winget and Clean PC places in the program's real window on a private X server, in one
// launch: "--winget --clean-pc" opens both (one pane each); the Winget pane says winget isn't
// installed and the Clean PC pane that cleaning is only on Windows; Ctrl+K "Clean PC: Download
// winapp2.ini" in the Clean PC pane saves the stand-in server's file (on 127.0.0.1) in the data
// folder; and the palette offers neither "Show Winget" nor "Clean PC" (asked by its alias).

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "gtk/layout_boxes.h"
#include "http_test_server.h"
#include "program_window_test.h"
#include "test_files.h"

namespace {

class WingetCleanPcWindow : public ProgramWindowTest {
 protected:
  WingetCleanPcWindow() : ProgramWindowTest("winget_clean_pc_window") {}

  // The program with the place switches, the download address pointed at the stand-in.
  std::string Launch(const std::string& winapp2Url) {
    dump_ = fx_.root / "layout.txt";
    return LaunchWithArgsAndWait({"--winget", "--clean-pc"},
                                 {{"VORN_LAYOUT_DUMP", dump_.c_str()}, {"MVX_WINAPP2_URL", winapp2Url.c_str()}});
  }
  std::vector<LayoutBox> Boxes() const { return LastLayoutFrame(dump_); }
  bool Shows(const std::string& text) const { return !BoxesWithText(Boxes(), text).empty(); }
  bool ClickText(const std::string& text) {
    std::vector<LayoutBox> boxes = BoxesWithText(Boxes(), text);
    if (boxes.empty()) return false;
    ClickAt(int(boxes[0].CentreX()), int(boxes[0].CentreY()));
    return true;
  }
  std::string dump_;
};

TEST_F(WingetCleanPcWindow, BothPlacesShowWhyTheyAreEmptyAndTheDatabaseStillDownloads) {
  const std::string body =
      "; Version: 1\n\n[Stand In Cleaner *]\nLangSecRef=3025\nDetect=HKCU\\Software\\X\nFileKey1=%Temp%|*.tmp\n";
  TestHttpServer server([&](const TestHttpRequest&, TestHttpConn& c) { c.Respond(200, body); });
  std::string main = Launch(server.Url("/Winapp2.ini"));
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(Eventually([&] { return Shows("winget isn't installed") && Shows("Clean PC is only on Windows"); }))
      << "both places, each with its message";
  Shot(main, "places.png");

  // The Clean PC pane takes the keys, and its command downloads the database.
  ASSERT_TRUE(ClickText("Clean PC is only on Windows"));
  Keys(main, "ctrl+k");
  ASSERT_TRUE(Eventually([&] { return Shows("Type to search"); })) << "the palette opened";
  Type(main, "Download winapp2");
  ASSERT_TRUE(Eventually([&] { return Shows("Clean PC: Download winapp2.ini"); }))
      << "the palette offers the place's command";
  Keys(main, "Return");
  std::string saved = fx_.data + "/MorvaneFileManager/winapp2.ini";
  EXPECT_TRUE(Eventually([&] { return ReadAll(saved) == body; })) << "the stand-in's file in the data folder";
  EXPECT_GE(server.RequestCount(), 1);
  EXPECT_TRUE(Eventually([&] { return !Shows("Clean PC: Download winapp2.ini"); })) << "the palette closed";

  // Neither place is offered by the palette on this platform.
  for (const char* query : {"Show Winget", "Clean Windows"}) {
    Keys(main, "ctrl+k");
    ASSERT_TRUE(Eventually([&] { return Shows("Type to search"); })) << "the palette opened";
    Type(main, query);
    EXPECT_TRUE(Eventually([&] { return Shows("No results"); })) << query;
    Shot(main, "palette.png");
    Keys(main, "Escape");
    ASSERT_TRUE(Eventually([&] { return !Shows("Type to search") && !Shows("No results"); }));
  }
}

}  // namespace
