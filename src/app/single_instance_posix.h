// Single instance and global hotkeys. On this platform every process is its own primary
// instance: nothing is forwarded between processes and no global hotkey is registered, so the
// operations below have fixed results that their callers rely on.
#pragma once

#include "vorn/base/str.h"

// Receives a command forwarded by a second instance: one argument per line, and whether a new
// window was asked for.
using SingleInstanceHandler = void (*)(base::Str command, bool newWindow);
// Runs when a registered global hotkey is pressed.
using SingleInstanceHotkeyFn = void (*)(int id);

// True: this process is always the primary instance.
bool SingleInstanceBecomePrimary();
// False: nothing is forwarded.
bool SingleInstanceForward(int argc, char** argv);
// Keeps nothing; the handler is never called.
void SingleInstanceSetHandler(SingleInstanceHandler handler);
void SingleInstanceBeginShutdown();
// 0: the hotkey is not registered.
int SingleInstanceRegisterHotkey(int id, unsigned modifiers, unsigned key, SingleInstanceHotkeyFn callback);
void SingleInstanceUnregisterHotkey(int id);
void SingleInstanceShutdown();
