// The log file: the application's sink of the kit's log (vorn/base/log.h). Every line goes to
// "mvxlog.txt" in the folder "MorvaneFileManager" of the application-data folder. The file holds
// the lines of the current run only: the first line of a run truncates it.
#pragma once

#include "vorn/base/log.h"

// Makes the log file the kit's log sink; the main function calls it at start-up, after the
// data-folder option is known. Without a data folder or a writable file, lines go to standard
// error alone. The file is opened once, by the first line logged after this call.
void LogFileInstall();
