// The file manager's entry point. The kit takes its own runtime arguments off the command line,
// the desktop backend (GTK on X11) is installed, and the main function runs; its result is the
// exit status. Without a display no window can be opened: the log says why and the status is 1.
// This file is built into the executable alone, so that only the application links GTK.

#include "app/startup.h"
#include "vorn/platform/gtk/gtk_backend.h"

int main(int argc, char** argv) {
  int kept = vorn::VornTakeRuntimeArgs(argc, argv);
  vorn::PlatInstall(vorn::PlatGtkBackend());
  return VornMain(kept, argv);
}
