// Hooks of the crash handler that the base code calls.
#pragma once

#include "vorn/base/str.h"

// Hands a logged line to the crash handler's note buffer. There is no crash reporter on this
// platform, so the call does nothing.
void CrashHandlerNoteLog(base::Str line);
