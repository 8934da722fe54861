// The line-break class trie (generated from LineBreak.txt at build time), the break rules of
// UAX #14 applied one character at a time with a small state (combining marks absorbed into
// their base, the last class before a run of spaces, regional-indicator parity, the number
// being read), the safe pairs derived from those same rules, and the safe split of a text.

#include "vorn/text/line_break.h"

#include <cstdint>

#include "vorn/text/line_break_table.inc"
#include "vorn/text/text_layout_utf8.h"

namespace unicode_linebreak {

namespace {

template <size_t N>
bool InRanges(const uint32_t (&ranges)[N][2], u32 cp) {
  size_t lo = 0, hi = N;
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (ranges[mid][1] < cp) lo = mid + 1;
    else hi = mid;
  }
  return lo < N && ranges[lo][0] <= cp && cp <= ranges[lo][1];
}

// One decoded character with its class resolved for breaking (unknown, ambiguous and surrogate
// classes read as AL, conditional Japanese starters as NS, South East Asian letters as AL and
// their marks as CM).
struct Char {
  int cls;
  int len;
  bool wide;
  bool pictUnassigned;
};

int Resolve(int cls, u32 cp) {
  switch (cls) {
    case AI:
    case SG:
    case XX:
      return AL;
    case CJ:
      return NS;
    case SA:
      return InRanges(kLineBreakSaMarks, cp) ? CM : AL;
    default:
      return cls;
  }
}

// The resolved classes of the ASCII characters: prose is mostly ASCII, and its classes need
// neither decoding nor the trie.
struct AsciiClasses {
  u8 cls[128];
  AsciiClasses() {
    for (u32 cp = 0; cp < 128; cp++) cls[cp] = (u8)Resolve(BreakProperty(cp), cp);
  }
};
const AsciiClasses kAscii;

Char CharAt(base::Str text, int at) {
  u8 lead = u8(text.s[at]);
  if (lead < 0x80) return Char{kAscii.cls[lead], 1, false, false};
  u32 cp = 0;
  int n = base::Utf8WellFormedAt(reinterpret_cast<const u8*>(text.s) + at, text.len - at, &cp);
  if (n == 0) return Char{AL, 1, false, false};  // a malformed byte: one character of class AI
  int cls = Resolve(BreakProperty(cp), cp);
  return Char{cls, n, (cls == OP || cls == CP) && InRanges(kLineBreakWideBrackets, cp),
              cp >= kLineBreakPictUnassigned[0][0] && InRanges(kLineBreakPictUnassigned, cp)};
}

// Membership of a class in a small set, as one bit test (classes are below 64; -1, no class yet,
// is in no set).
bool In(int c, std::initializer_list<int> set) {
  u64 mask = 0;
  for (int s : set) mask |= u64(1) << s;
  return c >= 0 && ((mask >> c) & 1) != 0;
}

enum Verdict { kNoBreak, kBreak, kMandatory, kAbsorb, kUndecided };

// Rules 4 to 10: hard breaks, spaces, zero-width space and joiner, absorbed combining marks.
Verdict HardRules(const LineBreakIterator& s, int c) {
  if (s.prevRaw == BK) return kMandatory;
  if (s.prevRaw == CR && c == LF) return kNoBreak;
  if (In(s.prevRaw, {CR, LF, NL})) return kMandatory;
  if (In(c, {BK, CR, LF, NL, SP, ZW})) return kNoBreak;
  if (s.lastNonSpace == ZW) return kBreak;
  if (s.prevRaw == ZWJ) return kNoBreak;
  if (In(c, {CM, ZWJ}) && !In(s.prev, {BK, CR, LF, NL, SP, ZW})) return kAbsorb;
  return kUndecided;
}

// Rules 11 to 21b.
int PunctuationRules(const LineBreakIterator& s, int c) {
  int p = s.prev, last = s.lastNonSpace;
  if (c == WJ || p == WJ || p == GL) return kNoBreak;
  if (c == GL && !In(p, {SP, BA, HY})) return kNoBreak;
  if (In(c, {CL, CP, EX, IS, SY})) return kNoBreak;
  if (last == OP) return kNoBreak;
  if (last == QU && c == OP) return kNoBreak;
  if (In(last, {CL, CP}) && c == NS) return kNoBreak;
  if (last == B2 && c == B2) return kNoBreak;
  if (p == SP) return kBreak;
  if (c == QU || p == QU) return kNoBreak;
  if (c == CB || p == CB) return kBreak;
  if (In(c, {BA, HY, NS}) || p == BB) return kNoBreak;
  if (s.prevPrev == HL && In(p, {HY, BA})) return kNoBreak;
  if (p == SY && c == HL) return kNoBreak;
  return -1;
}

// Rule 25 as tailored for numbers: (PR|PO) × (OP|HY)? NU; (OP|HY) × NU; NU (NU|SY|IS)* × (NU|SY|IS|CL|CP);
// NU (NU|SY|IS)* (CL|CP)? × (PO|PR).
bool NumberJoins(const LineBreakIterator& s, int c, int nextCls) {
  int p = s.prev;
  if (In(p, {PR, PO}) && (c == NU || (In(c, {OP, HY}) && nextCls == NU))) return true;
  if (In(p, {OP, HY}) && c == NU) return true;
  if (s.numberState == 1 && In(c, {NU, SY, IS, CL, CP})) return true;
  return s.numberState >= 1 && In(c, {PO, PR});
}

// Rules 22 to 31.
int LetterRules(const LineBreakIterator& s, int c, int nextCls, bool curWide) {
  int p = s.prev;
  if (c == IN) return kNoBreak;
  if ((In(p, {AL, HL}) && c == NU) || (p == NU && In(c, {AL, HL}))) return kNoBreak;
  if ((p == PR && In(c, {ID, EB, EM})) || (In(p, {ID, EB, EM}) && c == PO)) return kNoBreak;
  if ((In(p, {PR, PO}) && In(c, {AL, HL})) || (In(p, {AL, HL}) && In(c, {PR, PO}))) return kNoBreak;
  if (NumberJoins(s, c, nextCls)) return kNoBreak;
  if (p == JL && In(c, {JL, JV, H2, H3})) return kNoBreak;
  if (In(p, {JV, H2}) && In(c, {JV, JT})) return kNoBreak;
  if (In(p, {JT, H3}) && c == JT) return kNoBreak;
  if ((In(p, {JL, JV, JT, H2, H3}) && c == PO) || (p == PR && In(c, {JL, JV, JT, H2, H3}))) return kNoBreak;
  if (In(p, {AL, HL}) && In(c, {AL, HL})) return kNoBreak;
  if (p == IS && In(c, {AL, HL})) return kNoBreak;
  if (In(p, {AL, HL, NU}) && c == OP && !curWide) return kNoBreak;
  if (p == CP && !s.prevWide && In(c, {AL, HL, NU})) return kNoBreak;
  if (p == RI && c == RI && (s.regionalRun % 2) == 1) return kNoBreak;
  if (c == EM && (p == EB || s.prevPictUnassigned)) return kNoBreak;
  return kBreak;
}

// The class of the next character that is not absorbed as a combining mark.
int NextBaseClass(base::Str text, int at) {
  while (at < text.len) {
    Char ch = CharAt(text, at);
    if (!In(ch.cls, {CM, ZWJ})) return ch.cls;
    at += ch.len;
  }
  return -1;
}

void Advance(LineBreakIterator* s, int c, const Char& ch) {
  s->prevPrev = s->prev;
  s->prev = c;
  if (c != SP) s->lastNonSpace = c;
  s->prevWide = ch.wide;
  s->prevPictUnassigned = ch.pictUnassigned;
  s->regionalRun = c == RI ? s->regionalRun + 1 : 0;
  if (c == NU) s->numberState = 1;
  else if (s->numberState == 1 && In(c, {SY, IS})) s->numberState = 1;
  else if (s->numberState == 1 && In(c, {CL, CP})) s->numberState = 2;
  else s->numberState = 0;
}

// The verdict before character `ch` at byte `at`, and the state moved past it.
Verdict Step(LineBreakIterator* s, const Char& ch, int at) {
  int c = ch.cls;
  Verdict v = s->prev < 0 ? kNoBreak : HardRules(*s, c);
  s->prevRaw = c;
  if (v == kAbsorb) return kNoBreak;  // the mark joins its base: the state stays the base's
  if (In(c, {CM, ZWJ})) c = AL;
  if (v == kUndecided) {
    int r = PunctuationRules(*s, c);
    if (r < 0) r = LetterRules(*s, c, In(c, {OP, HY}) ? NextBaseClass(s->text, at + ch.len) : -1, ch.wide);
    v = Verdict(r);
  }
  Advance(s, c, ch);
  return v;
}

// The verdicts the two classes decide alone in the plain state: the previous character stands
// for itself (no mark was absorbed into it or read as a letter), and no number, regional
// indicator, wide bracket or unassigned pictograph is pending before it, nor is the character
// one of the last two. Between two such characters only the previous class (or, after spaces,
// the class before them) and the character's class count, except where a mark may be absorbed,
// where OP and HY look ahead for a digit, and after the hyphens that follow a Hebrew letter: those
// stay kUndecided and take the full rules. Most characters of any script meet a plain state.
struct PlainPairs {
  u8 afterClass[kBreakClassCount][kBreakClassCount];   // [previous class][class], previous not SP
  u8 afterSpaces[kBreakClassCount][kBreakClassCount];  // [class before the spaces][class]
  PlainPairs() {
    for (int a = 0; a < kBreakClassCount; a++) {
      for (int c = 0; c < kBreakClassCount; c++) {
        afterClass[a][c] = a == SP ? u8(kUndecided) : Decide(a, a, c);
        afterSpaces[a][c] = a == SP ? u8(kUndecided) : Decide(SP, a, c);
      }
    }
  }
  // The rules' verdict for the pair, checked to be the same whatever preceded the previous
  // character; kUndecided when it is not or the pair needs more than the two classes.
  static u8 Decide(int prev, int lastNonSpace, int c) {
    if (In(c, {CM, ZWJ, OP, HY}) || In(prev, {HY, BA, RI, NU})) return kUndecided;
    int verdict = -1;
    for (int before : {-1, int(AL), int(HL), int(NU), int(SP), int(CL)}) {
      LineBreakIterator s{base::Str()};
      s.prev = prev, s.prevRaw = prev, s.lastNonSpace = lastNonSpace, s.prevPrev = before;
      int v = Step(&s, Char{c, 1, false, false}, 1);
      if (verdict >= 0 && v != verdict) return kUndecided;
      verdict = v;
    }
    return u8(verdict);
  }
};
const PlainPairs kPlainPairs;

u64 gSafePairs[kBreakClassCount];

// A pair is safe when the rules break between its two classes in every context: the earlier
// class carries no state of its own that an earlier character could change (spaces, marks,
// numbers, regional indicators, the hyphens after Hebrew letters), neither class depends on
// the character itself (SA), and the number rule does not look past the later one.
bool PairBreaksAlone(int a, int b) {
  if (In(a, {SP, CM, ZWJ, RI, NU, SY, IS, CL, CP, BA, HY, SA, ZW, BK, CR, LF, NL}) || In(b, {SA})) return false;
  if (In(a, {PR, PO}) && In(b, {OP, HY})) return false;
  // Unknown, ambiguous and surrogate classes are judged as the class they resolve to.
  LineBreakIterator s{base::Str()};
  Char first{Resolve(a, 'a'), 1, false, false};
  Step(&s, first, 0);
  Char second{Resolve(b, 'a'), 1, false, false};
  return Step(&s, second, 1) == kBreak;
}

const u64* SafePairsTable() {
  for (int a = 0; a < kBreakClassCount; a++) {
    for (int b = 0; b < kBreakClassCount; b++) {
      if (PairBreaksAlone(a, b)) gSafePairs[a] |= u64(1) << b;
    }
  }
  return gSafePairs;
}

}  // namespace

