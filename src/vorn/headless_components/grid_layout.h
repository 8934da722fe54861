#pragma once
// The grid layout element: the per-frame builder that turns a grid layout state and the caller's
// tiles into elements. Tiles are placed absolutely at their cells (horizontal places as fractions
// of the canvas, vertical ones in points), animate to new places, follow the pointer while
// dragged, and carry a resize handle when allowed; a focusable surface takes the keys and the
// pointer gestures. Every decision lives in the state and the engine.
//
//   IntoEl ── metrics into the state ── displayed areas (re-flowed, or the drag proposal)
//          ── drag preview ── root → surface → canvas → placeholder, tiles (dragged tile last)

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/headless_components/grid_layout_state.h"
#include "vorn/headless_components/transition.h"

namespace vorn {

using GridRenderFn = El* (*)(Ctx* ctx, void* user);

struct GridChild {
  El* el;
  GridChild* next;
};

// One tile as the caller describes it.
struct GridItem {
  base::Arena* arena = nullptr;
  base::Str id;
  base::Str label;
  bool has_label = false;
  bool drag_handle_only = false;
  StateStyle style;
  GridChild* first = nullptr;
  GridChild* last = nullptr;

  static GridItem* New(Ctx* ctx, base::Str id);
  GridItem* Label(base::Str text);
  GridItem* DragHandleOnly(bool on);
  GridItem* Radius(float r);
  GridItem* Pad(float x, float y);
  GridItem* Child(El* el);
};

struct GridItemNode {
  GridItem item;
  GridItemNode* next;
};

struct GridLayout {
  Ctx* ctx = nullptr;
  base::Arena* arena = nullptr;
  base::Str id;
  base::Str label;
  Entity<GridLayoutState> state;
  GridItemNode* first = nullptr;
  GridItemNode* last = nullptr;
  int count = 0;
  Style style;
  u32 style_mask = 0;
  float gap_x = 0, gap_y = 0;
  float row_height = 2.5f;  // in rem
  motion::Transition transition;
  StateStyle dragging_item, selected_item, focused_item;
  bool reflow = false;
  int reflow_cols = 1;
  GridRenderFn placeholder = nullptr;
  void* placeholder_user = nullptr;
  GridRenderFn resize_handle = nullptr;
  void* resize_handle_user = nullptr;

  GridLayout();
  static GridLayout* New(Ctx* ctx, base::Str id, Entity<GridLayoutState> state);
  GridLayout* Label(base::Str text);
  GridLayout* Item(GridItem* item);
  GridLayout* RowHeight(float rem);
  GridLayout* Gap(float g);
  GridLayout* GapX(float g);
  GridLayout* GapY(float g);
  GridLayout* Transition(motion::Transition t);
  GridLayout* DraggingItem(const StateStyle& s);
  GridLayout* SelectedItem(const StateStyle& s);
  GridLayout* FocusedItem(const StateStyle& s);
  GridLayout* Reflow(int cols);
  GridLayout* Placeholder(GridRenderFn fn, void* user);
  GridLayout* ResizeHandle(GridRenderFn fn, void* user);
  void ResolvedGap(float* x, float* y) const;
  El* IntoEl();
};

// The element that starts moving the tile `id` when pressed; placed inside a handle-only tile.
El* GridDragHandle(Ctx* ctx, Entity<GridLayoutState> state, base::Str id);
// Overlays a state style on the element's refine style; nothing for an empty mask.
El* ElRefine(El* el, const StateStyle& style);
// The motion key of one animated coordinate of one tile of one grid.
u32 FrameChannel(const GridLayoutState* state, base::Str id, base::Str field);

}  // namespace vorn
