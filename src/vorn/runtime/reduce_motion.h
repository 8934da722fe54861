#pragma once
// Reduced motion and animation-frame requests of the motion layer.
//
// Whether motion is reduced for an application: when the application holds an AppReduceMotion
// global, the system preference if the application made no explicit choice and a system
// preference has been read, else the global's choice; without the global (or without an
// application), the process-wide flag.

#include "vorn/runtime/app.h"

namespace vorn {

// Application global: whether the application chose explicitly, and its choice.
struct AppReduceMotion {
  bool explicitChoice = false;
  bool reduced = false;
};

// Asks the context's window for an animation frame once per frame; nothing without a window.
void MotionWantsFrame(Ctx* ctx);

// The effective reduced-motion flag of an application (null: the process-wide flag).
bool MotionReduced(const App* app);
// Sets reduced motion explicitly for an application (its global), or for the process without one.
void MotionSetReduced(bool reduced, App* app);
enum ReduceMotionPreference : u8 { ReduceMotionSystem = 0, ReduceMotionReduce = 1, ReduceMotionNoReduce = 2 };
// The user's choice: Reduce and NoReduce (any value past Reduce) set reduced motion explicitly;
// System drops the explicit choice, reads the platform's setting again (the headless platform
// has none) and follows it. Windows redraw when the application's effective flag changed.
void SetReduceMotionPreference(u8 preference, App* app);
// The platform's reduce-motion setting, read at start-up or changed since: stored as the system
// preference and copied into the process-wide flag unless the process chose explicitly.
void ApplyReduceMotionPreference(bool system);
// Forgets the process-wide values (flag, explicit choice, system preference and whether it is known).
void MotionResetReduceForTest();

}  // namespace vorn
