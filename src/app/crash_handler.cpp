// The crash handler's hooks. No crash reporter ships on Linux, so logged lines are not kept for
// a report; the hook stays so that callers need no platform test.
#include "app/crash_handler.h"

void CrashHandlerNoteLog(base::Str) {}
void InstallAppCrashHandler() {}
void CrashHandlerCaptureSettings() {}
void UninstallAppCrashHandler() {}
