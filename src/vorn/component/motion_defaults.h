#pragma once
// Easing records of the styled components that the kit sets at process start.

#include "vorn/headless_components/easing.h"

namespace vorn::component {

// The dialog-enter animation's easing: the fixed ease-out curve.
extern Easing gDialogEnterEase;
// The input-group animation's easing: the fixed ease-out curve.
extern Easing gInputGroupEase;

}  // namespace vorn::component
