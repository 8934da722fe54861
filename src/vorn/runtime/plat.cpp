// The installed platform backend and the two application-level platform calls of the runtime.
// The headless backend is the default, so a process that installs nothing runs without a
// display; a backend is installed once, before the first application is made.

#include "vorn/runtime/plat.h"

#include "vorn/runtime/app.h"

namespace vorn {

namespace {

const PlatBackend* gBackend = nullptr;

}  // namespace

const PlatBackend* Plat() { return gBackend ? gBackend : PlatHeadlessBackend(); }

void PlatInstall(const PlatBackend* backend) { gBackend = backend; }

bool PlatInit(App* app) {
  if (!app || !app->plat) return false;
  app->plat->initialised = Plat()->init(app);
  return app->plat->initialised;
}

void PlatWake(App* app) { Plat()->wake(app); }

}  // namespace vorn
