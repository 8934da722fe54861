// Least bodies of the plot calls chart painting makes, until the plot layer keeps appear and hover
// state: a chart has appeared (progress 1), no hover tooltip shows, and the pointer spring is the
// default spring. Transition ids are complete; spring values are spring.cpp's.

#include "vorn/base/hash.h"
#include "vorn/headless_components/paint_services.h"

namespace vorn {

namespace motion {

namespace {

u32 NameHash(base::Str s) {
  u32 h = base::Fnv1a32(base::kFnv32Offset, s.s, s.s && s.len > 0 ? size_t(s.len) : 0);
  return h < 2 ? 1 : h;
}

}  // namespace

TransitionId::TransitionId(base::Str scope, base::Str name) : id(NameHash(scope) * 31 + NameHash(name)) {}

}  // namespace motion

namespace plot {

AppearProgress TrackAppear(Ctx*, u64) { return AppearProgress{}; }

bool TrackHover(Ctx*, const TooltipState*, const base::PointF*, PlotHover*, base::PointF*) { return false; }

// PointerSpring is the base theme's (vorn/theme/base_theme.cpp).

}  // namespace plot
}  // namespace vorn
