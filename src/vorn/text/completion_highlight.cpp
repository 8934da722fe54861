// The highlighters of completion labels: which bytes of a label match the typed query. Prefix
// marks the query's length (no comparison), Contains finds the query ignoring case, Characters
// finds the query's characters in order (a fuzzy subsequence). Labels and queries are UTF-8;
// a malformed byte is one unit (U+FFFD where characters are compared), so a range never ends
// inside a character.

#include <algorithm>

#include "vorn/text/lsp.h"
#include "vorn/text/rope.h"
#include "vorn/text/text_word_break.h"

namespace vorn {

namespace {

constexpr u32 kReplacement = 0xFFFD;

// The character at i: its length and code point (U+FFFD for a malformed byte).
int CharAt(base::Str s, int i, u32* cp) {
  int n = base::Utf8WellFormedAt(reinterpret_cast<const u8*>(s.s + i), s.len - i, cp);
  if (n > 0) return n;
  *cp = kReplacement;
  return 1;
}

int Emit(ByteRange* out, int capacity, int count, ByteRange r) {
  if (out && count < capacity) out[count] = r;
  return count + 1;
}

bool OnBoundary(base::Str s, int offset) { return offset <= 0 || offset >= s.len || !base::Utf8IsCont(s.s[offset]); }

}  // namespace

bool CharsEqIgnoreCase(u32 a, u32 b) { return a == b || CharLowerSimple(a) == CharLowerSimple(b); }

int HighlightPrefix(void*, base::Str query, const CompletionItem* item, ByteRange* out, int capacity) {
  if (!item) return 0;
  base::Str label = item->label.s ? item->label : base::Str("", 0);
  int n = item->hasHighlightLen ? item->highlightLen : (query.s ? query.len : 0);
  if (n > label.len) n = label.len;
  if (n <= 0) return 0;
  n = Utf8ClipLeft(label, n);
  return n > 0 ? Emit(out, capacity, 0, ByteRange{0, n}) : 0;
}

int HighlightContains(void*, base::Str query, const CompletionItem* item, ByteRange* out, int capacity) {
  if (!item || !query.s || query.len <= 0 || !item->label.s) return 0;
  base::Str label = item->label;
  for (int start = 0; start < label.len;) {
    int i = start, q = 0;
    while (q < query.len && i < label.len) {
      u32 a, b;
      int na = CharAt(label, i, &a), nb = CharAt(query, q, &b);
      if (!CharsEqIgnoreCase(a, b)) break;
      i += na;
      q += nb;
    }
    if (q >= query.len) return Emit(out, capacity, 0, ByteRange{start, i});
    if (i >= label.len) return 0;  // the rest of the label is shorter than the query
    u32 skip;
    start += CharAt(label, start, &skip);
  }
  return 0;
}

int HighlightCharacters(void*, base::Str query, const CompletionItem* item, ByteRange* out, int capacity) {
  if (!item || !query.s || query.len <= 0 || !item->label.s) return 0;
  base::Str label = item->label;
  int count = 0, at = 0;
  ByteRange last{-1, -1};
  for (int q = 0; q < query.len;) {
    u32 want;
    q += CharAt(query, q, &want);
    bool found = false;
    while (at < label.len && !found) {
      u32 c;
      int n = CharAt(label, at, &c);
      found = CharsEqIgnoreCase(c, want);
      if (found) {
        if (last.end == at) last.end = at + n;
        else {
          if (last.start >= 0) count = Emit(out, capacity, count, last);
          last = ByteRange{at, at + n};
        }
      }
      at += n;
    }
    if (!found) return 0;
  }
  return last.start >= 0 ? Emit(out, capacity, count, last) : count;
}

int RetainHighlightRanges(base::Str label, const ByteRange* ranges, int count, ByteRange* out, int capacity) {
  if (!ranges || count <= 0) return 0;
  base::Arena* temp = base::GetTempArena();
  u64 mark = base::ArenaUsed(temp);
  auto* kept = static_cast<ByteRange*>(temp->Push(u64(count) * sizeof(ByteRange), 8, false));
  if (!kept) return 0;
  int n = 0;
  for (int i = 0; i < count; i++) {
    ByteRange r = ranges[i];
    if (r.start >= 0 && r.start < r.end && r.end <= label.len && OnBoundary(label, r.start) && OnBoundary(label, r.end))
      kept[n++] = r;
  }
  std::stable_sort(kept, kept + n, [](const ByteRange& a, const ByteRange& b) { return a.start < b.start; });
  int merged = 0;
  for (int i = 0; i < n; i++) {
    if (merged > 0 && kept[i].start <= kept[merged - 1].end) {
      kept[merged - 1].end = std::max(kept[merged - 1].end, kept[i].end);
    } else {
      kept[merged++] = kept[i];
    }
  }
  for (int i = 0; out && i < merged && i < capacity; i++) out[i] = kept[i];
  temp->PopTo(mark);
  return merged;
}

}  // namespace vorn
