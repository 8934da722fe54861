// The crash handler: installed at start-up, told the settings, removed at shut-down, and the
// hook the base code calls with every logged line.
#pragma once

#include "vorn/base/str.h"

// Hands a logged line to the crash handler's note buffer. There is no crash reporter on this
// platform, so the call does nothing.
void CrashHandlerNoteLog(base::Str line);

// No crash reporter ships on Linux: installing, capturing the settings for a report and
// uninstalling do nothing.
void InstallAppCrashHandler();
void CrashHandlerCaptureSettings();
void UninstallAppCrashHandler();
