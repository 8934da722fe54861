// Polar and stacked plot shapes: pie slices by value (zero, negative and failing records left
// out), arc padding at both radii and for half circles, hit testing at the slice edges, a pie in
// pixels, radial lines too short to close or fill, shape keys of painted arcs, and stacking.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "plot_frame.h"
#include "vorn/base/arena.h"
#include "vorn/headless_components/plot_series.h"
#include "vorn/paint/scene.h"

namespace vorn {
namespace {

constexpr f32 kPi = 3.14159265358979f;

// One pie record. With ok false the value callback reports failure for it, whatever the value is.
struct Slice {
  f32 value;
  bool ok = true;
};
// The value is written even on failure, so {5, false} is left out because of the return value
// alone, not because of a missing number.
bool SliceValue(const void* r, int, void*, f32* out) {
  const Slice* s = static_cast<const Slice*>(r);
  *out = s->value;
  return s->ok;
}

std::vector<plot::ArcData> ArcsOf(const std::vector<Slice>& values, base::Arena* arena) {
  base::ArenaVec<plot::ArcData> out;
  plot::Pie::New().Value(SliceValue, nullptr).Arcs(arena, {values.data(), int(values.size()), sizeof(Slice)}, &out);
  std::vector<plot::ArcData> v;
  // Copies the slices into a plain vector, so tests can index and count them without the arena
  // list.
  for (const plot::ArcData& a : out) v.push_back(a);
  return v;
}

TEST(PlotPie, SlicesShareTheTurnByValue) {
  base::Arena* arena = base::ArenaNew();
  // Only the values 1, 1 and 2 count, a total of 4: a quarter turn, a quarter turn and a half. The
  // failing 5 must not enter the total, or the shares would shrink.
  auto arcs = ArcsOf({{1}, {0}, {1}, {5, false}, {-3}, {2}}, arena);
  ASSERT_EQ(arcs.size(), 3u);
  const f32 starts[] = {0, kPi / 2, kPi}, ends[] = {kPi / 2, kPi, 2 * kPi};
  // A slice keeps the index of its source record, so skipped records leave holes in the numbering.
  const int indexes[] = {0, 2, 5};
  for (int i = 0; i < 3; i++) {
    EXPECT_NEAR(arcs[i].startAngle, starts[i], 1e-5) << i;
    EXPECT_NEAR(arcs[i].endAngle, ends[i], 1e-5) << i;
    EXPECT_EQ(arcs[i].index, indexes[i]);
  }
  // With nothing above zero there is no total to divide by, and the result is an empty list.
  EXPECT_TRUE(ArcsOf({{0}, {-1}, {2, false}}, arena).empty());
  base::ArenaDelete(arena);
}

// The arcs recorded in a path: (radius, start, end) of each.
std::vector<std::array<f32, 3>> RecordedArcs(PaintCtx& ctx, const scene::Prim& p) {
  const scene::PathRec& rec = ctx.scene->pathRecs[p.index];
  std::vector<std::array<f32, 3>> out;
  // Verbs and coordinates lie in separate arrays shared by the scene's paths, so this cursor moves
  // through the coordinates alongside the verbs.
  int at = rec.firstCoord;
  for (int i = 0; i < rec.verbCount; i++) {
    // The direction flag shares the byte with the verb and is masked off, so arcs drawn either way
    // are recognised.
    u8 verb = ctx.scene->verbs[rec.firstVerb + i] & ~scene::kArcIncreasing;
    const f32* c = ctx.scene->coords.els + at;
    if (verb == scene::RecVerbArc) out.push_back({c[2], c[3], c[4]});
    // Advances by the number of coordinates the verb owns: 5 for an arc, 6 for a cubic, 0 for a
    // close and 2 for the rest. A wrong count here would shift the values read for the verbs after
    // it.
    at += verb == scene::RecVerbArc ? 5 : verb == scene::RecVerbCubic ? 6 : verb == scene::RecVerbClose ? 0 : 2;
  }
  return out;
}

TEST(PlotArc, PaddingKeepsTheGapWidthAtBothRadii) {
  struct Case {
    const char* name;
    f32 inner, outer, start, end, pad;
    // For the ring, 0.01 at radius 100 and 0.02 at radius 50 are both a width of 1. In the narrow
    // slice the same rule would ask for 0.01 * 100 / 10 = 0.1 at each inner end, more than the
    // slice's 0.03, so both ends together get 80% of it: 0.024, or 0.012 each. An innerGap of -1
    // marks a wedge, which has no inner arc.
    f32 outerGap, innerGap;  // the angle left out at each end of each edge
  } cases[] = {
      {"a ring keeps its gap width", 50, 100, 0, 1, 0.02f, 0.01f, 0.02f},
      {"the inner gap is limited to 80% of the slice", 10, 100, 0, 0.03f, 0.02f, 0.01f, 0.012f},
      {"half a circle keeps a hairline", 50, 100, 0, kPi, 0.1f, 5e-5f, 1e-4f},
      {"a wedge pads its outer edge", 0, 100, 0, 1, 0.02f, 0.01f, -1},
  };
  for (const Case& c : cases) {
    SceneFrame f(240, 240);
    plot::ArcData slice{nullptr, 0, 1, c.start, c.end, c.pad};
    f.Paint([&](PaintCtx* ctx) {
      plot::Arc::New().InnerRadius(c.inner).OuterRadius(c.outer).Paint(ctx, slice, BackgroundSolidOf(kPlotInk),
                                                                       {0, 0, 240, 240});
    });
    std::vector<scene::Prim> fills;
    for (int i = 0; i < f.ctx.scene->prims.len; i++)
      if (f.ctx.scene->prims[i].kind == scene::PrimPathFill) fills.push_back(f.ctx.scene->prims[i]);
    ASSERT_EQ(fills.size(), 1u) << c.name;
    auto arcs = RecordedArcs(f.ctx, fills[0]);
    ASSERT_EQ(arcs.size(), c.innerGap < 0 ? 1u : 2u) << c.name;
    // Slice angles start at the top, recorded ones at the right, hence the quarter turn taken off.
    f32 a0 = c.start - kPi / 2, a1 = c.end - kPi / 2;
    EXPECT_FLOAT_EQ(arcs[0][0], c.outer) << c.name;
    EXPECT_NEAR(arcs[0][1], a0 + c.outerGap, 1e-5) << c.name;
    EXPECT_NEAR(arcs[0][2], a1 - c.outerGap, 1e-5) << c.name;
    if (c.innerGap < 0) continue;
    EXPECT_FLOAT_EQ(arcs[1][0], c.inner) << c.name;
    EXPECT_NEAR(arcs[1][1], a1 - c.innerGap, 1e-5) << c.name;  // drawn backwards
    EXPECT_NEAR(arcs[1][2], a0 + c.innerGap, 1e-5) << c.name;
  }
}

TEST(PlotArc, NoPathWithoutArea) {
  SceneFrame f(100, 100);
  f.Paint([&](PaintCtx* ctx) {
    Bounds b{0, 0, 100, 100};
    // The four calls cover a zero outer radius, equal start and end angles, a pad of 0.2 on a
    // slice of 0.1, and a null context.
    EXPECT_EQ(plot::Arc::New().OuterRadius(0).PathFor(ctx, {nullptr, 0, 1, 0, 1, 0}, b), nullptr);
    EXPECT_EQ(plot::Arc::New().OuterRadius(40).PathFor(ctx, {nullptr, 0, 1, 1, 1, 0}, b), nullptr);
    EXPECT_EQ(plot::Arc::New().OuterRadius(40).PathFor(ctx, {nullptr, 0, 1, 0, 0.1f, 0.2f}, b), nullptr)
        << "the pad eats the slice";
    EXPECT_EQ(plot::Arc::New().OuterRadius(40).PathFor(nullptr, {nullptr, 0, 1, 0, 1, 0}, b), nullptr);
  });
}

TEST(PlotArc, ContainsFromTheStartUpToTheEnd) {
  plot::Arc arc = plot::Arc::New().InnerRadius(20).OuterRadius(50);
  plot::ArcData quarter{nullptr, 0, 1, 0, kPi / 2, 0.3f};  // the pad is ignored
  // The centre is at (100, 50) in relative coordinates. Adding the origin of 500 would put the
  // points below far outside the pie.
  Bounds b{500, 500, 200, 100};                            // only the size matters: p is relative
  // The start angle belongs to the slice and the end angle does not, so a point on a shared edge
  // matches only one of two neighbours. (120, 30) is 28.3 from the centre, between the radii 20
  // and 50; (105, 45) is 7.1 away and (140, 10) is 56.6.
  struct Case {
    base::PointF p;
    bool in;
  } cases[] = {
      {{100, 70}, false},  // below the centre: outside the quarter
      {{100, 20}, true},   // straight up, on the start angle
      {{130, 50}, false},  // straight right, on the end angle
      {{120, 30}, true},   // up-right
      {{105, 45}, false},  // inside the hole
      {{140, 10}, false},  // beyond the outer radius
  };
  for (const Case& c : cases) EXPECT_EQ(arc.Contains(quarter, c.p, b), c.in) << c.p.x << "," << c.p.y;
  EXPECT_FALSE(arc.Contains({nullptr, 0, 1, 2 * kPi, 3 * kPi, 0}, {120, 30}, b)) << "angles past a turn never match";
  // The centroid is relative to the centre: the middle radius (20 + 50) / 2 = 35 at the middle
  // angle, a quarter of pi, turned back by a quarter turn. That gives about (24.7, -24.7).
  base::PointF centroid = arc.Centroid(quarter);
  EXPECT_NEAR(centroid.x, 35 * std::cos(-kPi / 4), 1e-4);
  EXPECT_NEAR(centroid.y, 35 * std::sin(-kPi / 4), 1e-4);
}

TEST(PlotArc, APieInPixels) {
  base::Arena* arena = base::ArenaNew();
  auto arcs = ArcsOf({{1}, {1}, {2}}, arena);
  const Rgba inks[] = {kPlotInk, kPlotInk2, kPlotInk3};
  // Kept outside the loop, so the direct pass paints with slots that the recorded pass has already
  // used.
  plot::PathCaches caches;
  for (bool recorded : {true, false}) {
    SceneFrame f(100, 100);
    SceneOffScope* direct = recorded ? nullptr : new SceneOffScope();
    f.Paint([&](PaintCtx* ctx) {
      plot::Arc arc = plot::Arc::New().OuterRadius(45);
      for (int i = 0; i < 3; i++)
        arc.PaintCached(ctx, arcs[i], BackgroundSolidOf(inks[i]), {0, 0, 100, 100}, caches.Slot(i));
    });
    delete direct;
    SavePlotPng(f, recorded ? "plot_pie_recorded.png" : "plot_pie_direct.png");
    EXPECT_TRUE(PlotPixelIs(f.At(70, 30), kPlotInk)) << "up-right";
    EXPECT_TRUE(PlotPixelIs(f.At(70, 70), kPlotInk2)) << "down-right";
    EXPECT_TRUE(PlotPixelIs(f.At(25, 50), kPlotInk3)) << "left";
    EXPECT_EQ(f.At(2, 2).a, 0);
  }
  for (int i = 0; i < 3; i++) EXPECT_TRUE(caches.entries[i].valid);
  EXPECT_NE(caches.entries[0].key, caches.entries[1].key);
  plot::PathCache again;
  SceneFrame f(100, 100);
  f.Paint([&](PaintCtx* ctx) {
    // Painted with an empty background instead of the ink, so the equal key below also shows that
    // the paint is not part of it.
    plot::Arc::New().OuterRadius(45).PaintCached(ctx, arcs[0], {}, {0, 0, 100, 100}, &again);
  });
  EXPECT_EQ(again.key, caches.entries[0].key) << "the same slice at the same size has the same key";
  base::ArenaDelete(arena);
}

struct Polar {
  f32 angle, radius;
};
// The comma makes the function return true after the assignment. Without it, an angle or radius of
// 0 would convert to false and read as a failure.
bool PolarAngle(const void* r, int, void*, f32* out) { return *out = static_cast<const Polar*>(r)->angle, true; }
bool PolarRadius(const void* r, int, void*, f32* out) { return *out = static_cast<const Polar*>(r)->radius, true; }

TEST(PlotRadialLine, PointsAroundTheMiddleAndShortLinesStayOpen) {
  const Polar pts[] = {{0, 10}, {kPi / 2, 20}, {kPi, 30}};
  plot::RadialLine line = plot::RadialLine::New().Data(pts, 3, sizeof(Polar)).Angle(PolarAngle, nullptr);
  line.Radius(PolarRadius, nullptr);
  base::PointF out[3];
  ASSERT_EQ(line.Points({100, 100, 80, 60}, out, 3), 3);
  // The bounds' origin counts here: the middle is (100 + 40, 100 + 30) = (140, 130). Angle 0 with
  // radius 10 goes straight up to (140, 120), and a quarter turn with radius 20 goes right to
  // (160, 130).
  const base::PointF want[] = {{140, 120}, {160, 130}, {140, 160}};
  for (int i = 0; i < 3; i++) {
    EXPECT_NEAR(out[i].x, want[i].x, 1e-4) << i;
    EXPECT_NEAR(out[i].y, want[i].y, 1e-4) << i;
  }
  struct Case {
    int count;
    // Two points enclose no area, so even with Closed(true) there is just one open stroke.
    int fills, closes;
  } cases[] = {{2, 0, 0}, {3, 1, 2}};  // with three points: the fill and the outline close
  for (const Case& c : cases) {
    SceneFrame f(200, 200);
    f.Paint([&](PaintCtx* ctx) {
      plot::RadialLine::New()
          .Data(pts, c.count, sizeof(Polar))
          .Angle(PolarAngle, nullptr)
          .Radius(PolarRadius, nullptr)
          .Closed(true)
          .Fill(BackgroundSolidOf(kPlotInk))
          .Stroke(BackgroundSolidOf(kPlotInk2))
          .Paint(ctx, {0, 0, 200, 200});
    });
    int fills = 0, strokes = 0, closes = 0;
    for (int i = 0; i < f.ctx.scene->prims.len; i++) fills += f.ctx.scene->prims[i].kind == scene::PrimPathFill;
    for (int i = 0; i < f.ctx.scene->prims.len; i++) strokes += f.ctx.scene->prims[i].kind == scene::PrimPathStroke;
    // Counts over the whole scene rather than one path, so the closes of the fill and of the
    // outline add up.
    for (int i = 0; i < f.ctx.scene->verbs.len; i++) closes += f.ctx.scene->verbs[i] == scene::RecVerbClose;
    EXPECT_EQ(fills, c.fills) << c.count;
    EXPECT_EQ(strokes, 1) << c.count;
    EXPECT_EQ(closes, c.closes) << c.count;
  }
}

// Key "a" reads the first column and other keys the second. "c" writes a number too but reports
// failure, so the stack must ignore what was written.
bool StackValue(const void* r, int, base::Str key, void*, f32* out) {
  const f32* v = static_cast<const f32*>(r);
  *out = key.s[0] == 'a' ? v[0] : v[1];
  return key.s[0] != 'c';
}

TEST(PlotStack, SeriesRunFromTheSumBeforeEachKey) {
  const f32 records[][2] = {{1, 3}, {2, 4}};
  const base::Str keys[] = {base::Str("a"), base::Str("b"), base::Str("c")};
  base::Arena* arena = base::ArenaNew();
  base::ArenaVec<plot::StackSeries> out;
  plot::Stack::New().Data(records, 2, sizeof records[0]).Keys(keys, 3).Value(StackValue, nullptr).Series(arena, &out);
  ASSERT_EQ(out.Size(), 3);
  // Lower and upper per key and record. Record 0 stacks a from 0 to 1, then b from 1 to 1 + 3 = 4;
  // record 1 gives 0 to 2 and 2 to 6. The failing "c" adds nothing but keeps its series, with
  // lower equal to upper at the running sum.
  const f32 want[3][2][2] = {{{0, 1}, {0, 2}}, {{1, 4}, {2, 6}}, {{4, 4}, {6, 6}}};  // "c" fails: 0
  for (int k = 0; k < 3; k++) {
    EXPECT_EQ(out[k].keyIndex, k);
    ASSERT_EQ(out[k].points.Size(), 2);
    for (int l = 0; l < 2; l++) {
      EXPECT_FLOAT_EQ(out[k].points[l].lower, want[k][l][0]) << k << " " << l;
      EXPECT_FLOAT_EQ(out[k].points[l].upper, want[k][l][1]) << k << " " << l;
      // Points refer to the caller's own rows, not to copies, so the records have to outlive the
      // series.
      EXPECT_EQ(out[k].points[l].record, records[l]);
    }
  }
  base::ArenaVec<plot::StackSeries> none;
  // A negative key count is taken as no keys and yields no series.
  plot::Stack::New().Data(records, 2, sizeof records[0]).Keys(keys, -1).Series(arena, &none);
  EXPECT_EQ(none.Size(), 0);
  base::ArenaDelete(arena);
}

}  // namespace
}  // namespace vorn
