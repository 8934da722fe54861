#pragma once
// Easing records of the styled components that the kit sets at process start.
// The styled components (this folder) may call every kit layer, the headless components
// included (src/layers.txt); nothing of the kit calls them.

#include "vorn/headless_components/easing.h"

namespace vorn::component {

// The dialog-enter animation's easing: the fixed ease-out curve.
extern Easing gDialogEnterEase;
// The input group's fades: ease-out at process start; every group that renders writes the
// active theme's standard curve into it.
extern Easing gInputGroupEase;

}  // namespace vorn::component
