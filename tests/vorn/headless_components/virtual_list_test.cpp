// The virtual list element in a headless window: only the items in view (plus two) are rendered
// and placed, a scroll handle's deferred request is resolved against the laid-out viewport, marked
// items are measured with the item under the offset kept in place and placed by their measured
// sizes and the gap, a width change re-measures every item, autoscroll requests are applied or
// put back, a -1 height takes the content's, and a painted list at the end shows exactly the last
// five rows (pixel probes; PNG artefact).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "headless_frame.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/virtual_list.h"
#include "vorn/layout_pass/runtime_services.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace virtual_list_test {

constexpr u32 kEven = 0xd8e4f8, kOdd = 0xf8e0c8, kPage = 0xffffff;

struct ListView {
  VirtualListOpts opts;
  VirtualListScrollHandle handle;
  bool use_handle = false;
  std::vector<float> sizes;
  std::vector<double> sums;  // the caller's running totals of sizes, when not empty
  std::vector<u8> marks;
  std::vector<u8> dynamic;
  float total = -1;
  float measured_width = 0;
  bool track_width = false;
  float actual = 20;       // the height a measured item reports
  float actual_above = 0;  // when positive: items before item 50 measure this high instead
  int null_item = -1;      // the item whose render gives nothing
  std::vector<int> rendered;
  std::vector<std::string> labels;  // kept alive for the frame's text elements
  El* list = nullptr;

  static El* Item(void* user, Ctx* ctx, int i) {
    auto* v = static_cast<ListView*>(user);
    v->rendered.push_back(i);
    if (i == v->null_item) return nullptr;
    float h = v->actual_above > 0 && i < 50 ? v->actual_above : v->actual;
    std::string& label = v->labels[size_t(i)];
    El* row = Div(ctx->arena)->H(h)->FlexRow()->Bg(BackgroundSolidOf(RgbaHex(i % 2 ? kOdd : kEven)));
    return row->Child(TextEl(ctx->arena, base::Str(label.c_str(), int(label.size())))->Font(12));
  }
  static El* Render(ListView* v, Ctx* ctx) {
    VirtualListOpts o = v->opts;
    o.render_item = &Item;
    o.user_data = v;
    if (v->use_handle) o.handle = &v->handle;
    if (!v->sizes.empty()) o.sizes = v->sizes.data();
    if (!v->sums.empty()) o.sums = v->sums.data();
    if (!v->marks.empty()) o.needs_measure = v->marks.data();
    if (v->track_width) o.measured_width = &v->measured_width;
    if (!v->dynamic.empty()) {
      o.dynamic = v->dynamic.data();
      o.total_size = &v->total;
    }
    v->list = VirtualList::New(ctx, base::Str("list"), o);
    return Div(ctx->arena)->SizeFull()->Bg(BackgroundSolidOf(RgbaHex(kPage)))->Child(v->list);
  }
};

struct Fixture {
  App* app = TestAppNew();
  Entity<ListView> view = EntityNew<ListView>(app);
  Window* w = nullptr;
  ListView* V() { return EntityGet(app, view); }
  explicit Fixture(int count = 100, float item = 20, float height = 100) {
    V()->opts.count = count;
    V()->opts.item_size = item;
    V()->opts.height = height;
    V()->opts.width = 200;
    for (int i = 0; i < count; i++) V()->labels.push_back("Item " + std::to_string(i));
  }
  ~Fixture() { TestAppFree(app); }
  // Opening draws the first frame.
  void Open(float height = 300) { w = TestWindowOpen(app, view.id, 300, height, 1); }
  void Redraw() {
    V()->rendered.clear();
    NotifyEntity(app, view.id, w);
    TestDraw(w);
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (El* row = V()->list->firstChild; row; row = row->next) {
      const El* text = row->firstChild;
      out.emplace_back(text ? std::string(text->text.s, size_t(text->text.len)) : "");
    }
    return out;
  }
};

