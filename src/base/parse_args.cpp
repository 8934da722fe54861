// Format-driven parsing of strings. Owns the format walk and one reader per conversion.
// Invariants: a reader stores into its destination only after it succeeded, so a failing
// conversion leaves its destination as it was; input is consumed only by successful steps;
// floats are read in the C locale, whatever locale the desktop toolkit installed.
#include "base/parse_args.h"

#include <stdlib.h>
#include <string.h>

#include "base/encodings.h"
#include "base/soft_check.h"
#include "base/str_util.h"
#include "vorn/base/c_locale.h"

namespace {

struct Parser {
  const char* in;  // unread input
  int left;        // its length
  const str::ParseArg* args;
  int nArgs;
  int next;  // index of the next ParseArg
};

void Advance(Parser& p, int n) {
  p.in += n;
  p.left -= n;
}

// The next destination, when it exists and its kind can hold the conversion's value; a
// mismatch would write a value of one size into a destination of another.
void* TakeDest(Parser& p, char conv) {
  if (ReportIf(!p.args || p.next >= p.nArgs)) return nullptr;
  const str::ParseArg& a = p.args[p.next++];
  uint8_t want = 0;
  if (conv == 'd' || conv == 'u' || conv == 'x') want = str::kParseInt;
  if (conv == 'f' || conv == 'g') want = str::kParseFloat;
  if (conv == 'c') want = str::kParseChar;
  if (ReportIf(want != 0 && a.kind != want)) return nullptr;
  if (ReportIf(!a.dest)) return nullptr;
  return a.dest;
}

bool IsDigitOf(char c, bool hex) {
  if (c >= '0' && c <= '9') return true;
  return hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// Reads a 'd', 'u' or 'x' number from s[0, n): leading whitespace, a sign for 'd', "0x" for
// 'x'. Accumulates in 64 bits without overflow check. Returns the bytes read, 0 on failure.
int ReadNumber(const char* s, int n, char conv, int* value) {
  int i = 0;
  while (i < n && str::IsWs(s[i])) i++;
  bool negative = false;
  if (conv == 'd' && i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  bool hex = conv == 'x';
  if (hex && n - i >= 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) i += 2;
  int first = i;
  uint64_t v = 0;
  for (; i < n && IsDigitOf(s[i], hex); i++) v = v * (hex ? 16 : 10) + (uint64_t)DigitValue(s[i]);
  if (i == first) return 0;
  if (negative) v = 0 - v;
  *value = (int)(uint32_t)v;  // the low 32 bits
  return i;
}

bool ParseNumber(Parser& p, char conv) {
  int value = 0;
  int used = ReadNumber(p.in, p.left, conv, &value);
  if (used == 0) return false;
  int* dest = (int*)TakeDest(p, conv);
  if (!dest) return false;
  *dest = value;
  Advance(p, used);
  return true;
}

// A width-limited number such as %2d: the first width characters (at most 15 looked at) must
// be one number with nothing after it. *f points at the first digit of the width.
bool ParseWidthNumber(Parser& p, const char*& f) {
  int width = 0;
  while (*f >= '0' && *f <= '9') {
    if (width < 1000000) width = width * 10 + (*f - '0');
    f++;
  }
  char conv = *f;
  if (conv != 'd' && conv != 'u' && conv != 'x') return false;
  if (width <= 0 || p.left < width) return false;
  int look = width < 15 ? width : 15;
  int value = 0;
  if (ReadNumber(p.in, look, conv, &value) != look) return false;
  int* dest = (int*)TakeDest(p, conv);
  if (!dest) return false;
  *dest = value;
  Advance(p, width);
  return true;
}

bool ParseFloat(Parser& p, char conv) {
  if (p.left <= 0) return false;
  base::Arena* temp = base::GetTempArena();
  uint64_t mark = base::ArenaUsed(temp);
  base::Str copy = base::StrDupTemp(base::Str(p.in, p.left));  // strtod needs a NUL
  int used = 0;
  double v = 0;
  if (copy.s) {
    char* end = copy.s;
    v = base::StrToDoubleC(copy.s, &end);
    used = (int)(end - copy.s);
  }
  temp->PopTo(mark);
  if (used <= 0) return false;
  float* dest = (float*)TakeDest(p, conv);
  if (!dest) return false;
  *dest = (float)v;
  Advance(p, used);
  return true;
}

bool ParseChar(Parser& p) {
  if (p.left <= 0) return false;
  char* dest = (char*)TakeDest(p, 'c');
  if (!dest) return false;
  *dest = p.in[0];
  Advance(p, 1);
  return true;
}

// %s: up to the next format character when one follows (left for it to match), else the
// whole rest; never empty.
bool ParseString(Parser& p, char delimiter) {
  int n = p.left;
  if (delimiter != 0) {
    const void* at = p.left > 0 ? memchr(p.in, delimiter, (size_t)p.left) : nullptr;
    if (!at) return false;
    n = (int)((const char*)at - p.in);
  }
  if (n <= 0) return false;
  if (ReportIf(!p.args || p.next >= p.nArgs || !p.args[p.next].dest)) return false;
  const str::ParseArg& a = p.args[p.next];
  base::Str text(p.in, n);
  if (a.kind == str::kParseWStr) {
    WStr w = ToWStrTemp(text);
    if (!w.s) return false;
    *(WStr*)a.dest = w;
  } else {
    base::Str copy = base::StrDupTemp(text);
    if (!copy.s) return false;
    *(base::Str*)a.dest = copy;
  }
  p.next++;
  Advance(p, n);
  return true;
}

bool ParseLiteral(Parser& p, char c) {
  if (p.left <= 0 || p.in[0] != c) return false;
  Advance(p, 1);
  return true;
}

// One conversion after '%'; f points at the conversion character and is left on its last
// character.
bool ParseConversion(Parser& p, const char*& f) {
  char c = *f;
  switch (c) {
    case 'd':
    case 'u':
    case 'x':
      return ParseNumber(p, c);
    case 'f':
    case 'g':
      return ParseFloat(p, c);
    case 'c':
      return ParseChar(p);
    case 's':
    case 'S':
      return ParseString(p, f[1]);
    case '%':
      return ParseLiteral(p, '%');
    case ' ':
      if (p.left <= 0 || !str::IsWs(p.in[0])) return false;
      Advance(p, 1);
      return true;
    case '_':
      while (p.left > 0 && str::IsWs(p.in[0])) Advance(p, 1);
      return true;
    case '?':
      if (f[1] == 0) return false;
      f++;
      if (p.left > 0 && p.in[0] == *f) Advance(p, 1);
      return true;
    case '$':
      return p.left == 0;
    default:
      if (c >= '0' && c <= '9') return ParseWidthNumber(p, f);
      return false;  // an unknown conversion, or '%' at the end of the format
  }
}

}  // namespace

base::Str str::ParseArgs(base::Str input, const char* format, const ParseArg* args, int nArgs) {
  if (!format || !input.s || input.len < 0) return base::Str{};
  Parser p{input.s, input.len, args, nArgs, 0};
  for (const char* f = format; *f; f++) {
    bool ok = *f == '%' ? ParseConversion(p, ++f) : ParseLiteral(p, *f);
    if (!ok) return base::Str{};
  }
  return base::Str(p.in, p.left);
}
