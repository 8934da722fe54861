// Length-counted UTF-8 strings (`base::Str`) and the free functions that copy, compare, search, trim,
// convert and decode them; NUL-separated item lists (sequence strings); 7-bit variable-length
// integers; the local calendar date with its `VORN_TODAY` override.
//
// A Str never owns its bytes: the function that produced it says who does. Copies made here end
// with a NUL; other Strs are not NUL-terminated in general. A negative length is never valid.
#pragma once

#include <string>

#include "vorn/base/types.h"

namespace base {

struct Arena;

struct Str {
  char* s = nullptr;
  int len = 0;

  constexpr Str() = default;
  constexpr Str(const char* p, int n) : s(const_cast<char*>(p)), len(n) {}
  // From a NUL-terminated C string; null gives the null Str.
  constexpr Str(const char* cstr)
      : s(const_cast<char*>(cstr)), len(cstr ? (int)std::char_traits<char>::length(cstr) : 0) {}
};

// The wide-character counterpart of Str: one wchar_t (a 32-bit code point) per element.
struct WStr {
  wchar_t* s = nullptr;
  int len = 0;
};
inline int len(WStr w) { return w.len; }

// --- Copies ---
Str StrDup(Str s);                // heap, freed with StrFree
Str StrDup(Arena* arena, Str s);  // in the arena (aligned to 8); heap when arena is null
Str StrDupTemp(Str s);            // in the calling thread's temp arena
Str StrDupTemp(const char* s, int len);
// One heap block holding a, NUL, b, NUL; free only outA->s.
void StrDup2(Str a, Str b, Str* outA, Str* outB);
void StrFree(Str s);
// A kept copy of a text that changes now and then (the last query searched, the last text typed):
// *out becomes a NUL-terminated heap copy of text (freed with free), null when text is empty or
// the copy cannot be made, and *outLen its length; the old copy is freed.
void StrKeep(char** out, int* outLen, Str text);
// Whether text equals the kept copy (an empty text equals no copy).
bool StrSameAsKept(const char* kept, int keptLen, Str text);

// --- Fixed buffers ---
int StrCopyCapped(char* buf, int size, Str s);
void StrCopyZ(char* dst, int size, const char* src);

// --- Comparison ---
bool StrEqRest(Str a, Str b);
bool StrEqIRest(Str a, Str b);
bool StrEq(Str s, const char* c);
bool StrEqI(Str s, const char* c);
int StrCmp(Str a, Str b);
int StrCmpI(const char* a, const char* b);
int StrCmpNI(const char* a, const char* b, int n);
bool StrStartsWith(Str s, Str prefix);
bool StrStartsWithI(Str s, Str prefix);
bool StrStartsWithI(Str s, const char* prefix);
bool StrEndsWith(Str s, Str suffix);
bool StrEndsWithI(Str s, Str suffix);
bool StrStartsWithAny(Str s, const char* chars);
int StrFind(Str s, Str needle);
int StrFindI(Str s, Str needle);
bool StrContains(Str s, Str needle);

// --- Trimming and editing ---
Str StrTrimAscii(Str s);
Str StrTrim(Str s);
Str StrReplaceAll(Str s, Str needle, Str repl);
void StrLowerAscii(char* s);

// --- Numbers ---
int StrToIntUnchecked(Str s);
float StrToFloatUnchecked(Str s);
// Writes the decimal digits of `magnitude`, with a minus sign in front when `negative`, so that
// they end just before `end`, and returns where they start: the one integer writer of the code
// that formats numbers too often for printf (kDecimalRoom characters before `end` always do).
constexpr int kDecimalRoom = 21;
char* DecimalBefore(char* end, uint64 magnitude, bool negative);

// --- Hex and percent encoding ---
void HexEncode(const void* bytes, int n, char* out);
bool ParseHexRgba(Str s, uint32* out);
int PercentDecode(Str s, char* out);

// --- UTF-8 ---
// Every decoder and stepper of the kit and the application is one of these.
// A continuation byte (0x80 to 0xBF).
constexpr bool Utf8IsCont(char c) { return (uint8(c) & 0xC0) == 0x80; }
// The length a lead byte announces: 2, 3 or 4 for 110xxxxx, 1110xxxx, 11110xxx, else 1.
constexpr int Utf8CharLen(uint8 lead) {
  return (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
}
// 1 to 4 bytes, no validation: above U+FFFF the lead byte keeps the code point's bits 18 to 20.
int Utf8Encode(char* buf, uint32 cp);
// Lenient: the length of the character at i as its lead byte announces it when every
// continuation byte follows, else 1 with the byte's own value (overlong forms and surrogates
// pass); 0 and code point 0 outside the text.
int Utf8At(Str s, int i, uint32* cp);
// Strict (no overlong form, surrogate or value above U+10FFFF): the length of the sequence at
// p, 0 when the bytes there start none, -1 when n cuts a sequence that is valid so far.
// Inline, as the break iterators decode every character of a text with it.
inline int Utf8StrictAt(const uint8* p, int n, uint32* cp) {
  if (!p || n <= 0) return 0;
  uint8 c = p[0];
  if (c < 0x80) {
    if (cp) *cp = c;
    return 1;
  }
  int need;
  uint8 lo = 0x80, hi = 0xBF;  // range of the second byte
  uint32 v;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 2;
    v = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 3;
    v = c & 0x0F;
    if (c == 0xE0) lo = 0xA0;  // below: overlong
    if (c == 0xED) hi = 0x9F;  // above: surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 4;
    v = c & 0x07;
    if (c == 0xF0) lo = 0x90;  // below: overlong
    if (c == 0xF4) hi = 0x8F;  // above: beyond U+10FFFF
  } else {
    return 0;
  }
  for (int k = 1; k < need; k++) {
    if (k >= n) return -1;  // cut inside a sequence that is valid so far
    uint8 b = p[k];
    uint8 bl = k == 1 ? lo : 0x80;
    uint8 bh = k == 1 ? hi : 0xBF;
    if (b < bl || b > bh) return 0;
    v = (v << 6) | (b & 0x3Fu);
  }
  if (cp) *cp = v;
  return need;
}
// Strict, as a shaper or a converter needs it: the length (1 to 4) of a well-formed sequence at
// p, 0 for anything else, a cut sequence and NUL included. *cp is written only on success.
inline int Utf8WellFormedAt(const uint8* p, int n, uint32* cp) {
  if (!p || n <= 0 || p[0] == 0) return 0;
  int len = Utf8StrictAt(p, n, cp);
  return len > 0 ? len : 0;
}
int Utf8Prev(Str s, int i);
bool Utf8IsCharBoundary(Str s, int i);
int Utf8CharCount(Str s);

// --- Sequence strings: items each ended by a NUL, the list ended by an empty item ---
Str SeqStrFirst(const char* list);
Str SeqStrNext(Str item);
int SeqStrIndex(const char* list, Str s);
int SeqStrIndexIS(const char* list, Str s);
bool SeqStrContainsI(const char* list, Str s);
Str SeqStrByIndex(const char* list, int i);
int SeqStrCount(const char* list);

// --- Varints (LEB128, 1 to 5 bytes) ---
int VarintSize(uint32 v);
int VarintPut(char* buf, uint32 v);
int VarintGet(const char* p, uint32* out);

// --- Dates ---
struct LocalDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
};
struct LocalTime {
  int hour = 0;
  int minute = 0;
  int second = 0;
};

LocalDate DateToday();
LocalTime TimeOfDayNow();
LocalDate DateAddDays(LocalDate d, int days);
// Parses the `VORN_TODAY` form: year '-' month '-' day, 1 to 4 digits each, nothing after the day,
// year >= 1, month 1..12, day 1..31. False (out untouched) for anything else.
bool LocalDateFromStr(Str s, LocalDate* out);

}  // namespace base
