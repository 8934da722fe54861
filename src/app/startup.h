// The file manager's main function: start-up, the event loop and shut-down. `VornMain` settles
// the modes that end the process at once, creates the application and the first window view,
// loads settings, clipboard history and themes, applies the command line, opens the first
// window, starts the background services, runs the event loop and then stops every service in
// a fixed order. Every service it calls goes through one table (StartupServices) so that tests
// can record the order of the calls and stand in for the event loop.
//
//   VornMain ── data folder ── early exits (ssh password, update hand-off, path delete, approval)
//            ── single instance ── crash handler ── AppNew ── component::Init ── first view
//            ── settings, clipboard history, themes ── saved theme ── ArgsFirstPass
//            ── layout restore | start path | home | working folder ── InitView, places
//            ── OpenViewWindow, ApplyWindowArgs ── screenshots, hotkey, update check
//            ── torrents, text recovery ── ArgsSecondPass ── AppRun ── shut-down in order
#pragma once

#include "app/command_line.h"
#include "app/single_instance_posix.h"
#include "vorn/base/str.h"
#include "vorn/runtime/app.h"
#include "vorn/theme/theme.h"

struct AppView;
struct FileList;

// The application; null before step 8 of start-up and again from the moment the event loop
// returns, so code that runs during shut-down (workers joined, entities dropped) finds it null.
extern vorn::App* gApp;
// gForScreenshots ("-for-screenshots") lives with the settings, which it stops from being written.

// Every service VornMain calls, in call order. The default table holds the real functions.
struct StartupServices {
  // The data folder is known: the file systems and the log file learn it.
  void (*DataFolderSettled)();
  // The modes that end the process at once.
  bool (*SshAskpassIfRequested)(int argc, char** argv);
  int (*HandleUpdateArgs)(int argc, char** argv);
  int (*HandlePathDeleteArg)(int argc, char** argv);
  int (*HandleStartupApprovedArg)(int argc, char** argv);
  void (*HandleWaitForPidArg)(int argc, char** argv);
  bool (*SingleInstanceBecomePrimary)();
  bool (*SingleInstanceForward)(int argc, char** argv);
  void (*InstallAppCrashHandler)();
  void (*CrashHandlerCaptureSettings)();
  void (*Crash)();  // "-crash": ends the process abnormally
  // The application and the first view; null when the platform cannot start.
  vorn::App* (*AppNew)();
  void (*AppOnWindowClosed)(vorn::App* app, vorn::WindowClosedFn fn, void* user);
  void (*ComponentInit)(vorn::App* app);
  void (*AssetsAddDefaultRoots)(base::Str appName);
  vorn::EntityId (*NewView)(vorn::App* app);
  // Settings, clipboard history and themes.
  void (*FavoritesInit)();
  void (*JumpListUpdate)();
  bool (*ClipboardHistoryInit)();
  bool (*AppDragDropInit)();
  void (*AppLoadThemes)(vorn::App* app);
  base::Str (*SettingsTheme)();
  void (*AppThemeSet)(vorn::App* app, vorn::ThemeMode mode);
  // The first window's content.
  bool (*AppDockRestoreLayout)(AppView* view);
  bool (*AppGoPath)(AppView* view, base::Str path);
  void (*LoadHomeOrCwd)(AppView* view);
  bool (*FileListLoad)(FileList* list, base::Str path);
  void (*AppPushLoc)(AppView* view);
  void (*InitView)(AppView* view);
  void (*ShowPlacesInPanes)(AppView* view, const PlaceArgList& places, bool noStartPath);
  vorn::Window* (*OpenViewWindow)(vorn::App* app, vorn::EntityId entity, int width, int height);
  void (*ApplyWindowArgs)(vorn::Window* window, const WindowArgs& args);
  // Background services.
  void (*ScreenshotInit)(vorn::App* app, vorn::Window* window, bool enableHotkey);
  void (*CompactHotkeyInit)(vorn::App* app);
  void (*StartUpdateCheck)(vorn::Window* window);
  void (*SingleInstanceSetHandler)(SingleInstanceHandler handler);
  void (*TorrentsRestorePending)();
  void (*TextRecoveryRestore)(vorn::App* app, vorn::Window* window);
  void (*HandleCommandPath)(vorn::App* app, base::Str path, bool openFolders);
  int (*AppRun)(vorn::App* app);
  // Shut-down.
  void (*SingleInstanceBeginShutdown)();
  void (*ScreenshotShutdown)();
  void (*CompactHotkeyShutdown)();
  void (*AppImageViewShutdown)();
  void (*DupShutdown)();
  void (*AppTextEditorShutdown)();
  void (*AppAboutShutdown)();
  void (*RunCommandsShutdown)();
  void (*CommandPaletteShutdown)();
  void (*PreviewShutdown)();
  void (*AudioPlayerShutdown)();
  void (*RegistryShutdown)();
  void (*DirWatchShutdown)();
  void (*FavoritesFree)();
  void (*ClipboardHistoryFree)();
  void (*AppFree)(vorn::App* app);
  void (*AppDragDropFree)();
  void (*ProcessesShutdown)();
  void (*ConnectionsShutdown)();
  void (*SingleInstanceShutdown)();
  void (*UninstallAppCrashHandler)();
  void (*TorrentsShutdown)();
};

// The table of the real services.
const StartupServices& StartupServicesDefault();
// Replaces the table VornMain uses (null: the default one); tests only.
void StartupServicesUse(const StartupServices* services);

// The saved theme when the registry holds it, else "Default Light"; applied, and the kit set to
// its mode (light when neither is found or applying fails). Returns the mode set.
vorn::ThemeMode StartupApplySavedTheme(vorn::App* app, base::Str saved);

// The file manager's main function; its result is the process's exit code.
int VornMain(int argc, char** argv);