TEST(VirtualList, RendersOnlyTheRangeInViewPlusTwo) {
  Fixture f;
  f.Open();
  EXPECT_EQ(f.V()->rendered, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  f.V()->opts.scroll_y = 1900;
  f.Redraw();
  EXPECT_EQ(f.V()->rendered, (std::vector<int>{95, 96, 97, 98, 99}));
  EXPECT_FLOAT_EQ(f.V()->list->contentH, 2000);
}

// After a scroll every row in view is this frame's item for its place, at its own offset; an
// item rendered as nothing still takes its place, so the rows after it stay where they belong.
TEST(VirtualList, EachRowIsTheItemOfItsPlaceAfterAScroll) {
  struct Case {
    float offset;
    int null_item;
    int first, end;
  } cases[] = {{0, -1, 0, 7}, {1010, -1, 50, 57}, {37.5f, 3, 1, 8}, {1900, 97, 95, 100}};
  Fixture f;
  f.Open();
  for (const Case& c : cases) {
    f.V()->opts.scroll_y = c.offset;
    f.V()->null_item = c.null_item;
    f.Redraw();
    std::vector<std::string> want;
    for (int i = c.first; i < c.end; i++) want.push_back(i == c.null_item ? "" : "Item " + std::to_string(i));
    EXPECT_EQ(f.Shown(), want) << "offset " << c.offset;
    int i = c.first;
    for (El* row = f.V()->list->firstChild; row; row = row->next, i++) {
      EXPECT_FLOAT_EQ(row->bounds.y, f.V()->list->bounds.y + 20 * float(i) - c.offset) << "item " << i;
      EXPECT_FLOAT_EQ(row->bounds.h, 20) << "item " << i;
    }
  }
}

TEST(VirtualList, PaintedAtTheEndShowsExactlyTheLastFiveRows) {
  Fixture f;
  f.V()->opts.scroll_y = 1900;
  f.Open();
  HeadlessFrame frame(f.w, 300, 300);
  EXPECT_TRUE(frame.WritePng("virtual_list", "End.png"));
  EXPECT_EQ(f.Shown(), (std::vector<std::string>{"Item 95", "Item 96", "Item 97", "Item 98", "Item 99"}));
  // Each row's band lies where its place in the viewport puts it: row 95 at the top.
  for (int k = 0; k < 5; k++) {
    const u8* p = frame.At(150, 10 + 20 * k);
    u32 rgb = u32(p[2]) << 16 | u32(p[1]) << 8 | p[0];
    EXPECT_EQ(rgb, (95 + k) % 2 ? kOdd : kEven) << "row " << 95 + k;
  }
  // Text is drawn in the first row (some dark pixel near its start) and nothing below the list.
  int dark = 0;
  for (int x = 0; x < 60; x++)
    for (int y = 2; y < 18; y++) dark += frame.At(x, y)[1] < 128;
  EXPECT_GT(dark, 0);
  const u8* below = frame.At(150, 110);
  EXPECT_EQ(u32(below[2]) << 16 | u32(below[1]) << 8 | below[0], kPage);
}

TEST(VirtualList, HandleRequestsResolveAgainstTheLaidOutViewport) {
  struct Case {
    const char* name;
    float height, inset, want;
  };
  const Case cases[] = {
      {"given height", 100, 0, 455},
      {"with inset", 100, 3, 458},
      {"height from the parent", 0, 0, 455},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(100, 10, c.height);
    f.V()->use_handle = true;
    VirtualListScrollToItemDeferred(&f.V()->handle, 50, ScrollCenter);
    f.V()->handle.pending_inset = c.inset;
    f.Open(c.height == 0 ? 100 : 300);
    EXPECT_FALSE(f.V()->handle.pending);
    EXPECT_FLOAT_EQ(f.V()->handle.offset, c.want);
    EXPECT_FLOAT_EQ(f.V()->handle.viewport, 100);
    EXPECT_FLOAT_EQ(f.V()->list->scrollY, c.want);
    ASSERT_NE(f.V()->list->firstChild, nullptr);
    // The first row built is the one under the offset, placed above the list's top by the rest.
    EXPECT_EQ(f.V()->rendered.front(), int(c.want / 10));
  }
}

TEST(VirtualList, MeasuredItemsAboveTheAnchorDoNotMoveIt) {
  Fixture f(100, 20, 100);
  f.V()->use_handle = true;
  f.V()->handle.offset = 1000;  // item 50 at the top
  f.V()->sizes.assign(100, 20);
  f.V()->marks.assign(100, 1);
  f.V()->opts.overscan = 100;
  f.V()->actual = 20;
  f.V()->actual_above = 40;  // items above the anchor turn out twice as high
  f.Open();
  // Items 45 to 49 lay in the measured window above the offset and grew by 20 each.
  for (int i = 45; i < 50; i++) EXPECT_FLOAT_EQ(f.V()->sizes[size_t(i)], 40) << i;
  EXPECT_EQ(f.V()->marks[44], 1);  // outside the window: still marked
  EXPECT_FLOAT_EQ(f.V()->handle.offset, 1100);
  std::vector<std::string> shown = f.Shown();
  ASSERT_FALSE(shown.empty());
  // The row at the list's top is still item 50.
  const El* list = f.V()->list;
  for (El* row = list->firstChild; row; row = row->next) {
    if (std::string(row->firstChild->text.s, size_t(row->firstChild->text.len)) != "Item 50") continue;
    EXPECT_FLOAT_EQ(row->bounds.y, list->bounds.y);
  }
}

// Items of three sizes placed by the caller's running totals of them: each row starts where the
// items before it end, and the content is all of them. With a gap the totals are not the items'
// places, and the list sums the items and gaps itself.
TEST(VirtualList, TheCallersRunningTotalsPlaceItemsOfDifferentSizes) {
  for (float gap : {0.f, 4.f}) {
    SCOPED_TRACE(gap);
    Fixture f(100, 20, 100);
    f.V()->opts.gap = gap;
    f.V()->opts.scroll_y = 1000;
    std::vector<double> at(101, 0);  // where each item starts, gap included
    for (int i = 0; i < 100; i++) {
      f.V()->sizes.push_back(float(10 + 10 * (i % 3)));
      f.V()->sums.push_back(i == 0 ? 0 : f.V()->sums.back() + f.V()->sizes[size_t(i - 1)]);
      at[size_t(i + 1)] = at[size_t(i)] + f.V()->sizes[size_t(i)] + (i < 99 ? gap : 0);
    }
    f.V()->sums.push_back(f.V()->sums.back() + f.V()->sizes.back());
    f.Open();
    EXPECT_FLOAT_EQ(f.V()->list->contentH, float(at[100]));
    int first = 0;
    while (at[size_t(first + 1)] <= 1000) first++;  // the first item ending below the offset
    const El* list = f.V()->list;
    ASSERT_NE(list->firstChild, nullptr);
    int i = first;
    for (El* row = list->firstChild; row; row = row->next, i++) {
      EXPECT_EQ(std::string(row->firstChild->text.s, size_t(row->firstChild->text.len)), "Item " + std::to_string(i));
      EXPECT_FLOAT_EQ(row->bounds.y, list->bounds.y + float(at[size_t(i)]) - 1000) << "item " << i;
    }
    EXPECT_GE(i, first + 5) << "the rows through the viewport";
  }
}

TEST(VirtualList, APendingRequestIsAppliedAgainAfterMeasuring) {
  Fixture f(100, 20, 100);
  f.V()->use_handle = true;
  f.V()->sizes.assign(100, 20);
  f.V()->marks.assign(100, 1);
  f.V()->actual = 30;
  VirtualListScrollToItemDeferred(&f.V()->handle, 10, ScrollStart);
  f.Open();
  // Item 10's origin after the items before it measured 30: the request keeps aiming at it.
  double origin = 0;
  for (int i = 0; i < 10; i++) origin += f.V()->sizes[size_t(i)];
  EXPECT_FLOAT_EQ(f.V()->handle.offset, float(origin));
  EXPECT_EQ(f.Shown().front(), "Item 10");
}

TEST(VirtualList, MeasuredItemsArePlacedByTheirMeasuredSizesAndTheGap) {
  struct Case {
    float gap, content;
  };
  // Ten items estimated at 20 measure 30: each starts after the measured items and gaps before it.
  for (Case c : {Case{0, 300}, Case{4, 336}}) {
    SCOPED_TRACE(c.gap);
    Fixture f(10, 20, 100);
    f.V()->sizes.assign(10, 20);
    f.V()->marks.assign(10, 1);
    f.V()->opts.gap = c.gap;
    f.V()->opts.overscan = 400;
    f.V()->actual = 30;
    f.Open();
    for (int i = 0; i < 10; i++) EXPECT_FLOAT_EQ(f.V()->sizes[size_t(i)], 30) << i;
    const El* list = f.V()->list;
    EXPECT_FLOAT_EQ(list->contentH, c.content);
    int placed = 0;
    for (const El* row = list->firstChild; row; row = row->next, placed++) {
      std::string label(row->firstChild->text.s, size_t(row->firstChild->text.len));  // "Item N"
      int i = std::stoi(label.substr(5));
      EXPECT_FLOAT_EQ(row->bounds.y, list->bounds.y + float(i) * (30 + c.gap)) << label;
    }
    EXPECT_GE(placed, 4);  // the rows a viewport of 100 shows
  }
}

// Measured sizes: unmeasured items (0, negative, NaN, infinite) stand at the item size until they
// come into view, are measured once and keep their size; dynamic items are measured again in every
// frame that builds them; an item that measures nothing stands at no height; the total slot
// receives the content size.
TEST(VirtualList, UnmeasuredSizesStandAtTheItemSizeAndDynamicItemsAreMeasuredEachFrame) {
  Fixture f(200, 20, 100);
  f.V()->sizes.assign(200, 0);
  f.V()->sizes[1] = -3;
  f.V()->sizes[2] = std::nanf("");
  f.V()->sizes[3] = INFINITY;
  f.V()->dynamic.assign(200, 0);
  f.V()->dynamic[4] = 1;
  f.V()->actual = 30;
  f.Open();
  // The rows of a viewport of 100 were measured at 30; the rest still stand at 20.
  for (int i = 0; i < 4; i++) EXPECT_FLOAT_EQ(f.V()->sizes[size_t(i)], 30) << i;
  EXPECT_FLOAT_EQ(f.V()->sizes[150], 0);
  int measured = 0;
  for (float s : f.V()->sizes) measured += s > 0;
  EXPECT_LT(measured, 10);
  EXPECT_FLOAT_EQ(f.V()->total, 30.0f * float(measured) + 20.0f * float(200 - measured));
  EXPECT_FLOAT_EQ(f.V()->list->contentH, f.V()->total);
  // A second frame measures only the dynamic row again (each measurement renders it once more).
  f.Redraw();
  int row0 = 0, row4 = 0;
  for (int i : f.V()->rendered) row0 += i == 0, row4 += i == 4;
  EXPECT_EQ(row0, 1);
  EXPECT_EQ(row4, 2);
  // An item that lays out to nothing counts as measured, at no height.
  f.V()->actual = 0;
  f.V()->dynamic[4] = 0;
  f.V()->sizes[0] = 0;
  f.Redraw();
  EXPECT_GT(f.V()->sizes[0], 0);
  EXPECT_LT(f.V()->sizes[0], 0.01f);
  f.Redraw();
  row0 = 0;
  for (int i : f.V()->rendered) row0 += i == 0;
  EXPECT_EQ(row0, 1);
}

TEST(VirtualList, AWidthChangeRemeasuresEveryItemInThatFrame) {
  Fixture f(40, 20, 100);
  f.V()->opts.width = 0;  // the parent's width
  f.V()->sizes.assign(40, 20);
  f.V()->marks.assign(40, 0);
  f.V()->track_width = true;
  f.V()->measured_width = 300;
  f.Open();
  EXPECT_EQ(f.V()->rendered.size(), 7u);  // the width held: nothing measured
  f.V()->rendered.clear();
  TestSimulateResize(f.w, 250, 300);
  TestDraw(f.w);
  EXPECT_FLOAT_EQ(f.V()->measured_width, 250);
  std::vector<bool> seen(40, false);
  for (int i : f.V()->rendered) seen[size_t(i)] = true;
  for (int i = 0; i < 40; i++) EXPECT_TRUE(seen[size_t(i)]) << i;
  for (u8 m : f.V()->marks) EXPECT_EQ(m, 0);
}

TEST(VirtualList, AutoscrollAppliesOverTheListAndIsPutBackBesideIt) {
  Fixture f(100, 20, 100);
  f.V()->use_handle = true;
  f.Open();
  // Left of the list (which starts at x 0 and is 200 wide): a rectangle at x 220 is not over it.
  WindowRequestAutoscroll(f.w, Bounds{220, 150, 10, 10});
  f.Redraw();
  Bounds kept;
  EXPECT_TRUE(WindowTakeAutoscroll(f.w, &kept));
  EXPECT_FLOAT_EQ(kept.x, 220);
  EXPECT_FLOAT_EQ(f.V()->handle.offset, 0);
  // Below the viewport by 50: the list scrolls by the distance of its bottom below the inner bottom.
  WindowRequestAutoscroll(f.w, Bounds{10, 140, 20, 10});
  f.Redraw();
  EXPECT_FLOAT_EQ(f.V()->handle.offset, 50);
  EXPECT_FALSE(WindowTakeAutoscroll(f.w, &kept));
}

TEST(VirtualList, MinusOneHeightTakesTheContentLength) {
  Fixture f(3, 20, -1);
  f.V()->opts.measure = true;
  f.V()->opts.gap = 4;
  f.V()->opts.padding = 5;
  f.Open();
  EXPECT_FLOAT_EQ(f.V()->list->bounds.h, 68);  // 3 x 20 + 2 x 4, no padding added
  std::vector<std::string> shown = f.Shown();
  EXPECT_EQ(shown.size(), 3u);
}

TEST(VirtualList, HorizontalListPlacesItemsAcross) {
  Fixture f(50, 30, 40);
  f.V()->opts.axis = 0;
  f.V()->opts.width = 100;
  f.V()->opts.scroll_x = 60;
  f.Open();
  // 60 / 30 = 2 is the first; (160) / 30 = 5, plus 2: items 2 to 6.
  EXPECT_EQ(f.V()->rendered, (std::vector<int>{2, 3, 4, 5, 6}));
  const El* list = f.V()->list;
  EXPECT_FLOAT_EQ(list->firstChild->bounds.x, list->bounds.x);
  EXPECT_FLOAT_EQ(list->firstChild->bounds.w, 30);
  EXPECT_FLOAT_EQ(list->contentW, 1500);
}

TEST(VirtualList, LogicalTopStartsAtTheItemAndMeasuresUnknownSizes) {
  Fixture f(30, 20, 100);
  f.V()->opts.logical_top = true;
  VirtualListSetLogicalTop(&f.V()->opts, 10, 5);
  f.V()->sizes.assign(30, 0);
  f.V()->actual = 25;
  f.Open();
  EXPECT_EQ(f.Shown().front(), "Item 10");
  EXPECT_FLOAT_EQ(f.V()->list->firstChild->bounds.y, f.V()->list->bounds.y - 5);
  // Rows go down while their top is inside the viewport: tops -5, 20, 45, 70, 95.
  EXPECT_EQ(f.V()->rendered.size(), 5u);
  EXPECT_FLOAT_EQ(f.V()->sizes[10], 25);
  EXPECT_FLOAT_EQ(f.V()->sizes[9], 0);  // no overscan: nothing above is measured
}

// A row measured for its height is laid out in its own row cache, where placing it finds every
// node the measure built: rows starting at a logical top, and marked rows measured around the
// offset.
TEST(VirtualList, AMeasuredRowIsPlacedWithWhatItsMeasureBuilt) {
  for (bool logicalTop : {true, false}) {
    SCOPED_TRACE(logicalTop ? "logical top" : "marked");
    Fixture f(30, 20, 100);
    if (logicalTop) {
      f.V()->opts.logical_top = true;
      VirtualListSetLogicalTop(&f.V()->opts, 10, 0);
      f.V()->sizes.assign(30, 0);
    } else {
      f.V()->sizes.assign(30, 20);
      f.V()->marks.assign(30, 1);
    }
    f.V()->actual = 25;
    f.Open();
    int first = logicalTop ? 10 : 0;
    ASSERT_FLOAT_EQ(f.V()->sizes[size_t(first)], 25);
    int rows = 0;
    for (const LayoutRowCacheEntry& e : f.w->rowCaches) {
      if (e.sub < first || e.sub > first + 3) continue;
      LayoutCacheStats s = LayoutCacheLastStats(e.cache);
      EXPECT_GT(s.visited, 0) << e.sub;
      EXPECT_EQ(s.built, 0) << e.sub;
      rows++;
    }
    EXPECT_EQ(rows, 4);  // tops 0, 25, 50 and 75
  }
}

}  // namespace virtual_list_test
}  // namespace vorn
