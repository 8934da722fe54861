// Wide-string copies, comparisons and joins. Invariants: every copy is NUL-terminated and
// sized in 64 bits before it is allocated, so a count near the int limit fails instead of
// wrapping; case-insensitive comparisons fold with the code-point case table.
#include "base/wstr.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "base/case_map.h"

namespace {

// (count + 1) characters from the arena, or the heap when it is null; null when the size
// goes beyond 2 GiB or memory runs out.
wchar_t* AllocChars(base::Arena* arena, int64_t count) {
  int64_t bytes = (count + 1) * (int64_t)sizeof(wchar_t);
  if (count < 0 || bytes > INT_MAX) return nullptr;
  if (!arena) return (wchar_t*)malloc((size_t)bytes);
  return (wchar_t*)arena->Push((uint64_t)bytes, alignof(wchar_t), false);
}

WStr CopyInto(base::Arena* arena, WStr w) {
  if (!w.s || w.len < 0) return WStr{};
  wchar_t* out = AllocChars(arena, w.len);
  if (!out) return WStr{};
  memcpy(out, w.s, (size_t)w.len * sizeof(wchar_t));
  out[w.len] = 0;
  return WStr{out, w.len};
}

int PartLen(WStr w) { return w.s && w.len > 0 ? w.len : 0; }

WStr JoinInto(base::Arena* arena, WStr a, WStr b, WStr c) {
  const WStr parts[3] = {a, b, c};
  int64_t total = 0;
  for (const WStr& p : parts) total += PartLen(p);
  wchar_t* out = AllocChars(arena, total);
  if (!out) return WStr{};
  int64_t at = 0;
  for (const WStr& p : parts) {
    int n = PartLen(p);
    if (n) memcpy(out + at, p.s, (size_t)n * sizeof(wchar_t));
    at += n;
  }
  out[total] = 0;
  return WStr{out, (int)total};
}

}  // namespace

WStr wstr::Dup(base::Arena* arena, WStr w) { return CopyInto(arena, w); }

void wstr::Free(WStr w) { free(w.s); }

void wstr::FreePtr(WStr* w) {
  if (!w) return;
  free(w->s);
  *w = WStr{};
}

bool wstr::Eq(WStr a, WStr b) {
  if (a.len != b.len) return false;
  if (a.s == b.s || a.len <= 0) return true;
  if (!a.s || !b.s) return false;
  return memcmp(a.s, b.s, (size_t)a.len * sizeof(wchar_t)) == 0;
}

bool wstr::EqN(WStr a, WStr b, int n) {
  if (n < 0 || a.len < n || b.len < n) return false;
  if (a.s == b.s || n == 0) return true;
  return memcmp(a.s, b.s, (size_t)n * sizeof(wchar_t)) == 0;
}

bool wstr::StartsWith(WStr s, WStr prefix) { return wstr::EqN(s, prefix, prefix.len); }

bool wstr::EqNI(const wchar_t* a, const wchar_t* b, int n) {
  if (!a || !b) return false;
  for (int i = 0; i < n; i++) {
    if (WCharToLower(a[i]) != WCharToLower(b[i])) return false;
    if (a[i] == 0) return true;  // both ended here
  }
  return true;
}

bool wstr::EqI(const wchar_t* a, const wchar_t* b) { return wstr::EqNI(a, b, INT_MAX); }

WStr wstr::Join(base::Arena* arena, WStr a, WStr b, WStr c) { return JoinInto(arena, a, b, c); }

WStr str::DupTemp(WStr w) { return CopyInto(base::GetTempArena(), w); }

WStr str::JoinTemp(WStr a, WStr b, WStr c) { return JoinInto(base::GetTempArena(), a, b, c); }

WStr str::CastStrToWStr(base::Str s) {
  if (!s.s || s.len <= 0) return WStr{};
  return WStr{(wchar_t*)s.s, s.len / (int)sizeof(wchar_t)};
}

WStr CWStrTemp(WStr w) { return str::DupTemp(w); }
