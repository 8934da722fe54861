// The virtual list's pure arithmetic: visible ranges over uniform or measured sizes, origins and
// content lengths, logical positions (an item and an offset into it) against pixels, the one
// rule that brings an item into view by a strategy (the table, lists and tree share it), the
// extents-and-origins layout, and the scroll handle with its deferred requests. Sums run in
// doubles: at a million items a float sum is off by whole points.

#include <cmath>

#include "vorn/headless_components/virtual_list.h"

namespace vorn {

namespace {

// The first index whose origin + extent exceeds the offset (count when none does); `origin`
// gives an item's origin.
template <class OriginFn>
int FirstEndingAfter(OriginFn origin, const float* extents, int count, double offset) {
  // The range lo to hi holds the candidates: items below lo end at or before the offset, items
  // from hi on end after it. This needs ends that do not fall as the index rises, so extents must
  // not be negative.
  int lo = 0, hi = count;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    // An item that ends exactly at the offset does not count. With extents of 10 and offset 20,
    // item 1 ends at 20 and is passed over, so the answer is 2.
    if (origin(mid) + extents[mid] > offset) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

// The visible range by binary search over origin + extent (count > 0).
template <class OriginFn>
VirtualRange VisibleRangeWith(OriginFn origin, const float* extents, int count, float offset, float viewport) {
  VirtualRange r;
  int first = FirstEndingAfter(origin, extents, count, offset);
  // The second search finds the item that crosses the bottom edge; the sum is widened first so
  // that a large offset keeps its fraction.
  int last = FirstEndingAfter(origin, extents, count, double(offset) + viewport);
  r.first = first >= count ? 0 : first;
  // The end is exclusive, so adding 2 covers the item on the bottom edge and one more. With 100
  // items of 10, offset 25 and viewport 30, the searches give 2 and 5 and the range is 2 to 7.
  r.end = last >= count ? count : (last + 2 < count ? last + 2 : count);
  if (r.end < r.first) r.end = r.first;
  return r;
}

// The uniform size counts only without extents, which is why callers that hold a size array pass 0
// for it. A negative count sums to 0 either way.
double ExtentSum(const float* extents, int count, float uniform_size) {
  if (!extents) return double(count > 0 ? count : 0) * uniform_size;
  double t = 0;
  for (int i = 0; i < count; i++) t += extents[i];
  return t;
}

}  // namespace

// Here t and size are the item's start and length, p the current scroll position and total the
// content length. The result is a position between 0 and the last full viewport.
float VirtualListScrollTo(double t, double size, double p, double viewport, double total, ScrollStrategy strategy) {
  double v;
  if (strategy == ScrollStart) {
    v = t;
  } else if (strategy == ScrollCenter) {
    v = t + size / 2 - viewport / 2;
  } else {
    v = p;
    // Nearest moves only if an edge sticks out: t 50, size 20, p 0 and viewport 60 give 10. The
    // start is tested second, so an item that overhangs both edges is aligned by its start.
    if (t + size > p + viewport) v = t + size - viewport;
    if (t < p) v = t;
  }
  if (v > total - viewport) v = total - viewport;
  // The clamp to 0 comes after the clamp to the end, because content shorter than the viewport
  // makes total - viewport negative.
  return float(v < 0 ? 0 : v);
}

float VirtualListScrollToRow(int count, float row_height, int row, float scroll, float viewport,
                             ScrollStrategy strategy) {
  // An index outside the list leaves the scroll position as it was, without clamping it.
  if (row < 0 || row >= count) return scroll;
  double t = (double)row * row_height, total = (double)count * row_height;
  return VirtualListScrollTo(t, row_height, scroll, viewport, total, strategy);
}

float VirtualListScrollToItem(const float* heights, int count, int index, float scroll, float viewport,
                              ScrollStrategy strategy) {
  if (!heights || index < 0 || index >= count) return scroll;
  double t = 0, total = 0;
  // The loop runs past the index to the end, since the clamp needs the total as well as the item's
  // start.
  for (int i = 0; i < count; i++) {
    if (i < index) t += heights[i];
    total += heights[i];
  }
  return VirtualListScrollTo(t, heights[index], scroll, viewport, total, strategy);
}

// --- Ranges ---

VirtualRange VirtualListVisibleRange(const float* sizes, int count, float offset, float viewport) {
  VirtualRange r;
  if (!sizes || count <= 0) return r;
  double end = 0;
  int first = -1, last = -1;
  // Origins are summed on the way, so the cost grows with the index of the last visible item; the
  // two variants below search ready-made origins instead.
  for (int i = 0; i < count; i++) {
    end += sizes[i];
    if (first < 0 && end > offset) first = i;
    if (end > double(offset) + viewport) {
      last = i + 2;
      break;
    }
  }
  // If no item ends after the offset, first becomes 0 and end becomes count, as in the binary
  // search version.
  r.first = first < 0 ? 0 : first;
  r.end = last < 0 || last > count ? count : last;
  if (r.end < r.first) r.end = r.first;
  return r;
}

VirtualRange VirtualListVisibleRangeFromLayout(const float* origins, const float* extents, int count, float offset,
                                               float viewport) {
  if (!origins || !extents || count <= 0) return VirtualRange{};
  return VisibleRangeWith([origins](int i) { return double(origins[i]); }, extents, count, offset, viewport);
}

VirtualRange VirtualListVisibleRangeFromSums(const double* sums, const float* extents, int count, float offset,
                                             float viewport) {
  if (!sums || !extents || count <= 0) return VirtualRange{};
  // Each sum is rounded to float, the precision ItemSizeLayoutBuild stores origins in, so equal
  // sums give the same range as a built layout.
  return VisibleRangeWith([sums](int i) { return double(float(sums[i])); }, extents, count, offset, viewport);
}

VirtualRange VirtualListVisibleRows(int count, float item_size, float offset, float viewport) {
  VirtualRange r;
  // Written as a negated test so that a NaN size is turned away along with zero and negative ones
  // before the divisions.
  if (count <= 0 || !(item_size > 0)) return r;
  double f = std::floor(double(offset) / item_size);
  // The bounds are tested on the double, because converting a value that does not fit an int is
  // undefined.
  r.first = f >= 0 && f < count ? int(f) : 0;
  double l = std::floor((double(offset) + viewport) / item_size);
  int last = l >= count ? count : l > 0 ? int(l) : 0;
  last = last + 2 < count ? last + 2 : count;
  r.end = last > r.first ? last : r.first;
  return r;
}

// --- Positions ---

float VirtualListUniformAlong(int index, float size, float offset) {
  if (index < 0 || size == 0) return 0;
  // The subtraction happens before narrowing to float, so a far item close to the offset keeps its
  // fraction.
  return float(double(index) * size - offset);
}

float VirtualListContentSize(const float* sizes, int count) {
  if (!sizes || count <= 0) return 0;
  return float(ExtentSum(sizes, count, 0));
}

// An index past the end is cut to count, so passing count yields the content length. Sizes 10, 20,
// 30 and index 2 give 30.
float VirtualListItemOrigin(const float* sizes, int count, int index) {
  int n = index < count ? index : count;
  if (!sizes || n <= 0) return 0;
  return float(ExtentSum(sizes, n, 0));
}

float VirtualListPixelFromLogical(const float* sizes, int count, int index, float offset) {
  double p = offset > 0 ? offset : 0;
  if (!sizes) return float(p);
  // Index count is allowed and means the end of the list. The offset is added as given, without
  // being held to the item's size.
  int n = index < 0 ? 0 : index > count ? count : index;
  for (int i = 0; i < n; i++)
    if (sizes[i] > 0) p += sizes[i];
  return float(p);
}

void VirtualListLogicalFromPixel(const float* sizes, int count, int* index_out, float* offset_out, float uniform_size,
                                 float pixel) {
  double p = pixel > 0 ? pixel : 0;
  int index = 0;
  if (sizes && count > 0) {
    int i = 0;
    while (i < count && !(sizes[i] > 0)) i++;
    if (i < count) {
      // An item without a positive size stops the walk. Sizes 10, 0, 20 and pixel 15 give item 1
      // with offset 5, which VirtualListPixelFromLogical turns back into 15. Past the last item
      // the index is count and the offset holds the rest.
      while (i < count && sizes[i] > 0 && p >= sizes[i]) {
        p -= sizes[i];
        i++;
      }
      index = i;
    }
  } else if (!sizes && count > 0 && uniform_size > 0) {
    double f = std::floor(p / uniform_size);
    // Unlike the measured case, the index stops at count - 1 and the offset takes up whatever lies
    // beyond.
    index = f > count - 1 ? count - 1 : f < 0 ? 0 : int(f);
    p -= double(index) * uniform_size;
  }
  if (index_out) *index_out = index;
  if (offset_out) *offset_out = float(p);
}

void ItemSizeLayoutBuild(ItemSizeLayout* layout, bool vertical, const float* sizes, int count, float uniform_size,
                         float gap, float cross_size) {
  if (!layout) return;
  int n = count > 0 ? count : 0;
  layout->extents.Clear();
  layout->origins.Clear();
  // If either array cannot grow, both end up with length 0, so readers never see origins without
  // matching extents.
  if (!layout->extents.Resize(n) || !layout->origins.Resize(n)) n = 0;
  double at = 0;
  for (int i = 0; i < n; i++) {
    // The gap belongs to the item before it and the last item has none. Sizes 10, 20, 30 with gap
    // 5 give extents 15, 25, 30, origins 0, 15, 40 and a length of 70.
    float e = (sizes ? sizes[i] : uniform_size) + (i + 1 < n ? gap : 0);
    layout->extents[i] = e;
    layout->origins[i] = float(at);
    at += e;
  }
  layout->extents.len = layout->origins.len = n;
  layout->width = vertical ? cross_size : float(at);
  layout->height = vertical ? float(at) : cross_size;
}

void VirtualListSetLogicalTop(VirtualListOpts* opts, int index, float offset) {
  if (!opts) return;
  opts->logical_top_index = index;
  opts->logical_top_offset = offset;
}

// --- The scroll handle ---

namespace {

// The layout of a handle once the content length is known; `start` gives the extents before an
// item (the item's size is its extent, or the uniform size without extents).
template <class StartFn>
bool HandleLayoutWith(VirtualListScrollHandle* h, const float* extents, int count, float uniform_size, float viewport,
                      double content, StartFn start) {
  float before = h->offset;
  h->count = count;
  h->viewport = viewport;
  h->content = float(content);
  if (h->pending) {
    // The request is spent even when its target is out of range, so it cannot fire in a later
    // layout with more items.
    h->pending = false;
    int target = h->pending_item + h->pending_delta;
    if (target >= 0 && target < count) {
      double size = extents ? extents[target] : uniform_size;
      double at = VirtualListScrollTo(start(target), size, h->offset, viewport, content, h->pending_strategy);
      // The inset moves on into the item by at most its size. It is added after the strategy's own
      // clamp, so the clamp below is needed again.
      if (h->pending_inset > 0) at += h->pending_inset < size ? h->pending_inset : size;
      h->offset = float(at);
    }
  }
  double most = content - viewport;
  if (h->offset > most) h->offset = float(most);
  if (h->offset < 0) h->offset = 0;
  return h->offset != before;
}

}  // namespace

bool VirtualListHandleLayout(VirtualListScrollHandle* h, const float* extents, int count, float uniform_size,
                             float viewport) {
  if (!h) return false;
  // Without extents both the length and the start are products; with them each is a linear sum,
  // the second one run only for a pending request.
  return HandleLayoutWith(
      h, extents, count, uniform_size, viewport, ExtentSum(extents, count, uniform_size),
      [&](int target) { return extents ? ExtentSum(extents, target, 0) : double(target) * uniform_size; });
}

bool VirtualListHandleLayoutSums(VirtualListScrollHandle* h, const float* extents, const double* sums, int count,
                                 float uniform_size, float viewport) {
  if (!h) return false;
  if (!extents || !sums || count <= 0) return VirtualListHandleLayout(h, extents, count, uniform_size, viewport);
  // The sums need count + 1 entries: entry i is the start of item i and the last one is the whole
  // content length.
  return HandleLayoutWith(h, extents, count, uniform_size, viewport, sums[count],
                          [&](int target) { return sums[target]; });
}

VirtualRange VirtualListHandleRange(const VirtualListScrollHandle* h, const float* extents, int count,
                                    float uniform_size) {
  if (!h || count <= 0) return VirtualRange{};
  // Offset and viewport are those stored by the latest layout, so the handle must be laid out
  // before its range is read.
  if (extents) return VirtualListVisibleRange(extents, count, h->offset, h->viewport);
  return VirtualListVisibleRows(count, uniform_size, h->offset, h->viewport);
}

void VirtualListScrollToItemDeferredWithOffset(VirtualListScrollHandle* h, int item, ScrollStrategy strategy,
                                               int delta) {
  if (!h) return;
  // Nothing moves until the next layout. One request is held at a time, so a newer one replaces
  // it, and its inset starts again from 0.
  h->pending = true;
  h->pending_item = item;
  h->pending_delta = delta;
  h->pending_strategy = strategy;
  h->pending_inset = 0;
}

void VirtualListScrollToItemDeferred(VirtualListScrollHandle* h, int item, ScrollStrategy strategy) {
  VirtualListScrollToItemDeferredWithOffset(h, item, strategy, 0);
}

void VirtualListScrollToBottomDeferred(VirtualListScrollHandle* h) {
  if (!h) return;
  // The count is the one stored by the latest layout. With none or one item the target is 0, which
  // the layout drops if the list is still empty.
  VirtualListScrollToItemDeferred(h, h->count >= 2 ? h->count - 1 : 0, ScrollNearest);
}

}  // namespace vorn
