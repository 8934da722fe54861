// Shell commands and the compact launcher in the program's real window on a private X server,
// driven with real key presses and clicks (xdotool) over the fixture home whose settings bind a
// user command to F9: two selected files and F9 show its panel with "2" and "exit 3", "show all
// output" opens the tab "Command output"; Ctrl+K "!printf hi" ends with "exit 0" and "!" then lists
// it from the history; "Toggle Compact Mode" shrinks the window to the 36-point bar, a fixture
// program's name and Enter start it, and Escape twice brings the old frame back. What the window
// shows is read from the program's layout dump; screenshots are kept in "run_command_window".

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "gtk/layout_boxes.h"
#include "program_window_test.h"

namespace run_command_window_test {

class RunCommandWindow : public ProgramWindowTest {
 protected:
  RunCommandWindow() : ProgramWindowTest("run_command_window") {}

  std::string Launch() {
    dump_ = fx_.root / "layout.txt";
    std::string bin = fx_.root / "bin";
    mkdir(bin.c_str(), 0755);
    marker_ = fx_.root / "launched";
    std::string program = bin + "/mvxfixturetool";
    std::ofstream(program) << "#!/bin/sh\necho started > '" << marker_ << "'\n";
    chmod(program.c_str(), 0755);
    std::ofstream(fx_.data + "/MorvaneFileManager/settings.txt")
        << "UserCommands [\n\t[\n\t\tName = Count\n\t\tCommand = ls %S | wc -l; exit 3\n\t\tKeys = f9\n\t]\n]\n";
    const char* path = getenv("PATH");
    path_ = bin + ":" + (path ? path : "/usr/bin:/bin");
    std::string id = LaunchAndWait({{"VORN_LAYOUT_DUMP", dump_.c_str()}, {"PATH", path_.c_str()}});
    if (!id.empty()) Eventually([&] { return Named("report.txt") != nullptr; });
    return id;
  }
  std::vector<LayoutBox> Boxes() const { return LastLayoutFrame(dump_); }
  std::unique_ptr<LayoutBox> Named(const std::string& text) const {
    for (const LayoutBox& b : Boxes()) {
      if (b.text == text) return std::make_unique<LayoutBox>(b);
    }
    return nullptr;
  }
  bool Shows(const std::string& text) const { return Named(text) != nullptr; }
  // The texts of the newest frame, for a failure to say what the window showed instead.
  std::string ShownTexts() const {
    std::string out;
    for (const LayoutBox& b : Boxes()) {
      if (!b.text.empty()) out += "\n  \"" + b.text + "\" at y=" + std::to_string(int(b.y));
    }
    return out;
  }
  int HeightOf(const std::string& window) {
    std::string out = ShellOut(Display() + "xwininfo -id " + window + " 2>/dev/null");
    size_t at = out.find("Height: ");
    return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + 8);
  }

  std::string dump_, marker_, path_;
};

TEST_F(RunCommandWindow, F9RunsTheUserCommandOnTheSelectionAndItsOutputOpensAsATab) {
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Type(main, "bud");
  Keys(main, "shift+Down");  // budget.csv and notes.md
  Keys(main, "F9");
  ASSERT_TRUE(Eventually([&] { return Shows("exit 3"); })) << "the panel shows the command's end";
  Shot(main, "1_user_command.png");
  std::vector<LayoutBox> boxes = Boxes();
  const LayoutBox* command = nullptr;
  for (const LayoutBox& b : boxes) {
    if (b.text.rfind("ls '", 0) == 0) command = &b;
  }
  ASSERT_NE(command, nullptr) << "the expanded command line heads the panel";
  EXPECT_EQ(command->text,
            LayoutDumpText("ls '" + fx_.home + "/budget.csv' '" + fx_.home + "/notes.md' | wc -l; exit 3"));
  bool counted = false;
  for (const LayoutBox& b : boxes) counted = counted || (b.text == "2" && b.y > command->y && b.x == command->x);
  EXPECT_TRUE(counted) << "the tail under the command line says 2";

  std::unique_ptr<LayoutBox> all = Named("show all output");
  ASSERT_NE(all, nullptr);
  ClickAt(int(all->CentreX()), int(all->CentreY()));
  EXPECT_TRUE(Eventually([&] { return Shows("Command output"); })) << "the transcript's tab";
  // With no text tab open yet, the text tab comes in a window of its own.
  std::string text = WindowTitled("Command output");
  ASSERT_FALSE(text.empty()) << "a window shows the tab";
  Shot(text, "2_command_output.png");
}

TEST_F(RunCommandWindow, APaletteCommandEntersTheHistoryAndCompactModeLaunchesAProgram) {
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  Keys(main, "ctrl+k");
  ASSERT_TRUE(Eventually([&] { return Shows("Esc"); })) << "the palette opened";
  Type(main, "!printf hi");
  Keys(main, "Return");
  ASSERT_TRUE(Eventually([&] { return Shows("exit 0"); }));
  Shot(main, "3_palette_command.png");
  Keys(main, "ctrl+k");
  ASSERT_TRUE(Eventually([&] { return Shows("Esc"); }));
  Type(main, "!");
  EXPECT_TRUE(Eventually([&] { return Shows("printf hi") && Shows("history"); })) << "listed from the history";
  Keys(main, "Escape");
  ASSERT_TRUE(Eventually([&] { return !Shows("Esc"); }));

  int before = HeightOf(main);
  ASSERT_GT(before, 100);
  Keys(main, "ctrl+k");
  ASSERT_TRUE(Eventually([&] { return Shows("Esc"); }));
  Type(main, "Toggle Compact Mode");
  ASSERT_TRUE(Eventually([&] { return Shows("Toggle Compact Mode"); }));
  Keys(main, "Return");
  EXPECT_TRUE(Eventually([&] { return HeightOf(main) == 36; })) << "the window is the bar";
  Type(main, "mvxfixturetool");
  // The program's row shows its PATH folder (the typed line is the same text: no row of its own).
  ASSERT_TRUE(Eventually([&] { return Shows(LayoutDumpText(fx_.root / "bin")); }))
      << "the drop-down lists the match; the window is " << HeightOf(main) << " high and shows:" << ShownTexts();
  EXPECT_TRUE(Eventually([&] { return HeightOf(main) == 36 + 22 + 24; })) << "the window fits one match";
  Shot(main, "4_launcher.png");
  Keys(main, "Return");
  EXPECT_TRUE(Eventually([&] { return PathExists(marker_); })) << "the program ran";
  EXPECT_TRUE(Eventually([&] { return HeightOf(main) == 36; })) << "a started program clears the field";
  // The first Escape clears a query, the second leaves compact mode.
  Type(main, "mvx");
  ASSERT_TRUE(Eventually([&] { return HeightOf(main) > 36; }));
  Keys(main, "Escape");
  EXPECT_TRUE(Eventually([&] { return HeightOf(main) == 36; }));
  Keys(main, "Escape");
  EXPECT_TRUE(Eventually([&] { return HeightOf(main) == before; })) << "the old frame is back";
}

}  // namespace run_command_window_test
