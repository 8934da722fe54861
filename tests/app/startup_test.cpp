// Start-up and shut-down behind the service table: every service records its name, so one run
// of VornMain gives the order of its calls. The application is a headless one and the event
// loop a stand-in that returns at once with a chosen result.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "settings/app_data.h"
#include "settings/settings.h"
#include "test_files.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/theme/theme_registry.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"

namespace {

// What one run did, and what the stand-ins answer.
struct StartupRecord {
  // Names are appended in call order and are not cleared between runs, so a test that runs several
  // cases empties this or replaces the whole record before each one.
  std::vector<std::string> calls;
  vorn::App* app = nullptr;
  bool askpass = false;
  // -1 lets start-up go on; a value from 0 up ends the run with that value as exit code. Zero
  // counts as an answer too: pathDelete = 0 ends the run with 0.
  int update = -1, pathDelete = -1, approved = -1;
  int primaryAfter = 0;  // attempts that fail before one succeeds; 3 or more: never
  bool forwarded = false;
  bool restored = false;
  bool noDisplay = false;
  int runResult = 0;
  bool screenshotHotkey = false;
  int width = 0, height = 0;
  vorn::ThemeMode mode = vorn::ThemeModeLight;
  base::Str savedTheme;
  // Each pair is a path given to HandleCommandPath and its openFolders flag.
  std::vector<std::pair<std::string, bool>> commandPaths;
};

StartupRecord* gRec = nullptr;

void StartupNote(const char* name) { gRec->calls.push_back(name); }

// A stand-in that records its name and returns nothing or a fixed value.
#define STARTUP_NOTE(name) [](auto...) { StartupNote(#name); }
// The auto... parameters let one lambda fit whichever signature the table entry has, and its
// return type is deduced from value, so true yields bool. #name records the token as spelled,
// which is the text the expected lists must match.
#define STARTUP_NOTE_RETURN(name, value) \
  [](auto...) {                          \
    StartupNote(#name);                  \
    return value;                        \
  }
// A stand-in that records its name and returns what the test set in the record's field.
#define STARTUP_NOTE_FIELD(name, field) \
  [](auto...) {                         \
    StartupNote(#name);                 \
    return gRec->field;                 \
  }

StartupServices StartupRecordingServices() {
  StartupServices s = StartupServicesDefault();
  s.DataFolderSettled = STARTUP_NOTE(DataFolderSettled);
  s.SshAskpassIfRequested = STARTUP_NOTE_FIELD(SshAskpassIfRequested, askpass);
  s.HandleUpdateArgs = STARTUP_NOTE_FIELD(HandleUpdateArgs, update);
  s.HandlePathDeleteArg = STARTUP_NOTE_FIELD(HandlePathDeleteArg, pathDelete);
  s.HandleStartupApprovedArg = STARTUP_NOTE_FIELD(HandleStartupApprovedArg, approved);
  s.HandleWaitForPidArg = STARTUP_NOTE(HandleWaitForPidArg);
  // The comparison uses the count before the decrement. With 0 the first call succeeds; with 3 the
  // calls see 3, 2 and 1 and fail, and a fourth would see 0 and succeed.
  s.SingleInstanceBecomePrimary = [] {
    StartupNote("SingleInstanceBecomePrimary");
    return gRec->primaryAfter-- <= 0;
  };
  s.SingleInstanceForward = STARTUP_NOTE_FIELD(SingleInstanceForward, forwarded);
  s.InstallAppCrashHandler = STARTUP_NOTE(InstallAppCrashHandler);
  s.CrashHandlerCaptureSettings = STARTUP_NOTE(CrashHandlerCaptureSettings);
  s.Crash = STARTUP_NOTE(Crash);
  s.AppNew = [] {
    StartupNote("AppNew");
    gRec->app = gRec->noDisplay ? nullptr : vorn::TestAppNew();
    return gRec->app;
  };
  s.AppOnWindowClosed = STARTUP_NOTE(AppOnWindowClosed);
  s.ComponentInit = STARTUP_NOTE(ComponentInit);
  s.AssetsAddDefaultRoots = STARTUP_NOTE(AssetsAddDefaultRoots);
  s.NewView = [](vorn::App* app) {
    StartupNote("NewView");
    return vorn::EntityNew<AppView>(app).id;
  };
  s.FavoritesInit = STARTUP_NOTE(FavoritesInit);
  s.JumpListUpdate = STARTUP_NOTE(JumpListUpdate);
  s.ClipboardHistoryInit = STARTUP_NOTE_RETURN(ClipboardHistoryInit, true);
  s.AppDragDropInit = STARTUP_NOTE_RETURN(AppDragDropInit, true);
  s.AppLoadThemes = [](vorn::App* app) {
    StartupNote("AppLoadThemes");
    vorn::RegistryOf(app);
  };
  s.SettingsTheme = [] {
    StartupNote("SettingsTheme");
    return gRec->savedTheme;
  };
  // Notes the mode without switching any theme. The two theme tests at the end put the default
  // table back because they need the real switch.
  s.AppThemeSet = [](vorn::App*, vorn::ThemeMode mode) {
    StartupNote("AppThemeSet");
    gRec->mode = mode;
  };
  // Answering true tells start-up that the panes are already filled, and it then leaves out
  // FileListLoad and AppPushLoc.
  s.AppDockRestoreLayout = [](AppView*) {
    StartupNote("AppDockRestoreLayout");
    return gRec->restored;
  };
  s.AppGoPath = STARTUP_NOTE_RETURN(AppGoPath, true);
  s.LoadHomeOrCwd = STARTUP_NOTE(LoadHomeOrCwd);
  s.FileListLoad = STARTUP_NOTE_RETURN(FileListLoad, true);
  s.AppPushLoc = STARTUP_NOTE(AppPushLoc);
  s.InitView = STARTUP_NOTE(InitView);
  s.ShowPlacesInPanes = STARTUP_NOTE(ShowPlacesInPanes);
  // No window is made; the requested size is what the tests look at. The cast gives the lambda the
  // return type vorn::Window*, where a bare nullptr would be deduced as std::nullptr_t.
  s.OpenViewWindow = [](vorn::App*, vorn::EntityId, int width, int height) {
    StartupNote("OpenViewWindow");
    gRec->width = width;
    gRec->height = height;
    return (vorn::Window*)nullptr;
  };
  s.ApplyWindowArgs = STARTUP_NOTE(ApplyWindowArgs);
  s.ScreenshotInit = [](vorn::App*, vorn::Window*, bool hotkey) {
    StartupNote("ScreenshotInit");
    gRec->screenshotHotkey = hotkey;
  };
  s.CompactHotkeyInit = STARTUP_NOTE(CompactHotkeyInit);
  s.StartUpdateCheck = STARTUP_NOTE(StartUpdateCheck);
  s.SingleInstanceSetHandler = STARTUP_NOTE(SingleInstanceSetHandler);
  s.TorrentsRestorePending = STARTUP_NOTE(TorrentsRestorePending);
  s.TextRecoveryRestore = STARTUP_NOTE(TextRecoveryRestore);
  s.HandleCommandPath = [](vorn::App*, base::Str path, bool openFolders) {
    StartupNote("HandleCommandPath");
    gRec->commandPaths.push_back({std::string(path.s, path.len), openFolders});
  };
  s.AppRun = [](vorn::App*) {
    StartupNote("AppRun");
    return gRec->runResult;
  };
  s.SingleInstanceBeginShutdown = [] {
    StartupNote(gApp ? "SingleInstanceBeginShutdown" : "SingleInstanceBeginShutdown without gApp");
  };
  s.ScreenshotShutdown = [] { StartupNote(gApp ? "ScreenshotShutdown with gApp" : "ScreenshotShutdown"); };
  s.CompactHotkeyShutdown = STARTUP_NOTE(CompactHotkeyShutdown);
  s.AppImageViewShutdown = STARTUP_NOTE(AppImageViewShutdown);
  s.DupShutdown = STARTUP_NOTE(DupShutdown);
  s.AppTextEditorShutdown = STARTUP_NOTE(AppTextEditorShutdown);
  s.AppAboutShutdown = STARTUP_NOTE(AppAboutShutdown);
  s.RunCommandsShutdown = STARTUP_NOTE(RunCommandsShutdown);
  s.CommandPaletteShutdown = STARTUP_NOTE(CommandPaletteShutdown);
  s.PreviewShutdown = STARTUP_NOTE(PreviewShutdown);
  s.AudioPlayerShutdown = STARTUP_NOTE(AudioPlayerShutdown);
  s.RegistryShutdown = STARTUP_NOTE(RegistryShutdown);
  s.DirWatchShutdown = STARTUP_NOTE(DirWatchShutdown);
  s.FavoritesFree = STARTUP_NOTE(FavoritesFree);
  s.ClipboardHistoryFree = STARTUP_NOTE(ClipboardHistoryFree);
  // The application is really freed here, and the pointer must be cleared with it, or TearDown
  // would free it a second time.
  s.AppFree = [](vorn::App* app) {
    StartupNote("AppFree");
    vorn::TestAppFree(app);
    gRec->app = nullptr;
  };
  s.AppDragDropFree = STARTUP_NOTE(AppDragDropFree);
  s.ProcessesShutdown = STARTUP_NOTE(ProcessesShutdown);
  s.ConnectionsShutdown = STARTUP_NOTE(ConnectionsShutdown);
  s.SingleInstanceShutdown = STARTUP_NOTE(SingleInstanceShutdown);
  s.UninstallAppCrashHandler = STARTUP_NOTE(UninstallAppCrashHandler);
  s.TorrentsShutdown = STARTUP_NOTE(TorrentsShutdown);
  return s;
}

class Startup : public ::testing::Test {
 protected:
  // StartupServicesUse receives the address of a fixture member, so TearDown has to withdraw the
  // table before the fixture goes away.
  void SetUp() override {
    gRec = &rec;
    services = StartupRecordingServices();
    StartupServicesUse(&services);
  }
  // Frees an application that a run created but did not free itself. gForScreenshots and
  // gTestDataDir are globals set by command-line switches and would carry over into the next test
  // in the same process.
  void TearDown() override {
    StartupServicesUse(nullptr);
    if (rec.app) vorn::TestAppFree(rec.app);
    gRec = nullptr;
    gForScreenshots = false;
    gTestDataDir = base::Str();
  }

  // Puts the program name in front as argv[0] and ends the array with a null that argc does not
  // count: Run({"-Crash"}) passes argc 2 and three pointers. The text lives in argvStore rather
  // than in a local, so pointers into it stay valid after the call, until the next Run replaces
  // it.
  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), "MorvaneFileManager");
    argvStore = args;
    std::vector<char*> argv;
    for (std::string& a : argvStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    return VornMain((int)args.size(), argv.data());
  }

  StartupRecord rec;
  StartupServices services;
  std::vector<std::string> argvStore;
};

// The calls that open a run unless one of them ends it. The askpass check stands before
// DataFolderSettled, so a password request is answered before the data folder is dealt with.
const std::vector<std::string> kStartupBegin = {
    "SshAskpassIfRequested", "DataFolderSettled",        "HandleUpdateArgs",
    "HandlePathDeleteArg",   "HandleStartupApprovedArg", "HandleWaitForPidArg",
};

// The calls after the event loop returns, in exact order. Windows, viewers, players and watchers
// are closed while the application object still exists; what follows AppFree has to manage without
// it. Runs that end before the loop do not go through this list.
const std::vector<std::string> kShutdown = {
    "SingleInstanceBeginShutdown",  // the application still exists here
    "ScreenshotShutdown",           // and is gone from here on
    "CompactHotkeyShutdown",
    "AppImageViewShutdown",
    "DupShutdown",
    "AppTextEditorShutdown",
    "AppAboutShutdown",
    "RunCommandsShutdown",
    "CommandPaletteShutdown",
    "PreviewShutdown",
    "AudioPlayerShutdown",
    "RegistryShutdown",
    "DirWatchShutdown",
    "FavoritesFree",
    "ClipboardHistoryFree",
    "AppFree",
    "AppDragDropFree",
    "ProcessesShutdown",
    "ConnectionsShutdown",
    "SingleInstanceShutdown",
    "UninstallAppCrashHandler",
    "TorrentsShutdown",
};

std::vector<std::string> StartupConcat(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST_F(Startup, APlainStartCallsEveryStepInOrderAndReturnsTheLoopsResult) {
  rec.runResult = 7;
  EXPECT_EQ(Run({}), 7);
  std::vector<std::string> expected = StartupConcat({
      kStartupBegin,
      {"SingleInstanceBecomePrimary",
       "InstallAppCrashHandler",
       "AppNew",
       "AppOnWindowClosed",
       "ComponentInit",
       "AssetsAddDefaultRoots",
       "NewView",
       "FavoritesInit",
       "JumpListUpdate",
       "CrashHandlerCaptureSettings",
       "ClipboardHistoryInit",
       "AppDragDropInit",
       "AppLoadThemes",
       "SettingsTheme",
       "AppThemeSet",
       "AppDockRestoreLayout",
       "FileListLoad",
       "AppPushLoc",
       "InitView",
       "ShowPlacesInPanes",
       "OpenViewWindow",
       "ApplyWindowArgs",
       "ScreenshotInit",
       "CompactHotkeyInit",
       "StartUpdateCheck",
       "SingleInstanceSetHandler",
       "TorrentsRestorePending",
       "TextRecoveryRestore",
       "AppRun"},
      kShutdown,
  });
  EXPECT_EQ(rec.calls, expected);
  // 800 by 600 is the size asked for when no -win-size is given.
  EXPECT_EQ(rec.width, 800);
  EXPECT_EQ(rec.height, 600);
  EXPECT_TRUE(rec.screenshotHotkey);
  EXPECT_EQ(gApp, nullptr);
}

// The switch used here is not a path, so the restore is still tried, and it takes the
// single-instance step out of the run.
TEST_F(Startup, ASavedLayoutIsRestoredOnlyWithoutArguments) {
  rec.restored = true;
  Run({"-no-single-instance"});
  std::vector<std::string>& c = rec.calls;
  auto has = [&c](const char* name) { return std::find(c.begin(), c.end(), name) != c.end(); };
  EXPECT_TRUE(has("AppDockRestoreLayout"));
  EXPECT_FALSE(has("FileListLoad"));  // the restored panes stay
  EXPECT_FALSE(has("AppPushLoc"));
  EXPECT_FALSE(has("SingleInstanceBecomePrimary"));
}

// With restored set to true, a restore tried by mistake would show up twice: by its own name, and
// by the missing call that fills the first window. An existing folder is opened with AppGoPath,
// while a path that does not exist falls back to FileListLoad.
TEST_F(Startup, AnyNonSwitchArgumentPreventsTheLayoutRestore) {
  rec.restored = true;
  TestDir dir;
  struct Case {
    std::vector<std::string> args;
    const char* content;  // what the first window shows
  } cases[] = {
      {{"/no/such/folder/anywhere"}, "FileListLoad"},  // not a start path, still an argument
      {{dir.path}, "AppGoPath"},
  };
  for (const Case& c : cases) {
    rec.calls.clear();
    Run(c.args);
    auto& calls = rec.calls;
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "AppDockRestoreLayout"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), c.content), calls.end()) << c.content;
  }
}

