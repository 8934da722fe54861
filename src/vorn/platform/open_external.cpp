// The kit's file and URL openers: the open-external hook answers first; the installed platform
// backend opens what the hook left. An empty path or URL opens nothing.

#include "vorn/platform/open_external.h"

#include "vorn/runtime/plat.h"
#include "vorn/runtime/window_services.h"

namespace vorn {

namespace {

bool Open(base::Str text, bool isPath) {
  if (!text.s || text.len <= 0) return false;
  if (OpenExternalHooked(text, isPath)) return true;
  const PlatBackend* plat = Plat();
  return plat && plat->openExternal && plat->openExternal(text, isPath);
}

}  // namespace

bool OpenPath(base::Str path) { return Open(path, true); }
bool OpenUrl(base::Str url) { return Open(url, false); }

}  // namespace vorn
