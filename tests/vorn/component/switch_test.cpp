// The themed switch: the metrics of each size, the thumb's spring from the start to the end of
// the track (left 2 to 18 for a medium switch), mirrored right to left, a disabled switch that
// jumps with its track at half alpha and a muted label, the on colour, and one focus handle kept
// across frames with the ring drawn on the track.

#include "vorn/component/switch.h"

#include <gtest/gtest.h>

#include <vector>

#include "vorn/component/component_test.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/select_trigger.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/key_press.h"

namespace vorn::component {
namespace {

// In each row the track is 4 points higher than the thumb and as wide as two thumbs plus 4: a
// thumb of 16 gives 20 by 36. A size given as 30 points takes the medium row instead of scaling.
TEST(SwitchMetrics, BySize) {
  struct Case {
    UiSize size;
    f32 thumb, h, w;
  } cases[] = {{UiSize::XSmall(), 12, 16, 28},
               {UiSize::Small(), 12, 16, 28},
               {UiSize::Medium(), 16, 20, 36},
               {UiSize::Large(), 20, 24, 44},
               {UiSize::Points(30), 16, 20, 36}};
  for (const Case& c : cases) {
    SwitchMetrics m = SwitchMetricsFor(c.size);
    EXPECT_EQ(m.thumb, c.thumb);
    EXPECT_EQ(m.trackH, c.h);
    EXPECT_EQ(m.trackW, c.w);
  }
}

// Tests write the three flags and Render reads them. Render in turn stores the element pointers,
// and drawing fills in the bounds, so a changed flag shows in them only after the next Draw.
struct SwitchView {
  bool on = false, disabled = false, colored = false;
  std::vector<u64> heard;
  Bounds track{}, thumb{}, root{};
  El* trackEl = nullptr;
  El* rootEl = nullptr;
  El* labelEl = nullptr;
  // The value is only recorded and never copied to on, so a click leaves the switch in the state
  // the test gave it.
  static void OnChange(SwitchView* v, Ctx*, const ClickEvent*, u64 value) { v->heard.push_back(value); }
  static El* Render(SwitchView* v, Ctx* ctx) {
    Switch* s = Switch::New(ctx, "wifi")->Label("Wi-Fi")->Checked(v->on)->Disabled(v->disabled);
    if (v->colored) s->Color(Rgba{200, 30, 40, 255});
    El* el = s->OnChange(ListenForValue(Entity<SwitchView>{ctx->self}, &OnChange))->IntoEl();
    v->rootEl = el;
    // This relies on the order of the built children: the track comes first, the label last, and
    // the thumb is the track's first child. A changed order would make the tests measure the wrong
    // element.
    v->trackEl = el->firstChild;
    v->labelEl = el->lastChild;
    el->BoundsOut(&v->root);
    v->trackEl->BoundsOut(&v->track);
    v->trackEl->firstChild->BoundsOut(&v->thumb);
    return Div(ctx->arena)->SizeFull()->Pad(10)->ItemsStart()->Child(el);
  }
};

class SwitchFrameTest : public ComponentAppTest {
 protected:
  // The first Draw is part of opening, so that bounds and element pointers are filled before a
  // test reads them.
  void Open() {
    view = EntityNew<SwitchView>(app);
    w = TestWindowOpen(app, view.id, 300, 100, 1);
    Draw();
  }
  void Draw() {
    // Tests change the view's fields directly, which asks for no frame, so the redraw is requested
    // by hand.
    w->redraw = true;
    TestDraw(w);
  }
  // Offsets inside the track's 1-point border, where absolute placement starts.
  f32 ThumbLeft() { return V()->thumb.x - (V()->track.x + 1); }
  SwitchView* V() { return EntityGet(app, view); }
  Entity<SwitchView> view;
  Window* w = nullptr;
};

TEST_F(SwitchFrameTest, ThumbSpringsFromStartToEnd) {
  Open();
  EXPECT_EQ(ThumbLeft(), 2);
  V()->on = true;
  // This frame shows the switch its new state before the clock moves, so the 70 ms count from the
  // start of the spring.
  Draw();
  TestAdvanceClock(app, 70);  // a quarter of the 280 ms period
  Draw();
  EXPECT_GT(ThumbLeft(), 2);
  EXPECT_LT(ThumbLeft(), 18) << "still moving";
  TestAdvanceClock(app, 1500);
  Draw();
  EXPECT_NEAR(ThumbLeft(), 18, 0.11f) << "36 - 16 - 4 of travel, settled within the spring's epsilon";
}

TEST_F(SwitchFrameTest, RightToLeftMirrorsTheThumb) {
  // The direction is set before the window opens, so the very first frame is already mirrored.
  LayoutDirectionSetGlobal(app, LayoutRtl);
  Open();
  // This is ThumbLeft seen from the other side: from the inner edge of the track's right border to
  // the thumb's right edge.
  f32 right = V()->track.x + V()->track.w - 1 - (V()->thumb.x + V()->thumb.w);
  EXPECT_EQ(right, 2) << "off sits at the right end";
  V()->on = true;
  Draw();
  TestAdvanceClock(app, 1500);
  Draw();
  right = V()->track.x + V()->track.w - 1 - (V()->thumb.x + V()->thumb.w);
  EXPECT_NEAR(right, 18, 0.11f) << "on travels to the left end, measured from the right";
  // Inside the borders the track is 34 wide, so 18 on the right and a thumb of 16 leave about 0 on
  // the left.
  EXPECT_LT(ThumbLeft(), 2);
  LayoutDirectionSetGlobal(app, LayoutLtr);
}

TEST_F(SwitchFrameTest, DisabledSwitchJumpsAtHalfAlphaAndMutesItsLabel) {
  Open();
  V()->disabled = true;
  V()->on = true;
  Draw();
  // The clock has not moved since the change, so the exact 18 means the thumb arrived in the same
  // frame.
  EXPECT_EQ(ThumbLeft(), 18) << "no spring";
  const Theme& t = *ThemeNow(app);
  const ElStyleStates* states = V()->trackEl->StyleStates();
  ASSERT_NE(states, nullptr);
  // The colour of the on state is found in the refine slot, not in the element's base style.
  EXPECT_EQ(states->slots[SlotRefine].bg.color, RgbaOpacity(t.primary_background, 0.5f));
  EXPECT_EQ(V()->labelEl->style.fg, t.muted_foreground);
  TestSimulateClick(w, base::PointF{V()->track.x + 5, V()->track.y + 5}, Modifiers{});
  EXPECT_TRUE(V()->heard.empty());
}

TEST_F(SwitchFrameTest, OnColourAndClickAndSpace) {
  Open();
  V()->colored = true;
  V()->on = true;
  Draw();
  const ElStyleStates* states = V()->trackEl->StyleStates();
  ASSERT_NE(states, nullptr);
  EXPECT_EQ(states->slots[SlotRefine].bg.color, (Rgba{200, 30, 40, 255}));
  V()->on = false;
  Draw();
  // colored is still set here, so the custom colour must give way as soon as the switch is off.
  EXPECT_EQ(V()->trackEl->style.bg.color, ThemeNow(app)->secondary_background) << "off is always secondary";
  TestSimulateClick(w, base::PointF{V()->track.x + 5, V()->track.y + 5}, Modifiers{});
  // The switch is off, so the click reports 1, the state it asks for.
  EXPECT_EQ(V()->heard, std::vector<u64>{1});
}

TEST_F(SwitchFrameTest, OneFocusHandleAcrossFramesWithTheRingOnTheTrack) {
  Open();
  int first = V()->rootEl->style.focusId;
  ASSERT_NE(first, 0);
  Draw();
  EXPECT_EQ(V()->rootEl->style.focusId, first);
  // The root and the track carry the same id, so focus on the switch as a whole can be drawn on
  // the track alone.
  EXPECT_EQ(V()->trackEl->style.focusId, first) << "the track shows the ring";
  PressKeystroke(w, base::Str("tab"));
  Draw();
  EXPECT_EQ(w->focusedId, first) << "Tab stops at the switch";
  WindowKeyDown(w, 32, false, false, false, false, false, 0);
  WindowKeyUp(w, 32, false, false, false, false, false);
  // Key down and key up together give one change, not two.
  EXPECT_EQ(V()->heard, std::vector<u64>{1});
}

}  // namespace
}  // namespace vorn::component
