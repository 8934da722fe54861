// The kit's file opener: the open-external hook answers first; the installed platform backend
// opens what the hook left. An empty path opens nothing.

#include "vorn/platform/open_external.h"

#include "vorn/runtime/plat.h"
#include "vorn/runtime/window_services.h"

namespace vorn {

bool OpenPath(base::Str path) {
  if (!path.s || path.len <= 0) return false;
  if (OpenExternalHooked(path, true)) return true;
  const PlatBackend* plat = Plat();
  return plat && plat->openExternal && plat->openExternal(path, true);
}

}  // namespace vorn
