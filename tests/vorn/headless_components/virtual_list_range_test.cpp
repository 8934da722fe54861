// The virtual list's arithmetic: visible ranges (uniform, measured, by binary search), the into-view
// rule by strategy, logical positions against pixels, extents and origins, and the scroll handle
// with its deferred requests. Expected values are worked by hand from the rules.

#include <gtest/gtest.h>

#include <vector>

#include "vorn/headless_components/virtual_list.h"

namespace vorn {
namespace {

TEST(VirtualListRange, UniformRowsNearTheTopAndAtTheEnd) {
  struct Case {
    int count;
    float size, offset, viewport;
    int first, end;
  };
  const Case cases[] = {
      {100, 20, 0, 100, 0, 7},        // rows 0-4 show, 5 is the first ending past 100, plus 2
      {100, 20, 1900, 100, 95, 100},  // the end: last row 99, the range stops at the count
      {100, 20, 5000, 100, 0, 100},   // past the end: first falls back to 0
      {100, 20, 30, 50, 1, 6},        // 30/20 = 1; (80)/20 = 4, plus 2
      {0, 20, 0, 100, 0, 0},          // no items
      {10, 0, 0, 100, 0, 0},          // no size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " x " << c.size << " at " << c.offset);
    VirtualRange r = VirtualListVisibleRows(c.count, c.size, c.offset, c.viewport);
    EXPECT_EQ(r.first, c.first);
    EXPECT_EQ(r.end, c.end);
  }
}

TEST(VirtualListRange, MeasuredSizesLinearAndByBinarySearchAgree) {
  std::vector<float> sizes = {10, 30, 5, 5, 40, 20, 20, 10};
  ItemSizeLayout layout;
  ItemSizeLayoutBuild(&layout, true, sizes.data(), int(sizes.size()), 0, 0, 50);
  std::vector<double> sums(sizes.size() + 1, 0);
  for (size_t i = 0; i < sizes.size(); i++) sums[i + 1] = sums[i] + layout.extents.els[i];
  const float offsets[] = {0, 9.5f, 10, 39, 40, 45, 100, 139, 500};
  const float viewports[] = {0, 1, 15, 45, 200};
  for (float off : offsets) {
    for (float vp : viewports) {
      SCOPED_TRACE(testing::Message() << "offset " << off << " viewport " << vp);
      VirtualRange a = VirtualListVisibleRange(sizes.data(), int(sizes.size()), off, vp);
      VirtualRange b =
          VirtualListVisibleRangeFromLayout(layout.origins.els, layout.extents.els, int(sizes.size()), off, vp);
      VirtualRange c = VirtualListVisibleRangeFromSums(sums.data(), layout.extents.els, int(sizes.size()), off, vp);
      EXPECT_EQ(a.first, b.first);
      EXPECT_EQ(a.end, b.end);
      EXPECT_EQ(a.first, c.first);
      EXPECT_EQ(a.end, c.end);
    }
  }
  // Offset 40 lies on the end of item 1 (10 + 30): item 2 is the first whose end exceeds it; the
  // window's end 85 falls in item 4 (ends at 90), plus 2.
  VirtualRange r = VirtualListVisibleRange(sizes.data(), int(sizes.size()), 40, 45);
  EXPECT_EQ(r.first, 2);
  EXPECT_EQ(r.end, 6);
  EXPECT_EQ(VirtualListVisibleRangeFromLayout(nullptr, layout.extents.els, 8, 0, 10).end, 0);
  EXPECT_EQ(VirtualListVisibleRangeFromSums(nullptr, layout.extents.els, 8, 0, 10).end, 0);
}

TEST(VirtualListLayout, ExtentsCarryTheGapButTheLast) {
  const float sizes[] = {10, 20, 30};
  ItemSizeLayout l;
  ItemSizeLayoutBuild(&l, true, sizes, 3, 0, 4, 120);
  ASSERT_EQ(l.extents.len, 3);
  EXPECT_FLOAT_EQ(l.extents[0], 14);
  EXPECT_FLOAT_EQ(l.extents[2], 30);
  EXPECT_FLOAT_EQ(l.origins[0], 0);
  EXPECT_FLOAT_EQ(l.origins[2], 38);
  EXPECT_FLOAT_EQ(l.height, 68);
  EXPECT_FLOAT_EQ(l.width, 120);
  ItemSizeLayoutBuild(&l, false, nullptr, 2, 25, 5, 40);
  EXPECT_FLOAT_EQ(l.width, 55);
  EXPECT_FLOAT_EQ(l.height, 40);
  ItemSizeLayoutBuild(nullptr, true, sizes, 3, 0, 0, 0);
}

TEST(VirtualListPosition, LogicalAndPixel) {
  const float sizes[] = {0, 10, 10};
  struct Case {
    float pixel;
    int index;
    float offset;
  };
  const Case cases[] = {
      {15, 2, 5},  // the leading empty item is skipped; 15 - 10 lands 5 into item 2
      {25, 3, 5},  // past the last item: the count, with the rest
      {-4, 1, 0},  // negative pixels count as 0 and land on the first positive item
      {0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixel);
    int index = -9;
    float offset = -9;
    VirtualListLogicalFromPixel(sizes, 3, &index, &offset, 0, c.pixel);
    EXPECT_EQ(index, c.index);
    EXPECT_FLOAT_EQ(offset, c.offset);
  }
  int index = -1;
  float offset = -1;
  VirtualListLogicalFromPixel(nullptr, 10, &index, &offset, 20, 1000);  // clamped to the last item
  EXPECT_EQ(index, 9);
  EXPECT_FLOAT_EQ(offset, 820);
  VirtualListLogicalFromPixel(nullptr, 0, &index, &offset, 20, 30);
  EXPECT_EQ(index, 0);
  EXPECT_FLOAT_EQ(offset, 30);
  VirtualListLogicalFromPixel(sizes, 3, nullptr, nullptr, 0, 5);

  const float mixed[] = {10, -5, 20};
  EXPECT_FLOAT_EQ(VirtualListPixelFromLogical(mixed, 3, 2, 3), 13);   // negative sizes do not count
  EXPECT_FLOAT_EQ(VirtualListPixelFromLogical(mixed, 3, 9, -2), 30);  // index clamped, offset at least 0
  EXPECT_FLOAT_EQ(VirtualListPixelFromLogical(nullptr, 3, 2, 7), 7);
  EXPECT_FLOAT_EQ(VirtualListItemOrigin(mixed, 3, 2), 5);
  EXPECT_FLOAT_EQ(VirtualListItemOrigin(mixed, 3, 0), 0);
  EXPECT_FLOAT_EQ(VirtualListContentSize(mixed, 3), 25);
  EXPECT_FLOAT_EQ(VirtualListUniformAlong(5, 20, 30), 70);
  EXPECT_FLOAT_EQ(VirtualListUniformAlong(-1, 20, 30), 0);
}

TEST(VirtualListHandle, DeferredRequestsResolveOnLayout) {
  struct Case {
    const char* name;
    int item, delta;
    ScrollStrategy strategy;
    float inset, start, want;
  };
  const Case cases[] = {
      {"center", 50, 0, ScrollCenter, 0, 0, 455},        // 500 + 5 - 50
      {"center inset", 50, 0, ScrollCenter, 3, 0, 458},  // plus min(3, 10)
      {"inset capped at the item", 50, 0, ScrollStart, 25, 0, 510},
      {"start with delta", 40, 2, ScrollStart, 0, 0, 420},
      {"nearest below", 30, 0, ScrollNearest, 0, 0, 210},  // end 310 - 100
      {"nearest inside stays", 3, 0, ScrollNearest, 0, 20, 20},
      {"clamped at the end", 99, 0, ScrollStart, 0, 0, 900},
      {"out of range dropped", 100, 0, ScrollStart, 0, 40, 40},
      {"negative dropped", 3, -4, ScrollStart, 0, 40, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualListScrollHandle h;
    h.offset = c.start;
    VirtualListScrollToItemDeferredWithOffset(&h, c.item, c.strategy, c.delta);
    h.pending_inset = c.inset;
    VirtualListHandleLayout(&h, nullptr, 100, 10, 100);
    EXPECT_FALSE(h.pending);
    EXPECT_FLOAT_EQ(h.offset, c.want);
    EXPECT_EQ(h.count, 100);
    EXPECT_FLOAT_EQ(h.viewport, 100);
    EXPECT_FLOAT_EQ(h.content, 1000);
  }
}

TEST(VirtualListHandle, MeasuredExtentsClampAndReportAChange) {
  const float extents[] = {50, 50, 50, 50};
  VirtualListScrollHandle h;
  h.offset = 500;
  EXPECT_TRUE(VirtualListHandleLayout(&h, extents, 4, 0, 120));
  EXPECT_FLOAT_EQ(h.offset, 80);
  EXPECT_FALSE(VirtualListHandleLayout(&h, extents, 4, 0, 120));
  VirtualListScrollToItemDeferred(&h, 2, ScrollStart);
  EXPECT_TRUE(h.pending);
  VirtualListHandleLayout(&h, extents, 4, 0, 50);
  EXPECT_FLOAT_EQ(h.offset, 100);
  VirtualRange r = VirtualListHandleRange(&h, extents, 4, 0);
  EXPECT_EQ(r.first, 2);
  EXPECT_EQ(r.end, 4);
  EXPECT_FALSE(VirtualListHandleLayout(nullptr, extents, 4, 0, 50));
  EXPECT_EQ(VirtualListHandleRange(nullptr, extents, 4, 0).end, 0);
  EXPECT_EQ(VirtualListHandleRange(&h, nullptr, 4, 0).end, 0);
  // A viewport larger than the content rests at 0.
  VirtualListHandleLayout(&h, extents, 4, 0, 900);
  EXPECT_FLOAT_EQ(h.offset, 0);
}

// With the running totals handed in, a request resolves exactly as when the handle sums the
// extents itself, also where a float origin would be off by whole points.
TEST(VirtualListHandle, RunningTotalsResolveLikeSummedExtents) {
  constexpr int kN = 200000;
  std::vector<float> extents(kN);
  std::vector<double> sums(kN + 1);
  double at = 0;
  for (int i = 0; i < kN; i++) {
    extents[i] = 17.3f + float(i % 7) * 9.1f;
    sums[i] = at;
    at += extents[i];
  }
  sums[kN] = at;
  struct Case {
    const char* name;
    int item;
    ScrollStrategy strategy;
    float inset, start, viewport;
  };
  const Case cases[] = {
      {"start far down", 123457, ScrollStart, 0, 0, 600},
      {"centre", 99999, ScrollCenter, 0, 0, 600},
      {"nearest below", 150001, ScrollNearest, 0, 1000, 600},
      {"last row", kN - 1, ScrollNearest, 0, 0, 600},
      {"inset", 77777, ScrollStart, 4.5f, 0, 600},
      {"out of range", kN, ScrollStart, 0, 333, 600},
      {"no request clamps", -1, ScrollStart, 0, 9e9f, 600},
      {"viewport over all", 5, ScrollStart, 0, 0, 1e10f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualListScrollHandle summed, given;
    summed.offset = given.offset = c.start;
    if (c.item >= 0) {
      VirtualListScrollToItemDeferred(&summed, c.item, c.strategy);
      VirtualListScrollToItemDeferred(&given, c.item, c.strategy);
      summed.pending_inset = given.pending_inset = c.inset;
    }
    bool a = VirtualListHandleLayout(&summed, extents.data(), kN, 30, c.viewport);
    bool b = VirtualListHandleLayoutSums(&given, extents.data(), sums.data(), kN, 30, c.viewport);
    EXPECT_EQ(a, b);
    EXPECT_EQ(summed.offset, given.offset);
    EXPECT_EQ(summed.content, given.content);
    EXPECT_EQ(summed.count, given.count);
    EXPECT_EQ(summed.pending, given.pending);
  }
  // Without totals or extents it falls back to the plain layout.
  VirtualListScrollHandle plain, fallback;
  VirtualListScrollToItemDeferred(&plain, 39, ScrollStart);
  VirtualListScrollToItemDeferred(&fallback, 39, ScrollStart);
  VirtualListHandleLayout(&plain, nullptr, 40, 10, 100);
  VirtualListHandleLayoutSums(&fallback, nullptr, nullptr, 40, 10, 100);
  EXPECT_FLOAT_EQ(fallback.offset, 300);
  EXPECT_EQ(plain.offset, fallback.offset);
  EXPECT_FALSE(VirtualListHandleLayoutSums(nullptr, extents.data(), sums.data(), kN, 30, 600));
}

TEST(VirtualListHandle, ScrollToBottomTargetsTheLastItemOrZero) {
  VirtualListScrollHandle empty;
  VirtualListScrollToBottomDeferred(&empty);
  EXPECT_TRUE(empty.pending);
  EXPECT_EQ(empty.pending_item, 0);
  EXPECT_EQ(empty.pending_strategy, ScrollNearest);
  VirtualListScrollHandle h;
  VirtualListHandleLayout(&h, nullptr, 40, 10, 100);
  VirtualListScrollToBottomDeferred(&h);
  EXPECT_EQ(h.pending_item, 39);
  VirtualListHandleLayout(&h, nullptr, 40, 10, 100);
  EXPECT_FLOAT_EQ(h.offset, 300);
  VirtualListScrollToBottomDeferred(nullptr);
}

TEST(VirtualListOptions, SetLogicalTopLeavesTheSwitch) {
  VirtualListOpts o;
  VirtualListSetLogicalTop(&o, 7, 12.5f);
  EXPECT_EQ(o.logical_top_index, 7);
  EXPECT_FLOAT_EQ(o.logical_top_offset, 12.5f);
  EXPECT_FALSE(o.logical_top);
  VirtualListSetLogicalTop(nullptr, 1, 1);
}

}  // namespace
}  // namespace vorn
