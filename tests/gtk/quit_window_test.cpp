// Quitting the program in its real window on a private X server, driven by real key presses
// (xdotool): Ctrl+Q with unsaved text in a text window of its own asks about it before any window
// closes, and Save then ends the program; Ctrl+Q ends the program even while a command started
// from the palette left a process of its own behind that still holds the command's output open.
// What the windows show is read from the program's layout dump; screenshots are kept in
// "quit_window".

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
  // Whether a text starting so shows (the dump keeps the first 40 bytes of a text).
  bool ShowsStart(const std::string& start) const {
    for (const LayoutBox& b : LastLayoutFramesOfAllWindows(dump_)) {
      if (start.compare(0, b.text.size(), b.text) == 0 && b.text.size() >= std::min<size_t>(start.size(), 40)) {
        return true;
      }
    }
    return false;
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

TEST_F(QuitWindow, CtrlQWithUnsavedTextAsksBeforeAnyWindowClosesAndSaveQuits) {
  std::string path = fx_.home + "/letter.txt";
  std::ofstream(path) << "Dear reader,\n";
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  std::string text = OpenFromList(main, "let", "F4", "letter.txt");
  ASSERT_FALSE(text.empty()) << "no text window appeared";
  Type(text, "Hi ");
  ASSERT_TRUE(Eventually([&] { return TitleOf(text).rfind("*", 0) == 0; })) << TitleOf(text);

  // Ctrl+Q in the file list's window: the text window asks, and both windows stay.
  Keys(main, "ctrl+q");
  ASSERT_TRUE(Eventually([&] { return ShowsStart("Save changes to letter.txt before the app"); }))
      << "the text window asks about its text";
  Shot(text, "2_asked.png");
  EXPECT_EQ(TitleOf(main), "Morvane File Manager") << "the file list's window closed before the question";
  EXPECT_FALSE(TitleOf(text).empty());
  EXPECT_FALSE(Exited());

  // Save writes the text and the quit goes on.
  Keys(text, "Return");
  EXPECT_TRUE(Eventually([&] { return ReadAll(path) == "Hi Dear reader,\n"; })) << ReadAll(path);
  EXPECT_TRUE(Eventually([&] { return Exited(); })) << "the program still runs after the answer";
}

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
