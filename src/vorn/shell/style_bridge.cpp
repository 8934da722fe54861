// Lookups over the style vocabulary (hash tables of the names built once),
// applying recorded style ops to elements, the state-style mask of a name, the enumeration of all
// style names, the missing-argument message and the did-you-mean search. The process-wide rem
// size is set for one apply call and put back on every path; calls never nest.

#include "vorn/shell/style_bridge.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "vorn/base/fmt.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/style.h"
#include "vorn/shell/name_index.h"
#include "vorn/shell/spec_arena.h"

namespace vorn::shell {

namespace style {

// Pixels per rem for the apply call in progress, 16 outside one. It is a plain global with no
// lock, so two threads applying styles at once would read each other's size. ApplyNullaryStyle,
// ApplyParamStyle and ApplyResolvedStyle set it through RemScope, and ApplyTextSize divides by it,
// so it must stay above zero.
f32 gRemSize = 16;

namespace {

// The rows of a table by name, a name listed twice finding its first row: each style name a
// render records or materializes is looked up here.
template <typename Row, int N>
struct RowIndex {
  // Subscripted by the number NameIndex gives a name, not by the row's place in the table. The
  // pointers lead into the table itself, which must therefore outlive the index.
  const Row* rows[N] = {};
  NameIndex<N> names;
  RowIndex(const Row* table, const char* (*name_of)(const Row&)) {
    for (int i = 0; i < N; i++) {
      int number = names.Add(base::Str(name_of(table[i])));
      // A name that gets a negative number has no slot and will not be found later. The null test
      // keeps the first row when a repeated name comes back with a number already in use.
      if (number >= 0 && !rows[number]) rows[number] = &table[i];
    }
  }
  const Row* Find(base::Str name) const {
    int number = names.Find(name);
    return number < 0 ? nullptr : rows[number];
  }
};

const char* FamilyName(const Family& f) { return f.name; }
const char* KeywordName(const Keyword& k) { return k.name; }
// A row of this table is itself a `const char*`, so Find returns a pointer to the name pointer and
// OtherParamName dereferences it once more.
const char* OtherName(const char* const& n) { return n; }

// Function-local statics: built once, thread-safely, on first use.
const RowIndex<Family, kFamilyCount>& Families() {
  static const RowIndex<Family, kFamilyCount> index(kFamilies, FamilyName);
  return index;
}
const RowIndex<Keyword, kKeywordCount>& Keywords() {
  static const RowIndex<Keyword, kKeywordCount> index(kKeywords, KeywordName);
  return index;
}
const RowIndex<const char*, kOtherParamCount>& Others() {
  static const RowIndex<const char*, kOtherParamCount> index(kOtherParamNames, OtherName);
  return index;
}

}  // namespace

// A name added here also needs a branch in ApplyOtherParam, whose last line treats what is left
// over as `font_weight`. CheckParamStyle and StyleFieldsOf compare against some of these spellings
// as well.
const char* const kOtherParamNames[kOtherParamCount] = {
    "flex_grow",   "flex_shrink", "flex_basis",  "bg",      "text_color",   "text_bg", "text_size",
    "font_family", "font_weight", "line_height", "opacity", "border_color", "shadow"};

const Family* FindFamily(base::Str name) { return Families().Find(name); }
bool IsOtherParam(base::Str name) { return Others().Find(name) != nullptr; }
const Keyword* FindKeyword(base::Str name) { return Keywords().Find(name); }

// `out` may be null when the caller wants just the verdict and the message, as CheckParamStyle
// does.
bool Color(const Bridged& value, Rgba* out, ShellError* error) {
  Hsla c;
  if (!BridgedAsColor(value, &c, error)) return false;
  if (out) *out = HslaToRgbaRounded(c);  // rounded: a literal paints exactly its own bytes
  return true;
}

// --- Enumeration of every style name ---

namespace {

// Builds one suffixed name at a time. The Str that Join returns points into `text` and holds until
// the next Join, so a visitor that keeps a name must copy it. For example family `mt`, infix
// `neg_` and suffix `2` give `mt_neg_2`.
struct NameBuffer {
  char text[96];
  int len = 0;
  base::Str Join(const char* family, const char* infix, const char* suffix) {
    // snprintf returns the length of the full text even when it had to cut it, so family, infix
    // and suffix together with the underscore must stay within 95 bytes.
    len = std::snprintf(text, sizeof(text), "%s_%s%s", family, infix, suffix);
    return base::Str(text, len);
  }
};

// Reports the bare family name as taking an argument, then its suffixed forms as taking none.
// False means the visitor asked to stop, and ForEachStyleName then ends the whole walk.
bool VisitFamily(const Family& family, StyleNameVisitor visit, void* context) {
  NameBuffer b;
  if (!visit(context, base::Str(family.name), true)) return false;
  if (family.scale == ScaleRadius) {
    for (const char* suffix : kRadiusSuffixes)
      if (!visit(context, b.Join(family.name, "", suffix), false)) return false;
    return true;
  }
  if (family.scale == ScaleBorderWidth) {
    for (const char* suffix : kBorderSuffixes)
      if (!visit(context, b.Join(family.name, "", suffix), false)) return false;
    return true;
  }
  // The `auto` form exists just for families that accept any kind of length. Radius and border
  // families have returned by now, so they get neither `auto` nor negative forms.
  if (family.accepts == LenAcceptAny && !visit(context, b.Join(family.name, "", "auto"), false)) return false;
  for (const char* suffix : kBoxSuffixes) {
    if (!visit(context, b.Join(family.name, "", suffix), false)) return false;
    if (!visit(context, b.Join(family.name, "neg_", suffix), false)) return false;
  }
  return true;
}

}  // namespace

// Walks keywords, then other parameters, then families, until the visitor returns false. The order
// decides which four forms MissingArgumentTemp shows, while StyleSuggestTemp breaks its ties by
// name and does not depend on it.
void ForEachStyleName(StyleNameVisitor visit, void* context) {
  for (const Keyword& k : kKeywords)
    if (!visit(context, base::Str(k.name), false)) return;
  for (const char* name : kOtherParamNames)
    if (!visit(context, base::Str(name), true)) return;
  for (const Family& f : kFamilies)
    if (!VisitFamily(f, visit, context)) return;
}

// Looks for argument-free names that begin with the given name and an underscore, so that a bare
// `rounded` would be answered with names starting `rounded_`. With no such name the message is the
// plain one.
base::Str MissingArgumentTemp(base::Str name) {
  static constexpr const char* kNone = "`%s` expects 1 argument, got none";
  char prefix[96];
  // The buffer takes a name of up to 94 bytes plus the underscore. Longer names skip the search.
  if (name.len + 1 > 95) return base::fmt(kNone, name);
  std::memcpy(prefix, name.s, (size_t)name.len);
  prefix[name.len] = '_';
  struct Search {
    base::Str prefix;
    char forms[4][64];
    int count = 0;
  } search;
  search.prefix = base::Str(prefix, name.len + 1);
  ForEachStyleName(
      [](void* context, base::Str candidate, bool takes_argument) {
        auto* s = static_cast<Search*>(context);
        // 63 bytes leave room for the terminating NUL in a 64-byte form. A longer candidate is
        // passed over and the walk goes on.
        if (takes_argument || candidate.len < 1 || candidate.len > 63) return true;
        if (!base::StrStartsWith(candidate, s->prefix)) return true;
        // A copy is needed because a family's candidate lives in the NameBuffer that the next Join
        // overwrites.
        std::memcpy(s->forms[s->count], candidate.s, (size_t)candidate.len);
        s->forms[s->count][candidate.len] = 0;
        // The fourth match returns false and ends the walk, which also keeps `count` from ever
        // indexing past `forms`.
        return ++s->count < 4;
      },
      &search);
  switch (search.count) {
    case 0:
      return base::fmt(kNone, name);
    case 1:
      return base::fmt("`%s` expects 1 argument, got none; the forms without an argument are `%s()`", name,
                       search.forms[0]);
    case 2:
      return base::fmt("`%s` expects 1 argument, got none; the forms without an argument are `%s()`, `%s()`", name,
                       search.forms[0], search.forms[1]);
    case 3:
      return base::fmt("`%s` expects 1 argument, got none; the forms without an argument are `%s()`, `%s()`, `%s()`",
                       name, search.forms[0], search.forms[1], search.forms[2]);
    // Reached with a count of 4. There may be further forms, which the message does not mention.
    default:
      return base::fmt(
          "`%s` expects 1 argument, got none; the forms without an argument are `%s()`, `%s()`, `%s()`, `%s()`", name,
          search.forms[0], search.forms[1], search.forms[2], search.forms[3]);
  }
}

}  // namespace style

// --- Application ---

namespace {

// Sets the rem size for one apply call and puts the previous value back on every path.
struct RemScope {
  f32 saved;
  // Zero, a negative size and NaN all fail `rem > 0` and fall back to 16, so later divisions by
  // the rem size never meet zero.
  explicit RemScope(f32 rem) : saved(style::gRemSize) { style::gRemSize = rem > 0 ? rem : 16; }
  ~RemScope() { style::gRemSize = saved; }
  RemScope(const RemScope&) = delete;
  RemScope& operator=(const RemScope&) = delete;
};

// Returns false in every case so that a caller can report and leave in one statement. With a null
// `error` the message is dropped.
bool Fail(ShellError* error, base::Str message) {
  if (error) ShellErrorSet(error, message);
  return false;
}

// Serves `opacity`, `flex_grow` and `flex_shrink`, the last by elimination. Opacity is clamped to
// 0..1, so 1.5 becomes 1 and -0.2 becomes 0, while the two flex factors are stored as read.
bool ApplyNumber(El* el, const char* name, const Bridged& v, ShellError* error) {
  f32 number = 0;
  if (!BridgedAsF32(v, &number, error)) return false;
  ElStyle& s = el->style;
  if (std::strcmp(name, "opacity") == 0) {
    // NaN compares false both ways: it ends transparent rather than reaching the painter.
    s.opacity = number >= 1 ? 1 : number > 0 ? number : 0;
  } else if (std::strcmp(name, "flex_grow") == 0) {
    s.grow = number;
  } else {
    s.shrink = number;
  }
  return true;
}

bool ApplyFontWeight(El* el, const Bridged& v, ShellError* error) {
  f32 number = 0;
  if (!BridgedAsF32(v, &number, error)) return false;
  // NaN would pass both range comparisons, and converting it to u16 below would be undefined,
  // hence the separate finiteness test. 100 and 900 themselves are accepted.
  if (!std::isfinite(v.number) || v.number < 100 || v.number > 900) {
    return Fail(error, base::fmt("`%s` expects a finite number between 100 and 900; got %g", "font_weight", v.number));
  }
  ElStyle& s = el->style;
  // The fraction is cut off: 650.7 is stored as 650.
  s.weight = (u16)v.number;
  // The old weight flags go first, or a bold set earlier would survive a new weight. Just 500, 600
  // and 700 have a flag; 650 is carried by `weight` alone.
  s.flags &= ~kStyleWeightFlags;
  if (s.weight == 500) s.flags |= StyleMedium;
  if (s.weight == 600) s.flags |= StyleSemibold;
  if (s.weight == 700) s.flags |= StyleBold;
  return true;
}

// Stores the basis in one of three ways: pixels in `basis`, a fraction in `basisFrac` with its bit
// set, or plain auto. A fraction of 0.5 gives `basis` auto, `basisFrac` 0.5 and bit 3 of
// `layoutBits`.
bool ApplyFlexBasis(El* el, const Bridged& v, ShellError* error) {
  style::Len len;
  if (!style::ParseLength(v, "flex_basis", &len, error)) return false;
  ElStyle& s = el->style;
  constexpr u8 kBasisFraction = 1 << 3;
  // Clearing the fraction and its bit before the choice lets a pixel or auto basis replace a
  // fraction applied earlier.
  s.basisFrac = 0;
  s.layoutBits &= u8(~kBasisFraction);
  if (len.kind == style::LenPixels) {
    s.basis = len.value;
  } else if (len.kind == style::LenFraction) {
    s.basis = kSizeAuto;
    s.basisFrac = len.value;
    s.layoutBits |= kBasisFraction;
  } else {
    s.basis = kSizeAuto;
  }
  return true;
}

bool ApplyTextSize(El* el, const Bridged& v, ShellError* error) {
  style::Len len;
  if (!style::ParseLength(v, "text_size", &len, error)) return false;
  if (!style::NarrowLength(len, style::LenAcceptAbsolute, "text_size", error)) return false;
  // `fontSize` is kept on a scale of 16 per rem. A length not given in rem is converted: 30 at a
  // rem size of 20 becomes 30 * 16 / 20 = 24. A rem length is stored as parsed, and at a rem size
  // of 16 both agree.
  el->style.fontSize = len.rem ? len.value : len.value * 16 / style::gRemSize;
  return true;
}

bool ApplyLineHeight(El* el, const Bridged& v, ShellError* error) {
  if (v.kind == BridgedNumber) {
    // A bare number already is the multiple of the font size, so 1.5 stays 1.5.
    el->style.lineHeight = (f32)v.number;
    return true;
  }
  style::Len len;
  if (!style::ParseLength(v, "line_height", &len, error)) return false;
  if (!style::NarrowLength(len, style::LenAcceptDefinite, "line_height", error)) return false;
  if (len.kind == style::LenFraction) {
    el->style.lineHeight = len.value;
  } else {
    // The ratio uses the font size the element has at this moment, or 16 when none is set: a
    // height of 24 over a font size of 12 gives 2. A `text_size` applied afterwards does not
    // recompute it, so the order of the two ops matters.
    f32 font = el->style.fontSize > 0 ? el->style.fontSize : 16;
    el->style.lineHeight = len.value / font;
  }
  return true;
}

bool ApplyShadowList(El* el, const Bridged& v, ShellError* error) {
  constexpr int kMaxShadows = 32;
  if (v.kind != BridgedShadows) {
    return Fail(error, base::fmt("expected an array of shadows, got %s", BridgedDescribe(base::GetTempArena(), v)));
  }
  // The count is tested before conversion because the shadows are gathered in a fixed array on the
  // stack. 32 are still accepted.
  if (v.shadow_count > kMaxShadows) return Fail(error, base::Str("shadow list is too large"));
  BoxShadow list[kMaxShadows];
  int count = 0;
  if (!BridgedAsShadows(v, list, kMaxShadows, &count, error)) return false;
  // An empty array is valid and reaches the element as a null list with a count of 0.
  el->Shadows(count > 0 ? list : nullptr, count);
  return true;
}

bool ApplyColorParam(El* el, const char* name, const Bridged& v, ShellError* error) {
  Rgba c;
  // The colour is read before the element is touched, so a bad value leaves the style as it was.
  if (!style::Color(v, &c, error)) return false;
  if (std::strcmp(name, "text_color") == 0) {
    el->style.fg = c;
    el->style.flags |= StyleHasFg;
  } else if (std::strcmp(name, "border_color") == 0) {
    el->style.borderColor = c;
  } else {
    // `text_bg` ends here by elimination. Its colour lives in the element's cold part, which is
    // made on demand and may fail to allocate.
    ElCold* cold = el->EnsureCold();
    if (!cold) return Fail(error, base::Str("out of memory"));
    cold->textWashColor = c;
    el->style.textBits2 |= 1;  // the wash colour is given
  }
  return true;
}

bool ApplyFontFamily(El* el, const Bridged& v, ShellError* error) {
  base::Str family;
  if (!BridgedAsString(v, &family, error)) return false;
  // `monospace` is a reserved word that sets a flag and registers no font family.
  if (base::StrEq(family, "monospace")) el->style.flags |= StyleMono;
  else el->style.fontFamily = RegisterFontFamily(family, 0, 0);
  return true;
}

// Expects one of kOtherParamNames, in the NUL-terminated form OtherParamName returns, since the
// dispatch goes by strcmp.
bool ApplyOtherParam(El* el, const char* name, const Bridged& v, ShellError* error) {
  if (std::strcmp(name, "bg") == 0) {
    vorn::Background bg;
    if (!BridgedAsBackground(v, &bg, error)) return false;
    el->style.bg = bg;
    el->style.flags |= StyleHasBg;
    return true;
  }
  if (std::strcmp(name, "shadow") == 0) return ApplyShadowList(el, v, error);
  if (std::strcmp(name, "text_bg") == 0 || std::strcmp(name, "text_color") == 0 ||
      std::strcmp(name, "border_color") == 0)
    return ApplyColorParam(el, name, v, error);
  if (std::strcmp(name, "opacity") == 0 || std::strcmp(name, "flex_grow") == 0 || std::strcmp(name, "flex_shrink") == 0)
    return ApplyNumber(el, name, v, error);
  if (std::strcmp(name, "flex_basis") == 0) return ApplyFlexBasis(el, v, error);
  if (std::strcmp(name, "text_size") == 0) return ApplyTextSize(el, v, error);
  if (std::strcmp(name, "line_height") == 0) return ApplyLineHeight(el, v, error);
  if (std::strcmp(name, "font_family") == 0) return ApplyFontFamily(el, v, error);
  return ApplyFontWeight(el, v, error);
}

// The other parameter's static name, so that messages get a NUL-terminated text.
const char* OtherParamName(base::Str name) {
  const char* const* row = style::Others().Find(name);
  return row ? *row : nullptr;
}

}  // namespace

bool IsParamStyleName(base::Str name) { return style::FindFamily(name) || style::IsOtherParam(name); }

// With a null length ParseFamily just tells whether the name is a family with a known suffix.
bool IsNullaryStyleName(base::Str name) { return style::FindKeyword(name) || style::ParseFamily(name, nullptr); }

// Returns false just for an unknown name. With a null element it changes nothing and works as a
// name test. A keyword wins over a family form of the same spelling.
bool ApplyNullaryStyle(El* element, base::Str name, f32 rem_size) {
  // Set before any parsing, so that the setter, ParseFamily and ApplyFamily all run under the
  // caller's rem size.
  RemScope rem(rem_size);
  if (const style::Keyword* k = style::FindKeyword(name)) {
    if (element) k->setter(element);
    return true;
  }
  style::Len len;
  const style::Family* family = style::ParseFamily(name, &len);
  if (!family) return false;
  if (element) style::ApplyFamily(element, family->fam, len);
  return true;
}

namespace {

// The first steps of applying a parameterised op: its family or other parameter name and its
// argument. False without a message when the name is no parameterised style, with one when the
// argument is missing or unreadable.
bool ParamStyleArgument(const SpecOp& op, const style::Family** family, const char** name, Bridged* value,
                        ShellError* error) {
  *family = style::FindFamily(op.name);
  // A family name wins, and the other parameters are searched just when no family matches.
  const char* other = *family ? nullptr : OtherParamName(op.name);
  if (!*family && !other) return false;
  // An explicit nil counts as a missing argument and gets the same message listing the
  // argument-free forms.
  if (op.arg_count < 1 || !op.args || op.args[0].kind == BridgedNil) {
    return Fail(error, style::MissingArgumentTemp(op.name));
  }
  *name = *family ? (*family)->name : other;
  return BridgedArg(op.args, op.arg_count, 0, *name, value, error);
}

// Parses the length, then narrows it to the kinds the family accepts. ApplyParamStyle and
// CheckParamStyle share it, so both refuse the same family values.
bool FamilyLength(const style::Family& family, const Bridged& value, style::Len* len, ShellError* error) {
  return style::ParseLength(value, family.name, len, error) &&
         style::NarrowLength(*len, family.accepts, family.name, error);
}

}  // namespace

bool ApplyParamStyle(El* element, const SpecOp& op, ShellError* error, f32 rem_size) {
  RemScope rem(rem_size);
  const style::Family* family = nullptr;
  const char* name = nullptr;
  Bridged value;
  if (!ParamStyleArgument(op, &family, &name, &value, error)) return false;
  // Without an element the value is not judged: this true says that the name is known and its
  // argument could be read. CheckParamStyle looks at the value.
  if (!element) return true;
  if (family) {
    style::Len len;
    if (!FamilyLength(*family, value, &len, error)) return false;
    style::ApplyFamily(element, family->fam, len);
    return true;
  }
  return ApplyOtherParam(element, name, value, error);
}

// Judges an op without an element, by parsing its value and throwing the result away. An unknown
// name is refused with no message set.
ParamStyleCheck CheckParamStyle(const SpecOp& op, ShellError* error) {
  const style::Family* family = nullptr;
  const char* name = nullptr;
  Bridged value;
  if (!ParamStyleArgument(op, &family, &name, &value, error)) return ParamStyleRefused;
  if (family) {
    style::Len len;
    return FamilyLength(*family, value, &len, error) ? ParamStyleAccepted : ParamStyleRefused;
  }
  if (std::strcmp(name, "bg") == 0) {
    vorn::Background bg;
    return BridgedAsBackground(value, &bg, error) ? ParamStyleAccepted : ParamStyleRefused;
  }
  if (std::strcmp(name, "text_color") == 0 || std::strcmp(name, "border_color") == 0) {
    return style::Color(value, nullptr, error) ? ParamStyleAccepted : ParamStyleRefused;
  }
  // The remaining parameters, such as `shadow` or `opacity`, are read and applied in one step, so
  // their values can be judged just by applying them to an element.
  return ParamStyleNeedsElement;
}

// Does the name lookup and value parsing of an op ahead of time, so that ApplyResolvedStyle can
// repeat the effect cheaply. Failure is silent: the parsers get a null error and `how` stays as
// constructed. `len`, `color`, `setter` and `fam` mean something just under the matching `how`,
// since a refused length may already have written `len`.
ResolvedStyle ResolveStyleOp(const SpecOp& op) {
  ResolvedStyle r;
  if (op.kind == SpecOpNullaryStyle) {
    if (const style::Keyword* k = style::FindKeyword(op.name)) {
      r.how = ResolvedKeyword;
      r.setter = k->setter;
    } else if (const style::Family* family = style::ParseFamily(op.name, &r.len)) {
      r.how = ResolvedFamily;
      r.fam = family->fam;
    }
    return r;
  }
  if (op.kind != SpecOpStyle || op.arg_count < 1 || !op.args) return r;
  const Bridged& value = op.args[0];
  if (const style::Family* family = style::FindFamily(op.name)) {
    // An op with more than one argument is left unresolved here.
    if (op.arg_count == 1 && style::ParseLength(value, family->name, &r.len, nullptr) &&
        style::NarrowLength(r.len, family->accepts, family->name, nullptr)) {
      r.how = ResolvedFamily;
      r.fam = family->fam;
    }
    return r;
  }
  if (op.arg_count != 1 || value.kind != BridgedString || value.string.len <= 0) return r;
  // Colour literals only: a token name answers whatever the theme holds at the time, so a
  // background of one is read again at each application.
  if (value.string.s[0] != '#') {
    // Just `bg` has this route, which ApplyBgArgument completes from the op. A token name given to
    // `text_color` or `border_color` stays unresolved.
    if (base::StrEq(op.name, "bg")) r.how = ResolvedBgArgument;
    return r;
  }
  Hsla hsla;
  if (!BridgedAsColor(value, &hsla, nullptr)) return r;
  r.color = HslaToRgbaRounded(hsla);
  // A colour literal under any other name, such as `text_bg`, matches none of these and leaves
  // `how` unset although `color` is filled.
  if (base::StrEq(op.name, "bg")) {
    r.how = ResolvedBg;
  } else if (base::StrEq(op.name, "text_color")) {
    r.how = ResolvedTextColor;
  } else if (base::StrEq(op.name, "border_color")) {
    r.how = ResolvedBorderColor;
  }
  return r;
}

// Replays what ResolveStyleOp stored. The keyword and family cases open a RemScope because setters
// and lengths may depend on the rem size; the stored colours do not.
void ApplyResolvedStyle(El* element, const ResolvedStyle& r, f32 rem_size) {
  if (!element) return;
  switch (r.how) {
    case ResolvedKeyword: {
      RemScope rem(rem_size);
      r.setter(element);
      break;
    }
    case ResolvedFamily: {
      RemScope rem(rem_size);
      style::ApplyFamily(element, r.fam, r.len);
      break;
    }
    case ResolvedBg:
      element->style.bg = BackgroundSolidOf(r.color);
      element->style.flags |= StyleHasBg;
      break;
    case ResolvedTextColor:
      element->style.fg = r.color;
      element->style.flags |= StyleHasFg;
      break;
    case ResolvedBorderColor:
      element->style.borderColor = r.color;
      break;
    // ResolvedBgArgument lands here too and changes nothing, because the resolved style holds no
    // value for it. The caller has to pass the op to ApplyBgArgument.
    default:
      break;
  }
}

// Reads the background afresh from the op at each call. False means nothing was changed, and no
// message says why.
bool ApplyBgArgument(El* element, const SpecOp& op) {
  vorn::Background bg;
  if (!element || op.arg_count < 1 || !op.args || !BridgedAsBackground(op.args[0], &bg, nullptr)) return false;
  element->style.bg = bg;
  element->style.flags |= StyleHasBg;
  return true;
}

// Gives the mask of style fields a name writes. The short table comes first, then bare families,
// keywords and suffixed families. A name found in none of them gives 0, even when it is a valid
// parameter.
u32 StyleFieldsOf(base::Str name) {
  using namespace StyleField;
  static constexpr struct {
    const char* name;
    u32 fields;
  } kParams[] = {{"bg", Bg},         {"shadow", Shadows},          {"opacity", Opacity}, {"text_size", FontSize},
                 {"text_color", Fg}, {"border_color", BorderColor}};
  for (const auto& p : kParams)
    if (base::StrEq(name, p.name)) return p.fields;
  if (const style::Family* f = style::FindFamily(name)) return style::FamilyFields(f->fam);
  if (const style::Keyword* k = style::FindKeyword(name)) return k->fields;
  if (const style::Family* f = style::ParseFamily(name, nullptr)) return style::FamilyFields(f->fam);
  return 0;
}

// --- Suggestions ---

namespace {

// Bounds the decoded name as well as the row in Distance, so both arrays follow it.
constexpr int kMaxCodePoints = 128;
constexpr int kMaxSuggestion = 63;

// Lenient UTF-8: a lead byte takes its continuation bytes only when all are 80..BF; any other
// byte counts as one code point of its own value. -1 when the name holds more than 128.
int DecodeCodePoints(base::Str name, u32* out) {
  int n = 0;
  for (int i = 0; i < name.len;) {
    if (n == kMaxCodePoints) return -1;
    u8 b = (u8)name.s[i];
    int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 0;
    // The last continuation byte, at `i + extra`, must lie inside the name, so a sequence cut off
    // at the end is not read past it.
    bool whole = extra > 0 && i + extra < name.len;
    for (int k = 1; whole && k <= extra; k++) whole = base::Utf8IsCont(name.s[i + k]);
    // Just the lead byte is consumed. The bytes after it are examined again as possible leads, so
    // none is lost.
    if (!whole) {
      out[n++] = b;
      i++;
      continue;
    }
    // The lead byte gives its low bits and each continuation byte six more: C3 A9 becomes 0x03
    // shifted by six, or 0x29, which is 0xE9.
    u32 cp = b & (extra == 1 ? 0x1F : extra == 2 ? 0x0F : 0x07);
    for (int k = 1; k <= extra; k++) cp = (cp << 6) | ((u8)name.s[i + k] & 0x3F);
    out[n++] = cp;
    i += extra + 1;
  }
  return n;
}

// State of one search, passed through the visitor's context. `best` is not NUL-terminated and is
// read by `best_len`, where 0 means nothing was close enough. The huge starting distance makes the
// first candidate within the threshold win without comparing against the unset `best`.
struct Suggestion {
  const u32* points;
  int count;
  int threshold;
  int best_distance = 1 << 30;
  char best[kMaxSuggestion + 1];
  int best_len = 0;
};

// Levenshtein distance kept in a single row. `b` is taken byte by byte and must not exceed 128
// bytes. For `bq` against `bg` the row goes 0 1 2, then 1 0 1, then 2 1 1, and the last cell gives
// 1.
int Distance(const u32* a, int an, base::Str b) {
  int row[kMaxCodePoints + 1];
  for (int j = 0; j <= b.len; j++) row[j] = j;
  for (int i = 1; i <= an; i++) {
    int diagonal = row[0];
    row[0] = i;
    for (int j = 1; j <= b.len; j++) {
      // The old cell is saved before it is overwritten, since it is the diagonal neighbour of the
      // next column.
      int above = row[j];
      int cost = a[i - 1] == (u32)(u8)b.s[j - 1] ? 0 : 1;
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + cost});
      diagonal = above;
    }
  }
  return row[b.len];
}

