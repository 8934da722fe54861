// The home folder from the environment: only an absolute HOME counts, so that a relative or
// empty value never makes the shell's folders land under the working directory.

#include "vorn/shell/shell_home.h"

#include <cstdlib>

namespace vorn::shell {

namespace {

bool HomeIsSeparator(char c) { return c == '/' || c == '\\'; }

bool HomeIsAbsolute(const char* p) {
  if (HomeIsSeparator(p[0])) return true;
  bool letter = (p[0] >= 'a' && p[0] <= 'z') || (p[0] >= 'A' && p[0] <= 'Z');
  return letter && p[1] == ':' && HomeIsSeparator(p[2]);
}

}  // namespace

base::Str ShellHomeDirectory() {
  const char* home = std::getenv("HOME");
  if (!home || !home[0] || !HomeIsAbsolute(home)) return base::Str();
  return base::StrDup(base::Str(home));
}

}  // namespace vorn::shell