// The switch is accepted in capitals. Compared with a plain start, the run also lacks the
// single-instance attempt and JumpListUpdate. ScreenshotInit is still called, but with its hotkey
// turned off.
TEST_F(Startup, ForScreenshotsSkipsTheRestoreHotkeysUpdateCheckAndTextRecovery) {
  rec.restored = true;
  Run({"-FOR-SCREENSHOTS"});
  EXPECT_TRUE(gForScreenshots);
  std::vector<std::string> expected = StartupConcat({
      kStartupBegin,
      {"InstallAppCrashHandler",
       "AppNew",
       "AppOnWindowClosed",
       "ComponentInit",
       "AssetsAddDefaultRoots",
       "NewView",
       "FavoritesInit",
       "CrashHandlerCaptureSettings",
       "ClipboardHistoryInit",
       "AppDragDropInit",
       "AppLoadThemes",
       "SettingsTheme",
       "AppThemeSet",
       "FileListLoad",
       "AppPushLoc",
       "InitView",
       "ShowPlacesInPanes",
       "OpenViewWindow",
       "ApplyWindowArgs",
       "ScreenshotInit",
       "SingleInstanceSetHandler",
       "TorrentsRestorePending",
       "AppRun"},
      kShutdown,
  });
  EXPECT_EQ(rec.calls, expected);
  EXPECT_FALSE(rec.screenshotHotkey);
}

