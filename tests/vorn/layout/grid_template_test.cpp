// Grid templates: explicit grid sizes worked by hand from the repeat-to-fill rules, definite
// track values and cycled implicit tracks.
#include <gtest/gtest.h>

#include <math.h>

#include "grid_test_util.h"

using namespace taffy;
using namespace gridtest;

namespace {

// Feeds small templates to the functions that turn a style into tracks and compares the results
// with hand-computed numbers. A table of ExplicitCase rows goes through GridExplicitSizeForTest,
// which reports how often the automatic repeat runs and how many explicit tracks result. The later
// tests cover the choice of axis, the pixel value of a single track and the list built for
// implicit tracks. Templates are assembled by a GridStore, where repeat kinds 0 and 1 are the
// automatic ones and kind 2 carries its own count.
struct ExplicitCase {
  const char* what;
  std::vector<GridTemplateComponent> columns;
  float gap;
  float size;
  bool fit;
  uint16_t repetitions, explicitCount;
};

TEST(GridTemplate, ExplicitSizeOfEachTemplate) {
  GridStore g;
  // One track more than the limit of 10000, so the expected count shows the clamp.
  std::vector<GridTemplateComponent> many(10001, g.Single(Track(GPx(5))));
  // With 100px tracks and a gap of 10, three repetitions take 3 x 100 + 2 x 10 = 320 and four take
  // 430. In 350 the fit flag therefore gives 3 and its absence 4, while a size of exactly 320
  // gives 3 either way. Templates that cannot be combined with an automatic repeat count as no
  // explicit tracks, hence the 0, 0 rows. An overflowing size still yields one repetition, but the
  // track limit can push that down to 0.
  ExplicitCase cases[] = {
      {"auto-fill 100 with gap 10 in 350, largest that fits", {g.Repeat(0, 0, {Track(GPx(100))})}, 10, 350, true, 3, 3},
      {"the same, smallest that fills", {g.Repeat(0, 0, {Track(GPx(100))})}, 10, 350, false, 4, 4},
      {"an exact fit needs no extra repetition", {g.Repeat(0, 0, {Track(GPx(100))})}, 10, 320, false, 3, 3},
      {"0px tracks without gap: only the line limit", {g.Repeat(0, 0, {Track(GPx(0))})}, 0, 350, true, 10000, 10000},
      {"auto-fill beside an auto track",
       {g.Single(AutoTrack()), g.Repeat(0, 0, {Track(GPx(100))})},
       0,
       350,
       true,
       0,
       0},
      {"two auto repeats", {g.Repeat(0, 0, {Track(GPx(10))}), g.Repeat(1, 0, {Track(GPx(10))})}, 0, 350, true, 0, 0},
      {"a repeat without tracks", {g.Single(Track(GPx(10))), g.Repeat(2, 3, {})}, 0, 350, true, 0, 0},
      {"10001 single tracks", many, 0, 350, true, 0, 10000},
      {"counted repeat with singles",
       {g.Single(Track(GPx(10))), g.Repeat(2, 3, {Track(GPx(1)), Track(GPx(2))})},
       0,
       350,
       true,
       0,
       7},
      {"unknown size: one repetition",
       {g.Single(Track(GPx(100))), g.Repeat(1, 0, {Track(GPx(50))})},
       0,
       Unset(),
       true,
       1,
       2},
      {"fixed tracks already overflow: one repetition",
       {g.Single(Track(GPx(300))), g.Repeat(0, 0, {Track(GPx(100))})},
       0,
       350,
       true,
       1,
       2},
      {"percentage tracks resolve against the size", {g.Repeat(0, 0, {Track(GPct(0.25f))})}, 0, 400, true, 4, 4},
      {"fixed space and gaps before the repeat",  // first = 50 + 100 + 10, U = 110: q = 1
       {g.Single(Track(GPx(50))), g.Repeat(0, 0, {Track(GPx(100))})},
       10,
       350,
       true,
       2,
       3},
      {"a minimum alone makes a track fixed",
       {g.Repeat(0, 0, {Track(GPx(40), CompactLength::Fr(1))})},
       0,
       100,
       true,
       2,
       2},
      {"10000 tracks before the repeat leave no room",
       {g.Repeat(2, 10000, {Track(GPx(1))}), g.Repeat(0, 0, {Track(GPx(10))})},
       0,
       350,
       true,
       0,
       10000},
      {"9998 tracks before: the repeat fits twice at most",
       {g.Repeat(2, 9998, {Track(GPx(0))}), g.Repeat(0, 0, {Track(GPx(0))})},
       0,
       350,
       true,
       2,
       10000},
      {"empty template", {}, 0, 350, true, 0, 0},
  };
  for (const ExplicitCase& c : cases) {
    Style s;
    s.gridTemplateColumns = g.Template(c.columns);
    s.gap.width = GPx(c.gap);
    // No case expects 99, so an output that was never written fails the comparison, even in the
    // rows that expect 0.
    uint16_t reps = 99, count = 99;
    GridExplicitSizeForTest(s, c.size, c.fit, AbsoluteAxis::Horizontal, {}, &reps, &count);
    EXPECT_EQ(reps, c.repetitions) << c.what;
    EXPECT_EQ(count, c.explicitCount) << c.what;
  }
}

TEST(GridTemplate, RowsUseTheRowTemplateAndRowGap) {
  GridStore g;
  Style s;
  s.gridTemplateRows = g.Template({g.Repeat(1, 0, {Track(GPx(100))})});
  s.gap.height = GPx(10);
  // If this gap were used, a second row would need 100 + 500 + 100 = 700 and the count would drop
  // to 1. With the row gap of 10, three rows take 320 of the 350.
  s.gap.width = GPx(500);  // the column gap must not count
  s.gridTemplateColumns = g.Template({g.Single(Track(GPx(1)))});
  uint16_t reps = 0, count = 0;
  GridExplicitSizeForTest(s, 350, true, AbsoluteAxis::Vertical, {}, &reps, &count);
  EXPECT_EQ(reps, 3);
  EXPECT_EQ(count, 3);
  // The same variables are reused, so this call must replace both 3s. A template without an
  // automatic repeat reports 0 repetitions but still counts its single track.
  GridExplicitSizeForTest(s, 350, true, AbsoluteAxis::Horizontal, {}, &reps, &count);
  EXPECT_EQ(reps, 0);
  EXPECT_EQ(count, 1);
}

// Ignores the first two arguments, so the result depends on the basis alone: 100 gives 50,
// whichever calc value is resolved.
float HalfBasis(uint64_t, void*, float basis) { return basis * 0.5f; }

TEST(GridTemplate, TrackDefiniteValue) {
  CalcResolver none;
  CalcResolver half{HalfBasis, nullptr};
  CompactLength calc = CompactLength::Calc(0x1000);
  struct {
    TrackSizingFunction f;
    float size;
    CalcResolver calc;
    float want;
  } cases[] = {
      {Track(GPx(20), GPct(0.5f)), 100, none, 50},             // both set: the larger
      {Track(GPx(80), GPct(0.5f)), 100, none, 80},             // the minimum may be larger
      {Track(GPx(20), GPct(0.5f)), Unset(), none, 20},         // the percentage needs a size
      {Track(CompactLength::Auto(), GPx(30)), 100, none, 30},  // only the maximum
      {Track(CompactLength::Auto(), CompactLength::Fr(1)), 100, none, 0},
      {Track(calc, calc), 100, none, 0},  // no resolver function: 0
      {Track(calc, calc), 100, half, 50},
      {Track(calc, calc), Unset(), half, 0},
  };
  for (auto& c : cases) EXPECT_FLOAT_EQ(TrackDefiniteValue(c.f, c.size, c.calc), c.want);
}

TEST(GridTemplate, CycledImplicitTracksStartAtTheGivenIndex) {
  GridStore g;
  Slice<TrackSizingFunction> autos = g.Tracks({Track(GPx(1)), Track(GPx(2))});
  GridTrackList list;
  // Starting at index 1 of {1, 2} and wrapping round gives 2, 1, 2. Each track is followed by its
  // gutter and there is no leading one, so tracks sit at even indexes here and three of them make
  // six entries.
  CreateCycledImplicitTracks(&list, 3, autos, 1, GPx(7));
  ASSERT_EQ(list.len, 6);
  float want[] = {2, 1, 2};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(list[2 * i].kind, 0);
    EXPECT_EQ(list[2 * i].max_track_sizing_function.Number(), want[i]);
    EXPECT_EQ(list[2 * i + 1].kind, 1);
    EXPECT_TRUE(list[2 * i + 1].min_track_sizing_function == GPx(7));
    EXPECT_EQ(list[2 * i].fit_content_limit, INFINITY);
  }
  GridTrackList bare;
  // With no sizes to cycle through, the tracks fall back to auto and the index is not used to read
  // the empty slice.
  CreateCycledImplicitTracks(&bare, 2, {}, 0, GPx(0));
  ASSERT_EQ(bare.len, 4);
  EXPECT_TRUE(bare[0].min_track_sizing_function.IsAuto());
  EXPECT_TRUE(bare[2].max_track_sizing_function.IsAuto());
}

}  // namespace
