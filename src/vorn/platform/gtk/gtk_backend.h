#pragma once
// The desktop backend on GTK 3 over X11. The application installs it before making its App:
//
//   PlatInstall(PlatGtkBackend());  App* app = AppMake(true);  ... AppRun(app);
//
// Its init fails (and the application should stop) when no X display can be opened. This
// header includes no GTK header, so callers stay free of GTK; only this folder includes it.
// The backend may call every kit layer below the components (src/layers.txt): it turns GTK
// events into runtime input and presents the frames the runtime paints.
//   GTK signal ── gtk_input.cpp (fields via ../gtk_input_map.h) ── runtime input records
//   AppRun ── pollEvent / waitEvent (plat.h) ── g_main_context_iteration

#include "vorn/runtime/plat.h"

namespace vorn {

const PlatBackend* PlatGtkBackend();

}  // namespace vorn
