// The places and buttons of another system's own services in the program's real window on a
// private X server: Ctrl+K "Show Installed Programs", "Show Startup Programs" and "Show Registry"
// each open their place in the tab, which says it is only on Windows; the status tray's camera
// button, Ctrl+K "Take Screenshot" and "Screenshots Directory" each show a notification that
// screenshots are only taken on Windows. None of them does nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gtk/layout_boxes.h"
#include "program_window_test.h"

namespace {

constexpr int kClickScreenshot = 1;  // the tray's camera button

class WindowsPlacesWindow : public ProgramWindowTest {
 protected:
  WindowsPlacesWindow() : ProgramWindowTest("windows_places_window") {}

  std::string Launch() {
    dump_ = fx_.root / "layout.txt";
    return LaunchAndWait({{"VORN_LAYOUT_DUMP", dump_.c_str()}});
  }
  std::vector<LayoutBox> Boxes() const { return LastLayoutFrame(dump_); }
  bool Shows(const std::string& text) const { return !BoxesWithText(Boxes(), text).empty(); }
  void RunPaletteCommand(const std::string& main, const std::string& title) {
    Keys(main, "ctrl+k");
    ASSERT_TRUE(Eventually([&] { return Shows("Type to search"); })) << "the palette opened";
    Type(main, title);
    ASSERT_TRUE(Eventually([&] { return Shows(title); })) << "the palette offers " << title;
    Keys(main, "Return");
    ASSERT_TRUE(Eventually([&] { return !Shows("Type to search"); })) << "the palette closed";
  }
  // The camera button of the status tray: 26 points wide, in the window's bottom row.
  bool ClickCamera() {
    for (const LayoutBox& b : Boxes()) {
      if (b.clickId == kClickScreenshot && b.w == 26 && b.y > kH - 40) {
        ClickAt(int(b.CentreX()), int(b.CentreY()));
        return true;
      }
    }
    return false;
  }
  std::string dump_;
};

TEST_F(WindowsPlacesWindow, PlacesOpenSayingWhyAndTheCameraSaysItTakesNothing) {
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";

  struct Place {
    const char* command;
    const char* title;
    const char* notice;
  };
  const Place places[] = {
      {"Show Installed Programs", "Installed Programs", "Installed Programs is only on Windows"},
      {"Show Startup Programs", "Startup Programs", "Startup Programs is only on Windows"},
      {"Show Registry", "Registry", "The registry is only on Windows"},
  };
  for (const Place& p : places) {
    RunPaletteCommand(main, p.command);
    EXPECT_TRUE(Eventually([&] { return Shows(p.notice) && Shows(p.title); })) << p.command << ": the place and why";
  }
  Shot(main, "registry.png");

  const std::string notice = "Taking screenshots is only on Windows";
  ASSERT_TRUE(ClickCamera()) << "the tray's camera button";
  EXPECT_TRUE(Eventually([&] { return Shows(notice); })) << "the camera button says why nothing is taken";
  Shot(main, "camera.png");
  for (const char* command : {"Take Screenshot", "Screenshots Directory"}) {
    ASSERT_TRUE(Eventually([&] { return !Shows(notice); })) << "the notification went";
    RunPaletteCommand(main, command);
    EXPECT_TRUE(Eventually([&] { return Shows(notice); })) << command;
  }
}

}  // namespace
