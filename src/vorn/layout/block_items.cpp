// Block layout, the per-child side: the item list, item widths (sizing keywords, justify
// alignment, stretch) and heights, and the content-based width of a block whose width is not
// known (in-flow children side by side with floats). Items are plain records; a child's
// out-of-flow candidates are kept in the node's list, never in the item.
#include "vorn/layout/block_internal.h"
#include "vorn/layout/sizing_keyword.h"

namespace taffy {
namespace block {

namespace {

constexpr uint8_t kJustifyNormal = 0;
constexpr uint8_t kJustifyStretch = 9;

bool IsOutOfFlow(Position p) { return p == Position::Absolute || p == Position::Fixed; }

// Margins, padding, border and styled sizes of one child against the node's inner size.
void ResolveItem(Node* n, Item* it) {
  const Style& s = *it->style;
  CalcResolver calc = n->tree->calc;
  it->margin = s.margin.MaybeResolve(n->innerW, calc);
  it->padding = s.padding.ResolveOrZero(n->innerW, calc);
  it->border = s.border.ResolveOrZero(n->innerW, calc);
  it->pbSum = {it->padding.left + it->padding.right + it->border.left + it->border.right,
               it->padding.top + it->padding.bottom + it->border.top + it->border.bottom};
  StyledSizes st = ResolveNodeStyledSizes(s, {n->innerW, n->innerH}, calc, it->pbSum, true);
  it->size = st.size;
  it->minSize = st.minSize;
  it->maxSize = st.maxSize;
}

// The justify keyword of an item: its own when set, else the node's justifyItems.
uint8_t JustifyKeyword(const Node* n, const Item& it) {
  const Style& s = *it.style;
  uint8_t k = s.justifySelf.set ? s.justifySelf.value.keyword : n->style->justifyItems.keyword;
  return ResolveSelfKeyword(k, s.direction == n->style->direction);
}

float MeasureWidth(Node* n, const Item& it, AvailableSpace width) {
  return n->tree->MeasureChildSize(it.node, {Unset(), Unset()}, {n->innerW, n->innerH},
                                   {width, AvailableSpace::MaxContent()}, SizingMode::InherentSize,
                                   AbsoluteAxis::Horizontal, LineBool{false, false});
}

}  // namespace

uint8_t ResolveSelfKeyword(uint8_t keyword, bool sameDirection) {
  if (keyword == 5) return sameDirection ? 1 : 2;  // self-start
  if (keyword == 6) return sameDirection ? 2 : 1;  // self-end
  return keyword;
}

bool IsSameContext(const Style& s) {
  return s.display == Display::Block && !s.itemIsTable &&
         (s.position == Position::Static || s.position == Position::Relative) &&
         s.floatDirection == FloatDirection::None && !IsScrollOverflow(s.overflow.x) &&
         !IsScrollOverflow(s.overflow.y) && (s.contain & 3) == 0 && s.alignContent.keyword == 0;
}

void BuildItems(Node* n, base::Vec<Item>* items) {
  if (items->len == 0) {
    NodeData* rec = n->tree->Get(n->id);
    if (!rec) return;
    items->Reserve(rec->children.len);
    uint32_t order = 0;
    for (int32_t i = 0; i < rec->children.len; i++) {
      NodeId child = rec->children[i];
      NodeData* c = n->tree->Get(child);
      if (!c || c->style->display == Display::None) continue;
      Item it;
      it.node = child;
      it.order = order++;
      it.style = c->style;  // records never move while the tree is laid out
      it.isTable = c->style->itemIsTable;
      it.keepsContentWidth = c->style->itemIsReplaced || c->style->itemShrinkWraps;
      it.sameContext = IsSameContext(*c->style);
      it.absolute = IsOutOfFlow(c->style->position);
      it.floatDirection = it.absolute ? FloatDirection::None : c->style->floatDirection;
      if (it.floatDirection != FloatDirection::Left && it.floatDirection != FloatDirection::Right) {
        it.floatDirection = FloatDirection::None;
      }
      it.clear = c->style->clear;
      items->Append(it);
    }
  }
  for (Item& it : *items) ResolveItem(n, &it);
}

float ItemWidth(Node* n, const Item& it, float stretchWidth) {
  const Style& s = *it.style;
  CompactLength raw = s.size.width;
  uint8_t justify = JustifyKeyword(n, it);
  if (raw.IsAuto() && IsUnset(it.size.w)) {
    if ((it.keepsContentWidth || it.isTable) && justify != kJustifyStretch) return Unset();
    // A float with an automatic width shrinks to its content (bounded by the space it is
    // offered when it is laid out) instead of filling the line.
    if (it.IsFloat()) return Unset();
    if (justify != kJustifyNormal && justify != kJustifyStretch) raw = CompactLength::FitContent();
  }
  // A keyword whose number is missing measures the item at max-content.
  AvailableSpace space;
  float w;
  if (raw.Class() == kTagStretch) {
    w = stretchWidth;
  } else if (SizingKeywordSpace(raw, n->innerW, stretchWidth, n->tree->calc, AvailableSpace::MaxContent(), &space)) {
    w = MeasureWidth(n, it, space);
  } else {
    w = IsSet(it.size.w) ? it.size.w : stretchWidth;
  }
  return ClampF(w, it.minSize.w, it.maxSize.w);
}

float ItemHeight(Node* n, const Item& it, bool topMarginCollapses, bool bottomMarginCollapses) {
  float h = it.size.h;
  if (it.style->size.height.Class() == kTagStretch && IsSet(n->innerH)) {
    float top = topMarginCollapses ? 0 : it.MarginOr0(it.margin.top);
    float bottom = bottomMarginCollapses ? 0 : it.MarginOr0(it.margin.bottom);
    h = n->innerH - top - bottom;
  }
  return ClampF(h, it.minSize.h, it.maxSize.h);
}

// --- Content-based width ---

namespace {

AvailableSpace ContentWidthSpace(const Item& it, AvailableSpace available) {
  CompactLength raw = it.style->size.width;
  switch (raw.Class()) {
    case kTagFitContentLength:
      return AvailableSpace::Definite(raw.Number());
    case kTagMaxContent:
      return AvailableSpace::MaxContent();
    case kTagMinContent:
      return AvailableSpace::MinContent();
    default:
      if (!available.IsDefinite()) return available;
      return AvailableSpace::Definite(available.value - it.HorizontalMargins());
  }
}

float ItemContentWidth(Node* n, const Item& it, AvailableSpace available) {
  float w = ClampF(it.size.w, it.minSize.w, it.maxSize.w);
  if (IsSet(w)) return w;
  base::SizeF known{Unset(), ClampF(it.size.h, it.minSize.h, it.maxSize.h)};
  bool collapsible = it.sameContext;
  return n->tree->MeasureChildSize(
      it.node, known, {Unset(), Unset()}, {ContentWidthSpace(it, available), AvailableSpace::MaxContent()},
      SizingMode::InherentSize, AbsoluteAxis::Horizontal, LineBool{collapsible, collapsible});
}

}  // namespace

// Widest in-flow margin box, or the floats side by side, whichever is wider, plus padding and
// border; clamped and raised to padding plus border.
float ContentWidth(Node* n, base::Vec<Item>& items) {
  AvailableSpace available = n->input.availableSpace.width;
  if (available.IsDefinite()) available.value -= n->pbSum.w;
  bool minContent = available.kind == AvailableKind::MinContent;
  float inFlowMax = 0, leftSum = 0, rightSum = 0, widestPair = 0, widestFloat = 0;
  for (const Item& it : items) {
    if (it.absolute) continue;
    float w = ItemContentWidth(n, it, available);
    float box = it.HorizontalMargins() + MaxF(UnsetToZero(w), it.pbSum.w);
    if (!it.IsFloat()) {
      inFlowMax = MaxF(inFlowMax, box);
      continue;
    }
    widestFloat = MaxF(widestFloat, box);
    if (minContent) continue;
    if (it.clear == Clear::Left || it.clear == Clear::Both) leftSum = 0;
    if (it.clear == Clear::Right || it.clear == Clear::Both) rightSum = 0;
    if (it.floatDirection == FloatDirection::Left) leftSum += box;
    else rightSum += box;
    widestPair = MaxF(widestPair, leftSum + rightSum);
  }
  float floats = minContent ? widestFloat : widestPair;
  if (!minContent && available.IsDefinite()) {
    floats = MaxF(MinF(widestPair, available.value), widestFloat);
  }
  float width = MaxF(inFlowMax, floats) + n->pbSum.w;
  width = ClampF(width, n->minSize.w, n->maxSize.w);
  return MaxF(width, n->pbSum.w);
}

}  // namespace block
}  // namespace taffy
