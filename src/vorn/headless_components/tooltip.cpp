// Least bodies of the tooltip requests: no tooltip overlay exists yet, so there is nothing to
// show or hide.

#include "vorn/headless_components/runtime_services.h"

namespace vorn {

void TooltipRequestShow(Window*, base::Str, Bounds, u8, u8, bool) {}
void TooltipHide(Window*) {}

}  // namespace vorn
