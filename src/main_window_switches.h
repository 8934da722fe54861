// Switches and hooks of the main window that lower layers read: screenshot mode (the settings
// are then never written) and the refresh of the desktop's list of favourite folders.
#pragma once

// Set by the main function when the command line holds "-for-screenshots".
extern bool gForScreenshots;

// Refreshes the platform's jump list of favourite folders after a favourite was added,
// removed or moved. Linux desktops have no such list: it does nothing.
void JumpListUpdate();
