// Start-up and shut-down of the file manager. The steps run in a fixed order: the modes that end
// the process at once come before anything is created, the application exists only between its
// creation and the return of the event loop, and shut-down stops the viewers, editors, command
// runner, palette, preview, watchers and stores before the application is freed and the torrent
// engine last. No failure of a service started here stops start-up.
#include "app/startup.h"

#include <cstdlib>
#include <string>

#include "app/about.h"
#include "app/crash_handler.h"
#include "app/dir_watch_posix.h"
#include "app/launcher.h"
#include "app/log.h"
#include "app/windows.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "commands/command_palette.h"
#include "commands/command_palette_posix.h"
#include "commands/run_command.h"
#include "file_list/file_list.h"
#include "file_list/path_names.h"
#include "fs/data_root.h"
#include "fs/sftp/ssh_askpass.h"
#include "places/connections.h"
#include "places/processes/processes.h"
#include "places/registry_view_posix.h"
#include "places/torrents/torrents.h"
#include "settings/app_data.h"
#include "settings/embedded_assets.h"
#include "settings/settings.h"
#include "text_tab/elevate_posix.h"
#include "text_tab/text_editor.h"
#include "text_tab/text_recovery.h"
#include "tools/duplicates/duplicates.h"
#include "tools/image_view/image_view.h"
#include "tools/preview/preview.h"
#include "tools/screenshot_posix.h"
#include "tools/update_check.h"
#include "transfer/clipboard_history.h"
#include "transfer/drag_drop_posix.h"
#include "transfer/power_posix.h"
#include "vorn/component/init.h"
#include "vorn/image/runtime_services.h"
#include "vorn/runtime/plat.h"
#include "vorn/theme/theme_registry.h"
#include "window/app_view.h"
#include "window/file_list_pane.h"
#include "window/tabs.h"

vorn::App* gApp = nullptr;

// --- The service table ---

namespace {

// The log file goes into the data folder, so it is installed once "-data-dir=" is known.
void StartupDataFolderSettled() {
  {
    TempArenaScope scope;
    FsSetDataRoot(GetAppDataDirTemp());
  }
  LogFileInstall();
  base::log("Morvane File Manager starting");
}

[[noreturn]] void StartupCrash() {
  base::log("crashing because of -crash");
  abort();
}

// The application with the desktop platform; null when the platform cannot start (no display).
vorn::App* StartupAppNew() {
  vorn::App* app = vorn::AppNew();
  if (app && app->plat->initialised) return app;
  vorn::AppFree(app);
  return nullptr;
}

vorn::EntityId StartupNewView(vorn::App* app) { return vorn::EntityNew<AppView>(app).id; }

const StartupServices kStartupDefault = {
    &StartupDataFolderSettled,
    &SshAskpassIfRequested,
    &HandleUpdateArgs,
    &HandlePathDeleteArg,
    &HandleStartupApprovedArg,
    &HandleWaitForPidArg,
    &SingleInstanceBecomePrimary,
    &SingleInstanceForward,
    &InstallAppCrashHandler,
    &CrashHandlerCaptureSettings,
    &StartupCrash,
    &StartupAppNew,
    &vorn::AppOnWindowClosed,
    &vorn::component::Init,
    &vorn::AssetsAddDefaultRoots,
    &StartupNewView,
    &FavoritesInit,
    &JumpListUpdate,
    &ClipboardHistoryInit,
    &AppDragDropInit,
    &AppLoadThemes,
    &SettingsTheme,
    &AppThemeSet,
    &AppDockRestoreLayout,
    &AppGoPath,
    &LoadHomeOrCwd,
    &FileListLoad,
    &AppPushLoc,
    &InitView,
    &ShowPlacesInPanes,
    &OpenViewWindow,
    &ApplyWindowArgs,
    &ScreenshotInit,
    &CompactHotkeyInit,
    &StartUpdateCheck,
    &SingleInstanceSetHandler,
    &TorrentsRestorePending,
    &TextRecoveryRestore,
    &HandleCommandPath,
    &vorn::AppRun,
    &SingleInstanceBeginShutdown,
    &ScreenshotShutdown,
    &CompactHotkeyShutdown,
    &AppImageViewShutdown,
    &DupShutdown,
    &AppTextEditorShutdown,
    &AppAboutShutdown,
    &RunCommandsShutdown,
    &CommandPaletteShutdown,
    &PreviewShutdown,
    &AudioPlayerShutdown,
    &RegistryShutdown,
    &DirWatchShutdown,
    &FavoritesFree,
    &ClipboardHistoryFree,
    &vorn::AppFree,
    &AppDragDropFree,
    &ProcessesShutdown,
    &ConnectionsShutdown,
    &SingleInstanceShutdown,
    &UninstallAppCrashHandler,
    &TorrentsShutdown,
};

const StartupServices* gStartupServices = &kStartupDefault;

}  // namespace

