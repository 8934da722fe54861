// Resize handles: the shared pointer state machine, the handle builder and the theme's handle
// colours. Only a change of phase notifies the handle's state, so a skin can show the pressed look
// without a redraw on every pointer move.

#include "vorn/headless_components/resize_handle.h"

#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/base_theme.h"

namespace vorn {

namespace {

constexpr f32 kStandaloneStrip = 9;   // the hit strip centred on an edge
constexpr f32 kStandaloneInside = 5;  // the strip of a handle inside an area, at its edge
constexpr f32 kStandaloneReach = 4;   // how far the strip reaches past the line on each side

void HandleSetPhase(SharedHandleState* h, Ctx* ctx, u8 phase) {
  if (h->phase == phase) return;
  h->phase = phase;
  if (ctx) Notify(ctx);
}

bool HandleHeldNow(const SharedHandleState* h) { return h->phase == HandlePressed || h->phase == HandleDragging; }

void HandleCall(Ctx* ctx, const Listener& l, const void* e) {
  if (ctx) ListenerCall(ctx->app, ctx->window, l, e);
}

template <class E>
Listener HandleListen(Entity<SharedHandleState> h, void (*fn)(SharedHandleState*, Ctx*, const E*)) {
  return Listen(h, fn);
}

}  // namespace

void SharedHandleState::OnDown(SharedHandleState* h, Ctx* ctx, const MouseDownEvent* e) {
  if (!h || !e || e->button != MouseLeft) return;
  HandleSetPhase(h, ctx, HandlePressed);
  HandleCall(ctx, h->on_down, e);
  if (e->clickCount > 1) HandleCall(ctx, h->on_double_click, e);
}

void SharedHandleState::OnHover(SharedHandleState* h, Ctx* ctx, const HoverEvent* e) {
  if (!h || !e) return;
  HandleCall(ctx, h->on_hover, e);
  if (!HandleHeldNow(h)) HandleSetPhase(h, ctx, e->hovered ? HandleHovered : HandleIdle);
}

void SharedHandleState::OnMove(SharedHandleState* h, Ctx* ctx, const MouseMoveEvent* e) {
  if (h && e) HandleSetPhase(h, ctx, HandleHeldNow(h) ? HandleDragging : HandleHovered);
}

void SharedHandleState::OnDragMove(SharedHandleState* h, Ctx* ctx, const DragMoveEvent* e) {
  if (!h) return;
  HandleSetPhase(h, ctx, HandleDragging);
  HandleCall(ctx, h->on_drag, e);
  HandleCall(ctx, h->on_drag_move, e);
}

void SharedHandleState::OnUp(SharedHandleState* h, Ctx* ctx, const MouseUpEvent* e) {
  if (!h || !HandleHeldNow(h)) return;
  HandleSetPhase(h, ctx, HandleHovered);
  HandleCall(ctx, h->on_release, e);
}

void SharedHandleState::OnUpOut(SharedHandleState* h, Ctx* ctx, const MouseUpEvent* e) {
  if (!h || !HandleHeldNow(h)) return;
  HandleSetPhase(h, ctx, HandleIdle);
  HandleCall(ctx, h->on_release, e);
}

Entity<SharedHandleState> ResizeHandleStateFor(Ctx* ctx, base::Str id) {
  return ElementStateEntity<SharedHandleState>(ctx, id, kResizeHandleStateName);
}

El* ResizeHandleBindState(El* el, Entity<SharedHandleState> handle) {
  if (!el || !handle.Valid()) return el;
  el->OnMouseDown(HandleListen(handle, &SharedHandleState::OnDown), PhaseBubble);
  el->OnHover(HandleListen(handle, &SharedHandleState::OnHover));
  el->OnMouseMove(HandleListen(handle, &SharedHandleState::OnMove));
  el->OnDragMove(HandleListen(handle, &SharedHandleState::OnDragMove));
  el->OnMouseUp(HandleListen(handle, &SharedHandleState::OnUp), PhaseBubble);
  el->OnMouseUpOut(HandleListen(handle, &SharedHandleState::OnUpOut));
  return el;
}

Rgba ResizableHandleColor(const App* app, bool active) {
  const base_theme::Theme* t = BaseThemeGlobal(app);
  base_theme::Theme defaults;
  if (!t) t = &defaults;
  if (active) return t->has_resize_handle_active ? t->resize_handle_active : t->colors.ring;
  return t->has_resize_handle ? t->resize_handle : t->colors.border;
}

El* ResizeHandleLine(base::Arena* arena, u8 axis, u8 phase, Rgba color, Rgba active) {
  El* line = Div(arena);
  if (!line) return nullptr;
  bool held = phase == HandlePressed || phase == HandleDragging;
  line->FlexNone()->Bg(BackgroundSolidOf(held ? active : color));
  return axis == 0 ? line->W(1)->H(kSizeFull) : line->W(kSizeFull)->H(1);
}

ResizeHandle* ResizeHandle::New(Ctx* ctx, base::Str id, u8 axis) {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  ResizeHandle* h = arena ? base::ArenaNew<ResizeHandle>(arena) : nullptr;
  if (!h) return nullptr;  // a builder lives in the frame arena only
  h->ctx = ctx;
  h->id = id;
  h->axis = axis;
  h->color = ResizableHandleColor(ctx->app, false);
  h->active_color = ResizableHandleColor(ctx->app, true);
  return h;
}

ResizeHandle* resize_handle(Ctx* ctx, base::Str id, u8 axis) { return ResizeHandle::New(ctx, id, axis); }

ResizeHandle* ResizeHandle::Inside(u8 e) {
  edge = e;
  inside = true;
  return this;
}
ResizeHandle* ResizeHandle::OnDrag(Listener l) {
  on_drag = l;
  return this;
}
ResizeHandle* ResizeHandle::OnHover(Listener l) {
  on_hover = l;
  return this;
}
ResizeHandle* ResizeHandle::OnDoubleClick(Listener l) {
  on_double_click = l;
  return this;
}
ResizeHandle* ResizeHandle::OnDragMove(Listener l) {
  on_drag_move = l;
  return this;
}
ResizeHandle* ResizeHandle::WithAppearance(void* data, ResizeHandleAppearance fn) {
  appearance_data = data;
  appearance = fn;
  return this;
}
ResizeHandle* ResizeHandle::Colors(Rgba normal, Rgba active) {
  color = normal;
  active_color = active;
  return this;
}

namespace {

void PlaceStandaloneHandle(El* el, u8 axis, bool inside, u8 edge) {
  if (axis == 1) {
    el->W(kSizeFull)->Left(0)->FlexCol()->Cursor(CursorResizeUpDown);
    if (!inside) {
      el->Top(-kStandaloneReach)->H(kStandaloneStrip)->PadT(kStandaloneReach)->PadB(kStandaloneReach);
    } else if (edge == HandleEdgeEnd) {
      el->H(kStandaloneInside)->Bottom(0)->PadT(kStandaloneReach);
    } else {
      el->H(kStandaloneInside)->Top(0)->PadB(kStandaloneReach);
    }
    return;
  }
  el->H(kSizeFull)->Top(0)->FlexRow()->Cursor(CursorResizeLeftRight);
  if (!inside) {
    el->Left(-kStandaloneReach)->W(kStandaloneStrip)->PadL(kStandaloneReach)->PadR(kStandaloneReach);
  } else if (edge == HandleEdgeEnd) {
    el->W(kStandaloneInside)->Right(0)->PadL(kStandaloneReach);
  } else {
    el->W(kStandaloneInside)->Left(0)->PadR(kStandaloneReach);
  }
}

}  // namespace

El* ResizeHandle::IntoEl() {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  Entity<SharedHandleState> state = ResizeHandleStateFor(ctx, id);
  SharedHandleState* hs = ctx ? EntityGet(ctx->app, state) : nullptr;
  if (hs) {
    hs->on_drag = on_drag;
    hs->on_release = on_release;
    hs->on_hover = on_hover;
    hs->on_double_click = on_double_click;
    hs->on_drag_move = on_drag_move;
  }
  u8 phase = hs ? hs->phase : u8(HandleIdle);
  El* line = nullptr;
  if (appearance) {
    ResizeHandleContext hc{axis, phase, edge, u8(inside ? 1 : 0)};
    IdScope scope(ctx, id);
    line = appearance(appearance_data, &hc, ctx);
  }
  if (!line) line = ResizeHandleLine(arena, axis, phase, color, active_color);
  El* el = Div(arena);
  if (!el) return line;
  el->Absolute()->PathClick(id)->StopMouseDown();
  ResizeHandleBindState(el, state);
  if (!on_drag.Empty()) el->OnDrag(drag_type.len > 0 ? drag_type : base::Str("resizable-handle"), drag_tag, nullptr);
  PlaceStandaloneHandle(el, axis, inside, edge);
  return line ? el->Child(line) : el;
}

}  // namespace vorn
