#pragma once
// Sizes of resizable panel groups: moving size from donor panels into a receiver within minimum
// and maximum sizes, fitting a group to its container, and resizing one panel at its handle; and
// the resize-handle builder's drag and release settings with the handle's keyed pointer state.
//
//   ResizablePanelResize ── neighbour ── ResizableTransferSize (donors nearest first)

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"

namespace vorn {

struct El;

// Without minimums every donor keeps this much; without maximums a receiver grows to the other.
inline constexpr f32 kResizableMinSize = 100;
inline constexpr f32 kResizableMaxSize = 1e9f;

struct ResizableTransfer {
  f32 moved;
  f32 left;  // the part of the amount that no donor could give
};

// Moves up to `amount` into sizes[receiver] (at most up to its maximum) from at most `donors`
// panels, starting at firstDonor and stepping by `step`. A donor gives down to its minimum; an
// invisible donor gives nothing, and so does a collapsed one unless it is the first. Null mins,
// maxs, collapsed or visible arrays mean the defaults, none collapsed and all visible. The caller
// keeps every index it passes inside the arrays.
ResizableTransfer ResizableTransferSize(f32* sizes, const f32* mins, const f32* maxs, const bool* collapsed,
                                        const bool* visible, int receiver, int firstDonor, int step, f32 amount,
                                        int donors);

// Fits the visible panels to a container: collapsed ones keep their size, the others share the
// rest in proportion. Returns the rest (the container when nothing could be fitted).
f32 ResizableAdjustToContainer(f32* sizes, int count, f32 container, const bool* collapsed, const bool* visible);

// Moves panel `index` toward `target` across its handle (the next visible panel and those after
// it give or take, nearest first). True when a size moved.
bool ResizablePanelResize(f32* sizes, const f32* mins, const f32* maxs, int count, int index, f32 target,
                          const bool* collapsed, const bool* visible);

// The resize-handle builder: what a drag on the handle carries and whom its moves and its
// release call. The handle's element is made by the resizable panel group that owns it.
struct ResizeHandle {
  base::Str dragType{};
  int dragTag = 0;
  Listener onDrag;
  Listener onRelease;

  ResizeHandle& OnDrag(base::Str type, int tag, Listener l);
  ResizeHandle& OnRelease(Listener l);
};

// The keyed state of one resize handle (ElementStateEntity under the handle's id): where the
// pointer stands with it, and whom a drag move and the release call. Its owner sets the two
// Listeners every frame; ResizeHandleBindState routes the element's pointer input through here.
enum HandleStateValue : u8 { HandleIdle = 0, HandleHovered = 1, HandlePressed = 2, HandleDragging = 3 };

struct SharedHandleState {
  u8 state = HandleIdle;
  Listener onRelease;  // mouse-up after a press or a drag, with the MouseUpEvent
  Listener onDrag;     // every drag move, with the DragMoveEvent

  static void OnDown(SharedHandleState* h, Ctx* ctx, const MouseDownEvent* e);
  static void OnHover(SharedHandleState* h, Ctx* ctx, const HoverEvent* e);
  static void OnMove(SharedHandleState* h, Ctx* ctx, const MouseMoveEvent* e);
  static void OnDragMove(SharedHandleState* h, Ctx* ctx, const DragMoveEvent* e);
  static void OnUp(SharedHandleState* h, Ctx* ctx, const MouseUpEvent* e);
};

// Binds the element's mouse-down and mouse-up (bubble), hover, mouse-move, drag-move and
// release-outside listeners to the handle state.
El* ResizeHandleBindState(El* el, Entity<SharedHandleState> handle);

}  // namespace vorn
