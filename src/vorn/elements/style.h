#pragma once
// The element style record, its field-group mask and merge, the per-element
// style-states record (refine, hover, active, focus, drag-over, group states) and the
// process-wide style overrides keyed by click id.

#include "vorn/base/arena.h"
#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"

namespace vorn {

struct El;
struct PaintCtx;

// The two sizes that are no length: a width or height of kSizeAuto follows the content (and the
// flex rules), one of kSizeFull takes the whole of the parent's (as a hundred per cent would).
inline constexpr f32 kSizeAuto = -1;
inline constexpr f32 kSizeFull = -2;

// offset x, offset y, blur, spread; inset shadows (bit 0 of `inset`) are not painted.
struct BoxShadow {
  f32 x = 0, y = 0, blur = 0, spread = 0;
  Rgba color;
  u8 inset = 0;
};

// Style flags (bits of Style::flags).
enum StyleFlag : u32 {
  StyleAlignSelfGiven = 1u << 0,
  StylePerCornerRadii = 1u << 1,
  StyleTruncate = 1u << 2,
  StyleWrap = 1u << 3,
  StyleFlexWrap = 1u << 4,
  StyleHasBg = 1u << 5,
  StyleHasFg = 1u << 6,
  StyleBold = 1u << 7,
  StyleSemibold = 1u << 8,
  StyleMedium = 1u << 9,
  StyleMono = 1u << 10,
  StyleUnderline = 1u << 11,
  StyleStrikethrough = 1u << 12,
  StyleItalic = 1u << 13,
  StyleDashed = 1u << 14,
  StyleAbsolute = 1u << 15,
  StyleFixed = 1u << 16,
  StyleDeferred = 1u << 17,
  StyleAnchorFlip = 1u << 18,
  StyleAnchorBelow = 1u << 19,
  StyleAnchorAbove = 1u << 20,
  StyleAnchorCenterX = 1u << 21,
  StyleAnchorCorner = 1u << 22,
  StyleAnchorSide = 1u << 23,
  StyleAnchorAtPoint = 1u << 24,
  StyleHasHoverBg = 1u << 25,
  StyleHasHoverFg = 1u << 26,
  StyleHasActiveBg = 1u << 27,
  StyleGroup = 1u << 28,
  StyleGroupHoverVisible = 1u << 29,
  StyleHasGroupHoverBg = 1u << 30,
  StyleFocusFromPath = 1u << 31,
};

constexpr u32 kStyleWeightFlags = StyleBold | StyleSemibold | StyleMedium;

// Bits of Style::relBits: which lengths are fractions of the parent rather than points.
enum RelBit : u16 {
  RelMinW = 1 << 0,
  RelMinH = 1 << 1,
  RelMaxH = 1 << 2,
  RelPadL = 1 << 3,
  RelPadR = 1 << 4,
  RelPadT = 1 << 5,
  RelPadB = 1 << 6,
  RelMarginL = 1 << 7,
  RelMarginR = 1 << 8,
  RelMarginT = 1 << 9,
  RelMarginB = 1 << 10,
  RelGapX = 1 << 11,
  RelGapY = 1 << 12,
};

// What an element carries of its style (the element record embeds it): every field of a Style
// but the state colours, which few elements set and which a plain row never reads.
struct ElStyle {
  // First: an element's walks read the focus handle with the line before the style.
  i32 focusId = 0, tabIndex = 0;
  const BoxShadow* shadows = nullptr;
  f32 w = kSizeAuto, h = kSizeAuto;
  f32 wFrac = 0;
  f32 minW = kSizeAuto, minH = kSizeAuto;
  f32 maxW = 1e9f, maxH = 1e9f;
  f32 maxWFrac = 0;
  f32 aspect = 0;
  f32 grow = 0, shrink = 1;
  f32 basis = kSizeAuto;
  f32 basisFrac = 0;
  f32 padL = 0, padR = 0, padT = 0, padB = 0;
  f32 marginL = 0, marginR = 0, marginT = 0, marginB = 0;
  f32 gapX = 0, gapY = 0;
  f32 border = 0;
  f32 borderT = 0, borderB = 0, borderL = 0, borderR = 0;
  f32 radius = 0;
  f32 radiusTL = 0, radiusTR = 0, radiusBR = 0, radiusBL = 0;
  Background bg;
  Rgba borderColor = RgbaBlack(), fg = RgbaBlack();
  i32 shadowCount = 0;
  f32 opacity = 1;
  f32 fontSize = 0;
  f32 lineHeight = 0;
  u32 flags = 0;
  u16 weight = 0;
  u8 display = 0;                   // 0 block, 1 flex, 2 grid, 3 none
  u8 direction = 0;                 // 0 row, 1 column, 2 row-reverse, 3 column-reverse
  u8 alignItems = 5;                // 5 unset
  u8 alignSelf = 3;                 // used only with StyleAlignSelfGiven
  u8 justify = 6;                   // 6 unset
  u8 overflowY = 0, overflowX = 0;  // 0 visible, 1 clip, 2 scroll
  u8 marginAuto = 0;                // bits 0-3: left, right, top, bottom
  i16 zIndex = 0;
  u8 deferredLayer = 0;
  u8 tabStop = 1;
  u8 focusOnPress = 0;
  u8 textBits = 0;  // bit 0 focus ring; 1-2 focus line style; 3-4 alignment + 1; 5-6 features + 1
  u8 alignContent = 0;
  u8 layoutBits = 0;  // bit 0 wrap-reverse; 1 hidden; 2 wrap given; 3 basis is a fraction; 4-7 grid lines
  u16 relBits = 0;    // bit set: the value is a fraction of the parent
  f32 hFrac = 0;
  u8 decorationThickness = 1;
  u8 textBits2 =
      0;  // bit 0 wash given; 1 decoration style; 2 wavy; 3-4 overflow; 5 focus line colour; 6 group-hover border
  u8 fontFamily = 0, fontFallbacks = 0;
};

// The colours a style shows while its element is hovered or pressed, or while its group is
// hovered (the group-hover border takes groupHoverBg's colour). Their presence bits stay in the
// style's flags, so a walk learns that an element has none without looking further.
struct StyleStateColors {
  Background hoverBg;
  Rgba hoverFg = RgbaBlack();
  Background activeBg;
  Background groupHoverBg;
};

// A whole style: state styles, style overrides and merges carry the state colours with the rest;
// an element keeps them in its cold record (El::StateColors), made only when one is set.
struct Style : ElStyle, StyleStateColors {};

// Field groups copied by a merge (bits of the 32-bit mask).
namespace StyleField {
enum : u32 {
  Bg = 1u << 0,
  Fg = 1u << 1,
  BorderColor = 1u << 2,
  Pad = 1u << 3,
  Gap = 1u << 4,
  Radius = 1u << 5,
  BorderWidth = 1u << 6,
  FontSize = 1u << 7,
  W = 1u << 8,
  H = 1u << 9,
  Opacity = 1u << 10,
  HoverBg = 1u << 11,
  HoverFg = 1u << 12,
  ActiveBg = 1u << 13,
  BorderT = 1u << 14,
  BorderB = 1u << 15,
  BorderL = 1u << 16,
  BorderR = 1u << 17,
  Margin = 1u << 18,
  MinW = 1u << 19,
  MinH = 1u << 20,
  MaxW = 1u << 21,
  MaxH = 1u << 22,
  Shadows = 1u << 23,
  Weight = 1u << 24,
  Mono = 1u << 25,
  FontFamily = 1u << 26,
  FontFeatures = 1u << 27,
  Italic = 1u << 28,
  Underline = 1u << 29,
  Strikethrough = 1u << 30,
  FontFallbacks = 1u << 31,
};
}  // namespace StyleField

struct StateStyle {
  Style style;
  u32 mask = 0;

