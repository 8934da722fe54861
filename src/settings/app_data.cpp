// Where the program keeps its files. A relative $XDG_DATA_HOME is ignored, as the XDG base
// directory rules require: it would put the data wherever the program happened to start.
#include "settings/app_data.h"

#include <cstdlib>
#include <cstring>

#include "base/file.h"
#include "base/private_file.h"
#include "vorn/base/arena.h"
#include "vorn/base/platform.h"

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
  // Read the environment on every call (not the platform's once-read copy) so that a test or a
  // child set-up that changes XDG_DATA_HOME or HOME is honoured.
  char dir[4096];
  int n = base::PlatDataDirFromEnv(getenv("XDG_DATA_HOME"), getenv("HOME"), dir, sizeof dir);
  if (n <= 0) return base::Str();
  return base::StrDupTemp(base::Str(dir, n));
}

base::Str AppFolderEnsureTemp() {
  base::Str root = GetAppDataDirTemp();
  if (root.len <= 0) return base::Str();
  base::Str folder = path::JoinTemp(root, "MorvaneFileManager");
  return PrivateDirCreate(folder) ? folder : base::Str();
}
