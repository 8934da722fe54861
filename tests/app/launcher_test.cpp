// The compact launcher in a headless window over a private PATH and applications folder:
// toggle-compact-mode fits the window to the bar (36), to three matches (126) and to twenty
// (316); Up and Down wrap; Tab completes "edit ~/src" to the application's name with the
// arguments kept; Enter starts a PATH program as its single-quoted full path and the typed
// arguments, and an application through its desktop entry; a start that fails says so; Escape
// twice restores the window. Stand-in programs record how they were started.

#include "app/launcher.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "commands/command_palette_posix.h"
#include "commands/run_command_fixture.h"
#include "headless_frame.h"
#include "settings/command_ids.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/window_native.h"
#include "vorn/text/input_state.h"
#include "window/notifications.h"

namespace launcher_test {

struct LauncherTest : RunCommandTest {
  std::string bin, apps, record, savedPath, savedDirs;

  void SetUp() override {
    RunCommandTest::SetUp();
    // A folder name the shell would expand inside double quotes: only single quotes keep it.
    bin = root + "/bin $HOME `x`";
    apps = root + "/xdg-data/applications";
    record = root + "/record.txt";
    mkdir(bin.c_str(), 0755);
    (void)!system(("mkdir -p '" + apps + "'").c_str());
    const char* p = getenv("PATH");
    const char* d = getenv("XDG_DATA_DIRS");
    savedPath = p ? p : "";
    savedDirs = d ? d : "";
    setenv("PATH", bin.c_str(), 1);
    setenv("XDG_DATA_DIRS", (root + "/no-system-data").c_str(), 1);
    for (int i = 1; i <= 20; i++) Program("zqa" + std::to_string(i));
    Program("zqb1");
    Program("zqb2");
    Program("grep");
    App("editor.desktop", "Text Editor", root + "/editor.sh");
    Script(root + "/editor.sh", ": > '" + root + "/editor-ran'");  // a builtin: PATH holds only the stand-ins
    App("broken.desktop", "Broken Viewer", root + "/missing-program");
    PathDirectoriesInvalidate();
  }
  void TearDown() override {
    setenv("PATH", savedPath.c_str(), 1);
    if (savedDirs.empty()) {
      unsetenv("XDG_DATA_DIRS");
    } else {
      setenv("XDG_DATA_DIRS", savedDirs.c_str(), 1);
    }
    PathDirectoriesInvalidate();
    RunCommandTest::TearDown();
  }
  void Script(const std::string& path, const std::string& body) {
    WriteAll(path, "#!/bin/sh\n" + body + "\n");
    chmod(path.c_str(), 0755);
  }
  // A PATH program that records its name and arguments, one a line.
  void Program(const std::string& name) { Script(bin + "/" + name, "printf '%s\\n' \"$0\" \"$@\" > '" + record + "'"); }
  void App(const std::string& file, const std::string& name, const std::string& exec) {
    WriteAll(apps + "/" + file, "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n");
  }

