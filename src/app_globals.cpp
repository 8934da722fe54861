// Main-window switches read by the settings and the file model. The jump list is a taskbar
// feature of another desktop; Linux has no counterpart, so its refresh does nothing.
#include "app_globals.h"

bool gForScreenshots;

void JumpListUpdate() {}
