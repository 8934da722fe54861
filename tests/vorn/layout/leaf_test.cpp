// Leaf layout, styled sizes and hidden layout, including the nesting bound that lays over-deep
// subtrees out as hidden.
#include "vorn/layout/layout.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace taffy;

namespace {

LayoutInput Perform(float availW, float availH) {
  LayoutInput in;
  in.availableSpace = {AvailableSpace::Definite(availW), AvailableSpace::Definite(availH)};
  in.parentSize = {availW, availH};
  return in;
}

RectLp Uniform(float v) {
  return {CompactLength::Length(v), CompactLength::Length(v), CompactLength::Length(v), CompactLength::Length(v)};
}

struct MeasureRecord {
  base::SizeF known;
  SizeAvail avail;
  base::SizeF answer{30, 12};
  int calls = 0;
};

base::SizeF RecordingMeasure(base::SizeF known, SizeAvail avail, void* context) {
  MeasureRecord* r = (MeasureRecord*)context;
  r->known = known;
  r->avail = avail;
  r->calls++;
  return r->answer;
}

TEST(Leaf, WithoutMeasureIsPaddingPlusBorder) {
  Style s;
  s.padding = Uniform(5);
  s.border = Uniform(2);
  LayoutOutput out = ComputeLeafLayout(Perform(500, 500), s, CalcResolver(), nullptr, nullptr);
  EXPECT_EQ(out.size.w, 14);
  EXPECT_EQ(out.size.h, 14);
  EXPECT_TRUE(IsUnset(out.firstBaselines[0]));
}

TEST(Leaf, MeasureGetsTheSpaceInsideTheBoxAndItsContentIsAddedBack) {
  Style s;
  s.padding = Uniform(5);
  s.border = Uniform(1);
  s.size.width = CompactLength::Length(100);
  s.overflow.y = Overflow::Scroll;
  s.scrollbarWidth = 8;
  MeasureRecord rec;
  LayoutOutput out = ComputeLeafLayout(Perform(500, 500), s, CalcResolver(), RecordingMeasure, &rec);
  // Width: styled 100 less padding 10, border 2 and the right gutter 8.
  EXPECT_EQ(rec.avail.width.kind, AvailableKind::Definite);
  EXPECT_EQ(rec.avail.width.value, 80);
  EXPECT_EQ(rec.avail.height.value, 500 - 12);
  EXPECT_TRUE(IsUnset(rec.known.w));  // a perform-layout run passes no known size
  EXPECT_EQ(out.size.w, 100);
  EXPECT_EQ(out.size.h, 12 + 12);
}

TEST(Leaf, MinMaxAndAspectRatioApplyInInherentMode) {
  Style s;
  s.minSize.width = CompactLength::Length(50);
  s.maxSize.height = CompactLength::Length(5);
  s.aspectRatio = 2;
  MeasureRecord rec;
  rec.answer = {20, 30};
  LayoutOutput out = ComputeLeafLayout(Perform(500, 500), s, CalcResolver(), RecordingMeasure, &rec);
  EXPECT_EQ(out.size.w, 50);  // raised to the minimum
  // Height: content 30 lowered to the maximum 5, then raised to width / ratio = 25.
  EXPECT_EQ(out.size.h, 25);

  LayoutInput content = Perform(500, 500);
  content.sizingMode = SizingMode::ContentSize;
  out = ComputeLeafLayout(content, s, CalcResolver(), RecordingMeasure, &rec);
  EXPECT_EQ(out.size.w, 20);  // content-size mode ignores min, max and ratio
  EXPECT_EQ(out.size.h, 30);
}

TEST(Leaf, ContentBoxSizingAddsPaddingAndBorder) {
  Style s;
  s.boxSizing = BoxSizing::ContentBox;
  s.padding = Uniform(4);
  s.size.width = CompactLength::Length(20);
  s.maxSize.height = CompactLength::Length(10);
  LayoutOutput out = ComputeLeafLayout(Perform(500, 500), s, CalcResolver(), nullptr, nullptr);
  EXPECT_EQ(out.size.w, 28);
  EXPECT_EQ(out.size.h, 8);  // content 0 + 8, under the 18 maximum
}

TEST(Leaf, ScrollContainerOverflowIncludesTheEndPadding) {
  Style s;
  s.padding = {CompactLength::Length(3), CompactLength::Length(7), CompactLength::Length(2), CompactLength::Length(9)};
  MeasureRecord rec;
  rec.answer = {40, 20};
  struct Case {
    Overflow x;
    Direction dir;
    float right, bottom;
  } cases[] = {
      {Overflow::Visible, Direction::Ltr, 40 + 3, 2 + 20},
      {Overflow::Visible, Direction::Rtl, 40 + 7, 2 + 20},
      {Overflow::Hidden, Direction::Ltr, 40 + 3 + 7, 2 + 20 + 9},
  };
  for (const Case& c : cases) {
    s.overflow.x = c.x;
    s.direction = c.dir;
    LayoutOutput out = ComputeLeafLayout(Perform(500, 500), s, CalcResolver(), RecordingMeasure, &rec);
    EXPECT_EQ(out.scrollableOverflow.left, 0);
    EXPECT_EQ(out.scrollableOverflow.right, c.right);
    EXPECT_EQ(out.scrollableOverflow.bottom, c.bottom);
  }
}

TEST(Leaf, ComputeSizeExitsEarlyWhenBothSizesAreKnown) {
  Style s;
  s.size = {CompactLength::Length(30), CompactLength::Length(40)};
  s.maxSize.width = CompactLength::Length(25);
  LayoutInput in = Perform(500, 500);
  in.runMode = RunMode::ComputeSize;
  MeasureRecord rec;
  LayoutOutput out = ComputeLeafLayout(in, s, CalcResolver(), RecordingMeasure, &rec);
  EXPECT_EQ(rec.calls, 0);
  EXPECT_EQ(out.size.w, 25);
  EXPECT_EQ(out.size.h, 40);
}

// A measure works in the content box: a known border-box size reaches it less padding, border
// and the scrollbar gutter (a wrapping text must wrap inside its padding), never below 0.
TEST(Leaf, KnownSizeReachesTheMeasureAsTheContentBox) {
  struct Case {
    float knownW, knownH, padding, border, gutter;
    base::SizeF want;
  };
  const Case cases[] = {
      {100, 50, 10, 0, 0, {80, 30}},
      {100, 50, 0, 5, 0, {90, 40}},
      {100, 50, 10, 5, 15, {55, 20}},  // the vertical scrollbar's gutter narrows the width only
      {10, 6, 10, 0, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    Style s;
    s.padding = Uniform(c.padding);
    s.border = Uniform(c.border);
    s.scrollbarWidth = c.gutter;
    if (c.gutter > 0) s.overflow.y = Overflow::Scroll;
    LayoutInput in = Perform(500, 500);
    in.runMode = RunMode::ComputeSize;
    in.knownDimensions = {c.knownW, Unset()};
    MeasureRecord rec;
    ComputeLeafLayout(in, s, CalcResolver(), RecordingMeasure, &rec);
    ASSERT_EQ(rec.calls, 1);
    EXPECT_EQ(rec.known.w, c.want.w) << c.knownW << " " << c.padding << " " << c.border;
    EXPECT_TRUE(IsUnset(rec.known.h));

    in.knownDimensions = {Unset(), c.knownH};
    ComputeLeafLayout(in, s, CalcResolver(), RecordingMeasure, &rec);
    ASSERT_EQ(rec.calls, 2);
    EXPECT_TRUE(IsUnset(rec.known.w));
    EXPECT_EQ(rec.known.h, c.want.h) << c.knownH << " " << c.padding << " " << c.border;
  }
}

TEST(Leaf, PerformLayoutPassesNoKnownSize) {
  Style s;
  s.padding = Uniform(10);
  LayoutInput in = Perform(500, 500);
  in.knownDimensions = {100, 40};
  MeasureRecord rec;
  ComputeLeafLayout(in, s, CalcResolver(), RecordingMeasure, &rec);
  EXPECT_TRUE(IsUnset(rec.known.w) && IsUnset(rec.known.h));
  EXPECT_EQ(rec.avail.width.value, 80);  // the space inside the padding instead
}

TEST(Leaf, EmptyBlockCanCollapseThrough) {
  Style s;
  s.display = Display::Block;
  EXPECT_TRUE(ComputeLeafLayout(Perform(100, 100), s, CalcResolver(), nullptr, nullptr).marginsCanCollapseThrough);
  s.padding.top = CompactLength::Length(1);
  EXPECT_FALSE(ComputeLeafLayout(Perform(100, 100), s, CalcResolver(), nullptr, nullptr).marginsCanCollapseThrough);
}

TEST(Leaf, NonFiniteStyleAndMeasureValuesNeverReachTheOutput) {
  Style s;
  s.aspectRatio = std::nanf("");
  s.scrollbarWidth = INFINITY;
  s.overflow.y = Overflow::Scroll;
  s.size.width = CompactLength::Length(INFINITY);
  MeasureRecord rec;
  rec.answer = {NAN, INFINITY};
  LayoutOutput out = ComputeLeafLayout(Perform(100, 100), s, CalcResolver(), RecordingMeasure, &rec);
  EXPECT_EQ(out.size.w, 0);  // unset width, content treated as 0
  EXPECT_EQ(out.size.h, 0);
  EXPECT_TRUE(std::isfinite(out.scrollableOverflow.right));
  EXPECT_TRUE(std::isfinite(out.scrollableOverflow.bottom));
}

// A ratio of zero or below describes no box: every container lays the item out as if it had
// none, where dividing by it made an infinite height (and a negative one gave a negative height).
TEST(Leaf, ARatioOfZeroOrBelowIsNoRatio) {
  for (Display display : {Display::Block, Display::Flex, Display::Grid}) {
    for (float ratio : {0.0f, -0.0f, -1.0f}) {
      TaffyTree tree;
      tree.Init(0);
      Style item;
      item.size.width = CompactLength::Length(30);
      item.padding.top = CompactLength::Length(4);
      Style none = item;
      item.aspectRatio = ratio;
      Style container;
      container.display = display;
      NodeId ids[2] = {tree.NewLeaf(item), tree.NewLeaf(none)};
      NodeId root = tree.NewWithChildren(container, ids, 2);
      tree.ComputeLayout(root, {AvailableSpace::Definite(200), AvailableSpace::Definite(100)});
      const Layout& got = tree.GetLayout(ids[0]);
      const Layout& want = tree.GetLayout(ids[1]);
      EXPECT_EQ(got.size.w, want.size.w) << int(display) << " " << ratio;
      EXPECT_EQ(got.size.h, want.size.h) << int(display) << " " << ratio;
      EXPECT_EQ(got.size.h, 4) << int(display) << " " << ratio;
      tree.Free();
    }
  }
}

TEST(StyledSizes, ClampAndMinMax) {
  Style s;
  s.size = {CompactLength::Percent(0.5f), CompactLength::Auto()};
  s.minSize = {CompactLength::Length(70), CompactLength::Length(10)};
  s.maxSize = {CompactLength::Length(60), CompactLength::Length(20)};
  StyledSizes st = ResolveNodeStyledSizes(s, {100, Unset()}, CalcResolver(), {4, 4}, true);
  EXPECT_EQ(st.size.w, 50);
  EXPECT_EQ(st.clampedSize.w, 70);  // the minimum wins over the maximum
  EXPECT_TRUE(IsUnset(st.clampedSize.h));
  EXPECT_EQ(st.minMaxSize.w, 70);  // max <= min
  EXPECT_TRUE(IsUnset(st.minMaxSize.h));
  st = ResolveNodeStyledSizes(s, {100, Unset()}, CalcResolver(), {4, 4}, false);
  EXPECT_TRUE(IsUnset(st.size.w));
}

// --- Hidden layout ---

struct HiddenFixture : ::testing::Test {
  TaffyTree tree;
  NodeId root, mid, leaf;
  void SetUp() override {
    tree.Init(0);
    leaf = tree.NewLeaf(Style());
    mid = tree.NewWithChildren(Style(), &leaf, 1);
    root = tree.NewWithChildren(Style(), &mid, 1);
    for (NodeId n : {root, mid, leaf}) {
      Layout l;
      l.size = {5, 5};
      l.order = 3;
      tree.SetUnroundedLayout(n, l);
      tree.CacheStore(n, LayoutInput(), OutputFromSize({5, 5}));
    }
  }
  void TearDown() override { tree.Free(); }
};

TEST_F(HiddenFixture, ClearsTheWholeSubtree) {
  ComputeHiddenLayout(&tree, root);
  for (NodeId n : {root, mid, leaf}) {
    EXPECT_TRUE(tree.Dirty(n));
    EXPECT_EQ(tree.UnroundedLayout(n).size.w, 0);
    EXPECT_EQ(tree.UnroundedLayout(n).order, 0u);
  }
}

TEST_F(HiddenFixture, DisplayNoneWithChildrenIsLaidOutAsHidden) {
  Style none;
  none.display = Display::None;
  none.size.width = CompactLength::Length(50);
  tree.SetStyle(mid, none);
  tree.CacheStore(leaf, LayoutInput(), OutputFromSize({5, 5}));
  LayoutOutput out = tree.ComputeChildLayout(mid, Perform(100, 100));
  EXPECT_EQ(out.size.w, 0);
  EXPECT_TRUE(tree.Dirty(leaf));
  EXPECT_EQ(tree.UnroundedLayout(leaf).size.w, 0);
}

// --- Nesting bound ---

// Each node's context names the next node of a chain; measuring a node lays out the next one
// through the dispatcher, so nesting grows by one per link, and each laid-out link adds 1.
struct Chain {
  TaffyTree* tree;
};

LayoutOutput ChainMeasure(const LayoutInput& in, NodeId, void* context, const Style&, void* data) {
  TaffyTree* tree = ((Chain*)data)->tree;
  NodeId next = (NodeId)(uintptr_t)context;
  if (!next) return OutputFromSize({1, 1});
  LayoutOutput inner = tree->ComputeChildLayout(next, in);
  return OutputFromSize({inner.size.w + 1, 1});
}

TEST(Depth, NestingBeyondTheBoundIsLaidOutAsHidden) {
  TaffyTree tree;
  tree.Init(0);
  const int n = 20000;  // far deeper than any stack would take through real recursion
  std::vector<NodeId> ids(n);
  NodeId next = 0;
  for (int i = n - 1; i >= 0; i--) {
    ids[i] = tree.NewLeafWithContext(Style(), (void*)(uintptr_t)next);
    next = ids[i];
  }
  Layout stale;
  stale.size = {9, 9};
  tree.SetUnroundedLayout(ids[vorn::kMaxTreeDepth], stale);
  Chain chain{&tree};
  tree.ComputeLayoutWithMeasure(ids[0], {AvailableSpace::Definite(100), AvailableSpace::Definite(100)}, ChainMeasure,
                                &chain);
  // Links 0 .. vorn::kMaxTreeDepth - 1 run; the next one is hidden and answers 0.
  EXPECT_EQ(tree.UnroundedLayout(ids[0]).size.w, (float)vorn::kMaxTreeDepth);
  EXPECT_EQ(tree.UnroundedLayout(ids[vorn::kMaxTreeDepth]).size.w, 0);
  EXPECT_TRUE(tree.Dirty(ids[vorn::kMaxTreeDepth]));
  EXPECT_FALSE(tree.Dirty(ids[vorn::kMaxTreeDepth - 1]));
  EXPECT_EQ(tree.depth, 0);
  tree.Free();
}

}  // namespace
