// UTF-8 checking and decoding, wide-string conversion, code pages and encoding detection.
// Invariants: decoding is total (a byte outside a well-formed sequence is the character of
// its own value); a well-formed sequence never contains a NUL byte; every result that
// lives in an arena or the heap is NUL-terminated.
#include "base/encodings.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

#include "base/soft_check.h"

// --- UTF-8 ---

int utf8RuneLen(const uint8_t* p) {
  uint8_t b = *p;
  if (b < 0xC0) return 1;
  if (b < 0xE0) return 2;
  if (b < 0xF0) return 3;
  if (b < 0xF8) return 4;
  if (b < 0xFC) return 5;
  return 6;
}

// The length (1 to 4) of the well-formed sequence at p, 0 when the bytes there are not one.
static int LegalLen(const uint8_t* p, const uint8_t* end) {
  return p < end ? base::Utf8WellFormedAt(p, (int)(end - p), nullptr) : 0;
}

bool isLegalUTF8Sequence(const uint8_t* start, const uint8_t* end) {
  if (!start || start >= end) return false;
  return LegalLen(start, end) == utf8RuneLen(start);
}

// Eight bytes at a time while they are all ASCII and non-NUL; returns where that stops.
static const uint8_t* SkipAscii(const uint8_t* p, const uint8_t* end) {
  const uint64_t high = 0x8080808080808080ull, ones = 0x0101010101010101ull;
  while (end - p >= 8) {
    uint64_t w;
    memcpy(&w, p, 8);
    // A byte is zero or has its top bit set: the classic has-zero test plus the high bits.
    if (((w - ones) & ~w & high) != 0 || (w & high) != 0) break;
    p += 8;
  }
  return p;
}

bool isLegalUTF8String(const uint8_t** p, const uint8_t* end) {
  if (!p || !*p) return false;
  const uint8_t* q = *p;
  while (q < end) {
    q = SkipAscii(q, end);
    if (q >= end) break;
    int n = LegalLen(q, end);
    if (n == 0) return false;
    q += n;
  }
  *p = end;
  return true;
}

int Utf8CodepointAtByte(base::Str s, int pos, int* len) {
  if (!s.s || pos < 0 || pos >= s.len) {
    if (len) *len = 0;
    return 0;
  }
  const uint8_t* p = (const uint8_t*)s.s + pos;
  uint32_t cp = p[0];
  int n = base::Utf8WellFormedAt(p, s.len - pos, &cp);
  if (len) *len = n ? n : 1;
  return (int)cp;
}

int Utf8CodepointNext(base::Str s, int& pos) {
  int n = 0;
  int cp = Utf8CodepointAtByte(s, pos, &n);
  pos += n;
  return cp;
}

void str::Utf8Encode(char* buf, int& pos, int codepoint) { pos += base::Utf8Encode(buf + pos, (uint32_t)codepoint); }

// --- Wide strings ---

// Memory from the arena (8-aligned) or the heap when the arena is null.
static void* AllocIn(base::Arena* arena, int64_t n) {
  if (n <= 0 || n > INT_MAX) return nullptr;
  if (!arena) return malloc((size_t)n);
  return arena->Push((uint64_t)n, 8, false);
}

// Number of characters the decoding of s yields.
static int64_t DecodedCount(const uint8_t* p, const uint8_t* end) {
  int64_t count = 0;
  while (p < end) {
    const uint8_t* q = SkipAscii(p, end);
    count += q - p;
    p = q;
    if (p >= end) break;
    int n = LegalLen(p, end);
    p += n ? n : 1;
    count++;
  }
  return count;
}

static void DecodeInto(const uint8_t* p, const uint8_t* end, wchar_t* out) {
  while (p < end) {
    uint32_t cp = p[0];
    int n = base::Utf8WellFormedAt(p, (int)(end - p), &cp);
    *out++ = (wchar_t)cp;
    p += n ? n : 1;
  }
  *out = 0;
}

