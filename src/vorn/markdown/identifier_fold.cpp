// The case of link labels: two labels match when their normalised texts are equal after full
// Unicode case folding, so a label of Greek capitals finds its definition from small letters and
// a capital sharp s matches "SS" (both fold to "ss"). Folding keeps the capitals of ASCII that
// the normalised identifier already has: an identifier of ASCII alone is its own key, uncopied.
#include <cstdlib>

#include "vorn/markdown/tokenizer.h"

namespace markdown {

namespace {

struct CaseFoldRange {
  u32 first, last;
  i32 delta;
  u8 stride;
};
struct CaseFoldLong {
  u32 code_point;
  u32 folded[3];
};

#include "vorn/markdown/case_fold_table.inc"

template <typename Row, int N>
const Row* Find(const Row (&rows)[N], u32 cp, u32 Row::*first) {
  int lo = 0, hi = N - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    if (rows[mid].*first > cp) hi = mid - 1;
    else lo = mid + 1;
  }
  return hi >= 0 ? &rows[hi] : nullptr;
}

// The folded form of cp above ASCII: up to three code points, their count returned.
int Fold(u32 cp, u32* out) {
  const CaseFoldLong* l = Find(kCaseFoldLong, cp, &CaseFoldLong::code_point);
  if (l && l->code_point == cp) {
    int n = 0;
    for (; n < 3 && l->folded[n]; n++) out[n] = l->folded[n];
    return n;
  }
  const CaseFoldRange* r = Find(kCaseFoldRanges, cp, &CaseFoldRange::first);
  out[0] = r && cp <= r->last && (cp - r->first) % r->stride == 0 ? u32(i64(cp) + r->delta) : cp;
  return 1;
}

// A fold that lands in ASCII takes the capital, as the identifier's own ASCII letters have it.
int Encode(char* p, u32 cp) {
  if (cp >= 'a' && cp <= 'z') cp = cp - 'a' + 'A';
  return base::Utf8Encode(p, cp);
}

}  // namespace

base::Str IdentifierKey(base::Arena* arena, base::Str value) {
  base::Str id = NormalizeIdentifier(arena, value);
  bool ascii = true;
  for (i32 i = 0; i < id.len && ascii; i++) ascii = (u8)id.s[i] < 0x80;
  if (ascii || !id.s) return id;
  // A code point of two or more bytes folds to at most three of at most four bytes each.
  u64 cap = (u64)id.len * 6 + 1;
  char* p = arena ? (char*)arena->Push(cap, 1, false) : (char*)std::malloc((size_t)cap);
  if (!p) {
    if (!arena) base::StrFree(id);
    return base::Str();
  }
  i32 at = 0;
  for (i32 i = 0; i < id.len;) {
    u32 cp = 0;
    int len = base::Utf8StrictAt((const u8*)id.s + i, id.len - i, &cp);
    if (len <= 1) {
      p[at++] = id.s[i++];
      continue;
    }
    u32 folded[3];
    int n = Fold(cp, folded);
    for (int k = 0; k < n; k++) at += Encode(p + at, folded[k]);
    i += len;
  }
  p[at] = 0;
  if (!arena) base::StrFree(id);
  return base::Str(p, at);
}

}  // namespace markdown
