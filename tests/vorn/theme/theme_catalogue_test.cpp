// The registry's catalogue: creation with the built-in set, the sort order, loading a set twice,
// sets that are no sets, exact finds, applying entries of the other mode, themes folders (the
// entry limit, which names count, FIFOs) and reloading and watching a folder.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "test_files.h"
#include "test_str.h"
#include "vorn/base/exec.h"
#include "vorn/base/log.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/theme/theme_registry.h"
#include "vorn/theme/theme_state.h"

namespace vorn {
namespace {

// Guards gLogLines, so that a line may be logged on one thread while the test searches on another.
std::mutex gLogLock;
std::vector<std::string> gLogLines;

// The sink is a plain function that receives only the line, so what it captures has to go into
// globals.
void CaptureLog(base::Str line) {
  std::lock_guard<std::mutex> lock(gLogLock);
  gLogLines.push_back(Std(line));
}

bool Logged(const std::string& line) {
  std::lock_guard<std::mutex> lock(gLogLock);
  for (const std::string& l : gLogLines) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test; a
    // line may carry more text, such as a line break, after the part asked for.
    if (l.rfind(line, 0) == 0) return true;
  }
  return false;
}

// Takes theme objects already joined by commas and puts them in an array. Nothing is escaped here
// or in ThemeJson, so the arguments must not contain quotes or backslashes.
std::string Set(const std::string& themes) { return R"({"name":"S","themes":[)" + themes + "]}"; }

std::string ThemeJson(const std::string& name, const std::string& mode, const std::string& background) {
  return R"({"name":")" + name + R"(","mode":")" + mode + R"(","colors":{"background":")" + background + R"("}})";
}

// The temporary stream is closed at the end of the statement, so the text is written out before
// the caller goes on. An existing file is replaced, which the reload tests rely on.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class ThemeCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    {
      std::lock_guard<std::mutex> lock(gLogLock);
      // Emptied before the sink is installed, so that lines from an earlier test cannot satisfy
      // Logged.
      gLogLines.clear();
    }
    oldSink = base::LogSetSink(&CaptureLog);
  }
  void TearDown() override {
    // The former sink returns before the app is freed, so messages from the teardown no longer
    // reach the capture.
    base::LogSetSink(oldSink);
    TestAppFree(app);
  }
  // Copies the names in catalogue order, which lets a test compare the contents and the sorting in
  // one step.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < ThemeRegistryCount(app); i++) names.push_back(Std(ThemeRegistryAt(app, i)->name));
    return names;
  }
  // Runs main-thread work until the condition holds or 30 s pass.
  template <class F>
  bool DrainUntil(F done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      // Work queued for the main thread runs only when drained. Sleeping without this call would
      // never let a reload take effect.
      ExecDrain();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Asked once more after the loop, so that a condition met by the last drain still counts when
    // the time is up.
    return done();
  }
  App* app = nullptr;
  base::LogSink oldSink = nullptr;
};

TEST_F(ThemeCatalogueTest, ANewRegistryHoldsTheTwoDefaultThemes) {
  // RegistryOf creates the registry when there is none yet, which is why the other tests call it
  // first.
  ASSERT_NE(RegistryOf(app), nullptr);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Default Light", "Default Dark"}));
  EXPECT_EQ(ThemeRegistryAt(app, 2), nullptr);
  EXPECT_EQ(ThemeRegistryAt(app, -1), nullptr);
  EXPECT_EQ(ThemeRegistryCount(nullptr), 0);
}

TEST_F(ThemeCatalogueTest, SetsSortDefaultsFirstLightBeforeDarkThenByNameIgnoringCase) {
  RegistryOf(app);
  // Loaded as b, A, a. "A" is marked as a default, so it joins the built-in themes and, being
  // dark, comes after Default Light but ahead of "Default Dark" by name. The plain light themes
  // "a" and "b" follow.
  std::string set =
      Set(ThemeJson("b", "light", "#111111") + "," + R"({"name":"A","mode":"dark","is_default":true,"colors":{}})" +
          "," + ThemeJson("a", "light", "#222222"));
  EXPECT_EQ(ThemeRegistryLoadStr(app, S(set)), 3);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Default Light", "A", "Default Dark", "a", "b"}));
  // Noted after the first load, so the comparison below shows that a set adding nothing leaves no
  // memory in use either.
  u64 used = base::ArenaUsed(RegistryOf(app)->json_arena);
  EXPECT_EQ(ThemeRegistryLoadStr(app, S(set)), 0);  // every name exists: nothing added
  EXPECT_EQ(base::ArenaUsed(RegistryOf(app)->json_arena), used);
  EXPECT_EQ(ThemeRegistryCount(app), 5);
}

