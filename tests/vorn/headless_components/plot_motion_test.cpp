// Plot appear and hover tracking on the pinned clock: staggered items, the appear run and its
// memory inside a scope (a new data key animates again, a finished one shows at once, a scope
// that missed a frame starts over), the painter's scope stack in a real frame, hover fading in
// and out with its last item kept, the points a hover keeps, two plots that do not share a fade,
// and the glide that jumps on a hover's first frame.

#include "vorn/headless_components/plot_motion.h"

#include <gtest/gtest.h>

#include "frame_pixels.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/base_theme.h"

namespace vorn {
namespace {

motion::Transition LinearMs(f32 ms) {
  motion::Transition t;
  t.duration = ms;
  t.easing.kind = EasingLinear;
  return t;
}

TEST(PlotAppearStagger, ItemsStartOneAfterAnother) {
  plot::PlotAppear a;  // linear easing
  struct Case {
    f32 progress;
    int index, count;
    f32 spread, want;
  } cases[] = {
      {0.5f, 0, 5, 0.5f, 1},     {0.5f, 4, 5, 0.5f, 0},  {0.5f, 2, 5, 0.5f, 0.5f},
      {0.75f, 4, 5, 0.5f, 0.5f}, {0.5f, 9, 5, 0.5f, 0},   // a later index is the last item
      {0.3f, 0, 1, 0.5f, 0.3f},  {1, 4, 5, 0.5f, 1},      // one item, or the run over: the plain progress
      {0.5f, 4, 5, 2, 0},        {0.98f, 4, 5, 2, 0.6f},  // spread limited to 0.95
  };
  for (const Case& c : cases) {
    a.progress = c.progress;
    EXPECT_NEAR(a.Staggered(c.index, c.count, c.spread), c.want, 1e-5)
        << c.progress << " " << c.index << "/" << c.count << " " << c.spread;
  }
  a.easing.kind = EasingFunction;
  a.easing.function = [](f32 t) { return t * t; };
  a.progress = 0.5f;
  EXPECT_FLOAT_EQ(a.Progress(), 0.25f);
  a.progress = 1.2f;
  EXPECT_FLOAT_EQ(a.Progress(), 1);
}

class PlotMotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    w = TestWindowOpen(app, EntityId{}, 200, 100, 1);
    FrameAt(0);
  }
  void TearDown() override {
    MotionResetReduceForTest();
    TestAppFree(app);
  }
  void Theme(f32 appearMs, f32 hoverMs) {
    base_theme::Theme* t = base_theme::Theme::GlobalMut(app);
    t->plot_appear = LinearMs(appearMs);
    t->tooltip_enter = LinearMs(hoverMs);
    t->tooltip_exit = LinearMs(hoverMs);
  }
  // The next frame at a time in seconds: motion slots the last frame did not touch go.
  void FrameAt(double seconds) {
    WindowMotionSweep(w);
    w->frame++;
    w->frameStart = 10 + seconds;
  }
  // What the painter does for a scope element around the plots of a frame.
  void InScope(u32 token, const std::function<void()>& paint) {
    WindowPlotAppearScopeToken(w, token);
    w->plotAppearScopes.Append(token);
    paint();
    w->plotAppearScopes.RemoveAt(w->plotAppearScopes.Size() - 1);
  }
  Ctx PlotCtx(u32 plot) { return Ctx{app, w, nullptr, EntityId{}, plot}; }
  App* app = nullptr;
  Window* w = nullptr;
};

TEST_F(PlotMotionTest, AppearsAtOnceWithoutATheme) {
  Ctx ctx = PlotCtx(11);
  EXPECT_FLOAT_EQ(plot::TrackAppear(&ctx, 5).progress, 1);
  EXPECT_FLOAT_EQ(plot::TrackAppear(nullptr, 5).progress, 1);
}

TEST_F(PlotMotionTest, ANewDataKeyInAPaintedScopeAnimatesAgain) {
  Theme(1000, 0);
  Ctx ctx = PlotCtx(11);
  const u32 scope = 77;
  f32 p = -1;
  InScope(scope, [&] { p = plot::TrackAppear(&ctx, 5).progress; });
  EXPECT_FLOAT_EQ(p, 0);
  EXPECT_TRUE(w->animationFrameWanted);
  FrameAt(0.5);
  InScope(scope, [&] { p = plot::TrackAppear(&ctx, 5).progress; });
  EXPECT_NEAR(p, 0.5f, 1e-4);
  FrameAt(1.0);
  InScope(scope, [&] { p = plot::TrackAppear(&ctx, 5).progress; });
  EXPECT_FLOAT_EQ(p, 1);
  // The scope stays painted while the plot is not: its presence goes, its memory stays.
  FrameAt(1.1);
  InScope(scope, [] {});
  FrameAt(1.2);
  InScope(scope, [&] { p = plot::TrackAppear(&ctx, 5).progress; });
  EXPECT_FLOAT_EQ(p, 1) << "the same key after completion shows at once";
  FrameAt(1.3);
  InScope(scope, [&] { p = plot::TrackAppear(&ctx, 6).progress; });
  EXPECT_FLOAT_EQ(p, 0) << "a new data key animates again";
  FrameAt(1.55);
  InScope(scope, [&] { p = plot::TrackAppear(&ctx, 6).progress; });
  EXPECT_NEAR(p, 0.25f, 1e-4);
}

