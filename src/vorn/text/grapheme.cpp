// Grapheme cluster boundaries from the generated property ranges: the rules are applied to the
// characters on both sides of an offset, looking further back only for the rules that need
// context (conjuncts, emoji joiner sequences, regional-indicator parity). Also the character
// kinds of word movement.

#include "vorn/text/grapheme.h"

#include "vorn/text/text_layout_utf8.h"

namespace vorn {

namespace {

struct GraphemeRange {
  u32 first, last;
  u8 value;
};

#include "vorn/text/grapheme_table.inc"

enum Gcb { Other, CR, LF, Control, Extend, ZWJ, RI, Prepend, SpacingMark, L, V, T, LV, LVT };
enum Conjunct { kNone = 0, kConsonant = 1, kLinker = 2, kConjunctExtend = 3 };

struct Props {
  int gcb = Other;
  bool pict = false;
  int conjunct = kNone;
};

Props PropsOf(u32 cp) {
  size_t lo = 0, hi = sizeof(kGraphemeRanges) / sizeof(kGraphemeRanges[0]);
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (kGraphemeRanges[mid].last < cp) lo = mid + 1;
    else hi = mid;
  }
  Props p;
  if (lo < sizeof(kGraphemeRanges) / sizeof(kGraphemeRanges[0]) && kGraphemeRanges[lo].first <= cp) {
    u8 v = kGraphemeRanges[lo].value;
    p.gcb = v & 15, p.pict = (v >> 4) & 1, p.conjunct = (v >> 5) & 3;
  }
  return p;
}

const u8* Bytes(base::Str t) { return reinterpret_cast<const u8*>(t.s); }

// The start of the character that ends at `end` (a malformed byte is a character of its own).
int PrevStart(base::Str t, int end) {
  for (int k = 2; k <= 4 && end - k >= 0; k++) {
    u32 cp;
    if (!base::Utf8IsCont(t.s[end - k + 1])) break;
    if (base::Utf8WellFormedAt(Bytes(t) + end - k, k, &cp) == k) return end - k;
  }
  return end - 1;
}

Props PropsAt(base::Str t, int at) {
  u32 cp = 0;
  if (base::Utf8WellFormedAt(Bytes(t) + at, t.len - at, &cp) == 0) return Props{};  // as U+FFFD
  return PropsOf(cp);
}

// GB11: ExtPict Extend* ZWJ × ExtPict, with `end` just after the ZWJ.
bool EmojiSequenceBefore(base::Str t, int end) {
  int at = PrevStart(t, end);  // the ZWJ
  while (at > 0) {
    at = PrevStart(t, at);
    Props p = PropsAt(t, at);
    if (p.pict) return true;
    if (p.gcb != Extend) return false;
  }
  return false;
}

// GB9c: Consonant [Extend Linker]* Linker [Extend Linker]* × Consonant.
bool ConjunctBefore(base::Str t, int end) {
  bool linker = false;
  for (int at = end; at > 0;) {
    at = PrevStart(t, at);
    Props p = PropsAt(t, at);
    if (p.conjunct == kLinker) linker = true;
    else if (p.conjunct == kConsonant) return linker;
    else if (p.conjunct != kConjunctExtend) return false;
  }
  return false;
}

// GB12, GB13: regional indicators pair up from the last character that is not one.
bool OddRegionalRunBefore(base::Str t, int end) {
  int run = 0;
  for (int at = end; at > 0;) {
    at = PrevStart(t, at);
    if (PropsAt(t, at).gcb != RI) break;
    run++;
  }
  return run % 2 == 1;
}

bool InsideCharacter(base::Str t, int offset) {
  if (!base::Utf8IsCont(t.s[offset])) return false;
  u32 cp;
  for (int k = 1; k <= 3 && offset - k >= 0; k++) {
    int n = base::Utf8WellFormedAt(Bytes(t) + offset - k, t.len - offset + k, &cp);
    if (n > k) return true;
    if (!base::Utf8IsCont(t.s[offset - k])) break;
  }
  return false;
}

}  // namespace

bool GraphemeBreakAt(base::Str text, int offset) {
  if (!text.s || offset <= 0 || offset >= text.len) return true;
  if (InsideCharacter(text, offset)) return false;
  int prevAt = PrevStart(text, offset);
  Props a = PropsAt(text, prevAt), b = PropsAt(text, offset);
  if (a.gcb == CR && b.gcb == LF) return false;
  if (a.gcb == Control || a.gcb == CR || a.gcb == LF) return true;
  if (b.gcb == Control || b.gcb == CR || b.gcb == LF) return true;
  if (a.gcb == L && (b.gcb == L || b.gcb == V || b.gcb == LV || b.gcb == LVT)) return false;
  if ((a.gcb == LV || a.gcb == V) && (b.gcb == V || b.gcb == T)) return false;
  if ((a.gcb == LVT || a.gcb == T) && b.gcb == T) return false;
  if (b.gcb == Extend || b.gcb == ZWJ || b.gcb == SpacingMark || a.gcb == Prepend) return false;
  if (b.conjunct == kConsonant && ConjunctBefore(text, offset)) return false;
  if (a.gcb == ZWJ && b.pict && EmojiSequenceBefore(text, offset)) return false;
  if (a.gcb == RI && b.gcb == RI && OddRegionalRunBefore(text, offset)) return false;
  return true;
}

int CharKindOf(u32 cp) {
  if ((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9') || cp == '_') return kCharWord;
  if ((cp >= 0xC0 && cp <= 0x24F) || (cp >= 0x300 && cp <= 0x36F) || (cp >= 0x400 && cp <= 0x4FF) ||
      (cp >= 0x1E00 && cp <= 0x1EFF)) {
    return kCharWord;
  }
  if (cp == '\n' || cp == '\r') return kCharLineBreak;
  if (cp == '\t' || cp == 0x0B || cp == 0x0C || cp == ' ' || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
      (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000) {
    return kCharSpace;
  }
  return kCharOther;
}

}  // namespace vorn
