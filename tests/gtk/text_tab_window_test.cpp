// The program on a private X server, driven by real key presses (xdotool): F4 on a text file of
// the list opens it in a window of its own (found by its title with xwininfo); typed text and
// Ctrl+S change the file on disk; Ctrl+W on the modified tab asks before closing, so the window
// stays with its text unsaved until the question is answered. Screenshots are kept among the
// test artefacts, in "text_tab_window".

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "program_window_test.h"
#include "test_files.h"

namespace {

class TextTabWindow : public ProgramWindowTest {
 protected:
  TextTabWindow() : ProgramWindowTest("text_tab_window") {}
};

TEST_F(TextTabWindow, F4OpensATextWindowCtrlSSavesAndCtrlWAsksFirst) {
  std::string path = fx_.home + "/letter.txt";
  std::ofstream(path) << "Dear reader,\nthanks.\n";
  std::string main = LaunchAndWait();
  ASSERT_FALSE(main.empty()) << "no window appeared";

  // 1. "let" marks letter.txt; F4 opens it in a window of its own, titled by path and mode.
  std::string text = OpenFromList(main, "let", "F4", "letter.txt");
  ASSERT_FALSE(text.empty()) << "no text window appeared";
  EXPECT_NE(text, main);
  EXPECT_EQ(TitleOf(text), path + " \xE2\x80\x94 Edit");
  EXPECT_GE(WidthOf(text), 640);
  Shot(text, "1_opened.png");

  // 2. Typed text goes into the editor (the title gains "*"); Ctrl+S writes the file.
  Type(text, "Hi ");
  EXPECT_TRUE(Eventually([&] { return TitleOf(text).rfind("*", 0) == 0; })) << TitleOf(text);
  Keys(text, "ctrl+s");
  EXPECT_TRUE(Eventually([&] { return ReadAll(path) == "Hi Dear reader,\nthanks.\n"; })) << ReadAll(path);
  EXPECT_TRUE(Eventually([&] { return TitleOf(text) == path + " \xE2\x80\x94 Edit"; })) << TitleOf(text);
  Shot(text, "2_saved.png");

  // 3. Modified again, Ctrl+W asks first: the window and its unsaved text stay.
  Type(text, "x");
  EXPECT_TRUE(Eventually([&] { return TitleOf(text).rfind("*", 0) == 0; })) << TitleOf(text);
  Keys(text, "ctrl+w");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  Shot(text, "3_asked.png");
  EXPECT_EQ(TitleOf(text), "*" + path + " \xE2\x80\x94 Edit") << "the window is still open";
  EXPECT_EQ(ReadAll(path), "Hi Dear reader,\nthanks.\n") << "nothing written without an answer";

  // 4. Escape cancels; Ctrl+W again and Enter saves, and the tab and its window close.
  Keys(text, "Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(TitleOf(text), "*" + path + " \xE2\x80\x94 Edit");
  Keys(text, "ctrl+w");
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  Keys(text, "Return");
  EXPECT_TRUE(Eventually([&] { return ReadAll(path) == "Hi xDear reader,\nthanks.\n"; })) << ReadAll(path);
  EXPECT_TRUE(Eventually([&] { return TitleOf(text).empty(); })) << "the text window closed with its last tab";
}

}  // namespace
