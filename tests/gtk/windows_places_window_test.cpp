// The places and buttons of another system's own services in the program's real window on a
// private X server: Ctrl+K "Show Installed Programs", "Show Startup Programs" and "Show Registry"
// each open their place in the tab, which says it is only on Windows; the status tray's camera
// button, Ctrl+K "Take Screenshot" and "Screenshots Directory" each show a notification that
// screenshots are only taken on Windows; F1 hands the help pages' address to the desktop's
// browser (a stand-in that writes down what it was given). None of them does nothing.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "layout_dump_window_test.h"
#include "test_files.h"

namespace {

constexpr int kClickScreenshot = 1;  // the tray's camera button

class WindowsPlacesWindow : public LayoutDumpWindowTest {
 protected:
  WindowsPlacesWindow() : LayoutDumpWindowTest("windows_places_window") {}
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

// The user's browser is a stand-in, chosen in the fixture's own application and settings folders:
// F1 in the file list gives it the help pages' address.
TEST_F(WindowsPlacesWindow, F1GivesTheHelpPagesToTheBrowser) {
  const std::string xdg = fx_.root / "xdg", opened = fx_.root / "opened.txt", browser = fx_.root / "browser";
  std::filesystem::create_directories(xdg + "/data/applications");
  std::filesystem::create_directories(xdg + "/config");
  std::ofstream(browser) << "#!/bin/sh\necho \"$1\" >> '" << opened << "'\n";
  ASSERT_EQ(chmod(browser.c_str(), 0755), 0);
  std::ofstream(xdg + "/data/applications/mvx-browser.desktop")
      << "[Desktop Entry]\nType=Application\nName=Browser stand-in\nExec=" << browser
      << " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n";
  std::ofstream(xdg + "/config/mimeapps.list")
      << "[Default "
         "Applications]\nx-scheme-handler/http=mvx-browser.desktop\nx-scheme-handler/https=mvx-browser.desktop\n";
  const std::string data = xdg + "/data", config = xdg + "/config";
  // The user's own choice of browser comes before any the machine has.
  std::string main = Launch({{"XDG_DATA_HOME", data.c_str()}, {"XDG_CONFIG_HOME", config.c_str()}});
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(Eventually([&] { return Shows("docs"); })) << "the home folder listed";
  Keys(main, "F1");
  EXPECT_TRUE(Eventually([&] { return ReadAll(opened) == "http://127.0.0.1:9/docs/\n"; }))
      << "the browser was given: " << ReadAll(opened);
}

}  // namespace
