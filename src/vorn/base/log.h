#pragma once
// The program's log: every line goes to standard error and then to the sink that the
// application sets at start-up (its log file). Without a sink, lines reach standard error
// alone, so the kit and its tests run without the application.

#include "vorn/base/str.h"

namespace base {

// Receives every line after standard error got it; called on the logging thread.
using LogSink = void (*)(Str line);

// Writes one line (an LF is added when the line does not end in one) to standard error and
// hands it to the sink. Never fails visibly. Safe on any thread.
void log(Str line);

// Sets the sink (null for none) and returns the one it replaces. Set it at start-up, before
// other threads log.
LogSink LogSetSink(LogSink sink);

// Writes the line and, when it does not end in LF, an LF, in one call (retried when cut short),
// so lines of different threads do not interleave inside a line. A negative length writes an
// empty line.
void LogWriteLine(int fd, Str line);

}  // namespace base
