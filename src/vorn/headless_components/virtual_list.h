#pragma once
// Long scrolling sequences: the rule that brings an item into view, shared by the table and the
// lists, and the virtual list element, which builds only the items near its viewport.
//
//   VirtualList::New ── viewport (given, else as last laid out) ── visible range ── spacer, rows,
//                       spacer in a vertical scroll element
//
// This element builds its rows while the frame is built, against the viewport the previous
// layout measured (it asks for one more frame when that changes); measuring items, scroll handles,
// horizontal lists and positioning by a logical top are not part of it yet.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"

namespace vorn {

struct El;

// How a target is brought into view: 1 centre, 3 start, anything else (2 included) nearest.
enum ScrollStrategy : int { ScrollNearest = 0, ScrollCenter = 1, ScrollStart = 3 };

// The offset that shows a target of the given start and size on content of length `total` in a
// viewport at offset `current`: the start (ScrollStart), centred (ScrollCenter), or the least
// move that shows it whole (nearest); then at most total - viewport and at least 0.
float VirtualListScrollTo(double start, double size, double current, double viewport, double total,
                          ScrollStrategy strategy);
float VirtualListScrollToRow(int count, float row_height, int row, float scroll, float viewport,
                             ScrollStrategy strategy);
float VirtualListScrollToItem(const float* heights, int count, int index, float scroll, float viewport,
                              ScrollStrategy strategy);

// The half-open range [first, end) of items to build for an offset and a viewport: first is the
// item whose running end first exceeds the offset, end the first whose running end exceeds offset
// + viewport, plus 2, at most count.
struct VirtualRange {
  int first = 0;
  int end = 0;
};
VirtualRange VirtualListVisibleRange(const float* sizes, int count, float offset, float viewport);
VirtualRange VirtualListVisibleRows(int count, float item_size, float offset, float viewport);

using VirtualListItemFn = El* (*)(void* user, Ctx* ctx, int index);

struct VirtualListOpts {
  int count = 0;
  float item_size = 0;           // every item's height when `sizes` is null
  float height = 0, width = 0;   // positive: as given (height plus 2 x padding); else the parent's
  const float* sizes = nullptr;  // one height per item, or null
  float scroll_y = 0;            // the offset to show
  int scroll_id = 0;             // not 0: the element's scroll id, with on_scroll as its listener
  Listener on_scroll;
  u8 hidden_scrollbar = 2;  // 0 hides the horizontal scrollbar, 1 the vertical one, else none
  float padding = 0;        // inset on all four sides
  VirtualListItemFn render_item = nullptr;
  void* user_data = nullptr;
};

struct VirtualList {
  // A vertical list element under `id` holding the items that meet its viewport.
  static El* New(Ctx* ctx, base::Str id, const VirtualListOpts& opts);
};

}  // namespace vorn
