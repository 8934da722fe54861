// The length families of the style vocabulary: their table and scales, the parser of a family
// name with a scale suffix (`p_4`, `m_neg_2`, `w_1_2`, `rounded_tl_md`, `border_x_2`) and the
// application of a parsed length to the element's size, spacing, inset, corner and border
// fields. Spacing steps and radius names are quarter-rem and rem-relative: they scale with the
// rem size of the apply call; border widths and "px" never do.

#include <algorithm>
#include <cstring>

#include "vorn/elements/element.h"
#include "vorn/elements/style.h"
#include "vorn/shell/style_bridge.h"

namespace vorn::shell::style {

// Rows must stay in Fam order: ApplyFamily and FamilyFields work from id ranges and offsets inside
// a group, such as fam - FamP. In the suffix parser the accepts column decides just one thing,
// whether `auto` is taken: `m_auto` parses and `p_auto` does not, while `p_1_2` parses as a
// fraction.
const Family kFamilies[kFamilyCount] = {
    {"w", FamW, ScaleSpacing, LenAcceptAny},
    {"h", FamH, ScaleSpacing, LenAcceptAny},
    {"size", FamSize, ScaleSpacing, LenAcceptAny},
    {"min_w", FamMinW, ScaleSpacing, LenAcceptAny},
    {"min_h", FamMinH, ScaleSpacing, LenAcceptAny},
    {"min_size", FamMinSize, ScaleSpacing, LenAcceptAny},
    {"max_w", FamMaxW, ScaleSpacing, LenAcceptAny},
    {"max_h", FamMaxH, ScaleSpacing, LenAcceptAny},
    {"max_size", FamMaxSize, ScaleSpacing, LenAcceptAny},
    {"gap", FamGap, ScaleSpacing, LenAcceptDefinite},
    {"gap_x", FamGapX, ScaleSpacing, LenAcceptDefinite},
    {"gap_y", FamGapY, ScaleSpacing, LenAcceptDefinite},
    {"p", FamP, ScaleSpacing, LenAcceptDefinite},
    {"pt", FamPt, ScaleSpacing, LenAcceptDefinite},
    {"pb", FamPb, ScaleSpacing, LenAcceptDefinite},
    {"px", FamPx, ScaleSpacing, LenAcceptDefinite},
    {"py", FamPy, ScaleSpacing, LenAcceptDefinite},
    {"pl", FamPl, ScaleSpacing, LenAcceptDefinite},
    {"pr", FamPr, ScaleSpacing, LenAcceptDefinite},
    {"m", FamM, ScaleSpacing, LenAcceptAny},
    {"mt", FamMt, ScaleSpacing, LenAcceptAny},
    {"mb", FamMb, ScaleSpacing, LenAcceptAny},
    {"my", FamMy, ScaleSpacing, LenAcceptAny},
    {"mx", FamMx, ScaleSpacing, LenAcceptAny},
    {"ml", FamMl, ScaleSpacing, LenAcceptAny},
    {"mr", FamMr, ScaleSpacing, LenAcceptAny},
    {"inset", FamInset, ScaleSpacing, LenAcceptAny},
    {"top", FamTop, ScaleSpacing, LenAcceptAny},
    {"bottom", FamBottom, ScaleSpacing, LenAcceptAny},
    {"left", FamLeft, ScaleSpacing, LenAcceptAny},
    {"right", FamRight, ScaleSpacing, LenAcceptAny},
    {"rounded", FamRounded, ScaleRadius, LenAcceptAbsolute},
    {"rounded_t", FamRoundedT, ScaleRadius, LenAcceptAbsolute},
    {"rounded_b", FamRoundedB, ScaleRadius, LenAcceptAbsolute},
    {"rounded_l", FamRoundedL, ScaleRadius, LenAcceptAbsolute},
    {"rounded_r", FamRoundedR, ScaleRadius, LenAcceptAbsolute},
    {"rounded_tl", FamRoundedTl, ScaleRadius, LenAcceptAbsolute},
    {"rounded_tr", FamRoundedTr, ScaleRadius, LenAcceptAbsolute},
    {"rounded_bl", FamRoundedBl, ScaleRadius, LenAcceptAbsolute},
    {"rounded_br", FamRoundedBr, ScaleRadius, LenAcceptAbsolute},
    {"border", FamBorder, ScaleBorderWidth, LenAcceptAbsolute},
    {"border_t", FamBorderT, ScaleBorderWidth, LenAcceptAbsolute},
    {"border_b", FamBorderB, ScaleBorderWidth, LenAcceptAbsolute},
    {"border_l", FamBorderL, ScaleBorderWidth, LenAcceptAbsolute},
    {"border_r", FamBorderR, ScaleBorderWidth, LenAcceptAbsolute},
    {"border_x", FamBorderX, ScaleBorderWidth, LenAcceptAbsolute},
    {"border_y", FamBorderY, ScaleBorderWidth, LenAcceptAbsolute},
};

// ParseSpacing does not read this list; it accepts the same forms by rule, so a new entry also
// needs IsSpacingStep or IsAllowedFraction to know it. The count feeds kArgumentFreeNameCount: 31
// spacing families x 45 suffixes x 2 signs = 2790, plus 21 `auto` names, 9 x 9 = 81 radius names,
// 7 x 17 = 119 border names and 137 keywords, 3148 in all.
const char* const kBoxSuffixes[kBoxSuffixCount] = {
    "0",  "0p5",  "1",   "1p5", "2",   "2p5", "3",   "3p5", "4",   "5",   "6",   "7",   "8",   "9",   "10",
    "11", "12",   "16",  "20",  "24",  "32",  "40",  "48",  "56",  "64",  "72",  "80",  "96",  "112", "128",
    "px", "full", "1_2", "1_3", "2_3", "1_4", "2_4", "3_4", "1_5", "2_5", "3_5", "4_5", "1_6", "5_6", "1_12"};

// Paired by index with kRadiusValues, so the two lists change together.
const char* const kRadiusSuffixes[kRadiusSuffixCount] = {"none", "xs", "sm", "md", "lg", "xl", "2xl", "3xl", "full"};

// The same set that IsBorderWidth accepts; a width added in one place has to be added in the
// other.
const char* const kBorderSuffixes[kBorderSuffixCount] = {"0", "1",  "2",  "3",  "4",  "5",  "6",  "7", "8",
                                                         "9", "10", "11", "12", "16", "20", "24", "32"};

namespace {

// Pixels at a 16-pixel rem; "full" is a pill and never scales.
constexpr f32 kRadiusValues[kRadiusSuffixCount] = {0, 2, 4, 6, 8, 12, 16, 24, 9999};
// ParseSuffix compares table values with this constant to decide on rem scaling, so it must stay
// equal to the "full" entry of kRadiusValues.
constexpr f32 kRadiusFull = 9999;

// The kit's size encodings.
constexpr f32 kNoMaximum = 1e9f;
// Shares its field with real pixel values, which is why sizes are clamped to zero or above and
// insets move an exact -1 aside.
constexpr f32 kAuto = -1;

// 1 to 4 decimal digits without a leading zero (except "0" itself).
bool ReadSmallNumber(base::Str text, int* out) {
  // The digit cap also keeps n at 9999 or below, so the accumulation cannot overflow. out is
  // written only on success.
  if (text.len < 1 || text.len > 4) return false;
  // Keeps one spelling per step: `p_04` is refused instead of becoming another name for `p_4`.
  if (text.len > 1 && text.s[0] == '0') return false;
  int n = 0;
  for (int i = 0; i < text.len; i++) {
    if (text.s[i] < '0' || text.s[i] > '9') return false;
    n = n * 10 + (text.s[i] - '0');
  }
  *out = n;
  return true;
}

// Every step from 0 to 12, then only the listed larger ones: `p_12` and `p_16` are names, `p_13`
// is not.
bool IsSpacingStep(int n) {
  if (n >= 0 && n <= 12) return true;
  static constexpr int kLarge[] = {16, 20, 24, 32, 40, 48, 56, 64, 72, 80, 96, 112, 128};
  for (int v : kLarge)
    if (n == v) return true;
  return false;
}

bool IsBorderWidth(int n) { return (n >= 0 && n <= 12) || n == 16 || n == 20 || n == 24 || n == 32; }

// Matches the pair as written, without reducing it: 2/4 is listed and accepted, 3/6 is refused
// although it is the same value. No listed denominator is zero, so the division in ParseSpacing is
// covered by this check.
bool IsAllowedFraction(int n, int d) {
  static constexpr int kPairs[][2] = {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 12}, {2, 3},
                                      {2, 4}, {2, 5}, {3, 4}, {3, 5}, {4, 5}, {5, 6}};
  for (const auto& p : kPairs)
    if (p[0] == n && p[1] == d) return true;
  return false;
}

// Reads 1 to 4 digits (leading zeros allowed: the fraction rule names only the digit count).
bool ReadDigits(base::Str text, int* out) {
  if (text.len < 1 || text.len > 4) return false;
  int n = 0;
  for (int i = 0; i < text.len; i++) {
    if (text.s[i] < '0' || text.s[i] > '9') return false;
    n = n * 10 + (text.s[i] - '0');
  }
  *out = n;
  return true;
}

// Takes off the sign first, then tries the words, then a fraction, then a step, and writes out
// only on success. The sign multiplies whatever follows: `neg_2p5` gives -(2 + 0.5) * 4 = -10
// pixels at a 16-pixel rem.
bool ParseSpacing(base::Str suffix, Arg accepts, Len* out) {
  f32 sign = 1;
  // Only one prefix is removed. A bare `neg_` leaves an empty suffix, which ReadSmallNumber
  // refuses, and in `neg_neg_2` the second "neg" fails as a numerator.
  if (suffix.len >= 4 && std::memcmp(suffix.s, "neg_", 4) == 0) {
    suffix = base::Str(suffix.s + 4, suffix.len - 4);
    sign = -1;
  }
  // One literal pixel, or -1 with the prefix; the false flag keeps it out of rem scaling.
  if (base::StrEq(suffix, "px")) {
    *out = Len{LenPixels, sign, false};
    return true;
  }
  // Auto has no negative form, and families limited to definite lengths refuse it.
  if (base::StrEq(suffix, "auto")) {
    if (sign < 0 || accepts != LenAcceptAny) return false;
    *out = Len{LenAuto, 0, false};
    return true;
  }
  // Full is the fraction 1, and -1 with the prefix; the size functions later turn exactly 1 into
  // their own full marker.
  if (base::StrEq(suffix, "full")) {
    *out = Len{LenFraction, sign, false};
    return true;
  }
  for (int i = 0; i < suffix.len; i++) {
    // The first underscore settles the outcome: both sides must be digits or the suffix is
    // refused, with no fall through to the step rule. `1_2` becomes 0.5, while `1_2_3` fails
    // because "2_3" is not a number.
    if (suffix.s[i] != '_') continue;
    int n = 0, d = 0;
    if (!ReadDigits(base::Str(suffix.s, i), &n) || !ReadDigits(base::Str(suffix.s + i + 1, suffix.len - i - 1), &d))
      return false;
    if (!IsAllowedFraction(n, d)) return false;
    *out = Len{LenFraction, sign * (f32)n / (f32)d, false};
    return true;
  }
  f32 half = 0;
  // The length test demands something before "p5", so a bare `p5` is left whole and then fails as
  // a number.
  if (suffix.len > 2 && std::memcmp(suffix.s + suffix.len - 2, "p5", 2) == 0) {
    half = 0.5f;
    suffix.len -= 2;
  }
  int n = 0;
  if (!ReadSmallNumber(suffix, &n) || !IsSpacingStep(n)) return false;
  // Half steps end at `3p5`; `4p5` is refused although 4 is a step.
  if (half > 0 && n > 3) return false;
  // One step is a quarter rem.
  *out = Len{LenPixels, sign * ((f32)n + half) * 4, true};
  return true;
}

// The family's scale picks the grammar, so the same suffix can be valid for one family and not
// another: `border_0` parses, `rounded_0` does not, since the radius scale spells it `none`.
// Radius and border suffixes have no `neg_` form.
bool ParseSuffix(const Family& family, base::Str suffix, Len* out) {
  switch (family.scale) {
    case ScaleRadius:
      for (int i = 0; i < kRadiusSuffixCount; i++) {
        if (!base::StrEq(suffix, kRadiusSuffixes[i])) continue;
        *out = Len{LenPixels, kRadiusValues[i], kRadiusValues[i] != kRadiusFull};
        return true;
      }
      return false;
    case ScaleBorderWidth: {
      int n = 0;
      if (!ReadSmallNumber(suffix, &n) || !IsBorderWidth(n)) return false;
      *out = Len{LenPixels, (f32)n, false};
      return true;
    }
    default:
      return ParseSpacing(suffix, family.accepts, out);
  }
}

// --- Application per group of families ---

void ApplySize(ElStyle& s, bool width, bool height, const Len& len, f32 v) {
  // The size and its fraction are written as a pair, so the later op fully replaces the earlier
  // one. `w_1_2` stores auto with 0.5; a following `w_4` stores 16 and puts the fraction back to
  // 0.
  f32 size = 0, frac = 0;
  if (len.kind == LenAuto) {
    size = kAuto;
  } else if (len.kind == LenFraction) {
    f32 f = len.value;
    if (f == 1) size = kSizeFull;
    else if (f > 0) size = kAuto, frac = f;
    else if (f == 0) size = kAuto;
    else size = 0;
  } else {
    // Without the clamp, `w_neg_px` would store -1 and be taken for auto.
    size = std::max(0.0f, v);
  }
  if (width) s.w = size, s.wFrac = frac;
  if (height) s.h = size, s.hFrac = frac;
}

// The min sizes: -1 auto, -2 full, else pixels or a fraction with the side's percent flag.
void ApplyMin(ElStyle& s, f32* field, u16 rel, const Len& len, f32 v) {
  // One field holds either pixels or a fraction, and the flag tells which, so it is cleared first
  // and set again only for a true fraction. `min_w_1_2` followed by `min_w_4` must end as 16 with
  // no flag.
  s.relBits = u16(s.relBits & ~rel);
  if (len.kind == LenAuto) {
    *field = kAuto;
  } else if (len.kind == LenFraction) {
    f32 f = len.value;
    if (f == 1) {
      *field = kSizeFull;
    } else if (f > 0) {
      *field = f;
      s.relBits = u16(s.relBits | rel);
    } else {
      *field = 0;
    }
  } else {
    *field = std::max(0.0f, v);
  }
}

// The maximum width keeps its fraction in a field of its own, and the pixel limit is lifted while
// a fraction is set. Auto means no limit here, stored as the huge value and not as -1.
void ApplyMaxW(ElStyle& s, const Len& len, f32 v) {
  s.maxWFrac = 0;
  if (len.kind == LenAuto) {
    s.maxW = kNoMaximum;
  } else if (len.kind == LenFraction) {
    f32 f = len.value;
    if (f == 1) s.maxW = kSizeFull;
    else if (f > 0) s.maxW = kNoMaximum, s.maxWFrac = f;
    else s.maxW = 0;
  } else {
    s.maxW = std::max(0.0f, v);
  }
}

// Unlike the width, the maximum height stores a fraction in maxH itself under RelMaxH, so the flag
// has to be dropped before any other kind is written.
void ApplyMaxH(ElStyle& s, const Len& len, f32 v) {
  s.relBits = u16(s.relBits & ~RelMaxH);
  if (len.kind == LenAuto) {
    s.maxH = kNoMaximum;
  } else if (len.kind == LenFraction) {
    f32 f = len.value;
    if (f == 1) {
      s.maxH = kSizeFull;
    } else if (f > 0) {
      s.maxH = f;
      s.relBits = u16(s.relBits | RelMaxH);
    } else {
      s.maxH = 0;
    }
  } else {
    s.maxH = std::max(0.0f, v);
  }
}

// Paddings and gaps: a fraction sets the percent flags, pixels clear them (a pixel value left
// under a percent flag would be read as a fraction of the parent).
void ApplySpacingSide(ElStyle& s, f32* field, u16 rel, const Len& len, f32 v) {
  // Full gets no marker here: `p_full` is stored as the fraction 1 under the flag.
  if (len.kind == LenFraction) {
    *field = len.value;
    s.relBits = u16(s.relBits | rel);
  } else {
    *field = v;
    s.relBits = u16(s.relBits & ~rel);
  }
}

void ApplyMarginSide(ElStyle& s, f32* field, u16 rel, u8 auto_bit, const Len& len, f32 v) {
  // Pixels, percent and auto exclude one another, so both marks are cleared before one is set.
  // After `mx_auto` and then `ml_4`, the left margin is 16 with its auto bit gone while the right
  // one stays auto.
  s.relBits = u16(s.relBits & ~rel);
  s.marginAuto = u8(s.marginAuto & ~auto_bit);
  if (len.kind == LenAuto) {
    *field = 0;
    // Auto is a separate bit because margins may be negative: `m_neg_px` really stores -1.
    s.marginAuto = u8(s.marginAuto | auto_bit);
  } else if (len.kind == LenFraction) {
    *field = len.value;
    s.relBits = u16(s.relBits | rel);
  } else {
    *field = v;
  }
}

enum Side : u8 { SideTop = 1, SideBottom = 2, SideLeft = 4, SideRight = 8, SideAll = 15 };

void ApplyInset(El* el, u8 sides, const Len& len, f32 v) {
  // The insets sit in the element's cold part, which is requested on demand; when none is
  // available the op sets nothing. Offset and fraction are written together for each side, so
  // `top_1_2` gives 0 and 0.5, and a later `top_4` resets the fraction.
  ElCold* cold = el->EnsureCold();
  if (!cold) return;
  f32 offset = 0, rel = 0;
  if (len.kind == LenAuto) offset = kAuto;
  else if (len.kind == LenFraction) rel = len.value;
  // -1 is the kit's "auto"; a script's -1 pixels must stay an offset.
  else offset = v == kAuto ? -1.0001f : v;
  ElInsets& in = cold->insets;
  if (sides & SideTop) in.top = offset, in.topRel = rel;
  if (sides & SideBottom) in.bottom = offset, in.bottomRel = rel;
  if (sides & SideLeft) in.left = offset, in.leftRel = rel;
  if (sides & SideRight) in.right = offset, in.rightRel = rel;
}

// Corners: top-left 1, top-right 2, bottom-right 4, bottom-left 8.
void ApplyCorners(ElStyle& s, u8 corners, f32 v) {
  f32* fields[4] = {&s.radiusTL, &s.radiusTR, &s.radiusBR, &s.radiusBL};
  // The first per-corner op copies the uniform radius to the corners it does not touch. Later ops
  // must skip this: after `rounded_tl_lg` the radius field is 8, and copying it again on
  // `rounded_br_sm` would round the top-right corner too.
  if (!(s.flags & StylePerCornerRadii)) {
    for (int i = 0; i < 4; i++)
      if (!(corners & (1 << i))) *fields[i] = s.radius;
  }
  for (int i = 0; i < 4; i++)
    if (corners & (1 << i)) *fields[i] = v;
  s.flags |= StylePerCornerRadii;
  // In per-corner mode the uniform field holds the larger top corner, so it no longer describes
  // the bottom ones.
  s.radius = std::max(s.radiusTL, s.radiusTR);
}

void ApplyBorderSides(ElStyle& s, u8 sides, f32 v) {
  f32* fields[4] = {&s.borderT, &s.borderB, &s.borderL, &s.borderR};
  // A side counts as the larger of its own width and the uniform one, so a thinner side cannot
  // show while the uniform width stands. `border_2` then `border_t_1` moves 2 to the other three
  // sides, zeroes the uniform width and sets the top to 1. `border_1` then `border_t_4` leaves the
  // uniform 1 in place.
  if (v < s.border) {
    for (int i = 0; i < 4; i++)
      if (!(sides & (1 << i))) *fields[i] = std::max(*fields[i], s.border);
    s.border = 0;
  }
  for (int i = 0; i < 4; i++)
    if (sides & (1 << i)) *fields[i] = v;
}

}  // namespace

