// The liquid surface: column counts (and the bounds that keep a refined width from allocating
// without limit), the first advance, the longest simulated gap, when levels strike, the pinned
// end columns, the dropping of surfaces left behind by a resize, and the geometry of the points
// and ribbon against hand-worked values.
#include "vorn/component/liquid_surfaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "vorn/component/speech_level_meter.h"

namespace liquid_surfaces_test {

using namespace vorn;
using namespace vorn::component;

// Appends completed windows of the given levels to a meter's history, as the meter would.
void Windows(LevelMeter* m, std::initializer_list<f32> levels) {
  for (f32 level : levels) {
    m->ring[(m->ringStart + m->ringCount) % kLevelHistory] = level;
    m->ringCount++;
    m->windows++;
  }
}

u32 XorShift(u32 x) {
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return x;
}

// How many strikes moved the generator from the seed to `rng`; -1 past 64.
int StrikesSince(u32 rng) {
  u32 x = kLiquidRngSeed;
  for (int n = 0; n <= 64; n++, x = XorShift(x))
    if (x == rng) return n;
  return -1;
}

TEST(LiquidSurface, ColumnsPerWidthStayBetween16And4096) {
  const f32 inf = std::numeric_limits<f32>::infinity(), nan = std::numeric_limits<f32>::quiet_NaN();
  struct Case {
    f32 width;
    u32 columns;
  } cases[] = {{300, 100},    {50, 16},     {0, 16},  {48, 16},   {51, 17},  {302.9f, 100}, {12288, 4096},
               {12300, 4096}, {3e9f, 4096}, {-5, 16}, {-inf, 16}, {inf, 16}, {nan, 16}};
  for (const Case& c : cases) EXPECT_EQ(LiquidSurfaceColumnsFor(c.width), c.columns) << c.width;

  // A surface refined to three billion points wide holds 4096 columns, not a billion.
  LiquidSurface s;
  s.Advance(1, 3e9f, nullptr);
  EXPECT_EQ(s.columns, 4096u);
  s.Advance(1.01, nan, nullptr);
  EXPECT_EQ(s.columns, 16u);
  s.Free();
  EXPECT_EQ(s.columns, 0u);
  EXPECT_EQ(s.heights, nullptr);
}

TEST(LiquidSurface, TheFirstAdvanceOnlySizesTheArrays) {
  LevelMeter m;
  Windows(&m, {0.6f});
  LiquidSurface s;
  s.Advance(2.0, 300, &m);
  ASSERT_EQ(s.columns, 100u);
  EXPECT_EQ(s.lastTime, 2.0);
  EXPECT_EQ(s.energy, 0);  // dt 0: the level has not been followed yet
  EXPECT_EQ(s.phase, 0);
  for (u32 i = 0; i < s.columns; i++) EXPECT_EQ(s.heights[i], 0) << i;
  // The next frame moves it.
  s.Advance(2.016, 300, &m);
  f32 moved = 0;
  for (u32 i = 0; i < s.columns; i++) moved += std::fabs(s.heights[i]);
  EXPECT_GT(moved, 0);
  EXPECT_GT(s.energy, 0);
  s.Free();
}

// A struck surface then left alone: a 200 ms gap moves it exactly as a 50 ms gap does, and as
// twelve sub-steps of 50/12 ms taken one frame at a time.
TEST(LiquidSurface, AGapOver50msIsSimulatedAs50msInTwelveSteps) {
  LevelMeter m;
  Windows(&m, {0.5f});
  LiquidSurface longGap, shortGap, steps;
  for (LiquidSurface* s : {&longGap, &shortGap, &steps}) s->Advance(1.0, 300, &m);
  longGap.Advance(1.2, 300, nullptr);
  shortGap.Advance(1.05, 300, nullptr);
  for (int k = 1; k <= 12; k++) steps.Advance(1.0 + 0.05 * k / 12, 300, nullptr);
  ASSERT_EQ(longGap.columns, 100u);
  f32 moved = 0;
  for (u32 i = 0; i < 100; i++) {
    EXPECT_EQ(longGap.heights[i], shortGap.heights[i]) << i;
    EXPECT_EQ(longGap.velocities[i], shortGap.velocities[i]) << i;
    EXPECT_NEAR(longGap.heights[i], steps.heights[i], 1e-5f) << i;
    moved += std::fabs(longGap.heights[i]);
  }
  EXPECT_GT(moved, 0.01f);
  // The centre drive's phase advanced by 50 ms at 3.2 turns per second.
  EXPECT_NEAR(longGap.phase, 0.05 * 2 * M_PI * 3.2, 1e-4);
  EXPECT_EQ(longGap.lastTime, 1.2);
  for (LiquidSurface* s : {&longGap, &shortGap, &steps}) s->Free();
}

TEST(LiquidSurface, StrikesComeFromBurstsOfLoudness) {
  struct Step {
    f32 level;
    int strikes;  // in all, after this window
    const char* why;
  } script[] = {
      {0.0f, 0, "silence"},
      {0.17f, 0, "below 0.18 after silence"},
      {0.2f, 1, "0.2 after silence"},
      {0.2f, 1, "a steady level"},
      {0.3f, 1, "a rise of 0.1"},
      {0.46f, 2, "a rise of 0.16"},
      {0.1f, 2, "falling, still at least 0.09: the burst goes on"},
      {0.2f, 2, "0.2 within the burst, a rise of 0.1"},
      {0.05f, 2, "below 0.09 ends the burst"},
      {0.18f, 3, "0.18 after the burst ended"},
  };
  LevelMeter m;
  LiquidSurface s;
  f64 t = 1;
  for (const Step& step : script) {
    Windows(&m, {step.level});
    s.Advance(t += 0.08, 300, &m);
    EXPECT_EQ(StrikesSince(s.rng), step.strikes) << step.why;
  }
  EXPECT_TRUE(s.inBurst);
  s.Free();
}

TEST(LiquidSurface, AStrikeSpreadsOverNineColumnsAtItsRandomPlace) {
  LevelMeter m;
  Windows(&m, {0.2f});
  LiquidSurface s;
  s.Advance(1, 300, &m);  // dt 0: the strike's velocities alone
  // The first xorshift32 of the seed is 1359758873: 1359758873 / 2^32 x 0.76 + 0.12 = 0.36061,
  // of 99 spans is column 35.
  EXPECT_EQ(s.rng, 1359758873u);
  const f32 weights[5] = {1, 0.8187308f, 0.44932896f, 0.1652989f, 0.0407622f};
  for (u32 i = 0; i < s.columns; i++) {
    int d = int(i) - 35;
    f32 want = d >= -4 && d <= 4 ? -1.8f * weights[d < 0 ? -d : d] : 0.0f;
    EXPECT_FLOAT_EQ(s.velocities[i], want) << i;
  }
  s.Free();
}

TEST(LiquidSurface, SeveralNewWindowsAreTakenOldestFirstAndAResetMeterGivesNone) {
  LevelMeter m;
  LiquidSurface s;
  s.Advance(1, 300, &m);
  Windows(&m, {0.3f, 0.02f, 0.3f, 0.3f});  // strike, end, strike, steady
  s.Advance(1.02, 300, &m);
  EXPECT_EQ(StrikesSince(s.rng), 2);
  EXPECT_EQ(s.seenWindows, 4u);
  EXPECT_FLOAT_EQ(s.prevLevel, 0.3f);
  // A session reset the meter: its count fell, nothing is new.
  m.Reset(16000, 1);
  s.Advance(1.04, 300, &m);
  EXPECT_EQ(StrikesSince(s.rng), 2);
  EXPECT_EQ(s.seenWindows, 0u);
  s.Free();
}

TEST(LiquidSurface, TheEndColumnsStayAtRest) {
  LevelMeter m;
  LiquidSurface s;
  f64 t = 0;
  for (int frame = 0; frame < 300; frame++) {
    if (frame % 5 == 0) Windows(&m, {frame % 10 == 0 ? 0.9f : 0.0f});
    s.Advance(t += 0.016, 48, &m);
    ASSERT_EQ(s.columns, 16u);
    ASSERT_EQ(s.heights[0], 0) << frame;
    ASSERT_EQ(s.heights[15], 0) << frame;
    for (u32 i = 0; i < 16; i++) ASSERT_TRUE(std::isfinite(s.heights[i])) << frame << " " << i;
  }
  f32 inner = 0;
  for (u32 i = 1; i < 15; i++) inner += std::fabs(s.heights[i]);
  EXPECT_GT(inner, 0);
  s.Free();
}

TEST(LiquidSurfaces, ASurfaceLeftBehindByAResizeIsDroppedAfterHalfASecond) {
  LevelMeter m;
  LiquidSurfaces all;
  int n = -1;
  EXPECT_EQ(all.Heights(300, &n), nullptr);
  EXPECT_EQ(n, 0);
  all.Advance(10.0, 300, &m);
  ASSERT_EQ(all.count, 1);
  EXPECT_NE(all.Heights(300, &n), nullptr);
  EXPECT_EQ(n, 100);
  EXPECT_NE(all.Heights(301, &n), nullptr);  // the same column count
  all.Advance(10.3, 150, &m);                // resized: a second surface, the first kept
  EXPECT_EQ(all.count, 2);
  EXPECT_NE(all.Heights(150, &n), nullptr);
  EXPECT_EQ(n, 50);
  all.Advance(10.49, 150, &m);  // the first is 0.49 s old: kept
  EXPECT_EQ(all.count, 2);
  all.Advance(9.0, 150, &m);  // the clock went back: kept
  EXPECT_EQ(all.count, 2);
  all.Advance(10.6, 150, &m);  // 0.6 s without an advance while another width is drawn
  EXPECT_EQ(all.count, 1);
  EXPECT_EQ(all.Heights(300, &n), nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_NE(all.Heights(150, &n), nullptr);
  // Drawn at its own width again, an old surface is not dropped but advanced.
  all.Advance(20.0, 150, &m);
  EXPECT_EQ(all.count, 1);
  EXPECT_EQ(all.items[0]->lastTime, 20.0);
  for (f32 w : {60.f, 90.f, 120.f, 180.f, 210.f}) all.Advance(20.1, w, &m);  // past the first capacity of 4
  EXPECT_EQ(all.count, 6);
  EXPECT_EQ(all.capacity, 8);
  all.Free();
  EXPECT_EQ(all.count, 0);
  EXPECT_EQ(all.items, nullptr);
  EXPECT_EQ(all.Heights(150, &n), nullptr);
}

TEST(SpeechSurfaceGeometry, StillHeightsAreAWavePacket) {
  f32 h[kSpeechStillPoints];
  SpeechStillHeights(1, h);
  struct Case {
    int i;
    f32 value;
  } cases[] = {{0, 0}, {31, 0.8923905f}, {32, 0.8923905f}, {40, -0.3833554f}, {63, 0}};
  for (const Case& c : cases) EXPECT_NEAR(h[c.i], c.value, 1e-5f) << c.i;
  SpeechStillHeights(0.5f, h);
  EXPECT_NEAR(h[31], 0.4461952f, 1e-5f);
}

TEST(SpeechSurfaceGeometry, TheEdgeTaperPinsBothSides) {
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  struct Case {
    f32 x, taper;
  } cases[] = {{0, 0}, {1, 0}, {0.5f, 1}, {0.25f, 0.8857675f}, {0.75f, 0.8857675f}, {-1, 0}, {2, 0}, {nan, 0}};
  for (const Case& c : cases) EXPECT_NEAR(SpeechEdgeTaper(c.x), c.taper, 1e-4f) << c.x;
}

TEST(SpeechSurfaceGeometry, PointsFollowTheHeightsInsideTheBounds) {
  Bounds b{10, 20, 90, 40};
  const f32 heights[3] = {0, 1, 0};
  base::PointF p[40];
  ASSERT_EQ(SpeechSurfacePoints(b, heights, 3, p, 40), 3);
  EXPECT_FLOAT_EQ(p[0].x, 10);
  EXPECT_FLOAT_EQ(p[0].y, 40);
  EXPECT_FLOAT_EQ(p[1].x, 55);
  EXPECT_NEAR(p[1].y, 54.873908f, 1e-4f);  // 40 + 0.42 x 40 x tanh(1.4)
  EXPECT_FLOAT_EQ(p[2].x, 100);
  EXPECT_NEAR(p[2].y, 40, 1e-4f);

  // No heights: 32 flat points across.
  ASSERT_EQ(SpeechSurfacePoints(b, nullptr, 0, p, 40), 32);
  for (int i = 0; i < 32; i++) {
    EXPECT_FLOAT_EQ(p[i].x, 10 + 90.0f * i / 31) << i;
    EXPECT_FLOAT_EQ(p[i].y, 40) << i;
  }
  // One height still spans the bounds with two points; a capacity cuts the count.
  const f32 one[1] = {0.5f};
  ASSERT_EQ(SpeechSurfacePoints(b, one, 1, p, 40), 2);
  EXPECT_FLOAT_EQ(p[1].x, 100);
  EXPECT_EQ(SpeechSurfacePoints(b, heights, 3, p, 2), 2);
  EXPECT_EQ(SpeechSurfacePoints(b, heights, 3, p, 0), 0);
  EXPECT_EQ(SpeechSurfacePoints(b, heights, 3, nullptr, 4), 0);
}

TEST(SpeechSurfaceGeometry, TheRibbonIsThickestInTheMiddle) {
  const base::PointF flat[3] = {{0, 0}, {10, 0}, {20, 0}};
  base::PointF lo[3], up[3];
  SpeechSurfaceRibbon(flat, 3, 4, lo, up);
  struct Case {
    int i;
    f32 x, loY, upY;
  } cases[] = {{0, 0, -0.5f, 0.5f}, {1, 10, -2, 2}, {2, 20, -0.5f, 0.5f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(lo[c.i].x, c.x, 1e-5f) << c.i;
    EXPECT_NEAR(up[c.i].x, c.x, 1e-5f) << c.i;
    EXPECT_NEAR(lo[c.i].y, c.loY, 1e-5f) << c.i;
    EXPECT_NEAR(up[c.i].y, c.upY, 1e-5f) << c.i;
  }
  // Along a downward line the normal points left: the lower edge lies right of it.
  const base::PointF down[2] = {{5, 0}, {5, 10}};
  SpeechSurfaceRibbon(down, 2, 8, lo, up);
  EXPECT_FLOAT_EQ(lo[0].x, 6);  // 8 x 0.25 x 0.5 at an end
  EXPECT_FLOAT_EQ(up[0].x, 4);
  EXPECT_FLOAT_EQ(lo[0].y, 0);
  // A single point has no tangent: both edges sit on it.
  const base::PointF single[1] = {{3, 4}};
  SpeechSurfaceRibbon(single, 1, 8, lo, up);
  EXPECT_FLOAT_EQ(lo[0].x, 3);
  EXPECT_FLOAT_EQ(up[0].y, 4);
}

}  // namespace liquid_surfaces_test
