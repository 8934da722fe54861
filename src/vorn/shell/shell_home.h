#pragma once
// The user's home folder as the shell reports it to scripts and uses for its own folders.

#include "vorn/base/str.h"

namespace vorn::shell {

// A heap copy of HOME when it is set, non-empty and absolute (beginning with "/" or "\", or a
// drive letter, ":" and a separator); else the null Str.
base::Str ShellHomeDirectory();

}  // namespace vorn::shell