TEST_F(Startup, NoScreenshotHotkeyKeepsEverythingElse) {
  Run({"-no-screenshot-hotkey"});
  EXPECT_FALSE(rec.screenshotHotkey);
  EXPECT_FALSE(gForScreenshots);
}

// Each case makes one early service answer and expects the run to stop right there with that code,
// so the recorded names end with the service that answered.
TEST_F(Startup, EarlyExitsEndBeforeAnythingIsCreated) {
  struct Case {
    const char* name;
    bool askpass;
    int update, pathDelete, approved;
    int code;
    std::vector<std::string> calls;
  } cases[] = {
      // ssh takes the helper's output as the password: nothing is logged and no folder is made.
      {"ssh password", true, -1, -1, -1, 0, {"SshAskpassIfRequested"}},
      {"update hand-off", false, 3, -1, -1, 3, {"SshAskpassIfRequested", "DataFolderSettled", "HandleUpdateArgs"}},
      {"path delete",
       false,
       -1,
       0,
       -1,
       0,
       {"SshAskpassIfRequested", "DataFolderSettled", "HandleUpdateArgs", "HandlePathDeleteArg"}},
      {"startup approval", false, -1, -1, 5, 5, kStartupBegin},
  };
  for (const Case& c : cases) {
    // Assigning a fresh record keeps its address, so gRec stays valid while the calls and answers
    // of the previous case are wiped.
    rec = StartupRecord();
    rec.askpass = c.askpass;
    rec.update = c.update;
    rec.pathDelete = c.pathDelete;
    rec.approved = c.approved;
    // 99 differs from all the expected codes, so a run that wrongly reached the event loop would
    // show it in its result.
    rec.runResult = 99;
    std::vector<std::string> expected = c.calls;
    if (std::string(c.name) == "startup approval") expected.pop_back();  // ends before the pid wait
    EXPECT_EQ(Run({}), c.code) << c.name;
    EXPECT_EQ(rec.calls, expected) << c.name;
    EXPECT_EQ(rec.app, nullptr) << c.name;
  }
}

