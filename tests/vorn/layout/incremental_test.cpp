// Incremental layout on the node caches: a node asked under two sizing modes in one pass (a flex
// item's content size for its automatic minimum, then its inherent size) keeps both answers, so a
// pass after one leaf changed computes only that leaf and its ancestors; after a content change
// an ancestor whose old questions still get the old answers keeps its results, and every layout
// equals that of the same tree built afresh.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "flex_test_util.h"
#include "grid_test_util.h"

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

// A block inside a block is laid out under collapsible margins, inside a flex row without: the
// two full layouts sit in the node's two caches. Only the later one placed its children, so going
// back to the earlier parent must lay the node out again rather than answer from the entry that
// would leave its child as the flex row sized it.
TEST(ModeChange, AFullLayoutUnderOtherModesDoesNotLeaveTheChildrenAsTheLastOnePlacedThem) {
  Builder b;
  Style block;
  block.display = Display::Block;
  NodeId leaf = b.tree.NewLeaf(block);
  NodeId inner = b.tree.NewWithChildren(block, &leaf, 1);
  NodeId outer = b.tree.NewWithChildren(block, &inner, 1);
  Style root = block;
  root.size.width = Px(100);
  NodeId top = b.tree.NewWithChildren(root, &outer, 1);
  b.Lay(top);
  EXPECT_FLOAT_EQ(b.L(leaf).size.w, 100);
  b.tree.SetStyle(outer, Row());  // a flex row: the inner block shrinks to its content
  b.Lay(top);
  EXPECT_FLOAT_EQ(b.L(leaf).size.w, 0);
  b.tree.SetStyle(outer, block);
  b.Lay(top);
  EXPECT_FLOAT_EQ(b.L(inner).size.w, 100);
  EXPECT_FLOAT_EQ(b.L(leaf).size.w, 100);
}

// A fixed box measures its content against its containing block, the root's space: laid out
// again in another space, a kept size entry of the old parent height must not answer for the new
// one, or the box keeps a minimum resolved against a height it no longer has.
TEST(ParentHeight, ASizeKeptFromAnEarlierComputationAnswersOnlyItsOwnParentHeight) {
  struct Case {
    const char* what;
    CompactLength minHeight;
  } cases[] = {{"a percentage", Pct(0.5f)}, {"a tenth of the height", Pct(0.1f)}};
  for (const Case& c : cases) {
    Builder kept, fresh;
    Style box;
    box.position = Position::Fixed;
    box.size = {Px(3), CompactLength::MinContent()};
    box.minSize.height = c.minHeight;
    Style root;
    root.display = Display::FlowRoot;
    NodeId keptBox = kept.Leaf(3, 4, box);
    NodeId keptRoot = kept.Box(root, {keptBox});
    kept.Lay(keptRoot, 0, 100);
    kept.Lay(keptRoot);  // no definite space: the fixed box sits against the root's own box
    NodeId freshBox = fresh.Leaf(3, 4, box);
    NodeId freshRoot = fresh.Box(root, {freshBox});
    fresh.Lay(freshRoot);
    EXPECT_FLOAT_EQ(kept.L(keptBox).size.h, fresh.L(freshBox).size.h) << c.what;
    EXPECT_FLOAT_EQ(kept.L(keptBox).size.h, 4) << c.what;
  }
}

// --- Content changes checked against their ancestors' old questions ---

enum class Shape { FlexRows, ListRows, NestedRows, BlockRows, GridRows, WrappedBoxes };

struct ChangeCase {
  const char* what;
  Shape shape;
  base::SizeF changed;  // the new content size of leaf 14
};

