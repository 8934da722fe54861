// The file manager's entry point and main function. `main` hands the command line to the kit
// (which takes its own runtime arguments out) and returns what `VornMain` returns. `VornMain`
// takes the data-folder option, hands the data folder to the file systems, makes the log file
// the log's sink, installs the desktop backend (GTK on X11), initialises the component library
// and runs the main window until it closes; without a display it says so and exits with status 1.
// This file is built into the executable alone, so that only the application links GTK.

#include <cstdlib>

#include "app_data.h"
#include "base/temp_arena_scope.h"
#include "fs/data_root.h"
#include "log.h"
#include "main_window.h"
#include "vorn/component/init.h"
#include "vorn/platform/gtk/gtk_backend.h"
#include "vorn/runtime/window.h"

int VornMain(int argc, char** argv) {
  using namespace vorn;
  TestDataDirFromArgs(argc, argv);
  {
    TempArenaScope scope;
    FsSetDataRoot(GetAppDataDirTemp());
  }
  LogFileInstall();
  base::log("Morvane File Manager starting");
  PlatInstall(PlatGtkBackend());
  App* app = AppMake(true);
  if (!app) return 1;
  if (!app->plat->initialised) {
    AppRelease(app, false);
    return 1;
  }
  component::Init(app);
  Entity<MainWindow> main = EntityNew<MainWindow>(app);
  if (MainWindow* mw = EntityGet(app, main)) MainWindowLoad(mw, getenv("HOME"));
  WinOpts opts;
  int x = 0, y = 0, width = 0, height = 0;
  if (WindowGeomRequested(&x, &y, &width, &height)) opts.initialFrame = ScreenBounds{x, y, width, height};
  int code = AppRunView(base::Str("Morvane File Manager"), 1000, 700, main.id, app, opts);
  base::log("Morvane File Manager stopped");
  return code;
}

int main(int argc, char** argv) {
  int kept = vorn::VornTakeRuntimeArgs(argc, argv);
  return VornMain(kept, argv);
}
