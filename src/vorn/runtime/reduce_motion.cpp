// Reduced-motion values (per application and per process) and animation-frame requests of motion
// code: one request per frame re-arms the window's wake time. The process-wide values are plain
// main-thread bytes; the platform feeds the system preference through ApplyReduceMotionPreference.

#include "vorn/runtime/reduce_motion.h"

#include "vorn/runtime/plat.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

// Answers whether motion is reduced by looking, on each call, at an application's own record and
// at one process-wide record, so no combined result is stored. Explicit choices go to the
// application's record or, without an application, to the process one; the system preference lands
// only in the process one. The setters compare the effective answer before and after a change and
// redraw an application's windows only when it differs.
struct ProcessReduceMotion {
  bool reduced = false;
  bool explicitChoice = false;
  bool systemKnown = false;
  bool system = false;
};

ProcessReduceMotion gProcessMotion;

}  // namespace

void MotionWantsFrame(Ctx* ctx) {
  if (!ctx || !ctx->window) return;
  WindowRequestAnimationFrame(ctx->window);
}

bool MotionReduced(const App* app) {
  const AppReduceMotion* g = app ? AppGlobalGet<AppReduceMotion>(app) : nullptr;
  if (!g) return gProcessMotion.reduced;
  if (!g->explicitChoice && gProcessMotion.systemKnown) return gProcessMotion.system;
  return g->reduced;
}

void MotionSetReduced(bool reduced, App* app) {
  if (!app) {
    gProcessMotion.reduced = reduced;
    gProcessMotion.explicitChoice = true;
    return;
  }
  // Read before the record is created, because a new record changes which branch answers: with the
  // process flag true and no record, setting false gives true before and false after, so the
  // windows redraw.
  bool before = MotionReduced(app);
  AppReduceMotion* g = AppGlobalEnsure<AppReduceMotion>(app);
  if (!g) return;
  g->explicitChoice = true;
  g->reduced = reduced;
  if (MotionReduced(app) != before) AppRefreshWindows(app);
}

void SetReduceMotionPreference(u8 preference, App* app) {
  if (preference != ReduceMotionSystem) {
    MotionSetReduced(preference == ReduceMotionReduce, app);
    return;
  }
  bool before = MotionReduced(app);
  if (AppReduceMotion* g = app ? AppGlobalEnsure<AppReduceMotion>(app) : nullptr) {
    g->explicitChoice = false;
    // Serves as the answer while no system preference is known, so dropping the choice does not
    // flip it.
    g->reduced = before;
  } else if (!app) {
    gProcessMotion.explicitChoice = false;
    if (gProcessMotion.systemKnown) gProcessMotion.reduced = gProcessMotion.system;
  }
  bool system = false;
  if (PlatSystemReduceMotion(&system)) ApplyReduceMotionPreference(system);
  if (app && MotionReduced(app) != before) AppRefreshWindows(app);
}

void ApplyReduceMotionPreference(bool system) {
  gProcessMotion.systemKnown = true;
  gProcessMotion.system = system;
  if (!gProcessMotion.explicitChoice) gProcessMotion.reduced = system;
}

void MotionResetReduceForTest() { gProcessMotion = ProcessReduceMotion{}; }

}  // namespace vorn
