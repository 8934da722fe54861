// The handles of a touch selection in a text view. Handle geometry and the edge drags are not
// built yet, so a touch selection of a text view shows no handles; the painter is in place so the
// text view's paint step already calls it where the handles belong.
#include "vorn/text/runtime_services.h"

namespace vorn {

void WindowSelectionPaintTouchHandles(PaintCtx* pc, EntityId owner, Rgba colour) {
  (void)pc;
  (void)owner;
  (void)colour;
}

}  // namespace vorn
