// Free functions over `base::Str`: copies, comparison, search, trimming, numbers, hex and percent
// encoding, UTF-8 decoding, sequence strings, varints and the local date. Nothing here keeps state
// except the `VORN_TODAY` override, read once per process. Null inputs are handled as each function
// documents; a negative length is treated as absent by the copies.
#include "vorn/base/str.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "vorn/base/arena.h"

namespace base {

namespace {

// The cast to unsigned keeps bytes from 0x80 up positive, which the ordering in StrCmpNI and the
// comparison with ' ' in StrToIntUnchecked rely on.
inline u8 Byte(const char* p, int i) { return (u8)p[i]; }

// Bytes of multi-byte UTF-8 characters lie outside 'A' to 'Z' and pass through, so the caseless
// comparisons fold ASCII letters alone.
inline u8 LowerAscii(u8 c) { return (c >= 'A' && c <= 'Z') ? (u8)(c + 32) : c; }

bool BytesEqI(const char* a, const char* b, int n) {
  for (int i = 0; i < n; i++) {
    if (LowerAscii(Byte(a, i)) != LowerAscii(Byte(b, i))) return false;
  }
  return true;
}

int HexValue(u8 c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Copies len bytes plus a NUL into memory from the arena (8-aligned) or the heap.
Str CopyInto(Arena* arena, bool heap, Str s) {
  // A null Str stays null, while an empty Str with a non-null pointer goes on to get a one-byte
  // block holding just the NUL, so callers can still tell the two apart.
  if (!s.s && s.len == 0) return Str();
  if (s.len < 0 || (!s.s && s.len > 0)) return Str();
  char* p = heap ? (char*)std::malloc((size_t)s.len + 1) : (char*)arena->Push((u64)s.len + 1, 8, false);
  if (!p) return Str();
  if (s.len > 0) std::memcpy(p, s.s, (size_t)s.len);
  p[s.len] = 0;
  return Str(p, s.len);
}

}  // namespace

// --- Copies ---

Str StrDup(Str s) { return CopyInto(nullptr, true, s); }

// A null arena selects the heap, and the caller then has to release the copy with StrFree.
Str StrDup(Arena* arena, Str s) { return CopyInto(arena, arena == nullptr, s); }

Str StrDupTemp(Str s) {
  Arena* temp = GetTempArena();
  if (!temp) return Str();
  return CopyInto(temp, false, s);
}

Str StrDupTemp(const char* s, int len) { return StrDupTemp(Str(s, len)); }

void StrDup2(Str a, Str b, Str* outA, Str* outB) {
  *outA = Str();
  *outB = Str();
  int la = (a.s && a.len > 0) ? a.len : 0;
  int lb = (b.s && b.len > 0) ? b.len : 0;
  // The sum is taken in 64 bits, and the limit leaves room for the two NULs: 2147483645 + 2 is
  // still the largest int.
  if ((i64)la + (i64)lb > 2147483645) return;
  char* p = (char*)std::malloc((size_t)la + (size_t)lb + 2);
  if (!p) return;
  if (la) std::memcpy(p, a.s, (size_t)la);
  p[la] = 0;
  // The second text starts right after the first one's NUL. For "ab" and "c" the block has 5 bytes
  // and q is p + 3, a pointer inside the block that must not be freed by itself.
  char* q = p + la + 1;
  if (lb) std::memcpy(q, b.s, (size_t)lb);
  q[lb] = 0;
  *outA = Str(p, la);
  *outB = Str(q, lb);
}

void StrFree(Str s) { std::free(s.s); }

void StrKeep(char** out, int* outLen, Str text) {
  // The old copy goes first, so text must not point into *out. If the allocation below fails, the
  // caller is left with null and length 0, not with the old text.
  std::free(*out);
  *out = nullptr;
  *outLen = 0;
  if (text.len <= 0 || !text.s) return;
  char* copy = static_cast<char*>(std::malloc(size_t(text.len) + 1));
  if (!copy) return;
  std::memcpy(copy, text.s, size_t(text.len));
  copy[text.len] = 0;
  *out = copy;
  *outLen = text.len;
}

bool StrSameAsKept(const char* kept, int keptLen, Str text) {
  int len = text.s && text.len > 0 ? text.len : 0;
  // A null copy counts as length 0 whatever keptLen says, which also keeps memcmp away from a null
  // pointer.
  if (!kept) keptLen = 0;
  return keptLen == len && (len == 0 || std::memcmp(kept, text.s, size_t(len)) == 0);
}

// --- Fixed buffers ---

int StrCopyCapped(char* buf, int size, Str s) {
  if (!buf || size <= 0) return 0;
  int n = (s.s && s.len > 0) ? s.len : 0;
  // One byte is reserved for the NUL. The cut counts bytes, not characters: size 4 and "hello"
  // give "hel" and the return value 3.
  if (n > size - 1) n = size - 1;
  if (n > 0) std::memcpy(buf, s.s, (size_t)n);
  buf[n] = 0;
  return n;
}

void StrCopyZ(char* dst, int size, const char* src) { StrCopyCapped(dst, size, Str(src)); }

// --- Comparison ---

bool StrEqRest(Str a, Str b) {
  // Just a.len is consulted, so the caller must first make sure that b has at least that many
  // bytes. StrEq compares the lengths beforehand; the prefix and suffix tests pass the shorter
  // text as a.
  if (a.s == b.s || a.len <= 0) return true;
  if (!a.s || !b.s) return false;
  return std::memcmp(a.s, b.s, (size_t)a.len) == 0;
}

bool StrEqIRest(Str a, Str b) {
  if (a.s == b.s || a.len <= 0) return true;
  if (!a.s || !b.s) return false;
  return BytesEqI(a.s, b.s, a.len);
}

bool StrEq(Str s, const char* c) {
  Str o(c);
  return s.len == o.len && StrEqRest(s, o);
}

bool StrEqI(Str s, const char* c) {
  Str o(c);
  return s.len == o.len && StrEqIRest(s, o);
}

int StrCmp(Str a, Str b) {
  int la = a.len > 0 ? a.len : 0;
  int lb = b.len > 0 ? b.len : 0;
  int n = la < lb ? la : lb;
  // memcmp orders by unsigned byte value. When the common part is equal the shorter text comes
  // first, so "ab" against "abc" gives -1.
  int r = n > 0 ? std::memcmp(a.s, b.s, (size_t)n) : 0;
  if (r != 0) return r < 0 ? -1 : 1;
  return la < lb ? -1 : (la > lb ? 1 : 0);
}

int StrCmpNI(const char* a, const char* b, int n) {
  if (n <= 0) return 0;
  if (!a) a = "";
  if (!b) b = "";
  for (int i = 0; i < n; i++) {
    u8 ca = LowerAscii(Byte(a, i));
    u8 cb = LowerAscii(Byte(b, i));
    if (ca != cb) return ca < cb ? -1 : 1;
    // Both bytes are equal here, so a zero means both strings end together. Stopping is what lets
    // StrCmpI pass the largest int as n without reading past the NUL.
    if (ca == 0) return 0;
  }
  return 0;
}

int StrCmpI(const char* a, const char* b) { return StrCmpNI(a, b, 0x7FFFFFFF); }

bool StrStartsWith(Str s, Str prefix) {
  if (prefix.len <= 0) return true;
  // The prefix goes first because StrEqRest takes the number of bytes to compare from its first
  // argument.
  return s.len >= prefix.len && StrEqRest(prefix, s);
}

bool StrStartsWithI(Str s, Str prefix) {
  if (prefix.len <= 0) return true;
  return s.len >= prefix.len && StrEqIRest(prefix, s);
}

bool StrStartsWithI(Str s, const char* prefix) {
  if (!prefix) return s.len >= 0;
  return StrStartsWithI(s, Str(prefix));
}

bool StrEndsWith(Str s, Str suffix) {
  if (suffix.len <= 0) return true;
  return s.len >= suffix.len && StrEqRest(suffix, Str(s.s + (s.len - suffix.len), suffix.len));
}

bool StrEndsWithI(Str s, Str suffix) {
  if (suffix.len <= 0) return true;
  return s.len >= suffix.len && StrEqIRest(suffix, Str(s.s + (s.len - suffix.len), suffix.len));
}

bool StrStartsWithAny(Str s, const char* chars) {
  if (!s.s || s.len <= 0 || !chars) return false;
  // strchr also finds the terminating NUL of chars, so a text that begins with a zero byte has to
  // be ruled out separately.
  return std::strchr(chars, s.s[0]) != nullptr && s.s[0] != 0;
}

int StrFind(Str s, Str needle) {
  if (!needle.s || needle.len <= 0 || !s.s || s.len < needle.len) return -1;
  for (int i = 0; i + needle.len <= s.len; i++) {
    if (std::memcmp(s.s + i, needle.s, (size_t)needle.len) == 0) return i;
  }
  return -1;
}

int StrFindI(Str s, Str needle) {
  if (!needle.s || needle.len <= 0 || !s.s || s.len < needle.len) return -1;
  for (int i = 0; i + needle.len <= s.len; i++) {
    if (BytesEqI(s.s + i, needle.s, needle.len)) return i;
  }
  return -1;
}

bool StrContains(Str s, Str needle) { return StrFind(s, needle) >= 0; }

// --- Trimming and editing ---

namespace {

// Vertical tab (0x0B) is not in this set, though IsUnicodeSpace accepts it, so StrTrimAscii and
// StrTrim differ on it.
bool IsAsciiSpace(u8 c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

bool IsUnicodeSpace(u32 cp) {
  if (cp >= 0x09 && cp <= 0x0D) return true;
  if (cp >= 0x2000 && cp <= 0x200A) return true;
  switch (cp) {
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return false;
  }
}

// The code point that ends at byte `end` and its start; an invalid trailing byte is its own value.
int LastCharStart(Str s, int end, u32* cp) {
  // Step back over continuation bytes to a possible lead byte, then decode forward to check it.
  // For 'a' followed by a lone 0x80 the step lands on 'a', whose length 1 does not reach end, so
  // the 0x80 is reported as a character by itself.
  int start = Utf8Prev(Str(s.s, end), end);
  int n = Utf8At(s, start, cp);
  if (start + n == end) return start;
  *cp = Byte(s.s, end - 1);
  return end - 1;
}

}  // namespace

Str StrTrimAscii(Str s) {
  if (!s.s || s.len <= 0) return s;
  int a = 0;
  int b = s.len;
  while (a < b && IsAsciiSpace(Byte(s.s, a))) a++;
  while (b > a && IsAsciiSpace(Byte(s.s, b - 1))) b--;
  // The result is a view into the caller's bytes, with no copy and no NUL at its new end.
  return Str(s.s + a, b - a);
}

Str StrTrim(Str s) {
  if (!s.s || s.len <= 0) return s;
  int a = 0;
  int b = s.len;
  u32 cp = 0;
  while (a < b) {
    // Since a is inside the text, Utf8At returns at least 1 and the loop advances even over
    // invalid bytes.
    int n = Utf8At(Str(s.s, b), a, &cp);
    if (!IsUnicodeSpace(cp)) break;
    a += n;
  }
  while (b > a) {
    int start = LastCharStart(Str(s.s, b), b, &cp);
    // A start before a would reach into the part already trimmed from the front, so the loop stops
    // there.
    if (start < a || !IsUnicodeSpace(cp)) break;
    b = start;
  }
  return Str(s.s + a, b - a);
}

// Counts the matches first, then fills one temp-arena block of the exact size. With no match, or
// when the result is too long or cannot be allocated, s itself comes back, so the result may share
// the caller's bytes.
Str StrReplaceAll(Str s, Str needle, Str repl) {
  if (!s.s || !needle.s || needle.len <= 0 || s.len < needle.len) return s;
  int replLen = (repl.s && repl.len > 0) ? repl.len : 0;
  i64 matches = 0;
  for (int i = 0; i + needle.len <= s.len;) {
    if (std::memcmp(s.s + i, needle.s, (size_t)needle.len) == 0) {
      matches++;
      // Matches do not overlap: "aaa" holds "aa" once. The copying loop below must step the same
      // way, or it would not fill exactly total bytes.
      i += needle.len;
    } else {
      i++;
    }
  }
  if (matches == 0) return s;
  // For example, replacing "-" by "::" in "a-b-c" gives 5 + 2 * (2 - 1) = 7. The 64-bit type holds
  // totals beyond int until the check below.
  i64 total = (i64)s.len + matches * ((i64)replLen - needle.len);
  if (total >= 2147483647) return s;
  if (total == 0) {  // every byte was an occurrence deleted: an empty, NUL-terminated result
    Arena* temp = GetTempArena();
    char* z = temp ? (char*)temp->Push(1, 1, false) : nullptr;
    if (!z) return s;
    z[0] = 0;
    return Str(z, 0);
  }
  Str out = AllocStrTemp((int)total);
  if (!out.s) return s;
  char* w = out.s;
  for (int i = 0; i < s.len;) {
    if (i + needle.len <= s.len && std::memcmp(s.s + i, needle.s, (size_t)needle.len) == 0) {
      if (replLen) std::memcpy(w, repl.s, (size_t)replLen);
      w += replLen;
      i += needle.len;
    } else {
      *w++ = s.s[i++];
    }
  }
  return out;
}

void StrLowerAscii(char* s) {
  if (!s) return;
  for (; *s; s++) *s = (char)LowerAscii((u8)*s);
}

// --- Numbers ---

char* DecimalBefore(char* end, uint64 magnitude, bool negative) {
  // The body runs before the test so that 0 still yields one digit. Digits come out last first:
  // 305 with negative set writes 5, 0, 3, then '-'. No NUL is added at end.
  do {
    *--end = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) *--end = '-';
  return end;
}

int StrToIntUnchecked(Str s) {
  if (!s.s || s.len <= 0) return 0;
  int i = 0;
  // Bytes 0x80 and above are not blanks: they end the skip like any other non-space byte.
  while (i < s.len && Byte(s.s, i) <= ' ') i++;
  bool neg = false;
  if (i < s.len && (s.s[i] == '+' || s.s[i] == '-')) {
    neg = s.s[i] == '-';
    i++;
  }
  u32 v = 0;  // unsigned, so an overflow wraps instead of being undefined
  for (; i < s.len && s.s[i] >= '0' && s.s[i] <= '9'; i++) v = v * 10u + (u32)(s.s[i] - '0');
  // Negating in unsigned arithmetic lets "-2147483648" come out as the smallest int without signed
  // overflow.
  if (neg) v = 0u - v;
  return (int)v;
}

float StrToFloatUnchecked(Str s) {
  if (!s.s || s.len <= 0) return 0;
  // strtof needs a terminating NUL, which a Str does not promise, so it reads from a temp copy.
  Str c = StrDupTemp(s);
  if (!c.s) return 0;
  return std::strtof(c.s, nullptr);
}

// --- Hex and percent encoding ---

void HexEncode(const void* bytes, int n, char* out) {
  static const char kDigits[] = "0123456789abcdef";
  const u8* b = (const u8*)bytes;
  // The caller provides 2 * n bytes in out; no NUL is written.
  for (int i = 0; i < n; i++) {
    out[2 * i] = kDigits[b[i] >> 4];
    out[2 * i + 1] = kDigits[b[i] & 15];
  }
}

bool ParseHexRgba(Str s, uint32* out) {
  if (!s.s || !(s.len == 3 || s.len == 4 || s.len == 6 || s.len == 8)) return false;
  int d[8];
  for (int i = 0; i < s.len; i++) {
    d[i] = HexValue(Byte(s.s, i));
    if (d[i] < 0) return false;
  }
  u32 c[4] = {0, 0, 0, 255};
  bool pairs = s.len >= 6;
  int count = pairs ? s.len / 2 : s.len;
  // A single digit stands for itself doubled, and 17 times the digit does that: f is 15 * 17 =
  // 255. So "f80" gives 255, 136, 0 with the default alpha 255, which packs to 0xff8800ff.
  for (int k = 0; k < count; k++) c[k] = pairs ? (u32)(d[2 * k] * 16 + d[2 * k + 1]) : (u32)(d[k] * 17);
  *out = (c[0] << 24) | (c[1] << 16) | (c[2] << 8) | c[3];
  return true;
}

// The output is at most as long as the input, so s.len bytes are enough. The write position does
// not pass the read position, which lets out be the input buffer. No NUL is added.
int PercentDecode(Str s, char* out) {
  if (!s.s || s.len <= 0) return 0;
  int n = 0;
  for (int i = 0; i < s.len; i++) {
    // Both hex digits must lie within the text. A '%' without two of them is copied as it stands,
    // and '+' is not treated specially.
    if (s.s[i] == '%' && i + 2 < s.len) {
      int hi = HexValue(Byte(s.s, i + 1));
      int lo = HexValue(Byte(s.s, i + 2));
      if (hi >= 0 && lo >= 0) {
        out[n++] = (char)(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out[n++] = s.s[i];
  }
  return n;
}

// --- UTF-8 ---

int Utf8Encode(char* buf, uint32 cp) {
  if (cp < 0x80) {
    buf[0] = (char)cp;
    return 1;
  }
  if (cp < 0x800) {
    // The lead byte takes the bits above the low six. For 0xE9 these are 3, giving 0xC3, and the
    // low six, 0x29, give 0xA9.
    buf[0] = (char)(0xC0 | (cp >> 6));
    buf[1] = (char)(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp <= 0xFFFF) {
    buf[0] = (char)(0xE0 | (cp >> 12));
    buf[1] = (char)(0x80 | ((cp >> 6) & 0x3F));
    buf[2] = (char)(0x80 | (cp & 0x3F));
    return 3;
  }
  // Callers pass valid code points; higher values keep only the bits a 4-byte form can carry.
  buf[0] = (char)(0xF0 | ((cp >> 18) & 0x07));
  buf[1] = (char)(0x80 | ((cp >> 12) & 0x3F));
  buf[2] = (char)(0x80 | ((cp >> 6) & 0x3F));
  buf[3] = (char)(0x80 | (cp & 0x3F));
  return 4;
}

int Utf8At(Str s, int i, uint32* cp) {
  if (!s.s || i < 0 || i >= s.len) {
    if (cp) *cp = 0;
    return 0;
  }
  u8 c = Byte(s.s, i);
  int need = Utf8CharLen(c);
  u32 v = need == 2 ? (c & 0x1Fu) : need == 3 ? (c & 0x0Fu) : need == 4 ? (c & 0x07u) : c;
  if (need > 1 && i + need <= s.len) {
    int k = 1;
    // Each continuation byte adds six bits: E3 81 82 starts at 3, becomes 193, then 12354
    // (U+3042). A byte of another kind stops the loop early, and the lead byte is then returned
    // alone with length 1.
    for (; k < need && Utf8IsCont(s.s[i + k]); k++) v = (v << 6) | (Byte(s.s, i + k) & 0x3Fu);
    if (k == need) {
      if (cp) *cp = v;
      return need;
    }
  }
  if (cp) *cp = c;
  return 1;
}

// Gives the start of the character that ends before i, as the nearest earlier byte that is not a
// continuation byte. The result is 0 when there is none; an i past the end is pulled back to it.
int Utf8Prev(Str s, int i) {
  if (!s.s || i <= 1) return 0;
  if (i > s.len) i = s.len;
  for (int j = i - 1; j >= 1; j--) {
    if (!Utf8IsCont(s.s[j])) return j;
  }
  return 0;
}

bool Utf8IsCharBoundary(Str s, int i) {
  if (i == 0 || i == s.len) return i >= 0 && s.len >= 0;
  if (i < 0 || i > s.len || !s.s) return false;
  return !Utf8IsCont(s.s[i]);
}

int Utf8CharCount(Str s) {
  if (!s.s || s.len < 1) return 0;
  int n = 0;
  // Counts the bytes that are not continuation bytes, so stray continuation bytes add nothing
  // here, whereas stepping with Utf8At counts them.
  for (int i = 0; i < s.len; i++) n += Utf8IsCont(s.s[i]) ? 0 : 1;
  return n;
}

// --- Sequence strings ---

Str SeqStrFirst(const char* list) {
  if (!list || !*list) return Str();
  return Str(list);
}

// The item must come from SeqStrFirst or SeqStrNext on a properly ended list, because the bytes
// after it are read to find the next one.
Str SeqStrNext(Str item) {
  if (!item.s || item.len <= 0) return Str();
  const char* next = item.s + item.len + 1;
  if (!*next) return Str();
  return Str(next);
}

namespace {

int SeqIndex(const char* list, Str s, bool ignoreCase) {
  // An empty text cannot be an item, since an empty item ends the list, so it is reported as not
  // found.
  if (!list || !s.s || s.len <= 0) return -1;
  int i = 0;
  for (Str it = SeqStrFirst(list); it.s; it = SeqStrNext(it), i++) {
    if (it.len == s.len && (ignoreCase ? StrEqIRest(it, s) : StrEqRest(it, s))) return i;
  }
  return -1;
}

}  // namespace

int SeqStrIndex(const char* list, Str s) { return SeqIndex(list, s, false); }

int SeqStrIndexIS(const char* list, Str s) { return SeqIndex(list, s, true); }

bool SeqStrContainsI(const char* list, Str s) { return SeqIndex(list, s, true) >= 0; }

Str SeqStrByIndex(const char* list, int i) {
  if (i < 0) return Str();
  Str it = SeqStrFirst(list);
  // An index beyond the last item leaves the loop with the null Str.
  for (; it.s && i > 0; i--) it = SeqStrNext(it);
  return it;
}

int SeqStrCount(const char* list) {
  int n = 0;
  for (Str it = SeqStrFirst(list); it.s; it = SeqStrNext(it)) n++;
  return n;
}

// --- Varints ---

int VarintSize(uint32 v) {
  int n = 1;
  while (v >= 0x80) {
    v >>= 7;
    n++;
  }
  return n;
}

int VarintPut(char* buf, uint32 v) {
  int n = 0;
  while (v >= 0x80) {
    // The low seven bits go first, with the top bit marking that more follow. 300 becomes AC 02,
    // which VarintGet reads back as 44 + (2 << 7).
    buf[n++] = (char)(0x80 | (v & 0x7F));
    v >>= 7;
  }
  buf[n++] = (char)v;
  return n;
}

int VarintGet(const char* p, uint32* out) {
  u32 v = 0;
  int n = 0;
  // At most 5 bytes carry a 32-bit value; a longer run is cut there.
  while (n < 5) {
    u8 b = Byte(p, n);
    // At the fifth byte the shift is 28, so its low four bits are kept and the rest fall off. The
    // caller must make the bytes readable up to one without the top bit, or five of them.
    v |= (u32)(b & 0x7F) << (7 * n);
    n++;
    if (!(b & 0x80)) break;
  }
  if (out) *out = v;
  return n;
}

// --- Dates ---

namespace {

// Reads one run of 1 to 4 decimal digits at *i.
bool DatePart(Str s, int* i, int* out) {
  int v = 0;
  int start = *i;
  while (*i < s.len && *i - start < 5 && s.s[*i] >= '0' && s.s[*i] <= '9') v = v * 10 + (s.s[(*i)++] - '0');
  int digits = *i - start;
  // The loop above accepts a fifth digit so that a longer run is refused here rather than cut to
  // four.
  if (digits < 1 || digits > 4) return false;
  *out = v;
  return true;
}

struct PinnedDate {
  bool pinned = false;
  LocalDate date;
};

PinnedDate ReadPinnedDate() {
  PinnedDate p;
  const char* env = std::getenv("VORN_TODAY");
  if (env && LocalDateFromStr(Str(env), &p.date)) p.pinned = true;
  return p;
}

// Read once per process; the environment is not consulted again.
const PinnedDate& Pinned() {
  // The static is initialised on the first call, so VORN_TODAY has to be set before any date or
  // time is asked for.
  static const PinnedDate pinned = ReadPinnedDate();
  return pinned;
}

}  // namespace

bool LocalDateFromStr(Str s, LocalDate* out) {
  if (!s.s || s.len <= 0) return false;
  int i = 0;
  int y, m, d;
  if (!DatePart(s, &i, &y) || i >= s.len || s.s[i++] != '-') return false;
  if (!DatePart(s, &i, &m) || i >= s.len || s.s[i++] != '-') return false;
  if (!DatePart(s, &i, &d) || i != s.len) return false;
  // The day is not compared with the length of the month: 2023-2-31 is accepted.
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > 31) return false;
  *out = LocalDate{y, m, d};
  return true;
}

LocalDate DateToday() {
  const PinnedDate& p = Pinned();
  if (p.pinned) return p.date;
  time_t now = time(nullptr);
  struct tm tm;
  if (now == (time_t)-1 || !localtime_r(&now, &tm)) return LocalDate{};
  return LocalDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

LocalTime TimeOfDayNow() {
  // With a pinned date the time is fixed too, at 00:00:00.
  if (Pinned().pinned) return LocalTime{};
  time_t now = time(nullptr);
  struct tm tm;
  if (now == (time_t)-1 || !localtime_r(&now, &tm)) return LocalTime{};
  // tm_sec can be 60 in a leap second, which is shown as 59.
  return LocalTime{tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec};
}

LocalDate DateAddDays(LocalDate d, int days) {
  i64 mday = (i64)d.day + days;
  i64 year = (i64)d.year - 1900;
  // tm holds plain ints, so a day or year that does not fit would be cut short; the date is
  // returned unchanged instead.
  if (mday > 2147483647 || mday < -2147483647 - 1 || year < -2147483647 - 1) return d;
  struct tm tm;
  std::memset(&tm, 0, sizeof tm);
  tm.tm_year = (int)year;
  tm.tm_mon = d.month - 1;
  tm.tm_mday = (int)mday;
  // Noon keeps a one-hour daylight saving shift from moving the result to a neighbouring day, and
  // the -1 below leaves it to mktime to find out whether such time applies.
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  // mktime brings out-of-range days back into the calendar: 31 January plus 1 goes in as day 32
  // and comes out as 1 February. Negative days work the same way.
  if (mktime(&tm) == (time_t)-1) return d;
  i64 outYear = (i64)tm.tm_year + 1900;
  if (outYear > 2147483647) return d;
  return LocalDate{(int)outYear, tm.tm_mon + 1, tm.tm_mday};
}

}  // namespace base
