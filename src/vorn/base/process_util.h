// Process helpers of bounded process runs, shared with the script shell (hence its namespace):
// finding the program to run, and giving a freshly forked child /dev/null as its standard input.
#pragma once

#include "vorn/base/str.h"

namespace vorn::shell {

// The path of the program to run, as a heap copy the caller frees with base::StrFree. A name
// holding '/' is used as given when it is an executable file; otherwise the first executable
// regular file among the absolute PATH entries joined with the name. On failure: the null Str, and err
// (when given) holds the reason.
base::Str ResolveExecutable(base::Str program, base::Str* err);

// For a freshly forked child only (async-signal-safe): opens /dev/null for reading and makes it
// the standard input; does nothing when the open fails.
void StdinFromDevNull();

}  // namespace vorn::shell