// The first attempt to become primary fails and the forward succeeds, so the run ends before the
// crash handler is installed or an application is made. A result of 99 would mean the loop had
// run.
TEST_F(Startup, ASecondInstanceThatForwardsEndsWithZero) {
  rec.primaryAfter = 3;
  rec.forwarded = true;
  rec.runResult = 99;
  EXPECT_EQ(Run({}), 0);
  std::vector<std::string> expected =
      StartupConcat({kStartupBegin, {"SingleInstanceBecomePrimary", "SingleInstanceForward"}});
  EXPECT_EQ(rec.calls, expected);
}

// Each failed attempt is followed by a forward that also fails. After the third pair start-up
// stops trying and carries on without a fourth attempt, ending with the loop's own result, 4.
TEST_F(Startup, ThreeFailedAttemptsGoOnAsPrimary) {
  rec.primaryAfter = 3;
  rec.runResult = 4;
  EXPECT_EQ(Run({}), 4);
  // Skips the six opening calls and takes seven: three pairs of attempt and forward, then the
  // first step after them, which proves that the retries have ended.
  std::vector<std::string> attempts(rec.calls.begin() + kStartupBegin.size(),
                                    rec.calls.begin() + kStartupBegin.size() + 7);
  std::vector<std::string> expected = {
      "SingleInstanceBecomePrimary", "SingleInstanceForward", "SingleInstanceBecomePrimary", "SingleInstanceForward",
      "SingleInstanceBecomePrimary", "SingleInstanceForward", "InstallAppCrashHandler"};
  EXPECT_EQ(attempts, expected);
}

