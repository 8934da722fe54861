// Least bodies of the plot calls chart painting makes, until the plot layer keeps appear and hover
// state: a chart has appeared (progress 1), no hover tooltip shows, and the pointer spring is the
// default spring. Transition ids are motion_timing.cpp's; spring values are spring.cpp's.

#include "vorn/headless_components/paint_services.h"

namespace vorn {

namespace plot {

AppearProgress TrackAppear(Ctx*, u64) { return AppearProgress{}; }

bool TrackHover(Ctx*, const TooltipState*, const base::PointF*, PlotHover*, base::PointF*) { return false; }

// PointerSpring is the base theme's (vorn/theme/base_theme.cpp).

}  // namespace plot
}  // namespace vorn
