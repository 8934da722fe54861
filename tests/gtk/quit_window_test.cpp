// Quitting the program in its real window on a private X server, driven by real key presses
// (xdotool): Ctrl+Q ends the program even while a command started from the palette left a process
// of its own behind that still holds the command's output open. What the window shows is read
// from the program's layout dump; screenshots are kept in "quit_window".

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <string>

#include "gtk/layout_boxes.h"
#include "program_window_test.h"
#include "test_files.h"

namespace quit_window_test {

class QuitWindow : public ProgramWindowTest {
 protected:
  QuitWindow() : ProgramWindowTest("quit_window") {}
  void TearDown() override {
    if (left_ > 0) kill(left_, SIGKILL);
    ProgramWindowTest::TearDown();
  }

  std::string Launch() {
    dump_ = fx_.root / "layout.txt";
    return LaunchAndWait({{"VORN_LAYOUT_DUMP", dump_.c_str()}});
  }
  bool Shows(const std::string& text) const {
    return !BoxesWithText(LastLayoutFramesOfAllWindows(dump_), text).empty();
  }
  // Whether the program ended (reaped here, so that the fixture does not kill it).
  bool Exited() {
    if (pid_ <= 0) return true;
    if (waitpid(pid_, nullptr, WNOHANG) != pid_) return false;
    pid_ = -1;
    return true;
  }

  std::string dump_;
  pid_t left_ = -1;  // the process the command left behind
};

TEST_F(QuitWindow, CtrlQEndsTheProgramWhileAPaletteCommandLeftAProcessHoldingItsOutput) {
  // The command starts a process in a session of its own that keeps the command's output open
  // and writes its pid for the test to end it.
  std::ofstream(fx_.home + "/leave.sh") << "echo $$ > leave.pid\nexec sleep 300\n";
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  Keys(main, "ctrl+k");
  ASSERT_TRUE(Eventually([&] { return Shows("Esc"); })) << "the palette opened";
  Type(main, "!setsid sh leave.sh &");
  Keys(main, "Return");
  std::string pidFile = fx_.home + "/leave.pid";
  ASSERT_TRUE(Eventually([&] { return ReadAll(pidFile).find('\n') != std::string::npos; })) << "the command ran";
  left_ = (pid_t)std::stoi(ReadAll(pidFile));
  Shot(main, "1_command_left_a_process.png");

  Keys(main, "ctrl+q");
  EXPECT_TRUE(Eventually([&] { return Exited(); })) << "the program still runs after Ctrl+Q";
}

}  // namespace quit_window_test
