#pragma once
// The kit's tile grid with the library's look: themed gaps and layout motion, a lifted shadow on
// the dragged tile, rings on the selected and focused tiles, a dashed drop placeholder and a
// corner grip on resizable tiles. The caller adds the tiles with the kit builder's own setters.
//
//   grid_layout ── GridLayout::New ── Gap, Transition ── DraggingItem (GridTileShadows)
//       ── SelectedItem (draggable or resizable only) ── FocusedItem ── Placeholder, ResizeHandle

#include "vorn/base/str.h"
#include "vorn/headless_components/grid_layout.h"
#include "vorn/runtime/app.h"

namespace vorn::component {

// The kit builder pre-filled with the themed settings, in the context's frame arena (the heap
// without one).
GridLayout* grid_layout(Ctx* ctx, base::Str id, Entity<GridLayoutState> state);

// Drawn where a dragged tile would land.
El* GridPlaceholder(Ctx* ctx, void* data);
// Laid over a resizable tile: a full-size hover group holding the corner grip.
El* GridResizeGrip(Ctx* ctx, void* data);

}  // namespace vorn::component
