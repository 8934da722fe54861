// Records shared by the files of block layout (block.cpp, block_items.cpp, block_flow.cpp):
// the node being laid out, one record per child, and collapsible margin sets.
#pragma once

#include "vorn/layout/floats.h"
#include "vorn/layout/layout.h"

namespace taffy {
namespace block {

// --- Collapsible margin sets ---
// {largest positive, most negative}; both 0 when empty. Resolved value = positive + negative.
inline CollapsibleMarginSet Absorb(CollapsibleMarginSet s, float m) {
  if (m >= 0) {
    if (m > s.positive) s.positive = m;
  } else if (m < s.negative) {
    s.negative = m;
  }
  return s;
}
inline CollapsibleMarginSet Combine(CollapsibleMarginSet a, CollapsibleMarginSet b) {
  return {a.positive > b.positive ? a.positive : b.positive, a.negative < b.negative ? a.negative : b.negative};
}
inline float Resolved(CollapsibleMarginSet s) { return s.positive + s.negative; }
inline CollapsibleMarginSet MarginAsSet(float m) { return Absorb({}, m); }

// --- The node being laid out ---
struct Node {
  TaffyTree* tree = nullptr;
  NodeId id = 0;
  const Style* style = nullptr;
  LayoutInput input;
  BlockContext* ctx = nullptr;
  RectEdges padding, border;
  base::SizeF pbSum{0, 0};
  float gutterLeft = 0, gutterRight = 0, gutterBottom = 0;
  base::SizeF minSize{Unset(), Unset()}, maxSize{Unset(), Unset()};
  float nodeHeight = Unset();  // known or styled height, before content
  float width = 0, height = 0;
  float innerW = Unset(), innerH = Unset();
  bool rtl = false;
  bool scrolls = false;
  bool independent = false;
  bool topCollapses = false;  // "T": the top margin collapses with the first child
  bool bottomCollapses = false;
  bool canCollapseThrough = false;

  float ContentLeft() const { return padding.left + border.left + gutterLeft; }
  float ContentRight() const { return padding.right + border.right + gutterRight; }
};

// --- One child ---
// Plain record: the child's out-of-flow candidates live in the node's list (start, count).
struct Item {
  NodeId node = 0;
  uint32_t order = 0;
  const Style* style = nullptr;
  bool isTable = false;
  bool keepsContentWidth = false;
  bool sameContext = false;
  bool absolute = false;
  FloatDirection floatDirection = FloatDirection::None;
  Clear clear = Clear::None;
  base::SizeF size{Unset(), Unset()};
  base::SizeF minSize{Unset(), Unset()}, maxSize{Unset(), Unset()};
  RectEdges margin;  // unset where auto
  RectEdges padding, border;
  base::SizeF pbSum{0, 0};
  // Results.
  bool layoutWritten = false;
  Layout layout;
  base::PointF staticPosition{0, 0};
  int32_t candidateStart = 0, candidateCount = 0;

  bool IsFloat() const { return floatDirection != FloatDirection::None; }
  float MarginOr0(float m) const { return IsSet(m) ? m : 0; }
  float HorizontalMargins() const { return MarginOr0(margin.left) + MarginOr0(margin.right); }
};

// block_items.cpp
bool IsSameContext(const Style& s);
void BuildItems(Node* n, base::Vec<Item>* items);
float ContentWidth(Node* n, base::Vec<Item>& items);
float ItemWidth(Node* n, const Item& item, float stretchWidth);
float ItemHeight(Node* n, const Item& item, bool topMarginCollapses, bool bottomMarginCollapses);
uint8_t ResolveSelfKeyword(uint8_t keyword, bool sameDirection);

// block_flow.cpp: lays out the in-flow children; returns the content height.
struct FlowResult {
  float contentHeight = 0;
  CollapsibleMarginSet firstMargins;
  CollapsibleMarginSet pending;
  bool lastAdvanceHadClearanceCollapse = false;
  bool allCollapsedThrough = true;
  float baseline = Unset();
};
FlowResult LayOutChildren(Node* n, base::Vec<Item>& items, OofCandidates* candidates);

}  // namespace block
}  // namespace taffy