// Decodes s into the arena (the heap when null); the null WStr when memory runs out.
static WStr DecodeIn(base::Arena* arena, base::Str s) {
  const uint8_t* p = (const uint8_t*)s.s;
  const uint8_t* end = p + (s.len > 0 ? s.len : 0);
  int64_t count = DecodedCount(p, end);
  wchar_t* w = (wchar_t*)AllocIn(arena, (count + 1) * (int64_t)sizeof(wchar_t));
  if (!w) return WStr{};
  DecodeInto(p, end, w);
  return WStr{w, (int)count};
}

WStr ToWStrTemp(base::Str s) {
  if (!s.s || s.len <= 0) return WStr{};
  return DecodeIn(base::GetTempArena(), s);
}

WStr CWStrTemp(base::Str s) { return ToWStrTemp(s); }

WStr ToWStr(base::Str s, base::Arena* arena) {
  if (!s.s || s.len < 0) return WStr{};
  return DecodeIn(arena, s);
}

base::Str ToUtf8(base::Arena* arena, WStr w) {
  if (w.len == 0 || (!w.s && w.len > 0)) return base::Str{};
  int count = w.len < 0 ? 0 : w.len;
  char* out = (char*)AllocIn(arena, (int64_t)count * 4 + 1);
  if (!out) return base::Str{};
  int pos = 0;
  for (int i = 0; i < count; i++) str::Utf8Encode(out, pos, (int)w.s[i]);
  out[pos] = 0;
  return base::Str{out, pos};
}

base::Str ToUtf8Temp(WStr w) {
  if (!w.s) return base::Str{};
  return ToUtf8(base::GetTempArena(), w);
}

base::Str ToUtf8(WStr w, base::Arena* arena) {
  base::Str temp = ToUtf8Temp(w);
  if (!temp.s) return temp;
  char* out = (char*)AllocIn(arena, (int64_t)temp.len + 1);
  if (!out) return base::Str{};
  memcpy(out, temp.s, (size_t)temp.len + 1);
  return base::Str{out, temp.len};
}

// --- Code pages ---

static bool KnownCodePage(uint32_t codePage) {
  return codePage == strconv::kCodePageDefault || codePage == strconv::kCodePageAscii ||
         codePage == strconv::kCodePageUtf8;
}

WStr strconv::Utf8ToWStr(base::Str s, base::Arena* arena) { return ToWStr(s, arena); }

base::Str strconv::WStrToUtf8(WStr w, base::Arena* arena) { return ToUtf8(w, arena); }

WStr strconv::StrCPToWStrTemp(base::Str s, uint32_t codePage) {
  if (ReportIf(!s.s)) return WStr{};
  if (!KnownCodePage(codePage)) return WStr{};
  return ToWStrTemp(s);
}

base::Str strconv::WStrToCodePage(uint32_t codePage, WStr w, base::Arena* arena) {
  if (!KnownCodePage(codePage)) return base::Str{};
  return ToUtf8(arena, w);
}

WStr strconv::AnsiToWStrTemp(base::Str s) {
  if (ReportIf(!s.s)) return WStr{};
  return ToWStrTemp(s);
}

// --- Detection ---

static base::Str CopyTemp(const uint8_t* p, int n) {
  char* out = (char*)AllocIn(base::GetTempArena(), (int64_t)n + 1);
  if (!out) return base::Str{};
  if (n > 0) memcpy(out, p, (size_t)n);
  out[n] = 0;
  return base::Str{out, n};
}

