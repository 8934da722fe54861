// Small builders shared by the block, float and out-of-flow tests: styles by chained helpers, a
// tree fixture that lays a root out in a definite space and reads unrounded layouts back.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "flex_test_util.h"
#include "vorn/layout/layout.h"

namespace flowtest {

using namespace taffy;

using flextest::Px;  // one Px for flow and flex tests, which share a unity batch

// A block box with an optional fixed size (negative = auto).
inline Style Block(float w = -1, float h = -1) {
  Style s;
  s.display = Display::Block;
  if (w >= 0) s.size.width = Px(w);
  if (h >= 0) s.size.height = Px(h);
  return s;
}

inline Style Floated(FloatDirection side, float w, float h) {
  Style s = Block(w, h);
  s.floatDirection = side;
  return s;
}

inline Style Absolute(Position p = Position::Absolute) {
  Style s = Block();
  s.position = p;
  return s;
}

inline void Margins(Style* s, float l, float r, float t, float b) { s->margin = {Px(l), Px(r), Px(t), Px(b)}; }

struct FlowFixture : ::testing::Test {
  TaffyTree tree;
  void SetUp() override { tree.Init(0); }
  void TearDown() override { tree.Free(); }

  NodeId Add(const Style& s, std::initializer_list<NodeId> children = {}) {
    return tree.NewWithChildren(s, children.begin(), (int)children.size());
  }
  void Run(NodeId root, float w, float h) {
    tree.ComputeLayout(root, {AvailableSpace::Definite(w), AvailableSpace::Definite(h)});
  }
  Layout L(NodeId n) { return tree.GetUnroundedLayout(n); }
};

}  // namespace flowtest
