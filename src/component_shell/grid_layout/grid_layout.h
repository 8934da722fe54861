#pragma once
// The grid layout binding family: a grid whose items the user drags and resizes, with its retained
// state of areas. A GridItem joins the state at the placement it declares and from then on keeps
// the place the user gives it; the grid's rules are written into the state only when a render
// changes them, so a steady render asks for no frame. User moves, resizes and selections reach
// the script through a window-keyed event host subscribed once to the state.
//
//   GridLayoutState(cols?, compaction?) ── EntityState<GridLayoutState> ── store
//   GridLayout(id, state) ── ops ── rules into the state ── GridItem children (carriers)
//       ── Reconcile ── SetAreas (no event) ── gaps ── kit grid ── EventHost (latest callbacks)
//   GridLayoutEvent ── EventHost::OnEvent ── on_change(layout) │ on_select(id)

#include "component_shell/support/runtime_watch.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/headless_components/grid_engine.h"
#include "vorn/headless_components/grid_layout.h"
#include "vorn/headless_components/grid_layout_state.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/component_descriptor.h"
#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

// GridLayoutState, GridLayout, GridItem, GridDragHandle.
bool RegisterGridLayout(shell::ComponentRegistry* registry, shell::RegistryError* error);

namespace grid_layout {

// Columns beyond this reach the state as this many: horizontal compaction moves an item one
// column per step, so billions of columns would stall normalisation. Ops keep the script's value.
constexpr i32 kMaxStateColumns = 1000;

struct Payload {
  enum Kind : u8 { Root = 0, Item = 1, Handle = 2 };
  u8 kind = Root;
  base::Str id;  // as given
  shell::ComponentArgument state;
};

enum OpKind : u8 {
  OpLabel = 0,
  OpCols = 1,
  OpCompaction = 2,
  OpRowHeight = 3,
  OpPreventCollision = 4,
  OpDraggable = 5,
  OpResizable = 6,
  OpReflow = 7,
  OpOnChange = 8,
  OpOnSelect = 9,
  OpCol = 10,
  OpRow = 11,
  OpColSpan = 12,
  OpRowSpan = 13,
  OpMinSpan = 14,
  OpMaxSpan = 15,
  OpLocked = 16,
  OpDragHandleOnly = 17,
};

struct Op {
  u8 kind = OpLabel;
  base::Str label;
  bool flag = false;
  bool compact = false;
  u8 axis = AxisY;
  i32 value = 0;
  i32 value2 = 0;
  f32 row_height = 0;  // rems
  shell::ComponentArgument callback;
};

// What a GridItem hands its grid through a carrier element.
struct DeclaredItem {
  GridItem* item = nullptr;
  GridArea area;
};

// The window-keyed relay of one grid and state entity: the latest render's runtime and callbacks.
struct EventHost {
  RuntimeWatch runtime;
  shell::ComponentCallback on_change;
  shell::ComponentCallback on_select;
  bool subscribed = false;

  static void OnEvent(EventHost* host, Ctx* ctx, const GridLayoutEvent* event);
};

}  // namespace grid_layout

}  // namespace vorn::component_shell