// Every well-formed sequence kept, every other byte re-encoded as the character of its
// value. Done in one pass: the result equals decoding to wide characters and encoding
// back, without the wide string four times the input's size in between.
// A large output is written once from start to end; with 2 MiB pages the first touch costs one
// fault per 2 MiB instead of one per 4 KiB (page faults dominate converting a big file).
static void PreferLargePages(void* p, int64_t size) {
  const uintptr_t kLarge = 2u << 20;
  if (size < (int64_t)(4 * kLarge)) return;
  uintptr_t start = ((uintptr_t)p + kLarge - 1) & ~(kLarge - 1);
  uintptr_t end = ((uintptr_t)p + (uintptr_t)size) & ~(kLarge - 1);
  if (end > start) madvise((void*)start, end - start, MADV_HUGEPAGE);
}

static base::Str Latin1FallbackTemp(const uint8_t* p, int n) {
  const uint8_t* end = p + n;
  uint8_t* out = (uint8_t*)AllocIn(base::GetTempArena(), (int64_t)n * 2 + 1);
  if (!out) return base::Str{};
  PreferLargePages(out, (int64_t)n * 2 + 1);
  uint8_t* o = out;
  const uint64_t high = 0x8080808080808080ull;
  while (p < end) {
    // Eight bytes below 0x80 (NUL included: it stands for itself either way) copy as they are.
    if (end - p >= 8) {
      uint64_t w;
      memcpy(&w, p, 8);
      if ((w & high) == 0) {
        memcpy(o, &w, 8);
        o += 8;
        p += 8;
        continue;
      }
    }
    uint8_t b = *p;
    if (b < 0x80) {
      *o++ = b;
      p++;
      continue;
    }
    int len = b >= 0xC2 && b <= 0xF4 ? LegalLen(p, end) : 0;
    if (len > 0) {
      memcpy(o, p, (size_t)len);
      o += len;
      p += len;
    } else {
      o += base::Utf8Encode((char*)o, b);  // a Latin-1 byte: two bytes
      p++;
    }
  }
  *o = 0;
  return base::Str{(const char*)out, (int)(o - out)};
}

base::Str strconv::UnknownToUtf8Temp(base::Str s) {
  const uint8_t* p = (const uint8_t*)s.s;
  int n = s.len;
  if (!p || n <= 0) return base::Str{};
  if (n <= 2) return CopyTemp(p, n);
  if (p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) return CopyTemp(p + 3, n - 3);
  if (p[0] == 0xFF && p[1] == 0xFE) return Utf16BytesToUtf8Temp(base::Str{s.s + 2, n - 2}, false);
  if (p[0] == 0xFE && p[1] == 0xFF) return Utf16BytesToUtf8Temp(base::Str{s.s + 2, n - 2}, true);
  const uint8_t* q = p;
  if (isLegalUTF8String(&q, p + n)) return CopyTemp(p, n);
  return Latin1FallbackTemp(p, n);
}

// --- UTF-16 ---

base::Str strconv::Utf16BytesToUtf8Temp(base::Str bytes, bool bigEndian) {
  if (!bytes.s || bytes.len < 2) return base::Str{};
  const uint8_t* p = (const uint8_t*)bytes.s;
  int units = bytes.len / 2;  // a last odd byte is ignored
  // A unit gives at most three bytes; a surrogate pair gives four for two units.
  char* out = (char*)AllocIn(base::GetTempArena(), (int64_t)units * 3 + 1);
  if (!out) return base::Str{};
  auto unitAt = [&](int i) -> uint32_t {
    const uint8_t* u = p + 2 * i;
    return bigEndian ? (uint32_t)((u[0] << 8) | u[1]) : (uint32_t)((u[1] << 8) | u[0]);
  };
  int pos = 0;
  for (int i = 0; i < units; i++) {
    uint32_t u = unitAt(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      uint32_t low = unitAt(i + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        str::Utf8Encode(out, pos, (int)(0x10000 + (u - 0xD800) * 0x400 + (low - 0xDC00)));
        i++;
        continue;
      }
    }
    if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;  // unpaired surrogate
    str::Utf8Encode(out, pos, (int)u);
  }
  out[pos] = 0;
  return base::Str{out, pos};
}
