#pragma once
// Resizable panel groups: the size transfer every resize goes through (donors nearest first,
// within minimum and maximum sizes), resizing one panel at its handle, and the group's persistent
// state (ResizableState: sizes and constraints per panel, visibility with saved sizes, the drag
// in progress) with the operations that change it. The group element and its handles are in
// resizable_group.h and resize_handle.h.
//
//   handle drag ── OnHandleDrag ── ResizablePanelResize ── ResizableTransferSize
//   ResizePanel / InsertPanel / RemovePanel / ResetPanel ── rescale to fill ── notify

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/headless_components/resize_handle.h"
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
// invisible donor gives nothing, and so does a fixed one unless it is the first. Null mins, maxs,
// fixed or visible arrays mean the defaults, none fixed and all visible. The caller keeps every
// index it passes inside the arrays. An amount that is not a finite positive number moves nothing.
ResizableTransfer ResizableTransferSize(f32* sizes, const f32* mins, const f32* maxs, const bool* fixed,
                                        const bool* visible, int receiver, int firstDonor, int step, f32 amount,
                                        int donors);

// Fits the visible panels to a container: fixed ones keep their size, the others share the rest
// in proportion. Returns the rest (the container when nothing could be fitted).
f32 ResizableAdjustToContainer(f32* sizes, int count, f32 container, const bool* fixed, const bool* visible);

// Moves panel `index` toward `target` across its handle (the next visible panel and those after
// it give or take, nearest first). True when a size moved; false for a target that is not finite.
bool ResizablePanelResize(f32* sizes, const f32* mins, const f32* maxs, int count, int index, f32 target,
                          const bool* fixed, const bool* visible);

// Given to on_resize; valid only during the call.
struct ResizablePanelEvent {
  const f32* sizes;
  int count;
};

// One group's panels along its axis (widths of a horizontal group, heights of a vertical one).
// A hidden panel has size 0; a size of 0 or less on a shown panel means not sized yet.
struct ResizableState {
  u8 axis = 0;  // Axis: 0 side by side, 1 stacked
  base::Vec<f32> sizes;
  base::Vec<f32> min_sizes;
  base::Vec<f32> max_sizes;  // 1e9 stands for none
  base::Vec<bool> grow_flags;
  base::Vec<bool> visible_flags;
  base::Vec<f32> saved_sizes;   // a hidden panel's size when it was hidden
  base::Vec<bool> fixed_flags;  // honoured only while it has one entry per panel
  base::Vec<Bounds> panel_bounds;
  Bounds group_bounds;
  f32 last_main_size = 0;  // 0: never measured
  int drag_handle = -1;    // the panel whose trailing handle is dragged
  Listener on_resize;
  EntityId self;  // the state's own entity, notified by the operations

  int Count() const { return sizes.len; }
  // At or past the end of visible_flags, or its flag set.
  bool Visible(int i) const;
  // The whole arrays when they have one entry per panel, else null.
  const bool* FixedOrNull() const;
  const bool* VisibleOrNull() const;
  int PreviousVisiblePanel(int index) const;
  int NextVisiblePanel(int index) const;
  // The group's size along its axis, as last laid out.
  f32 MainSize() const;

  bool SyncPanelVisibility(const bool* flags, int n);
  bool ResizePanel(Ctx* ctx, int index, f32 size);
  bool InsertPanel(Ctx* ctx, f32 size, int index);
  bool RemovePanel(Ctx* ctx, int index);
  bool ResetPanel(Ctx* ctx, int index);
  // Non-fixed visible panels share what the fixed ones leave of the group's main size.
  void RescaleToFill();
  void Clear();

  static void OnHandleDown(ResizableState* s, Ctx* ctx, const MouseDownEvent* e, u64 index);
  static void OnHandleDrag(ResizableState* s, Ctx* ctx, const DragMoveEvent* e);
  static void OnHandleUp(ResizableState* s, Ctx* ctx, const MouseUpEvent* e);
  static void OnHandleCanceled(ResizableState* s, Ctx* ctx, const void* data);
  static void OnSettled(ResizableState* s, Ctx* ctx, const void* data);
};

// The panel's size when the state exists, the index is in range and the size is positive.
f32 ResizablePanelSize(const ResizableState* s, int index, f32 fallback);

// The drag type of a group's handles.
inline constexpr base::Str kResizableHandleDrag{"resizable-handle", 16};

}  // namespace vorn
