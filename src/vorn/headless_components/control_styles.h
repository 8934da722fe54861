#pragma once
// The styles records of the headless controls: one state style per state a caller may restyle
// (checked, selected, pressed, disabled). Each setter refines its slot, so calls on one slot
// accumulate and a later call replaces only the groups it carries. The control resolves the
// slots that apply over its base with StateStyleResolve, its own state first and disabled last,
// so that the disabled look wins.

#include "vorn/elements/state_style.h"
#include "vorn/elements/style.h"

namespace vorn {

template <class Self>
struct CheckedDisabledStyles {
  StateStyle checked, disabled;
  Self& Checked(const StateStyle& s) {
    StateStyleRefine(&checked, s);
    return static_cast<Self&>(*this);
  }
  Self& Disabled(const StateStyle& s) {
    StateStyleRefine(&disabled, s);
    return static_cast<Self&>(*this);
  }
};

struct SwitchStyles : CheckedDisabledStyles<SwitchStyles> {};
struct SwitchTrackStyles : CheckedDisabledStyles<SwitchTrackStyles> {};
struct SwitchThumbStyles : CheckedDisabledStyles<SwitchThumbStyles> {};

struct TabStyles {
  StateStyle selected, disabled;
  TabStyles& Selected(const StateStyle& s) {
    StateStyleRefine(&selected, s);
    return *this;
  }
  TabStyles& Disabled(const StateStyle& s) {
    StateStyleRefine(&disabled, s);
    return *this;
  }
};

struct ToggleStyles {
  StateStyle pressed, disabled;
  ToggleStyles& Pressed(const StateStyle& s) {
    StateStyleRefine(&pressed, s);
    return *this;
  }
  ToggleStyles& Disabled(const StateStyle& s) {
    StateStyleRefine(&disabled, s);
    return *this;
  }
};

// The caller fills the one slot directly.
struct LinkStyles {
  StateStyle disabled;
};

}  // namespace vorn
