// The styled resize handle: the grip by handle state, the idle line without a grip, the grip
// growing in with the theme's timing once it passes half a point, and a styled group whose
// handle shows the 44-point grip while it is dragged (painted light and dark, kept as PNGs).

#include "vorn/component/resizable.h"

#include <gtest/gtest.h>

#include <string>

#include "build_view.h"
#include "headless_frame.h"
#include "vorn/component/component_test.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

TEST(ResizeHandleIndicator, LengthAndOpacityByState) {
  struct Case {
    u8 state;
    float length, opacity;
  } cases[] = {{0, 0, 0}, {1, 20, 0.35f}, {2, 28, 0.6f}, {3, 44, 0.9f}, {4, 0, 0}, {255, 0, 0}};
  for (const Case& c : cases) {
    const ResizeGrip g = ResizeHandleIndicator(c.state);
    EXPECT_FLOAT_EQ(g.length, c.length) << int(c.state);
    EXPECT_FLOAT_EQ(g.opacity, c.opacity) << int(c.state);
  }
}

class ResizeHandleLookTest : public ComponentAppTest {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    view = EntityNew<BuildView>(app);
    EntityGet(app, view)->build = [this](Ctx* c) {
      handle = RenderResizeHandleWith(c, &hc, line);
      return Div(c->arena)->SizeFull()->FlexRow()->Child(Div(c->arena)->W(100)->H(-2))->Child(handle);
    };
    w = TestWindowOpen(app, view.id, 300, 200, 1);
  }
  void Redraw() {
    w->redraw = true;
    TestDraw(w);
  }
  El* Grip() const { return ComponentFindId(handle, "grip"); }

  ResizeHandleContext hc{0, 0, 0, 0};
  bool line = true;
  Entity<BuildView> view;
  Window* w = nullptr;
  El* handle = nullptr;
};

TEST_F(ResizeHandleLookTest, AnIdleHandleIsALineAndTheGripGrowsInOncePastHalfAPoint) {
  Redraw();
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(Grip(), nullptr);
  EXPECT_NEAR(handle->bounds.w, 1, 0.01f);
  EXPECT_NEAR(handle->bounds.h, 200, 0.01f);
  EXPECT_EQ(handle->style.bg.color, ThemeNow(app)->border);

  hc.phase = 3;  // dragging: the grip animates from nothing towards 44 points
  Redraw();
  EXPECT_EQ(Grip(), nullptr);  // still at 0 on the frame the state changed
  TestAdvanceClock(app, 16);
  Redraw();
  ASSERT_NE(Grip(), nullptr);
  EXPECT_GT(Grip()->bounds.h, 0.5f);
  EXPECT_LT(Grip()->bounds.h, 44);
  TestAdvanceClock(app, ThemeNow(app)->motion.duration_fast);
  Redraw();
  ASSERT_NE(Grip(), nullptr);
  EXPECT_NEAR(Grip()->bounds.h, 44, 0.01f);
  EXPECT_NEAR(Grip()->bounds.w, 3, 0.01f);
  EXPECT_NEAR(Grip()->bounds.x + 1.5f, handle->bounds.x + 0.5f, 0.01f);  // centred on the line
  EXPECT_NEAR(Grip()->bounds.y + 22, handle->bounds.y + 100, 0.01f);

  hc.phase = 0;  // back to idle: the grip shrinks away
  Redraw();
  EXPECT_NE(Grip(), nullptr);
  TestAdvanceClock(app, 400);
  Redraw();
  EXPECT_EQ(Grip(), nullptr);
  EXPECT_NE(handle->style.flags & StyleHasBg, 0u);

  line = false;  // without the line nothing is painted for the handle itself
  Redraw();
  EXPECT_EQ(handle->style.flags & StyleHasBg, 0u);
}

struct ResizableView {
  Entity<ResizableState> state;
  El* group = nullptr;
  static El* Render(ResizableView* v, Ctx* ctx) {
    ResizablePanelGroup* g = Resizable::New(ctx, base::Str("styled"), v->state, 0);
    for (int i = 0; i < 2; i++) g->Child(resizable_panel(ctx)->Child(Div(ctx->arena)->SizeFull()));
    v->group = g->IntoEl();
    return Div(ctx->arena)->SizeFull()->Bg(ThemeTokenByKey(*ThemeNow(ctx->app), "background"))->Child(v->group);
  }
};

// A styled group of two panels, its handle pressed and dragged: the 44-point grip on the line.
TEST(ResizablePaint, ADraggedHandleShowsItsGripLightAndDark) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    App* app = TestAppNew();
    ThemeStateOf(app);
    ThemeSet(app, mode);
    Entity<ResizableView> view = EntityNew<ResizableView>(app);
    EntityGet(app, view)->state = EntityNewState<ResizableState>(app);
    Window* w = TestWindowOpen(app, view.id, 400, 200, 1);
    TestSettle(w);
    const std::string name = std::string("resizable_grip_") + (mode == ThemeModeDark ? "dark" : "light") + ".png";
    El* grip = ComponentFindId(EntityGet(app, view)->group, "grip");
    EXPECT_EQ(grip, nullptr) << name;  // idle: only the line
    TestSimulateMouseDown(w, base::PointF{200, 100}, MouseLeft, Modifiers{}, 1);
    for (float x : {206.f, 214.f, 220.f}) TestSimulateMouseMove(w, base::PointF{x, 100}, true, MouseLeft, Modifiers{});
    TestAdvanceClock(app, 400);
    w->redraw = true;
    TestDraw(w);
    HeadlessFrame frame(w, 400, 200);
    EXPECT_TRUE(frame.WritePng("component_frames", name.c_str()));
    grip = ComponentFindId(EntityGet(app, view)->group, "grip");
    ASSERT_NE(grip, nullptr) << name;
    EXPECT_NEAR(grip->bounds.h, 44, 0.01f) << name;
    const Theme& t = *ThemeNow(app);
    const Rgba bg = ThemeTokenByKey(t, "background").color;
    const Rgba want = ComponentOver(RgbaOpacity(t.muted_foreground, 0.9f), bg);
    const Bounds b = grip->bounds;
    EXPECT_TRUE(ComponentNear(ComponentPixel(frame, b.x + b.w / 2, b.y + b.h / 2), want, 12)) << name;
    // Above the grip only the line shows.
    EXPECT_FALSE(ComponentNear(ComponentPixel(frame, b.x + b.w / 2, b.y - 10), want, 12)) << name;
    TestSimulateMouseUp(w, base::PointF{220, 100}, MouseLeft, Modifiers{}, 1);
    TestAppFree(app);
  }
}

}  // namespace
}  // namespace vorn::component
