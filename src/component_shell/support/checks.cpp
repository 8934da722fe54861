// The bindings' shared number, id and literal checks and the shortest round-trip display of a
// 64-bit float: the checks answer with the message a script sees, the display never uses an
// exponent, so a script reading it back gets the same number.

#include "component_shell/support/checks.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vorn/base/fmt.h"

namespace vorn::component_shell {

namespace {

// 2^64 is exact as an f64 while the largest u64 is not and would round up to it, so the comparison
// with this bound has to be strict.
constexpr f64 kTwoTo64 = 18446744073709551616.0;

// Negative whole numbers pass here, and so does negative infinity, since it equals its own floor;
// callers add their own sign test. Positive infinity fails the bound.
bool Integral(f64 x) { return !std::isnan(x) && x == std::floor(x) && x < kTwoTo64; }
// Negative zero passes through the x == 0 arm, and NaN fails both arms.
bool Nonnegative(f64 x) { return x == 0 || (x > 0 && std::isfinite(x)); }
bool PositiveFinite(f64 x) { return x > 0 && std::isfinite(x); }
// The range is tested before callers narrow to f32, because converting an f64 beyond the f32 range
// is undefined.
bool F32Representable(f64 x) { return std::isfinite(x) && std::fabs(x) <= kF32Max; }

// The constant false lets a check set its message and refuse in one return statement; a null error
// drops the message but still refuses.
bool Fail(base::Str* error, base::Str message) {
  if (error) *error = message;
  return false;
}

}  // namespace

bool IsUsizeNumber(f64 x) { return Nonnegative(x) && Integral(x); }

u8 SizeOfLiteral(base::Str text) {
  if (text.len == 6 && base::StrEq(text, "xsmall")) return 1;
  if (text.len == 5 && base::StrEq(text, "small")) return 2;
  if (text.len == 5 && base::StrEq(text, "large")) return 4;
  return 3;
}

// Since 3 stands for both "medium" and unknown text, that result is compared again; *kind stays
// untouched on refusal.
bool SizeLiteralKind(base::Str text, u8* kind) {
  u8 k = SizeOfLiteral(text);
  if (k == 3 && !base::StrEq(text, "medium")) return false;
  if (kind) *kind = k;
  return true;
}

// Finds the shortest scientific form that parses back to |x|, splits it into digits and exponent,
// then lays the digits out around a plain decimal point.
base::Str F64DisplayTemp(f64 x) {
  if (std::isnan(x)) return base::StrDupTemp("NaN", 3);
  if (std::isinf(x)) return x > 0 ? base::StrDupTemp("inf", 3) : base::StrDupTemp("-inf", 4);
  if (x == 0) return std::signbit(x) ? base::StrDupTemp("-0", 2) : base::StrDupTemp("0", 1);
  f64 a = std::fabs(x);
  char sci[64];
  // p counts the digits after the point, so the last try has 17 significant digits, enough for any
  // f64 to read back exactly. For 0.1, p = 0 already gives 1e-01 and the loop stops.
  for (int p = 0; p <= 16; p++) {
    std::snprintf(sci, sizeof(sci), "%.*e", p, a);
    if (std::strtod(sci, nullptr) == a) break;
  }
  char digits[24];
  int n = 0;
  const char* c = sci;
  // Copies digits only, so the point is skipped, and stops at the e, where the exponent is read
  // next.
  for (; *c && *c != 'e'; c++) {
    if (*c >= '0' && *c <= '9' && n < 23) digits[n++] = *c;
  }
  int e = *c == 'e' ? std::atoi(c + 1) : 0;
  while (n > 1 && digits[n - 1] == '0') n--;
  // "0." and up to 323 zeros, or up to 308 zeros after the digits, and the digits.
  char out[400];
  int len = 0;
  if (x < 0) out[len++] = '-';
  // For 0.00125 the digits are 125 and e is -3, so two zeros follow the point.
  if (e < 0) {
    out[len++] = '0';
    out[len++] = '.';
    for (int i = 0; i < -e - 1; i++) out[len++] = '0';
    for (int i = 0; i < n; i++) out[len++] = digits[i];
  } else if (e < n - 1) {
    // The point goes before digit e + 1: 1234.5 has digits 12345 and e = 3, so it lands before the
    // 5.
    for (int i = 0; i < n; i++) {
      if (i == e + 1) out[len++] = '.';
      out[len++] = digits[i];
    }
  } else {
    // Whole numbers get their dropped zeros back: 1500 has digits 15 and e = 3, so 3 + 1 - 2 = 2
    // zeros are added.
    for (int i = 0; i < n; i++) out[len++] = digits[i];
    for (int i = 0; i < e + 1 - n; i++) out[len++] = '0';
  }
  return base::StrDupTemp(out, len);
}

namespace compound::common {

// Trimming serves the test only; the caller's text is not changed.
bool NonemptyId(base::Str text, const char* name, base::Str* error) {
  if (base::StrTrim(text).len > 0) return true;
  return Fail(error, base::fmt("%s(id) expects a nonempty string id", name ? name : ""));
}

bool NonnegativeUsize(f64 x, base::Str name, u64* out, base::Str* error) {
  if (!IsUsizeNumber(x)) return Fail(error, base::fmt("%s expects an exactly representable nonnegative integer", name));
  // The cast is defined because the check has bounded x to 0 up to below 2^64.
  if (out) *out = (u64)x;
  return true;
}

bool FiniteF32(f64 x, base::Str name, f32* out, base::Str* error) {
  if (!F32Representable(x)) return Fail(error, base::fmt("%s expects a finite number representable as f32", name));
  if (out) *out = (f32)x;
  return true;
}

// Saturates instead of wrapping: 2147483648 becomes 2147483647, not a negative number.
i32 UsizeInt(u64 u) { return u > 2147483647ull ? 2147483647 : (i32)u; }
i64 UsizeInt64(u64 u) { return u > 9223372036854775807ull ? 9223372036854775807ll : (i64)u; }

}  // namespace compound::common

namespace structured {

bool PositiveUsize(f64 x, base::Str name, u64* out, base::Str* error) {
  // Negating the whole conjunction makes NaN fail, as it fails each comparison.
  if (!(std::isfinite(x) && x >= 1 && Integral(x))) {
    return Fail(error, base::fmt("%s expects an exactly representable positive integer", name));
  }
  if (out) *out = (u64)x;
  return true;
}

// Zero or 1.5 gets the positive-integer message from PositiveUsize, 65536 the limit message. The
// local v keeps *out untouched when the second test refuses.
bool PositiveU16(f64 x, base::Str name, u16* out, base::Str* error) {
  u64 v = 0;
  if (!PositiveUsize(x, name, &v, error)) return false;
  if (v >= 65536) return Fail(error, base::fmt("%s expects an integer no greater than 65535", name));
  if (out) *out = (u16)v;
  return true;
}

bool NonnegativeF32(f64 x, base::Str name, f32* out, base::Str* error) {
  if (!(Nonnegative(x) && x <= kF32Max)) {
    return Fail(error, base::fmt("%s expects a nonnegative finite number representable as f32", name));
  }
  if (out) *out = (f32)x;
  return true;
}

}  // namespace structured

namespace layout::resizable {

bool FinitePositive(f64 x, base::Str name, f32* out, base::Str* error) {
  if (!(PositiveFinite(x) && x <= kF32Max)) {
    return Fail(error, base::fmt("%s expects a positive finite pixel value", name));
  }
  if (out) *out = (f32)x;
  return true;
}

}  // namespace layout::resizable

namespace settings {

// Shares the resizable check, so its refusal also speaks of a pixel value.
bool Positive(f64 x, base::Str name, f32* out, base::Str* error) {
  return layout::resizable::FinitePositive(x, name, out, error);
}

}  // namespace settings

namespace navigation {

// Any sign and zero are accepted; only non-finite or too large values are refused.
bool IconRotation(f64 x, f32* out, base::Str* error) {
  if (!F32Representable(x)) return Fail(error, base::Str("Icon.rotate expects finite radians representable as f32"));
  if (out) *out = (f32)x;
  return true;
}

}  // namespace navigation

}  // namespace vorn::component_shell
