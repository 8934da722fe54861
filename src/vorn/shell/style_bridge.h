#pragma once
// The script style vocabulary and how it lands on kit elements: 137 keywords, 47 length families
// with their scales (`p_4`, `rounded_md`, `border_2`, `w_1_2`) and 13 other parameters, applied to
// an element's style under a rem size; the messages for missing or wrong arguments with the forms
// a script could have meant; the closest known name for an unknown one; and the state-style field
// mask of each name.
//
//   op ── ApplyNullaryStyle ── FindKeyword → setter │ ParseFamily → ApplyFamily
//      └─ ApplyParamStyle ── family: ParseLength → NarrowLength → ApplyFamily │ other parameter
//   unknown name ── StyleSuggestTemp ── UnknownElementMethodTemp

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"
#include "vorn/shell/bridged.h"
#include "vorn/shell/shell_error.h"

namespace vorn {
struct El;
}  // namespace vorn

namespace vorn::shell {

struct SpecOp;

namespace style {

// Family ids: the rows of the family table, in its order.
enum Fam : u8 {
  FamW,
  FamH,
  FamSize,
  FamMinW,
  FamMinH,
  FamMinSize,
  FamMaxW,
  FamMaxH,
  FamMaxSize,
  FamGap,
  FamGapX,
  FamGapY,
  FamP,
  FamPt,
  FamPb,
  FamPx,
  FamPy,
  FamPl,
  FamPr,
  FamM,
  FamMt,
  FamMb,
  FamMy,
  FamMx,
  FamMl,
  FamMr,
  FamInset,
  FamTop,
  FamBottom,
  FamLeft,
  FamRight,
  FamRounded,
  FamRoundedT,
  FamRoundedB,
  FamRoundedL,
  FamRoundedR,
  FamRoundedTl,
  FamRoundedTr,
  FamRoundedBl,
  FamRoundedBr,
  FamBorder,
  FamBorderT,
  FamBorderB,
  FamBorderL,
  FamBorderR,
  FamBorderX,
  FamBorderY,
  kFamilyCount
};

enum ScaleKind : u8 { ScaleSpacing = 0, ScaleRadius = 1, ScaleBorderWidth = 2 };

// What a family accepts is a LenAccept (bridged.h): any length, definite, absolute.
using Arg = u8;

struct Family {
  const char* name;
  u8 fam;    // equal to the row index
  u8 scale;  // ScaleKind
  Arg accepts;
};

using KeywordSetter = void (*)(El* element);

struct Keyword {
  const char* name;
  KeywordSetter setter;
  u32 fields;  // state-style mask of what it sets
};

constexpr int kKeywordCount = 137;
constexpr int kOtherParamCount = 13;
constexpr int kBoxSuffixCount = 45;
constexpr int kRadiusSuffixCount = 9;
constexpr int kBorderSuffixCount = 17;
// Keywords plus every family name joined with every suffix of its scale.
constexpr int kArgumentFreeNameCount = 3148;

extern const Family kFamilies[kFamilyCount];
extern const Keyword kKeywords[kKeywordCount];
extern const char* const kOtherParamNames[kOtherParamCount];
extern const char* const kBoxSuffixes[kBoxSuffixCount];
extern const char* const kRadiusSuffixes[kRadiusSuffixCount];
extern const char* const kBorderSuffixes[kBorderSuffixCount];

// The rem size the family and parameter code reads while an apply call runs (16 outside one).
extern f32 gRemSize;

const Family* FindFamily(base::Str name);
bool IsOtherParam(base::Str name);
const Keyword* FindKeyword(base::Str name);
// The family of a name such as `p_4`, `m_neg_2`, `rounded_tl_md` with its parsed suffix; null
// (and out untouched) when no family prefix is followed by a valid suffix of its scale.
const Family* ParseFamily(base::Str name, Len* out);
void ApplyFamily(El* element, u8 fam, Len length);
u32 FamilyFields(u8 fam);
// Rows of five floats: offset x, offset y, blur, spread, alpha of black. Replaces the element's
// shadows with a list in its arena (none when it has no arena).
void SetShadows(El* element, const f32 (*rows)[5], int count);
bool Color(const Bridged& value, Rgba* out, ShellError* error);

// Visits every style name in the order suggestions and the missing-argument forms search them:
// the keywords, the other parameter names, then per family its name followed by its generated
// names (`auto` where the family takes it, each spacing suffix directly followed by its `neg_`
// form, the radius names or the border widths). takes_argument is true for the family and other
// parameter names. The name is valid only during the call; the visitor returns false to stop.
using StyleNameVisitor = bool (*)(void* context, base::Str name, bool takes_argument);
void ForEachStyleName(StyleNameVisitor visit, void* context);

// "`%s` expects 1 argument, got none" with up to four argument-free forms of the same prefix.
base::Str MissingArgumentTemp(base::Str name);

}  // namespace style

bool IsParamStyleName(base::Str name);
bool IsNullaryStyleName(base::Str name);
// Applies a keyword or a family with its suffix; false (nothing set) for any other name. A null
// element only answers whether the name is a nullary style.
bool ApplyNullaryStyle(El* element, base::Str name, f32 rem_size);
// Applies one parameterised op to a present element. False without a message when the name is
// no parameterised style; false with a message when its argument is missing or wrong.
bool ApplyParamStyle(El* element, const SpecOp& op, ShellError* error, f32 rem_size);
// Whether ApplyParamStyle would accept the op on an element, with the message it would give,
// where the op's value alone decides it: a length family, bg, text_color or border_color. The
// other parameters are decided only by applying them (NeedsElement); a refusal without a message
// is a name that is no parameterised style.
enum ParamStyleCheck : u8 {
  ParamStyleAccepted = 0,
  ParamStyleRefused = 1,
  ParamStyleNeedsElement = 2,
};
ParamStyleCheck CheckParamStyle(const SpecOp& op, ShellError* error);
// A style op resolved once, so that applying it again looks up no name and parses no value.
// Slow: the op goes through ApplyNullaryStyle or ApplyParamStyle every time (its name or value is
// refused, so each render reports it, or its value reads theme tokens, which may change).
enum ResolvedStyleHow : u8 {
  ResolvedSlow = 0,
  ResolvedKeyword = 1,
  ResolvedFamily = 2,
  ResolvedBg = 3,
  ResolvedTextColor = 4,
  ResolvedBorderColor = 5,
  // bg of one text that is no colour literal, a theme colour's name most often: its background is
  // read from the text each time (ApplyBgArgument), through the theme as it is then; only the
  // lookups of the style's name are saved.
  ResolvedBgArgument = 6,
};

struct ResolvedStyle {
  u8 how = ResolvedSlow;
  u8 fam = 0;
  style::KeywordSetter setter = nullptr;
  style::Len len;
  Rgba color;  // of the colour literals (a solid background for bg)
};

ResolvedStyle ResolveStyleOp(const SpecOp& op);
// Applies a resolved style (not a slow one, nor a bg argument) under the rem size; the same as
// applying its op.
void ApplyResolvedStyle(El* element, const ResolvedStyle& resolved, f32 rem_size);
// Applies an op resolved as ResolvedBgArgument as ApplyParamStyle would; false, with the element
// unchanged, where that refuses it (the op is then applied the long way, which reports it).
bool ApplyBgArgument(El* element, const SpecOp& op);

// The state-style field mask (StyleField bits) a name sets.
u32 StyleFieldsOf(base::Str name);
// The closest known style name, or an empty string.
base::Str StyleSuggestTemp(base::Str name);
base::Str UnknownElementMethodTemp(base::Str name);

}  // namespace vorn::shell
