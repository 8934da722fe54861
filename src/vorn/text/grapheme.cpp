// Grapheme cluster boundaries from the generated property ranges: the rules are applied to the
// characters on both sides of an offset, looking further back only for the rules that need
// context (conjuncts, emoji joiner sequences, regional-indicator parity): the first two never
// further back than kGraphemeScanLimit code points, the parity from the run's start, with the
// last run remembered per thread. Also the character kinds of word movement.

#include "vorn/text/grapheme.h"

namespace vorn {

namespace {

struct GraphemeRange {
  u32 first, last;
  u8 value;
};

#include "vorn/text/grapheme_table.inc"

// The generated table's own numbering of the break classes.
enum TableGcb { Other, CR, LF, Control, GcbExtend, ZWJ, RI, Prepend, SpacingMark, L, V, T, LV, LVT };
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

// A malformed sequence is classified by its lead byte's value.
Props PropsAt(base::Str t, int at) {
  u32 cp = 0;
  if (base::Utf8WellFormedAt(Bytes(t) + at, t.len - at, &cp) == 0) cp = u8(t.s[at]);
  return PropsOf(cp);
}

const u8 kCategoryOfTable[] = {
    kGcbOther,   kGcbCR,          kGcbLF, kGcbControl, kGcbExtend, kGcbZWJ, kGcbRegionalIndicator,
    kGcbPrepend, kGcbSpacingMark, kGcbL,  kGcbV,       kGcbT,      kGcbLV,  kGcbLVT};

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
  // Hangul syllables: every 28th from U+AC00 has no trailing consonant.
  if (cp >= 0xAC00 && cp <= 0xD7A3) return (cp - 0xAC00) % 28 == 0 ? kGcbLV : kGcbLVT;
  Props p = PropsOf(cp);
  if (p.gcb != Other) return kCategoryOfTable[p.gcb];
  if (p.pict) return kGcbExtendedPictographic;
  return p.conjunct == kConsonant ? kGcbInCBConsonant : kGcbOther;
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

bool GraphemeBreakAt(base::Str text, int offset) {
  if (!text.s || offset <= 0 || offset >= text.len) return true;
  if (InsideCharacter(text, offset)) return false;
  int prevAt = PrevStart(text, offset);
  int a = GraphemeCategoryAt(text, prevAt), b = GraphemeCategoryAt(text, offset);
  auto isControl = [](int c) { return c == kGcbControl || c == kGcbCR || c == kGcbLF; };
  if (a == kGcbCR && b == kGcbLF) return false;   // GB3
  if (isControl(a) || isControl(b)) return true;  // GB4, GB5
  if (a == kGcbL) {                               // GB6
    if (b == kGcbL || b == kGcbV || b == kGcbLV || b == kGcbLVT) return false;
    if (b == kGcbExtend || b == kGcbSpacingMark || b == kGcbZWJ) return false;
    return !(b == kGcbInCBConsonant && GraphemeFollowsIndicLinker(text, offset));
  }
  if ((a == kGcbLV || a == kGcbV) && (b == kGcbV || b == kGcbT)) return false;                            // GB7
  if (a == kGcbPrepend) return false;                                                                     // GB9b
  if ((a == kGcbLVT || a == kGcbT) && b == kGcbT) return false;                                           // GB8
  if (b == kGcbExtend || b == kGcbSpacingMark || b == kGcbZWJ) return false;                              // GB9, GB9a
  if (b == kGcbInCBConsonant) return !GraphemeFollowsIndicLinker(text, offset);                           // GB9c
  if (a == kGcbZWJ && b == kGcbExtendedPictographic) return !GraphemeZwjFollowsPictograph(text, prevAt);  // GB11
  if (a == kGcbRegionalIndicator && b == kGcbRegionalIndicator) return !GraphemeOddRegionalPrefix(text, offset);
  return true;  // GB999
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
