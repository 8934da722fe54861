#pragma once
// The direction-aware element setters: start and end map to left and right in a left-to-right
// layout and to right and left in a right-to-left one (the process-wide direction of
// runtime/layout_direction.h), then the plain setters of the element builder do the work.

#include "vorn/elements/element.h"
#include "vorn/runtime/layout_direction.h"

namespace vorn {

El* PadStart(El* el, float f);
El* PadEnd(El* el, float f);
El* MarginStart(El* el, float f);
El* MarginEnd(El* el, float f);
El* InsetStart(El* el, float f);
El* InsetEnd(El* el, float f);
El* BorderStart(El* el, float w, Rgba c);
El* BorderEnd(El* el, float w, Rgba c);
// Per-corner radii given as start-top, end-top, end-bottom, start-bottom.
El* CornersDir(El* el, float startTop, float endTop, float endBottom, float startBottom);
// A row that runs from the start edge: row in LTR, row-reverse in RTL.
El* FlexRowDir(El* el);

}  // namespace vorn