// Tries each underscore from the left and takes the first split where both halves are valid. For
// `rounded_tl_md` the family `rounded` is found first, but "tl_md" is no radius name, so the
// search goes on to `rounded_tl` with "md".
const Family* ParseFamily(base::Str name, Len* out) {
  // The shortest name is a one-letter family, an underscore and one character, as in `p_4`. The
  // loop bounds likewise keep both halves non-empty.
  if (name.len < 3) return nullptr;
  for (int i = 1; i <= name.len - 2; i++) {
    if (name.s[i] != '_') continue;
    const Family* family = FindFamily(base::Str(name.s, i));
    if (!family) continue;
    // Parsed into a local so that a failed split leaves out untouched; a null out just asks
    // whether the name parses.
    Len len;
    if (!ParseSuffix(*family, base::Str(name.s + i + 1, name.len - i - 1), &len)) continue;
    if (out) *out = len;
    return family;
  }
  return nullptr;
}

void ApplyFamily(El* el, u8 fam, Len len) {
  if (!el) return;
  ElStyle& s = el->style;
  // Stored values assume a 16-pixel rem: `p_4` holds 16 and becomes 20 under a rem of 20. For a
  // fraction v is only the raw value, so the helpers that take len read the kind first; corners
  // and borders use v alone, as their families accept absolute lengths only.
  f32 v = len.rem ? len.value * gRemSize / 16 : len.value;
  switch (fam) {
    case FamW:
      return ApplySize(s, true, false, len, v);
    case FamH:
      return ApplySize(s, false, true, len, v);
    case FamSize:
      return ApplySize(s, true, true, len, v);
    case FamMinW:
      return ApplyMin(s, &s.minW, RelMinW, len, v);
    case FamMinH:
      return ApplyMin(s, &s.minH, RelMinH, len, v);
    case FamMinSize:
      ApplyMin(s, &s.minW, RelMinW, len, v);
      return ApplyMin(s, &s.minH, RelMinH, len, v);
    case FamMaxW:
      return ApplyMaxW(s, len, v);
    case FamMaxH:
      return ApplyMaxH(s, len, v);
    case FamMaxSize:
      ApplyMaxW(s, len, v);
      return ApplyMaxH(s, len, v);
    case FamGap:
      ApplySpacingSide(s, &s.gapX, RelGapX, len, v);
      return ApplySpacingSide(s, &s.gapY, RelGapY, len, v);
    case FamGapX:
      return ApplySpacingSide(s, &s.gapX, RelGapX, len, v);
    case FamGapY:
      return ApplySpacingSide(s, &s.gapY, RelGapY, len, v);
    case FamP:
    case FamPt:
    case FamPb:
    case FamPx:
    case FamPy:
    case FamPl:
    case FamPr: {
      // Indexed by distance from FamP, so the entries follow the padding rows of Fam: FamPx is 3
      // and selects left and right.
      static constexpr u8 kSides[] = {SideAll,  SideTop,  SideBottom, SideLeft | SideRight, SideTop | SideBottom,
                                      SideLeft, SideRight};
      u8 sides = kSides[fam - FamP];
      if (sides & SideTop) ApplySpacingSide(s, &s.padT, RelPadT, len, v);
      if (sides & SideBottom) ApplySpacingSide(s, &s.padB, RelPadB, len, v);
      if (sides & SideLeft) ApplySpacingSide(s, &s.padL, RelPadL, len, v);
      if (sides & SideRight) ApplySpacingSide(s, &s.padR, RelPadR, len, v);
      return;
    }
    case FamM:
    case FamMt:
    case FamMb:
    case FamMy:
    case FamMx:
    case FamMl:
    case FamMr: {
      // Margins list y before x, the reverse of paddings, so entries 3 and 4 are swapped against
      // the padding table and the two cannot be shared.
      static constexpr u8 kSides[] = {SideAll,  SideTop,  SideBottom, SideTop | SideBottom, SideLeft | SideRight,
                                      SideLeft, SideRight};
      u8 sides = kSides[fam - FamM];
      // marginAuto bits: 0 left, 1 right, 2 top, 3 bottom.
      if (sides & SideTop) ApplyMarginSide(s, &s.marginT, RelMarginT, 4, len, v);
      if (sides & SideBottom) ApplyMarginSide(s, &s.marginB, RelMarginB, 8, len, v);
      if (sides & SideLeft) ApplyMarginSide(s, &s.marginL, RelMarginL, 1, len, v);
      if (sides & SideRight) ApplyMarginSide(s, &s.marginR, RelMarginR, 2, len, v);
      return;
    }
    case FamInset:
      return ApplyInset(el, SideAll, len, v);
    case FamTop:
      return ApplyInset(el, SideTop, len, v);
    case FamBottom:
      return ApplyInset(el, SideBottom, len, v);
    case FamLeft:
      return ApplyInset(el, SideLeft, len, v);
    case FamRight:
      return ApplyInset(el, SideRight, len, v);
    case FamRounded:
      // Dropping the flag makes the uniform radius count again, so `rounded_md` undoes earlier
      // corner ops, while corner ops after it refine it.
      s.radius = s.radiusTL = s.radiusTR = s.radiusBR = s.radiusBL = v;
      s.flags &= ~StylePerCornerRadii;
      return;
    case FamRoundedT:
      return ApplyCorners(s, 1 | 2, v);
    case FamRoundedB:
      return ApplyCorners(s, 4 | 8, v);
    case FamRoundedL:
      return ApplyCorners(s, 1 | 8, v);
    case FamRoundedR:
      return ApplyCorners(s, 2 | 4, v);
    case FamRoundedTl:
      return ApplyCorners(s, 1, v);
    case FamRoundedTr:
      return ApplyCorners(s, 2, v);
    case FamRoundedBl:
      return ApplyCorners(s, 8, v);
    case FamRoundedBr:
      return ApplyCorners(s, 4, v);
    case FamBorder:
      // Clearing the sides lets the uniform width win over earlier side ops: `border_t_4` then
      // `border_2` is 2 all round, and the reverse order keeps 4 on top.
      s.border = v;
      s.borderT = s.borderB = s.borderL = s.borderR = 0;
      return;
    // Side bits in ApplyBorderSides: top 1, bottom 2, left 4, right 8.
    case FamBorderT:
      return ApplyBorderSides(s, 1, v);
    case FamBorderB:
      return ApplyBorderSides(s, 2, v);
    case FamBorderL:
      return ApplyBorderSides(s, 4, v);
    case FamBorderR:
      return ApplyBorderSides(s, 8, v);
    case FamBorderX:
      return ApplyBorderSides(s, 4 | 8, v);
    case FamBorderY:
      return ApplyBorderSides(s, 1 | 2, v);
    default:
      return;
  }
}

u32 FamilyFields(u8 fam) {
  using namespace StyleField;
  // Each test below relies on the order of Fam and on the earlier ones having returned. Minimum
  // and maximum sizes and insets yield 0, as no mask bit is reported for them.
  if (fam >= kFamilyCount) return 0;
  if (fam == FamW) return W;
  if (fam == FamH) return H;
  if (fam == FamSize) return W | H;
  if (fam <= FamMaxSize) return 0;
  if (fam <= FamGapY) return Gap;
  if (fam <= FamPr) return Pad;
  if (fam <= FamMr) return Margin;
  if (fam <= FamRight) return 0;
  if (fam <= FamRoundedBr) return Radius;
  // One entry per border family in Fam order; the range check at the top keeps the index between 0
  // and 6.
  static constexpr u32 kBorders[] = {BorderWidth, BorderT,           BorderB,          BorderL,
                                     BorderR,     BorderL | BorderR, BorderT | BorderB};
  return kBorders[fam - FamBorder];
}

}  // namespace vorn::shell::style
