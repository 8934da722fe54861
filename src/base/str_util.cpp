// The application's string functions over base::Str (copies, comparisons, searching, joining,
// trimming, newline normalisation, bounded copies). Where the kit's foundation (vorn/base/str.h)
// has the function, the str:: name only calls it. Invariants: a length is trusted as given;
// in-place edits never write past the original text, so a NUL is written after the new end
// only when the text got shorter.
#include "base/str_util.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "base/case_map.h"
#include "base/encodings.h"
#include "base/soft_check.h"

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? (char)(c + 32) : c; }

int Len(base::Str s) { return s.s && s.len > 0 ? s.len : 0; }

bool EqIBytes(const char* a, const char* b, int n) {
  for (int i = 0; i < n; i++) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// Case-insensitive search of a needle of ASCII bytes; s ends at its first NUL.
int IndexOfIAscii(base::Str s, base::Str needle) {
  const void* nul = memchr(s.s, 0, (size_t)s.len);
  int n = nul ? (int)((const char*)nul - s.s) : s.len;
  for (int i = 0; i + needle.len <= n; i++) {
    if (EqIBytes(s.s + i, needle.s, needle.len)) return i;
  }
  return -1;
}

// Case-insensitive search on decoded code points, for needles beyond ASCII.
int IndexOfIWide(base::Str s, base::Str needle) {
  base::Arena* temp = base::GetTempArena();
  uint64_t mark = base::ArenaUsed(temp);
  int found = -1;
  WStr hay = ToWStrTemp(s);
  WStr pat = ToWStrTemp(needle);
  if (hay.s && pat.s) {
    for (int i = 0; i < hay.len; i++) hay.s[i] = WCharToLower(hay.s[i]);
    for (int i = 0; i < pat.len; i++) pat.s[i] = WCharToLower(pat.s[i]);
    for (int i = 0; i + pat.len <= hay.len && found < 0; i++) {
      if (memcmp(hay.s + i, pat.s, (size_t)pat.len * sizeof(wchar_t)) == 0) found = i;
    }
  }
  temp->PopTo(mark);
  if (found < 0) return -1;
  // Walk found characters with the same rule as the decoding: a malformed byte is one.
  int pos = 0;
  for (int i = 0; i < found; i++) Utf8CodepointNext(s, pos);
  return pos;
}

base::Str JoinParts(base::Arena* arena, const base::Str* parts, int count) {
  int64_t total = 0;
  for (int i = 0; i < count; i++) total += Len(parts[i]);
  if (total >= INT_MAX) return base::Str{};
  char* out = arena ? (char*)arena->Push((uint64_t)total + 1, 8, false) : (char*)malloc((size_t)total + 1);
  if (!out) return base::Str{};
  int at = 0;
  for (int i = 0; i < count; i++) {
    int n = Len(parts[i]);
    if (n) memcpy(out + at, parts[i].s, (size_t)n);
    at += n;
  }
  out[at] = 0;
  return base::Str{out, at};
}

}  // namespace

// --- Copies ---

base::Str str::Dup(base::Arena* arena, Str s) { return base::StrDup(arena, s); }
base::Str str::Dup(Str s) { return base::StrDup(s); }
base::Str str::DupTemp(Str s) { return base::StrDupTemp(s); }
void str::Free(Str s) { base::StrFree(s); }

void str::BuilderUseExternalBuffer(base::StrBuilder& b, Str buffer) { base::StrBuilderUseExternalBuffer(b, buffer); }

char* CStrTemp(base::Str s) {
  base::Str copy = base::StrDupTemp(s.s ? s : base::Str("", 0));
  if (copy.s) return copy.s;
  char* empty = (char*)base::GetTempArena()->Push(1, 1, true);
  return empty;
}

// --- Comparison and search ---

bool str::Eq(Str a, Str b) { return a.len == b.len && base::StrEqRest(a, b); }

bool str::EqI(Str a, Str b) { return a.len == b.len && base::StrEqIRest(a, b); }