  // Each sets one property and its presence bit, and returns the record.
  StateStyle& Radius(f32 r);
  StateStyle& Pad(f32 x, f32 y);  // left and right x, top and bottom y
  // Fills also set the style's own presence flag, as the element setters do.
  StateStyle& Bg(const Background& b);
  StateStyle& Fg(Rgba c);
  StateStyle& HoverBg(const Background& b);
  StateStyle& HoverFg(Rgba c);
  StateStyle& ActiveBg(const Background& b);
  StateStyle& Opacity(f32 o);
  // Every border builder writes the one border colour the sides share: the last call decides it.
  StateStyle& Border(f32 width, Rgba color);
  StateStyle& BorderL(f32 width, Rgba color);
  StateStyle& BorderR(f32 width, Rgba color);
  StateStyle& BorderT(f32 width, Rgba color);
  StateStyle& BorderB(f32 width, Rgba color);
  // The items are not copied: they must outlive the painting of the element that gets the style.
  // A negative count is stored as 0 and still marks the group.
  StateStyle& Shadows(const BoxShadow* items, int count);
};

// Slots of ElStyleStates, in order.
enum StyleSlot { SlotRefine, SlotHover, SlotActive, SlotFocus, SlotDragOver, SlotGroupHover, kStyleSlotCount };

struct ElStyleStates {
  Style slots[kStyleSlotCount];
  u32 masks[kStyleSlotCount] = {};
  // NUL-terminated copies in the element's arena (heap for a heap element, freed with it);
  // empty = none.
  base::Str dragOverType{};
  base::Str groupName{};
  base::Str groupHoverName{};
  base::Str groupActiveName{};
  StateStyle* groupActive = nullptr;  // a full copy, with its own mask
};

void StyleApplyFields(Style* dst, const Style& src, u32 mask);
// The same merge into an element: the state colours go to its cold record, made only when the
// mask selects one of them (a colour that cannot be stored leaves its presence bit clear).
void ElApplyStyleFields(El* el, const Style& src, u32 mask);
// Whether the field groups the mask selects are equal, each as StyleApplyFields copies it; floats
// compare by value (a NaN never equals itself). The shadow group is not compared.
bool StyleFieldsEqual(const Style& a, const Style& b, u32 mask);
// The mask without the groups whose lengths hold a number that is not finite, so that such a
// value never reaches layout or painting through a masked merge.
u32 StyleMaskFinite(const Style& s, u32 mask);

// --- Toggle controls ---

enum CheckboxState : u8 { CheckboxUnchecked = 0, CheckboxChecked = 1, CheckboxIndeterminate = 2 };

// The effective state style of a checkbox: the base (a default state style when null), then the
// checked or indeterminate layer that applies, then the disabled layer when disabled. Later layers
// win field group by field group; any layer may be null.
StateStyle ResolveCheckboxStyle(CheckboxState state, bool disabled, const StateStyle* base, const StateStyle* checked,
                                const StateStyle* indeterminate, const StateStyle* disabledLayer);
// The effective state style of a switch: the base, then the checked layer when checked and the
// disabled layer when disabled.
StateStyle ResolveSwitchStyle(bool checked, bool disabled, const StateStyle* base, const StateStyle* checkedLayer,
                              const StateStyle* disabledLayer);

// Global overrides keyed by click id, in insertion order.
void StyleOverrideSet(int clickId, u32 mask, const Style& style);
void StyleOverrideClear(int clickId);
void StyleOverrideClearAll();
void StyleOverrideApply(El* el);

// A named group pushed while its subtree is prepared.
struct GroupEntry {
  base::Str name;
  bool hovered;
  bool active;
};
constexpr int kGroupStackMax = 64;

// One named group recorded by the previous frame's layout (path key, FNV-1a of the id).
struct GroupRecord {
  u64 pathKey;
  u32 idHash;
  Bounds bounds;
};
constexpr int kGroupRecordMax = 64;

// Resolves an element's state styles for this frame (refine, hover, focus, drag-over,
// group states, active, overrides) in that order. `groups` is false for measuring passes.
// Pushes the element's own group on the context's group stack; the caller restores the
// stack count after the element's children (StyleGroupMark / StyleGroupRestore).
void StyleResolveStates(PaintCtx* ctx, El* el, u64 pathKey, bool groups);
int StyleGroupMark(const PaintCtx* ctx);
void StyleGroupRestore(PaintCtx* ctx, int mark);

}  // namespace vorn
