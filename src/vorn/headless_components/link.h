#pragma once
// The unstyled link: an element with the link role whose click and focus come from its id path
// while enabled; a disabled link takes no click and no focus and may take a disabled look.

#include "vorn/base/str.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/control_styles.h"

namespace vorn {

struct Link {
  // The listener, when it has a function, hears the click. Styles may be null.
  static El* New(Ctx* ctx, base::Str id, bool disabled, Listener onClick, const LinkStyles* styles);
};

}  // namespace vorn
