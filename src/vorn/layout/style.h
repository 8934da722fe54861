// Layout styles, compact lengths and the per-node layout result of the box layout engine:
// the record every node carries, the resolvers that turn lengths into pixels, and style
// equality (the kit skips restyles that change nothing).
#pragma once

#include <stdint.h>
#include <string.h>

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace taffy {

// --- Unset floats ---
// An unset float is one reserved quiet NaN. It is recognised by its exact bit pattern, so an
// ordinary NaN produced by arithmetic is not mistaken for "no value".
constexpr uint32_t kUnsetBits = 0x7FC0BEEFu;

inline float Unset() {
  float f;
  uint32_t bits = kUnsetBits;
  memcpy(&f, &bits, sizeof f);
  return f;
}
inline uint32_t FloatBits(float f) {
  uint32_t bits;
  memcpy(&bits, &f, sizeof bits);
  return bits;
}
inline bool IsUnset(float f) { return FloatBits(f) == kUnsetBits; }
inline bool IsSet(float f) { return FloatBits(f) != kUnsetBits; }
// Any value that is not a finite number counts as unset: NaN or infinity must never reach a
// computed box.
inline float FiniteOrUnset(float f) { return (f - f == 0.0f) ? f : Unset(); }

// Minimum, maximum and clamp that ignore an unset operand or bound.
inline float MinF(float a, float b) {
  if (IsUnset(a)) return b;
  if (IsUnset(b)) return a;
  return a < b ? a : b;
}
inline float MaxF(float a, float b) {
  if (IsUnset(a)) return b;
  if (IsUnset(b)) return a;
  return a > b ? a : b;
}
// The value is lowered to hi, then raised to lo (the minimum wins a conflict); unset stays unset.
inline float ClampF(float v, float lo, float hi) {
  if (IsUnset(v)) return v;
  if (IsSet(hi) && v > hi) v = hi;
  if (IsSet(lo) && v < lo) v = lo;
  return v;
}
inline float UnsetToZero(float v) { return IsUnset(v) ? 0.0f : v; }
// Floors at 0; NaN (and unset) give 0.
inline float Floor0(float v) { return v > 0 ? v : 0; }

struct RectEdges {
  float left = 0, right = 0, top = 0, bottom = 0;
};

// --- calc() ---
// Resolves an opaque calc() handle against a basis. The engine never looks inside a handle.
struct CalcResolver {
  float (*fn)(uint64_t handle, void* context, float basis) = nullptr;
  void* context = nullptr;
};

// --- Compact lengths ---
// One 64-bit word. The class is the low three bits when they are 000 (a calc() handle) or 110
// (a sizing calc() handle), else the low byte (a tag whose number sits in the high 32 bits).
enum LengthTag : uint8_t {
  kTagCalc = 0,        // low three bits 000: the handle is the whole word
  kTagSizingCalc = 6,  // low three bits 110: the handle is the word with those bits cleared
  kTagLength = 1,
  kTagPercent = 2,
  kTagAuto = 3,
  kTagFr = 4,
  kTagMinContent = 7,
  kTagMaxContent = 15,
  kTagFitContentLength = 23,
  kTagFitContentPercent = 31,
  kTagFitContent = 39,
  kTagStretch = 47,
  kTagReserved = 55,
};

struct CompactLength {
  uint64_t bits = (uint64_t)kTagAuto;

  static CompactLength Tagged(uint8_t tag, float number) {
    return CompactLength{((uint64_t)FloatBits(number) << 32) | tag};
  }
  static CompactLength Length(float px) { return Tagged(kTagLength, px); }
  static CompactLength Percent(float fraction) { return Tagged(kTagPercent, fraction); }
  static CompactLength Auto() { return Tagged(kTagAuto, 0); }
  static CompactLength Fr(float fraction) { return Tagged(kTagFr, fraction); }
  static CompactLength MinContent() { return Tagged(kTagMinContent, 0); }
  static CompactLength MaxContent() { return Tagged(kTagMaxContent, 0); }
  static CompactLength FitContentLength(float px) { return Tagged(kTagFitContentLength, px); }
  static CompactLength FitContentPercent(float f) { return Tagged(kTagFitContentPercent, f); }
  static CompactLength FitContent() { return Tagged(kTagFitContent, 0); }
  static CompactLength Stretch() { return Tagged(kTagStretch, 0); }
  // handle must be 8-byte aligned and non-zero.
  static CompactLength Calc(uint64_t handle) { return CompactLength{handle}; }
  static CompactLength SizingCalc(uint64_t handle) { return CompactLength{handle | kTagSizingCalc}; }

  uint32_t Class() const {
    uint32_t low3 = (uint32_t)(bits & 7u);
    if (low3 == kTagCalc || low3 == kTagSizingCalc) return low3;
    return (uint32_t)(bits & 0xFFu);
  }
  float Number() const {
    uint32_t hi = (uint32_t)(bits >> 32);
    float f;
    memcpy(&f, &hi, sizeof f);
    return f;
  }
  bool IsAuto() const { return Class() == kTagAuto; }
  bool IsLength() const { return Class() == kTagLength; }
  bool IsPercent() const { return Class() == kTagPercent; }
  bool IsCalc() const { return Class() == kTagCalc; }
  bool IsSizingCalc() const { return Class() == kTagSizingCalc; }
  // The handle of a calc() or sizing calc() length: the word with its class bits cleared.
  uint64_t CalcHandle() const { return bits & ~(uint64_t)7; }
  // One of the keywords that carry no number of their own (auto, min-content, ...).
  bool IsKeyword() const;
  // A size that asks for a measurement or for the space itself: min-content, max-content,
  // fit-content(...), fit-content, stretch or a sizing calc().
  bool IsSizingKeyword() const;
  // The rule shared by every single-value resolver; unset when it cannot be resolved. Lengths
  // and percentages, nearly every value a layout resolves, are resolved where they are asked.
  float Resolve(float basis, CalcResolver calc) const {
    uint32_t cls = Class();
    if (cls == kTagLength) return FiniteOrUnset(Number());
    if (cls == kTagPercent) return IsUnset(basis) ? Unset() : FiniteOrUnset(basis * Number());
    return ResolveOther(basis, calc);
  }
  // Resolve for what is neither a length nor a percentage (Resolve answers those itself):
  // keywords and calc() handles.
  float ResolveOther(float basis, CalcResolver calc) const;
  float ResolveOrZero(float basis, CalcResolver calc) const { return UnsetToZero(Resolve(basis, calc)); }
};

inline bool operator==(CompactLength a, CompactLength b) { return a.bits == b.bits; }

struct LengthPercentage : CompactLength {
  LengthPercentage() : CompactLength(Length(0)) {}
  LengthPercentage(CompactLength c) : CompactLength(c) {}
};
struct LengthPercentageAuto : CompactLength {
  LengthPercentageAuto() : CompactLength(Auto()) {}
  LengthPercentageAuto(CompactLength c) : CompactLength(c) {}
  float ResolveToOption(float basis, CalcResolver calc) const { return Resolve(basis, calc); }
  float MaybeResolve(float basis, CalcResolver calc) const { return Resolve(basis, calc); }
};
struct Dimension : CompactLength {
  Dimension() : CompactLength(Auto()) {}
  Dimension(CompactLength c) : CompactLength(c) {}
  float MaybeResolve(float basis, CalcResolver calc) const { return Resolve(basis, calc); }
};

// Four lengths: left, right, top, bottom.
struct RectLp {
  LengthPercentage left, right, top, bottom;
  RectEdges ResolveOrZero(float basis, CalcResolver calc) const;
  RectEdges ResolveOrZero(base::SizeF basis, CalcResolver calc) const;
};
struct RectLpa {
  LengthPercentageAuto left, right, top, bottom;
  RectEdges MaybeResolve(float basis, CalcResolver calc) const;
  RectEdges MaybeResolveZip(base::SizeF basis, CalcResolver calc) const;
  RectEdges ResolveOrZero(float basis, CalcResolver calc) const;
  RectEdges ResolveOrZero(base::SizeF basis, CalcResolver calc) const;
};
// Two lengths: width, then height.
struct SizeLp {
  LengthPercentage width, height;
  base::SizeF ResolveOrZero(float basis, CalcResolver calc) const;
  base::SizeF ResolveOrZero(base::SizeF basis, CalcResolver calc) const;
};
struct SizeDim {
  Dimension width, height;
  base::SizeF MaybeResolve(base::SizeF basis, CalcResolver calc) const;
  base::SizeF ResolveOrZero(base::SizeF basis, CalcResolver calc) const;
};

// --- Keywords ---
enum class Display : uint8_t { Block = 0, FlowRoot = 1, Flex = 2, Grid = 3, None = 4 };
enum class BoxSizing : uint8_t { BorderBox = 0, ContentBox = 1 };
enum class Direction : uint8_t { Ltr = 0, Rtl = 1 };
enum class Overflow : uint8_t { Visible = 0, Clip = 1, Hidden = 2, Scroll = 3 };
enum class FloatDirection : uint8_t { Left = 0, Right = 1, None = 2 };
enum class Clear : uint8_t { Left = 0, Right = 1, Both = 2, None = 3 };
enum class Position : uint8_t { Static = 0, Relative = 1, Absolute = 2, Fixed = 3 };
enum class FlexDirection : uint8_t { Row = 0, Column = 1, RowReverse = 2, ColumnReverse = 3 };
enum class FlexWrap : uint8_t { NoWrap = 0, Wrap = 1, WrapReverse = 2, Balanced = 3, BalancedReverse = 4 };
enum class GridAutoFlow : uint8_t { Row = 0, Column = 1, RowDense = 2, ColumnDense = 3 };
// Bit set; bits 0 and 1 each make a box an independent formatting context in block layout.
using Contain = uint8_t;

inline bool IsScrollOverflow(Overflow o) { return o == Overflow::Hidden || o == Overflow::Scroll; }

struct OverflowXY {
  Overflow x = Overflow::Visible, y = Overflow::Visible;
};

// Keyword byte + overflow byte (2 means safe). AlignItems keyword 0 is "normal".
struct AlignItems {
  uint8_t keyword = 0;
  uint8_t overflow = 0;
};
inline bool operator==(AlignItems a, AlignItems b) { return a.keyword == b.keyword && a.overflow == b.overflow; }
// AlignItems keywords (justify-items and align-items share them).
enum : uint8_t {
  kItemsNormal = 0,
  kItemsStart = 1,
  kItemsEnd = 2,
  kItemsFlexStart = 3,
  kItemsFlexEnd = 4,
  kItemsSelfStart = 5,
  kItemsSelfEnd = 6,
  kItemsCenter = 7,
  kItemsBaseline = 8,
  kItemsStretch = 9,
};

// alignSelf / justifySelf: only meaningful when set; the stored value of an unset one is ignored.
struct MaybeAlignItems {
  AlignItems value{1, 0};
  bool set = false;
};
inline bool operator==(MaybeAlignItems a, MaybeAlignItems b) {
  if (!a.set || !b.set) return a.set == b.set;
  return a.value == b.value;
}
enum AlignContentKeyword : uint8_t {
  kAlignUnset = 0,
  kAlignStart = 1,
  kAlignEnd = 2,
  kAlignFlexStart = 3,
  kAlignFlexEnd = 4,
  kAlignCenter = 5,
  kAlignStretch = 6,
  kAlignSpaceBetween = 7,
  kAlignSpaceEvenly = 8,
  kAlignSpaceAround = 9,
};
struct AlignContent {
  uint8_t keyword = 0;
  uint8_t overflow = 0;
};
inline bool operator==(AlignContent a, AlignContent b) { return a.keyword == b.keyword && a.overflow == b.overflow; }

// --- Grid style records ---
// A non-owning view; whatever it points to must outlive every style that uses it.
template <typename T>
struct Slice {
  const T* ptr = nullptr;
  int32_t count = 0;
  const T& operator[](int32_t i) const { return ptr[i]; }
};

struct TrackSizingFunction {
  CompactLength min, max;
};
using LineNameSet = Slice<base::Str>;

struct GridTemplateComponent {
  uint8_t kind = 0;  // 0 single track, 1 repeat
  TrackSizingFunction track;
  uint8_t repetitionKind = 0;  // 0 auto-fill, 1 auto-fit, 2 a fixed count
  uint16_t repetitionCount = 0;
  Slice<TrackSizingFunction> tracks;
  Slice<LineNameSet> lineNames;
};

struct GridTemplateArea {
  base::Str name;
  uint16_t rowStart = 0, rowEnd = 0, columnStart = 0, columnEnd = 0;
};

struct GridPlacement {
  uint8_t kind = 0;  // 0 auto, 1 line, 2 span, 3 named line, 4 named span
  int16_t line = 0;
  uint16_t span = 0;
  base::Str name;
};
struct LinePlain;  // grid.h
struct LinePlacement {
  GridPlacement start, end;

  // Either side is a non-zero line or a named line.
  bool IsDefinite() const;
  // Names dropped (they become auto), lines made origin-zero, spans kept within 1..10000.
  LinePlain IntoOriginZeroIgnoringNamed(uint16_t explicitCount) const;
};

bool operator==(const GridTemplateComponent& a, const GridTemplateComponent& b);
bool operator==(const GridPlacement& a, const GridPlacement& b);
bool operator==(const LinePlacement& a, const LinePlacement& b);
bool SameSlice(Slice<GridTemplateComponent> a, Slice<GridTemplateComponent> b);
bool SameSlice(Slice<GridTemplateArea> a, Slice<GridTemplateArea> b);
bool SameSlice(Slice<LineNameSet> a, Slice<LineNameSet> b);

// --- Style ---
struct Style {
  Display display = Display::Flex;
  bool itemIsTable = false;
  bool itemIsReplaced = false;
  bool itemShrinkWraps = false;
  BoxSizing boxSizing = BoxSizing::BorderBox;
  Direction direction = Direction::Ltr;
  OverflowXY overflow;
  float scrollbarWidth = 0;
  Contain contain = 0;
  FloatDirection floatDirection = FloatDirection::None;
  Clear clear = Clear::None;
  Position position = Position::Static;
  RectLpa inset;
  SizeDim size;
  SizeDim minSize;
  SizeDim maxSize;
  float aspectRatio = Unset();
  RectLpa margin{CompactLength::Length(0), CompactLength::Length(0), CompactLength::Length(0),
                 CompactLength::Length(0)};
  RectLp padding;
  RectLp border;
  AlignItems alignItems;
  MaybeAlignItems alignSelf;
  AlignItems justifyItems;
  MaybeAlignItems justifySelf;
  AlignContent alignContent;
  AlignContent justifyContent;
  SizeLp gap;
  uint8_t textAlign = 0;
  FlexDirection flexDirection = FlexDirection::Row;
  FlexWrap flexWrap = FlexWrap::NoWrap;
  uint16_t lineCount = 1;
  Dimension flexBasis;
  float flexGrow = 0;
  float flexShrink = 1;
  Slice<GridTemplateComponent> gridTemplateRows;
  Slice<GridTemplateComponent> gridTemplateColumns;
  Slice<TrackSizingFunction> gridAutoRows;
  Slice<TrackSizingFunction> gridAutoColumns;
  GridAutoFlow gridAutoFlow = GridAutoFlow::Row;
  Slice<GridTemplateArea> gridTemplateAreas;
  uint16_t gridAreaCounts[2] = {0, 0};  // rows, then columns
  Slice<LineNameSet> gridTemplateColumnNames;
  Slice<LineNameSet> gridTemplateRowNames;
  LinePlacement gridRow;
  LinePlacement gridColumn;
};

bool operator==(const Style& a, const Style& b);
const Style& DefaultStyle();

// --- Layout: the per-node result ---
struct Layout {
  uint32_t order = 0;
  base::PointF location{0, 0};
  base::SizeF size{0, 0};
  RectEdges scrollableOverflow;
  base::SizeF scrollbarSize{0, 0};
  RectEdges border;
  RectEdges padding;
  RectEdges margin;
};
const Layout& DefaultLayout();

}  // namespace taffy
