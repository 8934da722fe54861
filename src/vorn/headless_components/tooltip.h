#pragma once
// The tooltip renderers: the function a tooltip overlay hands its content to before placing it,
// and the application-wide default that overlays use when they have none of their own.

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"

namespace vorn {

struct El;

// How the shown tooltip came: kind 0 entered, 1 switched from another anchor.
struct TooltipTransition {
  u8 kind = 0;
  u64 epoch = 0;
  Bounds from;  // zero for an enter
  Bounds to;
};

using TooltipRenderFn = El* (*)(Ctx* ctx, El* content, TooltipTransition transition, void* data);

// Application global: the renderer of overlays without their own; null until installed.
struct TooltipRendererDefault {
  TooltipRenderFn render = nullptr;
};

// The component library's renderer. Until the overlays animate their tooltips it returns the
// content as it is, so a tooltip shows at once and without motion.
El* TooltipRenderAnimated(Ctx* ctx, El* content, TooltipTransition transition, void* data);

}  // namespace vorn