int str::CmpI(Str a, Str b) {
  int la = Len(a), lb = Len(b);
  if (a.s == b.s && la == lb) return 0;
  int n = la < lb ? la : lb;
  for (int i = 0; i < n; i++) {
    unsigned char ca = (unsigned char)LowerAscii(a.s[i]);
    unsigned char cb = (unsigned char)LowerAscii(b.s[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return la == lb ? 0 : (la < lb ? -1 : 1);
}

bool str::StartsWith(Str s, Str prefix) { return base::StrStartsWith(s, prefix); }

bool str::StartsWithI(Str s, Str prefix) { return base::StrStartsWithI(s, prefix); }

bool str::TrimPrefix(Str& s, Str prefix) {
  if (Len(prefix) == 0 || !str::StartsWith(s, prefix)) return false;
  s.s += prefix.len;
  s.len -= prefix.len;
  return true;
}

int str::IndexOf(Str s, Str needle) { return base::StrFind(s, needle); }

bool str::Contains(Str s, Str needle) { return base::StrContains(s, needle); }

int str::IndexOfI(Str s, Str needle) {
  if (Len(needle) == 0 || Len(s) == 0 || needle.s[0] == 0) return -1;
  for (int i = 0; i < needle.len; i++) {
    if ((unsigned char)needle.s[i] >= 0x80) return IndexOfIWide(s, needle);
  }
  return IndexOfIAscii(s, needle);
}

bool str::ContainsI(Str s, Str needle) { return str::IndexOfI(s, needle) >= 0; }

int str::IndexOfChar(Str s, char c) {
  if (Len(s) == 0) return -1;
  const void* p = memchr(s.s, c, (size_t)s.len);
  return p ? (int)((const char*)p - s.s) : -1;
}

bool str::ContainsChar(Str s, char c) { return str::IndexOfChar(s, c) >= 0; }

bool str::ContainsCharAny(Str s, Str set) {
  for (int i = 0; i < Len(s); i++) {
    if (str::ContainsChar(set, s.s[i])) return true;
  }
  return false;
}

bool str::IsDigit(char c) { return c >= '0' && c <= '9'; }

bool str::IsWs(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool str::IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// --- Building and trimming ---

base::Str str::Join(base::Arena* arena, Str a, Str b, Str c) {
  const Str parts[3] = {a, b, c};
  return JoinParts(arena, parts, 3);
}

base::Str str::Join(base::Arena* arena, Str a, Str b, Str c, Str d, Str e) {
  const Str parts[5] = {a, b, c, d, e};
  return JoinParts(arena, parts, 5);
}

base::Str str::JoinTemp(Str a, Str b, Str c) { return str::Join(base::GetTempArena(), a, b, c); }

int str::TrimWSInPlace(Str& s, TrimOpt opt) {
  int n = Len(s);
  int start = 0, end = n;
  if (opt == kTrimStart || opt == kTrimBoth) {
    while (start < end && str::IsWs(s.s[start])) start++;
  }
  if (opt == kTrimEnd || opt == kTrimBoth) {
    while (end > start && str::IsWs(s.s[end - 1])) end--;
  }
  int removed = n - (end - start);
  if (removed == 0) return 0;
  memmove(s.s, s.s + start, (size_t)(end - start));
  s.len = end - start;
  s.s[s.len] = 0;  // inside the old text, since it got shorter
  return removed;
}

int str::TrimWs(Str& s) {
  int n = 0;
  while (n < Len(s) && str::IsWs(s.s[n])) n++;
  s.s += n;
  s.len -= n;
  return n;
}

void str::NormalizeNewlinesToLFInPlace(Str& s) {
  int n = Len(s);
  int out = 0;
  for (int i = 0; i < n; i++) {
    char c = s.s[i];
    if (c == '\r') {
      if (i + 1 < n && s.s[i + 1] == '\n') i++;
      c = '\n';
    }
    s.s[out++] = c;
  }
  if (out < n) {
    s.s[out] = 0;
    s.len = out;
  }
}

int str::BufSet(Str buffer, Str src) {
  if (ReportIf(!buffer.s || buffer.len <= 0)) return 0;
  int n = Len(src);
  if (n > buffer.len - 1) n = buffer.len - 1;
  if (n > 0) memmove(buffer.s, src.s, (size_t)n);
  buffer.s[n] = 0;
  return n;
}
