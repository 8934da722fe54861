// Least bodies of the tooltip requests and of the animated renderer: no tooltip overlay exists
// yet, so there is nothing to show, hide or animate.

#include "vorn/headless_components/tooltip.h"

#include "vorn/headless_components/runtime_services.h"

namespace vorn {

void TooltipRequestShow(Window*, base::Str, Bounds, u8, u8, bool) {}
void TooltipHide(Window*) {}

El* TooltipRenderAnimated(Ctx*, El* content, TooltipTransition, void*) { return content; }

}  // namespace vorn
