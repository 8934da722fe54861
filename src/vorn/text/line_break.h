#pragma once
// Line breaking after Unicode's line breaking algorithm (UAX #14, with the number tailoring of
// its examples): the Line_Break class of a code point from a generated trie, the break
// opportunities of a text, the pairs of classes that allow a break whatever precedes them, and
// the split of a text at such a pair (so a long text can be broken from a safe point on).

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace unicode_linebreak {

enum BreakClass : u8 {
  BK,
  CR,
  LF,
  CM,
  NL,
  SG,
  WJ,
  ZW,
  GL,
  SP,
  ZWJ,
  B2,
  BA,
  BB,
  HY,
  CB,
  CL,
  CP,
  EX,
  IN,
  NS,
  OP,
  QU,
  IS,
  NU,
  PO,
  PR,
  SY,
  AI,
  AL,
  CJ,
  EB,
  EM,
  H2,
  H3,
  HL,
  ID,
  JL,
  JV,
  JT,
  RI,
  SA,
  XX,
  kBreakClassCount
};

// The Line_Break class of a code point as the database gives it (before any resolution).
int BreakProperty(u32 cp);

// True when a break between a character of class `before` and one of class `after` is allowed
// whatever came earlier in the text and whatever follows.
bool IsSafePair(int before, int after);
extern const u64* const kSafePairs;  // bit n of kSafePairs[a]: the pair (a, n) is safe

struct SplitAt {
  base::Str head;
  base::Str tail;
};
// Scans backwards for the last safe pair and splits at the start of the character before it;
// at 0 when there is none. Malformed UTF-8 counts one byte as one character of class AI.
SplitAt SplitAtSafe(base::Str text);

// One opportunity: the byte offset where a new line may start (the text length for the end) and
// its kind, 0 mandatory, 1 allowed.
struct LineBreak {
  int position = 0;
  u8 kind = 0;
};

// The break opportunities of a text in order, each the byte offset where a new line may start;
// the end of the text is the last one, mandatory.
struct LineBreakIterator {
  base::Str text;
  int pos = 0;  // next character to look at
  bool done = false;
  // Rule state: effective classes (after combining marks are absorbed) of the last two
  // characters, the last class that was not a space, the raw class of the previous character.
  int prev = -1, prevPrev = -1, lastNonSpace = -1, prevRaw = -1;
  bool prevWide = false;            // previous effective character is East Asian wide (F, W or H)
  bool prevPictUnassigned = false;  // ... is an unassigned Extended_Pictographic code point
  int regionalRun = 0;              // consecutive regional indicators ending at prev
  int numberState = 0;              // 1 inside a number, 2 after its closing bracket

  explicit LineBreakIterator(base::Str t) : text(t) {}
  // The next opportunity: false after the end of the text.
  bool Next(int* offset, bool* mandatory);
  bool Next(LineBreak* out);
};

// An iterator at the start of the text.
LineBreakIterator LineBreaks(base::Str text);

}  // namespace unicode_linebreak
