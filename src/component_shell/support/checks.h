#pragma once
// The number, id and literal checks the component bindings share, with their exact messages,
// and the shortest decimal display of a number. Messages are formatted in the thread's
// temporary arena: the caller copies them before the next reset.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn::component_shell {

// The largest finite 32-bit float.
constexpr f64 kF32Max = 3.4028234663852886e38;

// Nonnegative, integral and below 2^64.
bool IsUsizeNumber(f64 x);
// "xsmall" 1, "small" 2, "large" 4, anything else (also "medium") 3; exact and case-sensitive.
u8 SizeOfLiteral(base::Str text);
// Exactly "xsmall" 1, "small" 2, "medium" 3 or "large" 4 into *kind; false for any other text.
bool SizeLiteralKind(base::Str text, u8* kind);
// The shortest decimal text that reads back as x, without an exponent ("NaN", "inf", "-inf",
// "0", "-0" for those values).
base::Str F64DisplayTemp(f64 x);

namespace compound::common {
bool NonemptyId(base::Str text, const char* name, base::Str* error);
bool NonnegativeUsize(f64 x, base::Str name, u64* out, base::Str* error);
bool FiniteF32(f64 x, base::Str name, f32* out, base::Str* error);
i32 UsizeInt(u64 u);
i64 UsizeInt64(u64 u);
}  // namespace compound::common

namespace structured {
bool PositiveUsize(f64 x, base::Str name, u64* out, base::Str* error);
bool PositiveU16(f64 x, base::Str name, u16* out, base::Str* error);
bool NonnegativeF32(f64 x, base::Str name, f32* out, base::Str* error);
}  // namespace structured

namespace layout::resizable {
bool FinitePositive(f64 x, base::Str name, f32* out, base::Str* error);
}  // namespace layout::resizable

namespace settings {
bool Positive(f64 x, base::Str name, f32* out, base::Str* error);
}  // namespace settings

namespace navigation {
bool IconRotation(f64 x, f32* out, base::Str* error);
}  // namespace navigation

}  // namespace vorn::component_shell
