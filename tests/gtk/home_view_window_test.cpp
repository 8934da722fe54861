// The home view in the program's real window on a private X server: Alt+Home lists the locations,
// and the rows of "/" and of the home folder come to show their file system as findmnt names it
// (from the mount table) and their free space, looked at off the window's thread; they keep them
// when the directory scanner's sizes come in.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gtk/layout_boxes.h"
#include "program_window_test.h"

namespace {

class HomeViewWindow : public ProgramWindowTest {
 protected:
  HomeViewWindow() : ProgramWindowTest("home_view_window") {}

  std::string Launch() {
    dump_ = fx_.root / "layout.txt";
    return LaunchAndWait({{"VORN_LAYOUT_DUMP", dump_.c_str()}});
  }
  std::vector<LayoutBox> Boxes() const { return LastLayoutFrame(dump_); }
  bool Shows(const std::string& text) const { return !BoxesWithText(Boxes(), text).empty(); }
  // The texts shown on the list row whose label is the text, left to right after it; empty when
  // no row below the path bar shows it.
  std::vector<std::string> RowTexts(const std::string& label) const {
    std::vector<LayoutBox> boxes = Boxes();
    std::vector<std::string> out;
    for (const LayoutBox& l : boxes) {
      if (l.kind != 1 || l.text != label || l.y < 80) continue;
      std::vector<const LayoutBox*> row;
      for (const LayoutBox& b : boxes) {
        if (b.kind == 1 && b.x > l.x && std::fabs(b.CentreY() - l.CentreY()) < 3) row.push_back(&b);
      }
      std::sort(row.begin(), row.end(), [](const LayoutBox* a, const LayoutBox* b) { return a->x < b->x; });
      for (const LayoutBox* b : row) out.push_back(b->text);
      return out;
    }
    return out;
  }
  // Whether the row shows the file system and, in the column after it, a free space ("12.3 GB").
  static bool ShowsTypeThenFree(const std::vector<std::string>& texts, const std::string& type) {
    auto at = std::find(texts.begin(), texts.end(), type);
    if (at == texts.end() || ++at == texts.end()) return false;
    const std::string& free = *at;
    return free.size() > 2 && free.back() == 'B' && free[0] >= '0' && free[0] <= '9';
  }
  std::string FsTypeOf(const std::string& path) {
    std::string out = ShellOut("findmnt -n -o FSTYPE --target '" + path + "' 2>/dev/null");
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out.substr(out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1);
  }
  std::string dump_;
};

TEST_F(HomeViewWindow, LocationsShowTheirFileSystemAndFreeSpace) {
  const std::string rootType = FsTypeOf("/"), homeType = FsTypeOf(fx_.home);
  ASSERT_FALSE(rootType.empty()) << "findmnt names the root's file system";
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  Keys(main, "alt+Home");
  ASSERT_TRUE(Eventually([&] { return Shows("Locations") && Shows("File System") && Shows("Free"); }))
      << "the home view with its location columns";
  const std::string home = fx_.home.substr(fx_.home.rfind('/') + 1);
  EXPECT_TRUE(Eventually([&] { return ShowsTypeThenFree(RowTexts("/"), rootType); }))
      << "the root row: " << rootType << " and its free space";
  EXPECT_TRUE(Eventually([&] { return ShowsTypeThenFree(RowTexts(home), homeType); }))
      << "the home folder's row: " << homeType << " and its free space";
  // The scanner's size of what lies below the home folder comes in beside them, and they stay.
  EXPECT_TRUE(Eventually([&] {
    std::vector<std::string> h = RowTexts(home);
    return ShowsTypeThenFree(h, homeType) && h.size() >= 4 && ShowsTypeThenFree(h, h[h.size() - 2]);
  })) << "the home folder's size with its file system and free space";
  Shot(main, "home.png");
}

}  // namespace
