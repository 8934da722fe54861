// Plot series over borrowed records: the curve of a run (steps, straight lines, the spline's
// control points), line points and their capacity, records whose accessors fail or answer NaN
// left out, areas closed to their baseline only when both ends have an x, and bars: rectangles,
// label origins, clamped corner radii, labels without area, and five bars in pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "plot_frame.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/headless_components/plot_series.h"
#include "vorn/paint/paint_backend.h"
#include "vorn/paint/scene.h"
#include "vorn/text/text_measure.h"

namespace vorn {
namespace {

// Feeds small arrays of records to the line, area and bar builders and checks what comes out at
// three depths: the commands of a heap path, the primitives recorded in a scene, and finished
// pixels. The builders know a record only as an address, a count and a stride; accessor callbacks
// turn it into numbers and may refuse by returning false. SceneFrame runs a paint callback, after
// which the helpers pick primitives by kind from the frame's scene and slice their verbs and
// coordinates out of shared arrays. Here hasX is what makes the x accessor refuse, while a NaN
// coordinate passes the accessor and has to be caught later.
struct Pt {
  f32 x, y;
  bool hasX = true;
};

// Writes the value even when it returns false, so a builder that ignored the result would plot a
// plausible x and the tests would notice.
bool ReadX(const void* r, int, void*, f32* out) {
  const Pt* p = static_cast<const Pt*>(r);
  *out = p->x;
  return p->hasX;
}
// The comma operator binds loosest: the value is stored first and the function then returns true,
// even for a NaN y.
bool ReadY(const void* r, int, void*, f32* out) { return *out = static_cast<const Pt*>(r)->y, true; }

// The verbs and coordinates of a heap path, flattened.
struct Walked {
  std::vector<u8> verbs;
  std::vector<f32> coords;
};
Walked WalkHeap(const Path* path) {
  Walked w;
  for (int i = 0; i < path->commands.len; i++) {
    const PathCommand& c = path->commands[i];
    w.verbs.push_back(c.verb);
    // The number of coordinates depends on the verb: six for a cubic, five for an arc, none for a
    // close, and one x, y pair for a move or line.
    int n = c.verb == PathVerbCubic ? 6 : c.verb == PathVerbArc ? 5 : c.verb == PathVerbClose ? 0 : 2;
    for (int k = 0; k < n; k++) w.coords.push_back(c.v[k]);
  }
  return w;
}

// StepAfter holds the old y until the next x, and its last point adds only a horizontal line: it
// ends at (20, 5), so the final y of 0 is not reached. For the spline through (0, 0), (12, 12),
// (24, 0) the handles around the middle point are (8, 12) and (16, 12), level and equally far
// away, which makes the join smooth.
TEST(PlotRun, StepsLinesAndTheSplinesControlPoints) {
  PaintCtx ctx;
  struct Case {
    const char* name;
    ChartStroke curve;
    std::vector<base::PointF> points;
    std::vector<u8> verbs;
    std::vector<f32> coords;
  } cases[] = {
      {"steps end level with the point before the last",
       ChartStroke::StepAfter,
       {{0, 10}, {10, 5}, {20, 0}},
       {PathVerbMove, PathVerbLine, PathVerbLine, PathVerbLine},
       {0, 10, 10, 10, 10, 5, 20, 5}},
      {"linear", ChartStroke::Linear, {{0, 0}, {5, 5}}, {PathVerbMove, PathVerbLine}, {0, 0, 5, 5}},
      {"natural through two points is straight",
       ChartStroke::Natural,
       {{0, 0}, {12, 6}},
       {PathVerbMove, PathVerbCubic},
       {0, 0, 2, 1, 10, 5, 12, 6}},
      {"natural through three points",
       ChartStroke::Natural,
       {{0, 0}, {12, 12}, {24, 0}},
       {PathVerbMove, PathVerbCubic, PathVerbCubic},
       {0, 0, 2, 2, 8, 12, 12, 12, 16, 12, 22, 2, 24, 0}},
      {"one point is a move", ChartStroke::Linear, {{3, 4}}, {PathVerbMove}, {3, 4}},
  };
  for (const Case& c : cases) {
    // PlotRun appends to a path the caller has made and still owns, so each case starts with a
    // fresh one and frees it after walking it.
    Path* path = PaintBackendPathNew(&ctx, false);
    plot::PlotRun(&ctx, path, c.points.data(), int(c.points.size()), c.curve);
    Walked w = WalkHeap(path);
    EXPECT_EQ(w.verbs, c.verbs) << c.name;
    ASSERT_EQ(w.coords.size(), c.coords.size()) << c.name;
    for (size_t i = 0; i < w.coords.size(); i++) EXPECT_NEAR(w.coords[i], c.coords[i], 1e-4) << c.name << " " << i;
    PaintBackendPathFree(path);
  }
}

// Points returns how many records are usable, not how many it wrote, so a caller can ask once with
// no buffer and then provide one of the right size.
TEST(PlotLine, PointsCountBeyondTheCapacityAndSkipFailingRecords) {
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  const Pt five[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}};
  // Records 1 to 3 drop out for three different reasons: a refused x, a NaN y and a NaN x. Records
  // 0 and 4 remain and are packed together, so out[1].x is 100 + 4.
  const Pt gaps[] = {{0, 1}, {1, 2, false}, {2, nan}, {nan, 3}, {4, 5}};
  Bounds b{100, 200, 50, 50};
  base::PointF out[5] = {};
  plot::Line line = plot::Line::New().Data(five, 5, sizeof(Pt)).X(ReadX, nullptr).Y(ReadY, nullptr);
  EXPECT_EQ(line.Points(b, out, 2), 5);
  EXPECT_FLOAT_EQ(out[1].x, 101);
  EXPECT_FLOAT_EQ(out[1].y, 202);
  EXPECT_FLOAT_EQ(out[2].x, 0);  // past the capacity: untouched
  EXPECT_EQ(line.Points(b, nullptr, 0), 5);

