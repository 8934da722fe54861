// Slider arithmetic and elements: values and limits (logarithmic corrections, values that are no
// number), snapping, pointer mapping left to right, right to left and bottom to top, range thumbs
// that never cross, moves, steps and keys, the end of a drag, and what the root announces.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app_ctx_test.h"
#include "vorn/headless_components/slider.h"
#include "vorn/runtime/accessibility.h"

namespace vorn {
namespace {

constexpr f32 kNaN = std::numeric_limits<f32>::quiet_NaN();
constexpr f32 kInf = std::numeric_limits<f32>::infinity();

SliderState Linear(f32 value, f32 step = 0) {
  SliderState s = SliderStateNew(0, 100, SliderValue::Single(value), step, SliderLinear);
  s.track = Bounds{10, 0, 200, 20};
  return s;
}

SliderState Range(f32 a, f32 b) {
  SliderState s = SliderStateNew(0, 100, SliderValue::Range(a, b), 1, SliderLinear);
  s.track = Bounds{0, 0, 100, 10};
  return s;
}

TEST(SliderValues, ClampAndSetKeepTheThumbsApart) {
  SliderValue r = SliderValueClamp(SliderValue::Range(-5, 120), 0, 100);
  EXPECT_EQ(r.start, 0);
  EXPECT_EQ(r.end, 100);
  SliderValue single = SliderValueClamp(SliderValue{-7, 150, false}, 0, 100);
  EXPECT_EQ(single.start, -7);  // a single value keeps its unused start
  EXPECT_EQ(single.end, 100);
  EXPECT_EQ(SliderValueSetStart(SliderValue::Range(10, 20), 30).start, 20);
  EXPECT_EQ(SliderValueSetEnd(SliderValue::Range(10, 20), 5).end, 10);
  EXPECT_EQ(SliderValueSetStart(SliderValue::Single(4), 9).end, 9);
  EXPECT_EQ(SliderValueSetEnd(SliderValue::Single(4), 2).end, 2);
}

TEST(SliderValues, SnapToStep) {
  struct Case {
    f32 value, want;
  } cases[] = {{14, 10}, {15, 20}, {96, 100}, {-3, 0}, {104, 100}, {5, 10}};
  for (const Case& c : cases) EXPECT_EQ(SliderSnapToStep(c.value, 0, 100, 10), c.want) << c.value;
  EXPECT_EQ(SliderSnapToStep(14, 0, 100, 0), 14);  // no step: unchanged
  EXPECT_EQ(SliderSnapToStep(14, 0, 100, kNaN), 14);
  EXPECT_EQ(SliderSnapToStep(14, 0, 100, -2), 14);
}

TEST(SliderState, LogarithmicLimitsAndScale) {
  SliderState s = SliderStateNew(0, 0, SliderValue::Single(1), 0, SliderLogarithmic);
  EXPECT_FLOAT_EQ(s.min, 0.0001f);
  EXPECT_FLOAT_EQ(s.max, 0.0002f);
  SliderState t = Linear(50);
  SliderSetLimits(&t, -10, 10);
  SliderSetScale(&t, SliderLogarithmic);
  EXPECT_FLOAT_EQ(t.min, 0.0001f);
  EXPECT_FLOAT_EQ(t.max, 10);
  SliderSetLimits(&t, 1, 100);
  EXPECT_NEAR(SliderPctToValue(&t, 0.5f), 10, 1e-3);
  EXPECT_NEAR(SliderValueToPct(&t, 10), 0.5f, 1e-5);
  EXPECT_EQ(SliderValueToPct(&t, -1), 0);
  EXPECT_EQ(SliderValueToPct(&t, 1000), 1);  // clamped on a logarithmic scale
  SliderState lin = Linear(0);
  EXPECT_EQ(SliderValueToPct(&lin, 150), 1.5f);  // not clamped on a linear scale
}

TEST(SliderState, ValuesAndLimitsThatAreNoNumberCountAsTheMinimum) {
  SliderState s = Linear(kNaN);
  EXPECT_EQ(s.thumbValue, 0);
  SliderSetValue(&s, SliderValue::Range(kInf, kNaN));
  EXPECT_EQ(s.thumbStart, 0);
  EXPECT_EQ(s.thumbValue, 0);
  SliderSetLimits(&s, kNaN, kInf);
  EXPECT_EQ(s.min, 0);
  EXPECT_EQ(s.max, 0);
  EXPECT_TRUE(std::isfinite(s.thumbValue));
  EXPECT_EQ(SliderPctToValue(&s, kNaN), s.min);
  EXPECT_FALSE(SliderMoveTo(&s, kNaN, false));
}

TEST(SliderPointer, TrackGeometry) {
  SliderState s = Linear(0);
  struct Case {
    u8 axis;
    bool rtl;
    base::PointF at;
    f32 want;
  } cases[] = {
      {SliderHorizontal, false, {60, 5}, 25},    // 50 of 200 points
      {SliderHorizontal, true, {60, 5}, 75},     // right to left: from the right end
      {SliderHorizontal, true, {210, 5}, 0},     // the right end is the minimum
      {SliderHorizontal, false, {500, 5}, 100},  // beyond the track: the full length
      {SliderHorizontal, false, {-50, 5}, 0},
  };
  for (const Case& c : cases) {
    SliderState t = s;
    SliderUpdateByPosition(&t, c.axis, c.at, false, c.rtl);
    EXPECT_FLOAT_EQ(t.value, c.want) << c.at.x << " rtl " << c.rtl;
    EXPECT_TRUE(t.dragging);
  }
  SliderState v = Linear(0);
  v.track = Bounds{0, 0, 20, 120};
  SliderUpdateByPosition(&v, SliderVertical, base::PointF{10, 90}, false, false);
  EXPECT_FLOAT_EQ(v.value, 25);  // 30 of 120 from the bottom
  SliderState empty = Linear(40);
  empty.track = Bounds{0, 0, 0, 0};
  EXPECT_EQ(SliderTrackFraction(&empty, SliderHorizontal, base::PointF{5, 5}, false), 0);
}

TEST(SliderPointer, RangeThumbsStopAtEachOther) {
  SliderState s = Range(20, 60);
  EXPECT_TRUE(SliderIsStartAt(&s, SliderHorizontal, base::PointF{30, 5}, false));
  EXPECT_FALSE(SliderIsStartAt(&s, SliderHorizontal, base::PointF{45, 5}, false));
  SliderUpdateByPosition(&s, SliderHorizontal, base::PointF{90, 5}, true, false);
  EXPECT_EQ(s.start, 60);  // the start thumb dragged past the end stops there
  SliderState t = Range(20, 60);
  SliderUpdateByPosition(&t, SliderHorizontal, base::PointF{5, 5}, false, false);
  EXPECT_EQ(t.value, 20);  // the end thumb dragged below the start stops there
  SliderState single = Linear(10);
  EXPECT_FALSE(SliderIsStartAt(&single, SliderHorizontal, base::PointF{0, 5}, false));
  EXPECT_TRUE(single.dragging == false);
  EXPECT_FALSE(SliderHandleRelease(&single));
  SliderUpdateByPosition(&single, SliderHorizontal, base::PointF{20, 5}, false, false);
  EXPECT_TRUE(SliderHandleRelease(&single));
  EXPECT_FALSE(single.dragging);
}

TEST(SliderSteps, KeysMovesAndSteps) {
  struct Case {
    int key;
    bool vertical, rtl;
    f32 want;
  } cases[] = {
      {33, false, false, 60},                           // Page Up: ten steps of 1
      {34, false, false, 40}, {35, false, false, 100},  // End
      {36, false, false, 0},                            // Home
      {39, false, false, 51},                           // Right
      {39, false, true, 49},                            // Right, right to left
      {37, false, true, 51},  {38, true, true, 51},     // Up on a vertical slider ignores the direction
      {39, true, true, 51},
  };
  for (const Case& c : cases) {
    SliderState s = Linear(50, 1);
    bool changed = false;
    EXPECT_TRUE(SliderKeyMove(&s, c.key, false, c.vertical, c.rtl, &changed)) << c.key;
    EXPECT_TRUE(changed) << c.key;
    EXPECT_FLOAT_EQ(s.value, c.want) << c.key << " rtl " << c.rtl;
  }
  SliderState s = Linear(50);
  bool changed = true;
  EXPECT_FALSE(SliderKeyMove(&s, 65, false, false, false, &changed));
  EXPECT_FALSE(changed);
  EXPECT_TRUE(SliderStepBy(&s, 3, false));  // 1% of the range per step without a step
  EXPECT_FLOAT_EQ(s.value, 53);
  EXPECT_FALSE(SliderStepBy(&s, 0, false));
  EXPECT_FALSE(SliderStepBy(nullptr, 1, false));
  SliderState r = Range(20, 60);
  EXPECT_TRUE(SliderMoveTo(&r, 80, true));
  EXPECT_EQ(r.start, 60);  // held at the end thumb
  EXPECT_FALSE(SliderMoveTo(&r, 60, true));
  EXPECT_FALSE(SliderMoveTo(&r, 10.5f, false));  // the end never goes below the start
  EXPECT_EQ(r.value, 60);
  SliderState single = Linear(50);
  EXPECT_TRUE(SliderMoveTo(&single, 12.25f, true));  // unsnapped; a single slider's only thumb
  EXPECT_EQ(single.value, 12.25f);
}

TEST_F(AppCtxTest, SliderRootAnnouncesValueLimitsAndStep) {
  SliderState s = Linear(25);
  El* el = Slider::New(&ctx, &s, SliderVertical, 4242, base::Str("Volume"));
  EXPECT_EQ(el->role, RoleSlider);
  EXPECT_EQ(el->ariaOrientation, 2);
  EXPECT_EQ(el->clickId, 4242);
  EXPECT_EQ(el->Aria().ariaNumericValue, 25);
  EXPECT_EQ(el->Aria().ariaMaxNumericValue, 100);
  EXPECT_EQ(el->Aria().ariaNumericValueStep, 1);  // 1% of the range without a step
  EXPECT_EQ(el->SliderGet(), &s);
  El* bare = Slider::New(&ctx, nullptr, SliderHorizontal, 0, base::Str());
  EXPECT_EQ(bare->SliderGet(), nullptr);
  EXPECT_EQ(bare->ariaOrientation, 1);
  El* thumb = SliderThumb::New(&ctx, &s).Disabled(true).IntoEl();
  EXPECT_TRUE(thumb->ariaFlags & 1);
}

}  // namespace
}  // namespace vorn
