// Grid alignment worked by hand: content distribution over tracks (with its fallbacks, safe
// overflow, collapsed tracks and right-to-left columns) and one item inside its area (self
// alignment, auto margins, safe overflow and relative offsets).
#include <gtest/gtest.h>

#include <math.h>

#include "grid_test_util.h"

using namespace taffy;
using namespace gridtest;

namespace {

// n tracks of the given size between zero gutters.
GridTrackList EvenTracks(int n, float size) {
  // Gutters and tracks alternate, with a gutter at both ends: n tracks give 2n + 1 entries and the
  // tracks sit at odd indexes. No sizing pass runs in these tests, so base_size is filled in by
  // hand.
  GridTrackList l;
  PushGridGutter(&l, GPx(0));
  for (int i = 0; i < n; i++) {
    PushGridTrack(&l, GPx(size), GPx(size));
    l.Last().base_size = size;
    PushGridGutter(&l, GPx(0));
  }
  return l;
}

std::vector<float> TrackOffsets(const GridTrackList& l) {
  std::vector<float> out;
  for (int i = 1; i < l.len; i += 2) out.push_back(l[i].offset);
  return out;
}

void ExpectOffsets(const std::vector<float>& got, const std::vector<float>& want, const char* what) {
  // The size check must be fatal, because the loop indexes want by got's length. It ends only this
  // helper, and the calling test goes on to its next case.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); i++) EXPECT_NEAR(got[i], want[i], 1e-3) << what << " track " << i;
}

// Three tracks of 100 leave 100 free in 400. Space-between makes two gaps of 50, space-evenly four
// of 25, and space-around gives each track 33.3, half on either side. In 250 the free space is
// -50, which center splits as -25 unless the overflow value 2 makes it safe. The wanted offsets
// are in track order, so reversed rows run from right to left.
TEST(GridAlignTracks, DistributionKeywords) {
  struct {
    const char* what;
    uint8_t keyword, overflow;
    float content;
    bool reversed;
    std::vector<float> want;
  } cases[] = {
      {"space-between", kAlignSpaceBetween, 0, 400, false, {0, 150, 300}},
      {"start", kAlignStart, 0, 400, false, {0, 100, 200}},
      {"end", kAlignEnd, 0, 400, false, {100, 200, 300}},
      {"center", kAlignCenter, 0, 400, false, {50, 150, 250}},
      {"space-around", kAlignSpaceAround, 0, 400, false, {100.f / 6, 150, 250 + 100.f / 3}},
      {"space-evenly", kAlignSpaceEvenly, 0, 400, false, {25, 150, 275}},
      {"stretch does not move tracks", kAlignStretch, 0, 400, false, {0, 100, 200}},
      {"normal is stretch", kAlignUnset, 0, 400, false, {0, 100, 200}},
      {"unsafe center overflows both sides", kAlignCenter, 0, 250, false, {-25, 75, 175}},
      {"safe center falls back to start", kAlignCenter, 2, 250, false, {0, 100, 200}},
      {"space-between without room", kAlignSpaceBetween, 0, 250, false, {0, 100, 200}},
      {"reversed start puts the tracks at the right", kAlignStart, 0, 400, true, {300, 200, 100}},
      {"reversed end", kAlignEnd, 0, 400, true, {200, 100, 0}},
      {"reversed stretch is end: at the right", kAlignStretch, 0, 400, true, {300, 200, 100}},
      {"reversed space-between keeps the ends", kAlignSpaceBetween, 0, 400, true, {300, 150, 0}},
  };
  for (auto& c : cases) {
    GridTrackList l = EvenTracks(3, 100);
    AlignTracks(c.content, {0, 0}, {0, 0}, l.els, l.len, {c.keyword, c.overflow}, c.reversed);
    ExpectOffsets(TrackOffsets(l), c.want, c.what);
  }
}

// With a single track there is 200 - 100 = 100 free, and half of it goes before the track.
TEST(GridAlignTracks, OneTrackFallsBackToSafeCenter) {
  GridTrackList l = EvenTracks(1, 100);
  AlignTracks(200, {0, 0}, {0, 0}, l.els, l.len, {kAlignSpaceAround, 0}, false);
  EXPECT_FLOAT_EQ(l[1].offset, 50);
  GridTrackList tight = EvenTracks(1, 300);
  AlignTracks(200, {0, 0}, {0, 0}, tight.els, tight.len, {kAlignSpaceAround, 0}, false);
  EXPECT_FLOAT_EQ(tight[1].offset, 0);  // the fallback is safe: no overflow at the start
}

// Only the first value of each padding and border pair moves the origin, to 5 + 3 = 8; the 99s
// would show up if the end sides were used. The inner gutter brings the used size to 210, so 50 is
// free. It goes between the leading gutter, which stays at 8, and the first track.
TEST(GridAlignTracks, PaddingBorderAndGuttersCount) {
  GridTrackList l = EvenTracks(2, 100);
  l[2].base_size = 10;  // the inner gutter
  AlignTracks(260, {5, 99}, {3, 99}, l.els, l.len, {kAlignEnd, 0}, false);
  EXPECT_FLOAT_EQ(l[0].offset, 8);
  EXPECT_FLOAT_EQ(l[1].offset, 8 + 50);
  EXPECT_FLOAT_EQ(l[2].offset, 158);
  EXPECT_FLOAT_EQ(l[3].offset, 168);
  EXPECT_FLOAT_EQ(l[4].offset, 268);
}

// With nothing to separate, the whole 100 is free and the shift applies to gutters as well as
// tracks, so the loop checks all five entries of the list.
TEST(GridAlignTracks, AllCollapsedShiftsEveryEntryUpFront) {
  struct {
    uint8_t keyword;
    float shift;
  } cases[] = {{kAlignEnd, 100},        {kAlignFlexEnd, 100}, {kAlignCenter, 50}, {kAlignSpaceAround, 50},
               {kAlignSpaceEvenly, 50}, {kAlignStart, 0}};  // no track: distributed keywords fall back to center
  for (auto& c : cases) {
    GridTrackList l = EvenTracks(2, 0);
    for (GridTrack& t : l) CollapseGridTrack(&t);
    AlignTracks(100, {0, 0}, {0, 0}, l.els, l.len, {c.keyword, 0}, false);
    for (const GridTrack& t : l) EXPECT_FLOAT_EQ(t.offset, c.shift) << (int)c.keyword;
  }
}

// Used size is 200 once the collapsed track's base size is 0, leaving 200 free. Only one gap
// remains between the two real tracks, so the last one starts at 100 + 200.
TEST(GridAlignTracks, CollapsedTracksTakeNoShare) {
  GridTrackList l = EvenTracks(3, 100);
  CollapseGridTrack(&l[3]);
  l[3].base_size = 0;
  AlignTracks(400, {0, 0}, {0, 0}, l.els, l.len, {kAlignSpaceBetween, 0}, false);
  EXPECT_FLOAT_EQ(l[1].offset, 0);
  EXPECT_FLOAT_EQ(l[3].offset, 100);  // collapsed: no distributed space before it
  EXPECT_FLOAT_EQ(l[5].offset, 300);  // the two real tracks share 200 free
}

// Unset margins would mean auto margins and absorb the free space, so the default here is 0.
// Insets are Unset so that they add no relative offset. Tests override single fields afterwards.
ItemAreaInput Area(float start, float end, float size, uint8_t keyword, uint8_t overflow = 0) {
  ItemAreaInput in;
  in.area = {start, end};
  in.size = size;
  in.align = {keyword, overflow};
  in.insets = {Unset(), Unset(), Unset(), Unset()};
  in.margins = {0, 0, 0, 0};
  return in;
}

// The area runs from 10 to 110. A size of 50 leaves 50 free, so end is 10 + 50 and center 10 + 25;
// a size of 150 leaves -50, and unsafe center gives 10 - 25 = -15. Right-to-left swaps start and
// end but leaves center alone.
TEST(GridAlignItem, KeywordsAndDirection) {
  struct {
    const char* what;
    uint8_t keyword, overflow;
    float size;
    Direction dir;
    float want;
  } cases[] = {
      {"start", kItemsStart, 0, 50, Direction::Ltr, 10},
      {"end", kItemsEnd, 0, 50, Direction::Ltr, 60},
      {"flex-end", kItemsFlexEnd, 0, 50, Direction::Ltr, 60},
      {"center", kItemsCenter, 0, 50, Direction::Ltr, 35},
      {"stretch and normal start", kItemsStretch, 0, 50, Direction::Ltr, 10},
      {"right-to-left start is at the right", kItemsStart, 0, 50, Direction::Rtl, 60},
      {"right-to-left end is at the left", kItemsEnd, 0, 50, Direction::Rtl, 10},
      {"right-to-left center", kItemsCenter, 0, 50, Direction::Rtl, 35},
      {"unsafe center overflows", kItemsCenter, 0, 150, Direction::Ltr, -15},
      {"safe center overflowing starts", kItemsCenter, 2, 150, Direction::Ltr, 10},
      {"safe end fitting stays end", kItemsEnd, 2, 50, Direction::Ltr, 60},
  };
  for (auto& c : cases) {
    ItemAreaInput in = Area(10, 110, c.size, c.keyword, c.overflow);
    in.direction = c.dir;
    EXPECT_FLOAT_EQ(AlignItemWithinArea(in).position, c.want) << c.what;
  }
}

// Auto margins are resolved before alignment, so the end keyword has no free space left to act on:
// 50 free becomes 25 on each side. With the right margin fixed at 10, the left one takes 100 - 50
// - 10 = 40.
TEST(GridAlignItem, AutoMarginsAbsorbTheFreeSpace) {
  ItemAreaInput in = Area(0, 100, 50, kItemsEnd);
  in.margins.left = Unset();
  in.margins.right = Unset();
  AreaAlignment a = AlignItemWithinArea(in);
  EXPECT_FLOAT_EQ(a.startMargin, 25);
  EXPECT_FLOAT_EQ(a.endMargin, 25);
  EXPECT_FLOAT_EQ(a.position, 25);
  // One auto margin takes what the fixed one leaves.
  in.margins.right = 10;
  a = AlignItemWithinArea(in);
  EXPECT_FLOAT_EQ(a.startMargin, 40);
  EXPECT_FLOAT_EQ(a.position, 40);
  // No room: auto margins are 0.
  in = Area(0, 100, 150, kItemsStart);
  in.margins.left = Unset();
  a = AlignItemWithinArea(in);
  EXPECT_FLOAT_EQ(a.startMargin, 0);
  EXPECT_FLOAT_EQ(a.position, 0);
}

// Safe alignment places the item at the area's start plus its margin, 20 + 5. Unsafe center works
// from -50 of free space and halves it together with the margin, ending at -2.5.
TEST(GridAlignItem, SafeCenterOverflowingKeepsTheStartMargin) {
  ItemAreaInput in = Area(20, 120, 150, kItemsCenter, 2);
  in.margins.left = 5;
  EXPECT_FLOAT_EQ(AlignItemWithinArea(in).position, 25);
  in.align.overflow = 0;
  EXPECT_FLOAT_EQ(AlignItemWithinArea(in).position, 20 + (-50 + 5) * 0.5f);
}

// The 99s are the left and right margins, which must not count on the vertical axis. The shim adds
// to the top margin, 4 + 6 = 10. At the end the item's bottom meets the area's, 100 - 40 = 60, and
// the shim has no effect.
TEST(GridAlignItem, VerticalUsesTopBottomAndTheBaselineShim) {
  ItemAreaInput in = Area(0, 100, 40, kItemsStart);
  in.vertical = true;
  in.margins = {99, 99, 4, 0};
  in.baselineShim = 6;
  AreaAlignment a = AlignItemWithinArea(in);
  EXPECT_FLOAT_EQ(a.startMargin, 10);
  EXPECT_FLOAT_EQ(a.position, 10);
  in.align.keyword = kItemsEnd;
  EXPECT_FLOAT_EQ(AlignItemWithinArea(in).position, 60);
}

// The item fills its area, so its aligned position is 0 in both directions and the result is the
// offset alone. When both insets are set, left wins in left-to-right and right wins in
// right-to-left, where it moves the item by -20. A static item ignores them.
TEST(GridAlignItem, RelativeOffsets) {
  struct {
    Position position;
    Direction dir;
    float left, right;
    float shift;
  } cases[] = {
      {Position::Relative, Direction::Ltr, 10, 20, 10},          {Position::Relative, Direction::Rtl, 10, 20, -20},
      {Position::Relative, Direction::Ltr, Unset(), 20, -20},    {Position::Relative, Direction::Rtl, 10, Unset(), 10},
      {Position::Relative, Direction::Ltr, Unset(), Unset(), 0}, {Position::Static, Direction::Ltr, 10, 20, 0},
  };
  for (auto& c : cases) {
    ItemAreaInput in = Area(0, 100, 100, kItemsStart);
    in.position = c.position;
    in.direction = c.dir;
    in.insets.left = c.left;
    in.insets.right = c.right;
    EXPECT_FLOAT_EQ(AlignItemWithinArea(in).position, c.shift);
  }
}

// The NaN end must not spread into the result. The area counts as 0 wide at its start, so end
// alignment gives 0 - 30.
TEST(GridAlignItem, AnUnknownAreaCountsAsEmpty) {
  ItemAreaInput in = Area(0, NAN, 30, kItemsEnd);
  EXPECT_FLOAT_EQ(AlignItemWithinArea(in).position, -30);
}

}  // namespace
