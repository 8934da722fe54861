// The themed slider's geometry and halo in a headless window: a horizontal slider of length 200
// puts its thumb centre at 200 x value and one without a length fills its container; right to
// left mirrors the thumb and fills from the right edge; a vertical slider is 120 high and fills
// from the bottom; a range shows two thumbs; the halo grows up to 3 points in the ring colour
// while focused or pressed; a thumb drag and the arrow keys move the value.

#include "vorn/component/slider.h"

#include <gtest/gtest.h>

#include "vorn/component/component_test.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/slider.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/key_press.h"

namespace vorn::component {
namespace {

struct SliderView {
  SliderState state = SliderStateNew(0, 1, SliderValue::Single(0.5f), 0, SliderLinear);
  bool vertical = false, reverse = false;
  f32 length = 200;
  Bounds root{}, thumbs[2]{}, range{}, halo{};
  int thumbCount = 0;
  static El* Render(SliderView* v, Ctx* ctx) {
    Slider* s = Slider::New(ctx, "volume", &v->state)->Vertical(v->vertical)->Reverse(v->reverse);
    if (v->length > 0) s->W(v->length);
    El* el = s->IntoEl()->BoundsOut(&v->root);
    El* track = el->firstChild;
    // Children: the bar, the range, then per thumb its halo (when shown) and the thumb.
    El* c = track->firstChild->next;
    c->BoundsOut(&v->range);
    v->thumbCount = 0;
    v->halo = Bounds{};  // written again only while a halo is built
    for (c = c->next; c; c = c->next) {
      if (c->clickId != 0 && v->thumbCount < 2) c->BoundsOut(&v->thumbs[v->thumbCount++]);
      else c->BoundsOut(&v->halo);
    }
    return Div(ctx->arena)->SizeFull()->Pad(20)->Child(Div(ctx->arena)->W(300)->Child(el));
  }
};

class SliderFrameTest : public ComponentAppTest {
 protected:
  void Open() {
    view = EntityNew<SliderView>(app);
    w = TestWindowOpen(app, view.id, 400, 300, 1);
    Draw();
  }
  void Draw() {
    w->redraw = true;
    TestDraw(w);
  }
  f32 CentreX(int i) { return V()->thumbs[i].x + V()->thumbs[i].w / 2 - V()->root.x; }
  SliderView* V() { return EntityGet(app, view); }
  Entity<SliderView> view;
  Window* w = nullptr;
};

TEST_F(SliderFrameTest, HorizontalGeometryLeftToRightAndMirrored) {
  Open();
  struct Case {
    f32 value;
    bool rtl;
    f32 centre, rangeX, rangeW;
  } cases[] = {{0.5f, false, 100, 0, 100}, {0.25f, false, 50, 0, 50}, {0.25f, true, 150, 150, 50}};
  for (const Case& c : cases) {
    LayoutDirectionSetGlobal(app, c.rtl ? LayoutRtl : LayoutLtr);
    SliderSetValue(&V()->state, SliderValue::Single(c.value));
    Draw();
    EXPECT_EQ(V()->root.w, 200);
    EXPECT_EQ(V()->root.h, 24);
    EXPECT_EQ(CentreX(0), c.centre) << c.value << " rtl " << c.rtl;
    EXPECT_EQ(V()->range.x - V()->root.x, c.rangeX);
    EXPECT_EQ(V()->range.w, c.rangeW);
  }
  LayoutDirectionSetGlobal(app, LayoutLtr);
  V()->length = -1;
  Draw();
  EXPECT_EQ(V()->root.w, 300) << "no length: the container's width";
  V()->reverse = true;
  Draw();
  EXPECT_EQ(CentreX(0), 75) << "a quarter of the container";
  EXPECT_EQ(V()->range.x - V()->root.x, 75) << "reversed: from the value to the end";
  EXPECT_EQ(V()->range.w, 225);
}

TEST_F(SliderFrameTest, VerticalFillsFromTheBottomAndRangeHasTwoThumbs) {
  Open();
  V()->vertical = true;
  V()->length = -1;
  SliderSetValue(&V()->state, SliderValue::Single(0.25f));
  Draw();
  EXPECT_EQ(V()->root.h, 120);
  EXPECT_EQ(V()->root.w, 24);
  EXPECT_EQ(V()->range.y + V()->range.h, V()->root.y + 120) << "fills from the bottom";
  EXPECT_EQ(V()->range.h, 30);
  EXPECT_EQ(V()->thumbs[0].y + 8, V()->root.y + 90);
  V()->vertical = false;
  V()->length = 200;
  SliderSetValue(&V()->state, SliderValue::Range(0.2f, 0.6f));
  Draw();
  ASSERT_EQ(V()->thumbCount, 2);
  EXPECT_NEAR(CentreX(0), 40, 0.01f);
  EXPECT_NEAR(CentreX(1), 120, 0.01f);
  EXPECT_NEAR(V()->range.w, 80, 0.01f);
}

TEST_F(SliderFrameTest, HaloGrowsWhileFocusedAndPressed) {
  Open();
  EXPECT_EQ(V()->halo.w, 0) << "no halo at rest";
  PressKeystroke(w, base::Str("tab"));
  Draw();
  TestAdvanceClock(app, 1000);
  Draw();
  EXPECT_NEAR(V()->halo.w, 16 + 6, 0.05f) << "3 points beyond the thumb on each side";
  HeadlessFrame f(w, 400, 300);
  Rgba ring = ThemeNow(app)->ring;
  Bounds h = V()->halo;
  Rgba edge = ComponentPixel(f, int(h.x + h.w / 2), int(h.y + 1));
  Rgba bg = ComponentPixel(f, int(h.x + h.w / 2), int(h.y - 6));
  // Ring at half alpha over the background.
  auto mix = [&](u8 a, u8 b) { return int((int(a) * 128 + int(b) * 127) / 255); };
  EXPECT_NEAR(edge.r, mix(ring.r, bg.r), 24) << ComponentHex(edge);
  EXPECT_NEAR(edge.g, mix(ring.g, bg.g), 24) << ComponentHex(edge);
}

TEST_F(SliderFrameTest, PressingAThumbShowsItsHalo) {
  Open();
  f32 x = V()->thumbs[0].x + 8, y = V()->thumbs[0].y + 8;
  TestSimulateMouseDown(w, base::PointF{x, y}, MouseLeft, Modifiers{}, 1);
  Draw();
  TestAdvanceClock(app, 1000);
  Draw();
  EXPECT_NEAR(V()->halo.w, 22, 0.05f) << "the pressed thumb's halo";
  TestSimulateMouseUp(w, base::PointF{x, y}, MouseLeft, Modifiers{}, 1);
  Draw();
  TestAdvanceClock(app, 1000);
  Draw();
  EXPECT_EQ(V()->halo.w, 0) << "gone once released";
}

TEST_F(SliderFrameTest, ThumbDragAndArrowsMoveTheValue) {
  Open();
  f32 x = V()->thumbs[0].x + 8, y = V()->thumbs[0].y + 8;
  TestSimulateMouseDown(w, base::PointF{x, y}, MouseLeft, Modifiers{}, 1);
  TestSimulateMouseMove(w, base::PointF{V()->root.x + 150, y}, true, MouseLeft, Modifiers{});
  TestSimulateMouseUp(w, base::PointF{V()->root.x + 150, y}, MouseLeft, Modifiers{}, 1);
  Draw();
  EXPECT_NEAR(V()->state.value, 0.75f, 0.01f);
  EXPECT_FALSE(V()->state.dragging);
  PressKeystroke(w, base::Str("tab"));
  Draw();
  WindowKeyDown(w, 37, false, false, false, false, false, 0);  // Left: 1% of the range
  Draw();
  EXPECT_NEAR(V()->state.value, 0.74f, 0.001f);
}

}  // namespace
}  // namespace vorn::component
