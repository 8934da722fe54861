// Element setters for display, flex, alignment, sizes, spacing, positioning, anchoring,
// overflow and scrolling. Each writes fields of the element or its style and returns the
// element; none lays anything out. A setter of a point value clears that value's rel bit.

#include "vorn/elements/element.h"

namespace vorn {

namespace {

// Most setters overwrite a plain style field, so for each value the last call wins, while flag
// bits add up until a setter clears them. Direction, wrap, item alignment, justify and gap setters
// also turn display to 1, so they work without a prior Flex(). A length that can also be relative,
// automatic or a fraction has a mark bit beside it, and number and mark have to change together.
// Insets, anchor values and the paint offset go to the cold record, which may be unavailable; the
// setter then skips that value.
constexpr u8 kLayoutBasisFraction = 1 << 3;

// Takes several bits at once. The cast is needed because the & is computed as int and relBits is
// 16 bits wide.
void ClearRel(ElStyle& s, u16 bits) { s.relBits = u16(s.relBits & ~bits); }

}  // namespace

// --- Display, flex and alignment ---

El* El::Flex() {
  style.display = 1;
  return this;
}

// Direction is one value, not a set of flags: FlexRow()->FlexCol() ends with 1, a plain column.
static El* FlexDirection(El* el, u8 direction) {
  el->style.display = 1;
  el->style.direction = direction;
  return el;
}

El* El::FlexRow() { return FlexDirection(this, 0); }
El* El::FlexCol() { return FlexDirection(this, 1); }
El* El::FlexRowReverse() { return FlexDirection(this, 2); }
El* El::FlexColReverse() { return FlexDirection(this, 3); }

El* El::FlexWrap() {
  style.display = 1;
  style.flags |= StyleFlexWrap;
  return this;
}

El* El::Grow(float f) {
  style.grow = f;
  return this;
}
El* El::Shrink(float f) {
  style.shrink = f;
  return this;
}
El* El::Shrink0() {
  style.shrink = 0;
  return this;
}

// The basis is 0 in points, so the fraction bit is cleared; otherwise an earlier Flex1Rel would
// still make the basis count as a fraction.
El* El::Flex1() {
  style.grow = 1;
  style.shrink = 1;
  style.basis = 0;
  style.layoutBits &= u8(~kLayoutBasisFraction);
  return this;
}

// Same factors as Flex1, but with a basis of fraction 0. It resets basisFrac, so a BasisFrac meant
// to last has to come after it.
El* El::Flex1Rel() {
  style.grow = 1;
  style.shrink = 1;
  style.basis = 0;
  style.basisFrac = 0;
  style.layoutBits |= kLayoutBasisFraction;
  return this;
}

// Both forms of the basis are reset, so neither Basis nor Flex1Rel called earlier shows through
// the automatic size.
static El* FlexFactors(El* el, float grow, float shrink) {
  el->style.grow = grow;
  el->style.shrink = shrink;
  el->style.basis = kSizeAuto;
  el->style.basisFrac = 0;
  el->style.layoutBits &= u8(~kLayoutBasisFraction);
  return el;
}

El* El::FlexAuto() { return FlexFactors(this, 1, 1); }
El* El::FlexNone() { return FlexFactors(this, 0, 0); }

El* El::Basis(float f) {
  style.basis = f;
  style.layoutBits &= u8(~kLayoutBasisFraction);
  return this;
}

El* El::BasisFrac(float f) {
  style.basisFrac = f;
  return this;
}

static El* AlignItems(El* el, u8 v) {
  el->style.display = 1;
  el->style.alignItems = v;
  return el;
}

El* El::ItemsStart() { return AlignItems(this, 0); }
El* El::ItemsCenter() { return AlignItems(this, 1); }
El* El::ItemsEnd() { return AlignItems(this, 2); }
El* El::ItemsStretch() { return AlignItems(this, 3); }

static El* AlignSelf(El* el, u8 v) {
  el->style.alignSelf = v;
  // Start is stored as 0, the same as an untouched field in a zeroed style, so this flag tells a
  // chosen start from no choice.
  el->style.flags |= StyleAlignSelfGiven;
  return el;
}

El* El::SelfStart() { return AlignSelf(this, 0); }
El* El::SelfCenter() { return AlignSelf(this, 1); }
El* El::SelfEnd() { return AlignSelf(this, 2); }

static El* Justify(El* el, u8 v) {
  el->style.display = 1;
  el->style.justify = v;
  return el;
}

El* El::JustifyStart() { return Justify(this, 0); }
El* El::JustifyCenter() { return Justify(this, 1); }
El* El::JustifyEnd() { return Justify(this, 2); }
El* El::JustifyBetween() { return Justify(this, 3); }
El* El::JustifyAround() { return Justify(this, 4); }
// Flex-start and flex-end have their own values, 7 and 8, apart from start and end at 0 and 2; do
// not merge them.
El* El::JustifyFlexStart() { return Justify(this, 7); }
El* El::JustifyFlexEnd() { return Justify(this, 8); }

// --- Sizes and spacing ---

El* El::W(float f) {
  style.w = f;
  return this;
}
El* El::H(float f) {
  style.h = f;
  return this;
}
El* El::WFrac(float f) {
  style.wFrac = f;
  return this;
}

// Also sets grow to 1, which stays when W or H later replaces one of the sizes.
El* El::SizeFull() {
  style.w = style.h = kSizeFull;
  style.grow = 1;
  return this;
}

El* El::MinW(float f) {
  style.minW = f;
  ClearRel(style, RelMinW);
  return this;
}
El* El::MinH(float f) {
  style.minH = f;
  ClearRel(style, RelMinH);
  return this;
}
El* El::MaxH(float f) {
  style.maxH = f;
  ClearRel(style, RelMaxH);
  return this;
}
El* El::MaxW(float f) {
  style.maxW = f;
  return this;
}
El* El::MaxWFrac(float f) {
  style.maxWFrac = f;
  return this;
}
El* El::Aspect(float f) {
  style.aspect = f;
  return this;
}

// Writes all four sides, so order matters: Pad(8)->PadL(2) gives 2 on the left and 8 elsewhere,
// while PadL(2)->Pad(8) gives 8 everywhere.
El* El::Pad(float f) {
  style.padL = style.padR = style.padT = style.padB = f;
  ClearRel(style, RelPadL | RelPadR | RelPadT | RelPadB);
  return this;
}

El* El::PadX(float f) {
  style.padL = style.padR = f;
  ClearRel(style, RelPadL | RelPadR);
  return this;
}
El* El::PadY(float f) {
  style.padT = style.padB = f;
  ClearRel(style, RelPadT | RelPadB);
  return this;
}
El* El::PadL(float f) {
  style.padL = f;
  ClearRel(style, RelPadL);
  return this;
}
El* El::PadR(float f) {
  style.padR = f;
  ClearRel(style, RelPadR);
  return this;
}
El* El::PadT(float f) {
  style.padT = f;
  ClearRel(style, RelPadT);
  return this;
}
El* El::PadB(float f) {
  style.padB = f;
  ClearRel(style, RelPadB);
  return this;
}

// marginAuto bits: 0 left, 1 right, 2 top, 3 bottom.
static void ClearMarginAuto(ElStyle& s, u8 bits) { s.marginAuto = u8(s.marginAuto & ~bits); }

// A margin side can be a number, relative or automatic. Setting a number must drop the other two
// marks, or an earlier MlAuto would still apply to the left side.
El* El::Margin(float f) {
  style.marginL = style.marginR = style.marginT = style.marginB = f;
  ClearRel(style, RelMarginL | RelMarginR | RelMarginT | RelMarginB);
  style.marginAuto = 0;
  return this;
}

El* El::MarginX(float f) {
  style.marginL = style.marginR = f;
  ClearRel(style, RelMarginL | RelMarginR);
  // Bits 0 and 1 are left and right; automatic top and bottom margins are kept.
  ClearMarginAuto(style, 1 | 2);
  return this;
}

El* El::MarginY(float f) {
  style.marginT = style.marginB = f;
  ClearRel(style, RelMarginT | RelMarginB);
  // Values 4 and 8 are bits 2 and 3, top and bottom; an automatic left margin survives.
  ClearMarginAuto(style, 4 | 8);
  return this;
}

El* El::MarginL(float f) {
  style.marginL = f;
  ClearRel(style, RelMarginL);
  ClearMarginAuto(style, 1);
  return this;
}
El* El::MarginR(float f) {
  style.marginR = f;
  ClearRel(style, RelMarginR);
  ClearMarginAuto(style, 2);
  return this;
}
El* El::MarginT(float f) {
  style.marginT = f;
  ClearRel(style, RelMarginT);
  ClearMarginAuto(style, 4);
  return this;
}
El* El::MarginB(float f) {
  style.marginB = f;
  ClearRel(style, RelMarginB);
  ClearMarginAuto(style, 8);
  return this;
}

// The number is zeroed and the automatic bit set, in place of any earlier left margin. A later
// MarginL(4) clears the bit and takes over again.
El* El::MlAuto() {
  style.marginL = 0;
  style.marginAuto |= 1;
  ClearRel(style, RelMarginL);
  return this;
}

El* El::Gap(float f) {
  style.display = 1;
  style.gapX = style.gapY = f;
  ClearRel(style, RelGapX | RelGapY);
  return this;
}

El* El::GapX(float f) {
  style.display = 1;
  style.gapX = f;
  ClearRel(style, RelGapX);
  return this;
}
El* El::GapY(float f) {
  style.display = 1;
  style.gapY = f;
  ClearRel(style, RelGapY);
  return this;
}

// --- Positioning and anchoring ---

El* El::Absolute() {
  style.flags |= StyleAbsolute;
  return this;
}
// Sets the absolute flag as well, so code that tests only for absolute also covers fixed elements.
El* El::Fixed() {
  style.flags |= StyleAbsolute | StyleFixed;
  return this;
}
El* El::Deferred() {
  style.flags |= StyleDeferred;
  return this;
}

El* El::DeferredLayer(int n) {
  style.flags |= StyleDeferred;
  // Negative layers become 0; the cast alone would turn -1 into 255, the highest layer.
  style.deferredLayer = u8(n < 0 ? 0 : n);
  return this;
}

El* El::ZIndex(int n) {
  // Clamped before narrowing: 40000 becomes 32767, where a bare cast to i16 would wrap to -25536
  // and reverse the stacking order.
  style.zIndex = i16(n < -32768 ? -32768 : n > 32767 ? 32767 : n);
  return this;
}

// An inset lives in the cold record; one given the value the getter already answers makes none.
static void SetInset(El* el, f32 ElInsets::*field, float f) {
  // Compares through the getter, which also answers for an element without a record. Once a record
  // holds 10, setting 0 differs and is written.
  if (el->Insets().*field == f) return;
  if (ElCold* r = el->EnsureCold()) r->insets.*field = f;
}

El* El::Top(float f) {
  SetInset(this, &ElInsets::top, f);
  return this;
}
El* El::Left(float f) {
  SetInset(this, &ElInsets::left, f);
  return this;
}
El* El::Bottom(float f) {
  SetInset(this, &ElInsets::bottom, f);
  return this;
}
El* El::Right(float f) {
  SetInset(this, &ElInsets::right, f);
  return this;
}
// Relative insets have fields of their own, so setting one leaves the point inset of the same side
// untouched.
El* El::TopRel(float f) {
  SetInset(this, &ElInsets::topRel, f);
  return this;
}
El* El::LeftRel(float f) {
  SetInset(this, &ElInsets::leftRel, f);
  return this;
}
El* El::BottomRel(float f) {
  SetInset(this, &ElInsets::bottomRel, f);
  return this;
}
El* El::RightRel(float f) {
  SetInset(this, &ElInsets::rightRel, f);
  return this;
}

// Writes the four point insets without comparing, so it always asks for the record. The relative
// insets and the positioning flags are left alone; the caller still picks Absolute or Fixed.
El* El::Inset0() {
  if (ElCold* r = EnsureCold()) r->insets.top = r->insets.left = r->insets.bottom = r->insets.right = 0;
  return this;
}

// Implies Absolute. The gap field is shared with AnchorAbove and AnchorCorner, so the last gap
// given holds.
El* El::AnchorBelow(float gap) {
  style.flags |= StyleAbsolute | StyleAnchorBelow;
  if (gap != Cold().anchorGap)
    if (ElCold* r = EnsureCold()) r->anchorGap = gap;
  return this;
}

El* El::AnchorAbove(float gap) {
  style.flags |= StyleAbsolute | StyleAnchorAbove;
  if (gap != Cold().anchorGap)
    if (ElCold* r = EnsureCold()) r->anchorGap = gap;
  return this;
}

// Has its own bit and therefore combines with AnchorBelow or AnchorAbove.
El* El::AnchorCenterX() {
  style.flags |= StyleAbsolute | StyleAnchorCenterX;
  return this;
}

El* El::AnchorCorner(u8 corner, float margin, float gap) {
  style.flags |= StyleAbsolute | StyleFixed | StyleAnchorCorner;
  if (ElCold* r = EnsureCold()) {
    r->anchorCorner = corner;
    // A negative margin becomes 0, and so does NaN because it fails the comparison; the gap may be
    // negative.
    r->anchorMargin = margin > 0 ? margin : 0;
    r->anchorGap = gap;
  }
  return this;
}

// Can be switched off again, unlike the other anchor flags, which have no clearing setter here.
El* El::AnchorFlip(bool b) {
  if (b) style.flags |= StyleAnchorFlip;
  else style.flags &= ~u32(StyleAnchorFlip);
  return this;
}

El* El::PaintOffset(float x, float y) {
  if (x != Cold().paintOffset.x || y != Cold().paintOffset.y)
    if (ElCold* r = EnsureCold()) r->paintOffset = base::PointF{x, y};
  return this;
}

// --- Overflow and scrolling ---

El* El::ClipX() {
  // Overflow holds one value per axis, 1 for clip and 2 for scroll, so the later of ClipX and
  // ScrollX wins. The scrollX offset stays stored after a switch to clip.
  style.overflowX = 1;
  return this;
}
El* El::ClipY() {
  style.overflowY = 1;
  return this;
}
El* El::ScrollX(float f) {
  style.overflowX = 2;
  scrollX = f;
  return this;
}
El* El::ScrollY(float f) {
  style.overflowY = 2;
  scrollY = f;
  return this;
}

El* El::ScrollMode(u8 mode) {
  // The flag tells an explicit mode 0 from no mode at all, since both leave the low two bits
  // clear.
  elFlags |= ElScrollModeGiven;
  scrollbarBits = u8((scrollbarBits & ~3) | (mode & 3));
  return this;
}

El* El::ScrollPlacement(u8 placement) {
  // Placement sits in bits 2 and 3, above the mode: placement 3 adds 12 and leaves the mode bits
  // as they were.
  scrollbarBits = u8((scrollbarBits & ~12) | ((placement & 3) << 2));
  return this;
}

// An explicit id drops the path mark; calling ScrollFromPath afterwards sets it again while the
// number stays stored.
El* El::ScrollId(int id) {
  scrollId = id;
  elFlags &= ~u32(ElScrollFromPath);
  return this;
}

El* El::ScrollFromPath() {
  elFlags |= ElScrollFromPath;
  return this;
}

El* El::ScrollMask(int axis) {
  // Axis 0 adds bit 1 and any other axis adds bit 2, so one call for each axis gives 3.
  scrollMask |= axis == 0 ? 1 : 2;
  return this;
}

El* El::HideScrollbar() {
  elFlags |= ElHideScrollbar;
  return this;
}
El* El::HideScrollbarX() {
  elFlags |= ElHideScrollbarX;
  return this;
}
El* El::HideScrollbarY() {
  elFlags |= ElHideScrollbarY;
  return this;
}

}  // namespace vorn
