// Elevation on Linux: none. A file the user may not change is reported by the operation that
// failed; the program never restarts itself with other rights.
#include "text_tab/elevate_posix.h"

bool AppCanRelaunchElevated() { return false; }

bool AppRelaunchElevated(vorn::Window*) { return false; }

void HandleWaitForPidArg(int, char**) {}
