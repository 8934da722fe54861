// Switches and hooks of the main window that lower layers read: screenshot mode (the settings
// are then never written).
#pragma once

// Set by the main function when the command line holds "-for-screenshots".
extern bool gForScreenshots;
