#pragma once
// The dock area element: one frame's element tree of a DockState. Side docks stand around a
// centre column (the centre tree over the bottom dock); splits are flex rows or columns with a
// resize handle between visible children; tab groups hold a skin's tab bar and the active panel's
// content; a drop indicator springs over the group under a panel drag, and a preview follows the
// pointer while a panel is dragged. Every visible piece comes from a skin (DockRenderer); a null
// slot, or no renderer at all, leaves plain layout elements.
//
//   DockArea::New ── IdScope (area id) ── zoomed group | left dock, centre column, right dock
//     centre column ── node (split ── wrappers, handles | group ── tab bar, content, indicator)
//                   └─ bottom dock ── DockFrame
//     drag preview (absolute, pointer less the grab offset)

#include "vorn/headless_components/dock_bind.h"
#include "vorn/headless_components/dock_state.h"
#include "vorn/headless_components/resizable.h"

namespace vorn {

struct El;

// What the split-handle slot is given.
struct DockHandleCtx {
  Axis axis = AxisX;
  bool active = false;  // the handle is pressed or dragged
  u8 state = HandleIdle;
  Entity<DockState> dock;
};

// A skin: each slot optional; every callback gets `user` back.
struct DockRenderer {
  void* user = nullptr;
  El* (*frame)(Ctx* ctx, void* user) = nullptr;
  El* (*centerFrame)(Ctx* ctx, void* user) = nullptr;
  El* (*splitFrame)(Ctx* ctx, void* user, int node, Axis axis) = nullptr;
  El* (*splitHandle)(Ctx* ctx, void* user, const DockHandleCtx* handle) = nullptr;
  // Wraps a side dock's tree; null keeps the tree element.
  El* (*dock)(Ctx* ctx, void* user, const DockCtx* dock, El* content) = nullptr;
  El* (*groupFrame)(Ctx* ctx, void* user, const DockTabGroup* group) = nullptr;
  El* (*tabContentFrame)(Ctx* ctx, void* user, const DockTabGroup* group) = nullptr;
  El* (*tabBar)(Ctx* ctx, void* user, const DockTabGroup* group) = nullptr;
  El* (*emptyGroup)(Ctx* ctx, void* user, const DockTabGroup* group) = nullptr;
  // The drop preview, in the group's coordinates.
  El* (*dropIndicator)(Ctx* ctx, void* user, Bounds at) = nullptr;
  El* (*dragPreview)(Ctx* ctx, void* user, const DockPanelDef* panel) = nullptr;
  // The extent a closed side dock keeps (raised to 0).
  f32 (*closedExtent)(void* user, const DockCtx* dock) = nullptr;
};

// What a closed bottom dock keeps without a closed-extent slot: room for a tab bar.
inline constexpr f32 kDockClosedBottomExtent = 29;
// The split handle's thickness along its split's axis.
inline constexpr f32 kDockHandleThickness = 4;
// The handle's keyed state type name.
inline constexpr base::Str kDockHandleStateName{"vorn::ResizeHandleState", 23};
// The drop indicator's motion: the tab reveal's spring, settling at half a pixel.
inline constexpr Spring kDockDropSpring{280, 0.85f, 0.5f, true};

struct DockArea {
  // The area's element; an empty full-size element when the entity does not resolve.
  static El* New(Ctx* ctx, base::Str id, Entity<DockState> dock, const DockRenderer* renderer);
};

// Extends the Ctx's id path by "/name" for the scope's life, as an element named `name` would,
// so keyed state made inside matches the ids of the elements built inside.
struct IdScope {
  Ctx* ctx = nullptr;
  u32 saved = 0;

  IdScope(Ctx* ctx, base::Str name);
  ~IdScope();
  IdScope(const IdScope&) = delete;
  IdScope& operator=(const IdScope&) = delete;
};

// The outer element of a side dock of the given extent: clipped, neither growing nor shrinking; a
// full-width column for the bottom dock, a full-height row for the left and right docks, a plain
// column for the centre or a null DockCtx.
El* DockFrame(Ctx* ctx, const DockCtx* dock, f32 extent);

// The motion key of one drop-indicator spring (k: the motion id of "drop-x", "drop-y", "drop-w"
// or "drop-h").
u32 DockDropSpringKey(base::Str areaId, u32 k);

}  // namespace vorn