const u64* const kSafePairs = SafePairsTable();

int BreakProperty(u32 cp) {
  if (cp < 0x10000) return kBreakPropTrieData[kBreakPropTrieIndex[cp >> 6] + (cp & 63)];
  if (cp > 0xE01FF) return XX;
  u32 i = kBreakPropTrieIndex[(cp >> 14) + 1020];
  i = kBreakPropTrieIndex[i + ((cp >> 9) & 31)];
  i = kBreakPropTrieIndex[i + ((cp >> 4) & 31)];
  return kBreakPropTrieData[i + (cp & 15)];
}

bool IsSafePair(int before, int after) {
  if (before < 0 || before >= kBreakClassCount || after < 0 || after >= kBreakClassCount) return false;
  return (kSafePairs[before] >> after) & 1;
}

SplitAt SplitAtSafe(base::Str text) {
  if (!text.s || text.len <= 0) return SplitAt{text, base::Str(text.s, 0)};
  const u8* p = reinterpret_cast<const u8*>(text.s);
  int later = -1;  // class of the character after the current one
  int at = text.len;
  while (at > 0) {
    int start = at - 1;
    while (start > 0 && base::Utf8IsCont(char(p[start])) && at - start < 4) start--;
    u32 cp = 0;
    int cls = AI;
    if (base::Utf8WellFormedAt(p + start, at - start, &cp) == at - start) cls = BreakProperty(cp);
    else start = at - 1;  // a malformed or truncated sequence: its last byte alone
    if (later >= 0 && IsSafePair(cls, later)) {
      int split = start;
      if (split > 0) {
        split--;
        while (split > 0 && base::Utf8IsCont(char(p[split])) && start - split < 4) split--;
      }
      return SplitAt{base::Str(text.s, split), base::Str(text.s + split, text.len - split)};
    }
    later = cls;
    at = start;
  }
  return SplitAt{base::Str(text.s, 0), text};
}