  void Toggle() {
    vorn::Ctx c = Ctx();
    CmdRun(view, &c, kCmdToggleCompactMode);
    Draw();
  }
  void Type(const std::string& text) {
    vorn::InputSetValue(&view->launcherQuery, S(text));
    vorn::Ctx c = Ctx();
    vorn::InputEvent change{};
    change.kind = vorn::InputEventChange;
    LauncherOnChange(view, &c, &change);
    Draw();
  }
  void Key(const char* keys) {
    vorn::TestSimulateKeystrokes(w, keys);
    Draw();
  }
  int ContentH() { return vorn::WindowContentBounds(w).h; }
  // Opens compact mode, types the query and gives the first item's command.
  std::string FirstCommandFor(const std::string& query) {
    Open(900, 600);
    Toggle();
    Type(query);
    RunCommandItem* items = nullptr;
    return CollectItems(view, &items) > 0 ? Std(items[0].command) : "";
  }
  std::string QueryText() { return Std(vorn::InputValue(&view->launcherQuery)); }
  std::string Error() {
    const AppNotification* n = AppNewestNotification(view);
    return n && n->type == vorn::component::NotificationError ? Std(n->message) : "";
  }
};

TEST_F(LauncherTest, TheWindowFitsTheBarAndItsMatches) {
  Open(900, 600);
  vorn::ScreenBounds before = vorn::WindowFrameBounds(w);
  Toggle();
  ASSERT_TRUE(view->compactMode);
  EXPECT_EQ(ContentH(), 36);
  EXPECT_EQ(vorn::WindowFrameBounds(w).w, before.w) << "the width stays";
  struct Case {
    const char* query;
    int items;
    int height;
  } cases[] = {
      {"zqb", 3, 126},   // two programs and the typed line
      {"zqa", 21, 316},  // twenty programs and the typed line: the list's 280 at most
      {"zzzz-nothing", 1, 36 + 22 + 24},
      {"", 0, 36},
  };
  for (const Case& c : cases) {
    Type(c.query);
    EXPECT_EQ(CollectItems(view, nullptr), c.items) << c.query;
    EXPECT_EQ(ContentH(), c.height) << c.query;
  }
  Draw();
  Type("zqb");
  vorn::HeadlessFrame f(w, 900, 126 + (vorn::WindowFrameBounds(w).h - ContentH()));
  EXPECT_TRUE(f.WritePng("launcher_frames", "bar_with_drop.png"));
  Key("escape");
  EXPECT_EQ(QueryText(), "");
  EXPECT_TRUE(view->compactMode);
  EXPECT_EQ(ContentH(), 36);
  Key("escape");
  EXPECT_FALSE(view->compactMode);
  vorn::ScreenBounds after = vorn::WindowFrameBounds(w);
  EXPECT_EQ(after.w, before.w);
  EXPECT_EQ(after.h, before.h) << "the old frame is back";
}

TEST_F(LauncherTest, UpAndDownWrapAndTabCompletesTheName) {
  Open(900, 600);
  Toggle();
  Type("zqb");
  EXPECT_EQ(view->launcherSelected, 0);
  Key("up");
  EXPECT_EQ(view->launcherSelected, 2) << "up from the first wraps to the last";
  Key("down");
  EXPECT_EQ(view->launcherSelected, 0) << "down from the last wraps to the first";
  Key("down");
  EXPECT_EQ(view->launcherSelected, 1);
  Type("edit ~/src");
  Key("tab");
  EXPECT_EQ(QueryText(), "Text Editor ~/src");
}

TEST_F(LauncherTest, AProgramRunsAsItsQuotedPathWithTheTypedArguments) {
  ASSERT_EQ(FirstCommandFor("grep -r foo"), bin + "/grep") << "the program's path alone";
  Key("enter");
  EXPECT_TRUE(Eventually([&] { return ReadAll(record).find("foo\n") != std::string::npos; }));
  EXPECT_EQ(ReadAll(record), bin + "/grep\n-r\nfoo\n");
  EXPECT_EQ(QueryText(), "") << "a started program clears the field";
  EXPECT_EQ(ContentH(), 36);
}

TEST_F(LauncherTest, AnApplicationStartsFromItsDesktopEntryAndAFailureIsReported) {
  ASSERT_EQ(FirstCommandFor("Text Editor"), apps + "/editor.desktop");
  Key("enter");
  ASSERT_EQ(Error(), "");
  EXPECT_TRUE(Eventually([&] { return PathExists(root + "/editor-ran"); })) << "its Exec line ran";
  EXPECT_EQ(Error(), "");
  Type("Broken");
  Key("enter");
  EXPECT_EQ(Error(), "Could not launch Broken Viewer");
  EXPECT_EQ(QueryText(), "Broken") << "a failed start leaves the query";
}

}  // namespace launcher_test
