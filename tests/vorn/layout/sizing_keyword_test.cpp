// Sizing keywords measure their box in the space they ask for, and each algorithm has its own
// answer where that space needs a number that is missing: a block item is measured at
// max-content, a flex item under its container's own constraint, a positioned box in no space.
// The content is text-like: 30 wide at min-content, 70 at max-content, the space in between.
#include <gtest/gtest.h>

#include <cmath>

#include "vorn/layout/layout.h"

using namespace taffy;

namespace {

constexpr float kMinContent = 30, kMaxContent = 70;

base::SizeF TextLike(base::SizeF known, SizeAvail avail, void*) {
  float w = kMaxContent;
  if (avail.width.kind == AvailableKind::MinContent) w = kMinContent;
  if (avail.width.IsDefinite()) w = std::fmin(kMaxContent, std::fmax(kMinContent, avail.width.value));
  return {IsSet(known.w) ? known.w : w, IsSet(known.h) ? known.h : 10};
}

LayoutOutput Measure(const LayoutInput& in, NodeId, void* context, const Style& style, void* data) {
  TaffyTree* tree = (TaffyTree*)data;
  return ComputeLeafLayout(in, style, tree->calc, context ? TextLike : nullptr, context);
}

// A calc() whose answer is set by the test (NaN: no number).
float gCalcAnswer = 0;
float AnswerCalc(uint64_t, void*, float) { return gCalcAnswer; }

int gContent;  // any non-null context makes a leaf measured

struct SizingKeywords : ::testing::Test {
  TaffyTree tree;
  void SetUp() override {
    tree.Init(0);
    tree.useRounding = false;
  }
  void TearDown() override { tree.Free(); }
  NodeId Leaf(CompactLength width, Style s = Style()) {
    s.size.width = width;
    return tree.NewLeafWithContext(s, &gContent);
  }
  NodeId Box(const Style& s, NodeId child) { return tree.NewWithChildren(s, &child, 1); }
  void Lay(NodeId root, AvailableSpace width) {
    tree.ComputeLayoutWithMeasure(root, {width, AvailableSpace::Definite(100)}, Measure, &tree);
  }
  float Width(NodeId n) { return tree.UnroundedLayout(n).size.w; }
  void Answer(float v) {
    gCalcAnswer = v;
    tree.calc = CalcResolver{AnswerCalc, nullptr};
  }
};

Style BlockBox(float width) {
  Style s;
  s.display = Display::Block;
  s.size.width = CompactLength::Length(width);
  return s;
}

TEST_F(SizingKeywords, BlockItemMeasuresAtMaxContentWhenCalcGivesNoNumber) {
  Answer(NAN);
  NodeId item = Leaf(CompactLength::SizingCalc(64));
  Lay(Box(BlockBox(200), item), AvailableSpace::Definite(200));
  EXPECT_EQ(Width(item), kMaxContent);
  Answer(40);
  NodeId answered = Leaf(CompactLength::SizingCalc(64));  // a new node: no cached size
  Lay(Box(BlockBox(200), answered), AvailableSpace::Definite(200));
  EXPECT_EQ(Width(answered), 40);
}

TEST_F(SizingKeywords, BlockItemKeywordsTable) {
  struct Case {
    CompactLength width;
    float want;
  } cases[] = {
      {CompactLength::MinContent(), kMinContent}, {CompactLength::MaxContent(), kMaxContent},
      {CompactLength::FitContentLength(50), 50},  {CompactLength::FitContentPercent(0.25f), 50},  // a quarter of 200
      {CompactLength::FitContent(), kMaxContent},  // the 200 it could stretch to, capped by content
  };
  for (const Case& c : cases) {
    NodeId item = Leaf(c.width);
    Lay(Box(BlockBox(200), item), AvailableSpace::Definite(200));
    EXPECT_EQ(Width(item), c.want) << c.width.Class();
  }
}

// The container's width is unknown while the item's flex basis is measured, so fit-content(50%)
// has no basis: the item is measured under the constraint the container itself is sized by.
TEST_F(SizingKeywords, FlexItemWithoutBasisTakesTheContainersConstraint) {
  Style row;
  row.display = Display::Flex;
  NodeId item = Leaf(CompactLength::FitContentPercent(0.5f));
  NodeId root = Box(row, item);
  Lay(root, AvailableSpace::MaxContent());
  EXPECT_EQ(Width(item), kMaxContent);
  Lay(root, AvailableSpace::MinContent());
  EXPECT_EQ(Width(item), kMinContent);
}

TEST_F(SizingKeywords, FlexItemWithACalcThatGivesNoNumber) {
  Style row;
  row.display = Display::Flex;
  row.size.width = CompactLength::Length(200);
  Answer(NAN);
  NodeId item = Leaf(CompactLength::SizingCalc(64), [] {
    Style s;
    s.flexShrink = 0;
    return s;
  }());
  NodeId root = Box(row, item);
  Lay(root, AvailableSpace::Definite(200));
  EXPECT_EQ(Width(item), kMaxContent);
  Lay(root, AvailableSpace::MinContent());
  EXPECT_EQ(Width(item), kMaxContent);  // the container is 200 wide: its own size is no constraint
  Answer(45);
  Style fixed = Style();
  fixed.flexShrink = 0;
  NodeId answered = Leaf(CompactLength::SizingCalc(64), fixed);  // a new node: no cached size
  Lay(Box(row, answered), AvailableSpace::Definite(200));
  EXPECT_EQ(Width(answered), 45);
}

TEST_F(SizingKeywords, PositionedBoxWithACalcThatGivesNoNumberIsMeasuredInNoSpace) {
  Style c = BlockBox(200);
  c.position = Position::Relative;
  Style abs;
  abs.display = Display::Block;
  abs.position = Position::Absolute;
  abs.inset.left = CompactLength::Length(0);
  abs.inset.right = CompactLength::Length(0);
  Answer(NAN);
  NodeId item = Leaf(CompactLength::SizingCalc(64), abs);
  Lay(Box(c, item), AvailableSpace::Definite(200));
  EXPECT_EQ(Width(item), kMinContent);  // measured in 0: the content's narrowest
  Answer(55);
  NodeId answered = Leaf(CompactLength::SizingCalc(64), abs);  // a new node: no cached size
  Lay(Box(c, answered), AvailableSpace::Definite(200));
  EXPECT_EQ(Width(answered), 55);
  NodeId share = Leaf(CompactLength::FitContentPercent(0.3f), abs);  // 60 of the containing block
  Lay(Box(c, share), AvailableSpace::Definite(200));
  EXPECT_FLOAT_EQ(Width(share), 60);
}

}  // namespace
