// The markdown decoders of character references: named look-up, numeric values in base 10 or
// 16, and the decision by a reference's marker ("&" named, "#" decimal, "x" hexadecimal). The
// markdown construct validates names with them, the compiler and the rich text view decode.
#pragma once

#include "vorn/base/arena.h"
#include "vorn/base/str.h"

namespace markdown {

// The value of a named reference (name without "&" and ";"), copied with a NUL into arena (the
// heap when arena is null, freed by the caller); the null Str when the name is not known.
base::Str DecodeNamed(base::Arena* arena, base::Str name);
// The UTF-8 bytes of the code point written in digits, with a NUL, in arena (the heap when
// arena is null); U+FFFD for a value that names no character a document may hold.
base::Str DecodeNumeric(base::Arena* arena, base::Str digits, int base);
// Named results point into the constant table; numeric ones live in the temp arena.
base::Str CharacterReferenceDecodeTemp(base::Str value, unsigned char marker);
base::Str CharacterReferenceDecode(base::Arena* arena, base::Str value, unsigned char marker);

}  // namespace markdown
