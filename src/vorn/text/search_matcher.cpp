// The search matcher: its own copy of the text, the query and the list of non-overlapping
// matches with a current index. Matching compares bytes; with ignore-case only the ASCII letters
// fold (every other byte, UTF-8 included, compares exactly), so a match never splits or joins
// characters differently from the query. Candidates are found with memchr (once per case of a
// folded first letter) so a long text is crossed at memory speed.

#include "vorn/text/search_matcher.h"

#include <cstdio>
#include <cstring>

namespace vorn {

namespace {

inline u8 FoldAscii(u8 c) { return c >= 'A' && c <= 'Z' ? u8(c + 32) : c; }

bool IsAsciiLetter(u8 c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Finds the positions whose byte equals the query's first byte, folded when asked. A letter
// under folding has two forms: each is found with memchr and its next position kept, so the
// text is crossed once per form at memory speed instead of a byte at a time.
struct FirstByteScan {
  const u8* t;
  i64 last;  // the last position where the query still fits
  u8 forms[2];
  int formCount;
  i64 next[2] = {-2, -2};  // the next position of each form at or after the last request; -1 none

  FirstByteScan(const u8* text, i64 lastStart, u8 first, bool fold) : t(text), last(lastStart) {
    bool letter = fold && IsAsciiLetter(first);
    forms[0] = letter ? FoldAscii(first) : first;
    forms[1] = u8(forms[0] - 32);
    formCount = letter ? 2 : 1;
  }

  // The first position at or after `from`, or -1.
  i64 At(i64 from) {
    i64 best = -1;
    for (int k = 0; k < formCount; k++) {
      if (next[k] != -1 && next[k] < from) {
        const void* p = from <= last ? std::memchr(t + from, forms[k], size_t(last - from + 1)) : nullptr;
        next[k] = p ? static_cast<const u8*>(p) - t : -1;
      }
      if (next[k] >= 0 && (best < 0 || next[k] < best)) best = next[k];
    }
    return best;
  }
};

bool RestMatches(const u8* at, const u8* q, int n, bool fold) {
  if (!fold) return std::memcmp(at + 1, q + 1, size_t(n - 1)) == 0;
  for (int k = 1; k < n; k++) {
    if (FoldAscii(at[k]) != FoldAscii(q[k])) return false;
  }
  return true;
}

bool SameText(const base::Vec<char>& copy, base::Str text) {
  int n = text.s ? text.len : 0;
  return copy.len == n && (n == 0 || std::memcmp(copy.els, text.s, size_t(n)) == 0);
}

void StoreHeap(base::Str* slot, base::Str value) {
  base::Str copy = base::StrDup(value.s ? value : base::Str("", 0));
  base::StrFree(*slot);
  *slot = copy;
}

bool SameQuery(base::Str a, base::Str b) {
  int la = a.s ? a.len : 0, lb = b.s ? b.len : 0;
  return la == lb && (la == 0 || std::memcmp(a.s, b.s, size_t(la)) == 0);
}

}  // namespace

void MatcherUpdateMatches(SearchMatcher* m) {
  // Only the length: clearing would zero the whole spare room, a pass over a list that may hold
  // a match per few bytes of the text, on every key typed in the query.
  m->matches.len = 0;
  int n = m->query.s ? m->query.len : 0;
  i64 len = m->text.len;
  const u8* t = reinterpret_cast<const u8*>(m->text.els);
  const u8* q = reinterpret_cast<const u8*>(m->query.s);
  FirstByteScan scan(t, len - n, n > 0 ? q[0] : 0, m->ignoreCase);
  for (i64 i = 0, last = len - n; n > 0 && i <= last;) {
    i = scan.At(i);
    if (i < 0) break;
    if (n == 1 || RestMatches(t + i, q, n, m->ignoreCase)) {
      // Grown without zeroing the new room: a first letter may match every few bytes of the text.
      int room = m->matches.cap < 0 ? -m->matches.cap : m->matches.cap;
      if (m->matches.len >= room && !m->matches.ReserveUnzeroed(m->matches.len + 1)) break;
      if (!m->matches.Append(Selection{int(i), int(i + n)})) break;
      i += n;
    } else {
      i++;
    }
  }
  int count = m->matches.len;
  if (m->replacing) {
    if (m->index >= count) m->index = count > 0 ? count - 1 : 0;
  } else {
    m->index = 0;
  }
  m->replacing = false;
}

void SearchMatcherReset(SearchMatcher* m) {
  if (!m) return;
  m->matches.Clear();
  m->text.Clear();
  m->textVersion = 0;
  base::StrFree(m->query);
  m->query = base::Str();
  m->index = 0;
  m->replacing = false;
}

void SearchMatcherUpdate(SearchMatcher* m, base::Str text) {
  if (!m) return;
  m->textVersion = 0;
  if (SameText(m->text, text)) {
    m->replacing = false;
    return;
  }
  int n = text.s ? text.len : 0;
  if (!m->text.Resize(n)) {
    m->text.Clear();  // no copy means no matches rather than matches into a stale text
  } else if (n > 0) {
    std::memcpy(m->text.els, text.s, size_t(n));
  }
  MatcherUpdateMatches(m);
}

void SearchMatcherUpdateVersioned(SearchMatcher* m, base::Str text, u64 version) {
  if (!m) return;
  if (m->textVersion == version + 1) {
    m->replacing = false;
    return;
  }
  SearchMatcherUpdate(m, text);
  int n = text.s ? text.len : 0;
  if (m->text.len == n) m->textVersion = version + 1;  // a failed copy is compared again next time
}

void SearchMatcherUpdateQuery(SearchMatcher* m, base::Str query, bool ignoreCase) {
  if (!m) return;
  StoreHeap(&m->query, query);
  m->ignoreCase = ignoreCase;
  MatcherUpdateMatches(m);
}

bool SearchMatcherCurrent(const SearchMatcher* m, Selection* out) {
  if (!m || m->index < 0 || m->index >= m->matches.len) return false;
  if (out) *out = m->matches[m->index];
  return true;
}

bool SearchMatcherNext(SearchMatcher* m, Selection* out) {
  if (!m || m->matches.len == 0) return false;
  m->index = m->index + 1 < m->matches.len ? m->index + 1 : 0;
  return SearchMatcherCurrent(m, out);
}

bool SearchMatcherPrev(SearchMatcher* m, Selection* out) {
  if (!m || m->matches.len == 0) return false;
  m->index = m->index > 0 ? m->index - 1 : m->matches.len - 1;
  return SearchMatcherCurrent(m, out);
}

bool SearchMatcherPeek(const SearchMatcher* m, Selection* out) {
  if (!m || m->matches.len == 0) return false;
  int next = m->index + 1 < m->matches.len ? m->index + 1 : 0;
  if (out) *out = m->matches[next];
  return true;
}

bool SearchMatcherHasNextWithoutWrap(const SearchMatcher* m) { return m && m->index < m->matches.len - 1; }

void SearchMatcherSetIndex(SearchMatcher* m, int index) {
  if (!m) return;
  int last = m->matches.len - 1;
  m->index = last < 0 ? 0 : index < 0 ? 0 : index > last ? last : index;
}

void SearchMatcherCursorByOffset(SearchMatcher* m, int offset) {
  if (!m || m->matches.len == 0) return;
  int lo = 0, hi = m->matches.len;  // the first match ending at or after the offset
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (m->matches[mid].end < offset) lo = mid + 1;
    else hi = mid;
  }
  m->index = lo < m->matches.len ? lo : m->matches.len - 1;
}

void SearchMatcherBeginReplacement(SearchMatcher* m) {
  if (m) m->replacing = true;
}

base::Str SearchMatcherLabel(base::Arena* arena, const SearchMatcher* m) {
  int count = m ? m->matches.len : 0;
  char buf[32];
  int n =
      count > 0 ? std::snprintf(buf, sizeof buf, "%d/%d", m->index + 1, count) : std::snprintf(buf, sizeof buf, "0/0");
  base::Str label = base::StrDup(arena, base::Str(buf, n));
  return label.s ? label : base::Str("", 0);
}

bool SearchSessionSetQuery(SearchSession* s, base::Str query, bool ignoreCase) {
  if (!s || (SameQuery(s->query, query) && s->ignoreCase == ignoreCase)) return false;
  StoreHeap(&s->query, query);
  s->ignoreCase = ignoreCase;
  SearchMatcherUpdateQuery(&s->matcher, query, ignoreCase);
  return true;
}

void SearchSessionSetReplacement(SearchSession* s, base::Str text) {
  if (s) StoreHeap(&s->replacement, text);
}

}  // namespace vorn
