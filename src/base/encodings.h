// Text encodings of the application's base layer: checking and decoding UTF-8, wide strings
// (one 32-bit wchar_t per code point), the few code pages strconv accepts, and the detection
// that turns text of undeclared encoding into UTF-8. Decoding never fails: a byte that does
// not begin a well-formed UTF-8 sequence stands for the character of that byte's value
// (ISO 8859-1), so every byte string converts.
#pragma once

#include <stdint.h>
#include <wchar.h>

#include "base/wstr.h"
#include "vorn/base/arena.h"
#include "vorn/base/str.h"

// --- UTF-8 ---

// The length a sequence claims from its lead byte: 1 for 00-BF, 2 for C0-DF, 3 for E0-EF,
// 4 for F0-F7, 5 for F8-FB, 6 for FC-FF.
int utf8RuneLen(const uint8_t* p);
// The sequence at start is well-formed (no overlong form, no surrogate, nothing above
// U+10FFFF, no NUL byte) and ends at or before end.
bool isLegalUTF8Sequence(const uint8_t* start, const uint8_t* end);
// The whole range is a chain of well-formed sequences; on success *p moves to end, on
// failure it stays.
bool isLegalUTF8String(const uint8_t** p, const uint8_t* end);
// The code point of the well-formed sequence at byte pos, its length in *len; a malformed
// byte gives its own value and length 1; a position outside the text gives 0 and length 0.
int Utf8CodepointAtByte(base::Str s, int pos, int* len);
// The same, moving pos past what was read; 0 without moving at or after the end.
int Utf8CodepointNext(base::Str s, int& pos);

namespace str {
// Writes the UTF-8 form of codepoint at buf + pos and advances pos (1 to 4 bytes, no
// validation; above U+FFFF the lead byte keeps the code point's bits 18 to 20).
void Utf8Encode(char* buf, int& pos, int codepoint);
}  // namespace str

// --- Wide strings ---

// Decoded, NUL-terminated, in the temp arena; null for an empty text.
WStr ToWStrTemp(base::Str s);
WStr CWStrTemp(base::Str s);
// Decoded into the arena (the heap when null, freed with wstr::Free); null for a null text.
WStr ToWStr(base::Str s, base::Arena* arena);
// Encoded into the arena (the heap when null), NUL-terminated; null for a count of 0, an
// empty string for a negative count.
base::Str ToUtf8(base::Arena* arena, WStr w);
// Encoded in the temp arena; null for a null wide string.
base::Str ToUtf8Temp(WStr w);
// Encoded in the temp arena, then copied into the arena (the heap when null).
base::Str ToUtf8(WStr w, base::Arena* arena);

namespace strconv {

// The code pages accepted here: the system default, US-ASCII and UTF-8, all read as UTF-8
// with the byte-value fallback.
constexpr uint32_t kCodePageDefault = 0;
constexpr uint32_t kCodePageAscii = 20127;
constexpr uint32_t kCodePageUtf8 = 65001;

WStr Utf8ToWStr(base::Str s, base::Arena* arena);
base::Str WStrToUtf8(WStr w, base::Arena* arena);
// Decodes for a known code page; null for any other and for a null text.
WStr StrCPToWStrTemp(base::Str s, uint32_t codePage);
// Encodes for a known code page into the arena (the heap when null); null otherwise.
base::Str WStrToCodePage(uint32_t codePage, WStr w, base::Arena* arena);
// Decoding in the system's default code page.
WStr AnsiToWStrTemp(base::Str s);
// Text of undeclared encoding as UTF-8 in the temp arena: byte-order marks are honoured
// (UTF-8, UTF-16 either endian), valid UTF-8 is kept, anything else is read as ISO 8859-1.
base::Str UnknownToUtf8Temp(base::Str s);
// UTF-16 bytes in the given byte order to UTF-8 in the temp arena; unpaired surrogates
// become U+FFFD; null for fewer than two bytes.
base::Str Utf16BytesToUtf8Temp(base::Str bytes, bool bigEndian);

}  // namespace strconv
