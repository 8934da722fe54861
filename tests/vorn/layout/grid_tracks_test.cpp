// Grid track lists and item areas: entries interleave gutters and tracks, implicit tracks cycle
// the auto tracks, empty auto-fit tracks collapse with their gutters, and an item's area size is
// known only over tracks of one definite size.
#include <gtest/gtest.h>

#include <math.h>

#include "grid_test_util.h"

using namespace taffy;
using namespace gridtest;

namespace {

struct Tracks : ::testing::Test {
  GridStore g;
  Style s;
  std::vector<GridTrackForTest> List(uint16_t n, uint16_t e, uint16_t p) {
    std::vector<GridTrackForTest> out(2 * (n + e + p) + 1);
    int count = GridInitTracksForTest(s, AbsoluteAxis::Horizontal, n, e, p, out.data(), (int)out.size());
    EXPECT_EQ(count, (int)out.size());
    return out;
  }
  GridTrackList Walk(TrackCounts counts, std::vector<uint8_t> occupied) {
    TrackListInput in;
    in.counts = counts;
    in.templateComponents = s.gridTemplateColumns;
    in.autoTracks = s.gridAutoColumns;
    in.gap = s.gap.width;
    in.occupiedTracks = occupied.data();
    in.occupiedCount = (int)occupied.size();
    GridTrackList list;
    InitializeGridTracks(&list, in);
    return list;
  }
};

std::string Collapsed(const GridTrackList& l) {
  std::string out;
  for (const GridTrack& t : l) out += t.is_collapsed ? 'c' : (t.kind == 1 ? 'g' : 'T');
  return out;
}

TEST_F(Tracks, ThreeTracksMakeSevenEntries) {
  s.gridTemplateColumns = g.Template({g.Repeat(2, 3, {Track(GPx(100))})});
  s.gap.width = GPx(10);
  std::vector<GridTrackForTest> l = List(0, 3, 0);
  ASSERT_EQ(l.size(), 7u);
  for (int i = 0; i < 7; i++) {
    EXPECT_EQ(l[i].isGutter, i % 2 == 0) << i;
    EXPECT_EQ(l[i].is_collapsed, i == 0 || i == 6) << i;
  }
  EXPECT_TRUE(l[2].min == GPx(10));
  EXPECT_TRUE(l[3].max == GPx(100));
  // The outer gutters collapse to a length of 0.
  EXPECT_EQ(l[0].min.bits, 1u);
  EXPECT_EQ(l[6].max.bits, 1u);
}

TEST_F(Tracks, OriginZeroLineZeroFollowsTheNegativeImplicitTracks) {
  s.gridTemplateColumns = g.Template({g.Single(Track(GPx(100))), g.Single(Track(GPx(50))), g.Single(Track(GPx(25)))});
  s.gridAutoColumns = g.Tracks({Track(GPx(1)), Track(GPx(2)), Track(GPx(3))});
  std::vector<GridTrackForTest> l = List(2, 3, 2);
  ASSERT_EQ(l.size(), 15u);
  // Two negative implicit tracks cycle the auto tracks from index 3 - (2 mod 3) = 1.
  EXPECT_EQ(l[1].max.Number(), 2);
  EXPECT_EQ(l[3].max.Number(), 3);
  // Origin-zero line 0 is entry 2 x (0 + 2) = 4; the first explicit track follows it.
  EXPECT_TRUE(l[4].isGutter);
  EXPECT_EQ(l[5].max.Number(), 100);
  EXPECT_EQ(l[9].max.Number(), 25);
  // Positive implicit tracks start again at auto track 0.
  EXPECT_EQ(l[11].max.Number(), 1);
  EXPECT_EQ(l[13].max.Number(), 2);
}

TEST_F(Tracks, AnExplicitGridLargerThanItsTemplateTakesAutoTracks) {
  // Areas raised the explicit count to 4 over a template of 2 tracks.
  s.gridTemplateColumns = g.Template({g.Single(Track(GPx(100))), g.Single(Track(GPx(50)))});
  s.gridAutoColumns = g.Tracks({Track(GPx(7)), Track(GPx(8))});
  std::vector<GridTrackForTest> l = List(0, 4, 1);
  EXPECT_EQ(l[5].max.Number(), 7);
  EXPECT_EQ(l[7].max.Number(), 8);
  EXPECT_EQ(l[9].max.Number(), 7);
  std::vector<GridTrackForTest> bare = List(0, 0, 2);  // no template tracks at all
  EXPECT_EQ(bare[1].max.Number(), 7);
}

TEST_F(Tracks, EmptyAutoFitTracksCollapseWithTheirGutters) {
  s.gridTemplateColumns = g.Template({g.Repeat(1, 0, {Track(GPx(100))})});
  s.gap.width = GPx(10);
  // The third repetition is empty: it, its gutter and the gutter before it collapse.
  EXPECT_EQ(Collapsed(Walk({0, 3, 0}, {1, 1, 0})), "cTgTccc");
  // An empty track between used ones keeps the gutter before it.
  EXPECT_EQ(Collapsed(Walk({0, 3, 0}, {1, 0, 1})), "cTgccTc");
  // With implicit tracks after the grid the trailing gutters stay.
  EXPECT_EQ(Collapsed(Walk({0, 3, 1}, {1, 1, 0, 1})), "cTgTgccTc");
  // Nothing placed: everything collapses.
  std::vector<GridTrackForTest> l = List(0, 3, 0);
  for (const GridTrackForTest& t : l) EXPECT_TRUE(t.is_collapsed);
  // Auto-fill never collapses.
  s.gridTemplateColumns = g.Template({g.Repeat(0, 0, {Track(GPx(100))})});
  EXPECT_EQ(Collapsed(Walk({0, 3, 0}, {1, 1, 0})), "cTgTgTc");
}

TEST_F(Tracks, AutoRepeatFillsWhatTheOtherComponentsLeave) {
  s.gridTemplateColumns =
      g.Template({g.Single(Track(GPx(5))), g.Repeat(0, 0, {Track(GPx(1)), Track(GPx(2))}), g.Single(Track(GPx(9)))});
  std::vector<GridTrackForTest> l = List(0, 6, 0);  // 1 + 4 repeated + 1
  float want[] = {5, 1, 2, 1, 2, 9};
  for (int i = 0; i < 6; i++) EXPECT_EQ(l[2 * i + 1].max.Number(), want[i]) << i;
}

// --- Item areas ---

GridItem ItemOver(uint16_t c0, uint16_t c1, uint16_t r0, uint16_t r1) {
  GridItem it;
  it.column_indexes[0] = c0;
  it.column_indexes[1] = c1;
  it.row_indexes[0] = r0;
  it.row_indexes[1] = r1;
  return it;
}

GridTrackList Sized(std::vector<std::pair<TrackSizingFunction, float>> tracks, LengthPercentage gap, float gapSize) {
  GridTrackList l;
  PushGridGutter(&l, gap);
  for (auto& t : tracks) {
    PushGridTrack(&l, t.first.min, t.first.max);
    l.Last().base_size = t.second;
    PushGridGutter(&l, gap);
    l.Last().base_size = gapSize;
  }
  l[0].base_size = 0;
  l.Last().base_size = 0;
  return l;
}

TEST(GridItemArea, SizeOverTracksOfOneDefiniteSize) {
  GridTrackList columns = Sized({{Track(GPx(100)), 100}, {Track(GPx(100)), 100}}, GPx(10), 10);
  GridTrackList rows = Sized({{Track(GPct(0.3f)), 40}, {AutoTrack(), 25}}, GPx(0), 0);
  rows[2].content_alignment_adjustment = 5;  // the gutter between the rows
  GridItem two = ItemOver(0, 4, 0, 2);
  base::SizeF a =
      ItemGridAreaSize(two, AbstractAxis::Inline, columns, rows, {500, 200}, TrackSizeEstimate::BaseSize, {});
  EXPECT_FLOAT_EQ(a.w, 210);  // both tracks and the gutter between them
  EXPECT_FLOAT_EQ(a.h, 40);
  GridItem tall = ItemOver(0, 2, 0, 4);
  a = ItemGridAreaSize(tall, AbstractAxis::Inline, columns, rows, {500, 200}, TrackSizeEstimate::BaseSize, {});
  EXPECT_FLOAT_EQ(a.w, 100);
  EXPECT_FLOAT_EQ(a.h, 40 + 5 + 25);
  // Estimate 0 resolves the maximum: 30 % of 200 is 60, and an auto track has no estimate.
  a = ItemGridAreaSize(two, AbstractAxis::Inline, columns, rows, {500, 200}, TrackSizeEstimate::MaxSizingFunction, {});
  EXPECT_FLOAT_EQ(a.h, 60);
  a = ItemGridAreaSize(tall, AbstractAxis::Inline, columns, rows, {500, 200}, TrackSizeEstimate::MaxSizingFunction, {});
  EXPECT_TRUE(IsUnset(a.h));
  // In the block axis the rows are this axis: the auto row has no definite size.
  a = ItemGridAreaSize(tall, AbstractAxis::Block, rows, columns, {500, 200}, TrackSizeEstimate::BaseSize, {});
  EXPECT_TRUE(IsUnset(a.h));
  EXPECT_FLOAT_EQ(a.w, 100);
  a = ItemGridAreaSize(two, AbstractAxis::Block, rows, columns, {500, 200}, TrackSizeEstimate::BaseSize, {});
  EXPECT_FLOAT_EQ(a.h, 40);  // 30 % of 200 resolves on both sides but the base size counts
  EXPECT_FLOAT_EQ(a.w, 210);
}

TEST(GridItemArea, DifferentMinimumAndMaximumLeaveTheSizeUnset) {
  GridTrackList columns = Sized({{Track(GPx(100), GPx(200)), 150}}, GPx(0), 0);
  GridTrackList rows = Sized({{Track(GPx(10)), 10}}, GPx(0), 0);
  base::SizeF a = ItemGridAreaSize(ItemOver(0, 2, 0, 2), AbstractAxis::Inline, columns, rows, {500, 500},
                                   TrackSizeEstimate::BaseSize, {});
  EXPECT_TRUE(IsUnset(a.w));
  EXPECT_FLOAT_EQ(a.h, 10);
}

}  // namespace
