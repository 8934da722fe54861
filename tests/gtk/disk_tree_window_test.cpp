// The disk-usage treemap in the program's real window on a private X server, driven by real key
// presses and clicks (xdotool): in the fixture home Ctrl+Shift+D replaces the list with the
// treemap, whose header counts the home's files once the scan is done; a double click on the
// largest folder's tile ("docs", most of the map) zooms into it, the path bar following, and the
// hover of the tile the pointer was on goes with the folder it belonged to; a right
// click goes back up; Ctrl+Shift+D again brings the list back. Screenshots in "disk_tree_window".

#include <gtest/gtest.h>

#include <string>

#include "gtk/window_frames.h"
#include "program_window_test.h"

namespace {

class DiskTreeWindow : public ProgramWindowTest {
 protected:
  DiskTreeWindow() : ProgramWindowTest("disk_tree_window") {}

  std::string Launch() {
    dump_ = fx_.root / "layout.txt";
    return LaunchAndWait({{"VORN_LAYOUT_DUMP", dump_.c_str()}});
  }
  std::vector<LayoutBox> Boxes() const { return LastFrameOfView(dump_, "800x600"); }
  bool Shows(const std::string& text) const { return !BoxesWithText(Boxes(), text).empty(); }
  bool EndsWith(const std::string& suffix) const { return AnyTextEndsWith(Boxes(), suffix); }
  // The box of the header's status text, which ends with the suffix.
  bool StatusBox(const std::string& suffix, LayoutBox* out) const {
    for (const LayoutBox& b : Boxes()) {
      if (b.text.size() >= suffix.size() && b.text.compare(b.text.size() - suffix.size(), suffix.size(), suffix) == 0) {
        *out = b;
        return true;
      }
    }
    return false;
  }

  std::string dump_;
};

TEST_F(DiskTreeWindow, CtrlShiftDShowsTheMapAndADoubleClickZoomsIntoAFolder) {
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(Eventually([&] { return Shows("report.txt"); })) << "the home's listing";
  Keys(main, "ctrl+shift+d");
  // The home holds 40 files: four of its own and 36 in docs.
  ASSERT_TRUE(Eventually([&] { return EndsWith(" in 40 files"); })) << "the finished scan's header";
  EXPECT_FALSE(Shows("report.txt")) << "the list gave way to the map";
  LayoutBox status;
  ASSERT_TRUE(StatusBox(" in 40 files", &status));
  Settled(main, "treemap.png");

  // docs holds nearly all the bytes: its tile fills most of the canvas from the top left, so a
  // point a third of the way across the canvas lies inside it.
  int x = 800 / 3, y = int(status.y + status.h) + 120;
  ClickAt(x, y, 2);
  EXPECT_TRUE(Eventually([&] { return EndsWith(" in 36 files") && Shows("docs"); }))
      << "zoomed into docs, its crumb in the path bar";
  Settled(main, "treemap-docs.png");
  // The tile hovered before the zoom was docs itself, the whole of what is shown now: neither
  // its outline nor its hover text stays.
  EXPECT_FALSE(EndsWith("%")) << "the hover of the tile before the zoom";

  EXPECT_TRUE(MovePointer(x_.Display(), x, y));
  Pointer("click 3");
  EXPECT_TRUE(Eventually([&] { return EndsWith(" in 40 files"); })) << "a right click goes up";

  Keys(main, "ctrl+shift+d");
  EXPECT_TRUE(Eventually([&] { return Shows("report.txt"); })) << "the list is back";
}

}  // namespace