// Byte order, with a prefix before its extensions: `bg` sorts before `bgx`.
bool SortsBefore(base::Str a, const char* b, int blen) {
  int n = std::min(a.len, blen);
  int c = n > 0 ? std::memcmp(a.s, b, (size_t)n) : 0;
  return c < 0 || (c == 0 && a.len < blen);
}

bool ConsiderCandidate(void* context, base::Str candidate, bool /*takes_argument*/) {
  auto* s = static_cast<Suggestion*>(context);
  // Must come before Distance and the copy, because both the row and `best` have fixed sizes.
  if (candidate.len > kMaxCodePoints || candidate.len > kMaxSuggestion) return true;
  int d = Distance(s->points, s->count, candidate);
  if (d > s->threshold) return true;
  // Equal distances go to the name that sorts first, so the answer does not change when the tables
  // are reordered.
  if (d < s->best_distance || (d == s->best_distance && SortsBefore(candidate, s->best, s->best_len))) {
    s->best_distance = d;
    std::memcpy(s->best, candidate.s, (size_t)candidate.len);
    s->best_len = candidate.len;
  }
  return true;
}

}  // namespace

base::Str StyleSuggestTemp(base::Str name) {
  u32 points[kMaxCodePoints];
  int count = DecodeCodePoints(name, points);
  if (count < 0) return base::Str();
  // Allows a third of the name's length in edits, but at least 2: a name of 5 tolerates 2, one of
  // 12 tolerates 4.
  Suggestion s{points, count, std::max(2, count / 3)};
  style::ForEachStyleName(ConsiderCandidate, &s);
  if (s.best_len == 0) return base::Str();
  // Formatted into a new string because `best` sits on this function's stack.
  return base::fmt("%s", base::Str(s.best, s.best_len));
}

// Offers the closest style name if there is one, otherwise lists the non-style methods. That list
// is fixed text, so a new element method has to be added to it by hand.
base::Str UnknownElementMethodTemp(base::Str name) {
  base::Str suggestion = StyleSuggestTemp(name);
  if (suggestion.len > 0) return base::fmt("unknown element method `%s` (did you mean `%s`?)", name, suggestion);
  return base::fmt(
      "unknown element method `%s`; it is neither a style method nor one of child, children, when, on_click, "
      "on_change, disabled, selected, checked, overflow_scroll, overflow_x_scroll, overflow_y_scroll, "
      "overflow_scrollbar, overflow_x_scrollbar, overflow_y_scrollbar",
      name);
}

}  // namespace vorn::shell
