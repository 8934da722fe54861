// Frame-time hooks of tooltips. The tooltip overlay keeps no per-window records yet (no tooltip
// can be requested), so each hook has nothing to do; the component fills them in when it is
// built. The tab lists' frame hook lives with them (tab_list.cpp).

#include "vorn/headless_components/runtime_services.h"

namespace vorn {

void TooltipDismissRemoved(Window* w) {}

void TooltipUpdateLinkAtPointer(Window* w) {}

}  // namespace vorn
