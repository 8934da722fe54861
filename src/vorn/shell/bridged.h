#pragma once
// Script values carried by recorded ops (`Bridged`, with the background and shadow descriptions
// it can point to) and the readers that turn them into what the kit draws with: numbers, strings,
// lengths, colours, backgrounds, shadow lists and truth values. Every reader names the value it
// got when it refuses one.
//
//   op argument ── BridgedAs{F32,Pixels,String,Color,Background,Shadows} / style::ParseLength
//     colour text ── "#..." ── ParseHexRgba │ token name ── ThemeTokenColor

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"
#include "vorn/elements/style.h"
#include "vorn/shell/shell_error.h"

namespace vorn::shell {

enum BridgedKind : u8 {
  BridgedNil = 0,
  BridgedBool = 1,
  BridgedNumber = 2,
  BridgedString = 3,
  BridgedBackground = 4,
  BridgedShadows = 5,
};

enum BackgroundSpecKind : u8 {
  BackgroundSpecSolid = 0,
  BackgroundSpecLinearGradient = 1,
  BackgroundSpecSlashPattern = 2,
  BackgroundSpecCheckerboard = 3,
};

// A background as the script described it; colours are token names or hex literals.
struct BackgroundSpec {
  u8 kind = BackgroundSpecSolid;
  base::Str color;  // solid, pattern and checkerboard colour
  f32 opacity = 1;  // factor on every colour's alpha
  f32 angle = 0;    // gradient, degrees
  base::Str from_color;
  f32 from_position = 0;
  base::Str to_color;
  f32 to_position = 1;
  base::Str color_space;  // as the script gave it ("srgb" or "oklab" from the library)
  // Filled by the natives for the painters of patterns; the resolver here does not read them.
  base::Str text;
  f32 slash_width = 0;
  f32 slash_interval = 0;
  f32 checker_size = 0;
};

// One shadow as the script described it (blur in the CSS sense).
struct ShadowSpec {
  f32 x = 0, y = 0, blur = 0, spread = 0;
  base::Str color;
  bool inset = false;
};

// The count sits beside the two bytes, where it fills their padding: a render records a value per
// style argument and materializing reads them all.
struct Bridged {
  u8 kind = BridgedNil;
  u8 boolean = 0;
  i32 shadow_count = 0;
  f64 number = 0;
  base::Str string;  // not copied: lives as long as what the maker was given
  BackgroundSpec* background = nullptr;
  ShadowSpec* shadows = nullptr;

  static Bridged Nil() { return Bridged{}; }
  static Bridged Bool(bool v) {
    Bridged b;
    b.kind = BridgedBool;
    b.boolean = v ? 1 : 0;
    return b;
  }
  static Bridged Number(f64 v) {
    Bridged b;
    b.kind = BridgedNumber;
    b.number = v;
    return b;
  }
  static Bridged String(base::Str v) {
    Bridged b;
    b.kind = BridgedString;
    b.string = v;
    return b;
  }
  static Bridged Background(BackgroundSpec* spec) {
    Bridged b;
    b.kind = BridgedBackground;
    b.background = spec;
    return b;
  }
  static Bridged Shadows(ShadowSpec* specs, i32 count) {
    Bridged b;
    b.kind = BridgedShadows;
    b.shadows = specs;
    b.shadow_count = count;
    return b;
  }
};

// "nil", "boolean (true)", "number (%g)", "string ("text")", "a Background", "a shadow list";
// NUL-terminated in the arena (the heap when null).
base::Str BridgedDescribe(base::Arena* arena, const Bridged& value);
// Fills error with "expected <what>, got <description>"; nothing without a record.
void Expected(ShellError* error, const char* what, const Bridged& value);
// Argument index of an op's list into out (when given); refuses an index outside the list.
bool BridgedArg(const Bridged* args, int count, int index, const char* name, Bridged* out, ShellError* error);
bool BridgedAsF32(const Bridged& value, f32* out, ShellError* error);
bool BridgedAsPixels(const Bridged& value, f32* out, ShellError* error);
bool BridgedAsString(const Bridged& value, base::Str* out, ShellError* error);
bool BridgedAsColor(const Bridged& value, Hsla* out, ShellError* error);
bool BridgedAsBackground(const Bridged& value, vorn::Background* out, ShellError* error);
bool BackgroundSpecResolve(const BackgroundSpec* spec, vorn::Background* out, ShellError* error);
// The shadows in reverse order (the kit paints its first one at the bottom), blur halved.
bool BridgedAsShadows(const Bridged& value, BoxShadow* out, int capacity, int* count, ShellError* error);
bool BridgedIsTruthy(const Bridged& value);

// The few values a check was found to accept when it decides by the value alone (a length, a
// colour literal or a theme colour's name, which no theme takes away): a render hands a style the
// same few values row after row, and a value accepted before is taken again without the check.
// Refusals are not kept: each is refused anew. Numbers, flags and short texts are kept, the
// oldest making room; anything else is never found.
struct AcceptedValues {
  static constexpr int kValues = 4;
  static constexpr int kTextCapacity = 22;
  struct Value {
    u8 kind = 0;  // BridgedNumber, BridgedBool or BridgedString; 0 while empty
    u8 len = 0;
    char text[kTextCapacity];
    u64 bits = 0;  // a number's bits, a flag's value
  };
  Value values[kValues];
  u8 next = 0;

  static bool Keepable(const Bridged& value);
  bool Has(const Bridged& value) const;
  void Add(const Bridged& value);
};

namespace style {

enum LenKind : u8 { LenPixels = 0, LenFraction = 1, LenAuto = 2 };

struct Len {
  u8 kind = LenPixels;
  f32 value = 0;
  bool rem = false;  // pixels given in rem, at 16 pixels a rem
};

// What a style accepts: any length, a definite one (no auto), an absolute one (pixels only).
enum LenAccept : u8 { LenAcceptAny = 0, LenAcceptDefinite = 1, LenAcceptAbsolute = 2 };

bool ParseLength(const Bridged& value, const char* name, Len* out, ShellError* error);
bool NarrowLength(Len length, u8 accepted, const char* name, ShellError* error);

}  // namespace style

}  // namespace vorn::shell
