// Main-window switches read by the settings and the file model. The jump list is a taskbar
// feature of another desktop; Linux has no counterpart, so its refresh does nothing.
#include "main_window_switches.h"

bool gForScreenshots;

void JumpListUpdate() {}
