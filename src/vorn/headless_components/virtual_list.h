#pragma once
// Long scrolling sequences: the rule that brings an item into view, shared by the table, the
// lists and the tree, the range and position arithmetic over uniform or measured sizes, the
// caller-owned scroll handle with its deferred requests, and the virtual list element, which
// builds only the items near its viewport.
//
//   VirtualList::New ── sizes, offset (handle), paint record, hooks
//   layout ── VirtualListPrePaint ── handle layout ── measuring marked items (anchor kept)
//          ── VirtualListBindRows ── render_item / render_range ── each row laid out in its cache
//          ── autoscroll
//   paint ── VirtualListAfterPaint ── autoscroll after painting

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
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
// The same by binary search over origin + extent; empty without arrays or items.
VirtualRange VirtualListVisibleRangeFromLayout(const float* origins, const float* extents, int count, float offset,
                                               float viewport);
// The same over the extents' running totals (sums[i] the extents before item i), an item's start
// taken as a float holds it, as the layout's origins are.
VirtualRange VirtualListVisibleRangeFromSums(const double* sums, const float* extents, int count, float offset,
                                             float viewport);
VirtualRange VirtualListVisibleRows(int count, float item_size, float offset, float viewport);

// index x size - offset; 0 for a negative index or a zero size.
float VirtualListUniformAlong(int index, float size, float offset);
float VirtualListContentSize(const float* sizes, int count);
// The sum of the sizes before min(index, count); 0 when that is not positive.
float VirtualListItemOrigin(const float* sizes, int count, int index);
// max(offset, 0) plus the positive sizes before the index clamped to 0 ... count.
float VirtualListPixelFromLogical(const float* sizes, int count, int index, float offset);
// The item a pixel offset falls in and the offset into it; either output may be null.
void VirtualListLogicalFromPixel(const float* sizes, int count, int* index_out, float* offset_out, float uniform_size,
                                 float pixel);

// Each item's extent (its size plus the gap after it, none after the last) and the running
// origins, the first 0; width and height are the content box (the content length along the axis,
// the given cross size across it).
struct ItemSizeLayout {
  base::Vec<float> extents;
  base::Vec<float> origins;
  float width = 0, height = 0;
};
void ItemSizeLayoutBuild(ItemSizeLayout* layout, bool vertical, const float* sizes, int count, float uniform_size,
                         float gap, float cross_size);

// Carries a list's scroll offset between frames and takes requests to scroll to an item that the
// next layout resolves (the item's size may not be known before).
struct VirtualListScrollHandle {
  u8 axis = 1;  // of the list that last laid it out: 1 vertical, 0 horizontal
  int count = 0;
  float offset = 0, viewport = 0, content = 0;  // along the axis, as of the last layout
  bool pending = false;
  int pending_item = 0;
  int pending_delta = 0;
  ScrollStrategy pending_strategy = ScrollNearest;
  float pending_inset = 0;
};

// Records count, viewport and content, resolves a pending request (an out-of-range target drops
// it), clamps the offset to the content; true when the offset changed. False for a null handle.
bool VirtualListHandleLayout(VirtualListScrollHandle* h, const float* extents, int count, float uniform_size,
                             float viewport);
// The same with the extents' running totals known (count + 1 of them: sums[i] the extents before
// item i, sums[count] all of them), so that a long list is not summed again.
bool VirtualListHandleLayoutSums(VirtualListScrollHandle* h, const float* extents, const double* sums, int count,
                                 float uniform_size, float viewport);
VirtualRange VirtualListHandleRange(const VirtualListScrollHandle* h, const float* extents, int count,
                                    float uniform_size);
void VirtualListScrollToItemDeferred(VirtualListScrollHandle* h, int item, ScrollStrategy strategy);
void VirtualListScrollToItemDeferredWithOffset(VirtualListScrollHandle* h, int item, ScrollStrategy strategy,
                                               int delta);
void VirtualListScrollToBottomDeferred(VirtualListScrollHandle* h);

// An item's size along the axis (1 vertical, 0 horizontal) as layout would give it alone; 0
// without an item or a window.
float VirtualListMeasureItem(Ctx* ctx, El* item, u8 axis);

// A measured size: a positive finite number (0, negative, infinite or NaN: not measured).
inline bool VirtualListSizeKnown(float size) { return size > 0 && size < 3.0e38f; }
// The size an item that measured nothing is given, so that it counts as measured.
constexpr float kVirtualListEmptyItem = 1e-4f;