  plot::Line gappy = plot::Line::New().Data(gaps, 5, sizeof(Pt)).X(ReadX, nullptr).Y(ReadY, nullptr);
  EXPECT_EQ(gappy.Points(b, out, 5), 2);
  EXPECT_FLOAT_EQ(out[1].x, 104);
  // A negative record count is treated as an empty series.
  EXPECT_EQ(plot::Line::New().Data(five, -3, sizeof(Pt)).X(ReadX, nullptr).Y(ReadY, nullptr).Points(b, out, 5), 0);
}

// The points of the recorded path of a primitive.
std::vector<f32> PathCoords(PaintCtx& ctx, const scene::Prim& p) {
  const scene::PathRec& rec = ctx.scene->pathRecs[p.index];
  // A primitive's index leads to a path record, which marks its stretch of the scene's shared
  // coordinate array by first element and count.
  return std::vector<f32>(ctx.scene->coords.els + rec.firstCoord,
                          ctx.scene->coords.els + rec.firstCoord + rec.coordCount);
}
// The bytes come back raw; an arc verb can carry the kArcIncreasing bit and needs masking before
// it is compared.
std::vector<u8> PathVerbs(PaintCtx& ctx, const scene::Prim& p) {
  const scene::PathRec& rec = ctx.scene->pathRecs[p.index];
  return std::vector<u8>(ctx.scene->verbs.els + rec.firstVerb, ctx.scene->verbs.els + rec.firstVerb + rec.verbCount);
}
// Keeps the order in which the primitives were recorded.
std::vector<scene::Prim> PrimsOfKind(PaintCtx& ctx, u8 kind) {
  std::vector<scene::Prim> out;
  for (int i = 0; i < ctx.scene->prims.len; i++)
    if (ctx.scene->prims[i].kind == kind) out.push_back(ctx.scene->prims[i]);
  return out;
}

// The NaN record does not split the line: its neighbours are joined directly, giving one stroke
// through three points. The bounds origin of 5 is added to both coordinates, so (20, 30) becomes
// (25, 35).
TEST(PlotLine, PaintsAFiniteRunAndItsDots) {
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  const Pt pts[] = {{0, 10}, {10, nan}, {20, 30}, {30, 20}};
  SceneFrame f(100, 100);
  f.Paint([&](PaintCtx* ctx) {
    plot::Line::New()
        .Data(pts, 4, sizeof(Pt))
        .X(ReadX, nullptr)
        .Y(ReadY, nullptr)
        .Curve(ChartStroke::Linear)
        .Stroke(BackgroundSolidOf(kPlotInk))
        .StrokeWidth(2)
        .Dots(true)
        .DotFill(BackgroundSolidOf(kPlotInk2))
        .Paint(ctx, {5, 5, 90, 90});
  });
  auto strokes = PrimsOfKind(f.ctx, scene::PrimPathStroke);
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_FLOAT_EQ(strokes[0].v[0], 2);
  std::vector<f32> want = {5, 15, 25, 35, 35, 25};
  EXPECT_EQ(PathCoords(f.ctx, strokes[0]), want);
  EXPECT_EQ(PrimsOfKind(f.ctx, scene::PrimEllipse).size(), 6u);  // a fill and an outline per point
}

// The closing edge needs an x at both ends to drop to the baseline. In the second case the last
// record has none, so the fill is still painted but stays an open curve.
TEST(PlotArea, ClosesToTheBaselineOnlyWhenBothEndsHaveAnX) {
  const Pt whole[] = {{0, 10}, {10, 5}, {20, 8}};
  const Pt lastless[] = {{0, 10}, {10, 5}, {20, 8, false}};
  struct Case {
    const char* name;
    const Pt* data;
    bool baseline;
    bool closed;
  } cases[] = {{"closed to the floor", whole, true, true},
               {"no x on the last record: the curve alone", lastless, true, false},
               {"no baseline: the curve alone", whole, false, false}};
  for (const Case& c : cases) {
    SceneFrame f(60, 60);
    f.Paint([&](PaintCtx* ctx) {
      plot::Area a = plot::Area::New().Data(c.data, 3, sizeof(Pt)).X(ReadX, nullptr).Y1(ReadY, nullptr);
      a.Curve(ChartStroke::Linear).Fill(BackgroundSolidOf(kPlotInk)).Stroke(BackgroundSolidOf(kPlotInk2));
      // Without this call the area has no baseline at all, which differs from a baseline at 0.
      if (c.baseline) a.Y0(40);
      a.Paint(ctx, {10, 0, 50, 50});
    });
    auto fills = PrimsOfKind(f.ctx, scene::PrimPathFill);
    ASSERT_EQ(fills.size(), 1u) << c.name;
    std::vector<u8> verbs = PathVerbs(f.ctx, fills[0]);
    EXPECT_EQ(verbs.back() == scene::RecVerbClose, c.closed) << c.name;
    if (c.closed) {
      std::vector<f32> xy = PathCoords(f.ctx, fills[0]);
      // A close adds no coordinates, so the last four numbers are the two baseline corners, walked
      // backwards: x 10 + 20 = 30 first, then x 10, both at y 40.
      std::vector<f32> floor(xy.end() - 4, xy.end());
      EXPECT_EQ(floor, (std::vector<f32>{30, 40, 10, 40})) << c.name;
    }
    EXPECT_EQ(PrimsOfKind(f.ctx, scene::PrimPathStroke).size(), 1u) << c.name;
  }
}

struct BarRec {
  f32 cross, value, base;
};
bool BarCross(const void* r, int, void*, f32* out) { return *out = static_cast<const BarRec*>(r)->cross, true; }
bool BarValue(const void* r, int, void*, f32* out) { return *out = static_cast<const BarRec*>(r)->value, true; }
bool BarBase(const void* r, int, void*, f32* out) { return *out = static_cast<const BarRec*>(r)->base, true; }

struct BarSeen {
  std::vector<Bounds> rects;
  std::vector<base::PointF> origins;
};
// The fill callback gets the finished rectangle of its bar, which lets the test collect the
// geometry while painting.
Background SeeFill(const void*, int, Bounds rect, plot::BarAlignment, void* user) {
  static_cast<BarSeen*>(user)->rects.push_back(rect);
  return BackgroundSolidOf(kPlotInk);
}
// The callback appends to a list instead of painting, which allows the labels to be drawn together
// once the bars are done.
void SeeLabel(const void*, int, base::PointF origin, void* user, base::Vec<plot::Text>* texts) {
  static_cast<BarSeen*>(user)->origins.push_back(origin);
  texts->Append(plot::Text::New("v", origin, kPlotInk2));
}

// The first bar spans value 40 to base 100 at cross 10, hence the rectangle (10, 40, 20, 60). The
// second has value equal to base: both callbacks still run for it, but no path is recorded. The
// corner radius of 50 is cut to half the shorter side, 20 / 2 = 10.
TEST(PlotBar, RectanglesLabelOriginsAndClampedCorners) {
  const BarRec bars[] = {{10, 40, 100}, {40, 100, 100}};  // the second has no height
  BarSeen seen;
  SceneFrame f(120, 120);
  f.Paint([&](PaintCtx* ctx) {
    plot::Bar::New()
        .Data(bars, 2, sizeof(BarRec))
        .Cross(BarCross, nullptr)
        .Value(BarValue, nullptr)
        .Base(BarBase, nullptr)
        .BandWidth(20)
        .Fill(SeeFill, &seen)
        .Label(SeeLabel, &seen)
        .CornerRadii(Corners{50, 50, 0, 0})
        .Paint(ctx, {0, 0, 120, 120});
  });
  ASSERT_EQ(seen.rects.size(), 2u);
  EXPECT_FLOAT_EQ(seen.rects[0].x, 10);
  EXPECT_FLOAT_EQ(seen.rects[0].y, 40);
  EXPECT_FLOAT_EQ(seen.rects[0].w, 20);
  EXPECT_FLOAT_EQ(seen.rects[0].h, 60);
  ASSERT_EQ(seen.origins.size(), 2u) << "a bar without area still gets its label";
  EXPECT_FLOAT_EQ(seen.origins[0].x, 20);
  EXPECT_FLOAT_EQ(seen.origins[0].y, 28);
  auto fills = PrimsOfKind(f.ctx, scene::PrimPathFill);
  ASSERT_EQ(fills.size(), 1u);  // only the bar with area
  // Arcs record five coordinates: centre, radius, start and end; both top corners are 10.
  std::vector<u8> verbs = PathVerbs(f.ctx, fills[0]);
  std::vector<f32> xy = PathCoords(f.ctx, fills[0]);
  // The cursor has to move by the coordinate count of each verb, otherwise the radius at offset 2
  // of an arc would be read from the wrong place.
  int at = 0, arcs = 0;
  for (u8 v : verbs) {
    u8 verb = v & ~scene::kArcIncreasing;
    if (verb == scene::RecVerbArc) {
      EXPECT_FLOAT_EQ(xy[at + 2], 10);
      arcs++;
    }
    at += verb == scene::RecVerbArc ? 5 : verb == scene::RecVerbCubic ? 6 : verb == scene::RecVerbClose ? 0 : 2;
  }
  EXPECT_EQ(arcs, 2);
  // The labels are painted after every bar.
  int lastFill = -1, firstText = 1 << 30;
  for (int i = 0; i < f.ctx.scene->prims.len; i++) {
    if (f.ctx.scene->prims[i].kind == scene::PrimPathFill) lastFill = i;
    if (f.ctx.scene->prims[i].kind == scene::PrimText) firstText = std::min(firstText, i);
  }
  EXPECT_LT(lastFill, firstText);
  TextMeasClear(&f.ctx);
}

// Which side the label takes depends on value against base, not on the alignment alone. With
// vertical bars a value below the base number puts it 12 above the bar end, 40 - 12 = 28, and
// otherwise 2 below it, 40 + 2 = 42. With horizontal bars the gap is 2 either way, and y is the
// band centre less 5: 10 + 20 / 2 - 5 = 15.
TEST(PlotBar, LabelOriginsAndGradientAngles) {
  using A = plot::BarAlignment;
  struct Case {
    A align;
    f32 cross, base, value;
    base::PointF want;
    f32 angle;
  } cases[] = {
      {A::Up, 10, 100, 40, {20, 28}, 0},     {A::Up, 10, 100, 120, {20, 122}, 0}, {A::Down, 10, 0, 40, {20, 42}, 180},
      {A::Down, 10, 50, 40, {20, 28}, 180},  {A::Right, 10, 0, 40, {42, 15}, 90}, {A::Right, 10, 50, 40, {38, 15}, 90},
      {A::Left, 10, 100, 40, {38, 15}, 270}, {A::Left, 10, 0, 40, {42, 15}, 270},
  };
  for (const Case& c : cases) {
    base::PointF o = plot::BarLabelOrigin(c.align, c.cross, c.base, c.value, 20);
    EXPECT_FLOAT_EQ(o.x, c.want.x) << int(c.align) << " " << c.value;
    EXPECT_FLOAT_EQ(o.y, c.want.y) << int(c.align) << " " << c.value;
    EXPECT_FLOAT_EQ(plot::BarAlignmentGradientAngle(c.align), c.angle);
    EXPECT_EQ(plot::BarAlignmentIsHorizontal(c.align), c.align == A::Right || c.align == A::Left);
  }
}

// The scale gives bars 16 wide every 21 pixels, so all edges fall on whole pixels and the gaps can
// be required to be fully transparent.
TEST(PlotBar, FiveBandsInPixels) {
  const f32 range[] = {0, 100};
  plot::ScaleBand scale = plot::ScaleBand::New(5, range, 2);
  scale.innerPadding = 0.2f;
  // The cross accessor captures nothing, so every record carries a pointer to the scale along with
  // its index; the scale must outlive the paint.
  struct Band {
    plot::ScaleBand* scale;
    int index;
  };
  Band bands[5];
  for (int i = 0; i < 5; i++) bands[i] = Band{&scale, i};
  auto cross = [](const void* r, int, void*, f32* out) {
    const Band* b = static_cast<const Band*>(r);
    return b->scale->Tick(b->index, out);
  };
  // The bar top comes from the record index, not the record: 80, 70, 60, 50 and 40.
  auto value = [](const void*, int i, void*, f32* out) { return *out = f32(80 - 10 * i), true; };
  SceneFrame f(100, 100);
  f.Paint([&](PaintCtx* ctx) {
    plot::Bar::New()
        .Data(bands, 5, sizeof(Band))
        .Cross(cross, nullptr)
        .Value(value, nullptr)
        .Base([](const void*, int, void*, f32* out) { return *out = 100, true; }, nullptr)
        .BandWidth(scale.BandWidth())
        .Fill([](const void*, int, Bounds, plot::BarAlignment, void*) { return BackgroundSolidOf(kPlotInk); }, nullptr)
        .Paint(ctx, {0, 0, 100, 100});
  });
  SavePlotPng(f, "plot_bars.png");
  for (int i = 0; i < 5; i++) {
    int left = 21 * i;
    EXPECT_TRUE(PlotPixelIs(f.At(left, 99), kPlotInk)) << i;
    EXPECT_TRUE(PlotPixelIs(f.At(left + 15, 99), kPlotInk)) << i;
    // The gap is columns 16 to 20 after the left edge. The last bar starts at 84 and ends at 100,
    // the frame's edge, so it has no gap to probe.
    if (i < 4) EXPECT_EQ(f.At(left + 16, 99).a, 0) << i;
    if (i < 4) EXPECT_EQ(f.At(left + 20, 99).a, 0) << i;
    int top = 80 - 10 * i;
    EXPECT_TRUE(PlotPixelIs(f.At(left + 8, top), kPlotInk)) << i;
    // The row just above the top must be empty, which pins the bar height to the exact pixel.
    EXPECT_EQ(f.At(left + 8, top - 1).a, 0) << i;
  }
}

}  // namespace
}  // namespace vorn
