// The application's layout direction: locale codes, setting it (each change redraws every
// window once), initialisation, the mirrored anchor and chevron, and a slider dragged in a
// right-to-left application.

#include "vorn/headless_components/layout_direction.h"

#include <gtest/gtest.h>

#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/slider_state.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

// Checks how the application's layout direction is read from a locale code, stored, and used by
// the things that depend on it. The direction is one global value for each app: setting it
// invalidates the open windows, and anchors, chevrons and sliders look it up when they need it.
// Tests that need an app get a new one from the fixture, so they start with no stored direction,
// which reads as left to right.
TEST(LayoutDirectionFromLocale, RightToLeftLanguagesOnly) {
  // The language is the part before the first '-', '_' or '.', compared whole and without regard
  // to case. So "Yi_001" and "ur." match, "ckbx" and "arabic" don't, although they begin with a
  // matching code, and "-ar" has no language at all.
  struct Case {
    const char* locale;
    LayoutDirection want;
  } cases[] = {
      {"en-US", LayoutLtr}, {"de_DE", LayoutLtr},  {"ja", LayoutLtr},       {"he-IL", LayoutRtl},
      {"FA", LayoutRtl},    {"ckb-IQ", LayoutRtl}, {"ar.UTF-8", LayoutRtl}, {"ckbx", LayoutLtr},
      {"a", LayoutLtr},     {"", LayoutLtr},       {"Yi_001", LayoutRtl},   {"-ar", LayoutLtr},
      {"iw", LayoutRtl},    {"ur.", LayoutRtl},    {"arabic", LayoutLtr},   {"c", LayoutLtr},
  };
  for (const Case& c : cases) EXPECT_EQ(LayoutDirectionFromLocale(base::Str(c.locale)), c.want) << c.locale;
  EXPECT_EQ(LayoutDirectionFromLocale(base::Str()), LayoutLtr);
}

class LayoutDirectionApp : public ::testing::Test {
 protected:
  void SetUp() override { app = TestAppNew(); }
  void TearDown() override { TestAppFree(app); }
  App* app = nullptr;
};

TEST_F(LayoutDirectionApp, SettingTheSameDirectionTwiceRedrawsOnce) {
  Window* w = TestWindowOpen(app, kNoEntity, 100, 100, 1);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(LayoutDirectionGlobal(app), LayoutLtr);
  // Opening the window may leave a redraw pending, so the flag is cleared and the counter noted
  // first; what shows up afterwards comes from the setter.
  w->redraw = false;
  u64 before = w->invalidations;
  LayoutDirectionSetGlobal(app, LayoutRtl);
  EXPECT_TRUE(w->redraw);
  EXPECT_EQ(w->invalidations, before + 1);
  w->redraw = false;
  // Equal to the stored value, so the setter returns without touching the windows.
  LayoutDirectionSetGlobal(app, LayoutRtl);
  EXPECT_FALSE(w->redraw);
  EXPECT_EQ(w->invalidations, before + 1);
  EXPECT_EQ(LayoutDirectionGlobal(app), LayoutRtl);
  // Without an app the setter does nothing and the getter falls back to left to right.
  LayoutDirectionSetGlobal(nullptr, LayoutRtl);
  EXPECT_EQ(LayoutDirectionGlobal(nullptr), LayoutLtr);
}

TEST_F(LayoutDirectionApp, LeftToRightWithoutAGlobalStillMakesItAndRedraws) {
  Window* w = TestWindowOpen(app, kNoEntity, 100, 100, 1);
  w->redraw = false;
  // The app already reads as left to right, but nothing is stored yet. The setter compares with
  // the stored value, not with that default, so this first call still creates the global and
  // redraws.
  LayoutDirectionSetGlobal(app, LayoutLtr);
  EXPECT_TRUE(w->redraw);
  ASSERT_NE(AppGlobalGet<GlobalLayoutDirection>(app), nullptr);
}

TEST_F(LayoutDirectionApp, OtherStoredValuesReadAsLeftToRight) {
  // Written straight into the global, past the setter. Reading has to turn an unknown value into a
  // valid one, because callers choose between two directions.
  AppGlobalEnsure<GlobalLayoutDirection>(app)->value = LayoutDirection(7);
  EXPECT_EQ(LayoutDirectionGlobal(app), LayoutLtr);
}

