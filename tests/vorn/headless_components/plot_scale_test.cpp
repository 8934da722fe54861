// Plot scales and shape bookkeeping: linear, point, band and ordinal scales with their degenerate
// cases, the FNV-1a shape key against the foundation's FNV-1a, the path-cache table, hairline
// rectangles and polygon paths; and the id of a transition scope and name.

#include "vorn/headless_components/plot.h"

#include <gtest/gtest.h>

#include <cstring>

#include "vorn/base/hash.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/headless_components/paint_services.h"
#include "vorn/paint/paint_backend.h"

namespace vorn {
namespace {

// Builds scales, keys, cache slots and small shapes from literal input and compares the results
// with numbers worked out by hand or with a second computation of the same hash. A scale is made
// by New from values or a count plus a range, and Tick then answers with a bool and writes the
// position through a pointer. NearestIndex goes the other way, from position to index, and clamps
// instead of failing. The tests share no state.
TEST(PlotScaleLinear, MapsTheValuesSpanOntoTheRange) {
  const f32 values[] = {30, 10, 20};
  const f32 range[] = {0, 200};
  struct Case {
    const f32* range;
    int rangeCount;
    f32 value, want;
  } cases[] = {
      {range, 2, 25, 150}, {range, 2, 10, 0},   {range, 2, 40, 300},  // beyond the domain extrapolates
      {range, 1, 25, 0},   {nullptr, 2, 25, 0},                       // fewer than two range values: 0..0
  };
  for (const Case& c : cases) {
    // The domain runs from the smallest to the largest value, 10 to 30 whatever their order, so 25
    // lands at (25 - 10) / 20 * 200 = 150.
    plot::ScaleLinear s = plot::ScaleLinear::New(values, 3, c.range, c.rangeCount);
    f32 at = -1;
    ASSERT_TRUE(s.Tick(c.value, &at)) << c.value;
    EXPECT_FLOAT_EQ(at, c.want) << c.value << " " << c.rangeCount;
  }
  // Equal values give a domain of no width, with nothing to divide by, so Tick reports false just
  // as it does with no values.
  const f32 same[] = {7, 7, 7};
  f32 at = -1;
  EXPECT_FALSE(plot::ScaleLinear::New(same, 3, range, 2).Tick(7, &at));
  EXPECT_FALSE(plot::ScaleLinear::New(nullptr, 0, range, 2).Tick(0, &at));
}

// Three values over 0 to 100 stand 50 apart, and Tick needs an exact match: 6.5 fails although it
// lies between two categories.
TEST(PlotScalePoint, SpreadsCategoriesAndCentresALoneOne) {
  const f32 values[] = {5, 6, 7};
  const f32 range[] = {0, 100};
  plot::ScalePoint s = plot::ScalePoint::New(values, 3, range, 2);
  f32 at = -1;
  ASSERT_TRUE(s.Tick(6, &at));
  EXPECT_FLOAT_EQ(at, 50);
  ASSERT_TRUE(s.TickAt(2, &at));
  EXPECT_FLOAT_EQ(at, 100);
  EXPECT_FALSE(s.Tick(6.5f, &at));
  EXPECT_FALSE(s.TickAt(3, &at));
  EXPECT_FALSE(s.TickAt(-1, &at));
  // The index changes halfway between points, at 25 and 75, and positions outside the range clamp
  // to the first or last index.
  struct Case {
    f32 x;
    int index;
  } cases[] = {{-40, 0}, {24, 0}, {26, 1}, {74, 1}, {76, 2}, {900, 2}};
  for (const Case& c : cases) EXPECT_EQ(s.NearestIndex(c.x), c.index) << c.x;

  plot::ScalePoint one = plot::ScalePoint::New(values, 1, range, 2);
  ASSERT_TRUE(one.Tick(5, &at));
  EXPECT_FLOAT_EQ(at, 50);
  EXPECT_EQ(one.NearestIndex(-10), 0);
  EXPECT_EQ(plot::ScalePoint::New(values, 0, range, 2).NearestIndex(30), 0);
}

// A band starts as length / count, here 100 / 5 = 20, and inner padding of 0.2 narrows it to 16.
// The step is then (100 - 16) / 4 = 21. With outer padding the first of four 25-wide slots begins
// a tenth of a slot in, at 12.5, and the last band ends at 108.5, inside the range end of 110.
TEST(PlotScaleBand, BandsStepsAndTicks) {
  const f32 hundred[] = {0, 100};
  const f32 reversed[] = {100, 0};
  const f32 offset[] = {10, 110};
  struct Case {
    const char* name;
    const f32* range;
    int count;
    f32 inner, outer, cap;
    f32 width, step;
    f32 ticks[5];
  } cases[] = {
      {"five with inner padding", hundred, 5, 0.2f, 0, -1, 16, 21, {0, 21, 42, 63, 84}},
      {"a reversed range", reversed, 5, 0.2f, 0, -1, 16, 21, {0, 21, 42, 63, 84}},
      {"outer padding", offset, 4, 0.2f, 0.1f, 30, 20, 25.3333f, {12.5f, 37.8333f, 63.1667f, 88.5f}},
      {"a cap below the band", hundred, 5, 0, 0, 10, 10, 20, {0, 20, 40, 60, 80}},
      {"one band is centred", hundred, 1, 0, 0, 10, 10, 100, {45}},
  };
  for (const Case& c : cases) {
    // A cap of -1 leaves the width alone. The paddings are assigned last, so width and step must
    // be worked out when asked for, not stored by New.
    plot::ScaleBand s = plot::ScaleBand::New(c.count, c.range, 2).MaxBandWidth(c.cap);
    s.innerPadding = c.inner, s.outerPadding = c.outer;
    EXPECT_NEAR(s.BandWidth(), c.width, 1e-3) << c.name;
    EXPECT_NEAR(s.Step(), c.step, 1e-3) << c.name;
    for (int i = 0; i < c.count; i++) {
      f32 at = -1;
      ASSERT_TRUE(s.Tick(i, &at)) << c.name << " " << i;
      EXPECT_NEAR(at, c.ticks[i], 1e-3) << c.name << " " << i;
    }
    f32 at = -1;
    EXPECT_FALSE(s.Tick(c.count, &at)) << c.name;
    EXPECT_FALSE(s.Tick(-1, &at)) << c.name;
  }
  // With no outer padding the last band ends at the end of the range.
  plot::ScaleBand s = plot::ScaleBand::New(5, hundred, 2);
  s.innerPadding = 0.2f;
  f32 last = 0;
  ASSERT_TRUE(s.Tick(4, &last));
  EXPECT_FLOAT_EQ(last + s.BandWidth(), 100);
}

// Positions round to the closest band start: with a step of 21 the change comes at 10.5, so 10
// gives 0 and 11 gives 1.
TEST(PlotScaleBand, NearestIndexCountsAndDegenerateScales) {
  const f32 hundred[] = {0, 100};
  plot::ScaleBand s = plot::ScaleBand::New(5, hundred, 2);
  s.innerPadding = 0.2f;
  struct Case {
    f32 x;
    int index;
  } cases[] = {{-30, 0}, {10, 0}, {11, 1}, {83, 4}, {1e9f, 4}};
  for (const Case& c : cases) EXPECT_EQ(s.NearestIndex(c.x), c.index) << c.x;

  // BandCount only ever raises the count.
  plot::ScaleBand more = s.BandCount(10), fewer = s.BandCount(2);
  EXPECT_EQ(more.count, 10);
  EXPECT_FLOAT_EQ(more.band, 10);
  EXPECT_EQ(fewer.count, 5);
  EXPECT_FLOAT_EQ(fewer.band, 20);
  EXPECT_EQ(s.count, 5);  // a copy: the original is unchanged

  // A negative count becomes 0 with a band of 0, so Tick fails but NearestIndex still returns 0.
  plot::ScaleBand none = plot::ScaleBand::New(-3, hundred, 2);
  EXPECT_EQ(none.count, 0);
  EXPECT_EQ(none.band, 0);
  EXPECT_EQ(none.NearestIndex(50), 0);
  f32 at = 0;
  EXPECT_FALSE(none.Tick(0, &at));
  plot::ScaleBand flat = plot::ScaleBand::New(3, nullptr, 0);
  EXPECT_EQ(flat.NearestIndex(50), 0);  // a step of 0
}

// A negative index is tested before the count, so {0, -1} gives the unknown value 99 while {0, 4}
// gives -1; otherwise the index wraps, 7 % 3 = 1.
TEST(PlotScaleOrdinal, WrapsAndAnswersUnknown) {
  plot::ScaleOrdinal s{3, 99};
  struct Case {
    int count, index, want;
  } cases[] = {{3, 7, 1}, {3, 0, 0}, {3, -1, 99}, {0, 4, -1}, {-2, 4, -1}, {0, -1, 99}};
  for (const Case& c : cases) {
    s.count = c.count;
    EXPECT_EQ(s.Map(c.index), c.want) << c.count << " " << c.index;
  }
}

TEST(PlotShapeKey, FoldsBytesLikeTheFoundationsFnv) {
  u64 v = 0x0102030405060708ull;
  u8 bytes[8];
  std::memcpy(bytes, &v, 8);  // little-endian: least significant first
  EXPECT_EQ(plot::ShapeKey{}.U64(v).key, base::Fnv1a64(base::kFnv64Offset, bytes, 8));

  // A float is folded as its 32 bits widened to 64, so the four bytes after each value are zero
  // and y starts at byte 8.
  f32 x = 1.5f, y = -2.25f;
  u8 widened[16] = {};
  std::memcpy(widened, &x, 4);
  std::memcpy(widened + 8, &y, 4);
  EXPECT_EQ(plot::ShapeKey{}.PointValue({x, y}).key, base::Fnv1a64(base::kFnv64Offset, widened, 16));
  EXPECT_NE(plot::ShapeKey{}.Float(x).Float(y).key, plot::ShapeKey{}.Float(y).Float(x).key);
}

TEST(PlotPathCaches, SlotsGrowZeroedAndStayPut) {
  plot::PathCaches caches;
  EXPECT_EQ(caches.Slot(-1), nullptr);
  plot::PathCache* third = caches.Slot(3);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(caches.entries.len, 4);
  EXPECT_FALSE(third->valid);
  third->key = 42, third->valid = true;
  EXPECT_EQ(caches.Slot(3)->key, 42u);
  plot::PathCache *a = nullptr, *b = nullptr;
  // Pair i uses entries 2 * i and 2 * i + 1, so pair 2 makes the table grow to six entries.
  caches.SlotPair(2, &a, &b);
  EXPECT_EQ(a, &caches.entries[4]);
  EXPECT_EQ(b, &caches.entries[5]);
  EXPECT_EQ(caches.entries[3].key, 42u);  // growing kept the earlier entries
  caches.SlotPair(-1, &a, nullptr);
  EXPECT_EQ(a, nullptr);
}

// The rectangle starts half a unit before the line, so x 10 covers 9.5 to 10.5, and the smaller
// end becomes its origin to keep the height from going negative.
TEST(PlotGridLineBounds, OnePointAcrossAnAxisParallelLine) {
  struct Case {
    base::PointF a, b;
    Bounds want;
  } cases[] = {
      {{10, 40}, {10, 5}, {9.5f, 5, 1, 35}},  // vertical, drawn upwards
      {{30, 8}, {2, 8}, {2, 7.5f, 28, 1}},    // horizontal, drawn leftwards
      {{4, 4}, {4, 4}, {3.5f, 4, 1, 0}},      // a point counts as vertical
  };
  for (const Case& c : cases) {
    Bounds r = plot::GridLineBounds(c.a, c.b);
    EXPECT_FLOAT_EQ(r.x, c.want.x);
    EXPECT_FLOAT_EQ(r.y, c.want.y);
    EXPECT_FLOAT_EQ(r.w, c.want.w);
    EXPECT_FLOAT_EQ(r.h, c.want.h);
  }
}

TEST(PlotPolygon, OpenPathThroughPointsOffsetByTheBounds) {
  PaintCtx ctx;
  const base::PointF pts[] = {{0, 0}, {10, 0}, {10, 5}};
  // The origin of the bounds is added to the points; they are not scaled to its 50 by 50 size.
  Bounds b{100, 200, 50, 50};
  EXPECT_EQ(plot::Polygon(nullptr, pts, 3, b), nullptr);
  EXPECT_EQ(plot::Polygon(&ctx, nullptr, 3, b), nullptr);
  EXPECT_EQ(plot::Polygon(&ctx, pts, 0, b), nullptr);
  Path* path = plot::Polygon(&ctx, pts, 3, b);
  ASSERT_NE(path, nullptr);
  ASSERT_EQ(path->commands.len, 3);  // no close: the caller decides
  const u8 verbs[] = {PathVerbMove, PathVerbLine, PathVerbLine};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(path->commands[i].verb, verbs[i]);
    EXPECT_FLOAT_EQ(path->commands[i].v[0], 100 + pts[i].x);
    EXPECT_FLOAT_EQ(path->commands[i].v[1], 200 + pts[i].y);
  }
  PaintBackendPathFree(path);
}

TEST(MotionTransitionId, ScopeTimesThirtyOnePlusName) {
  auto h = [](const char* s) {
    u32 v = base::Fnv1a32(base::kFnv32Offset, s, strlen(s)) & 0x3fffffffu;  // kept to 30 bits
    // 0 and 1 both become 1, so a hash is never 0.
    return v < 2 ? 1u : v;
  };
  // The sum is unsigned and wraps at 32 bits; the factor 31 makes scope and name count
  // differently, so swapping them changes the id.
  EXPECT_EQ(motion::TransitionId("__plot-hover", "band").id, h("__plot-hover") * 31 + h("band"));
  EXPECT_NE(motion::TransitionId("a", "b").id, motion::TransitionId("b", "a").id);
}

}  // namespace
}  // namespace vorn
