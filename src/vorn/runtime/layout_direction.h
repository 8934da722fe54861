#pragma once
// The application's layout direction: an application global, left to right unless set. It lives
// with the runtime, its lowest reader: pointer, touch and slider dispatch read it (a slider runs
// from its start edge), the logical element setters map start and end through it, and the
// headless components set it (headless_components/layout_direction.h). Main thread only.

#include "vorn/base/types.h"

namespace vorn {

struct App;

enum LayoutDirection : u8 { LayoutLtr = 0, LayoutRtl = 1 };

// The application global (made left to right by AppGlobalEnsure, freed with the application).
struct GlobalLayoutDirection {
  LayoutDirection value = LayoutLtr;
};

// Right to left only when the application holds the global with value 1; a null application, a
// missing global or any other value reads left to right.
LayoutDirection LayoutDirectionGlobal(const App* app);

}  // namespace vorn
