// The item and line vectors a flex computation keeps for its depth: a container laid out after
// others (larger, smaller, wrapping) gets the boxes a thread that never laid anything out gives
// it, and a measure that lays out another tree from inside a flex call keeps the two apart.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "flex_test_util.h"

// A named namespace: the unity build joins this file with others that have a Shape of their own.
namespace flexscratch {

using namespace taffy;
using namespace flextest;

// A column of `rows` rows of `perRow` leaves of varied sizes, some growing, some not shrinking.
struct Shape {
  const char* what;
  int rows, perRow;
  bool wrap;
  float width;
};

NodeId Build(Builder* b, const Shape& s, std::vector<NodeId>* all) {
  std::vector<NodeId> rows;
  for (int r = 0; r < s.rows; r++) {
    std::vector<NodeId> leaves;
    for (int i = 0; i < s.perRow; i++) {
      Style ls;
      if ((r + i) % 3 == 0) ls.flexGrow = 1;
      if ((r + i) % 4 == 1) ls.flexShrink = 0;
      leaves.push_back(b->Leaf(float(10 + (r * 7 + i * 13) % 40), float(8 + (r + i) % 5 * 3), ls));
      all->push_back(leaves.back());
    }
    Style rs = Row();
    if (s.wrap) rs.flexWrap = FlexWrap::Wrap;
    rows.push_back(b->tree.NewWithChildren(rs, leaves.data(), int(leaves.size())));
    all->push_back(rows.back());
  }
  NodeId root = b->tree.NewWithChildren(Column(s.width), rows.data(), int(rows.size()));
  all->push_back(root);
  return root;
}

// Every box's place and size, bit for bit.
std::vector<float> Boxes(Builder* b, const std::vector<NodeId>& all) {
  std::vector<float> out;
  for (NodeId n : all) {
    const Layout& l = b->L(n);
    for (float v : {l.location.x, l.location.y, l.size.w, l.size.h}) out.push_back(v);
  }
  return out;
}

bool Same(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

const Shape kShapes[] = {
    {"one row of one", 1, 1, false, 300},    {"a long column", 40, 3, false, 300},
    {"wrapping rows", 6, 12, true, 120},     {"a wide row", 1, 60, false, 400},
    {"many rows of one", 25, 1, false, 200}, {"a column past the kept size", 1100, 1, false, 50},
};

// The boxes of the shape laid out on a thread of its own, where no computation ran before.
std::vector<float> FreshBoxes(const Shape& s) {
  std::vector<float> out;
  std::thread([&] {
    Builder b;
    std::vector<NodeId> all;
    NodeId root = Build(&b, s, &all);
    b.Lay(root, 1000, 1000);
    out = Boxes(&b, all);
  }).join();
  return out;
}

TEST(FlexScratch, AContainerLaidOutAfterOthersGetsTheBoxesOfAFreshThread) {
  for (const Shape& s : kShapes) {
    std::vector<float> expected = FreshBoxes(s);
    ASSERT_FALSE(expected.empty());
    for (const Shape& before : kShapes) {
      Builder b;
      std::vector<NodeId> ignored, all;
      b.Lay(Build(&b, before, &ignored), 1000, 1000);
      NodeId root = Build(&b, s, &all);
      b.Lay(root, 1000, 1000);
      EXPECT_TRUE(Same(Boxes(&b, all), expected)) << s.what << " after " << before.what;
      b.Lay(root, 700, 1000);  // again at another width, then back
      b.Lay(root, 1000, 1000);
      EXPECT_TRUE(Same(Boxes(&b, all), expected)) << s.what << " laid out again after " << before.what;
    }
  }
}

// Leaves whose measure lays out another tree first (a nested computation at the depths the
// outer calls are using), or answers the size that tree came to without laying anything out.
struct Nesting {
  Builder* outer;
  Builder* inner;
  NodeId innerRoot;
  bool layOut;
  base::SizeF innerSize;
};

Nesting* gNesting = nullptr;

base::SizeF InnerContent(base::SizeF known, SizeAvail, void*) {
  Nesting* n = gNesting;
  if (n->layOut) {
    n->inner->Lay(n->innerRoot, 500, 500);
    n->innerSize = n->inner->L(n->innerRoot).size;
  }
  return {IsSet(known.w) ? known.w : n->innerSize.w, IsSet(known.h) ? known.h : n->innerSize.h};
}

LayoutOutput NestingMeasure(const LayoutInput& in, NodeId, void* context, const Style& style, void*) {
  return ComputeLeafLayout(in, style, gNesting->outer->tree.calc, context ? InnerContent : nullptr, context);
}

std::vector<float> Outer(bool layOut, base::SizeF innerSize, std::vector<float>* innerBoxes) {
  Builder outer, inner;
  std::vector<NodeId> innerAll, outerAll;
  NodeId innerRoot = Build(&inner, {"inner", 5, 6, true, 90}, &innerAll);
  Nesting n{&outer, &inner, innerRoot, layOut, innerSize};
  gNesting = &n;
  static int marker;
  std::vector<NodeId> rows;
  for (int r = 0; r < 8; r++) {
    NodeId a = outer.tree.NewLeafWithContext(Style(), &marker), b = outer.Leaf(30, float(10 + r));
    NodeId kids[] = {a, b};
    rows.push_back(outer.tree.NewWithChildren(Row(), kids, 2));
    outerAll.insert(outerAll.end(), {a, b, rows.back()});
  }
  NodeId root = outer.tree.NewWithChildren(Column(400), rows.data(), int(rows.size()));
  outerAll.push_back(root);
  outer.tree.useRounding = false;
  outer.tree.ComputeLayoutWithMeasure(root, {AvailableSpace::Definite(1000), AvailableSpace::Definite(1000)},
                                      NestingMeasure, nullptr);
  if (innerBoxes) *innerBoxes = Boxes(&inner, innerAll);
  gNesting = nullptr;
  return Boxes(&outer, outerAll);
}

TEST(FlexScratch, AMeasureThatLaysOutAnotherTreeKeepsBothTreesBoxes) {
  std::vector<float> innerFresh;
  std::thread([&] {
    Builder inner;
    std::vector<NodeId> all;
    NodeId root = Build(&inner, {"inner", 5, 6, true, 90}, &all);
    inner.Lay(root, 500, 500);
    innerFresh = Boxes(&inner, all);
  }).join();
  // The inner root comes last: its width and height end the list.
  base::SizeF innerSize{innerFresh[innerFresh.size() - 2], innerFresh.back()};
  std::vector<float> innerNested;
  std::vector<float> nested = Outer(true, {}, &innerNested), plain = Outer(false, innerSize, nullptr);
  EXPECT_TRUE(Same(nested, plain)) << "the outer tree's boxes";
  EXPECT_TRUE(Same(innerNested, innerFresh)) << "the inner tree's boxes";
}

}  // namespace flexscratch
