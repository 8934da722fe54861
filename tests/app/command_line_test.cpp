// The command line: window options as one table of spellings, the first pass's start path and
// any-argument flag, and the second pass's choice of paths to open.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/startup.h"
#include "app/windows.h"
#include "base/temp_arena_scope.h"
#include "test_files.h"
#include "vorn/platform/headless/test_platform.h"
#include "window/app_view.h"

namespace {

TEST(WindowArgsParse, SpellingsValuesAndTheMinimumSize) {
  struct Case {
    const char* arg;
    const char* next;
    int consumed;
    bool pos, size;
    int a, b;
  } cases[] = {
      {"--win-size=1024x768", "x", 1, false, true, 1024, 768},
      {"-win-size", "1024,768", 2, false, true, 1024, 768},
      {"-WIN-SIZE", "1024X768", 2, false, true, 1024, 768},
      {"-win-size=", "1024x768", 2, false, true, 1024, 768},  // empty value: the next argument
      {"-win-size=99x768", nullptr, 1, false, false, 0, 0},   // below 100: ignored
      {"-win-size=1024x99", nullptr, 1, false, false, 0, 0},
      {"-win-size=100x100", nullptr, 1, false, true, 100, 100},
      {"-win-pos=120,70", nullptr, 1, true, false, 120, 70},
      {"-win-pos=0x0", nullptr, 1, true, false, 0, 0},
      {"-win-pos=-5,10", nullptr, 1, false, false, 0, 0},  // a sign is no digit
      {"-win-pos=+5,10", nullptr, 1, false, false, 0, 0},
      {"-win-pos=,5", nullptr, 1, false, false, 0, 0},  // separator first
      {"-win-pos=5,", nullptr, 1, false, false, 0, 0},  // nothing after it
      {"-win-pos=5", nullptr, 1, false, false, 0, 0},   // no separator
      {"-win-pos=1x2x3", nullptr, 1, false, false, 0, 0},
      {"-win-pos=1 ,2", nullptr, 1, false, false, 0, 0},
      {"-win-pos=1234567890,1", nullptr, 1, false, false, 0, 0},  // more than nine digits
      {"-win-size", nullptr, 1, false, false, 0, 0},              // no value at all
      {"-win-size", "", 1, false, false, 0, 0},
      {"-win-size=", nullptr, 1, false, false, 0, 0},
      {"---win-size=800x600", nullptr, 0, false, false, 0, 0},  // a third dash is part of the name
      {"win-size=800x600", nullptr, 0, false, false, 0, 0},
      {"-win-sizes=800x600", nullptr, 0, false, false, 0, 0},
      {"-", nullptr, 0, false, false, 0, 0},
      {"-sort", "name", 0, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    WindowArgs args;
    EXPECT_EQ(WindowArgsParse(&args, c.arg, c.next), c.consumed) << c.arg;
    EXPECT_EQ(args.hasPosition, c.pos) << c.arg;
    EXPECT_EQ(args.hasSize, c.size) << c.arg;
    if (c.pos) {
      EXPECT_EQ(std::make_pair(args.x, args.y), std::make_pair(c.a, c.b)) << c.arg;
    }
    if (c.size) {
      EXPECT_EQ(std::make_pair(args.width, args.height), std::make_pair(c.a, c.b)) << c.arg;
    }
  }
}

TEST(WindowArgsParse, ALaterValidOptionReplacesAndAMalformedOneKeepsTheEarlier) {
  WindowArgs args;
  WindowArgsParse(&args, "-win-size=640x480", nullptr);
  WindowArgsParse(&args, "-win-size=50x50", nullptr);
  EXPECT_EQ(args.width, 640);
  WindowArgsParse(&args, "-win-size=700x500", nullptr);
  EXPECT_EQ(args.width, 700);
  EXPECT_EQ(args.height, 500);
}

class CommandLinePass : public ::testing::Test {
 protected:
  std::vector<char*> Argv(std::vector<std::string> args) {
    args.insert(args.begin(), "MorvaneFileManager");
    store = std::move(args);
    std::vector<char*> argv;
    for (std::string& a : store) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
  }
  TempArenaScope scope;
  std::vector<std::string> store;
};

TEST_F(CommandLinePass, TheFirstExistingPathIsTheStartPath) {
  TestDir dir;
  std::string file = dir / "notes.txt";
  { std::ofstream(file) << "x"; }
  struct Case {
    std::vector<std::string> args;
    std::string start;
    bool any;
  } cases[] = {
      {{}, "", false},
      {{"-win-size", "640x480"}, "", false},  // the option's value is no path
      {{"-no-single-instance", "-for-screenshots"}, "", false},
      {{"/no/such/path"}, "", true},
      {{"/no/such/path", dir.path}, dir.path, true},
      {{file, dir.path}, file, true},
      {{"", dir.path}, dir.path, true},     // empty arguments are skipped
      {{dir.path + "/."}, dir.path, true},  // made canonical
  };
  for (const Case& c : cases) {
    std::vector<char*> argv = Argv(c.args);
    StartupArgs out;
    ArgsFirstPass((int)argv.size() - 1, argv.data(), &out);
    EXPECT_EQ(std::string(out.startPath.s ? out.startPath.s : "", out.startPath.len), c.start);
    EXPECT_EQ(out.anyArgument, c.any);
    EXPECT_TRUE(out.places.empty());
  }
}

TEST_F(CommandLinePass, TheFirstPassCollectsTheWindowOptions) {
  std::vector<char*> argv = Argv({"-win-pos", "10,20", "--win-size=640x480"});
  StartupArgs out;
  ArgsFirstPass((int)argv.size() - 1, argv.data(), &out);
  EXPECT_TRUE(out.window.hasPosition);
  EXPECT_EQ(out.window.x, 10);
  EXPECT_EQ(out.window.y, 20);
  EXPECT_TRUE(out.window.hasSize);
  EXPECT_EQ(out.window.width, 640);
  EXPECT_FALSE(out.anyArgument);
}

std::vector<std::pair<std::string, bool>>* gOpened = nullptr;

void CommandLineTestOpen(vorn::App*, base::Str path, bool openFolders) {
  gOpened->push_back({std::string(path.s, path.len), openFolders});
}

TEST_F(CommandLinePass, TheSecondPassSkipsOptionsRegistryPathsAndTheStartPath) {
  TestDir a, b;
  std::vector<std::pair<std::string, bool>> opened;
  gOpened = &opened;
  std::string upper = a.path;
  for (char& c : upper) c = (char)toupper((unsigned char)c);
  std::vector<char*> argv =
      Argv({a.path, "-win-size", b.path, "reg://HKEY_CURRENT_USER", "-unknown", b.path, a.path + "/.", "", upper});
  ArgsSecondPass(nullptr, (int)argv.size() - 1, argv.data(), base::Str(a.path.c_str()), &CommandLineTestOpen);
  // "-win-size" takes the next argument as its value; "-unknown" is skipped alone; the start path
  // in capitals names another (here missing) folder: it is handed on with folders opening.
  std::vector<std::pair<std::string, bool>> expected = {
      {a.path, false}, {b.path, true}, {a.path, false}, {upper, true}};
  EXPECT_EQ(opened, expected);
  gOpened = nullptr;
}

// Paths and forwarded commands open real windows on the headless platform; a window is counted
// by its view in the registry of open views.
class CommandLineWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    app = vorn::TestAppNew();
    std::ofstream(dir / "notes.bin") << "x";
  }
  void TearDown() override {
    gApp = nullptr;
    vorn::TestAppFree(app);
  }
  std::string Dir(size_t i) {
    if (i >= gFmViews.size()) return "<no window>";
    return std::string(gFmViews[i]->list.dir.s ? gFmViews[i]->list.dir.s : "", gFmViews[i]->list.dir.len);
  }
  vorn::App* app = nullptr;  // its release also frees the temp arena
  TestDir dir;
};