using VirtualListItemFn = El* (*)(void* user, Ctx* ctx, int index);
// Fills out[0 .. end - first) with one element per index of the range.
using VirtualListRangeFn = void (*)(void* user, Ctx* ctx, int first, int end, El** out);

struct VirtualListOpts {
  int count = 0;
  float item_size = 0;          // every item's size along the axis when `sizes` is null
  float height = 0, width = 0;  // positive: as given (plus 2 x padding along the axis); -1 with
                                // measure: from the content; else 100% of the parent
  bool measure = false;         // measure item measure_index to size the list
  int measure_index = 0;
  float* sizes = nullptr;  // one size per item along the axis, or null; written when measured
  // The running totals of `sizes` when the caller keeps them (count + 1: sums[i] the sizes before
  // item i, sums[count] all of them), summed in item order in doubles: a list with sizes, no gap
  // and nothing to measure takes them instead of summing every item on every frame.
  const double* sums = nullptr;
  u8* needs_measure = nullptr;  // 1 marks an item to measure
  // Measured sizes: with this array (one flag per item), a size that is not a positive finite
  // number counts as not measured yet: the item stands at item_size until the list measures it as
  // it comes near the viewport. Items flagged 1 can change size after their first layout and are
  // measured again whenever they are built, once a frame.
  const u8* dynamic = nullptr;
  float* total_size = nullptr;       // receives the content size after every layout
  float* measured_width = nullptr;   // a vertical list re-measures every item when its width changes
  float scroll_y = 0, scroll_x = 0;  // used without a handle (along the axis) and across it
  VirtualListScrollHandle* handle = nullptr;
  int scroll_id = 0;  // not 0: the element's scroll id, with on_scroll as its listener
  Listener on_scroll;
  u8 hidden_scrollbar = 2;   // 0 hides the horizontal scrollbar, 1 the vertical one, else none
  u8 axis = 1;               // 1 vertical, 0 horizontal
  float gap = 0;             // after every item but the last
  float padding = 0;         // inset on all four sides
  float overscan = 0;        // points measured or built beyond the viewport
  bool logical_top = false;  // positioned by an item and an offset into it
  int logical_top_index = 0;
  float logical_top_offset = 0;
  VirtualListItemFn render_item = nullptr;
  VirtualListRangeFn render_range = nullptr;  // used instead of render_item when set
  void* user_data = nullptr;
};

void VirtualListSetLogicalTop(VirtualListOpts* opts, int index, float offset);

struct VirtualList {
  // A list element under `id` that lays out and paints only the items near its viewport.
  static El* New(Ctx* ctx, base::Str id, const VirtualListOpts& opts);
  // A plain element with the id and nothing else.
  static El* New(Ctx* ctx, base::Str id);
};

// The options with `axis` set to the given axis, to vertical or to horizontal.
El* virtual_list(Ctx* ctx, base::Str id, u8 axis, const VirtualListOpts& opts);
El* v_virtual_list(Ctx* ctx, base::Str id, const VirtualListOpts& opts);
El* h_virtual_list(Ctx* ctx, base::Str id, const VirtualListOpts& opts);

// The hooks the element carries (not called by users): the pre-paint hook runs once layout knows
// the element's box and builds the rows; the after-paint hook takes a pending autoscroll request.
struct PaintCtx;
struct VirtualListPaint;
void VirtualListPrePaint(PaintCtx* pc, El* el, void* data);
// For a caller that wraps the pre-paint hook: the options the list was built with (null without a
// record), and item `index` rendered and measured across the list's box as the list would place
// it, its size kept in the options' sizes (0 without sizes or outside the list; a known size is
// given without rendering).
VirtualListOpts* VirtualListPaintOpts(VirtualListPaint* rec);
float VirtualListMeasureRow(PaintCtx* pc, El* el, VirtualListPaint* rec, int index);
void VirtualListAfterPaint(PaintCtx* pc, El* el, void* data);
// Clears the list's children and renders, lays out and appends the items that meet the viewport.
void VirtualListBindRows(PaintCtx* pc, const VirtualListPaint* rec, El* list, double offset, float viewport,
                         float inner_w, float inner_h);

}  // namespace vorn
