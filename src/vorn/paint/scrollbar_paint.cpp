// Scrollbars as the paint pass sees them before bar painting exists: no bar is drawn, so none
// is reported visible and pointer input does not grab one. Scrolling by wheel and keys works
// from the scroll records alone.

#include "vorn/paint/scrollbar_paint.h"

namespace vorn {

bool PaintScrollbars(PaintCtx*, El*) { return false; }

}  // namespace vorn