TEST_F(CommandLineWindows, AFolderOpensAWindowOnlyWhenFoldersOpen) {
  HandleCommandPath(app, base::Str(dir.path.c_str()), false);
  EXPECT_EQ(gFmViews.size(), 0u);
  HandleCommandPath(app, base::Str(dir.path.c_str()), true);
  ASSERT_EQ(gFmViews.size(), 1u);
  EXPECT_EQ(Dir(0), dir.path);
}

TEST_F(CommandLineWindows, AFileNoViewerTakesOpensAWindowOnItsFolder) {
  std::string file = dir / "notes.bin";
  HandleCommandPath(app, base::Str(file.c_str()), false);
  EXPECT_EQ(gFmViews.size(), 0u);
  HandleCommandPath(app, base::Str(file.c_str()), true);
  ASSERT_EQ(gFmViews.size(), 1u);
  EXPECT_EQ(Dir(0), dir.path);
}

TEST_F(CommandLineWindows, APathThatNamesNothingOpensNothing) {
  HandleCommandPath(app, base::Str((dir / "missing").c_str()), true);
  HandleCommandPath(app, base::Str(), true);
  HandleCommandPath(nullptr, base::Str(dir.path.c_str()), true);
  EXPECT_EQ(gFmViews.size(), 0u);
}

TEST_F(CommandLineWindows, AnEmptyForwardedCommandFrontsAWindowOrOpensOne) {
  OnSingleInstanceCommand(base::Str(), false);  // no application yet: nothing
  EXPECT_EQ(gFmViews.size(), 0u);
  gApp = app;
  OnSingleInstanceCommand(base::Str(), false);  // no window: one on the home view
  ASSERT_EQ(gFmViews.size(), 1u);
  OnSingleInstanceCommand(base::Str(), false);  // brought to the front, nothing new
  EXPECT_EQ(gFmViews.size(), 1u);
  OnSingleInstanceCommand(base::Str(), true);  // a new window at the first one's location
  EXPECT_EQ(gFmViews.size(), 2u);
}

TEST_F(CommandLineWindows, AForwardedCommandOpensItsPathLines) {
  gApp = app;
  std::string text = "\r\n" + dir.path + "\n\n" + (dir / "missing") + "\r-win-size 640x480\n";
  OnSingleInstanceCommand(base::Str(text.c_str()), false);
  ASSERT_EQ(gFmViews.size(), 1u);
  EXPECT_EQ(Dir(0), dir.path);
}

}  // namespace
