// The status tray's monitors in the program's real window on a private X server: a click on the
// tray's CPU graph opens the details strip, whose memory and commit graphs come to label this
// machine's figures from its proc tree (the totals of /proc/meminfo, some of it in use), not
// zeros; and a source folder named by MVX_TRAY_SOURCE stands in for the machine, its battery and
// its memory figures shown as they are.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gtk/layout_boxes.h"
#include "program_window_test.h"

namespace {

constexpr int kClickCpuGraph = 15;  // the tray's CPU graph
constexpr int kClickBattery = 16;   // the tray's battery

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

  // The tray reads the source folder, or this machine for none.
  std::string Launch(const char* source) {
    dump_ = fx_.root / "layout.txt";
    return LaunchAndWait({{"VORN_LAYOUT_DUMP", dump_.c_str()}, {"MVX_TRAY_SOURCE", source}});
  }
  bool ShowsBattery() const {
    for (const LayoutBox& b : Boxes()) {
      if (b.clickId == kClickBattery && b.y > kH - 40) return true;
    }
    return false;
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
  std::string main = Launch(nullptr);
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

// The source folder holds the fixture tree's counters, which never change, and a battery at 42 %
// on mains: the tray shows the battery, and the strip labels the fixture's memory (5 of 8 GiB in
// use) and commit (2 of 16 GiB), whatever this machine has.
TEST_F(StatusTrayWindow, ASourceFolderStandsInForTheMachine) {
  const std::string source = fx_.root / "tray";
  std::filesystem::copy(std::string(MVX_TEST_DATA_DIR) + "/proc_tray/before", source,
                        std::filesystem::copy_options::recursive);
  std::filesystem::create_directories(source + "/power_supply/BAT0");
  std::filesystem::create_directories(source + "/power_supply/AC");
  std::ofstream(source + "/power_supply/BAT0/type") << "Battery\n";
  std::ofstream(source + "/power_supply/BAT0/capacity") << "42\n";
  std::ofstream(source + "/power_supply/AC/type") << "Mains\n";
  std::ofstream(source + "/power_supply/AC/online") << "1\n";

  std::string main = Launch(source.c_str());
  ASSERT_FALSE(main.empty()) << "no window appeared";
  EXPECT_TRUE(Eventually([&] { return ShowsBattery(); })) << "the source's battery";
  ASSERT_TRUE(Eventually([&] { return ClickCpuGraph(); })) << "the tray's CPU graph";
  EXPECT_TRUE(Eventually([&] { return Shows("5.0 / 8.0 GB"); })) << "the source's memory";
  EXPECT_TRUE(Shows("2.0 / 16.0 GB")) << "the source's commit";
  Shot(main, "source.png");
}

}  // namespace
