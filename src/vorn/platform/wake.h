// The wake hook of the main-thread queue: when a task is posted while the event loop sleeps,
// the hook makes the loop turn so that the task is drained. A windowed application installs
// PlatWakeHook(app) with vorn::ExecSetWake; a headless one installs none, since its loop never
// sleeps on a platform event queue. The desktop backend registers its body at start-up.
#pragma once

#include "vorn/base/func.h"

namespace vorn {

struct App;

// The backend's body: schedules one vorn::ExecDrain on the main thread and makes a pending
// event wait return. Must be safe from any thread.
using PlatWakeBody = void (*)(App* app);

// Installs the backend's body (null removes it); returns the previous one.
PlatWakeBody PlatSetWakeBody(PlatWakeBody body);

// The wake hook itself: calls the registered body with the application; nothing without one.
void PlatWake(App* app);

// The callback a windowed application installs as its wake hook.
base::Func0 PlatWakeHook(App* app);

}  // namespace vorn
