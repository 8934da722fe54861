// GDK pointer fields to kit record fields: buttons, modifier masks, held buttons, scroll scaling
// and signs, touchpad scroll phases, pinch steps and dragged links. GDK numbers are written out
// from GdkModifierType, GdkScrollDirection and GdkTouchpadGesturePhase.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "vorn/platform/gtk_input_map.h"
#include "vorn/runtime/input_records.h"

namespace vorn {
namespace {

TEST(GtkInputMap, ButtonsFollowTheKitOrder) {
  const struct {
    u32 gdk;
    int kit;
  } cases[] = {{1, 0}, {3, 1}, {2, 2}, {8, 3}, {9, 4}, {10, 4}, {15, 4}, {0, -1}, {4, -1}, {5, -1}, {6, -1}, {7, -1}};
  for (const auto& c : cases) EXPECT_EQ(MouseButtonForGdkButton(c.gdk), c.kit) << "GDK button " << c.gdk;
}

TEST(GtkInputMap, ModifiersFromTheStateMask) {
  Modifiers m = ModifiersForGdkState((1u << 0) | (1u << 2));  // Shift, Control
  EXPECT_TRUE(m.shift);
  EXPECT_TRUE(m.ctrl);
  EXPECT_FALSE(m.alt);
  EXPECT_FALSE(m.cmd);
  EXPECT_FALSE(m.fn);
  m = ModifiersForGdkState(1u << 3);  // Mod1
  EXPECT_TRUE(m.alt);
  EXPECT_FALSE(m.ctrl);
  EXPECT_TRUE(ModifiersForGdkState(1u << 26).cmd);  // Super
  EXPECT_TRUE(ModifiersForGdkState(1u << 6).cmd);   // Mod4, where X keeps Super
  // Caps Lock, Num Lock (Mod2), AltGr (Mod5) and held buttons are no modifiers.
  Modifiers none = ModifiersForGdkState((1u << 1) | (1u << 4) | (1u << 7) | (1u << 8));
  EXPECT_EQ(ModifiersBits(none), 0u);
}

TEST(GtkInputMap, HeldButtonIsTheLowestInKitOrder) {
  u8 b = 9;
  EXPECT_FALSE(HeldButtonForGdkState(0, &b));
  EXPECT_EQ(b, 0);
  EXPECT_TRUE(HeldButtonForGdkState(1u << 8, &b));  // Button1
  EXPECT_EQ(b, MouseLeft);
  EXPECT_TRUE(HeldButtonForGdkState(1u << 10, &b));  // Button3
  EXPECT_EQ(b, MouseRight);
  EXPECT_TRUE(HeldButtonForGdkState(1u << 9, &b));  // Button2
  EXPECT_EQ(b, MouseMiddle);
  EXPECT_TRUE(HeldButtonForGdkState((1u << 9) | (1u << 10), &b));  // right comes before middle
  EXPECT_EQ(b, MouseRight);
  EXPECT_FALSE(HeldButtonForGdkState((1u << 11) | (1u << 12), &b));  // the wheel "buttons"
}

TEST(GtkInputMap, WheelNotchScrollsThreeLines) {
  // 16 x 3 x 1.618034 = 77.665632
  f32 factor = ScrollFactor(false, 16);
  EXPECT_NEAR(factor, 77.6656f, 1e-3);
  base::PointF down = ScrollDeltaForGdk(0, 1, factor);  // one notch towards the user
  EXPECT_NEAR(down.y, -77.6656f, 1e-3);
  EXPECT_EQ(down.x, 0);
  EXPECT_NEAR(ScrollFactor(false, 20), 97.082f, 1e-3);  // follows the text size
  base::PointF right = ScrollDeltaForGdk(0.5, 0, factor);
  EXPECT_NEAR(right.x, -38.8328f, 1e-3);
}

TEST(GtkInputMap, TouchpadUnitsAreUnscaledByTextSize) {
  EXPECT_EQ(ScrollFactor(true, 16), kTouchpadPointsPerUnit);
  EXPECT_EQ(ScrollFactor(true, 40), kTouchpadPointsPerUnit);
  base::PointF d = ScrollDeltaForGdk(-0.2, 0.4, ScrollFactor(true, 16));
  EXPECT_NEAR(d.x, 3.0f, 1e-5);
  EXPECT_NEAR(d.y, -6.0f, 1e-5);
}

TEST(GtkInputMap, BrokenDeltasScrollNothing) {
  base::PointF d = ScrollDeltaForGdk(std::nan(""), HUGE_VAL, 10);
  EXPECT_EQ(d.x, 0);
  EXPECT_EQ(d.y, 0);
}

TEST(GtkInputMap, DiscreteDirectionsAreOneNotch) {
  f32 f = ScrollFactor(false, 16);
  base::PointF up = ScrollNotchForGdkDirection(0);
  base::PointF kit = ScrollDeltaForGdk(up.x, up.y, f);
  EXPECT_GT(kit.y, 0);  // up shows earlier content: positive as the kit counts
  EXPECT_EQ(kit.x, 0);
  base::PointF left = ScrollNotchForGdkDirection(2);
  EXPECT_GT(ScrollDeltaForGdk(left.x, left.y, f).x, 0);
  base::PointF down = ScrollNotchForGdkDirection(1), right = ScrollNotchForGdkDirection(3);
  EXPECT_LT(ScrollDeltaForGdk(down.x, down.y, f).y, 0);
  EXPECT_LT(ScrollDeltaForGdk(right.x, right.y, f).x, 0);
  base::PointF smooth = ScrollNotchForGdkDirection(4);  // GDK_SCROLL_SMOOTH has no notch
  EXPECT_EQ(smooth.x, 0);
  EXPECT_EQ(smooth.y, 0);
}

TEST(GtkInputMap, TouchpadGestureHasPhasesAndWheelDoesNot) {
  ScrollPhaseTracker t;
  EXPECT_EQ(t.Next(true, false), TouchBegan);
  EXPECT_EQ(t.Next(true, false), TouchMoved);
  EXPECT_EQ(t.Next(true, false), TouchMoved);
  EXPECT_EQ(t.Next(true, true), TouchEnded);
  EXPECT_EQ(t.Next(true, false), TouchBegan);  // the next gesture begins again
  EXPECT_EQ(t.Next(false, false), TouchMoved);
  EXPECT_EQ(t.Next(false, true), TouchMoved);
}

TEST(GtkInputMap, PinchStepsAreChangesOfScale) {
  PinchTracker p;
  u8 phase = 9;
  EXPECT_FLOAT_EQ(p.Step(0, 1.0, &phase), 0);
  EXPECT_EQ(phase, TouchBegan);
  EXPECT_FLOAT_EQ(p.Step(1, 1.1, &phase), 0.1f);
  EXPECT_EQ(phase, TouchMoved);
  EXPECT_FLOAT_EQ(p.Step(1, 1.21, &phase), 0.1f);  // 1.21 / 1.1
  // Multiplying the steps back gives GDK's total scale.
  EXPECT_NEAR(p.Step(2, 0.605, &phase), -0.5f, 1e-6);
  EXPECT_EQ(phase, TouchEnded);
  EXPECT_FLOAT_EQ(p.Step(0, 1.0, &phase), 0);  // a new pinch starts from scale 1
  EXPECT_FLOAT_EQ(p.Step(1, 2.0, &phase), 1.0f);
}

TEST(GtkInputMap, CancelledPinchEndsAndBadScalesAreIgnored) {
  PinchTracker p;
  u8 phase = 9;
  p.Step(0, 1.0, &phase);
  EXPECT_FLOAT_EQ(p.Step(1, 0, &phase), 0);  // a zero scale cannot divide the next step
  EXPECT_FLOAT_EQ(p.Step(1, std::nan(""), &phase), 0);
  EXPECT_FLOAT_EQ(p.Step(1, 1.5, &phase), 0.5f);
  EXPECT_FLOAT_EQ(p.Step(3, 1.7, &phase), 0);
  EXPECT_EQ(phase, TouchCancelled);
}

TEST(GtkInputMap, FirstNonFileUriFindsTheLink) {
  const struct {
    const char* list;
    const char* link;  // null: none
  } cases[] = {
      {"https://example.invalid/a\r\n", "https://example.invalid/a"},
      {"# comment\r\nfile:///tmp/a\r\n  http://x.invalid/b  \r\n", "http://x.invalid/b"},
      {"FILE:///tmp/a\n/tmp/b\n", nullptr},
      {"file:///tmp/a\r\nmailto:someone@example.invalid", "mailto:someone@example.invalid"},
      {"", nullptr},
      {"no scheme here\n", nullptr},
  };
  for (const auto& c : cases) {
    base::Str got = FirstNonFileUri(base::Str(c.list));
    if (!c.link) {
      EXPECT_EQ(got.s, nullptr) << c.list;
    } else {
      EXPECT_EQ(std::string(got.s, size_t(got.len)), c.link) << c.list;
    }
  }
  EXPECT_EQ(FirstNonFileUri(base::Str()).s, nullptr);
}

}  // namespace
}  // namespace vorn
