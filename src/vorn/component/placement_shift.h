#pragma once
// Post-layout moves of a laid-out subtree, for components that place a popup after the layout
// pass (a menu kept on screen, a dialog sliding in), and the shared shadow of grid layout tiles.

#include "vorn/base/types.h"
#include "vorn/elements/style.h"

namespace vorn::component {

// Moves the element and all its descendants by (dx, dy); nothing when both are 0.
void ShiftMenu(El* el, f32 dx, f32 dy);
// Moves the element and all its descendants down by dy; nothing for a null element or dy 0.
void ShiftDialogTree(El* el, f32 dy);

// The two box shadows every grid layout tile draws, made once and shared; *count gets 2.
const BoxShadow* GridTileShadows(int* count);

}  // namespace vorn::component