const StartupServices& StartupServicesDefault() { return kStartupDefault; }

void StartupServicesUse(const StartupServices* services) { gStartupServices = services ? services : &kStartupDefault; }

// --- Steps ---

namespace {

// Start-up's switches (the flag pass). They match the whole argument, ignoring ASCII case.
struct StartupFlags {
  bool crash = false;
  bool skipSingleInstance = false;
  bool noScreenshotHotkey = false;
};

StartupFlags StartupFlagPass(int argc, char** argv) {
  StartupFlags flags;
  for (int i = 1; i < argc; i++) {
    if (!argv[i]) continue;
    base::Str arg(argv[i]);
    if (str::EqI(arg, "-crash")) {
      flags.crash = true;
      flags.skipSingleInstance = true;
    } else if (str::EqI(arg, "-for-screenshots")) {
      gForScreenshots = true;
      flags.skipSingleInstance = true;
    } else if (str::EqI(arg, "-no-single-instance")) {
      flags.skipSingleInstance = true;
    } else if (str::EqI(arg, "-no-screenshot-hotkey")) {
      flags.noScreenshotHotkey = true;
    }
  }
  return flags;
}

// Step 3: a mode that ends the process at once gives its exit code, else -1.
int StartupEarlyExit(const StartupServices& s, int argc, char** argv) {
  int (*handlers[])(int, char**) = {s.HandleUpdateArgs, s.HandlePathDeleteArg, s.HandleStartupApprovedArg};
  for (auto handler : handlers) {
    int code = handler(argc, argv);
    if (code >= 0) return code;
  }
  return -1;
}

// Step 6: true when another instance took the command line.
bool StartupForwarded(const StartupServices& s, int argc, char** argv) {
  // Three attempts: the primary may be between ending and releasing its claim.
  for (int attempt = 0; attempt < 3; attempt++) {
    if (s.SingleInstanceBecomePrimary()) return false;
    if (s.SingleInstanceForward(argc, argv)) return true;
  }
  return false;
}

// Step 13: what the first window shows.
void StartupFirstContent(const StartupServices& s, AppView* view, const StartupArgs& args) {
  if (!args.anyArgument && !gForScreenshots && s.AppDockRestoreLayout(view)) return;
  if (args.startPath.len > 0) {
    s.AppGoPath(view, args.startPath);
  } else if (!args.places.empty()) {
    s.LoadHomeOrCwd(view);
  } else {
    s.FileListLoad(&view->list, CwdTemp());
    if (view->list.count > 0) {
      FileRowSetSelected(view->list.rows[0], true);
      view->cursor = 0;
      view->anchor = 0;
    }
    s.AppPushLoc(view);
  }
}

// Shut-down, steps 1 to 8, after the event loop returned.
void StartupShutdown(const StartupServices& s, vorn::App* app) {
  s.SingleInstanceBeginShutdown();
  gApp = nullptr;
  s.ScreenshotShutdown();
  s.CompactHotkeyShutdown();
  s.AppImageViewShutdown();
  s.DupShutdown();
  s.AppTextEditorShutdown();
  s.AppAboutShutdown();
  s.RunCommandsShutdown();
  s.CommandPaletteShutdown();
  s.PreviewShutdown();
  s.AudioPlayerShutdown();
  s.RegistryShutdown();
  s.DirWatchShutdown();
  s.FavoritesFree();
  s.ClipboardHistoryFree();
  s.AppFree(app);
  s.AppDragDropFree();
  s.ProcessesShutdown();
  s.ConnectionsShutdown();
  s.SingleInstanceShutdown();
  s.UninstallAppCrashHandler();
  s.TorrentsShutdown();
}

// Steps 9 to 20: the first view, settings and themes, the command line, the first window, the
// background services and the event loop; returns the loop's result.
int StartupRun(const StartupServices& s, vorn::App* app, int argc, char** argv, const StartupFlags& flags) {
  vorn::EntityId entity = s.NewView(app);
  AppView* view = vorn::EntityGet(app, vorn::Entity<AppView>{entity});
  s.FavoritesInit();
  if (!gForScreenshots) s.JumpListUpdate();
  s.CrashHandlerCaptureSettings();
  s.ClipboardHistoryInit();
  s.AppDragDropInit();
  s.AppLoadThemes(app);
  StartupApplySavedTheme(app, s.SettingsTheme());

  StartupArgs args;
  ArgsFirstPass(argc, argv, &args);
  // The start path is kept on the heap: the steps below may rewind the temp arena.
  std::string startPath(args.startPath.s ? args.startPath.s : "", args.startPath.len);
  args.startPath = base::Str(startPath.data(), (int)startPath.size());
  if (view) {
    StartupFirstContent(s, view, args);
    s.InitView(view);
    s.ShowPlacesInPanes(view, args.places, startPath.empty());
  }
  args.places.clear();

  int width = args.window.hasSize ? args.window.width : kFmWindowWidth;
  int height = args.window.hasSize ? args.window.height : kFmWindowHeight;
  vorn::Window* window = s.OpenViewWindow(app, entity, width, height);
  s.ApplyWindowArgs(window, args.window);
  s.ScreenshotInit(app, window, !gForScreenshots && !flags.noScreenshotHotkey);
  if (!gForScreenshots) {
    s.CompactHotkeyInit(app);
    s.StartUpdateCheck(window);
  }
  s.SingleInstanceSetHandler(&OnSingleInstanceCommand);
  s.TorrentsRestorePending();
  if (!gForScreenshots) s.TextRecoveryRestore(app, window);
  ArgsSecondPass(app, argc, argv, args.startPath, s.HandleCommandPath);
  return s.AppRun(app);
}

}  // namespace