// Twenty containers of two leaves (40 x 16 and 30 x 16) in a 100 x 60 flex column (in list rows
// the first leaf grows, as a name beside a size does), or twenty fixed boxes of one leaf wrapping
// in a 100 wide row. Leaves are listed in `leaves`.
NodeId BuildShape(Builder& b, Shape shape, std::vector<NodeId>* leaves, gridtest::GridStore* gs) {
  std::vector<NodeId> items;
  if (shape == Shape::WrappedBoxes) {
    for (int i = 0; i < 20; i++) {
      leaves->push_back(b.Leaf(i % 2 ? 30 : 40, 16));
      items.push_back(b.tree.NewWithChildren(Row(45, 22), &leaves->back(), 1));
    }
    Style wrap = Row(100);
    wrap.flexWrap = FlexWrap::Wrap;
    return b.tree.NewWithChildren(wrap, items.data(), (int)items.size());
  }
  for (int r = 0; r < 20; r++) {
    Style name;
    if (shape == Shape::ListRows) name.flexGrow = 1;
    NodeId pair[2] = {b.Leaf(40, 16, name), b.Leaf(30, 16)};
    leaves->push_back(pair[0]);
    leaves->push_back(pair[1]);
    Style row = Row(Unset(), 22);
    if (shape == Shape::NestedRows) {
      NodeId inner = b.tree.NewWithChildren(Row(), pair, 2);
      items.push_back(b.tree.NewWithChildren(row, &inner, 1));
      continue;
    }
    if (shape == Shape::BlockRows) row.display = Display::Block;
    if (shape == Shape::GridRows) {
      row.display = Display::Grid;
      row.gridTemplateColumns = gs->Template({gs->Single(gridtest::AutoTrack()), gs->Single(gridtest::AutoTrack())});
    }
    items.push_back(b.tree.NewWithChildren(row, pair, 2));
  }
  Style column = Column(100, 60);
  if (shape == Shape::BlockRows) column.display = Display::Block;
  return b.tree.NewWithChildren(column, items.data(), (int)items.size());
}

void CollectLayouts(Builder& b, NodeId n, std::vector<Layout>* out) {
  out->push_back(b.L(n));
  for (int i = 0; i < b.tree.ChildCount(n); i++) CollectLayouts(b, b.tree.ChildAtIndex(n, i), out);
}

bool SameLayout(const Layout& a, const Layout& b) {
  return memcmp(&a.location, &b.location, sizeof a.location) == 0 && memcmp(&a.size, &b.size, sizeof a.size) == 0 &&
         memcmp(&a.scrollableOverflow, &b.scrollableOverflow, sizeof a.scrollableOverflow) == 0;
}

const ChangeCase kChangeCases[] = {
    {"flex rows, a leaf widens", Shape::FlexRows, {55, 16}},
    {"flex rows, a leaf grows taller than the rows", Shape::FlexRows, {40, 30}},
    {"flex rows, a leaf narrows to nothing", Shape::FlexRows, {0, 16}},
    {"flex rows, the same size again", Shape::FlexRows, {40, 16}},
    {"list rows, the name widens", Shape::ListRows, {55, 16}},
    {"list rows, the name widens past the row", Shape::ListRows, {90, 16}},
    {"rows of an inner row, a leaf widens", Shape::NestedRows, {55, 16}},
    {"rows of an inner row, a leaf grows taller", Shape::NestedRows, {40, 30}},
    {"block rows, a leaf widens", Shape::BlockRows, {55, 16}},
    {"block rows, a leaf grows taller", Shape::BlockRows, {40, 30}},
    {"grid rows, a leaf widens", Shape::GridRows, {55, 16}},
    {"grid rows, a leaf grows taller", Shape::GridRows, {40, 30}},
    {"wrapped fixed boxes, a leaf widens past its box", Shape::WrappedBoxes, {80, 16}},
    {"wrapped fixed boxes, a leaf grows taller", Shape::WrappedBoxes, {40, 40}},
};

