// Length resolution and style equality of the layout engine.
// Invariants: every resolver returns either a finite number or the unset float (a length whose
// number, basis product or calc() answer is not finite resolves as unset); style equality
// compares slices by content, never by address, so a rebuilt style with equal content is equal.
#include "vorn/layout/style.h"

namespace taffy {

// --- Length resolution ---

bool CompactLength::IsSizingKeyword() const {
  // Class() folds any word whose low bits are 110 into kTagSizingCalc, so a sizing calc() matches
  // here whatever its handle is.
  switch (Class()) {
    case kTagSizingCalc:
    case kTagMinContent:
    case kTagMaxContent:
    case kTagFitContentLength:
    case kTagFitContentPercent:
    case kTagFitContent:
    case kTagStretch:
      return true;
    default:
      return false;
  }
}

// A sizing calc() is left out, while fit-content(length) and fit-content(percentage) count
// although they hold a number. Fr is not a keyword here either; ResolveOther turns it away by its
// low bits.
bool CompactLength::IsKeyword() const {
  uint32_t cls = Class();
  return cls == kTagAuto || cls == kTagReserved || (cls != kTagSizingCalc && IsSizingKeyword());
}

// Reached from Resolve once lengths and percentages are answered, so what is left is a keyword,
// fr, a calc() handle or an unknown tag. Only a plain calc() can yield a number.
float CompactLength::ResolveOther(float basis, CalcResolver calc) const {
  if (IsKeyword()) return Unset();
  // calc() handles (low bits 000); sizing handles, fr and unknown tags resolve only through the
  // sizing steps of the algorithms.
  if (IsUnset(basis) || (bits & 7u) != 0) return Unset();
  // Without a resolver a plain calc() counts as 0, not as unset, so a caller that tests for unset
  // sees a real value. SizingKeywordSpace differs: there a missing resolver leads to its fallback.
  if (!calc.fn) return 0.0f;
  // The class bits of a plain calc() are 000, so the word is passed whole, with nothing to clear.
  return FiniteOrUnset(calc.fn(bits, calc.context, basis));
}

// Most boxes have no padding or border: four zero lengths need no resolving.
static bool AllZeroLengths(const RectLp& r) {
  // Compares whole words, so 0% or a negative zero does not match; those take the normal path and
  // still come out as zero.
  uint64_t zero = CompactLength::Length(0).bits;
  return r.left.bits == zero && r.right.bits == zero && r.top.bits == zero && r.bottom.bits == zero;
}

// One basis serves both axes: 25% on four sides against 200 gives 50 for top and bottom as well as
// for left and right.
RectEdges RectLp::ResolveOrZero(float basis, CalcResolver calc) const {
  if (AllZeroLengths(*this)) return {0, 0, 0, 0};
  return {left.ResolveOrZero(basis, calc), right.ResolveOrZero(basis, calc), top.ResolveOrZero(basis, calc),
          bottom.ResolveOrZero(basis, calc)};
}

// Each axis has its own basis: 25% on four sides against 200 by 100 gives 50 for left and right,
// 25 for top and bottom.
RectEdges RectLp::ResolveOrZero(base::SizeF basis, CalcResolver calc) const {
  if (AllZeroLengths(*this)) return {0, 0, 0, 0};
  return {left.ResolveOrZero(basis.w, calc), right.ResolveOrZero(basis.w, calc), top.ResolveOrZero(basis.h, calc),
          bottom.ResolveOrZero(basis.h, calc)};
}

// Auto sides stay unset, which lets a caller tell an auto side from a zero one; the ResolveOrZero
// variants lose that difference. The single basis is used for top and bottom too.
RectEdges RectLpa::MaybeResolve(float basis, CalcResolver calc) const {
  return {left.Resolve(basis, calc), right.Resolve(basis, calc), top.Resolve(basis, calc), bottom.Resolve(basis, calc)};
}

// Like MaybeResolve, but top and bottom resolve against the height; an unset height leaves
// percentages there unset while left and right can still resolve.
RectEdges RectLpa::MaybeResolveZip(base::SizeF basis, CalcResolver calc) const {
  return {left.Resolve(basis.w, calc), right.Resolve(basis.w, calc), top.Resolve(basis.h, calc),
          bottom.Resolve(basis.h, calc)};
}

// Auto sides, and percentages against an unset basis, become 0 here.
RectEdges RectLpa::ResolveOrZero(float basis, CalcResolver calc) const {
  return {left.ResolveOrZero(basis, calc), right.ResolveOrZero(basis, calc), top.ResolveOrZero(basis, calc),
          bottom.ResolveOrZero(basis, calc)};
}

RectEdges RectLpa::ResolveOrZero(base::SizeF basis, CalcResolver calc) const {
  return {left.ResolveOrZero(basis.w, calc), right.ResolveOrZero(basis.w, calc), top.ResolveOrZero(basis.h, calc),
          bottom.ResolveOrZero(basis.h, calc)};
}

// The height is resolved against the same single basis as the width.
base::SizeF SizeLp::ResolveOrZero(float basis, CalcResolver calc) const {
  return {width.ResolveOrZero(basis, calc), height.ResolveOrZero(basis, calc)};
}

base::SizeF SizeLp::ResolveOrZero(base::SizeF basis, CalcResolver calc) const {
  return {width.ResolveOrZero(basis.w, calc), height.ResolveOrZero(basis.h, calc)};
}

// An auto width or height comes back unset, independently of the other one.
base::SizeF SizeDim::MaybeResolve(base::SizeF basis, CalcResolver calc) const {
  return {width.Resolve(basis.w, calc), height.Resolve(basis.h, calc)};
}

base::SizeF SizeDim::ResolveOrZero(base::SizeF basis, CalcResolver calc) const {
  return {width.ResolveOrZero(basis.w, calc), height.ResolveOrZero(basis.h, calc)};
}

// --- Equality of grid records ---

static bool SameText(base::Str a, base::Str b) {
  if (a.len != b.len) return false;
  // Empty texts are equal before their pointers are looked at, so memcmp is never handed the
  // pointer of an empty text; a shared pointer skips the byte comparison.
  return a.len <= 0 || a.s == b.s || memcmp(a.s, b.s, (size_t)a.len) == 0;
}

// Tracks are compared pairwise in order and by their bits, so 0px and 0% differ even though both
// resolve to zero.
static bool SameTracks(Slice<TrackSizingFunction> a, Slice<TrackSizingFunction> b) {
  if (a.count != b.count) return false;
  for (int32_t i = 0; i < a.count; i++) {
    if (!(a[i].min == b[i].min) || !(a[i].max == b[i].max)) return false;
  }
  return true;
}

static bool SameNames(LineNameSet a, LineNameSet b) {
  if (a.count != b.count) return false;
  for (int32_t i = 0; i < a.count; i++) {
    if (!SameText(a[i], b[i])) return false;
  }
  return true;
}

// Compares just the fields the kind gives meaning to. For a single track the repetition fields,
// tracks and line names are ignored, so leftovers in them cannot make two equal components differ.
bool operator==(const GridTemplateComponent& a, const GridTemplateComponent& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == 0) return a.track.min == b.track.min && a.track.max == b.track.max;
  if (a.repetitionKind != b.repetitionKind) return false;
  // The count matters for a fixed repetition alone: two auto-fill repeats storing 0 and 3 are
  // still equal.
  if (a.repetitionKind == 2 && a.repetitionCount != b.repetitionCount) return false;
  return SameTracks(a.tracks, b.tracks) && SameSlice(a.lineNames, b.lineNames);
}