TEST_F(ThemeCatalogueTest, TextsThatAreNoSetAddNothing) {
  RegistryOf(app);
  u64 used = base::ArenaUsed(RegistryOf(app)->json_arena);
  // In turn: themes that are an object and not an array, text that is not JSON, an array as the
  // root, a set without themes, and empty text.
  for (const char* text : {R"({"themes":{"name":"x"}})", "not json", "[1,2]", R"({"name":"no themes"})", ""}) {
    EXPECT_EQ(ThemeRegistryLoadStr(app, base::Str(text)), 0) << text;
    EXPECT_EQ(ThemeRegistryCount(app), 2) << text;
    EXPECT_EQ(base::ArenaUsed(RegistryOf(app)->json_arena), used) << text;
  }
}

TEST_F(ThemeCatalogueTest, FindKeepsCaseAndApplyingADarkEntrySwitchesToIt) {
  RegistryOf(app);
  ThemeRegistryLoadStr(app, S(Set(ThemeJson("Night", "dark", "#102030"))));
  EXPECT_EQ(ThemeRegistryFind(app, base::Str("default light")), nullptr);
  ASSERT_NE(ThemeRegistryFind(app, base::Str("Default Light")), nullptr);
  EXPECT_FALSE(ThemeRegistryApply(app, base::Str("night")));
  // The cast selects the overload that takes an entry; a null entry is refused just like an
  // unknown name.
  EXPECT_FALSE(ThemeRegistryApply(app, static_cast<const ThemeConfig*>(nullptr)));
  // Makes sure that the app starts out light, so the dark mode seen below is the work of the apply
  // call.
  ASSERT_EQ(ThemeGet(app), ThemeModeLight);
  ASSERT_TRUE(ThemeRegistryApply(app, base::Str("Night")));
  EXPECT_EQ(ThemeGet(app), ThemeModeDark);
  EXPECT_EQ(ThemeNow(app)->background, (Rgba{0x10, 0x20, 0x30, 255}));
  EXPECT_EQ(Std(ThemeRegistryActive(app, ThemeModeDark)), "Night");
  EXPECT_EQ(ThemeLight(app)->background, ThemeDefaultLight()->background);  // the light slot is restored
  EXPECT_EQ(RuntimeStyleNow(app)->background, (Rgba{0x10, 0x20, 0x30, 255}));
  // Reset returns to the default themes but keeps the catalogue: the two built-in entries and
  // "Night" make 3.
  ThemeRegistryReset(app);
  EXPECT_EQ(ThemeDark(app)->background, ThemeDefaultDark()->background);
  EXPECT_EQ(Std(ThemeRegistryActive(app, ThemeModeDark)), "Default Dark");
  EXPECT_EQ(ThemeRegistryCount(app), 3);
}

TEST_F(ThemeCatalogueTest, AFolderLoadsOnceAndOnlyItsJsonFiles) {
  TestDir dir;
  // The one file that should count, since the ending is compared without regard to case. The
  // others fail for separate reasons: no name before the ending, another ending, no content, and
  // being a folder.
  WriteFile(dir / "theme.JSON", Set(ThemeJson("Upper", "light", "#010101")));
  WriteFile(dir / ".json", Set(ThemeJson("Dot", "light", "#020202")));
  WriteFile(dir / "themes.json.bak", Set(ThemeJson("Bak", "light", "#030303")));
  WriteFile(dir / "empty.json", "");
  mkdir((dir / "folder.json").c_str(), 0755);
  RegistryOf(app);
  EXPECT_EQ(ThemeRegistryLoadDir(app, S(dir.path)), 1);
  EXPECT_NE(ThemeRegistryFind(app, base::Str("Upper")), nullptr);
  EXPECT_EQ(ThemeRegistryFind(app, base::Str("Dot")), nullptr);
  EXPECT_EQ(ThemeRegistryFind(app, base::Str("Bak")), nullptr);
  EXPECT_EQ(ThemeRegistryLoadDir(app, S(dir.path)), 0);  // remembered: not loaded again
  EXPECT_EQ(ThemeRegistryLoadDir(app, S(dir / "missing")), 0);
}

TEST_F(ThemeCatalogueTest, AFolderOf130FilesShowsOnly128) {
  TestDir dir;
  // Every file holds a theme with a name of its own, so entries missing from the result are due to
  // the limit and not to duplicates.
  for (int i = 0; i < 130; i++) {
    WriteFile(dir / ("t" + std::to_string(i) + ".json"), Set(ThemeJson("T" + std::to_string(i), "light", "#000000")));
  }
  RegistryOf(app);
  EXPECT_EQ(ThemeRegistryLoadDir(app, S(dir.path)), 128);
  // 128 loaded plus the two built-in themes; that this equals the number of files is a
  // coincidence.
  EXPECT_EQ(ThemeRegistryCount(app), 130);
}

