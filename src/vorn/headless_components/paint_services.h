#pragma once
// What painting may use of the headless components: the plot primitives that chart painting calls
// (plot.h: scales, texts, painters; plot_series.h: the curve of a run; plot_motion.h: the appear
// animation, hover tracking and the pointer spring), the spring-moved values of the motion layer
// (spring.h), its motion ids (motion_timing.h) and the scrollbar geometry that painted thumbs are
// placed by (scrollbar_geometry.h).

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/headless_components/motion_timing.h"
#include "vorn/headless_components/plot.h"
#include "vorn/headless_components/plot_motion.h"
#include "vorn/headless_components/plot_series.h"
#include "vorn/headless_components/scrollbar_geometry.h"
#include "vorn/headless_components/theme_services.h"
#include "vorn/runtime/app.h"

namespace vorn {

// The spring-moved value of the window's motion slot `key`, advanced toward the target.
f32 SpringValue(Ctx* ctx, u32 key, f32 target, const Spring& spring);

}  // namespace vorn
