// The style merge and comparison by field-group mask, the finite-number filter of a mask, and
// the process-wide style overrides keyed by click id. The "has" flags of Bg, Fg, HoverBg, HoverFg and ActiveBg are only
// ever set by a merge; the copied flag bits of Weight, Mono, Italic, Underline and Strikethrough take the source's
// value, set or clear.

#include "vorn/elements/style.h"

#include <cmath>
#include <initializer_list>

#include "vorn/base/vec.h"
#include "vorn/elements/element.h"

namespace vorn {

namespace {

// These three masks must match the RelBit positions in style.h, for example RelPadL to RelPadB are
// 8 + 16 + 32 + 64 = 0x78. If a bit moves there and not here, a merge carries another group's
// fraction marks.
constexpr u16 kRelPad = 0x78;      // bits 3-6
constexpr u16 kRelGap = 0x1800;    // bits 11-12
constexpr u16 kRelMargin = 0x780;  // bits 7-10

// Replaces the selected fraction bits and leaves the rest. With dst 0x09 (RelMinW, RelPadL), src
// 0x10 (RelPadR) and bits 0x78, the result is 0x01 | 0x10 = 0x11. A length has to travel with its
// bit, or a fraction such as 0.5 would be read as half a point.
void CopyRel(ElStyle* dst, const ElStyle& src, u16 bits) {
  dst->relBits = u16((dst->relBits & ~bits) | (src.relBits & bits));
}

// Clears as well as sets: a source that is not italic turns italic off in the target when the mask
// selects that group.
void CopyFlags(u32* dst, u32 src, u32 bits) { *dst = (*dst & ~bits) | (src & bits); }

// Has to name every group ApplyStateColors handles, because ElApplyStyleFields skips that call
// when none of these bits is in the mask.
constexpr u32 kStateColorFields = StyleField::HoverBg | StyleField::HoverFg | StyleField::ActiveBg;

// The flags come as a separate pointer because an element keeps its colours in the cold record but
// their presence bits in its own style, while a Style holds both.
void ApplyStateColors(StyleStateColors* dst, u32* flags, const StyleStateColors& src, u32 mask) {
  if (mask & StyleField::HoverBg) {
    dst->hoverBg = src.hoverBg;
    *flags |= StyleHasHoverBg;
  }
  if (mask & StyleField::HoverFg) {
    dst->hoverFg = src.hoverFg;
    *flags |= StyleHasHoverFg;
  }
  if (mask & StyleField::ActiveBg) {
    dst->activeBg = src.activeBg;
    *flags |= StyleHasActiveBg;
  }
}

// Takes the ElStyle part only, so one body serves a whole Style and the style embedded in an
// element. State colours are out of its reach and go through ApplyStateColors.
void ApplyBoxFields(ElStyle* dst, const ElStyle& src, u32 mask) {
  if (mask & StyleField::Bg) {
    dst->bg = src.bg;
    // Presence follows the mask alone. A source with the Bg bit selected gives the target a
    // background even if its own StyleHasBg is clear.
    dst->flags |= StyleHasBg;
  }
  if (mask & StyleField::Fg) {
    dst->fg = src.fg;
    dst->flags |= StyleHasFg;
  }
  if (mask & StyleField::BorderColor) dst->borderColor = src.borderColor;
  if (mask & StyleField::Pad) {
    dst->padL = src.padL;
    dst->padR = src.padR;
    dst->padT = src.padT;
    dst->padB = src.padB;
    CopyRel(dst, src, kRelPad);
  }
  if (mask & StyleField::Gap) {
    dst->gapX = src.gapX;
    dst->gapY = src.gapY;
    CopyRel(dst, src, kRelGap);
  }
  if (mask & StyleField::Radius) dst->radius = src.radius;
  if (mask & StyleField::BorderWidth) dst->border = src.border;
  if (mask & StyleField::FontSize) dst->fontSize = src.fontSize;
  if (mask & StyleField::W) dst->w = src.w;
  if (mask & StyleField::H) dst->h = src.h;
  if (mask & StyleField::Opacity) dst->opacity = src.opacity;
  if (mask & StyleField::BorderT) dst->borderT = src.borderT;
  if (mask & StyleField::BorderB) dst->borderB = src.borderB;
  if (mask & StyleField::BorderL) dst->borderL = src.borderL;
  if (mask & StyleField::BorderR) dst->borderR = src.borderR;
}

// The literal bits 1, 2 and 4 passed to CopyRel here are RelMinW, RelMinH and RelMaxH.
void ApplySizeAndTextFields(ElStyle* dst, const ElStyle& src, u32 mask) {
  if (mask & StyleField::Margin) {
    dst->marginL = src.marginL;
    dst->marginR = src.marginR;
    dst->marginT = src.marginT;
    dst->marginB = src.marginB;
    dst->marginAuto = src.marginAuto;
    CopyRel(dst, src, kRelMargin);
  }
  if (mask & StyleField::MinW) {
    dst->minW = src.minW;
    CopyRel(dst, src, 1);
  }
  if (mask & StyleField::MinH) {
    dst->minH = src.minH;
    CopyRel(dst, src, 2);
  }
  if (mask & StyleField::MaxW) {
    dst->maxW = src.maxW;
    // The maximum width has no RelBit; its fraction is a separate number, so both must be copied
    // to replace an earlier limit fully.
    dst->maxWFrac = src.maxWFrac;
  }
  if (mask & StyleField::MaxH) {
    dst->maxH = src.maxH;
    CopyRel(dst, src, 4);
  }
  if (mask & StyleField::Shadows) {
    // Only the pointer is copied, so the target shares the source's array and that array has to
    // outlive it.
    dst->shadows = src.shadows;
    dst->shadowCount = src.shadowCount;
  }
  if (mask & StyleField::Weight) {
    dst->weight = src.weight;
    // The number and the three weight flags move together. A bold target merged with a medium
    // source ends with StyleMedium only, where merely adding bits would leave both set.
    CopyFlags(&dst->flags, src.flags, kStyleWeightFlags);
  }
  if (mask & StyleField::Mono) CopyFlags(&dst->flags, src.flags, StyleMono);
  if (mask & StyleField::FontFamily) dst->fontFamily = src.fontFamily;
  // Bits 5-6 hold the features; the focus and alignment bits beside them stay. For example, target
  // 0x29 with source 0x40 gives 0x09 | 0x40 = 0x49.
  if (mask & StyleField::FontFeatures) dst->textBits = u8((dst->textBits & ~0x60) | (src.textBits & 0x60));
  if (mask & StyleField::Italic) CopyFlags(&dst->flags, src.flags, StyleItalic);
  if (mask & StyleField::Underline) {
    CopyFlags(&dst->flags, src.flags, StyleUnderline);
    // Bits 1-2 are the decoration style and the wavy mark, which belong to the underline group
    // along with the thickness.
    dst->textBits2 = u8((dst->textBits2 & ~0x06) | (src.textBits2 & 0x06));
    dst->decorationThickness = src.decorationThickness;
  }
  if (mask & StyleField::Strikethrough) CopyFlags(&dst->flags, src.flags, StyleStrikethrough);
  if (mask & StyleField::FontFallbacks) dst->fontFallbacks = src.fontFallbacks;
}

// --- Comparison under a mask: the groups StyleApplyFields copies, compared as it copies them ---

bool SameBits(u32 a, u32 b, u32 bits) { return (a & bits) == (b & bits); }

bool SameRel(const Style& a, const Style& b, u16 bits) { return SameBits(a.relBits, b.relBits, bits); }

// Covers the state colours too, unlike ApplyBoxFields. The StyleHas flags are not compared, since
// a merge sets them from the mask and ignores the source's.
bool BoxFieldsEqual(const Style& a, const Style& b, u32 mask) {
  using namespace StyleField;
  if ((mask & Bg) && !BackgroundEq(a.bg, b.bg)) return false;
  if ((mask & Fg) && !(a.fg == b.fg)) return false;
  if ((mask & BorderColor) && !(a.borderColor == b.borderColor)) return false;
  if ((mask & Pad) &&
      !(a.padL == b.padL && a.padR == b.padR && a.padT == b.padT && a.padB == b.padB && SameRel(a, b, kRelPad)))
    return false;
  if ((mask & Gap) && !(a.gapX == b.gapX && a.gapY == b.gapY && SameRel(a, b, kRelGap))) return false;
  if ((mask & Radius) && !(a.radius == b.radius)) return false;
  if ((mask & BorderWidth) && !(a.border == b.border)) return false;
  if ((mask & FontSize) && !(a.fontSize == b.fontSize)) return false;
  if ((mask & W) && !(a.w == b.w)) return false;
  if ((mask & H) && !(a.h == b.h)) return false;
  if ((mask & Opacity) && !(a.opacity == b.opacity)) return false;
  if ((mask & HoverBg) && !BackgroundEq(a.hoverBg, b.hoverBg)) return false;
  if ((mask & HoverFg) && !(a.hoverFg == b.hoverFg)) return false;
  if ((mask & ActiveBg) && !BackgroundEq(a.activeBg, b.activeBg)) return false;
  if ((mask & BorderT) && !(a.borderT == b.borderT)) return false;
  if ((mask & BorderB) && !(a.borderB == b.borderB)) return false;
  if ((mask & BorderL) && !(a.borderL == b.borderL)) return false;
  return !(mask & BorderR) || a.borderR == b.borderR;
}

// Mirrors ApplySizeAndTextFields apart from shadows: a field added to a group there needs a test
// here, or two styles that merge differently compare equal.
bool SizeAndTextFieldsEqual(const Style& a, const Style& b, u32 mask) {
  using namespace StyleField;
  if ((mask & Margin) && !(a.marginL == b.marginL && a.marginR == b.marginR && a.marginT == b.marginT &&
                           a.marginB == b.marginB && a.marginAuto == b.marginAuto && SameRel(a, b, kRelMargin)))
    return false;
  if ((mask & MinW) && !(a.minW == b.minW && SameRel(a, b, 1))) return false;
  if ((mask & MinH) && !(a.minH == b.minH && SameRel(a, b, 2))) return false;
  if ((mask & MaxW) && !(a.maxW == b.maxW && a.maxWFrac == b.maxWFrac)) return false;
  if ((mask & MaxH) && !(a.maxH == b.maxH && SameRel(a, b, 4))) return false;
  if ((mask & StyleField::Weight) && !(a.weight == b.weight && SameBits(a.flags, b.flags, kStyleWeightFlags)))
    return false;
  if ((mask & Mono) && !SameBits(a.flags, b.flags, StyleMono)) return false;
  if ((mask & FontFamily) && a.fontFamily != b.fontFamily) return false;
  if ((mask & FontFeatures) && !SameBits(a.textBits, b.textBits, 0x60)) return false;
  if ((mask & Italic) && !SameBits(a.flags, b.flags, StyleItalic)) return false;
  if ((mask & StyleField::Underline) &&
      !(SameBits(a.flags, b.flags, StyleUnderline) && SameBits(a.textBits2, b.textBits2, 0x06) &&
        a.decorationThickness == b.decorationThickness))
    return false;
  if ((mask & Strikethrough) && !SameBits(a.flags, b.flags, StyleStrikethrough)) return false;
  return !(mask & FontFallbacks) || a.fontFallbacks == b.fontFallbacks;
}

// Holds its own copy of the style, though the shadow array inside it is still borrowed from
// whoever set the override.
struct OverrideEntry {
  int clickId;
  u32 mask;
  Style style;
};

// Holds at most one entry per click id and none for id 0; StyleOverrideSet keeps both rules.
// Access takes no lock, so callers must not change and read it at the same time.
base::Vec<OverrideEntry> gOverrides;

// A linear scan, run once for each element with a click id that StyleOverrideApply sees. The index
// is valid only until the list next changes.
int OverrideIndex(int clickId) {
  for (int i = 0; i < gOverrides.Size(); i++) {
    if (gOverrides[i].clickId == clickId) return i;
  }
  return -1;
}

}  // namespace

// The target converts to both of its bases, so the colours and their flags land in the same
// record.
void StyleApplyFields(Style* dst, const Style& src, u32 mask) {
  if (!dst || mask == 0) return;
  ApplyBoxFields(dst, src, mask);
  ApplyStateColors(dst, &dst->flags, src, mask);
  ApplySizeAndTextFields(dst, src, mask);
}

void ElApplyStyleFields(El* el, const Style& src, u32 mask) {
  if (!el || mask == 0) return;
  ApplyBoxFields(&el->style, src, mask);
  if (mask & kStateColorFields) {
    // The record is tested before any flag is touched, so a presence bit is never set for a colour
    // that was not stored. The other groups are still merged.
    if (ElCold* r = el->EnsureCold()) ApplyStateColors(&r->stateColors, &el->style.flags, src, mask);
  }
  ApplySizeAndTextFields(&el->style, src, mask);
}

// One bad number drops its whole group: Pad | Bg with a NaN padL returns Bg. Groups without an
// entry in the table, such as colours and shadows, pass unchecked.
u32 StyleMaskFinite(const Style& s, u32 mask) {
  using namespace StyleField;
  auto finite = [](std::initializer_list<f32> values) {
    for (f32 v : values)
      if (!std::isfinite(v)) return false;
    return true;
  };
  struct Group {
    u32 bit;
    bool ok;
  };
  // Every group is tested whether selected or not; a failing group outside the mask only clears a
  // bit that is already clear.
  const Group groups[] = {
      {Pad, finite({s.padL, s.padR, s.padT, s.padB})},
      {Gap, finite({s.gapX, s.gapY})},
      {Radius, finite({s.radius})},
      {BorderWidth, finite({s.border})},
      {FontSize, finite({s.fontSize})},
      {W, finite({s.w})},
      {H, finite({s.h})},
      {Opacity, finite({s.opacity})},
      {BorderT, finite({s.borderT})},
      {BorderB, finite({s.borderB})},
      {BorderL, finite({s.borderL})},
      {BorderR, finite({s.borderR})},
      {Margin, finite({s.marginL, s.marginR, s.marginT, s.marginB})},
      {MinW, finite({s.minW})},
      {MinH, finite({s.minH})},
      {MaxW, finite({s.maxW, s.maxWFrac})},
      {MaxH, finite({s.maxH})},
  };
  for (const Group& g : groups)
    if (!g.ok) mask &= ~g.bit;
  return mask;
}

bool StyleFieldsEqual(const Style& a, const Style& b, u32 mask) {
  return BoxFieldsEqual(a, b, mask) && SizeAndTextFieldsEqual(a, b, mask);
}

// Replaces rather than merges: setting Bg and then Fg for the same id leaves only Fg. An empty
// mask removes the entry, and id 0 is refused because it marks an element without a click id.
void StyleOverrideSet(int clickId, u32 mask, const Style& style) {
  if (clickId == 0) return;
  if (mask == 0) {
    StyleOverrideClear(clickId);
    return;
  }
  int i = OverrideIndex(clickId);
  if (i >= 0) {
    gOverrides[i].mask = mask;
    gOverrides[i].style = style;
    return;
  }
  gOverrides.Append(OverrideEntry{clickId, mask, style});
}

// An id without an entry is ignored. Elements already merged with the override keep its values, as
// only the list changes.
void StyleOverrideClear(int clickId) {
  int i = OverrideIndex(clickId);
  if (i >= 0) gOverrides.RemoveAt(i);
}

void StyleOverrideClearAll() { VecFreeElementsNT(gOverrides.NT()); }

// Groups outside the stored mask keep the element's own values, so this has to run after the
// styles it is meant to win over.
void StyleOverrideApply(El* el) {
  if (!el || el->clickId == 0) return;
  int i = OverrideIndex(el->clickId);
  if (i >= 0) ElApplyStyleFields(el, gOverrides[i].style, gOverrides[i].mask);
}

}  // namespace vorn
