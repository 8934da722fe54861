#pragma once
// A real-window test that reads what the program laid out: the program writes every frame's
// boxes to a layout dump in the test's folder, and the test finds the boxes that show a text.

#include <string>
#include <utility>
#include <vector>

#include "gtk/layout_boxes.h"
#include "program_window_test.h"

class LayoutDumpWindowTest : public ProgramWindowTest {
 protected:
  explicit LayoutDumpWindowTest(const char* shotFolder) : ProgramWindowTest(shotFolder) {}

  std::string Launch(std::vector<std::pair<const char*, const char*>> env = {}) {
    dump_ = fx_.root / "layout.txt";
    env.push_back({"VORN_LAYOUT_DUMP", dump_.c_str()});
    return LaunchAndWait(env);
  }
  std::vector<LayoutBox> Boxes() const { return LastLayoutFrame(dump_); }
  bool Shows(const std::string& text) const { return !BoxesWithText(Boxes(), text).empty(); }

  std::string dump_;
};