TEST(ContentChange, EveryLayoutEqualsTheTreeBuiltAfresh) {
  for (const ChangeCase& c : kChangeCases) {
    Builder kept, fresh;
    gridtest::GridStore gs;
    std::vector<NodeId> keptLeaves, freshLeaves;
    NodeId keptRoot = BuildShape(kept, c.shape, &keptLeaves, &gs);
    kept.Lay(keptRoot);
    kept.Lay(keptRoot);
    kept.contents[14].size = c.changed;
    kept.tree.MarkContentChanged(keptLeaves[14]);
    kept.Lay(keptRoot);

    NodeId freshRoot = BuildShape(fresh, c.shape, &freshLeaves, &gs);
    fresh.contents[14].size = c.changed;
    fresh.Lay(freshRoot);

    std::vector<Layout> a, b;
    CollectLayouts(kept, keptRoot, &a);
    CollectLayouts(fresh, freshRoot, &b);
    ASSERT_EQ(a.size(), b.size()) << c.what;
    for (size_t i = 0; i < a.size(); i++) {
      EXPECT_TRUE(SameLayout(a[i], b[i]))
          << c.what << ", node " << i << ": at " << a[i].location.x << "," << a[i].location.y << " size " << a[i].size.w
          << "x" << a[i].size.h << ", afresh at " << b[i].location.x << "," << b[i].location.y << " size "
          << b[i].size.w << "x" << b[i].size.h;
    }
  }
}

// An answer the column once got, planted in its cache: it survives exactly when the column's
// results were kept, which they are while the changed row answers as before.
TEST(ContentChange, TheColumnKeepsItsResultsWhileTheRowAnswersAsBefore) {
  struct {
    const char* what;
    base::SizeF changed;
    bool kept;
  } cases[] = {
      {"a wider name that still fits its row", {55, 16}, true},
      {"a name taller than the row's content", {40, 30}, false},
      {"a name wider than the row", {90, 16}, false},
  };
  for (auto& c : cases) {
    Builder b;
    gridtest::GridStore gs;
    std::vector<NodeId> leaves;
    NodeId column = BuildShape(b, Shape::ListRows, &leaves, &gs);
    b.Lay(column);
    LayoutInput planted;
    planted.runMode = RunMode::ComputeSize;
    planted.sizingMode = SizingMode::ContentSize;
    planted.availableSpace.width = AvailableSpace::Definite(777);
    b.tree.CacheStore(column, planted, OutputFromSize({7, 7}));
    for (Content& content : b.contents) content.calls = 0;

    b.contents[14].size = c.changed;
    b.tree.MarkContentChanged(leaves[14]);
    EXPECT_TRUE(b.tree.Dirty(column)) << c.what;  // until the next computation has asked
    b.Lay(column);
    EXPECT_FALSE(b.tree.Dirty(column)) << c.what;
    LayoutOutput out;
    EXPECT_EQ(b.tree.CacheGet(column, planted, &out), c.kept) << c.what;
    for (int i = 0; i < 40; i++) {
      if (i / 2 != 7) {
        EXPECT_EQ(b.contents[i].calls, 0) << c.what << ", leaf " << i;  // only row 7 is asked again
      }
    }
  }
}

// A content change below a hidden box asks the hidden box its old questions alone: it answers
// as before, so its parent is not laid out again and must find the order it gave the box kept.
TEST(ContentChange, AHiddenBoxKeepsTheOrderItsParentGaveIt) {
  for (Display parent : {Display::Block, Display::Flex, Display::Grid}) {
    Builder b;
    NodeId first = b.Leaf(10, 10);
    NodeId inside = b.Leaf(20, 20);
    Style none;
    none.display = Display::None;
    NodeId hidden = b.tree.NewWithChildren(none, &inside, 1);
    Style root;
    root.display = parent;
    NodeId top = b.Box(root, {first, hidden});
    b.Lay(top, 100, 100);
    ASSERT_EQ(b.L(hidden).order, 1u) << int(parent);
    b.contents[1].size = {30, 30};
    b.tree.MarkContentChanged(inside);
    b.Lay(top, 100, 100);
    EXPECT_EQ(b.L(hidden).order, 1u) << int(parent);
  }
}