// Compares line, span and name whatever the kind is, so two auto placements with different stored
// lines are unequal. StyleHash mixes kind, line and span the same way; ignoring one of them here
// would let equal styles hash differently and miss being shared.
bool operator==(const GridPlacement& a, const GridPlacement& b) {
  return a.kind == b.kind && a.line == b.line && a.span == b.span && SameText(a.name, b.name);
}

bool operator==(const LinePlacement& a, const LinePlacement& b) { return a.start == b.start && a.end == b.end; }

bool SameSlice(Slice<GridTemplateComponent> a, Slice<GridTemplateComponent> b) {
  if (a.count != b.count) return false;
  for (int32_t i = 0; i < a.count; i++) {
    if (!(a[i] == b[i])) return false;
  }
  return true;
}

// Order counts: the same areas listed in another order are unequal.
bool SameSlice(Slice<GridTemplateArea> a, Slice<GridTemplateArea> b) {
  if (a.count != b.count) return false;
  for (int32_t i = 0; i < a.count; i++) {
    const GridTemplateArea& x = a[i];
    const GridTemplateArea& y = b[i];
    if (!SameText(x.name, y.name) || x.rowStart != y.rowStart || x.rowEnd != y.rowEnd ||
        x.columnStart != y.columnStart || x.columnEnd != y.columnEnd) {
      return false;
    }
  }
  return true;
}

