#pragma once
// The one look every floating panel of the component library shares: the theme's popover
// background and text colour, a one-pixel outline drawn as a shadow (so it takes no layout
// room), a soft two-layer drop shadow and the theme's corner radius. Menus, popovers, select
// lists, suggestion and completion lists, the edit menu of text inputs and hover cards style
// their panel with it and keep building the element afterwards.

#include "vorn/runtime/app.h"

namespace vorn {
struct El;
}

namespace vorn::component {

// Styles `el` in place (background, text colour, shadows, radius; nothing of its layout) and
// returns it; null for a null element.
El* PopoverSurface(Ctx* ctx, El* el);

}  // namespace vorn::component