TEST_F(ThemeCatalogueTest, AFifoNamedLikeAThemeFileDoesNotBlock) {
  TestDir dir;
  // Opening a FIFO for reading normally waits for a writer, and there is none here. The regular
  // file beside it shows that loading carries on with the rest of the folder.
  ASSERT_EQ(mkfifo((dir / "x.json").c_str(), 0600), 0);
  WriteFile(dir / "y.json", Set(ThemeJson("Y", "light", "#000000")));
  RegistryOf(app);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ThemeRegistryLoadDir(app, S(dir.path)), 1);  // a blocking open would never return
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(ThemeCatalogueTest, ReloadReResolvesAppliedThemesOfBothModesFromTheirFiles) {
  TestDir dir;
  WriteFile(dir / "mine.json", Set(ThemeJson("Paper", "light", "#eeeeee") + "," + ThemeJson("Ink", "dark", "#111111")));
  RegistryOf(app);
  ASSERT_EQ(ThemeRegistryLoadDir(app, S(dir.path)), 2);
  // Applying an entry also switches to its mode, so taking Ink first and Paper second fills both
  // slots and ends in light mode.
  ThemeRegistryApply(app, base::Str("Ink"));
  ThemeRegistryApply(app, base::Str("Paper"));
  ASSERT_EQ(ThemeGet(app), ThemeModeLight);
  WriteFile(dir / "mine.json", Set(ThemeJson("Paper", "light", "#dddddd") + "," + ThemeJson("Ink", "dark", "#222222")));
  // Reload returns the size of the whole catalogue, two built-in and two from the folder, not the
  // number of themes added.
  EXPECT_EQ(ThemeRegistryReload(app), 4);
  EXPECT_EQ(ThemeNow(app)->background, (Rgba{0xdd, 0xdd, 0xdd, 255}));
  // Ink is not showing at this point, yet its slot must pick up the edited file too.
  EXPECT_EQ(ThemeDark(app)->background, (Rgba{0x22, 0x22, 0x22, 255}));
  EXPECT_EQ(RuntimeStyleNow(app)->background, (Rgba{0xdd, 0xdd, 0xdd, 255}));
  WriteFile(dir / "mine.json", Set(ThemeJson("Other", "light", "#000000")));
  // Paper and Ink are gone from the file, which leaves the two built-in themes and "Other".
  EXPECT_EQ(ThemeRegistryReload(app), 3);
  EXPECT_EQ(ThemeNow(app)->background, (Rgba{0xdd, 0xdd, 0xdd, 255}));  // the theme in use stays
}

TEST_F(ThemeCatalogueTest, WatchingAMissingFolderMakesItAndAnEditReloads) {
  TestDir dir;
  std::string folder = dir / "themes";
  int doneCalls = 0;
  RegistryOf(app);
  ASSERT_TRUE(ThemeRegistryWatchDir(app, S(folder),
                                    base::MakeFunc0(
                                        +[](int* n) { ++*n; }, &doneCalls)));
  // Nothing has been drained yet, so the callback must have run before ThemeRegistryWatchDir
  // returned.
  EXPECT_EQ(doneCalls, 1);
  struct stat st;
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  WriteFile(folder + "/live.json", Set(ThemeJson("Live", "light", "#123456")));
  ASSERT_TRUE(DrainUntil([&] { return ThemeRegistryFind(app, base::Str("Live")) != nullptr; }));
  EXPECT_TRUE(Logged("theme: reloading themes..."));
  // The 3 in the message stands for the two built-in themes and "Live".
  ASSERT_TRUE(DrainUntil([&] { return Logged("theme: themes reloaded successfully (3)."); }));
  ThemeRegistryApply(app, base::Str("Live"));
  WriteFile(folder + "/live.json", Set(ThemeJson("Live", "light", "#654321")));
  // The theme is in use by now, so the edit has to reach the current colours and not just the
  // catalogue entry.
  ASSERT_TRUE(DrainUntil([&] { return ThemeNow(app)->background == Rgba{0x65, 0x43, 0x21, 255}; }));
  // Reloads do not call the callback again; it belongs to the start of the watch.
  EXPECT_EQ(doneCalls, 1);
  EXPECT_FALSE(ThemeRegistryWatchDir(nullptr, S(folder), base::Func0{}));
}

TEST_F(ThemeCatalogueTest, FreeingTheRegistryStartsOverWithTheDefaultSet) {
  RegistryOf(app);
  ThemeRegistryLoadStr(app, S(Set(ThemeJson("Gone", "light", "#000000"))));
  ThemeRegistryFree(app);
  // Counting does not bring the registry back; only the RegistryOf call below builds it again.
  EXPECT_EQ(ThemeRegistryCount(app), 0);
  RegistryOf(app);
  EXPECT_EQ(ThemeRegistryCount(app), 2);
}

}  // namespace
}  // namespace vorn
