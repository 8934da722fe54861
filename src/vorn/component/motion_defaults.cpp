// Process-start values of the styled components' easing records. They are constant-initialised,
// so they hold their curve before any code runs.

#include "vorn/component/motion_defaults.h"

namespace vorn::component {

Easing gDialogEnterEase{EasingEaseOut};
Easing gInputGroupEase{EasingEaseOut};

}  // namespace vorn::component
