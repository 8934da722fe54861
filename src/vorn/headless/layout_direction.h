#pragma once
// Layout direction and the direction-aware element setters: start and end map to left
// and right in a left-to-right layout and to right and left in a right-to-left one, then
// the plain setters of the element builder do the work.

#include "vorn/elements/element.h"

namespace vorn {

enum LayoutDirection : u8 { LayoutLtr = 0, LayoutRtl = 1 };

LayoutDirection LayoutDirectionGet();
void LayoutDirectionSet(LayoutDirection direction);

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
