#pragma once
// What painting may use of the headless components: the plot primitives that chart painting calls
// (plot.h: scales, texts, painters; plot_series.h: the curve of a run), the appear animation, hover tracking, the
// pointer spring, the spring-moved values of the motion layer (spring.h), its motion ids (motion_timing.h) and the
// scrollbar geometry that painted thumbs are placed by (scrollbar_geometry.h). The appear and
// hover calls have least bodies until the plot layer that keeps their keyed state exists: a chart
// appears at once and shows no hover.

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/headless_components/motion_timing.h"
#include "vorn/headless_components/plot.h"
#include "vorn/headless_components/plot_series.h"
#include "vorn/headless_components/scrollbar_geometry.h"
#include "vorn/headless_components/theme_services.h"
#include "vorn/runtime/app.h"

namespace vorn {

// The spring-moved value of the window's motion slot `key`, advanced toward the target.
f32 SpringValue(Ctx* ctx, u32 key, f32 target, const Spring& spring);

namespace plot {

// The appear animation's raw progress (0..1) and the easing that shapes it.
struct AppearProgress {
  f32 progress = 1;
  Easing easing;
};
// Keyed by the context's scope (the chart's caller id) and the data key.
AppearProgress TrackAppear(Ctx* ctx, u64 dataKey);

constexpr int kTooltipPointsMax = 8;

// What a hover shows: the index, the cursor relative to the plot origin and the hovered points.
struct TooltipState {
  int index = 0;
  f32 x = 0, y = 0;
  base::PointF points[kTooltipPointsMax];
  int pointCount = 0;
};

struct PlotHover {
  TooltipState state;
  f32 fade = 0;
  bool given = false;  // a state was given this frame
};

// Fades a hover tooltip in while a state is given and out after; true with what to show while it
// is visible or fading.
bool TrackHover(Ctx* ctx, const TooltipState* state, const base::PointF* pointer, PlotHover* out,
                base::PointF* position);

// The spring pointer-following plot animations use (the base-kit theme's).
Spring PointerSpring(const App* app);

}  // namespace plot
}  // namespace vorn