bool LineBreakIterator::Next(int* offset, bool* mandatory) {
  if (done || !text.s || text.len <= 0) return false;
  while (pos < text.len) {
    u8 lead = u8(text.s[pos]);
    // Inside a word of ASCII letters no rule breaks and the state only moves along: letters
    // after a letter are the bulk of prose.
    if (lead < 0x80 && kAscii.cls[lead] == AL && prev == AL && prevRaw == AL) {
      prevPrev = AL;
      lastNonSpace = AL;
      prevWide = false;
      prevPictUnassigned = false;
      regionalRun = 0;
      numberState = 0;
      pos++;
      continue;
    }
    Char ch = CharAt(text, pos);
    int at = pos;
    int c = ch.cls;
    u8 plain = kUndecided;
    if (prev >= 0 && prevRaw == prev && numberState == 0 && regionalRun == 0 && !prevWide && !prevPictUnassigned &&
        !ch.wide && !ch.pictUnassigned) {
      if (prev != SP) plain = kPlainPairs.afterClass[prev][c];
      else if (lastNonSpace >= 0) plain = kPlainPairs.afterSpaces[lastNonSpace][c];
    }
    Verdict v;
    if (plain != kUndecided) {
      // What Step would leave: the character is plain too, so nothing is pending after it but a
      // number or a regional indicator it starts.
      v = Verdict(plain);
      prevRaw = c;
      prevPrev = prev;
      prev = c;
      if (c != SP) lastNonSpace = c;
      regionalRun = c == RI ? 1 : 0;
      numberState = c == NU ? 1 : 0;
    } else {
      v = Step(this, ch, at);
    }
    pos += ch.len;
    if (at > 0 && (v == kBreak || v == kMandatory)) {
      if (offset) *offset = at;
      if (mandatory) *mandatory = v == kMandatory;
      return true;
    }
  }
  done = true;
  if (offset) *offset = text.len;
  if (mandatory) *mandatory = true;
  return true;
}

bool LineBreakIterator::Next(LineBreak* out) {
  int at = 0;
  bool mandatory = false;
  if (!Next(&at, &mandatory)) return false;
  if (out) *out = LineBreak{at, u8(mandatory ? 0 : 1)};
  return true;
}

LineBreakIterator LineBreaks(base::Str text) { return LineBreakIterator(text); }

}  // namespace unicode_linebreak
