// The direction-aware setters over the element builder: start and end read the process-wide
// layout direction (runtime/layout_direction.h). Main thread only, like the builder itself.

#include "vorn/headless_components/direction_setters.h"

namespace vorn {

namespace {

bool Rtl() { return LayoutDirectionGet() == LayoutRtl; }

}  // namespace

El* PadStart(El* el, float f) { return Rtl() ? el->PadR(f) : el->PadL(f); }
El* PadEnd(El* el, float f) { return Rtl() ? el->PadL(f) : el->PadR(f); }
El* MarginStart(El* el, float f) { return Rtl() ? el->MarginR(f) : el->MarginL(f); }
El* MarginEnd(El* el, float f) { return Rtl() ? el->MarginL(f) : el->MarginR(f); }
El* InsetStart(El* el, float f) { return Rtl() ? el->Right(f) : el->Left(f); }
El* InsetEnd(El* el, float f) { return Rtl() ? el->Left(f) : el->Right(f); }
El* BorderStart(El* el, float w, Rgba c) { return Rtl() ? el->BorderR(w, c) : el->BorderL(w, c); }
El* BorderEnd(El* el, float w, Rgba c) { return Rtl() ? el->BorderL(w, c) : el->BorderR(w, c); }

El* CornersDir(El* el, float startTop, float endTop, float endBottom, float startBottom) {
  if (Rtl()) return el->Corners(endTop, startTop, startBottom, endBottom);
  return el->Corners(startTop, endTop, endBottom, startBottom);
}

El* FlexRowDir(El* el) { return Rtl() ? el->FlexRowReverse() : el->FlexRow(); }

}  // namespace vorn