bool SameSlice(Slice<LineNameSet> a, Slice<LineNameSet> b) {
  if (a.count != b.count) return false;
  for (int32_t i = 0; i < a.count; i++) {
    if (!SameNames(a[i], b[i])) return false;
  }
  return true;
}

// --- Style equality ---

static bool SameRect(const RectLpa& a, const RectLpa& b) {
  return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
}
static bool SameRect(const RectLp& a, const RectLp& b) {
  return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
}
static bool SameSize(const SizeDim& a, const SizeDim& b) { return a.width == b.width && a.height == b.height; }
// Bits rather than ==, because the unset float is a NaN and would not equal itself: two styles
// with no aspect ratio would then always differ. It also keeps 0 and -0 apart, in line with
// StyleHash, which mixes the same bits.
static bool SameBits(float a, float b) { return FloatBits(a) == FloatBits(b); }

// The box fields: everything before the alignment keywords.
static bool SameBox(const Style& a, const Style& b) {
  // A new Style field has to be compared in one of these three helpers. StyleStore::Acquire hands
  // out an existing record when hash and equality agree, so a field left out here could give a
  // node another node's value.
  return a.display == b.display && a.itemIsTable == b.itemIsTable && a.itemIsReplaced == b.itemIsReplaced &&
         a.itemShrinkWraps == b.itemShrinkWraps && a.boxSizing == b.boxSizing && a.direction == b.direction &&
         a.overflow.x == b.overflow.x && a.overflow.y == b.overflow.y && SameBits(a.scrollbarWidth, b.scrollbarWidth) &&
         a.contain == b.contain && a.floatDirection == b.floatDirection && a.clear == b.clear &&
         a.position == b.position && SameRect(a.inset, b.inset) && SameSize(a.size, b.size) &&
         SameSize(a.minSize, b.minSize) && SameSize(a.maxSize, b.maxSize) && SameBits(a.aspectRatio, b.aspectRatio) &&
         SameRect(a.margin, b.margin) && SameRect(a.padding, b.padding) && SameRect(a.border, b.border);
}

// alignSelf and justifySelf use the MaybeAlignItems comparison, so two unset ones are equal
// whatever value they store.
static bool SameAlignAndFlex(const Style& a, const Style& b) {
  return a.alignItems == b.alignItems && a.alignSelf == b.alignSelf && a.justifyItems == b.justifyItems &&
         a.justifySelf == b.justifySelf && a.alignContent == b.alignContent && a.justifyContent == b.justifyContent &&
         a.gap.width == b.gap.width && a.gap.height == b.gap.height && a.textAlign == b.textAlign &&
         a.flexDirection == b.flexDirection && a.flexWrap == b.flexWrap && a.lineCount == b.lineCount &&
         a.flexBasis == b.flexBasis && SameBits(a.flexGrow, b.flexGrow) && SameBits(a.flexShrink, b.flexShrink);
}

// The slices are compared by content, which costs a walk over tracks, areas and names. For styles
// that pass StyleShareable the slices are empty and end at their count check.
static bool SameGrid(const Style& a, const Style& b) {
  return SameSlice(a.gridTemplateRows, b.gridTemplateRows) && SameSlice(a.gridTemplateColumns, b.gridTemplateColumns) &&
         SameTracks(a.gridAutoRows, b.gridAutoRows) && SameTracks(a.gridAutoColumns, b.gridAutoColumns) &&
         a.gridAutoFlow == b.gridAutoFlow && SameSlice(a.gridTemplateAreas, b.gridTemplateAreas) &&
         a.gridAreaCounts[0] == b.gridAreaCounts[0] && a.gridAreaCounts[1] == b.gridAreaCounts[1] &&
         SameSlice(a.gridTemplateColumnNames, b.gridTemplateColumnNames) &&
         SameSlice(a.gridTemplateRowNames, b.gridTemplateRowNames) && a.gridRow == b.gridRow &&
         a.gridColumn == b.gridColumn;
}

// The grid part comes last so that a difference in the plain fields ends the comparison before any
// slice is walked.
bool operator==(const Style& a, const Style& b) { return SameBox(a, b) && SameAlignAndFlex(a, b) && SameGrid(a, b); }

// Function-local statics are built once under the language's one-time guard.
const Style& DefaultStyle() {
  // Built from the member initialisers, so display is Flex and sizes are auto. The reference stays
  // valid across calls and names the same object each time.
  static const Style style;
  return style;
}

const Layout& DefaultLayout() {
  static const Layout layout;
  return layout;
}

}  // namespace taffy
