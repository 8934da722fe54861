// Reading the application's layout direction. Setting it (with the redraw of every window) and
// deriving it from the user's locale belong to the headless components.

#include "vorn/runtime/layout_direction.h"

#include "vorn/runtime/app.h"

namespace vorn {

LayoutDirection LayoutDirectionGlobal(const App* app) {
  const GlobalLayoutDirection* g = app ? AppGlobalGet<GlobalLayoutDirection>(app) : nullptr;
  return g && g->value == LayoutRtl ? LayoutRtl : LayoutLtr;
}

}  // namespace vorn
