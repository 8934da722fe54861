// Incremental layout on the node caches: a node asked under two sizing modes in one pass (a flex
// item's content size for its automatic minimum, then its inherent size) keeps both answers, so a
// pass after one leaf changed computes only that leaf and its ancestors.
#include <gtest/gtest.h>

#include "flex_test_util.h"

namespace {

using namespace flextest;

struct IncrementalFixture : ::testing::Test {
  Builder b;
  NodeId column = 0;
  NodeId leaves[2 * 20] = {};

  // Twenty rows of two measured leaves in a column too short for them: the rows shrink, so the
  // column asks each row for its content size as well as laying it out.
  void BuildTable() {
    NodeId rows[20];
    for (int r = 0; r < 20; r++) {
      leaves[2 * r] = b.Leaf(40, 16);
      leaves[2 * r + 1] = b.Leaf(30, 16);
      Style row = Row(Unset(), 22);
      rows[r] = b.tree.NewWithChildren(row, &leaves[2 * r], 2);
    }
    column = b.tree.NewWithChildren(Column(100, 60), rows, 20);
  }
  void ResetCalls() {
    for (Content& c : b.contents) c.calls = 0;
  }
};

TEST_F(IncrementalFixture, OneDirtyLeafRecomputesOnlyItself) {
  BuildTable();
  b.Lay(column);
  b.Lay(column);  // the second pass answers everything from the caches
  for (const Content& c : b.contents) ASSERT_GT(c.calls, 0);
  ResetCalls();
  b.Lay(column);
  for (const Content& c : b.contents) EXPECT_EQ(c.calls, 0);

  b.contents[14].size.w = 55;  // row 7's first leaf grows
  b.tree.MarkDirty(leaves[14]);
  b.Lay(column);
  for (int i = 0; i < 40; i++) {
    if (i == 14) {
      EXPECT_GT(b.contents[i].calls, 0);
    } else {
      EXPECT_EQ(b.contents[i].calls, 0) << "leaf " << i;
    }
  }
  EXPECT_FLOAT_EQ(b.L(leaves[15]).location.x, 55);  // its sibling moved
}

TEST_F(IncrementalFixture, TwoModesKeepTheirResultsAndAThirdReplacesTheLaterOne) {
  NodeId leaf = b.Leaf(1, 1);
  LayoutInput inherent;
  inherent.runMode = RunMode::ComputeSize;
  inherent.availableSpace.width = AvailableSpace::Definite(100);
  LayoutInput content = inherent;
  content.sizingMode = SizingMode::ContentSize;
  LayoutInput collapsing = inherent;
  collapsing.verticalMarginsAreCollapsible = {true, true};

  b.tree.CacheStore(leaf, inherent, OutputFromSize({10, 1}));
  b.tree.CacheStore(leaf, content, OutputFromSize({20, 2}));
  LayoutOutput out;
  ASSERT_TRUE(b.tree.CacheGet(leaf, inherent, &out));
  EXPECT_FLOAT_EQ(out.size.w, 10);
  ASSERT_TRUE(b.tree.CacheGet(leaf, content, &out));
  EXPECT_FLOAT_EQ(out.size.w, 20);

  b.tree.CacheStore(leaf, collapsing, OutputFromSize({30, 3}));
  EXPECT_TRUE(b.tree.CacheGet(leaf, inherent, &out));
  EXPECT_FALSE(b.tree.CacheGet(leaf, content, &out));
  ASSERT_TRUE(b.tree.CacheGet(leaf, collapsing, &out));
  EXPECT_FLOAT_EQ(out.size.w, 30);
}

TEST_F(IncrementalFixture, DirtyMeansBothModesForgotten) {
  NodeId leaf = b.Leaf(1, 1);
  NodeId parent = b.Box(Row(), {leaf});
  LayoutInput content;
  content.sizingMode = SizingMode::ContentSize;
  LayoutInput inherent;
  b.tree.CacheStore(parent, inherent, OutputFromSize({1, 1}));
  b.tree.CacheStore(leaf, inherent, OutputFromSize({1, 1}));
  b.tree.CacheStore(leaf, content, OutputFromSize({2, 2}));
  b.tree.CacheClear(leaf);
  EXPECT_TRUE(b.tree.Dirty(leaf));
  LayoutOutput out;
  EXPECT_FALSE(b.tree.CacheGet(leaf, content, &out));

  // A node holding only content-size results is clean, and marking it dirty reaches its parent.
  b.tree.CacheStore(leaf, content, OutputFromSize({2, 2}));
  EXPECT_FALSE(b.tree.Dirty(leaf));
  b.tree.MarkDirty(leaf);
  EXPECT_TRUE(b.tree.Dirty(leaf));
  EXPECT_TRUE(b.tree.Dirty(parent));
}

}  // namespace
