// vorn-shell's desktop module: the GTK backend with the desktop libraries it links, opened by the
// commands that show a window (run, dev) so that the others start without loading them. The kit
// itself stays in the program; the module binds to it.

#include "vorn/platform/gtk/gtk_backend.h"

extern "C" __attribute__((visibility("default"))) const vorn::PlatBackend* vorn_shell_desktop_backend() {
  return vorn::PlatGtkBackend();
}
