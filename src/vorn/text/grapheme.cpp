// Grapheme cluster boundaries from the generated property trie: the rules are applied to the
// characters on both sides of an offset, looking further back only for the rules that need
// context (conjuncts, emoji joiner sequences, regional-indicator parity): the first two never
// further back than kGraphemeScanLimit code points, the parity from the run's start, with the
// last run remembered per thread. Also the character kinds of word movement.

#include "vorn/text/grapheme.h"

namespace vorn {

namespace {

#include "vorn/text/grapheme_table.inc"

// The generated table's own numbering of the break classes.
enum TableGcb { Other, CR, LF, Control, GcbExtend, ZWJ, RI, Prepend, SpacingMark, L, V, T, LV, LVT };
enum Conjunct { kNone = 0, kConsonant = 1, kLinker = 2, kConjunctExtend = 3 };

struct Props {
  int gcb = Other;
  bool pict = false;
  int conjunct = kNone;
};

// The packed value of a code point: break class, pictograph bit and conjunct class.
inline u8 ValueOf(u32 cp) {
  if (cp < 0x10000) return kGraphemeTrieData[kGraphemeTrieIndex[cp >> 6] + (cp & 63)];
  if (cp > 0xE3FFF) return 0;
  u32 i = kGraphemeTrieIndex[(cp >> 14) + 1020];
  i = kGraphemeTrieIndex[i + ((cp >> 9) & 31)];
  i = kGraphemeTrieIndex[i + ((cp >> 4) & 31)];
  return kGraphemeTrieData[i + (cp & 15)];
}

Props PropsOf(u32 cp) {
  u8 v = ValueOf(cp);
  Props p;
  p.gcb = v & 15, p.pict = (v >> 4) & 1, p.conjunct = (v >> 5) & 3;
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

// A malformed sequence is classified by its lead byte's value.
Props PropsAt(base::Str t, int at) {
  u32 cp = 0;
  if (base::Utf8WellFormedAt(Bytes(t) + at, t.len - at, &cp) == 0) cp = u8(t.s[at]);
  return PropsOf(cp);
}

constexpr u8 kCategoryOfTable[] = {
    kGcbOther,   kGcbCR,          kGcbLF, kGcbControl, kGcbExtend, kGcbZWJ, kGcbRegionalIndicator,
    kGcbPrepend, kGcbSpacingMark, kGcbL,  kGcbV,       kGcbT,      kGcbLV,  kGcbLVT};

// The class GraphemeCategoryAt answers for each packed value (the table's LV and LVT rows already
// split the Hangul syllables), so a walk classifies a code point with the trie's loads and one more.
struct CategoryOfValue {
  u8 cat[128];
  constexpr CategoryOfValue() : cat() {
    for (int v = 0; v < 128; v++) {
      int gcb = v & 15, pict = (v >> 4) & 1, conjunct = (v >> 5) & 3;
      cat[v] = gcb != Other && gcb <= LVT ? kCategoryOfTable[gcb]
               : pict                     ? u8(kGcbExtendedPictographic)
               : conjunct == kConsonant   ? u8(kGcbInCBConsonant)
                                          : u8(kGcbOther);
    }
  }
};
constexpr CategoryOfValue kCategoryOfValue;

inline int CategoryOf(u32 cp) { return kCategoryOfValue.cat[ValueOf(cp) & 127]; }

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

bool ValidText(base::Str t) { return t.s && t.len > 0; }

}  // namespace

int GraphemeCategoryAt(base::Str text, int offset) {
  if (!ValidText(text) || offset < 0 || offset >= text.len) return kGcbOther;
  u32 cp = 0;
  if (base::Utf8WellFormedAt(Bytes(text) + offset, text.len - offset, &cp) == 0) cp = u8(text.s[offset]);
  return CategoryOf(cp);
}

// GB9c: Consonant [Extend Linker]* Linker [Extend Linker]* × Consonant.
bool GraphemeFollowsIndicLinker(base::Str text, int offset) {
  if (!ValidText(text) || offset <= 0 || offset > text.len) return false;
  bool linker = false;
  for (int at = offset, seen = 0; at > 0 && seen < kGraphemeScanLimit; seen++) {
    at = PrevStart(text, at);
    Props p = PropsAt(text, at);
    if (p.conjunct == kLinker) linker = true;
    else if (p.conjunct == kConsonant) return linker;
    else if (p.conjunct != kConjunctExtend) return false;
  }
  return false;
}

namespace {

// Regional indicators are four bytes each (U+1F1E6 to U+1F1FF: F0 9F 87 A6 to BF).
bool RegionalAt(base::Str t, int at) {
  return at >= 0 && at + 4 <= t.len && u8(t.s[at]) == 0xF0 && u8(t.s[at + 1]) == 0x9F && u8(t.s[at + 2]) == 0x87 &&
         u8(t.s[at + 3]) >= 0xA6 && u8(t.s[at + 3]) <= 0xBF;
}

// The last run of regional indicators measured on this thread: [start, checked) held nothing
// else, and start followed no indicator. A walk along a run asks about every pair in it, and
// counting back to the run's start at each step would cost the run's length every time; with the
// run remembered, a walk in either direction costs the bytes it passes. The run is confirmed
// again wherever it could have changed: its start, and every byte past what was checked.
struct RegionalRun {
  const char* text = nullptr;
  int len = 0;
  int start = 0;
  int checked = 0;
};
thread_local RegionalRun g_run;

bool RunStartsAt(base::Str t, int start) { return start == 0 || !RegionalAt(t, start - 4); }

}  // namespace

// GB12, GB13: regional indicators pair up from the last character that is not one.
bool GraphemeOddRegionalPrefix(base::Str text, int offset) {
  if (!ValidText(text) || offset <= 0 || offset > text.len) return false;
  RegionalRun& r = g_run;
  bool known = r.text == text.s && r.len == text.len && r.start < offset && (offset - r.start) % 4 == 0 &&
               RegionalAt(text, r.start) && RunStartsAt(text, r.start);
  if (known) {
    while (r.checked < offset && RegionalAt(text, r.checked)) r.checked += 4;
    if (r.checked >= offset) return ((offset - r.start) / 4) % 2 == 1;
  }
  int start = offset;
  while (start >= 4 && RegionalAt(text, start - 4)) start -= 4;
  if (start == offset) {
    // Not preceded by a well-formed indicator: a malformed one counts as whatever its lead byte
    // reads as, which is never an indicator.
    return false;
  }
  r = RegionalRun{text.s, text.len, start, offset};
  return ((offset - start) / 4) % 2 == 1;
}

// GB11: ExtPict Extend* ZWJ × ExtPict.
bool GraphemeZwjFollowsPictograph(base::Str text, int offset) {
  if (!ValidText(text) || offset <= 0 || offset >= text.len) return false;
  for (int at = offset, seen = 0; at > 0 && seen < kGraphemeScanLimit; seen++) {
    at = PrevStart(text, at);
    Props p = PropsAt(text, at);
    if (p.pict) return true;
    if (p.gcb != GcbExtend) return false;
  }
  return false;
}

namespace {

// What the classes on the two sides of an offset decide: a break, none, or one of the rules
// that look further back.
enum PairRule : u8 { kPairBreak, kPairJoin, kPairIndicLinker, kPairZwjPictograph, kPairRegional };

constexpr bool IsControl(int c) { return c == kGcbControl || c == kGcbCR || c == kGcbLF; }

constexpr PairRule RuleOf(int a, int b) {
  if (a == kGcbCR && b == kGcbLF) return kPairJoin;     // GB3
  if (IsControl(a) || IsControl(b)) return kPairBreak;  // GB4, GB5
  if (a == kGcbL) {                                     // GB6
    if (b == kGcbL || b == kGcbV || b == kGcbLV || b == kGcbLVT) return kPairJoin;
    if (b == kGcbExtend || b == kGcbSpacingMark || b == kGcbZWJ) return kPairJoin;
    return b == kGcbInCBConsonant ? kPairIndicLinker : kPairBreak;
  }
  if ((a == kGcbLV || a == kGcbV) && (b == kGcbV || b == kGcbT)) return kPairJoin;     // GB7
  if (a == kGcbPrepend) return kPairJoin;                                              // GB9b
  if ((a == kGcbLVT || a == kGcbT) && b == kGcbT) return kPairJoin;                    // GB8
  if (b == kGcbExtend || b == kGcbSpacingMark || b == kGcbZWJ) return kPairJoin;       // GB9, GB9a
  if (b == kGcbInCBConsonant) return kPairIndicLinker;                                 // GB9c
  if (a == kGcbZWJ && b == kGcbExtendedPictographic) return kPairZwjPictograph;        // GB11
  if (a == kGcbRegionalIndicator && b == kGcbRegionalIndicator) return kPairRegional;  // GB12, GB13
  return kPairBreak;                                                                   // GB999
}

struct PairRules {
  PairRule rule[16][16];
  constexpr PairRules() : rule() {
    for (int a = 0; a < 16; a++) {
      for (int b = 0; b < 16; b++) rule[a][b] = RuleOf(a, b);
    }
  }
};
constexpr PairRules kPairRules;

// The verdict at `offset` between the character starting at prevAt (classed a) and the one at
// the offset (classed b).
bool BreaksBetween(base::Str text, int prevAt, int offset, int a, int b) {
  switch (kPairRules.rule[a][b]) {
    case kPairBreak:
      return true;
    case kPairJoin:
      return false;
    case kPairIndicLinker:
      return !GraphemeFollowsIndicLinker(text, offset);
    case kPairZwjPictograph:
      return !GraphemeZwjFollowsPictograph(text, prevAt);
    case kPairRegional:
      return !GraphemeOddRegionalPrefix(text, offset);
  }
  return true;
}

// The well-formed sequence at p and its length (NUL as one byte of its own value, as the rule
// classifies it), or 0 for anything else, which the caller then steps through the general path.
inline int DecodeWellFormed(const u8* p, int n, u32* cp) {
  if (p[0] == 0) {
    *cp = 0;
    return 1;
  }
  return base::Utf8WellFormedAt(p, n, cp);
}

}  // namespace

bool GraphemeBreakAt(base::Str text, int offset) {
  if (!text.s || offset <= 0 || offset >= text.len) return true;
  if (InsideCharacter(text, offset)) return false;
  int prevAt = PrevStart(text, offset);
  return BreaksBetween(text, prevAt, offset, GraphemeCategoryAt(text, prevAt), GraphemeCategoryAt(text, offset));
}

// Steps one decoded character at a time as GraphemeBreakAt would be asked after each, but
// decodes and classifies every character once: while both sides of an offset are well formed,
// the character before it is the one just stepped over (no sequence can start inside it), so
// its class carries over and only the pair's rule is looked up. Anything malformed takes the
// general path for that step.
int GraphemeNextBoundaryFrom(base::Str text, int offset) {
  if (!text.s || offset < 0) return offset;
  const u8* p = Bytes(text);
  int len = text.len;
  u32 cp = 0;
  int n = offset < len ? DecodeWellFormed(p + offset, len - offset, &cp) : 0;
  int a = n ? CategoryOf(cp) : -1;
  while (offset < len) {
    if (a < 0) {
      offset += base::Utf8At(text, offset, nullptr);
      if (GraphemeBreakAt(text, offset)) return offset;
      n = DecodeWellFormed(p + offset, len - offset, &cp);
      a = n ? CategoryOf(cp) : -1;
      continue;
    }
    int next = offset + n;
    if (next >= len) return next;
    int m = DecodeWellFormed(p + next, len - next, &cp);
    if (m == 0) {
      offset = next;
      if (GraphemeBreakAt(text, offset)) return offset;
      a = -1;
      continue;
    }
    int b = CategoryOf(cp);
    if (BreaksBetween(text, offset, next, a, b)) return next;
    offset = next, n = m, a = b;
  }
  return offset;
}

bool TextIsGraphemeBoundary(base::Str text, int offset) {
  int len = text.s && text.len > 0 ? text.len : 0;
  if (offset < 0 || offset > len) return false;
  if (offset == 0 || offset == len) return true;
  return !base::Utf8IsCont(text.s[offset]) && GraphemeBreakAt(text, offset);
}

int TextPreviousGraphemeBoundary(base::Str text, int offset) {
  int len = text.s && text.len > 0 ? text.len : 0;
  int at = offset < 0 ? 0 : offset > len ? len : offset;
  while (at < len && at > 0 && base::Utf8IsCont(text.s[at])) at++;
  while (at > 0) {
    at = PrevStart(text, at);
    if (GraphemeBreakAt(text, at)) break;
  }
  return at;
}

int CharKindOf(u32 cp) {
  if ((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9') || cp == '_') return kCharWord;
  if ((cp >= 0xC0 && cp <= 0x24F) || (cp >= 0x300 && cp <= 0x36F) || (cp >= 0x400 && cp <= 0x4FF) ||
      (cp >= 0x1E00 && cp <= 0x1EFF)) {
    return kCharWord;
  }
  if (cp == '\t' || cp == 0x0B || cp == 0x0C || cp == ' ' || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
      (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000) {
    return kCharSpace;
  }
  if (cp == '\n' || cp == '\r') return kCharLineBreak;
  return kCharOther;
}

}  // namespace vorn
