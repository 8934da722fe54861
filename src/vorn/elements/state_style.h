#pragma once
// Combining state styles: a control resolves the state styles that apply to its current state
// over an optional base, later ones winning group by group.

#include "vorn/elements/style.h"

namespace vorn {

// Copies each field group that the source carries whole into the target and adds its bits to the
// target's mask; never clears a bit. A border group travels with the border colour. Returns target.
StateStyle* StateStyleRefine(StateStyle* target, const StateStyle& source);
// A copy of the base refined with every non-null override in order.
StateStyle StateStyleResolve(const StateStyle& base, const StateStyle* const* overrides, int count);

}  // namespace vorn
