#pragma once
// What a select does with the actions of its "Select" key context (the bindings are registered by
// SelectInitKeys, base_init.h), and the highlight rectangles of a text selection inside a box.

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

enum SelectAction : int { SelectActionNone = 0, SelectActionOpen = 1, SelectActionChoose = 2, SelectActionClose = 3 };

base::Str SelectContext();
// An open select leaves the arrows to its list; a blocked one does nothing.
SelectAction SelectActionOf(u32 action_id, bool open, bool blocked);

// The rectangles of a selection from `start` to `end` (both at the top of their lines) inside
// `bounds`: one on a single line, else the first line's rest, the lines between (when any) and
// the last line's start. Writes 1 to 3 rectangles; 0 for a null output.
int SelectionQuadBounds(base::PointF start, base::PointF end, Bounds bounds, float line_height, Bounds* out);

}  // namespace vorn
