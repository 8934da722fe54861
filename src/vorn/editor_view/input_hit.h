#pragma once
// What is under a window point of an input, for the window's pointer dispatch: the text offset,
// or the gutter column, spacer band or inline-completion band that was hit, read from the last
// painted frame's geometry.

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"
#include "vorn/text/native_menu.h"

namespace vorn {

struct InputState;
struct Window;

// False when the point is not over the input or the input has no usable layout.
bool InputHitTest(const InputState* state, Window* window, base::PointF point, InputHit* out);

}  // namespace vorn
