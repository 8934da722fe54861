// Tab metrics: the tables of heights, paddings, gaps and radii by look and size, the medium column
// for explicit and unknown sizes, and the folder tab's overhang under its cap.

#include <gtest/gtest.h>

#include "vorn/component/tab_metrics.h"

namespace vorn::component {
namespace {

// Checks the tab metric functions against literal tables, calling them directly with a look, a
// size and, for the rounded parts, a small and a large radius. The position of a look in kLooks
// and of a size in kSizes is the row and column of each length table, so reordering either array
// shifts what the numbers mean. The radius and folder tests carry their own case lists, because
// those functions take the two radii as well.
const TabVariant kLooks[6] = {TabVariant::Tab,       TabVariant::Outline,   TabVariant::Pill,
                              TabVariant::Segmented, TabVariant::Underline, TabVariant::Folder};
const UiSize kSizes[4] = {UiSize::XSmall(), UiSize::Small(), UiSize::Medium(), UiSize::Large()};

// One row per look: extra small, small, medium, large.
struct Row {
  f32 v[4];
};

// Walks all 24 pairs of look and size and compares exactly, which works because the tables hold
// whole numbers. A failure prints positions, not names: look 4 with size 2 is Underline at medium,
// where the height table expects 36. Only functions taking just a look and a size fit the pointer
// type.
void ExpectTable(f32 (*fn)(TabVariant, UiSize), const Row rows[6], const char* what) {
  for (int look = 0; look < 6; look++) {
    for (int col = 0; col < 4; col++) {
      EXPECT_EQ(fn(kLooks[look], kSizes[col]), rows[look].v[col]) << what << " look " << look << " size " << col;
    }
  }
}

TEST(TabMetrics, LengthTablesByLookAndSize) {
  const Row height[6] = {{20, 24, 32, 36}, {20, 24, 32, 36}, {20, 24, 32, 36},
                         {20, 24, 32, 36}, {26, 30, 36, 44}, {20, 24, 32, 36}};
  // Inner height is not a fixed step below the height: at medium, Tab keeps 30 of 32 while Outline
  // and Pill keep 26, and at large those three fill the whole 36.
  const Row inner[6] = {{18, 22, 30, 36}, {18, 22, 26, 36}, {18, 22, 26, 36},
                        {16, 18, 24, 28}, {20, 22, 26, 32}, {16, 18, 24, 28}};
  const Row padX[6] = {{8, 10, 12, 16}, {8, 10, 12, 16}, {8, 10, 12, 16}, {8, 10, 12, 16}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  const Row top[6] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 2, 3, 5}, {0, 0, 0, 0}};
  const Row bottom[6] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {2, 3, 4, 6}, {0, 0, 0, 0}};
  const Row gap[6] = {{0, 0, 0, 0}, {8, 8, 12, 16}, {4, 4, 4, 4}, {2, 2, 2, 2}, {10, 12, 16, 20}, {4, 4, 4, 4}};
  const Row barPad[6] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {2, 3, 4, 4}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  ExpectTable(&TabHeight, height, "height");
  ExpectTable(&TabInnerHeight, inner, "inner height");
  ExpectTable(&TabPadX, padX, "pad x");
  ExpectTable(&TabMarginTop, top, "margin top");
  ExpectTable(&TabMarginBottom, bottom, "margin bottom");
  ExpectTable(&TabBarGap, gap, "gap");
  ExpectTable(&TabBarPadX, barPad, "bar pad");
}

TEST(TabMetrics, ExplicitAndUnknownSizesReadTheMediumColumn) {
  // Two explicit point sizes, one below and one above the medium height of 32, then two raw values
  // built without the named constructors.
  const UiSize odd[] = {UiSize::Points(20), UiSize::Points(60), UiSize{7, 0}, UiSize{0, 0}};
  for (UiSize s : odd) {
    for (TabVariant v : kLooks) {
      SCOPED_TRACE(int(v));
      EXPECT_EQ(TabHeight(v, s), TabHeight(v, UiSize::Medium()));
      EXPECT_EQ(TabInnerHeight(v, s), TabInnerHeight(v, UiSize::Medium()));
      EXPECT_EQ(TabBarGap(v, s), TabBarGap(v, UiSize::Medium()));
      // The radii 3 and 9 differ so that a segmented tab falling into the small column would
      // return 3 and fail.
      EXPECT_EQ(TabRadius(v, s, 3, 9), TabRadius(v, UiSize::Medium(), 3, 9));
    }
  }
  // The pixel size itself never becomes the height.
  EXPECT_EQ(TabHeight(TabVariant::Tab, UiSize::Points(20)), 32);
}

