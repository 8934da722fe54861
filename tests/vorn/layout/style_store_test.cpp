// Shared node styles: equal styles are held once, a restyle never reaches the nodes that shared the
// old record, records are counted and reused, styles that point at caller-owned grid data stay
// private, and trees whose nodes share records with other trees lay out exactly as alone.
#include "vorn/layout/style_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "flex_test_util.h"

using namespace taffy;
using flextest::Builder;
using flextest::Px;

namespace {

Style SsWide(float w) {
  Style s = flextest::Row(w, 22);
  s.gap.width = Px(8);
  s.padding.left = s.padding.right = Px(6);
  s.alignItems = AlignItems{kItemsCenter, 0};
  return s;
}

TEST(StyleStoreTest, EqualStylesShareOneRecordAndDistinctOnesDoNot) {
  Builder b;
  std::vector<NodeId> rows;
  for (int i = 0; i < 50; i++) rows.push_back(b.tree.NewLeaf(SsWide(i % 2 ? 100.0f : 200.0f)));
  EXPECT_EQ(b.tree.styles.live, 2);
  EXPECT_EQ(&b.tree.GetStyle(rows[0]), &b.tree.GetStyle(rows[2]));
  EXPECT_EQ(&b.tree.GetStyle(rows[1]), &b.tree.GetStyle(rows[49]));
  EXPECT_NE(&b.tree.GetStyle(rows[0]), &b.tree.GetStyle(rows[1]));
  EXPECT_TRUE(b.tree.GetStyle(rows[1]) == SsWide(100));
  EXPECT_TRUE(b.tree.GetStyle(rows[0]) == SsWide(200));
}

TEST(StyleStoreTest, FieldsEqualityIgnoresHashAlikeAndShare) {
  // An unset alignSelf's stored value is not compared, so it must not split the record either.
  Style a = SsWide(100), c = SsWide(100);
  a.alignSelf.value = AlignItems{kItemsEnd, 0};
  c.alignSelf.value = AlignItems{kItemsStart, 2};
  ASSERT_TRUE(a == c);
  EXPECT_EQ(StyleHash(a), StyleHash(c));
  StyleStore store;
  const Style* pa = store.Acquire(a);
  EXPECT_EQ(store.Acquire(c), pa);
  EXPECT_EQ(store.live, 1);
  store.Free();
}

TEST(StyleStoreTest, RestyleOfOneNodeLeavesTheNodesThatSharedItAlone) {
  Builder b;
  Style col = flextest::Column(300);
  std::vector<NodeId> rows;
  for (int i = 0; i < 5; i++) rows.push_back(b.Leaf(0, 0, SsWide(200)));
  NodeId root = b.tree.NewWithChildren(col, rows.data(), int(rows.size()));
  b.Lay(root);
  const Style* shared = &b.tree.GetStyle(rows[0]);

  b.tree.SetStyle(rows[2], SsWide(50));
  b.Lay(root);
  for (int i = 0; i < 5; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(b.L(rows[i]).size.w, i == 2 ? 50 : 200);
    EXPECT_EQ(b.L(rows[i]).location.y, 22.0f * i);
    if (i != 2) {
      EXPECT_EQ(&b.tree.GetStyle(rows[i]), shared);
    }
  }
  EXPECT_TRUE(*shared == SsWide(200));
  EXPECT_EQ(b.tree.styles.live, 3);  // the column, the rows, the narrow row

  // Back to the old style: the node shares the old record again and the narrow one is let go.
  b.tree.SetStyle(rows[2], SsWide(200));
  EXPECT_EQ(&b.tree.GetStyle(rows[2]), shared);
  EXPECT_EQ(b.tree.styles.live, 2);
  b.Lay(root);
  EXPECT_EQ(b.L(rows[2]).size.w, 200);
}

TEST(StyleStoreTest, RecordsAreCountedAndReusedWithoutGrowing) {
  Builder b;
  std::vector<NodeId> nodes;
  for (int i = 0; i < 300; i++) nodes.push_back(b.tree.NewLeaf(SsWide(float(i))));
  EXPECT_EQ(b.tree.styles.live, 300);
  int32_t made = b.tree.styles.made;
  for (int i = 0; i < 300; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(b.tree.GetStyle(nodes[i]).size.width.Number(), float(i));  // found through grown buckets
  }
  for (NodeId n : nodes) b.tree.Remove(n);
  EXPECT_EQ(b.tree.styles.live, 0);
  for (int i = 0; i < 300; i++) b.tree.NewLeaf(SsWide(float(1000 + i)));
  EXPECT_EQ(b.tree.styles.made, made);  // every record came off the free list
  EXPECT_EQ(b.tree.styles.live, 300);

  // A reset forgets every node, and so every hold on a style.
  b.tree.Clear();
  EXPECT_EQ(b.tree.styles.live, 0);
}

TEST(StyleStoreTest, StylesPointingAtGridDataStayPrivate) {
  TrackSizingFunction tracksA[2] = {{Px(10), Px(10)}, {Px(20), Px(20)}};
  TrackSizingFunction tracksB[2] = {{Px(10), Px(10)}, {Px(20), Px(20)}};
  Style a, c;
  a.display = c.display = Display::Grid;
  a.gridAutoRows = Slice<TrackSizingFunction>{tracksA, 2};
  c.gridAutoRows = Slice<TrackSizingFunction>{tracksB, 2};
  ASSERT_TRUE(a == c);
  ASSERT_FALSE(StyleShareable(a));
  Builder b;
  NodeId na = b.tree.NewLeaf(a), nc = b.tree.NewLeaf(c);
  // Each node keeps the views it was given: dropping one owner's data never reaches the other.
  EXPECT_NE(&b.tree.GetStyle(na), &b.tree.GetStyle(nc));
  EXPECT_EQ(b.tree.GetStyle(na).gridAutoRows.ptr, tracksA);
  EXPECT_EQ(b.tree.GetStyle(nc).gridAutoRows.ptr, tracksB);
  b.tree.Remove(na);
  EXPECT_EQ(b.tree.styles.live, 1);
}

// --- The same boxes with and without records shared across trees ---

struct SsNode {
  Style style;
  float w = 0, h = 0;  // a leaf's content size
  std::vector<SsNode> kids;
};

SsNode SsLeaf(float w, float h, Style s = Style()) { return SsNode{s, w, h, {}}; }
SsNode SsBox(Style s, std::vector<SsNode> kids) { return SsNode{s, 0, 0, std::move(kids)}; }

Style SsGrow(float g) {
  Style s;
  s.flexGrow = g;
  return s;
}

std::vector<std::function<SsNode()>> SsTrees() {
  return {
      [] {  // a list of equal rows of a growing name, a size and a date
        std::vector<SsNode> rows;
        for (int i = 0; i < 12; i++) {
          rows.push_back(SsBox(SsWide(Unset()), {SsLeaf(40.0f + i, 14, SsGrow(1)), SsLeaf(30, 14), SsLeaf(70, 14)}));
        }
        return SsBox(flextest::Column(320), rows);
      },
      [] {  // wrapping row of equal chips
        Style wrap = flextest::Row(150);
        wrap.flexWrap = FlexWrap::Wrap;
        wrap.gap = SizeLp{Px(4), Px(4)};
        std::vector<SsNode> chips(9, SsLeaf(40, 20));
        return SsBox(wrap, chips);
      },
      [] {  // block flow with margins and padded children
        Style block;
        block.display = Display::Block;
        block.padding = RectLp{Px(5), Px(5), Px(5), Px(5)};
        Style para;
        para.display = Display::Block;
        para.margin.top = para.margin.bottom = Px(8);
        std::vector<SsNode> paras(4, SsBox(para, {SsLeaf(90, 16)}));
        return SsBox(block, paras);
      },
      [] {  // absolute boxes over equal items
        Style abs;
        abs.position = Position::Absolute;
        abs.inset.right = Px(3);
        abs.inset.top = Px(4);
        abs.size = SizeDim{Px(10), Px(10)};
        return SsBox(flextest::Row(200, 60), {SsLeaf(20, 20, SsGrow(1)), SsLeaf(20, 20, SsGrow(1)), SsLeaf(0, 0, abs)});
      },
  };
}

NodeId SsBuild(Builder* b, const SsNode& n, std::vector<std::pair<NodeId, const SsNode*>>* out, bool detour) {
  NodeId id;
  if (n.kids.empty()) {
    id = b->Leaf(n.w, n.h, detour ? SsWide(999) : n.style);
  } else {
    std::vector<NodeId> kids;
    for (const SsNode& k : n.kids) kids.push_back(SsBuild(b, k, out, detour));
    id = b->tree.NewWithChildren(detour ? SsWide(998) : n.style, kids.data(), int(kids.size()));
  }
  if (detour) b->tree.SetStyle(id, n.style);  // reaches the record through a restyle
  out->push_back({id, &n});
  return id;
}

TEST(StyleStoreTest, TreesSharingRecordsLayOutAsEachAlone) {
  std::vector<SsNode> trees;
  for (auto& make : SsTrees()) trees.push_back(make());
  // Every tree, and then all of them in one store built through restyles, in reverse order.
  std::vector<std::vector<std::pair<NodeId, const SsNode*>>> alone(trees.size());
  std::vector<Layout> expect;
  for (size_t t = 0; t < trees.size(); t++) {
    Builder b;
    NodeId root = SsBuild(&b, trees[t], &alone[t], false);
    b.Lay(root, 400, 300);
    for (auto& [id, spec] : alone[t]) expect.push_back(b.L(id));
  }
  Builder all;
  std::vector<std::vector<std::pair<NodeId, const SsNode*>>> together(trees.size());
  std::vector<NodeId> roots(trees.size());
  for (size_t t = trees.size(); t-- > 0;) roots[t] = SsBuild(&all, trees[t], &together[t], true);
  for (NodeId r : roots) all.Lay(r, 400, 300);
  EXPECT_LT(all.tree.styles.live, all.tree.liveCount / 2);  // the point of it: far fewer records
  size_t k = 0;
  for (size_t t = 0; t < trees.size(); t++) {
    for (auto& [id, spec] : together[t]) {
      SCOPED_TRACE(testing::Message() << "tree " << t << " node " << k);
      EXPECT_TRUE(all.tree.GetStyle(id) == spec->style);
      const Layout& got = all.L(id);
      EXPECT_EQ(got.location.x, expect[k].location.x);
      EXPECT_EQ(got.location.y, expect[k].location.y);
      EXPECT_EQ(got.size.w, expect[k].size.w);
      EXPECT_EQ(got.size.h, expect[k].size.h);
      k++;
    }
  }
}

}  // namespace
