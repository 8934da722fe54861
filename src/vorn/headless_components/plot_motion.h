#pragma once
// Frame-to-frame memory of plots: the appear animation that plays when a plot's data first shows
// (and again when its data key changes), appear scopes that remember which plots have appeared,
// the hover state behind a chart tooltip (fading in and out, keeping the last hovered item while
// it fades), and the spring glide of a tooltip or cross line. Durations, easings and the spring
// are the base theme's. The plot is the context's current id.
//
//   TrackAppear ── appear scope slot (window) ── PlotAppearMemory (keyed state) ── Presence
//   TrackHover ── HoverMemory (keyed state) ── MotionValueWithStatus (visibility)
//   PlotHover::Glide ── SpringValue (the theme's pointer spring)

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/headless_components/motion_timing.h"
#include "vorn/headless_components/theme_services.h"
#include "vorn/runtime/app.h"

namespace vorn {

struct El;

namespace plot {

// The kit's keyed-state mix of a value and a salt; never 0.
u32 KeyMix(u32 h, u32 salt);

struct PlotAppear {
  f32 progress = 1;  // 0..1, linear in time
  Easing easing = LinearEasing();

  static Easing LinearEasing();
  // The eased progress; 1 once the run is over.
  f32 Progress() const;
  // Item `index` of `count` starting one after another over the share `spread` of the run.
  f32 Staggered(int index, int count, f32 spread) const;
};

// The plots of one appear scope that have finished appearing, with the data key they showed.
struct PlotAppearMemory {
  struct Entry {
    u32 plotId = 0;
    u64 dataKey = 0;
  };
  u32 generation = 0;
  base::Vec<Entry> entries;
};

struct PlotAppearScope {
  // Puts an appear scope named `name` on the element (a new div without one; a new div around it
  // when it carries a scope already) and returns the element that carries it.
  static El* New(Ctx* ctx, base::Str name, El* element);
};

// The appear progress of the context's plot showing the data key.
PlotAppear TrackAppear(Ctx* ctx, u64 dataKey);

constexpr int kHoverPointsMax = 8;

// What a hover shows: the hovered item, where the tooltip anchors and the highlighted points.
struct TooltipState {
  int index = 0;
  base::PointF anchor;
  const base::PointF* points = nullptr;  // not owned
  int pointCount = 0;

  static TooltipState New(int index, base::PointF anchor, const base::PointF* points, int count);
};

struct HoverMemory {
  bool active = false;
  TooltipState tooltip;  // its points are pointsBuffer
  base::PointF pointsBuffer[kHoverPointsMax];
  base::PointF pointer;
  f32 visibility = 1;
  bool entering = false;
};

struct PlotHover {
  TooltipState tooltip;
  f32 visibility = 0;
  bool hovering = false;  // a tooltip was given this frame

  // The spring-moved value under the id toward the target; it jumps on the first frame of a hover.
  f32 Glide(Ctx* ctx, motion::TransitionId id, f32 target) const;
};

// Fades the plot's tooltip in while a tooltip state is given and out after; true while one should
// show, with the last hovered item kept in `out` while it fades.
bool TrackHover(Ctx* ctx, const TooltipState* tooltip, const base::PointF* pointer, PlotHover* out,
                base::PointF* outPointer);
// The plot's hover visibility; 1 before any hover.
f32 HoverProgress(Ctx* ctx);
// Whether this frame is the first of a hover.
bool IsHoverEntering(Ctx* ctx);

// The spring pointer-following plot animations use (the base-kit theme's).
Spring PointerSpring(const App* app);

}  // namespace plot
}  // namespace vorn