// The radii passed in are 6 and 9, so each result shows which one was picked. A segment's inner
// radius is the picked one less an inset: 6 - 2 = 4 for the small sizes, 9 - 2 = 7 at medium.
TEST(TabMetrics, RadiiTakeTheSmallRadiusForSmallSizesOnly) {
  struct Case {
    TabVariant v;
    UiSize size;
    f32 bar, tab, inner, overhang;
  } cases[] = {
      {TabVariant::Segmented, UiSize::XSmall(), 6, 6, 4, 0},
      {TabVariant::Segmented, UiSize::Small(), 6, 6, 4, 0},
      {TabVariant::Segmented, UiSize::Medium(), 9, 9, 7, 0},
      {TabVariant::Segmented, UiSize::Large(), 9, 9, 6, 0},  // 3 in from the large segment
      {TabVariant::Outline, UiSize::XSmall(), 0, 99, 0, 0},
      {TabVariant::Outline, UiSize::Large(), 0, 99, 0, 0},
      {TabVariant::Pill, UiSize::Medium(), 0, 99, 0, 0},
      {TabVariant::Tab, UiSize::Medium(), 0, 0, 0, 0},
      {TabVariant::Underline, UiSize::Large(), 0, 0, 0, 0},
      {TabVariant::Folder, UiSize::XSmall(), 0, 0, 0, 6},  // 6 under the cap 20/3
      {TabVariant::Folder, UiSize::Medium(), 0, 0, 0, 9},  // 9 under the cap 32/3
      {TabVariant::Folder, UiSize::Large(), 0, 0, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.v) << " " << int(c.size.kind));
    EXPECT_EQ(TabBarRadius(c.v, c.size, 6, 9), c.bar);
    EXPECT_EQ(TabRadius(c.v, c.size, 6, 9), c.tab);
    EXPECT_EQ(TabInnerRadius(c.v, c.size, 6, 9), c.inner);
    EXPECT_EQ(TabOverhang(c.v, c.size, 6, 9), c.overhang);
  }
  // A large segment's inner radius never goes below 0.
  EXPECT_EQ(TabInnerRadius(TabVariant::Segmented, UiSize::Large(), 1, 2), 0);
  // The small sizes stop at 0 too: 1 - 2 would give -1.
  EXPECT_EQ(TabInnerRadius(TabVariant::Segmented, UiSize::Small(), 1, 2), 0);
  // Outline tabs are round at every size, whatever radii come in.
  for (UiSize s : kSizes) EXPECT_EQ(TabRadius(TabVariant::Outline, s, 0, 500), 99);
}

TEST(TabMetrics, FolderMetricsCapTheOverhangAtAThirdOfTheTab) {
  struct Case {
    UiSize size;
    f32 rSmall, rLarge;
    // The braces below fill this struct by position, so changing its member order changes what
    // each row expects.
    FolderTabMetrics want;
  } cases[] = {
      // The theme's default radii (6 and 8): medium takes the large radius, extra small the small.
      {UiSize::XSmall(), 6, 8, {2, 6, 8, 12}},
      {UiSize::Small(), 6, 8, {4, 6, 8, 12}},
      {UiSize::Medium(), 6, 8, {4, 8, 12, 16}},
      {UiSize::Large(), 6, 8, {8, 8, 16, 16}},
      // Radii past the caps 20/3, 8, 32/3 and 12.
      {UiSize::XSmall(), 40, 40, {2, 20.0f / 3, 8, 12}},
      {UiSize::Small(), 40, 40, {4, 8, 8, 12}},
      {UiSize::Medium(), 40, 40, {4, 32.0f / 3, 12, 16}},
      {UiSize::Large(), 40, 40, {8, 12, 16, 16}},
      {UiSize::Points(50), 40, 40, {4, 32.0f / 3, 12, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.size.kind));
    FolderTabMetrics m = FolderTabMetricsFor(c.size, c.rSmall, c.rLarge);
    EXPECT_EQ(m.lift, c.want.lift);
    // Caps such as 20/3 have no exact float value, so this allows a rounding difference. An
    // explicit size is capped from the medium height: Points(50) gives 32/3, not 50/3.
    EXPECT_FLOAT_EQ(m.overhang, c.want.overhang);
    EXPECT_EQ(m.pad_x, c.want.pad_x);
    EXPECT_EQ(m.divider_h, c.want.divider_h);
    // Exact on purpose: both functions must reach the same overhang, or a folder tab's metrics and
    // its separately asked overhang would drift apart.
    EXPECT_EQ(m.overhang, TabOverhang(TabVariant::Folder, c.size, c.rSmall, c.rLarge));
  }
}

}  // namespace
}  // namespace vorn::component
