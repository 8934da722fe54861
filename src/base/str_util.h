// The application's string functions over base::Str: copies that say where they live,
// comparisons with and without ASCII case, searching, joining, trimming, line-end
// normalisation, bounded copies into fixed buffers, integer parsing and human-readable file
// sizes. Copies are NUL-terminated: str::Dup with an arena copies there (the heap when null),
// str::Dup without one to the heap (freed with str::Free), names ending in Temp and CStrTemp
// to the calling thread's temp arena.
#pragma once

#include <stdint.h>

#include "base/wstr.h"
#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/str.h"

namespace str {

using base::Str;

// --- Copies ---
Str Dup(base::Arena* arena, Str s);
Str Dup(Str s);
Str DupTemp(Str s);
void Free(Str s);

// Makes the builder write into the caller's buffer until the text outgrows it.
void BuilderUseExternalBuffer(base::StrBuilder& b, Str buffer);

// --- Comparison and search ---
bool Eq(Str a, Str b);
bool EqI(Str a, Str b);  // ASCII case-insensitive
// Three-way ASCII case-insensitive comparison; on a common prefix the shorter is smaller.
int CmpI(Str a, Str b);
bool StartsWith(Str s, Str prefix);  // an empty prefix is true
bool StartsWithI(Str s, Str prefix);
// Advances s past a non-empty matching prefix.
bool TrimPrefix(Str& s, Str prefix);
int IndexOf(Str s, Str needle);  // byte-exact, -1 when absent
bool Contains(Str s, Str needle);
// Case-insensitive search: ASCII needles compare letters without case (the search stops at
// a NUL in s); a needle with bytes of 0x80 and above is matched on decoded, lower-cased code
// points. Returns the byte index of the match in s, -1 when absent.
int IndexOfI(Str s, Str needle);
bool ContainsI(Str s, Str needle);
int IndexOfChar(Str s, char c);
bool ContainsChar(Str s, char c);
bool ContainsCharAny(Str s, Str set);  // any byte of s is in set
bool IsDigit(char c);
bool IsWs(char c);     // space, TAB, LF, VT, FF, CR
bool IsBlank(char c);  // space, TAB, LF, CR: the blanks people type between words

// --- Building and trimming ---
// Concatenations in the arena (the heap when null); null or empty parts are skipped.
Str Join(base::Arena* arena, Str a, Str b, Str c);
Str Join(base::Arena* arena, Str a, Str b, Str c, Str d, Str e);
Str JoinTemp(Str a, Str b, Str c);

enum TrimOpt { kTrimStart = 0, kTrimEnd = 1, kTrimBoth = 2 };
// Removes whitespace from the chosen ends by moving the bytes to the start of the buffer;
// when the text got shorter a NUL follows the new end. Returns the number of bytes removed.
int TrimWSInPlace(Str& s, TrimOpt opt);
// Moves the view past leading whitespace (the buffer is untouched); returns the count.
int TrimWs(Str& s);
// Rewrites CR LF and lone CR as LF in place; when the text got shorter a NUL follows it.
void NormalizeNewlinesToLFInPlace(Str& s);
// Copies at most buffer.len - 1 bytes of src and a NUL into buffer; returns the bytes copied.
// A null or empty buffer is a failed soft check and gives 0.
int BufSet(Str buffer, Str src);

}  // namespace str

// A C string of s in the temp arena ("" for a null text), for system calls.
char* CStrTemp(base::Str s);

// An optional '-' and decimal digits up to the first other character; 0 for an empty text, a
// lone '-', leading whitespace or '+', or a value outside the type's range.
int ParseInt(base::Str s);
int64_t ParseInt64(base::Str s);

// A size in powers of 1024: "1023 B", "1 KB", "1.5 KB", "1.07 KB" (hundredths truncated).
base::Str FormatFileSizeTemp(uint64_t n);