// When AppNew gives null, the crash handler installed just before it is removed again and no other
// shutdown step runs, since nothing else was set up.
TEST_F(Startup, WithoutAnApplicationStartUpEndsWithOne) {
  rec.noDisplay = true;
  rec.runResult = 99;
  EXPECT_EQ(Run({}), 1);
  std::vector<std::string> expected = StartupConcat(
      {kStartupBegin, {"SingleInstanceBecomePrimary", "InstallAppCrashHandler", "AppNew", "UninstallAppCrashHandler"}});
  EXPECT_EQ(rec.calls, expected);
  EXPECT_EQ(gApp, nullptr);
}

TEST_F(Startup, CrashCapturesTheSettingsThenEnds) {
  Run({"-Crash"});
  std::vector<std::string> expected =
      StartupConcat({kStartupBegin, {"InstallAppCrashHandler", "CrashHandlerCaptureSettings", "Crash"}});
  EXPECT_EQ(rec.calls, expected);
}

// The second value replaces the first. The capitalised form is not taken, so this switch is
// matched by case, unlike -FOR-SCREENSHOTS.
TEST_F(Startup, TheLastDataDirWins) {
  Run({"-data-dir=/first", "-data-dir=/second", "-DATA-DIR=/not-this"});
  EXPECT_EQ(std::string(gTestDataDir.s, gTestDataDir.len), "/second");
}

