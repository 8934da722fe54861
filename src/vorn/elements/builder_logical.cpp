// The logical element setters: start and end sides resolved through the application's layout
// direction, read at every call (nothing caches it), then handed to the physical setters so
// their side effects (padding and margin marks, the single border colour) stay the same.

#include "vorn/elements/element.h"
#include "vorn/runtime/layout_direction.h"

namespace vorn {

namespace {

bool StartIsRight(const App* app) { return LayoutDirectionGlobal(app) == LayoutRtl; }

// Replaces the left or right pair of corner radii (top and bottom of that side).
El* SideCorners(El* el, float f, bool right) {
  const ElStyle& s = el->style;
  bool perCorner = (s.flags & StylePerCornerRadii) != 0;
  float tl = perCorner ? s.radiusTL : s.radius, tr = perCorner ? s.radiusTR : s.radius;
  float br = perCorner ? s.radiusBR : s.radius, bl = perCorner ? s.radiusBL : s.radius;
  if (right) {
    tr = br = f;
  } else {
    tl = bl = f;
  }
  return el->Corners(tl, tr, br, bl);
}

constexpr int kAlignLeft = 0, kAlignRight = 2;  // TextAlignment values

}  // namespace

El* El::PadS(float f, const App* app) { return StartIsRight(app) ? PadR(f) : PadL(f); }
El* El::PadE(float f, const App* app) { return StartIsRight(app) ? PadL(f) : PadR(f); }
El* El::MarginS(float f, const App* app) { return StartIsRight(app) ? MarginR(f) : MarginL(f); }
El* El::MarginE(float f, const App* app) { return StartIsRight(app) ? MarginL(f) : MarginR(f); }
El* El::InsetS(float f, const App* app) { return StartIsRight(app) ? Right(f) : Left(f); }
El* El::InsetE(float f, const App* app) { return StartIsRight(app) ? Left(f) : Right(f); }
El* El::BorderS(float w, Rgba c, const App* app) { return StartIsRight(app) ? BorderR(w, c) : BorderL(w, c); }
El* El::BorderE(float w, Rgba c, const App* app) { return StartIsRight(app) ? BorderL(w, c) : BorderR(w, c); }
El* El::TextStart(const App* app) { return TextAlignment(StartIsRight(app) ? kAlignRight : kAlignLeft); }
El* El::TextEnd(const App* app) { return TextAlignment(StartIsRight(app) ? kAlignLeft : kAlignRight); }
El* El::RadiusS(float f, const App* app) { return SideCorners(this, f, StartIsRight(app)); }
El* El::RadiusE(float f, const App* app) { return SideCorners(this, f, !StartIsRight(app)); }
El* El::FlexRowDir(const App* app) { return StartIsRight(app) ? FlexRowReverse() : FlexRow(); }

}  // namespace vorn
