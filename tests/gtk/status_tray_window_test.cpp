// The status tray's monitors in the program's real window on a private X server: a click on the
// tray's CPU graph opens the details strip, whose memory and commit graphs come to label this
// machine's figures from its proc tree (the totals of /proc/meminfo, some of it in use), not
// zeros.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "gtk/layout_boxes.h"
#include "program_window_test.h"

namespace {

constexpr int kClickCpuGraph = 15;  // the tray's CPU graph

// A figure of /proc/meminfo in GiB as the strip prints it ("%.1f"); empty when it is not there.
std::string MeminfoGiB(const std::string& key) {
  std::ifstream f("/proc/meminfo");
  std::string name;
  unsigned long long kb = 0;
  std::string unit;
  while (f >> name >> kb) {
    std::getline(f, unit);
    if (name == key + ":") {
      char text[32];
      std::snprintf(text, sizeof text, "%.1f", double(kb) * 1024 / (1024.0 * 1024.0 * 1024.0));
      return text;
    }
  }
  return "";
}

class StatusTrayWindow : public ProgramWindowTest {
 protected:
  StatusTrayWindow() : ProgramWindowTest("status_tray_window") {}

  std::string Launch() {
    dump_ = fx_.root / "layout.txt";
    return LaunchAndWait({{"VORN_LAYOUT_DUMP", dump_.c_str()}});
  }
  std::vector<LayoutBox> Boxes() const { return LastLayoutFrame(dump_); }
  bool Shows(const std::string& text) const { return !BoxesWithText(Boxes(), text).empty(); }
  // The text of a shown box that ends with the suffix and is not just it; empty when none.
  std::string ShownEndingWith(const std::string& suffix) const {
    for (const LayoutBox& b : Boxes()) {
      if (b.text.size() > suffix.size() && b.text.compare(b.text.size() - suffix.size(), suffix.size(), suffix) == 0)
        return b.text;
    }
    return "";
  }
  bool ClickCpuGraph() {
    for (const LayoutBox& b : Boxes()) {
      if (b.clickId == kClickCpuGraph && b.w == 26 && b.y > kH - 40) {
        ClickAt(int(b.CentreX()), int(b.CentreY()));
        return true;
      }
    }
    return false;
  }
  std::string dump_;
};

TEST_F(StatusTrayWindow, TheDetailsStripLabelsThisMachinesMemory) {
  const std::string memTotal = MeminfoGiB("MemTotal"), commitLimit = MeminfoGiB("CommitLimit");
  ASSERT_FALSE(memTotal.empty());
  ASSERT_FALSE(commitLimit.empty());
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(Eventually([&] { return ClickCpuGraph(); })) << "the tray's CPU graph";
  ASSERT_TRUE(Eventually([&] { return Shows("Total: ") && Shows(" Mem: "); })) << "the details strip";

  // Memory: "used / total GB" with this machine's total and something in use; the same for the
  // commit limit.
  const std::string memory = " / " + memTotal + " GB";
  const std::string commit = " / " + commitLimit + " GB";
  ASSERT_TRUE(Eventually([&] { return !ShownEndingWith(memory).empty(); }))
      << "the memory graph labels " << memTotal << " GB";
  EXPECT_NE(ShownEndingWith(memory), "0.0" + memory) << "memory in use";
  EXPECT_TRUE(Eventually([&] { return !ShownEndingWith(commit).empty(); }))
      << "the commit graph labels " << commitLimit << " GB";
  Shot(main, "details.png");
}

}  // namespace
