// Frame-time hooks of tooltips and tab lists. Neither component keeps per-window records yet (no
// tooltip can be requested, no tab list registers), so each hook has nothing to do; the
// components fill them in when they are built.

#include "vorn/headless_components/runtime_services.h"

namespace vorn {

void TooltipDismissRemoved(Window* w) {}

void TooltipUpdateLinkAtPointer(Window* w) {}

void TabsPrepareFocus(Window* w, El* root) {}

}  // namespace vorn