TEST_F(PlotMotionTest, AScopeThatMissedAFrameStartsItsPlotsOver) {
  Theme(1000, 0);
  Ctx a = PlotCtx(11), b = PlotCtx(12);
  const u32 scope = 78;
  f32 pa = -1, pb = -1;
  InScope(scope, [&] { plot::TrackAppear(&a, 5), plot::TrackAppear(&b, 5); });
  FrameAt(1.0);
  InScope(scope, [&] { pa = plot::TrackAppear(&a, 5).progress, pb = plot::TrackAppear(&b, 5).progress; });
  EXPECT_FLOAT_EQ(pa, 1);
  EXPECT_FLOAT_EQ(pb, 1);
  FrameAt(1.1);  // the scope is not painted in this frame
  FrameAt(1.2);
  InScope(scope, [&] { pa = plot::TrackAppear(&a, 5).progress, pb = plot::TrackAppear(&b, 5).progress; });
  EXPECT_FLOAT_EQ(pa, 0);
  EXPECT_FLOAT_EQ(pb, 0) << "the second plot of the scope starts over too";
}

// A plot's painter: records the scope it paints in and its appear progress.
struct ScopedPlotView {
  u32 seenScope = 0;
  f32 progress = -1;
  static void Hook(PaintCtx* pc, El*, void* data) {
    auto* v = static_cast<ScopedPlotView*>(data);
    v->seenScope = WindowPlotAppearScope(pc->window);
    Ctx ctx{pc->app, pc->window, nullptr, EntityId{}, 99};
    v->progress = plot::TrackAppear(&ctx, 1).progress;
  }
  static El* Render(ScopedPlotView* v, Ctx* ctx) {
    El* plot = Div(ctx->arena)->W(50)->H(50)->PaintHook(&Hook, v);
    El* scoped = plot::PlotAppearScope::New(ctx, "charts", plot);
    EXPECT_EQ(scoped, plot) << "an element without a scope carries it itself";
    El* twice = plot::PlotAppearScope::New(ctx, "outer", scoped);
    EXPECT_NE(twice, scoped) << "a second scope wraps the element";
    return Div(ctx->arena)->SizeFull()->Child(twice);
  }
};

TEST(PlotAppearScopeFrame, ThePainterMakesTheInnermostScopeCurrent) {
  App* app = TestAppNew();
  base_theme::Theme::GlobalMut(app)->plot_appear = LinearMs(1000);
  Entity<ScopedPlotView> view = EntityNew<ScopedPlotView>(app);
  Window* w = TestWindowOpen(app, view.id, 100, 100, 1);
  ScopedPlotView* v = EntityGet(app, view);
  cairo_surface_destroy(DrawWindowFrame(w, 100, 100));
  EXPECT_NE(v->seenScope, 0u);
  EXPECT_EQ(WindowPlotAppearScope(w), 0u) << "popped after the subtree";
  EXPECT_FLOAT_EQ(v->progress, 0);
  TestAdvanceClock(app, 400);
  cairo_surface_destroy(DrawWindowFrame(w, 100, 100));
  EXPECT_NEAR(v->progress, 0.4f, 1e-3);
  TestAdvanceClock(app, 700);
  cairo_surface_destroy(DrawWindowFrame(w, 100, 100));
  EXPECT_FLOAT_EQ(v->progress, 1);
  TestAppFree(app);
}

