// The small regular-expression subset of a language's indentation rules. A pattern is compiled
// into at most 64 items (a byte test with a repetition range, or the end anchor) and matched
// greedily with backtracking over bytes. Every attempt costs a step from one budget, so a
// pattern written by a plug-in cannot stall Enter on a long line: once the budget is spent the
// answer is "no match".

#include <cstring>

#include "vorn/text/input_editing.h"

namespace vorn {

namespace {

constexpr int kMaxItems = 64;
constexpr int kMaxRepeat = 1023;
// Enough for any sane rule on a line of a few thousand bytes; a runaway pattern stops here.
constexpr int kStepBudget = 200000;

struct Item {
  u8 set[32];        // the bytes this item accepts, one bit each
  bool end = false;  // "$": matches only at the end of the text
  int min = 1, max = 1;
};

struct Compiled {
  Item items[kMaxItems];
  int count = 0;
  bool anchored = false;
  bool ok = true;
};

void Add(Item* it, int c) { it->set[u8(c) >> 3] |= u8(1u << (u8(c) & 7)); }
bool Has(const Item& it, u8 c) { return (it.set[c >> 3] >> (c & 7)) & 1; }
void AddRange(Item* it, int a, int b) {
  for (int c = a; c <= b; c++) Add(it, c);
}

void Invert(Item* it) {
  for (u8& b : it->set) b = u8(~b);
}

// A backslash class or an escaped literal.
void AddEscape(Item* it, char e) {
  switch (e) {
    case 's':
    case 'S':
      for (char c : {' ', '\t', '\n', '\r', '\f', '\v'}) Add(it, c);
      break;
    case 'd':
    case 'D':
      AddRange(it, '0', '9');
      break;
    case 'w':
    case 'W':
      AddRange(it, '0', '9'), AddRange(it, 'a', 'z'), AddRange(it, 'A', 'Z'), Add(it, '_');
      break;
    case 't':
      Add(it, '\t');
      return;
    case 'n':
      Add(it, '\n');
      return;
    case 'r':
      Add(it, '\r');
      return;
    default:
      Add(it, e);
      return;
  }
  if (e == 'S' || e == 'D' || e == 'W') Invert(it);
}

// A bracket class from just after "["; returns the index after "]", or -1 when unterminated.
int ParseClass(base::Str p, int i, Item* it) {
  bool negate = i < p.len && p.s[i] == '^';
  if (negate) i++;
  bool first = true;
  while (i < p.len && (p.s[i] != ']' || first)) {
    first = false;
    if (p.s[i] == '\\' && i + 1 < p.len) {
      AddEscape(it, p.s[i + 1]);
      i += 2;
    } else if (i + 2 < p.len && p.s[i + 1] == '-' && p.s[i + 2] != ']') {
      AddRange(it, u8(p.s[i]), u8(p.s[i + 2]));
      i += 3;
    } else {
      Add(it, p.s[i++]);
    }
  }
  if (i >= p.len) return -1;
  if (negate) Invert(it);
  return i + 1;
}

// The quantifier after an item; returns the index after it.
int ParseQuantifier(base::Str p, int i, Item* it) {
  if (i >= p.len) return i;
  switch (p.s[i]) {
    case '*':
      it->min = 0, it->max = kMaxRepeat;
      return i + 1;
    case '+':
      it->min = 1, it->max = kMaxRepeat;
      return i + 1;
    case '?':
      it->min = 0, it->max = 1;
      return i + 1;
    default:
      return i;
  }
}

Compiled Compile(base::Str p) {
  Compiled c;
  int i = 0;
  if (p.len > 0 && p.s[0] == '^') c.anchored = true, i = 1;
  while (i < p.len && c.ok) {
    if (c.count == kMaxItems) {
      c.ok = false;
      break;
    }
    Item& it = c.items[c.count++];
    std::memset(it.set, 0, sizeof it.set);
    char ch = p.s[i];
    if (ch == '$') {
      it.end = true;
      i++;
      continue;
    }
    if (ch == '.') {
      std::memset(it.set, 0xff, sizeof it.set);
      i++;
    } else if (ch == '[') {
      i = ParseClass(p, i + 1, &it);
      c.ok = i >= 0;
    } else if (ch == '\\' && i + 1 < p.len) {
      AddEscape(&it, p.s[i + 1]);
      i += 2;
    } else {
      Add(&it, ch);
      i++;
    }
    if (c.ok) i = ParseQuantifier(p, i, &it);
  }
  return c;
}

struct Matcher {
  const Compiled& c;
  base::Str text;
  int budget = kStepBudget;

  bool At(int item, int pos) {
    if (--budget < 0) return false;
    if (item == c.count) return true;
    const Item& it = c.items[item];
    if (it.end) return pos == text.len && At(item + 1, pos);
    int n = 0;
    while (n < it.max && pos + n < text.len && Has(it, u8(text.s[pos + n]))) n++;
    for (; n >= it.min; n--) {
      if (At(item + 1, pos + n)) return true;
      if (budget < 0) return false;
    }
    return false;
  }
};

}  // namespace

bool IndentHere(base::Str pattern, base::Str text, int start) {
  if (!pattern.s || start < 0 || start > text.len) return false;
  Compiled c = Compile(pattern);
  if (!c.ok || (c.anchored && start != 0)) return false;
  Matcher m{c, text};
  return m.At(0, start);
}

bool IndentPatternFinds(base::Str pattern, base::Str text) {
  if (!pattern.s || pattern.len == 0) return false;
  Compiled c = Compile(pattern);
  if (!c.ok) return false;
  Matcher m{c, text};
  for (int start = 0; start <= (c.anchored ? 0 : text.len); start++) {
    if (m.At(0, start)) return true;
    if (m.budget < 0) return false;
  }
  return false;
}

}  // namespace vorn
