// Main-window switches read by the settings and the file model.
#include "main_window_switches.h"

bool gForScreenshots;
