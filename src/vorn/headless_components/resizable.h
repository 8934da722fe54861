#pragma once
// Sizes of resizable panel groups: moving size from donor panels into a receiver within minimum
// and maximum sizes, fitting a group to its container, and resizing one panel at its handle; and
// the resize-handle builder's drag and release settings.
//
//   ResizablePanelResize ── neighbour ── ResizableTransferSize (donors nearest first)

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"

namespace vorn {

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

}  // namespace vorn
