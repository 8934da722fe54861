#pragma once
// The tooltip requests that pointer input makes of the headless component layer (the link
// tooltip is in overlays.h). Tooltip overlays do not exist yet: these are the calls' least
// bodies, which show nothing.

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"

namespace vorn {

struct Window;

void TooltipRequestShow(Window* w, base::Str text, Bounds anchor, u8 placement, u8 align, bool link);
void TooltipHide(Window* w);

}  // namespace vorn
