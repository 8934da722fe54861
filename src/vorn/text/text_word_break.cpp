// Unicode word segmentation read forward from one offset (so a caller walks a text segment by
// segment), and the simple lowercase mapping, both over tables generated from the Unicode
// Character Database. Ignored characters (extenders, format characters, joiners) are skipped as
// one rule says; the rules that look one character ahead or behind use the skipped sequence.

#include "vorn/text/text_word_break.h"

namespace vorn {

namespace {

struct WordBreakRange {
  u32 first, last;
  u8 value;
};

struct LowercaseRange {
  u32 first, last;
  i32 delta;
  u8 stride;
};

#include "vorn/text/lowercase_table.inc"
#include "vorn/text/word_break_table.inc"

enum Wb {
  kWbNone = -1,
  kWbOther = 0,
  kWbCR,
  kWbLF,
  kWbNewline,
  kWbExtend,
  kWbZWJ,
  kWbRI,
  kWbFormat,
  kWbKatakana,
  kWbHebrew,
  kWbALetter,
  kWbSingleQuote,
  kWbDoubleQuote,
  kWbMidNumLet,
  kWbMidLetter,
  kWbMidNum,
  kWbNumeric,
  kWbExtendNumLet,
  kWbWSegSpace,
};

template <typename Range, size_t N>
const Range* FindRange(const Range (&table)[N], u32 cp) {
  size_t lo = 0, hi = N;
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (table[mid].last < cp) lo = mid + 1;
    else hi = mid;
  }
  return lo < N && table[lo].first <= cp ? &table[lo] : nullptr;
}

int WordBreakOf(u32 cp) {
  const WordBreakRange* r = FindRange(kWordBreakRanges, cp);
  return r ? int(r->value) : int(kWbOther);
}

bool IsPictograph(u32 cp) {
  size_t lo = 0, hi = sizeof(kWordPictographRanges) / sizeof(kWordPictographRanges[0]);
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (kWordPictographRanges[mid][1] < cp) lo = mid + 1;
    else hi = mid;
  }
  // A value past the last range (the lenient decoder reads up to 0x1FFFFF) is no pictograph.
  return lo < sizeof(kWordPictographRanges) / sizeof(kWordPictographRanges[0]) && kWordPictographRanges[lo][0] <= cp &&
         cp <= kWordPictographRanges[lo][1];
}

struct WordChar {
  u32 cp = 0;
  int len = 0;
  int wb = kWbNone;
};

WordChar DecodeAt(base::Str t, int at) {
  WordChar c;
  if (at >= t.len) return c;
  c.len = base::Utf8At(t, at, &c.cp);
  if (c.len <= 0) c.len = 1;
  c.wb = WordBreakOf(c.cp);
  return c;
}

bool Ignored(int wb) { return wb == kWbExtend || wb == kWbFormat || wb == kWbZWJ; }
bool Newlines(int wb) { return wb == kWbCR || wb == kWbLF || wb == kWbNewline; }
bool AHLetter(int wb) { return wb == kWbALetter || wb == kWbHebrew; }
bool MidNumLetQ(int wb) { return wb == kWbMidNumLet || wb == kWbSingleQuote; }

// The class of the first character at or after `at` that is not ignored (none at the end).
int EffectiveFrom(base::Str t, int at) {
  while (at < t.len) {
    WordChar c = DecodeAt(t, at);
    if (!Ignored(c.wb)) return c.wb;
    at += c.len;
  }
  return kWbNone;
}

// What the segment has seen so far: the last character, and the last two that are not ignored.
struct WordContext {
  int raw = kWbNone;
  int last = kWbNone;
  int beforeLast = kWbNone;
  int regionalRun = 0;
};

// WB5 to WB16 between the context's last character and n; ahead is the character after n.
bool JoinsLetters(const WordContext& w, int n, int ahead) {
  int e = w.last, p = w.beforeLast;
  if (AHLetter(e) && AHLetter(n)) return true;                                                   // WB5
  if (AHLetter(e) && (n == kWbMidLetter || MidNumLetQ(n)) && AHLetter(ahead)) return true;       // WB6
  if (AHLetter(p) && (e == kWbMidLetter || MidNumLetQ(e)) && AHLetter(n)) return true;           // WB7
  if (e == kWbHebrew && n == kWbSingleQuote) return true;                                        // WB7a
  if (e == kWbHebrew && n == kWbDoubleQuote && ahead == kWbHebrew) return true;                  // WB7b
  if (p == kWbHebrew && e == kWbDoubleQuote && n == kWbHebrew) return true;                      // WB7c
  if (e == kWbNumeric && n == kWbNumeric) return true;                                           // WB8
  if (AHLetter(e) && n == kWbNumeric) return true;                                               // WB9
  if (e == kWbNumeric && AHLetter(n)) return true;                                               // WB10
  if (p == kWbNumeric && (e == kWbMidNum || MidNumLetQ(e)) && n == kWbNumeric) return true;      // WB11
  if (e == kWbNumeric && (n == kWbMidNum || MidNumLetQ(n)) && ahead == kWbNumeric) return true;  // WB12
  if (e == kWbKatakana && n == kWbKatakana) return true;                                         // WB13
  bool joinable = AHLetter(e) || e == kWbNumeric || e == kWbKatakana || e == kWbExtendNumLet;
  if (joinable && n == kWbExtendNumLet) return true;                                              // WB13a
  if (e == kWbExtendNumLet && (AHLetter(n) || n == kWbNumeric || n == kWbKatakana)) return true;  // WB13b
  return e == kWbRI && n == kWbRI && w.regionalRun % 2 == 1;                                      // WB15, WB16
}

bool BreakBefore(base::Str t, const WordContext& w, const WordChar& next, int nextAt) {
  if (w.raw == kWbCR && next.wb == kWbLF) return false;                // WB3
  if (Newlines(w.raw) || Newlines(next.wb)) return true;               // WB3a, WB3b
  if (w.raw == kWbZWJ && IsPictograph(next.cp)) return false;          // WB3c
  if (w.raw == kWbWSegSpace && next.wb == kWbWSegSpace) return false;  // WB3d
  if (Ignored(next.wb)) return false;                                  // WB4
  return !JoinsLetters(w, next.wb, EffectiveFrom(t, nextAt + next.len));
}

void Advance(WordContext* w, int wb) {
  w->raw = wb;
  // After a line break an extender starts a segment of its own instead of being skipped.
  if (Ignored(wb) && w->last != kWbNone && !Newlines(w->last)) return;
  w->beforeLast = w->last;
  w->last = wb;
  w->regionalRun = wb == kWbRI ? w->regionalRun + 1 : 0;
}

}  // namespace

int TextNextUnicodeWordBoundary(base::Str text, int offset) {
  int len = text.s && text.len > 0 ? text.len : 0;
  int at = offset < 0 ? 0 : offset;
  if (at >= len) return len;
  base::Str t(text.s, len);
  WordContext w;
  WordChar first = DecodeAt(t, at);
  Advance(&w, first.wb);
  at += first.len;
  while (at < len) {
    WordChar next = DecodeAt(t, at);
    if (BreakBefore(t, w, next, at)) return at;
    Advance(&w, next.wb);
    at += next.len;
  }
  return len;
}

u32 CharLowerSimple(u32 cp) {
  if (cp < 0x80) return cp >= 'A' && cp <= 'Z' ? cp + 32 : cp;
  const LowercaseRange* r = FindRange(kLowercaseRanges, cp);
  if (!r || (cp - r->first) % r->stride != 0) return cp;
  return u32(i64(cp) + r->delta);
}

}  // namespace vorn
