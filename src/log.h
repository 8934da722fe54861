// The log: the single sink of the program's diagnostic lines. Every line goes to standard
// error and to "mvxlog.txt" in the folder "MorvaneFileManager" of the application-data folder.
// The file holds the lines of the current run only: the first line of a run truncates it.
#pragma once

#include "vorn/base/str.h"

namespace base {

// Writes one line (an LF is added when the line does not end in one) to standard error and,
// when the line is not empty, to the log file, which is flushed after every line. Never fails
// visibly: without an application-data folder or a writable file, lines go to standard error
// alone. Safe on any thread; the file is opened once, by the first line of the process.
void log(Str line);

}  // namespace base
