// Readers of bridged script values. Messages are formatted in the thread's temp arena and copied
// into the caller's error record; a reader that fails before producing its result leaves its out
// value untouched.

#include "vorn/shell/bridged.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vorn/base/fmt.h"
#include "vorn/shell/theme_tokens.h"

namespace vorn::shell {

namespace {

// Always returns false so that a reader can report and leave in one statement. A null error drops
// the message, though the caller has already formatted it by then.
bool Fail(ShellError* error, base::Str message) {
  if (error) ShellErrorSet(error, message);
  return false;
}

// The token names are spelled out by hand, while ThemeTokenColor decides which ones are accepted,
// so a change to the accepted tokens needs the same change in this text.
constexpr const char* kUnknownToken =
    "unknown color token `%s`; expected one of: background, foreground, surface, surface_foreground, primary, "
    "primary_foreground, secondary, secondary_foreground, muted, muted_foreground, accent, accent_foreground, "
    "destructive, destructive_foreground, border, input, ring \xE2\x80\x94 or a #rrggbb literal";

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A leading # alone decides the path: such text is never tried as a token name, and everything
// else, empty text included, goes to the theme lookup.
bool ColorFromText(base::Str text, Hsla* out, ShellError* error) {
  if (text.len > 0 && text.s[0] == '#') {
    // The lengths count the # itself: 4 is #rgb, 7 is #rrggbb and 9 is #rrggbbaa. The loop then
    // stops at the first character that is not a hex digit, so "#12345" fails by length and "#12g"
    // by digit, both with the same message.
    bool ok = text.len == 4 || text.len == 7 || text.len == 9;
    for (int i = 1; ok && i < text.len; i++) ok = IsHexDigit(text.s[i]);
    // Red sits in the top byte and alpha in the lowest: the word 0x33669980 unpacks to red 0x33,
    // green 0x66, blue 0x99 and alpha 0x80.
    u32 word = 0;
    if (!ok || !base::ParseHexRgba(base::Str(text.s + 1, text.len - 1), &word)) {
      return Fail(error, base::fmt("`%s` is not a valid color literal (expected #rgb, #rrggbb or #rrggbbaa)", text));
    }
    *out = HslaFromRgba(Rgba{u8(word >> 24), u8(word >> 16), u8(word >> 8), u8(word)});
    return true;
  }
  if (!ThemeTokenColor(text, out)) return Fail(error, base::fmt(kUnknownToken, text));
  return true;
}

// Every colour read here goes back to bytes rounded: a #rrggbb literal (or a token) went to HSL
// from exact bytes, and truncating would take one step off channels such as 0x33 and 0x12.
Rgba ScaledColor(Hsla c, f32 opacity) {
  Rgba r = HslaToRgbaRounded(c);
  // The opacity must already lie in 0 to 1, which BackgroundSpecResolve ensures by clamping, or
  // the product may not fit a byte. It multiplies the colour's own alpha and drops the fraction:
  // 0.5 of 255 is 127.5 and becomes 127.
  r.a = (u8)(opacity * (f32)r.a);
  return r;
}

}  // namespace

// The text is first put together from literals or temp-arena strings and then copied into the
// given arena, so the result lives as long as that arena and not just as long as the temp one.
base::Str BridgedDescribe(base::Arena* arena, const Bridged& value) {
  base::Str text;
  switch (value.kind) {
    case BridgedNil:
      text = base::Str("nil");
      break;
    case BridgedBool:
      text = value.boolean ? base::Str("boolean (true)") : base::Str("boolean (false)");
      break;
    case BridgedNumber: {
      char buf[64];
      // %g keeps six significant digits, so 1234567 reads as 1.23457e+06 and the result stays well
      // within the buffer. The copy on the next line is needed because buf ends with this case.
      std::snprintf(buf, sizeof buf, "number (%g)", value.number);
      text = base::StrDupTemp(base::Str(buf));
      break;
    }
    case BridgedString:
      text = base::fmt("string (\"%s\")", value.string);
      break;
    case BridgedBackground:
      text = base::Str("a Background");
      break;
    case BridgedShadows:
      text = base::Str("a shadow list");
      break;
    default:
      text = base::Str("");
  }
  if (!text.s) text = base::Str("string (\"\")");
  return base::StrDup(arena, text);
}

void Expected(ShellError* error, const char* what, const Bridged& value) {
  // Leaving here spares describing and formatting the value when nobody takes the message.
  if (!error) return;
  base::Str got = BridgedDescribe(base::GetTempArena(), value);
  ShellErrorSet(error, base::fmt("expected %s, got %s", what, got));
}

// The index counts from 0 but the message counts arguments: asking for index 1 with one argument
// given reports at least 2 expected, got 1. A null out makes this a pure presence check.
bool BridgedArg(const Bridged* args, int count, int index, const char* name, Bridged* out, ShellError* error) {
  if (!args || index < 0 || index >= count) {
    return Fail(error, base::fmt("`%s` expects at least %d argument(s), got %d", name, index + 1, count));
  }
  if (out) *out = args[index];
  return true;
}

// Only the kind is checked. A string such as "12" is refused and not converted, and a NaN or
// infinite number passes through, unlike in the behaviour readers.
bool BridgedAsF32(const Bridged& value, f32* out, ShellError* error) {
  if (value.kind != BridgedNumber) {
    Expected(error, "a number", value);
    return false;
  }
  if (out) *out = (f32)value.number;
  return true;
}

bool BridgedAsPixels(const Bridged& value, f32* out, ShellError* error) { return BridgedAsF32(value, out, error); }

bool BridgedAsString(const Bridged& value, base::Str* out, ShellError* error) {
  if (value.kind != BridgedString) {
    Expected(error, "a string", value);
    return false;
  }
  if (out) *out = value.string;
  return true;
}

bool BridgedAsColor(const Bridged& value, Hsla* out, ShellError* error) {
  if (value.kind != BridgedString) {
    Expected(error, "a string", value);
    return false;
  }
  // The colour is read into a local and handed over only after success, so a failed lookup cannot
  // leave a half-written value in out.
  Hsla c;
  if (!ColorFromText(value.string, &c, error)) return false;
  if (out) *out = c;
  return true;
}

bool BackgroundSpecResolve(const BackgroundSpec* spec, vorn::Background* out, ShellError* error) {
  // This is the one failure here without a message: a null out or spec returns false and leaves
  // the error record as it was.
  if (!out || !spec) return false;
  bool gradient = spec->kind == BackgroundSpecLinearGradient;
  Hsla first, second;
  // Each colour is wrapped as a bridged string so that it takes the same path, with the same
  // messages, as a colour passed directly. The second one is read only for a gradient and stays
  // unused for a solid background.
  if (!BridgedAsColor(Bridged::String(gradient ? spec->from_color : spec->color), &first, error)) return false;
  if (gradient && !BridgedAsColor(Bridged::String(spec->to_color), &second, error)) return false;
  // Out-of-range opacity is clamped and not reported: 1.5 counts as 1 and -0.2 as 0.
  f32 opacity = spec->opacity < 0 ? 0 : spec->opacity > 1 ? 1 : spec->opacity;
  vorn::Background bg;  // both stops opaque black at 0, angle 180, solid
  // A gradient sets this too, so its plain colour equals its first stop, with the opacity applied
  // just once.
  bg.color = ScaledColor(first, opacity);
  if (gradient) {
    bg.from = ColorStop{bg.color, spec->from_position};
    bg.to = ColorStop{ScaledColor(second, opacity), spec->to_position};
    bg.angle = spec->angle;
    bg.kind = BackgroundLinearGradient;
  }
  *out = bg;
  return true;
}

namespace {

// The token backgrounds resolved last on this thread, with the token revision they were resolved
// under: a render gives its rows the same few token backgrounds, and materializing resolves each
// row's again. An entry is read only while the revision after the sync that every token read
// makes first is still its own, so it is what resolving the token again would give.
struct TokenBackground {
  // This is both the size of the text buffer and the longest name that is cached. No terminating
  // zero is stored, so a name of exactly 32 bytes still fits, and len must be used to read it.
  static constexpr int kTextMost = 32;
  u32 revision = 0;
  i32 len = -1;  // -1: empty
  char text[kTextMost];
  vorn::Background bg;
};
constexpr int kTokenBackgrounds = 4;
// One set per thread, so lookups need no lock. The slots are refilled in turn: a fifth entry
// overwrites the first.
thread_local TokenBackground tTokenBackgrounds[kTokenBackgrounds];
thread_local int tNextTokenBackground = 0;

// Literals starting with # are left out and parsed each time. The length limit here is what keeps
// the later memcpy inside the entry's text buffer.
bool IsTokenText(base::Str text) {
  return text.s && text.len > 0 && text.len <= TokenBackground::kTextMost && text.s[0] != '#';
}

}  // namespace

bool BridgedAsBackground(const Bridged& value, vorn::Background* out, ShellError* error) {
  if (value.kind == BridgedString) {
    base::Str text = value.string;
    bool token = IsTokenText(text);
    // The sync has to come before the comparison, since it may move the revision on; comparing
    // against an older number could return a colour from the previous theme state.
    u32 revision = token ? ThemeTokensSyncCurrent() : 0;
    for (int i = 0; token && i < kTokenBackgrounds; i++) {
      const TokenBackground& e = tTokenBackgrounds[i];
      // An empty slot has length -1, which no token text can match, so its unset text is never
      // compared.
      if (e.len == text.len && e.revision == revision && std::memcmp(e.text, text.s, (size_t)text.len) == 0) {
        if (out) *out = e.bg;
        return true;
      }
    }
    Hsla c;
    // A failure returns before the cache is written, so an unknown name is looked up, and
    // reported, on every call.
    if (!BridgedAsColor(value, &c, error)) return false;
    vorn::Background bg = BackgroundSolidOf(HslaToRgbaRounded(c));
    if (token) {
      TokenBackground& e = tTokenBackgrounds[tNextTokenBackground];
      tNextTokenBackground = (tNextTokenBackground + 1) % kTokenBackgrounds;
      // The revision is read again after resolving because the token read syncs as well; the entry
      // must carry the revision its colour really came from. An older entry for the same token is
      // not updated in place, but its revision no longer matches and its slot is reused in turn.
      e.revision = ThemeTokensRevision();
      e.len = text.len;
      std::memcpy(e.text, text.s, (size_t)text.len);
      e.bg = bg;
    }
    if (out) *out = bg;
    return true;
  }
  if (value.kind == BridgedBackground) {
    if (!value.background) return Fail(error, base::Str("expected a color or a Background"));
    return BackgroundSpecResolve(value.background, out, error);
  }
  base::Str got = BridgedDescribe(base::GetTempArena(), value);
  return Fail(error, base::fmt("expected a color or a Background, got %s", got));
}

bool BridgedAsShadows(const Bridged& value, BoxShadow* out, int capacity, int* count, ShellError* error) {
  if (value.kind != BridgedShadows) {
    base::Str got = BridgedDescribe(base::GetTempArena(), value);
    return Fail(error, base::fmt("expected an array of shadows, got %s", got));
  }
  int n = value.shadow_count < 0 ? 0 : value.shadow_count;
  // The count is written before the capacity check, so a caller whose buffer was too small still
  // learns how many shadows there are. A negative count is treated as an empty list, which
  // succeeds even with a null out.
  if (count) *count = n;
  if (n == 0) return true;
  if (!out || capacity < n || !value.shadows) return Fail(error, base::Str("shadow list is too large"));
  // The list is written in reverse: of three shadows, number 2 lands in out[0] and number 0 in
  // out[2]. If a colour fails, the entries already written stay, so out is valid only when the
  // call succeeds.
  for (int i = n - 1, at = 0; i >= 0; i--, at++) {
    const ShadowSpec& s = value.shadows[i];
    Hsla c;
    // The colour's message goes into its own record so that the shadow's index can be put in front
    // of it. The index is the one in the script's list, and since the walk starts at the end, the
    // highest bad index is reported. The record is cleared only after its text has been formatted.
    ShellError colorError;
    if (!BridgedAsColor(Bridged::String(s.color), &c, &colorError)) {
      Fail(error, base::fmt("shadow %d: %s", i, ShellErrorText(colorError)));
      ShellErrorClear(&colorError);
      return false;
    }
    // The blur is halved on the way: a blur of 8 is stored as 4.
    out[at] = BoxShadow{s.x, s.y, s.blur * 0.5f, s.spread, HslaToRgbaRounded(c), (u8)(s.inset ? 1 : 0)};
  }
  return true;
}

bool BridgedIsTruthy(const Bridged& value) {
  switch (value.kind) {
    case BridgedBool:
      return value.boolean != 0;
    case BridgedNumber:
      // NaN compares unequal to 0, so it needs its own test to count as false.
      return value.number != 0 && !std::isnan(value.number);
    case BridgedString:
      // Only the length matters, so the strings "0" and "false" are both true.
      return value.string.len > 0;
    case BridgedBackground:
    case BridgedShadows:
      return true;
    default:
      return false;
  }
}

// Decides which values can be stored whole in a fixed slot. Nil, backgrounds, shadow lists and
// longer strings are refused, so Add ignores them and Has answers false for them every time. A
// null string pointer is allowed only with length 0.
bool AcceptedValues::Keepable(const Bridged& value) {
  return value.kind == BridgedNumber || value.kind == BridgedBool ||
         (value.kind == BridgedString && value.string.len >= 0 && value.string.len <= kTextCapacity &&
          (value.string.s || value.string.len == 0));
}

bool AcceptedValues::Has(const Bridged& value) const {
  if (!Keepable(value)) return false;
  u64 bits = value.boolean;
  // Numbers are compared by their bit pattern, not by value: 0.0 and -0.0 count as different, and
  // a NaN matches a kept NaN with the same bits.
  if (value.kind == BridgedNumber) std::memcpy(&bits, &value.number, sizeof bits);
  for (const Value& kept : values) {
    if (kept.kind != value.kind) continue;
    if (value.kind == BridgedString) {
      // The zero-length test keeps a null pointer, which Keepable allows for an empty string, away
      // from memcmp.
      if (kept.len == value.string.len && (kept.len == 0 || std::memcmp(kept.text, value.string.s, kept.len) == 0))
        return true;
    } else if (kept.bits == bits) {
      return true;
    }
  }
  return false;
}

// The slots form a ring, so once they are full the oldest value is overwritten. Duplicates are not
// looked for: adding a value twice takes two slots and pushes out others sooner, unless the caller
// asks Has first.
void AcceptedValues::Add(const Bridged& value) {
  if (!Keepable(value)) return;
  Value& kept = values[next];
  next = (u8)((next + 1) % kValues);
  kept = Value{};
  kept.kind = value.kind;
  if (value.kind == BridgedString) {
    // The length is narrowed to a byte, so kTextCapacity, which Keepable enforces, must not exceed
    // 255.
    kept.len = (u8)value.string.len;
    if (value.string.len > 0) std::memcpy(kept.text, value.string.s, (size_t)value.string.len);
  } else if (value.kind == BridgedNumber) {
    std::memcpy(&kept.bits, &value.number, sizeof kept.bits);
  } else {
    kept.bits = value.boolean;
  }
}

namespace style {

namespace {

constexpr const char* kExpectsLength =
    "`%s` expects a length: a number of pixels, or a string like \"50%%\", \"12px\", \"1rem\" or \"auto\"; got \"%s\"";

bool ReadNumber(base::Str text, f64* out) {
  text = base::StrTrim(text);
  // The text is a view without a terminating zero, which strtod needs, so it is copied; 63
  // characters leave room for that zero in the buffer.
  if (text.len < 1 || text.len > 63) return false;
  char buf[64];
  std::memcpy(buf, text.s, (size_t)text.len);
  buf[text.len] = 0;
  char* end = nullptr;
  f64 v = std::strtod(buf, &end);
  // The number must use up the whole text, so "12abc" fails, and the finite test turns away "inf"
  // and "nan", which strtod accepts. Exponents work: "1e2" is 100.
  if (end != buf + text.len || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

}  // namespace

// A plain number means pixels, but a string needs a unit or "auto": 12 is accepted, while "12"
// matches no suffix and ends in the last error.
bool ParseLength(const Bridged& value, const char* name, Len* out, ShellError* error) {
  if (value.kind == BridgedNumber) {
    if (out) *out = Len{LenPixels, (f32)value.number, false};
    return true;
  }
  if (value.kind != BridgedString) {
    Expected(error, "a number", value);
    return false;
  }
  base::Str text = base::StrTrim(value.string);
  if (base::StrEq(text, "auto")) {
    if (out) *out = Len{LenAuto, 0, false};
    return true;
  }
  struct Unit {
    const char* suffix;
    u8 kind;
    f64 scale;
    bool rem;
  };
  // "50%" becomes the fraction 0.5, "12px" stays 12, and "1.5rem" becomes 24 pixels at 16 per rem,
  // with the rem flag set so that it can be told from a fixed pixel length. No suffix is the
  // ending of another, so the order of the rows does not matter.
  static constexpr Unit kUnits[] = {
      {"%", LenFraction, 0.01, false}, {"rem", LenPixels, 16, true}, {"px", LenPixels, 1, false}};
  for (const Unit& u : kUnits) {
    if (!base::StrEndsWith(text, base::Str(u.suffix))) continue;
    f64 number = 0;
    // Once a suffix matches, a bad number fails at once and no other unit is tried. ReadNumber
    // trims again, so "12 px" is accepted, while "%" alone leaves nothing to read and fails.
    if (!ReadNumber(base::Str(text.s, text.len - (int)std::strlen(u.suffix)), &number)) {
      return Fail(error, base::fmt("`%s` could not read a number in the length \"%s\"", name, text));
    }
    if (out) *out = Len{u.kind, (f32)(number * u.scale), u.rem};
    return true;
  }
  return Fail(error, base::fmt(kExpectsLength, name, text));
}

// Checks a length that is already parsed against what a style accepts. Definite refuses only
// "auto"; absolute refuses percentages as well but lets rem lengths through, because they have the
// pixel kind. Any other accepted value lets every length pass.
bool NarrowLength(Len length, u8 accepted, const char* name, ShellError* error) {
  if (accepted == LenAcceptDefinite && length.kind == LenAuto) {
    return Fail(error, base::fmt("`%s` cannot be \"auto\"; it expects a definite length such as 12 or \"50%%\"", name));
  }
  if (accepted == LenAcceptAbsolute && length.kind != LenPixels) {
    return Fail(error, base::fmt("`%s` expects an absolute length such as 8 or \"0.5rem\"; percentages and \"auto\" "
                                 "are not allowed here",
                                 name));
  }
  return true;
}

}  // namespace style

}  // namespace vorn::shell
