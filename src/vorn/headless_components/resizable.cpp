// Size transfer between the panels of a resizable group. Donors give nearest first and never go
// below their minimum, so a handle dragged past a neighbour squeezes the panels beyond it in turn;
// the receiver never grows past its maximum, so no size is created or lost in a transfer. A
// handle's pointer state moves idle - hovered - pressed - dragging and back on release; only a
// change of state asks for a frame, so a skin can show the pressed look without redrawing on
// every move.

#include "vorn/headless_components/resizable.h"

#include "vorn/elements/element.h"

namespace vorn {

namespace {

bool ResizableVisible(const bool* visible, int i) { return !visible || visible[i]; }
bool ResizableCollapsed(const bool* collapsed, int i) { return collapsed && collapsed[i]; }

}  // namespace

ResizableTransfer ResizableTransferSize(f32* sizes, const f32* mins, const f32* maxs, const bool* collapsed,
                                        const bool* visible, int receiver, int firstDonor, int step, f32 amount,
                                        int donors) {
  if (!sizes || !(amount > 0)) return ResizableTransfer{0, amount > 0 ? amount : 0};
  f32 room = (maxs ? maxs[receiver] : kResizableMaxSize) - sizes[receiver];
  f32 want = amount < room ? amount : room;
  f32 left = want > 0 ? want : 0;
  for (int k = 0, i = firstDonor; k < donors && left > 0; k++, i += step) {
    if (!ResizableVisible(visible, i) || (k > 0 && ResizableCollapsed(collapsed, i))) continue;
    f32 give = sizes[i] - (mins ? mins[i] : kResizableMinSize);
    if (give <= 0) continue;
    if (give > left) give = left;
    sizes[i] -= give;
    left -= give;
  }
  f32 moved = (want > 0 ? want : 0) - left;
  sizes[receiver] += moved;
  return ResizableTransfer{moved, amount - moved};
}

f32 ResizableAdjustToContainer(f32* sizes, int count, f32 container, const bool* collapsed, const bool* visible) {
  if (!sizes || !(container > 0) || count <= 0) return container;
  f32 fixed = 0, flexible = 0;
  for (int i = 0; i < count; i++) {
    if (!ResizableVisible(visible, i)) continue;
    (ResizableCollapsed(collapsed, i) ? fixed : flexible) += sizes[i];
  }
  if (!(flexible > 0)) return container;
  f32 rest = container - fixed;
  if (!(rest > 0)) return rest;
  for (int i = 0; i < count; i++) {
    if (ResizableVisible(visible, i) && !ResizableCollapsed(collapsed, i)) sizes[i] = rest * (sizes[i] / flexible);
  }
  return rest;
}

bool ResizablePanelResize(f32* sizes, const f32* mins, const f32* maxs, int count, int index, f32 target,
                          const bool* collapsed, const bool* visible) {
  if (!sizes || index < 0 || index >= count - 1 || !ResizableVisible(visible, index)) return false;
  int neighbour = index + 1;
  while (neighbour < count && !ResizableVisible(visible, neighbour)) neighbour++;
  if (neighbour >= count) return false;
  f32 delta = target - sizes[index];
  if (delta == 0) return false;
  ResizableTransfer t =
      delta > 0
          ? ResizableTransferSize(sizes, mins, maxs, collapsed, visible, index, neighbour, 1, delta, count - neighbour)
          : ResizableTransferSize(sizes, mins, maxs, collapsed, visible, neighbour, index, -1, -delta, index + 1);
  return t.moved > 0;
}

ResizeHandle& ResizeHandle::OnDrag(base::Str type, int tag, Listener l) {
  dragType = type;
  dragTag = tag;
  onDrag = l;
  return *this;
}

ResizeHandle& ResizeHandle::OnRelease(Listener l) {
  onRelease = l;
  return *this;
}

// --- Handle pointer state ---

namespace {

void HandleSetState(SharedHandleState* h, Ctx* ctx, u8 state) {
  if (!h || h->state == state) return;
  h->state = state;
  if (ctx) Notify(ctx);
}

template <class E>
Listener HandleListen(Entity<SharedHandleState> h, void (*fn)(SharedHandleState*, Ctx*, const E*)) {
  return ListenerOf(h.id, reinterpret_cast<ListenerFn>(fn));
}

bool HandleHeld(const SharedHandleState* h) { return h->state == HandlePressed || h->state == HandleDragging; }

}  // namespace

void SharedHandleState::OnDown(SharedHandleState* h, Ctx* ctx, const MouseDownEvent* e) {
  if (h && e && e->button == MouseLeft) HandleSetState(h, ctx, HandlePressed);
}

void SharedHandleState::OnHover(SharedHandleState* h, Ctx* ctx, const HoverEvent* e) {
  if (!h || !e || HandleHeld(h)) return;
  HandleSetState(h, ctx, e->hovered ? HandleHovered : HandleIdle);
}

void SharedHandleState::OnMove(SharedHandleState* h, Ctx* ctx, const MouseMoveEvent* e) {
  if (h && e && !e->buttonHeld && h->state == HandleIdle) HandleSetState(h, ctx, HandleHovered);
}

void SharedHandleState::OnDragMove(SharedHandleState* h, Ctx* ctx, const DragMoveEvent* e) {
  if (!h || !ctx) return;
  HandleSetState(h, ctx, HandleDragging);
  ListenerCall(ctx->app, ctx->window, h->onDrag, e);
}

void SharedHandleState::OnUp(SharedHandleState* h, Ctx* ctx, const MouseUpEvent* e) {
  if (!h || !ctx || !HandleHeld(h)) return;
  HandleSetState(h, ctx, HandleIdle);
  ListenerCall(ctx->app, ctx->window, h->onRelease, e);
}

El* ResizeHandleBindState(El* el, Entity<SharedHandleState> handle) {
  if (!el || !handle.Valid()) return el;
  el->OnMouseDown(HandleListen(handle, &SharedHandleState::OnDown), PhaseBubble);
  el->OnHover(HandleListen(handle, &SharedHandleState::OnHover));
  el->OnMouseMove(HandleListen(handle, &SharedHandleState::OnMove));
  el->OnDragMove(HandleListen(handle, &SharedHandleState::OnDragMove));
  el->OnMouseUp(HandleListen(handle, &SharedHandleState::OnUp), PhaseBubble);
  el->OnMouseUpOut(HandleListen(handle, &SharedHandleState::OnUp));
  return el;
}

}  // namespace vorn