TEST_F(LayoutDirectionApp, InitKeepsASetValueAndStaysLeftToRightHeadless) {
  LayoutDirectionInit(app);
  ASSERT_NE(AppGlobalGet<GlobalLayoutDirection>(app), nullptr);
  EXPECT_EQ(LayoutDirectionGlobal(app), LayoutLtr);
  LayoutDirectionSetGlobal(app, LayoutRtl);
  // A second initialisation finds the global and leaves it alone, so a direction chosen by the
  // application isn't overwritten.
  LayoutDirectionInit(app);
  EXPECT_EQ(LayoutDirectionGlobal(app), LayoutRtl);
  LayoutDirectionInit(nullptr);
}

TEST_F(LayoutDirectionApp, LogicalAnchorAndChevronMirrorUnderRightToLeft) {
  // Mirroring swaps left and right and keeps top and bottom; centred anchors and the unknown value
  // 9 come back unchanged in both directions.
  struct Case {
    Anchor in, ltr, rtl;
  } cases[] = {
      {AnchorTopLeft, AnchorTopLeft, AnchorTopRight},
      {AnchorTopCenter, AnchorTopCenter, AnchorTopCenter},
      {AnchorTopRight, AnchorTopRight, AnchorTopLeft},
      {AnchorBottomLeft, AnchorBottomLeft, AnchorBottomRight},
      {AnchorBottomCenter, AnchorBottomCenter, AnchorBottomCenter},
      {AnchorBottomRight, AnchorBottomRight, AnchorBottomLeft},
      {AnchorLeftMiddle, AnchorLeftMiddle, AnchorRightMiddle},
      {AnchorRightMiddle, AnchorRightMiddle, AnchorLeftMiddle},
      {Anchor(9), Anchor(9), Anchor(9)},
  };
  for (const Case& c : cases) EXPECT_EQ(LogicalAnchor(c.in, app), c.ltr) << int(c.in);
  EXPECT_EQ(DirectionalChevron(app, true), IconChevronRight);
  EXPECT_EQ(DirectionalChevron(app, false), IconChevronLeft);
  LayoutDirectionSetGlobal(app, LayoutRtl);
  // The same table again after the switch: the anchor is worked out from the app's current
  // direction at each call.
  for (const Case& c : cases) EXPECT_EQ(LogicalAnchor(c.in, app), c.rtl) << int(c.in);
  EXPECT_EQ(DirectionalChevron(app, true), IconChevronLeft);
  EXPECT_EQ(DirectionalChevron(app, false), IconChevronRight);
}

// A horizontal slider 200 points wide at the window's left edge, values 0 ... 100.
struct SliderView {
  // Held in the view because the elements are rebuilt on every render, while the value must last
  // through the whole drag.
  SliderState slider;
  static El* Render(SliderView* v, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull();
    root->Child(Div(ctx->arena)
                    ->W(200)
                    ->H(20)
                    ->Click(7)
                    ->BindSlider(&v->slider, SliderHorizontal)
                    ->BindSliderBounds(&v->slider));
    return root;
  }
};

// Presses at 50, drags to 20 and releases there. Every call makes its own view and window, so a
// second call in the same app doesn't start from the first one's value, and the direction is set
// before the window opens.
float DraggedValue(App* app, bool rtl) {
  LayoutDirectionSetGlobal(app, rtl ? LayoutRtl : LayoutLtr);
  Entity<SliderView> view = EntityNew<SliderView>(app);
  EntityGet(app, view)->slider.max = 100;
  Window* w = TestWindowOpen(app, view.id, 300, 100, 1);
  TestSimulateMouseDown(w, base::PointF{50, 10}, MouseLeft, Modifiers{}, 1);
  TestSimulateMouseMove(w, base::PointF{20, 10}, true, MouseLeft, Modifiers{});
  TestSimulateMouseUp(w, base::PointF{20, 10}, MouseLeft, Modifiers{}, 1);
  return EntityGet(app, view)->slider.value;
}

// The press alone, at 50 of 200 points, would give 25 or, mirrored, 75, so the expected values
// also show that the move was followed.
TEST_F(LayoutDirectionApp, SliderDraggedInARightToLeftApplicationRunsMirrored) {
  EXPECT_NEAR(DraggedValue(app, false), 10, 1e-3);  // 20 of 200 points from the left
  EXPECT_NEAR(DraggedValue(app, true), 90, 1e-3);   // ... is 180 from the start on the right
}

}  // namespace
}  // namespace vorn
