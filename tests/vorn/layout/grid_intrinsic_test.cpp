// Intrinsic track sizes worked by hand, with contributions given through the item caches so
// that nothing is measured: single-track items, fit-content limits, spanning items past a
// gutter, the flex share of a spanning item and the 0.01 tolerance.
#include <gtest/gtest.h>

#include <math.h>

#include "grid_test_util.h"

using namespace taffy;
using namespace gridtest;

namespace {

struct Intrinsics : ::testing::Test {
  TaffyTree tree;
  GridTrackList tracks, other;
  Intrinsics() { tree.Init(0); }
  ~Intrinsics() override { tree.Free(); }

  // Tracks as track sizing leaves them before the intrinsic step.
  void Tracks(std::vector<TrackSizingFunction> list, float gap = 0) {
    tracks.Clear();
    PushGridGutter(&tracks, GPx(gap));
    for (auto& t : list) {
      PushGridTrack(&tracks, t.min, t.max);
      PushGridGutter(&tracks, GPx(gap));
    }
    CollapseGridTrack(&tracks[0]);
    CollapseGridTrack(&tracks.Last());
    for (GridTrack& t : tracks) {
      float lo = t.min_track_sizing_function.Resolve(Unset(), {});
      float hi = t.max_track_sizing_function.Resolve(Unset(), {});
      t.base_size = IsSet(lo) ? lo : 0;
      t.growth_limit = IsSet(hi) ? hi : INFINITY;
      CompactLength max = t.max_track_sizing_function;
      t.fit_content_limit = max.Class() == kTagFitContentLength ? max.Number() : INFINITY;
    }
  }
  // An item over columns [c0, c1) whose contributions are already known.
  GridItem Item(int16_t c0, int16_t c1, float minContent, float maxContent, float minimum) {
    GridItem it;
    it.column = {c0, c1};
    it.column_indexes[0] = (uint16_t)(2 * c0);
    it.column_indexes[1] = (uint16_t)(2 * c1);
    it.margin = {GPx(0), GPx(0), GPx(0), GPx(0)};
    it.has_available_space_cache = true;
    it.min_content_contribution_cache[0] = minContent;
    it.max_content_contribution_cache[0] = maxContent;
    it.minimum_contribution_cache[0] = minimum;
    for (int i = it.column_indexes[0] + 1; i < it.column_indexes[1]; i++) {
      const GridTrack& t = tracks[i];
      it.crosses_flexible_column = it.crosses_flexible_column || TrackKindIsFlexible(t.max_track_sizing_function);
      it.crosses_intrinsic_column = it.crosses_intrinsic_column || TrackKindIsIntrinsic(t.min_track_sizing_function) ||
                                    TrackKindIsIntrinsic(t.max_track_sizing_function);
    }
    return it;
  }
  void Resolve(std::vector<GridItem> items, AvailableSpace space) {
    IntrinsicSizeMeasurer m{&tree, &other, TrackSizeEstimate::BaseSize, AbstractAxis::Inline, {Unset(), Unset()}};
    ResolveIntrinsicTrackSizes(m, tracks, items.data(), (int)items.size(), space);
  }
};

TEST_F(Intrinsics, SingleAutoColumnTakesMinAndMaxContent) {
  Tracks({AutoTrack()});
  Resolve({Item(0, 1, 50, 120, 0)}, AvailableSpace::MaxContent());
  EXPECT_FLOAT_EQ(tracks[1].base_size, 50);
  EXPECT_FLOAT_EQ(tracks[1].growth_limit, 120);
  // Under a definite space the base is the minimum contribution.
  Tracks({AutoTrack()});
  Resolve({Item(0, 1, 50, 120, 20)}, AvailableSpace::Definite(500));
  EXPECT_FLOAT_EQ(tracks[1].base_size, 20);
}

TEST_F(Intrinsics, FitContentGrowthKeepsTheMinContentFloorUnlessItScrolls) {
  Tracks({Track(CompactLength::Auto(), CompactLength::FitContentLength(80))});
  Resolve({Item(0, 1, 100, 120, 0)}, AvailableSpace::Definite(500));
  EXPECT_FLOAT_EQ(tracks[1].growth_limit, 100);
  Tracks({Track(CompactLength::Auto(), CompactLength::FitContentLength(80))});
  GridItem scrolling = Item(0, 1, 100, 120, 0);
  scrolling.overflow.x = Overflow::Hidden;
  Resolve({scrolling}, AvailableSpace::Definite(500));
  EXPECT_FLOAT_EQ(tracks[1].growth_limit, 80);
}

TEST_F(Intrinsics, SpanningItemSharesPastTheGutter) {
  Tracks({AutoTrack(), AutoTrack()}, 10);
  Resolve({Item(0, 2, 0, 0, 110)}, AvailableSpace::Definite(500));
  EXPECT_FLOAT_EQ(tracks[1].base_size, 50);
  EXPECT_FLOAT_EQ(tracks[2].base_size, 10);  // the gutter is not affected
  EXPECT_FLOAT_EQ(tracks[3].base_size, 50);
}

TEST_F(Intrinsics, FlexBatchAsksOnlyForItsShare) {
  Tracks({Track(GPx(100)), Track(CompactLength::Auto(), CompactLength::Fr(0.5f))});
  Resolve({Item(0, 2, 300, 300, 10)}, AvailableSpace::MinContent());
  // Space = max(10, 100 + 0.5 x (300 - 100)) = 200; the fr track takes what the 100px leaves.
  EXPECT_FLOAT_EQ(tracks[3].base_size, 100);
  EXPECT_FLOAT_EQ(tracks[1].base_size, 100);
}

TEST_F(Intrinsics, TracksNoItemReachedEndAtTheirBase) {
  Tracks({AutoTrack(), AutoTrack()});
  Resolve({Item(0, 1, 30, 40, 0)}, AvailableSpace::Definite(500));
  EXPECT_FLOAT_EQ(tracks[3].growth_limit, 0);
  EXPECT_FALSE(isinf(tracks[3].growth_limit));
}

TEST(GridSpread, StopsBelowTheTolerance) {
  GridTrack t[2];
  float sizes[2] = {0, 0}, proportion[2] = {1, 1}, limit[2] = {INFINITY, INFINITY};
  uint8_t take[2] = {1, 1};
  EXPECT_FLOAT_EQ(SpreadUpToLimits(t, 2, sizes, take, proportion, limit, 0.005f), 0.005f);
  EXPECT_FLOAT_EQ(t[0].item_incurred_increase, 0);
  // Up to limits: the first track fills to 10, the second takes the rest.
  limit[0] = 10;
  EXPECT_NEAR(SpreadUpToLimits(t, 2, sizes, take, proportion, limit, 30), 0, 1e-4);
  EXPECT_FLOAT_EQ(t[0].item_incurred_increase, 10);
  EXPECT_FLOAT_EQ(t[1].item_incurred_increase, 20);
}

}  // namespace
