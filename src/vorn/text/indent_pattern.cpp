// The small pattern language of indentation rules, matched straight from the pattern bytes,
// greedily with backtracking. Plain atoms advance in a loop; only a repeated atom recurses, once
// per repetition count tried. Every step costs from one budget and the recursion has a depth
// limit, so a pattern from a provider or plug-in (tried at every start of a long line) cannot
// stall Enter or exhaust the stack: past either limit the answer is "no match".

#include "vorn/text/language_config.h"

#include <algorithm>

namespace vorn {

namespace {

constexpr int kMaxRepeat = 1024;
// Enough for any sane rule on a line of a few thousand bytes; a runaway pattern stops here.
constexpr int kStepBudget = kIndentPatternStepBudget;
// Repeated atoms nested in one attempt; real rules hold a handful.
constexpr int kMaxDepth = 256;

enum AtomKind : u8 { AtomByte, AtomAny, AtomClass, AtomDigit, AtomWord, AtomSpace, AtomNotSpace };

struct Atom {
  AtomKind kind = AtomByte;
  u8 byte = 0;
  int class_start = 0, class_end = 0;  // the listed bytes between the brackets
};

bool IsSpace(u8 c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
bool IsDigit(u8 c) { return c >= '0' && c <= '9'; }
bool IsWord(u8 c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

struct Matcher {
  base::Str pattern;
  base::Str text;
  int budget = kStepBudget;

  u8 P(int i) const { return u8(pattern.s[i]); }

  // Reads the atom at i; returns the index after it, or -1 for a class without its bracket.
  int ReadAtom(int i, Atom* a) const {
    u8 c = P(i);
    if (c == '.') {
      a->kind = AtomAny;
      return i + 1;
    }
    if (c == '[') {
      int j = i + 1;
      while (j < pattern.len && P(j) != ']') j += P(j) == '\\' ? 2 : 1;
      if (j >= pattern.len) return -1;
      a->kind = AtomClass;
      a->class_start = i + 1;
      a->class_end = j;
      return j + 1;
    }
    if (c == '\\') {
      if (i + 1 == pattern.len) {  // a final backslash is a backslash
        a->byte = '\\';
        return i + 1;
      }
      u8 e = P(i + 1);
      a->kind = e == 'd' ? AtomDigit : e == 'w' ? AtomWord : e == 's' ? AtomSpace : e == 'S' ? AtomNotSpace : AtomByte;
      a->byte = e;
      return i + 2;
    }
    a->byte = c;
    return i + 1;
  }

  bool Accepts(const Atom& a, u8 c) const {
    switch (a.kind) {
      case AtomByte:
        return c == a.byte;
      case AtomAny:
        return true;
      case AtomDigit:
        return IsDigit(c);
      case AtomWord:
        return IsWord(c);
      case AtomSpace:
        return IsSpace(c);
      case AtomNotSpace:
        return !IsSpace(c);
      case AtomClass:
        for (int j = a.class_start; j < a.class_end; j++) {
          if (P(j) == '\\' && j + 1 < a.class_end) j++;
          if (P(j) == c) return true;
        }
        return false;
    }
    return false;
  }

  bool At(int pp, int tp, int depth) {
    while (true) {
      if (--budget < 0) return false;
      if (pp == pattern.len) return tp == text.len;
      u8 c = P(pp);
      if (c == '^' || c == '$') {
        if (tp != (c == '^' ? 0 : text.len)) return false;
        pp++;
        continue;
      }
      if (c == '*' || c == '+' || c == '?') return false;  // a quantifier with no atom before it
      Atom a;
      int next = ReadAtom(pp, &a);
      if (next < 0) return false;
      u8 q = next < pattern.len ? P(next) : 0;
      if (q != '*' && q != '+' && q != '?') {
        if (tp >= text.len || !Accepts(a, u8(text.s[tp]))) return false;
        pp = next;
        tp++;
        continue;
      }
      return Repeat(a, q, next + 1, tp, depth);
    }
  }

  // Greedy: the most repetitions first, then one fewer at a time.
  bool Repeat(const Atom& a, u8 q, int rest, int tp, int depth) {
    if (depth >= kMaxDepth) {
      budget = -1;
      return false;
    }
    int least = q == '+' ? 1 : 0, most = q == '?' ? 1 : kMaxRepeat;
    int n = 0;
    while (n < most && tp + n < text.len && Accepts(a, u8(text.s[tp + n]))) n++;
    for (; n >= least; n--) {
      if (At(rest, tp + n, depth + 1)) return true;
      if (budget < 0) return false;
    }
    return false;
  }
};

bool Usable(base::Str s) { return s.s != nullptr || s.len == 0; }

}  // namespace

bool IndentHere(base::Str pattern, int pattern_pos, base::Str text, int text_pos) {
  if (!pattern.s || pattern.len < 0 || !Usable(text) || text.len < 0) return false;
  if (pattern_pos < 0 || pattern_pos > pattern.len || text_pos < 0 || text_pos > text.len) return false;
  Matcher m{pattern, text};
  return m.At(pattern_pos, text_pos, 0);
}

bool IndentPatternMatch(base::Str pattern, base::Str text) { return IndentPatternMatchCounted(pattern, text, nullptr); }

bool IndentPatternMatchCounted(base::Str pattern, base::Str text, int* steps) {
  if (steps) *steps = 0;
  if (!pattern.s || pattern.len < 0 || !Usable(text) || text.len < 0) return false;
  Matcher m{pattern, text};
  bool found = false;
  int last = pattern.len > 0 && pattern.s[0] == '^' ? 0 : text.len;
  for (int start = 0; start <= last && !found; start++) {
    found = m.At(0, start, 0);
    if (m.budget < 0) break;
  }
  // The depth limit spends the whole budget at once; a step count beyond it means nothing more.
  if (steps) *steps = kStepBudget - std::max(m.budget, -1);
  return found;
}

}  // namespace vorn
