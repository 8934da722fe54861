// The scrollbar's one geometry: thumb length with its minimum, thumb position, track rectangles,
// the prepaint record of a bar and the offsets that track presses and drags ask for, each worked
// by hand from the rules; lengths that are negative or not finite never give a thumb.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vorn/elements/el_records.h"
#include "vorn/headless_components/scrollbar_geometry.h"
#include "vorn/headless_components/theme_services.h"

namespace vorn {
namespace scrollbar_geometry_test {

constexpr f32 kNaN = std::numeric_limits<f32>::quiet_NaN();
constexpr f32 kInf = std::numeric_limits<f32>::infinity();

TEST(ScrollbarThumbSize, ShareOfTheTrackWithinMinimumAndTrack) {
  struct Case {
    f32 track, viewport, content, minimum, want;
  } cases[] = {
      {100, 50, 10000, 48, 48},  // 0.5 by share: the minimum wins
      {30, 50, 10000, 48, 30},   // never longer than the track
      {200, 100, 400, 48, 50},   // a quarter of the track
      {200, 400, 400, 48, 200},  // everything visible: the whole track
      {0, 50, 100, 48, 0},       // no track
      {100, 50, 0, 48, 0},       // no content
      {100, 50, -5, 48, 0},     {100, kNaN, 400, 48, 0}, {kInf, 50, 400, 48, 0}, {100, 50, kInf, 48, 0},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(ScrollbarThumbSize(c.track, c.viewport, c.content, c.minimum), c.want)
        << c.track << " " << c.viewport << " " << c.content;
  }
  EXPECT_FLOAT_EQ(ScrollbarThumbSize(100, 50, 10000), 48);
  EXPECT_FLOAT_EQ(ScrollbarThumbSize(30, 50, 10000), 30);
}

TEST(ScrollbarThumbPos, OffsetShareOfTheFreeRun) {
  struct Case {
    f32 track, thumb, offset, viewport, content, reserve, want;
  } cases[] = {
      {100, 20, 150, 100, 400, 0, 40},   // halfway through a run of 80
      {100, 20, 600, 100, 400, 0, 80},   // past the end stays at the end
      {100, 20, -50, 100, 400, 0, 0},    // before the start stays at the start
      {100, 20, 300, 100, 400, 10, 70},  // the reserve shortens the run
      {100, 20, 50, 400, 400, 0, 0},     // nothing to scroll
      {100, 100, 50, 100, 400, 0, 0},    // the thumb fills the track
      {100, 20, kNaN, 100, 400, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(ScrollbarThumbPos(c.track, c.thumb, c.offset, c.viewport, c.content, c.reserve), c.want)
        << c.offset << " " << c.reserve;
  }
  EXPECT_FLOAT_EQ(ScrollbarThumbPos(100, 20, 150, 100, 400), 40);
}

TEST(ScrollbarGeometry, ThumbInsetTravelAndRange) {
  struct Case {
    f32 start, track, viewport, content, reserved, inset, minimum;
    f32 inset_out, thumb, travel, max_scroll;
  } cases[] = {
      {10, 200, 100, 400, 0, 4, 48, 4, 42, 150, 300},  // 50 long, less 4 at each end
      {0, 200, 100, 400, 40, 4, 48, 4, 40, 112, 300},  // reserved: 160 available, the minimum 48
      {0, 100, 100, 0, 0, 4, 48, 4, 40, 52, -100},     // no content: the minimum, clamped to the track
      {0, 30, 100, 0, 0, 4, 48, 4, 22, 0, -100},       // minimum longer than the track
      {0, 100, 100, 1000, 0, 40, 48, 24, 0, 52, 900},  // the inset is at most half the thumb
      {0, 100, 100, 1000, 0, -3, 48, 0, 48, 52, 900},  // a negative inset counts as 0
      {0, -20, 100, 1000, 0, 4, 48, 0, 0, 0, 900},     // a negative track counts as 0
  };
  for (const Case& c : cases) {
    ScrollbarThumbGeometry g =
        ScrollbarGeometry(c.start, c.track, c.viewport, c.content, c.reserved, c.inset, c.minimum);
    EXPECT_FLOAT_EQ(g.start, c.start);
    EXPECT_FLOAT_EQ(g.inset, c.inset_out) << c.track << " " << c.content;
    EXPECT_FLOAT_EQ(g.thumb, c.thumb) << c.track << " " << c.content;
    EXPECT_FLOAT_EQ(g.travel, c.travel) << c.track << " " << c.content;
    EXPECT_FLOAT_EQ(g.max_scroll, c.max_scroll) << c.track << " " << c.content;
  }
}

TEST(ScrollbarGeometry, NoThumbForNegativeOrNonFiniteSizes) {
  const f32 bad[][2] = {{-1, 400}, {100, -1}, {kNaN, 400}, {100, kNaN}, {kInf, 400}, {100, kInf}};
  for (const auto& b : bad) {
    ScrollbarThumbGeometry g = ScrollbarGeometry(5, 200, b[0], b[1], 0, 4, 48);
    EXPECT_EQ(g.thumb, 0) << b[0] << " " << b[1];
    EXPECT_EQ(g.travel, 0);
    EXPECT_EQ(g.max_scroll, 0);
    EXPECT_FLOAT_EQ(g.Start(100), 5);
    EXPECT_FLOAT_EQ(g.DragOffset(50, 0, 7), 7);
  }
}

TEST(ScrollbarGeometry, StartAndDragOffsetAreInverse) {
  ScrollbarThumbGeometry g = ScrollbarGeometry(10, 200, 100, 400, 0, 4, 48);  // travel 150, range 300
  struct Case {
    f32 offset, start;
  } cases[] = {{0, 14}, {150, 89}, {300, 164}, {900, 164}, {-10, 14}, {kNaN, 14}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(g.Start(c.offset), c.start) << c.offset;
  // A pointer 5 into the painted thumb, grabbed there, asks for the offset the thumb shows.
  for (f32 offset : {0.f, 75.f, 150.f, 300.f}) EXPECT_NEAR(g.DragOffset(g.Start(offset) + 5, 5, -1), offset, 1e-3);
  EXPECT_FLOAT_EQ(g.DragOffset(-1000, 0, -1), 0);
  EXPECT_FLOAT_EQ(g.DragOffset(1000, 0, -1), 300);
  ScrollbarThumbGeometry still = ScrollbarGeometry(0, 100, 100, 80, 0, 4, 48);  // nothing to scroll
  EXPECT_FLOAT_EQ(still.DragOffset(50, 0, 12), 12);
}

TEST(ScrollbarOffsets, TrackPressCentresTheThumbAndDragsKeepTheGrab) {
  // Track 10..110 with a 20-point thumb over a range of 300 (viewport 100, content 400).
  EXPECT_FLOAT_EQ(ScrollbarOffsetForTrackPress(10, 10, 100, 20, 100, 400), 0);     // the very start
  EXPECT_FLOAT_EQ(ScrollbarOffsetForTrackPress(110, 10, 100, 20, 100, 400), 300);  // the end: the full range
  EXPECT_FLOAT_EQ(ScrollbarOffsetForTrackPress(60, 10, 100, 20, 100, 400), 150);   // centred halfway
  EXPECT_FLOAT_EQ(ScrollbarOffsetForTrackPress(60, 10, 100, 20, 400, 400), 0);     // nothing to scroll
  EXPECT_FLOAT_EQ(ScrollbarOffsetForTrackPress(60, 10, 100, 100, 100, 400), 0);    // no travel
  EXPECT_FLOAT_EQ(ScrollbarOffsetForTrackPress(kNaN, 10, 100, 20, 100, 400), 0);
  EXPECT_FLOAT_EQ(ScrollbarOffsetForDrag(55, 10, 5, 100, 20, 100, 400), 150);
  EXPECT_FLOAT_EQ(ScrollbarOffsetForDrag(55, 10, 5, 100, 20, 100, 400, 40), 300);  // a run of 40 only
  EXPECT_FLOAT_EQ(ScrollbarOffsetForDrag(55, 10, 5, 100, 20, 100, 100), 0);        // content not larger
  EXPECT_FLOAT_EQ(ScrollbarOffsetForDrag(55, 10, 5, 100, 20, 100, 90), 0);
}

TEST(ScrollbarTrackBounds, PlacementThicknessAndInsets) {
  Bounds b{10, 20, 200, 100};
  struct Case {
    u8 axis, placement;
    f32 start, corner, end;
    Bounds want;
  } cases[] = {
      {AxisY, 0, 0, 0, 0, {200, 20, 10, 100}},                       // right
      {AxisY, ScrollbarVerticalLeft, 0, 0, 0, {10, 20, 10, 100}},    // left
      {AxisX, 0, 5, 10, 7, {15, 110, 178, 10}},                      // bottom, corner at the right end
      {AxisX, ScrollbarVerticalLeft, 5, 10, 7, {25, 110, 178, 10}},  // the corner moves the start
      {AxisX, ScrollbarHorizontalTop, 0, 0, 0, {10, 20, 200, 10}},   // top
      {AxisX, 0, 150, 40, 40, {160, 110, 0, 10}},                    // insets longer than the bar
  };
  for (const Case& c : cases) {
    Bounds r = ScrollbarTrackBounds(b, c.axis, c.placement, 10, c.start, c.corner, c.end);
    EXPECT_FLOAT_EQ(r.x, c.want.x) << int(c.axis) << " " << int(c.placement);
    EXPECT_FLOAT_EQ(r.y, c.want.y) << int(c.axis) << " " << int(c.placement);
    EXPECT_FLOAT_EQ(r.w, c.want.w) << int(c.axis) << " " << int(c.placement);
    EXPECT_FLOAT_EQ(r.h, c.want.h) << int(c.axis) << " " << int(c.placement);
  }
}

TEST(ScrollbarPrepaintAxis, ThumbRectanglesInsideTheBar) {
  ScrollbarThumbStyle none;
  // A 16-wide vertical bar at x 84 over 100 points: a 50-point thumb (viewport 100, content 200),
  // painted 42 long between 4-point insets, 6 thick and 4 from the right edge.
  ScrollbarPrepaint p = ScrollbarPrepaintAxis(AxisY, Bounds{84, 0, 16, 100}, 100, 100, 200, none, 100, 0);
  ASSERT_TRUE(p.visible);
  EXPECT_FLOAT_EQ(p.thumb.x, 90);
  EXPECT_FLOAT_EQ(p.thumb.w, 6);
  EXPECT_FLOAT_EQ(p.thumb.y, 54);  // 4 + all of the run of 50
  EXPECT_FLOAT_EQ(p.thumb.h, 42);
  EXPECT_FLOAT_EQ(p.hit.x, 80);
  EXPECT_FLOAT_EQ(p.hit.w, 16);
  EXPECT_FLOAT_EQ(p.thumb_length, 42);
  EXPECT_FLOAT_EQ(p.cross_size, 16);
  EXPECT_EQ(p.thumb_background.color, RgbaBlack());
  EXPECT_EQ(p.factor_a, 1);

  ScrollbarThumbStyle styled;
  styled.thickness = 8, styled.has_thickness = true;
  styled.inset = 2, styled.has_inset = true;
  styled.radius = 20, styled.has_radius = true;
  styled.background = BackgroundSolidOf(RgbaHex(0x336699)), styled.has_background = true;
  ScrollbarPrepaint h =
      ScrollbarPrepaintAxis(AxisX, Bounds{0, 0, 100, 16}, 0, 100, 400, styled, 0, ScrollbarHorizontalTop);
  ASSERT_TRUE(h.visible);
  EXPECT_FLOAT_EQ(h.thumb.y, 2);
  EXPECT_FLOAT_EQ(h.thumb.h, 8);
  EXPECT_FLOAT_EQ(h.thumb.x, 2);
  EXPECT_FLOAT_EQ(h.thumb.w, 44);      // 48 minimum less 2 at each end
  EXPECT_FLOAT_EQ(h.thumb_radius, 4);  // half the thumb's smaller side
  EXPECT_EQ(h.thumb_background.color, RgbaHex(0x336699));
}

TEST(ScrollbarPrepaintAxis, NoThumbWhenNothingScrollsOrSizesAreBroken) {
  ScrollbarThumbStyle none;
  struct Case {
    Bounds b;
    f32 track, content, viewport;
  } cases[] = {
      {{0, 0, 16, 100}, 100, 100, 100},  // content equal to the viewport
      {{0, 0, 16, 100}, 100, 80, 0},     // viewport from the track, content shorter
      {{0, 0, 16, 0}, 100, 400, 100},    // a bar with no length
      {{0, 0, 16, 100}, 0, 400, 100},    // no track
      {{0, 0, 16, 100}, 100, kNaN, 100}, {{0, 0, 16, 100}, 100, 400, kInf}, {{0, 0, 16, 100}, 100, -400, 100},
  };
  for (const Case& c : cases) {
    ScrollbarPrepaint p = ScrollbarPrepaintAxis(AxisY, c.b, 0, c.track, c.content, none, c.viewport, 0);
    EXPECT_FALSE(p.visible) << c.track << " " << c.content << " " << c.viewport;
    EXPECT_EQ(p.thumb_length, 0);
  }
}

}  // namespace scrollbar_geometry_test
}  // namespace vorn