TEST_F(PlotMotionTest, HoverFadesInAndOutKeepingItsLastItem) {
  Theme(0, 100);
  Ctx ctx = PlotCtx(21);
  EXPECT_FLOAT_EQ(plot::HoverProgress(&ctx), 1) << "a fresh memory";
  base::PointF many[12];
  for (int i = 0; i < 12; i++) many[i] = base::PointF{f32(i), f32(2 * i)};
  plot::TooltipState tip = plot::TooltipState::New(3, {40, 5}, many, 12);
  base::PointF pointer{41, 6}, at;
  plot::PlotHover hover;
  EXPECT_FALSE(plot::TrackHover(&ctx, nullptr, nullptr, &hover, &at)) << "painted before any hover";
  FrameAt(0.1);
  ASSERT_TRUE(plot::TrackHover(&ctx, &tip, &pointer, &hover, &at));
  EXPECT_FLOAT_EQ(hover.visibility, 0);
  EXPECT_TRUE(hover.hovering);
  EXPECT_TRUE(plot::IsHoverEntering(&ctx));
  ASSERT_EQ(hover.tooltip.pointCount, 8) << "12 points keep 8";
  EXPECT_NE(hover.tooltip.points, many) << "copied into the memory";
  EXPECT_FLOAT_EQ(hover.tooltip.points[7].y, 14);
  FrameAt(0.15);
  ASSERT_TRUE(plot::TrackHover(&ctx, &tip, &pointer, &hover, &at));
  EXPECT_NEAR(hover.visibility, 0.5f, 1e-4);
  EXPECT_FALSE(plot::IsHoverEntering(&ctx));
  FrameAt(0.2);
  ASSERT_TRUE(plot::TrackHover(&ctx, &tip, &pointer, &hover, &at));
  EXPECT_FLOAT_EQ(hover.visibility, 1);
  // The pointer leaves: the last item keeps showing while it fades.
  FrameAt(0.25);
  plot::PlotHover leaving;
  base::PointF kept;
  ASSERT_TRUE(plot::TrackHover(&ctx, nullptr, nullptr, &leaving, &kept));
  EXPECT_FLOAT_EQ(leaving.visibility, 1) << "the fade starts";
  FrameAt(0.3);
  ASSERT_TRUE(plot::TrackHover(&ctx, nullptr, nullptr, &leaving, &kept));
  EXPECT_NEAR(leaving.visibility, 0.5f, 1e-4);
  EXPECT_FALSE(leaving.hovering);
  EXPECT_EQ(leaving.tooltip.index, 3);
  EXPECT_FLOAT_EQ(leaving.tooltip.points[7].y, 14);
  EXPECT_FLOAT_EQ(kept.x, 41);
  EXPECT_NEAR(plot::HoverProgress(&ctx), 0.5f, 1e-4);
  FrameAt(0.35);
  EXPECT_FALSE(plot::TrackHover(&ctx, nullptr, nullptr, &leaving, &kept)) << "faded out";
  FrameAt(0.4);
  EXPECT_FALSE(plot::TrackHover(&ctx, nullptr, nullptr, &leaving, &kept));
  EXPECT_FALSE(plot::TrackHover(&ctx, &tip, &pointer, nullptr, &kept));
  EXPECT_FALSE(plot::TrackHover(nullptr, &tip, &pointer, &leaving, &kept));
}

TEST_F(PlotMotionTest, ATooltipWithoutAPointerShowsNothingNew) {
  Theme(0, 0);
  Ctx ctx = PlotCtx(22);
  plot::TooltipState tip = plot::TooltipState::New(1, {0, 0}, nullptr, -4);
  EXPECT_EQ(tip.pointCount, 0);
  plot::PlotHover hover;
  EXPECT_FALSE(plot::TrackHover(&ctx, &tip, nullptr, &hover, nullptr)) << "nothing was ever hovered";
}

TEST_F(PlotMotionTest, TwoPlotsInOneWindowFadeOnTheirOwn) {
  Theme(0, 100);
  Ctx a = PlotCtx(31), b = PlotCtx(32);
  plot::TooltipState tip = plot::TooltipState::New(0, {1, 1}, nullptr, 0);
  base::PointF pointer{1, 1};
  plot::PlotHover ha, hb;
  plot::TrackHover(&a, nullptr, nullptr, &ha, nullptr);  // both painted before the hover
  plot::TrackHover(&b, nullptr, nullptr, &hb, nullptr);
  for (double t : {0.0, 0.05, 0.1}) {
    FrameAt(t + 1);
    plot::TrackHover(&a, &tip, &pointer, &ha, nullptr);
    EXPECT_FALSE(plot::TrackHover(&b, nullptr, nullptr, &hb, nullptr)) << t;
  }
  EXPECT_FLOAT_EQ(ha.visibility, 1);
  EXPECT_FLOAT_EQ(plot::HoverProgress(&b), 0);
}

TEST_F(PlotMotionTest, GlideJumpsOnTheFirstFrameOfAHoverThenFollows) {
  Theme(0, 100);
  base_theme::Theme::GlobalMut(app)->pointer_spring = Spring{200, 1, 0.001f, true};
  Ctx ctx = PlotCtx(41);
  plot::TooltipState tip = plot::TooltipState::New(0, {1, 1}, nullptr, 0);
  base::PointF pointer{1, 1};
  plot::PlotHover hover;
  motion::TransitionId id("__plot-hover", "band");
  plot::TrackHover(&ctx, nullptr, nullptr, &hover, nullptr);
  hover.Glide(&ctx, id, 0);  // a glide painted before the hover rests at 0
  FrameAt(0.05);
  ASSERT_TRUE(plot::TrackHover(&ctx, &tip, &pointer, &hover, nullptr));
  EXPECT_FLOAT_EQ(hover.Glide(&ctx, id, 80), 80) << "entering: at its place at once";
  FrameAt(0.1);
  ASSERT_TRUE(plot::TrackHover(&ctx, &tip, &pointer, &hover, nullptr));
  hover.Glide(&ctx, id, 20);  // the spring turns toward the new target from the next step on
  FrameAt(0.15);
  ASSERT_TRUE(plot::TrackHover(&ctx, &tip, &pointer, &hover, nullptr));
  f32 moving = hover.Glide(&ctx, id, 20);
  EXPECT_GT(moving, 20);
  EXPECT_LT(moving, 80);
}

}  // namespace
}  // namespace vorn
