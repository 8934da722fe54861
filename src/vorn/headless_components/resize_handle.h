#pragma once
// Resize handles: the pointer state machine every handle shares (idle, hovered, pressed,
// dragging; one keyed state per handle id), the standalone handle builder that the dock's skin
// and resizable groups use (a 9-point hit strip centred on an edge, or 5 points inside it, with a
// 1-point line), and the theme's handle colours.
//
//   ResizeHandle::IntoEl ── SharedHandleState (per id) ── listeners every frame
//       ── line (appearance callback or default) ── absolute strip, cursor, drag source
//   pointer ── OnDown / OnHover / OnMove / OnDragMove / OnUp / OnUpOut ── phase, listeners

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"

namespace base {
struct Arena;
}

namespace vorn {

struct El;

enum HandleStateValue : u8 { HandleIdle = 0, HandleHovered = 1, HandlePressed = 2, HandleDragging = 3 };
// The edge of an area a handle sits inside (used with `inside`): 0 start, 1 end.
enum HandleEdge : u8 { HandleEdgeStart = 0, HandleEdgeEnd = 1 };

// The keyed state of one handle (the element-state entity of its id and
// "vorn::ResizeHandleState"): its phase and whom its pointer input calls. Owners set the
// listeners every frame.
struct SharedHandleState {
  u8 phase = HandleIdle;
  Listener on_down;
  Listener on_release;  // after a press or a drag, released over the handle or elsewhere
  Listener on_drag;     // every drag move, then on_drag_move
  Listener on_hover;
  Listener on_double_click;
  Listener on_drag_move;

  static void OnDown(SharedHandleState* h, Ctx* ctx, const MouseDownEvent* e);
  static void OnHover(SharedHandleState* h, Ctx* ctx, const HoverEvent* e);
  static void OnMove(SharedHandleState* h, Ctx* ctx, const MouseMoveEvent* e);
  static void OnDragMove(SharedHandleState* h, Ctx* ctx, const DragMoveEvent* e);
  // Released over the handle: hovered.
  static void OnUp(SharedHandleState* h, Ctx* ctx, const MouseUpEvent* e);
  // Released elsewhere: idle.
  static void OnUpOut(SharedHandleState* h, Ctx* ctx, const MouseUpEvent* e);
};

inline constexpr base::Str kResizeHandleStateName{"vorn::ResizeHandleState", 23};

// The handle state entity of a handle id.
Entity<SharedHandleState> ResizeHandleStateFor(Ctx* ctx, base::Str id);
// Puts the six pointer handlers on the element, bound to the handle state (mouse down and up in
// the bubble phase); returns the element.
El* ResizeHandleBindState(El* el, Entity<SharedHandleState> handle);

// What an appearance callback is told of the handle it draws.
struct ResizeHandleContext {
  u8 axis;
  u8 phase;
  u8 edge;
  u8 inside;
};
using ResizeHandleAppearance = El* (*)(void* data, const ResizeHandleContext* handle, Ctx* ctx);

// The theme's handle colour: active, its active handle colour else its ring colour; otherwise its
// handle colour else its border colour.
Rgba ResizableHandleColor(const App* app, bool active);

// A standalone handle. axis 0: a vertical bar between areas side by side; 1: a horizontal bar
// between stacked areas.
struct ResizeHandle {
  Ctx* ctx = nullptr;
  base::Str id{};
  u8 axis = 0;
  u8 edge = HandleEdgeStart;
  bool inside = false;
  Listener on_drag;
  base::Str drag_type{};  // empty: "resizable-handle"
  int drag_tag = 0;
  Listener on_hover;
  Listener on_double_click;
  Listener on_drag_move;
  Listener on_release;  // no setter: set it directly
  void* appearance_data = nullptr;
  ResizeHandleAppearance appearance = nullptr;
  Rgba color;
  Rgba active_color;

  // A builder in the frame arena with the theme's colours; null without an arena.
  static ResizeHandle* New(Ctx* ctx, base::Str id, u8 axis);
  // Sits inside the area at the edge, 5 points thick.
  ResizeHandle* Inside(u8 edge);
  ResizeHandle* OnDrag(Listener l);
  ResizeHandle* OnHover(Listener l);
  ResizeHandle* OnDoubleClick(Listener l);
  ResizeHandle* OnDragMove(Listener l);
  ResizeHandle* WithAppearance(void* data, ResizeHandleAppearance fn);
  ResizeHandle* Colors(Rgba normal, Rgba active);
  El* IntoEl();
};

ResizeHandle* resize_handle(Ctx* ctx, base::Str id, u8 axis);

// The 1-point line of a handle in its colour for the phase (pressed or dragging: the active one):
// full length along the handle.
El* ResizeHandleLine(base::Arena* arena, u8 axis, u8 phase, Rgba color, Rgba active);

}  // namespace vorn
