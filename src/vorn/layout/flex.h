// Flexbox layout: records shared by its two halves (flex.cpp: items, base sizes, lines and main
// sizes; flex_place.cpp: cross sizes, alignment, placement and the output) and balanced line
// wrapping (flex_balance.cpp). Axis index 0 is horizontal, 1 vertical; `m` and `c` in the
// constants say which is main and which is cross.
#pragma once

#include "vorn/layout/layout.h"

namespace taffy {

// Splits n item sizes into lines: returns the line count K and writes K item counts (each at
// least 1, summing to n) into out; 0 for n = 0 or when memory cannot be had.
int BalancedLineItemCounts(const float* sizes, int n, float limit, float gap, int wanted, int* out);

inline float StartOf(const RectEdges& e, int a) { return a == 0 ? e.left : e.top; }
inline float EndOf(const RectEdges& e, int a) { return a == 0 ? e.right : e.bottom; }
inline float SumOf(const RectEdges& e, int a) { return StartOf(e, a) + EndOf(e, a); }

struct AlgoConstants {
  Direction direction = Direction::Ltr;
  bool isRow = true, isReversed = false, isWrap = false, isWrapReverse = false;
  bool isBalanced = false;
  int m = 0, c = 1;   // main and cross axis index
  int lineCount = 0;  // N: 0 when not wrapping
  float lineCountF = 0, lineCountMinus1 = 0;
  RectEdges padding, border;
  RectEdges inset;     // padding + border + scrollbar gutter per side
  base::SizeF gutter;  // w: vertical scrollbar gutter, h: horizontal one
  base::SizeF gap;     // w: column gap, h: row gap
  AlignItems alignItems;
  AlignContent alignContent, justifyContent;
  bool isScrollContainer = false;
  base::SizeF minSize, maxSize;                // styled, resolved
  base::SizeF nodeOuter, nodeInner;            // from the preliminary size; unset where free
  base::SizeF containerOuter, containerInner;  // settled by steps 7 and 16
  bool imposed[2] = {false, false};
  bool definiteSize[2] = {false, false};
  SizeAvail available;  // step 4, for the items
};

struct FlexItem {
  NodeId node = 0;
  uint32_t order = 0;
  float size[2], minSize[2], maxSize[2];
  Dimension rawSize[2];
  Dimension rawBasis;
  float aspectRatio = 0;
  AlignItems alignSelf;
  OverflowXY overflow;
  Contain contain = 0;
  Direction direction = Direction::Ltr;
  float scrollbarWidth = 0;
  float flexShrink = 1, flexGrow = 0;
  bool definiteBasis = false;
  float resolvedMinimumMain = 0;
  float relOffset[2] = {0, 0};  // physical dx, dy
  RectEdges margin;
  bool marginAuto[4] = {false, false, false, false};  // left, right, top, bottom
  RectEdges padding, border;
  float pb[2] = {0, 0};  // padding + border per axis
  float flexBasis = 0, innerFlexBasis = 0, violation = 0;
  bool frozen = false;
  float contentFlexFraction = 0;
  float hypInner[2] = {0, 0}, hypOuter[2] = {0, 0};
  float target[2] = {0, 0}, outerTarget[2] = {0, 0};
  float baseline = 0;
  bool hasBaseline = false;
  uint32_t candStart = 0, candCount = 0;
  float offsetMain = 0, offsetCross = 0;

  bool AutoStart(int a) const { return marginAuto[a == 0 ? 0 : 2]; }
  bool AutoEnd(int a) const { return marginAuto[a == 0 ? 1 : 3]; }
  float MarginSum(int a) const { return SumOf(margin, a); }
};

struct FlexLine {
  int first = 0;  // index of its first item
  int count = 0;
  float crossSize = 0;
  float crossOffset = 0;
};

struct FlexState {
  TaffyTree* tree;
  NodeId node;
  LayoutInput input;
  Style style;
  AlgoConstants k;
  // Kept from call to call at each depth of the computation (flex.cpp's scratch): only appended
  // to, from an empty start, so what a call leaves past its items is never read.
  base::Vec<FlexItem>& items;
  base::Vec<FlexLine>& lines;
  OofCandidates itemCandidates;  // candidates of in-flow items, by item slice
};

// Child input with the per-item definite flags (steps 9, 10 and 18).
LineBool ItemDefiniteFlags(const FlexState& st, const FlexItem& item);
// Offered cross space of step 4 (with the N-lines division), before the item's own margins.
AvailableSpace OfferedCrossSpace(const FlexState& st, const FlexItem& item, bool applyItem);

// Align-self of a child: its own when set, else the container's align-items; normal becomes
// stretch; self-start and self-end become start or end.
AlignItems ResolveAlignSelf(const AlgoConstants& k, const Style& child);

// Steps 10 to 20; returns the container's output.
LayoutOutput FlexFinish(FlexState& st);

}  // namespace taffy
