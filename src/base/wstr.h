// Wide strings of the application's base layer: one wchar_t (a 32-bit code point) per
// character and an int count. Copies made here are NUL-terminated; where a copy lives is in
// its name (an arena or the heap, or Temp for the calling thread's temp arena).
#pragma once

#include <wchar.h>

#include "vorn/base/arena.h"
#include "vorn/base/str.h"

using WStr = base::WStr;

namespace wstr {

// A copy in the arena (the heap when null, freed with Free); null for a null source.
WStr Dup(base::Arena* arena, WStr w);
void Free(WStr w);
// Frees a heap copy and clears the owner's record.
void FreePtr(WStr* w);

// Exact comparisons by count; the same pointer with the same count is always equal.
bool Eq(WStr a, WStr b);
// The first n characters are equal; false when either string is shorter than n.
bool EqN(WStr a, WStr b, int n);
bool StartsWith(WStr s, WStr prefix);
// Case-insensitive comparisons of NUL-terminated wide strings (the case table of
// RuneToLower): both must end at the same place; null gives false. EqNI looks at most at n
// characters.
bool EqI(const wchar_t* a, const wchar_t* b);
bool EqNI(const wchar_t* a, const wchar_t* b, int n);

// a, b and c concatenated in the arena (the heap when null); null or empty parts skipped.
WStr Join(base::Arena* arena, WStr a, WStr b, WStr c);

}  // namespace wstr

namespace str {
// NUL-terminated temp copy of a wide string; null for a null source, a negative count or a
// size beyond 2 GiB.
WStr DupTemp(WStr w);
// a, b and c concatenated in the temp arena.
WStr JoinTemp(WStr a, WStr b, WStr c);
// Views the bytes as wide characters (count = length / 4); null for an empty text.
WStr CastStrToWStr(base::Str s);
}  // namespace str

// The same as str::DupTemp.
WStr CWStrTemp(WStr w);
