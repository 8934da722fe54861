// Where the program keeps its files. A relative $XDG_DATA_HOME is ignored, as the XDG base
// directory rules require: it would put the data wherever the program happened to start.
#include "app_data.h"

#include <cstdlib>
#include <cstring>

#include "vorn/base/arena.h"

base::Str gTestDataDir;

bool TestDataDirFromArgs(int argc, char** argv) {
  static const char kOption[] = "-data-dir=";
  bool found = false;
  for (int i = 1; i < argc; i++) {
    if (argv[i] && strncmp(argv[i], kOption, sizeof kOption - 1) == 0) {
      gTestDataDir = base::Str(argv[i] + sizeof kOption - 1);
      found = true;
    }
  }
  return found;
}

base::Str GetAppDataDirTemp() {
  if (gTestDataDir.s && gTestDataDir.len > 0) return base::StrDupTemp(gTestDataDir);
  const char* xdg = getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return base::StrDupTemp(base::Str(xdg));
  const char* home = getenv("HOME");
  if (!home || !*home) return base::Str();
  static const char kSuffix[] = "/.local/share";
  int n = (int)strlen(home);
  base::Str out = base::AllocStrTemp(n + (int)sizeof kSuffix - 1);
  if (!out.s) return base::Str();
  memcpy(out.s, home, (size_t)n);
  memcpy(out.s + n, kSuffix, sizeof kSuffix - 1);
  return out;
}