// A content change below a hidden box, then the box shown: the box must be laid out anew. Asked
// its old questions again, the box emptied its own caches while its parent kept theirs, and the
// dirty mark of the restyle stopped at the box.
TEST(ContentChange, AHiddenBoxShownAfterAChangeBelowItIsLaidOutAgain) {
  for (Display shown : {Display::Block, Display::Flex, Display::Grid}) {
    Builder b;
    NodeId inside = b.Leaf(20, 20);
    Style none;
    none.display = Display::None;
    NodeId box = b.tree.NewWithChildren(none, &inside, 1);
    Style root;
    root.display = Display::FlowRoot;
    NodeId top = b.Box(root, {box});
    b.Lay(top, 100, 100);
    b.contents[0].size = {30, 30};
    b.tree.MarkContentChanged(inside);
    b.Lay(top, 100, 100);
    Style visible;
    visible.display = shown;
    b.tree.SetStyle(box, visible);
    b.Lay(top, 100, 100);
    EXPECT_FLOAT_EQ(b.L(inside).size.h, 30) << int(shown);
    EXPECT_FLOAT_EQ(b.L(box).size.h, 30) << int(shown);
  }
}

// An absolutely positioned box is laid out by its containing block, not by its parent, whose
// answers carry only where the box would sit: its content change must reach the containing block
// however the parent answers.
TEST(ContentChange, AnAbsoluteBoxIsLaidOutAgainByItsContainingBlock) {
  for (Display parent : {Display::Block, Display::Flex, Display::Grid}) {
    Builder b;
    Style abs;
    abs.position = Position::Absolute;
    NodeId box = b.Leaf(20, 20, abs);
    Style middle;
    middle.display = parent;
    NodeId mid = b.Box(middle, {box});
    Style root;
    root.display = Display::FlowRoot;
    root.position = Position::Relative;
    NodeId top = b.Box(root, {mid});
    b.Lay(top, 100, 100);
    EXPECT_FLOAT_EQ(b.L(box).size.w, 20);
    b.contents[0].size = {5, 5};
    b.tree.MarkContentChanged(box);
    b.Lay(top, 100, 100);
    EXPECT_FLOAT_EQ(b.L(box).size.w, 5) << int(parent);
    EXPECT_FLOAT_EQ(b.L(box).size.h, 5) << int(parent);
  }
}

// A node whose entries no longer hold every question it was asked cannot vouch for its parent.
TEST(ContentChange, AForgottenAnswerMakesTheEntriesIncomplete) {
  Builder b;
  NodeId leaf = b.Leaf(1, 1);
  LayoutInput in;
  in.runMode = RunMode::ComputeSize;
  Cache& cache = b.tree.Get(leaf)->cold->cache;
  for (int i = 0; i < kMeasureEntries; i++) {
    in.availableSpace.width = AvailableSpace::Definite((float)i);
    b.tree.CacheStore(leaf, in, OutputFromSize({1, 1}));
  }
  EXPECT_FALSE(cache.incomplete);  // nine questions, nine entries
  in.availableSpace.width = AvailableSpace::Definite(100);
  b.tree.CacheStore(leaf, in, OutputFromSize({1, 1}));
  EXPECT_TRUE(cache.incomplete);  // the tenth replaced one
  b.tree.MarkDirty(leaf);
  EXPECT_FALSE(cache.incomplete);  // a clear up the ancestors starts a complete list

  LayoutOutput margins = OutputFromSize({1, 1});
  margins.topMargin.positive = 4;
  b.tree.CacheStore(leaf, in, OutputFromSize({1, 1}));
  b.tree.CacheStore(leaf, in, margins);
  EXPECT_TRUE(cache.incomplete);  // not storable
  b.tree.MarkDirty(leaf);
  EXPECT_FALSE(cache.incomplete);
  b.tree.CacheStore(leaf, in, OutputFromSize({1, 1}));
  b.tree.CacheClear(leaf);
  EXPECT_TRUE(cache.incomplete);  // cleared alone: its parent still holds results built on it
}

}  // namespace