vorn::ThemeMode StartupApplySavedTheme(vorn::App* app, base::Str saved) {
  const vorn::ThemeConfig* theme = vorn::ThemeRegistryFind(app, saved);
  if (!theme) theme = vorn::ThemeRegistryFind(app, base::Str("Default Light"));
  vorn::ThemeMode mode = vorn::ThemeModeLight;
  if (AppThemeApplyInItsMode(app, theme) && theme->is_dark) mode = vorn::ThemeModeDark;
  gStartupServices->AppThemeSet(app, mode);
  return mode;
}

int VornMain(int argc, char** argv) {
  const StartupServices& s = *gStartupServices;
  TestDataDirFromArgs(argc, argv);
  // ssh reads the password helper's whole output as the answer: that mode ends before the log
  // (which also echoes to the standard error ssh shows) and the data folder are set up.
  if (s.SshAskpassIfRequested(argc, argv)) return 0;
  s.DataFolderSettled();
  int early = StartupEarlyExit(s, argc, argv);
  if (early >= 0) return early;
  s.HandleWaitForPidArg(argc, argv);
  StartupFlags flags = StartupFlagPass(argc, argv);
  if (!flags.skipSingleInstance && StartupForwarded(s, argc, argv)) return 0;

  s.InstallAppCrashHandler();
  if (flags.crash) {
    s.CrashHandlerCaptureSettings();
    s.Crash();
    return 1;  // only a stand-in for the crash returns
  }
  vorn::App* app = s.AppNew();
  if (!app) {
    // Without a window system there is nothing to show; the platform logged why.
    base::log("Morvane File Manager stopped: no window can be opened");
    s.UninstallAppCrashHandler();
    return 1;
  }
  gApp = app;
  s.AppOnWindowClosed(app, &AppImageWindowClosed, nullptr);
  s.ComponentInit(app);
  s.AssetsAddDefaultRoots(base::Str(""));

  int code = StartupRun(s, app, argc, argv, flags);
  StartupShutdown(s, app);
  base::log("Morvane File Manager stopped");
  return code;
}
