#pragma once
// What the grid layout family's state, record and materialize functions share: the compaction
// names, the reconciling of the GridItems a render declares with the areas the retained state
// keeps (a user's moves and resizes survive renders; a new item enters at its declared place),
// and the layout value on_change reports.
//
//   declared items + state's areas ── Reconcile ── new list (caller: GridLayoutState::SetAreas) | unchanged
//   state's areas ── GridLayoutLayoutArgument ── [[id, col, row, col_span, row_span], ...]

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/headless_components/grid_engine.h"
#include "vorn/shell/component_calls.h"

namespace vorn::component_shell {

// "none" 1 (compaction off), "vertical" 2, "horizontal" 3; any other text 0. Exact and
// case-sensitive.
u8 GridLayoutCompactionCode(base::Str name);

namespace grid_layout {

u8 CompactionOf(base::Str name);

// True when *out was replaced by a new area list (one per declared item, in item order, taking the
// placement of a current area of the same id); false when out is null or the declared items match
// the current areas (same ids and rules; order not compared), out then untouched. The new list's
// ids refer to the items' texts.
bool Reconcile(const GridArea* current, i32 current_count, const GridArea* items, i32 item_count,
               base::Vec<GridArea>* out);

}  // namespace grid_layout

bool GridLayoutReconcile(const GridArea* current, i32 current_count, const GridArea* items, i32 item_count,
                         base::Vec<GridArea>* out);

// The on_change layout value: an array of one five-value array per area (id, col, row, col_span,
// row_span), in the arena (the heap without one); an empty array for count below 1. Ids refer to
// the areas' texts.
shell::ComponentDataValue GridLayoutLayoutArgument(base::Arena* arena, const GridArea* areas, i32 count);

}  // namespace vorn::component_shell