// The rows also cover the accepted spellings: one or two dashes, either case, the value after "="
// or as the next argument, and x, X or a comma between the numbers. One side below 100 discards
// both, so 99,768 and 1024X99 give 800 by 600, while 100x100 is just large enough.
TEST_F(Startup, WindowSizeBelowOneHundredIsIgnored) {
  struct Case {
    std::vector<std::string> args;
    int width, height;
  } cases[] = {
      {{"-win-size=1024x768"}, 1024, 768},
      {{"-win-size", "99,768"}, 800, 600},
      {{"--WIN-SIZE=1024X99"}, 800, 600},
      {{"-win-size=100x100"}, 100, 100},
  };
  for (const Case& c : cases) {
    rec.calls.clear();
    Run(c.args);
    EXPECT_EQ(rec.width, c.width) << c.args[0];
    EXPECT_EQ(rec.height, c.height) << c.args[0];
    // a window option is no argument: the layout restore is still tried
    EXPECT_NE(std::find(rec.calls.begin(), rec.calls.end(), "AppDockRestoreLayout"), rec.calls.end());
  }
}

// The start path a is passed with openFolders false both times it appears, and b, a further
// folder, with true. The switch and its separate value 640x480 are used up together and do not
// turn up as paths.
TEST_F(Startup, TheSecondPassOpensFurtherPathsButNotTheStartPathAgain) {
  TestDir dirA, dirB;
  const std::string& a = dirA.path;
  const std::string& b = dirB.path;
  Run({a, "-win-size", "640x480", b, a});
  std::vector<std::pair<std::string, bool>> expected = {{a, false}, {b, true}, {a, false}};
  EXPECT_EQ(rec.commandPaths, expected);
}

// A saved dark theme that is already the registry's active dark theme, applied while the kit is
// in light mode, lands in the dark slot: switching back to light afterwards paints light again.
TEST_F(Startup, ASavedDarkThemeLeavesTheLightSlotLight) {
  StartupServicesUse(nullptr);  // the real theme switch
  vorn::App* app = vorn::TestAppNew();
  vorn::RegistryOf(app);
  vorn::ThemeSet(app, vorn::ThemeModeLight);
  vorn::Rgba light = vorn::ThemeNow(app)->background;
  vorn::Rgba lightText = vorn::ThemeNow(app)->foreground;
  EXPECT_EQ(StartupApplySavedTheme(app, base::Str("Default Dark")), vorn::ThemeModeDark);
  vorn::Rgba dark = vorn::ThemeNow(app)->background;
  // Makes sure the two themes differ in background; otherwise the comparisons below would hold
  // even if the slots had been mixed up.
  EXPECT_NE(dark.Word(), light.Word());
  // Had the saved dark theme been written into the slot of the mode active at that moment, going
  // back to light would now show dark colours.
  vorn::ThemeSet(app, vorn::ThemeModeLight);
  EXPECT_EQ(vorn::ThemeNow(app)->background.Word(), light.Word()) << "the light slot kept its colours";
  EXPECT_EQ(vorn::ThemeNow(app)->foreground.Word(), lightText.Word());
  vorn::ThemeSet(app, vorn::ThemeModeDark);
  EXPECT_EQ(vorn::ThemeNow(app)->background.Word(), dark.Word());
  vorn::TestAppFree(app);
}

// The cases share one application and their order matters: the first leaves it in dark mode, so
// the unknown name after it has to bring light mode back, not merely leave the mode alone.
TEST_F(Startup, ASavedThemeMissingFromTheRegistryFallsBackToDefaultLight) {
  StartupServicesUse(nullptr);  // the real theme switch
  vorn::App* app = vorn::TestAppNew();
  vorn::RegistryOf(app);
  struct Case {
    const char* saved;
    vorn::ThemeMode mode;
    const char* active;
  } cases[] = {
      {"Default Dark", vorn::ThemeModeDark, "Default Dark"},
      {"No Such Theme", vorn::ThemeModeLight, "Default Light"},
      {"default dark", vorn::ThemeModeLight, "Default Light"},  // names match exactly
      {"", vorn::ThemeModeLight, "Default Light"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StartupApplySavedTheme(app, base::Str(c.saved)), c.mode) << c.saved;
    EXPECT_EQ(vorn::ThemeGet(app), c.mode) << c.saved;
    // Asks for the active theme of the expected mode, which checks the registry's choice as well
    // as the mode switch.
    base::Str active = vorn::ThemeRegistryActive(app, c.mode);
    EXPECT_EQ(std::string(active.s, active.len), c.active) << c.saved;
  }
  vorn::TestAppFree(app);
}

}  // namespace
