// Single instance and global hotkeys on Linux. Every start is the primary instance and no
// hotkey is registered; a second instance simply opens its own window. Callers rely on the
// fixed results: a start never ends early because of another instance.
#include "app/single_instance_posix.h"

bool SingleInstanceBecomePrimary() { return true; }

bool SingleInstanceForward(int, char**) { return false; }

void SingleInstanceSetHandler(SingleInstanceHandler) {}

void SingleInstanceBeginShutdown() {}

int SingleInstanceRegisterHotkey(int, unsigned, unsigned, SingleInstanceHotkeyFn) { return 0; }

void SingleInstanceUnregisterHotkey(int) {}

void SingleInstanceShutdown() {}
