// The layout style of an element: the mapping of the element's style record onto the layout
// engine's style, and the list of the fields that mapping reads (the two change together).
// Element sentinels: -1 auto, -2 the whole parent, a maximum of 1e9 or more no maximum; a
// fraction field or a rel bit makes a value a fraction of the parent.

#include <cstring>

#include "vorn/elements/element.h"
#include "vorn/layout/flex.h"
#include "vorn/layout_pass/layout_el.h"

namespace vorn {

namespace {

using taffy::CompactLength;

constexpr float kNoMax = 1e9f;

CompactLength PointsOrPercent(float v, bool rel) { return rel ? CompactLength::Percent(v) : CompactLength::Length(v); }

// The fraction wins over the length: frac 0.5 with v 100 gives 50 percent. With no fraction, v 0
// is a real length of zero, and a negative v other than kSizeFull is auto.
CompactLength SizeOf(float frac, float v) {
  if (frac > 0) return CompactLength::Percent(frac);
  if (v == kSizeFull) return CompactLength::Percent(1);
  if (v >= 0) return CompactLength::Length(v);
  return CompactLength::Auto();
}

CompactLength MinOf(float v, bool rel) {
  if (rel) return CompactLength::Percent(v);
  // kSizeFull is itself negative, so it has to be tested before the line below turns negative
  // values into auto.
  if (v == kSizeFull) return CompactLength::Percent(1);
  if (v < 0) return CompactLength::Auto();
  return CompactLength::Length(v);
}

// Auto stands for "no maximum" here. A relative value returns first, as a fraction, and is not
// compared with the sentinels.
CompactLength MaxOf(float v, bool rel) {
  if (rel) return CompactLength::Percent(v);
  if (v >= kNoMax) return CompactLength::Auto();
  if (v == kSizeFull) return CompactLength::Percent(1);
  if (v < 0) return CompactLength::Auto();
  return CompactLength::Length(v);
}

// One inset side: points unless -1; with a fraction, the fraction where no points are given.
CompactLength InsetOf(float points, float frac) {
  // Only -1 means "not given" here, so 0 and other negative points stay lengths: -8 pulls the side
  // outwards by 8. Beside a fraction, 0 points also count as not given: points 0 with frac 0.25
  // gives 25 percent.
  if (frac == 0) return points != -1 ? CompactLength::Length(points) : CompactLength::Auto();
  return (points == -1 || points == 0) ? CompactLength::Percent(frac) : CompactLength::Auto();
}

taffy::Display DisplayOf(u8 d) {
  switch (d) {
    case 1:
      return taffy::Display::Flex;
    case 2:
      return taffy::Display::Grid;
    case 3:
      return taffy::Display::None;
    default:
      return taffy::Display::Block;
  }
}

// Values 0 and 2 become the flex-relative start and end, which follow a reversed wrap;
// AlignSelfKeyword maps the same numbers to plain start and end, so the two switches are not
// interchangeable.
u8 AlignItemsKeyword(u8 v) {
  switch (v) {
    case 0:
      return taffy::kItemsFlexStart;
    case 1:
      return taffy::kItemsCenter;
    case 2:
      return taffy::kItemsFlexEnd;
    case 3:
      return taffy::kItemsStretch;
    case 4:
      return taffy::kItemsBaseline;
    default:
      return taffy::kItemsNormal;
  }
}

u8 AlignSelfKeyword(u8 v) {
  switch (v) {
    case 0:
      return taffy::kItemsStart;
    case 1:
      return taffy::kItemsCenter;
    case 2:
      return taffy::kItemsEnd;
    case 3:
      return taffy::kItemsStretch;
    case 4:
      return taffy::kItemsBaseline;
    default:
      return taffy::kItemsNormal;
  }
}

u8 JustifyKeyword(u8 v) {
  // The position in the table is the element's justify value, so entries must not be reordered.
  // Value 6 and values past the end both give the unset keyword.
  static const u8 kMap[9] = {taffy::kAlignStart,        taffy::kAlignCenter,      taffy::kAlignEnd,
                             taffy::kAlignSpaceBetween, taffy::kAlignSpaceAround, taffy::kAlignSpaceEvenly,
                             taffy::kAlignUnset,        taffy::kAlignFlexStart,   taffy::kAlignFlexEnd};
  return v < 9 ? kMap[v] : u8(taffy::kAlignUnset);
}

// Absolute and fixed elements look the same to the engine. Insets are read for these two alone,
// and LayoutStyleInputsOf copies them under the same condition; the two tests must stay equal.
void MapPosition(const El* el, taffy::Style* t) {
  bool positioned = (el->style.flags & (StyleAbsolute | StyleFixed)) != 0;
  t->position = positioned ? taffy::Position::Absolute : taffy::Position::Relative;
  if (!positioned) return;
  const ElInsets& s = el->Insets();
  t->inset.left = InsetOf(s.left, s.leftRel);
  t->inset.right = InsetOf(s.right, s.rightRel);
  t->inset.top = InsetOf(s.top, s.topRel);
  t->inset.bottom = InsetOf(s.bottom, s.bottomRel);
}

void MapSizes(const ElStyle& s, taffy::Style* t) {
  t->size.width = SizeOf(s.wFrac, s.w);
  t->size.height = SizeOf(s.hFrac, s.h);
  t->minSize.width = MinOf(s.minW, s.relBits & RelMinW);
  t->minSize.height = MinOf(s.minH, s.relBits & RelMinH);
  // The maximum width has a fraction field of its own instead of a rel bit, hence the false; the
  // maximum height uses its rel bit.
  t->maxSize.width = s.maxWFrac > 0 ? CompactLength::Percent(s.maxWFrac) : MaxOf(s.maxW, false);
  t->maxSize.height = MaxOf(s.maxH, s.relBits & RelMaxH);
  // Without a positive ratio the style keeps its initial aspectRatio.
  if (s.aspect > 0) t->aspectRatio = s.aspect;
}

void MapSpacing(const ElStyle& s, taffy::Style* t) {
  u16 r = s.relBits;
  t->padding.left = PointsOrPercent(s.padL, r & RelPadL);
  t->padding.right = PointsOrPercent(s.padR, r & RelPadR);
  t->padding.top = PointsOrPercent(s.padT, r & RelPadT);
  t->padding.bottom = PointsOrPercent(s.padB, r & RelPadB);
  // An auto bit overrides the margin's value and its rel bit. The bits are 1 left, 2 right, 4 top
  // and 8 bottom, so marginAuto 3 makes both horizontal margins auto.
  auto margin = [&](float v, u16 bit, int autoBit) {
    return (s.marginAuto & autoBit) ? CompactLength::Auto() : PointsOrPercent(v, r & bit);
  };
  t->margin.left = margin(s.marginL, RelMarginL, 1);
  t->margin.right = margin(s.marginR, RelMarginR, 2);
  t->margin.top = margin(s.marginT, RelMarginT, 4);
  t->margin.bottom = margin(s.marginB, RelMarginB, 8);
  t->gap.width = PointsOrPercent(s.gapX, r & RelGapX);
  t->gap.height = PointsOrPercent(s.gapY, r & RelGapY);
  // Each side takes the larger of the common border and its own: border 1 with borderT 3 gives 3
  // at the top and 1 elsewhere.
  auto border = [&](float side) { return CompactLength::Length(s.border > side ? s.border : side); };
  t->border.left = border(s.borderL);
  t->border.right = border(s.borderR);
  t->border.top = border(s.borderT);
  t->border.bottom = border(s.borderB);
}

void MapFlex(const ElStyle& s, taffy::Style* t) {
  t->flexGrow = s.grow;
  t->flexShrink = s.shrink;
  // Bit 8 marks the basis as a fraction even when it is 0, which the test for a positive fraction
  // would miss; the result is then 0 percent rather than the points or auto below.
  if (s.basisFrac > 0 || (s.layoutBits & 8)) t->flexBasis = CompactLength::Percent(s.basisFrac);
  else if (s.basis != kSizeAuto) t->flexBasis = CompactLength::Length(s.basis);
  else t->flexBasis = CompactLength::Auto();
  // The cast relies on the element's values 0 to 3 matching the numbering of taffy::FlexDirection;
  // larger values fall back to Row.
  t->flexDirection = s.direction > 3 ? taffy::FlexDirection::Row : taffy::FlexDirection(s.direction);
  if (s.flags & StyleFlexWrap) t->flexWrap = (s.layoutBits & 1) ? taffy::FlexWrap::WrapReverse : taffy::FlexWrap::Wrap;
  // The element stores the keyword plus one so that 0 can mean "not given": a stored 3 becomes
  // keyword 2, and 0 leaves the initial value.
  if (s.alignContent) t->alignContent.keyword = u8(s.alignContent - 1);
  t->alignItems.keyword = AlignItemsKeyword(s.alignItems);
  if (s.flags & StyleAlignSelfGiven) {
    u8 k = AlignSelfKeyword(s.alignSelf);
    // A value outside 0 to 4 maps to kItemsNormal and counts as not set, even though the flag was
    // given.
    t->alignSelf.set = k != taffy::kItemsNormal;
    t->alignSelf.value.keyword = k;
  }
  t->justifyContent.keyword = JustifyKeyword(s.justify);
}

taffy::Overflow OverflowOf(u8 v) {
  return v == 1 ? taffy::Overflow::Hidden : v == 2 ? taffy::Overflow::Scroll : taffy::Overflow::Visible;
}

// Each bit pins one edge to the first or last line of the explicit grid, as -1 counts from the
// end. Bits 0x10 and 0x20 together make the element span all explicit columns; edges without a bit
// keep their initial placement.
void MapGridLines(const ElStyle& s, taffy::Style* t) {
  auto line = [](int n) {
    taffy::GridPlacement p;
    p.kind = 1;
    p.line = i16(n);
    return p;
  };
  if (s.layoutBits & 0x10) t->gridColumn.start = line(1);
  if (s.layoutBits & 0x20) t->gridColumn.end = line(-1);
  if (s.layoutBits & 0x40) t->gridRow.start = line(1);
  if (s.layoutBits & 0x80) t->gridRow.end = line(-1);
}

// The flags the mapping reads, in one byte.
u8 LayoutFlagBits(u32 flags) {
  // Other flags are left out on purpose of the comparison: a change in them does not alter the
  // style. Absolute with wrapping, for example, gives 1 + 4 = 5.
  return u8(((flags & StyleAbsolute) ? 1 : 0) | ((flags & StyleFixed) ? 2 : 0) | ((flags & StyleFlexWrap) ? 4 : 0) |
            ((flags & StyleAlignSelfGiven) ? 8 : 0));
}

}  // namespace

// Every field the functions above read, copied as it is: a field left out here would let a
// change of it go unnoticed by synchronisation.
void LayoutStyleInputsOf(const El* el, LayoutStyleInputs* in) {
  // SyncStyle compares whole records with memcmp, so padding, unused key bytes and the insets of
  // an unpositioned element must hold the same zeros each time.
  memset(in, 0, sizeof *in);
  if (!el) return;
  const ElStyle& s = el->style;
  const f32 lengths[] = {s.w,        s.h,       s.wFrac,   s.hFrac,   s.minW,    s.minH,      s.maxW, s.maxH,
                         s.maxWFrac, s.aspect,  s.grow,    s.shrink,  s.basis,   s.basisFrac, s.padL, s.padR,
                         s.padT,     s.padB,    s.marginL, s.marginR, s.marginT, s.marginB,   s.gapX, s.gapY,
                         s.border,   s.borderT, s.borderB, s.borderL, s.borderR};
  // The 8 added here are the insets; a length added to the list without enlarging the record stops
  // the build.
  static_assert(sizeof lengths + 8 * sizeof(f32) == sizeof in->lengths, "every length has its place");
  memcpy(in->lengths, lengths, sizeof lengths);
  if (s.flags & (StyleAbsolute | StyleFixed)) {
    const ElInsets& i = el->Insets();
    const f32 insets[8] = {i.left, i.right, i.top, i.bottom, i.leftRel, i.rightRel, i.topRel, i.bottomRel};
    // The insets follow the 29 lengths copied above, so this offset must move whenever that list
    // grows or shrinks.
    memcpy(in->lengths + 29, insets, sizeof insets);
  }
  // relBits is wider than a byte and is split in two; storing its low byte alone would miss
  // changes in the upper bits.
  const u8 keys[] = {s.display,     s.direction,        s.alignItems,           s.alignSelf,    s.justify,
                     s.overflowX,   s.overflowY,        s.marginAuto,           s.alignContent, s.layoutBits,
                     u8(s.relBits), u8(s.relBits >> 8), LayoutFlagBits(s.flags)};
  static_assert(sizeof keys <= sizeof in->keys, "every keyword has its place");
  memcpy(in->keys, keys, sizeof keys);
}

// Fields the helpers set only under a condition, such as insets, wrap and grid lines, rely on the
// fresh initial values. Sizes stay auto here even for the root; LayoutStyleFor fills those in
// afterwards. A new element field read here also belongs in LayoutStyleInputsOf.
taffy::Style ToTaffyStyle(const El* el) {
  // Every member has its own initial value, so a default-made style equals taffy::DefaultStyle()
  // without copying 480 bytes from it (a string copy that was most of this function's time).
  taffy::Style t;
  if (!el) return t;
  const ElStyle& s = el->style;
  t.display = DisplayOf(s.display);
  MapPosition(el, &t);
  MapSizes(s, &t);
  MapSpacing(s, &t);
  MapFlex(s, &t);
  t.overflow.x = OverflowOf(s.overflowX);
  t.overflow.y = OverflowOf(s.overflowY);
  MapGridLines(s, &t);
  return t;
}

}  // namespace vorn
