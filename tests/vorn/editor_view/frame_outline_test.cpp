// Range-decoration outlines: the traced points of one and of two stepped rows (worked by hand),
// pixel snapping at 1x and 2x for odd and even stroke widths, padding and the content clamp.

#include "vorn/editor_view/frame_outline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

// Corners go in as top left, top right, bottom left, bottom right, with y growing downwards.
RangeCorners Row(f32 l, f32 t, f32 r, f32 b) { return RangeCorners{{l, t}, {r, t}, {l, b}, {r, b}}; }

// Coordinates are cut to whole numbers, so this only suits cases whose corners are integers.
std::string Points(const base::Vec<base::PointF>& v) {
  std::string s;
  for (const base::PointF& p : v) s += "(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
  return s;
}

TEST(FrameOutline, TracesOneRowAndTwoSteppedRows) {
  struct Case {
    const char* what;
    std::vector<RangeCorners> rows;
    std::string points;
  };
  // The path runs down the right edges, then back up the left ones, and ends on its first point.
  // In the second case it steps from (80,10) in to (50,10), and on the way up from (0,10) out to
  // (30,10).
  const Case cases[] = {
      {"one row", {Row(10, 20, 50, 40)}, "(10,20)(50,20)(50,40)(10,40)(10,20)"},
      {"a row above a row further left",
       {Row(30, 0, 80, 10), Row(0, 10, 50, 20)},
       "(30,0)(80,0)(80,10)(50,10)(50,20)(0,20)(0,10)(30,10)(30,0)"},
      {"three rows of equal edges keep their repeated points",
       {Row(0, 0, 10, 5), Row(0, 5, 10, 10), Row(0, 10, 10, 15)},
       "(0,0)(10,0)(10,5)(10,5)(10,10)(10,10)(10,10)(10,15)(0,15)(0,10)(0,10)(0,5)(0,5)(0,5)(0,0)"},
  };
  for (const Case& c : cases) {
    base::Vec<base::PointF> out;
    out.Append(base::PointF{-1, -1});  // appended after what is there
    int n = FrameOutlinePoints(c.rows.data(), int(c.rows.size()), &out);
    // The return value counts only the points this call added, so the seed is left out here and
    // removed before the comparison.
    EXPECT_EQ(n, out.len - 1) << c.what;
    out.RemoveAt(0);
    EXPECT_EQ(Points(out), c.points) << c.what;
  }
  base::Vec<base::PointF> out;
  RangeCorners one = Row(0, 0, 1, 1);
  // Missing rows, a zero count or no output vector each add nothing and answer 0.
  EXPECT_EQ(FrameOutlinePoints(nullptr, 1, &out), 0);
  EXPECT_EQ(FrameOutlinePoints(&one, 0, &out), 0);
  EXPECT_EQ(FrameOutlinePoints(&one, 1, nullptr), 0);
}

TEST(FrameOutline, SnapsToPixelCentresOrEdges) {
  struct Case {
    const char* what;
    f32 line, scale, in, out, width;
  };
  // Worked in device pixels: at 2x, 10.3 is 20.6. A stroke 2 pixels wide goes to the edge at 21,
  // or 10.5 points; one 1 pixel wide goes to the centre at 20.5, or 10.25. The width comes back in
  // points.
  const Case cases[] = {
      {"2x, 1-point line: 2 device pixels, edges", 1, 2, 10.3f, 10.5f, 1},
      {"2x, half-point line: 1 device pixel, centres", 0.5f, 2, 10.3f, 10.25f, 0.5f},
      {"1x, 1-point line: centres", 1, 1, 10.3f, 10.5f, 1},
      {"1x, 2-point line: edges", 2, 1, 10.6f, 11, 2},
      {"a hairline is still one device pixel", 0.1f, 1, 3.2f, 3.5f, 1},
      {"no known scale counts as 1x", 1, 0, 10.3f, 10.5f, 1},
  };
  for (const Case& c : cases) {
    base::PointF p{c.in, c.in};
    EXPECT_FLOAT_EQ(SnapFrameOutline(&p, 1, c.line, c.scale), c.width) << c.what;
    EXPECT_FLOAT_EQ(p.x, c.out) << c.what;
    EXPECT_FLOAT_EQ(p.y, c.out) << c.what;
  }
  EXPECT_FLOAT_EQ(SnapFrameOutline(nullptr, 0, 1, 2), 1) << "the width also without points";
}

TEST(FrameOutline, PaddingAndTheContentClamp) {
  RangeCorners r = Row(10, 20, 50, 40);
  // Padding widens the row sideways only; top and bottom keep their y, so stacked rows still meet.
  PadFrameCorners(&r, 1, 1);
  EXPECT_EQ(r.top_left.x, 9);
  EXPECT_EQ(r.bottom_left.x, 9);
  EXPECT_EQ(r.top_right.x, 51);
  EXPECT_EQ(r.bottom_right.x, 51);
  EXPECT_EQ(r.top_left.y, 20);
  EXPECT_EQ(r.bottom_right.y, 40);
  struct Case {
    const char* what;
    Bounds mask;
    f32 in, out;
  };
  // Half the width of 2 keeps the stroke inside: x stays within 100 + 1 and 300 - 1. In the mask 1
  // wide the upper limit, 100, falls below the lower, 101, and the lower wins.
  const Case cases[] = {
      {"left of the mask", {100, 0, 200, 10}, 20, 101},
      {"right of the mask", {100, 0, 200, 10}, 400, 299},
      {"inside", {100, 0, 200, 10}, 150, 150},
      {"a mask narrower than the line: its x plus half the width", {100, 0, 1, 10}, 400, 101},
  };
  for (const Case& c : cases) {
    // A y of 7 already lies inside each mask, so only x can move.
    base::PointF p{c.in, 7};
    ClampFrameToContentMask(&p, 1, 2, c.mask);
    EXPECT_EQ(p.x, c.out) << c.what;
    EXPECT_EQ(p.y, 7) << c.what;
  }
}

}  // namespace
}  // namespace vorn
