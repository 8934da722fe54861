// The system's printf: a format is parsed into at most 32 pieces on the stack, checked
// against typed arguments (every index up to the highest used must be used, each conversion
// accepts only certain argument kinds), then evaluated into a builder in the temp arena.
// Any error gives the null Str. Integer conversions hand printf a value of exactly the type
// the rebuilt conversion reads, so no call relies on varargs width mismatches.
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"

namespace base {

// --- Parsing ---

// Reads decimal digits at *pos into *out; false when the number does not fit in an int.
static bool ParseDecimal(const char* f, int len, int* pos, int* out) {
  int64_t v = 0;
  while (*pos < len && f[*pos] >= '0' && f[*pos] <= '9') {
    v = v * 10 + (f[*pos] - '0');
    if (v > 2147483647) return false;
    (*pos)++;
  }
  *out = (int)v;
  return true;
}

static bool IsFlag(char c) { return c == ' ' || c == '#' || c == '+' || c == '-' || c == '0'; }

// Length modifiers only decide the integer width: "ll", "I64", "I", "j", "z" and "t" mean
// 64 bits; "I32", "l", "h", "hh", "L" and "w" mean 32 (so "l" is 32 bits wide). Returns the
// bits and moves *pos past the modifier; 32 with *pos unchanged when there is none.
static int ParseLengthModifier(const char* f, int len, int* pos) {
  int p = *pos;
  auto next = [&](char c) { return p + 1 < len && f[p + 1] == c; };
  int bits = 32;
  int n = 0;
  switch (p < len ? f[p] : 0) {
    case 'l':
      n = next('l') ? 2 : 1;
      bits = n == 2 ? 64 : 32;
      break;
    case 'h':
      n = next('h') ? 2 : 1;
      break;
    case 'I':
      if (next('6') && p + 2 < len && f[p + 2] == '4') n = 3, bits = 64;
      else if (next('3') && p + 2 < len && f[p + 2] == '2') n = 3;
      else n = 1, bits = 64;
      break;
    case 'j':
    case 'z':
    case 't':
      n = 1;
      bits = 64;
      break;
    case 'L':
    case 'w':
      n = 1;
      break;
    default:
      break;
  }
  *pos = p + n;
  return bits;
}

// The class of a conversion character; FmtClassBad when it is not one.
static int ClassOfConversion(char c) {
  switch (c) {
    case 'd':
    case 'i':
    case 'u':
    case 'o':
    case 'x':
    case 'X':
      return FmtClassInt;
    case 'c':
      return FmtClassChar;
    case 'p':
      return FmtClassPointer;
    case 's':
    case 'S':
      return FmtClassString;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      return FmtClassFloat;
    case 'v':
      return FmtClassValue;
    default:
      return FmtClassBad;
  }
}

static bool AddPiece(Fmt& f, const FmtPiece& p) {
  if (f.pieceCount >= kFmtMaxPieces) return false;
  f.pieces[f.pieceCount++] = p;
  return true;
}

// "%{}" or "%{N}", with *pos just past the '{'.
static bool ParseBraced(Fmt& f, int* pos, FmtPiece* p) {
  int start = *pos;
  int index = 0;
  if (!ParseDecimal(f.text, f.len, pos, &index)) return false;
  if (*pos >= f.len || f.text[*pos] != '}') return false;
  bool explicitIndex = *pos > start;
  (*pos)++;
  p->kind = FmtClassValue;
  p->conv = 'v';
  p->argIndex = explicitIndex ? index : f.nextArg++;
  return true;
}

// A printf-style conversion, with *pos just past the '%'.
static bool ParseConversion(Fmt& f, int* pos, FmtPiece* p) {
  const char* t = f.text;
  p->specOff = *pos;
  for (; *pos < f.len && IsFlag(t[*pos]); (*pos)++) {
    if (t[*pos] == '-') p->leftJustify = true;
  }
  if (!ParseDecimal(t, f.len, pos, &p->width)) return false;
  if (*pos < f.len && t[*pos] == '.') {
    (*pos)++;
    if (!ParseDecimal(t, f.len, pos, &p->precision)) return false;  // a lone '.' is 0
  }
  p->specLen = *pos - p->specOff;
  p->bits = ParseLengthModifier(t, f.len, pos);
  if (*pos >= f.len) return false;
  p->conv = t[(*pos)++];
  p->kind = ClassOfConversion(p->conv);
  if (p->kind == FmtClassBad) return false;
  p->argIndex = f.nextArg++;
  return true;
}

static FmtPiece LiteralPiece(int off, int len) {
  FmtPiece p = {};
  p.kind = FmtClassLiteral;
  p.argIndex = -1;
  p.litOff = off;
  p.litLen = len;
  return p;
}

bool FmtParse(Fmt& f) {
  int pos = 0;
  int litStart = 0;
  while (pos < f.len) {
    const char* pct = (const char*)memchr(f.text + pos, '%', (size_t)(f.len - pos));
    if (!pct) {
      pos = f.len;
      break;
    }
    pos = (int)(pct - f.text);
    if (pos > litStart && !AddPiece(f, LiteralPiece(litStart, pos - litStart))) return false;
    if (pos + 1 < f.len && f.text[pos + 1] == '%') {
      litStart = pos + 1;  // the second '%' opens the next literal run
      pos += 2;
      continue;
    }
    FmtPiece p = {};
    p.precision = -1;
    pos++;
    bool braced = pos < f.len && f.text[pos] == '{';
    if (braced) pos++;
    bool ok = braced ? ParseBraced(f, &pos, &p) : ParseConversion(f, &pos, &p);
    if (!ok || !AddPiece(f, p)) return false;
    litStart = pos;
  }
  if (pos > litStart && !AddPiece(f, LiteralPiece(litStart, pos - litStart))) return false;
  return true;
}

// Every index from 0 to the highest one referenced must be referenced at least once.
bool FmtArgsHaveNoGap(const Fmt& f) {
  bool used[kFmtMaxPieces] = {};
  int highest = -1;
  for (int i = 0; i < f.pieceCount; i++) {
    int idx = f.pieces[i].argIndex;
    if (idx < 0) continue;
    // With at most 32 conversions, an index of 32 or more always leaves a gap below it.
    if (idx >= kFmtMaxPieces) return false;
    used[idx] = true;
    if (idx > highest) highest = idx;
  }
  for (int i = 0; i <= highest; i++) {
    if (!used[i]) return false;
  }
  return true;
}

// --- Evaluation ---

bool appendConv(Fmt& f, const char* cfmt, ...) {
  va_list ap;
  va_start(ap, cfmt);
  int n = vsnprintf(f.scratch, sizeof f.scratch, cfmt, ap);
  va_end(ap);
  if (n < 0) return false;
  if (n < (int)sizeof f.scratch) return f.out.Append(Str{f.scratch, n});
  // Too long for the scratch buffer: format again straight into the builder.
  if ((int64_t)f.out.len + n > 2147483646 || !f.out.Reserve(f.out.len + n)) return false;
  va_start(ap, cfmt);
  int again = vsnprintf(f.out.els + f.out.len, (size_t)n + 1, cfmt, ap);
  va_end(ap);
  if (again != n) {
    f.out.els[f.out.len] = 0;
    return false;
  }
  f.out.len += n;
  return true;
}

static bool KindAccepted(int pieceKind, uint8_t argKind) {
  switch (pieceKind) {
    case FmtClassChar:
    case FmtClassInt:
    case FmtClassPointer:
      return argKind == FmtKindChar || argKind == FmtKindInt || argKind == FmtKindPointer;
    case FmtClassFloat:
      return argKind == FmtKindFloat || argKind == FmtKindDouble;
    case FmtClassString:
      return argKind == FmtKindStr;
    case FmtClassValue:
      return argKind <= FmtKindStr || argKind == FmtKindNone;
    default:
      return false;
  }
}

// The integer value of a char, integer or pointer argument.
static int64_t IntegerOf(const FmtArg& a) {
  if (a.kind == FmtKindChar) return a.c;
  if (a.kind == FmtKindPointer) return (int64_t)(uintptr_t)a.p;
  return a.i;
}

static double DoubleOf(const FmtArg& a) { return a.kind == FmtKindFloat ? (double)a.f : a.d; }

static bool AppendPadded(Fmt& f, const FmtPiece& p, Str s) {
  if (!s.s || s.len < 0) s = Str();  // a negative length is never valid: nothing to print
  if (p.precision >= 0 && p.precision < s.len) s.len = p.precision;
  int pad = p.width > s.len ? p.width - s.len : 0;
  for (int i = 0; !p.leftJustify && i < pad; i++) {
    if (!f.out.AppendChar(' ')) return false;
  }
  if (!f.out.Append(s)) return false;
  for (int i = 0; p.leftJustify && i < pad; i++) {
    if (!f.out.AppendChar(' ')) return false;
  }
  return true;
}

// Decimal digits of a magnitude with an optional minus sign, without a trip through printf:
// plain %d, %u and %{} of integers are the most common conversions by far.
static bool AppendDecimal(Fmt& f, uint64 magnitude, bool negative) {
  char buf[kDecimalRoom];
  char* start = DecimalBefore(buf + sizeof buf, magnitude, negative);
  return f.out.Append(Str(start, (int)(buf + sizeof buf - start)));
}

static bool AppendSigned(Fmt& f, int64 v) {
  // The magnitude is taken in unsigned arithmetic, so the most negative value needs no care.
  uint64 u = (uint64)v;
  return v < 0 ? AppendDecimal(f, ~u + 1, true) : AppendDecimal(f, u, false);
}

static bool AppendValue(Fmt& f, const FmtArg& a) {
  switch (a.kind) {
    case FmtKindChar:
      return f.out.AppendChar(a.c);
    case FmtKindInt:
      return AppendSigned(f, a.i);
    case FmtKindPointer:
      return appendConv(f, "%p", a.p);
    case FmtKindFloat:
      return appendConv(f, "%G", (double)a.f);
    case FmtKindDouble:
      return appendConv(f, "%G", a.d);
    case FmtKindStr:
      return f.out.Append(Str(a.str.s, a.str.len));
    default:
      return true;  // kind none prints nothing
  }
}

// Rebuilds "%<flags width precision>[ll]<conv>" for the C library.
static void BuildCFormat(const Fmt& f, const FmtPiece& p, char* out, bool wide) {
  int n = 0;
  out[n++] = '%';
  memcpy(out + n, f.text + p.specOff, (size_t)p.specLen);
  n += p.specLen;
  if (wide) {
    out[n++] = 'l';
    out[n++] = 'l';
  }
  out[n++] = p.conv == 'i' ? 'd' : p.conv;
  out[n] = 0;
}

static bool AppendNumber(Fmt& f, const FmtPiece& p, const FmtArg& a) {
  // The flags-width-precision text is at most the whole format; keep it off the heap.
  char small[64];
  char* cfmt = small;
  Str big = {};
  if (p.specLen + 5 > (int)sizeof small) {
    big = AllocStrTemp(p.specLen + 5);
    if (!big.s) return false;
    cfmt = big.s;
  }
  if (p.kind == FmtClassFloat) {
    BuildCFormat(f, p, cfmt, false);
    return appendConv(f, cfmt, DoubleOf(a));
  }
  int64_t v = IntegerOf(a);
  bool isInt = p.kind == FmtClassInt;
  bool wide = isInt && p.bits == 64;
  if (p.specLen == 0 && (p.conv == 'd' || p.conv == 'i')) {
    return AppendSigned(f, wide ? v : (int64)(int32)v);
  }
  if (p.specLen == 0 && p.conv == 'u') {
    return AppendDecimal(f, wide ? (uint64)v : (uint64)(uint32)v, false);
  }
  BuildCFormat(f, p, cfmt, wide);
  if (wide) return appendConv(f, cfmt, (long long)v);
  // 32-bit conversions print the low 32 bits (conversion to a narrower type is modular).
  bool isSigned = p.conv == 'd' || p.conv == 'i' || p.conv == 'c';
  if (isSigned) return appendConv(f, cfmt, (int)(int32_t)v);
  return appendConv(f, cfmt, (unsigned)(uint32_t)v);
}

static bool EvalPiece(Fmt& f, const FmtPiece& p, const FmtArg** args, int count) {
  if (p.kind == FmtClassLiteral) return f.out.Append(Str{(char*)f.text + p.litOff, p.litLen});
  if (p.argIndex >= count || !args[p.argIndex]) return false;
  const FmtArg& a = *args[p.argIndex];
  if (!KindAccepted(p.kind, a.kind)) return false;
  switch (p.kind) {
    case FmtClassValue:
      return AppendValue(f, a);
    case FmtClassString:
      return AppendPadded(f, p, Str(a.str.s, a.str.len));
    case FmtClassPointer:
      return appendConv(f, "%p", (void*)(uintptr_t)IntegerOf(a));
    default:
      return AppendNumber(f, p, a);
  }
}

bool Fmt::Eval(const FmtArg** args, int count) {
  for (int i = 0; i < pieceCount; i++) {
    if (!EvalPiece(*this, pieces[i], args, count)) return false;
  }
  return true;
}

// --- Entry point ---

// A format without conversions and without arguments is copied as it is; an empty one
// gives an empty but non-null Str.
static Str CopyPlainTemp(const char* fmt, int n) {
  Arena* temp = GetTempArena();
  char* p = temp ? (char*)temp->Push((u64)n + 1, 1, false) : nullptr;
  if (!p) return {};
  memcpy(p, fmt, (size_t)n);
  p[n] = 0;
  return Str(p, n);
}

Str FormatTempArgs(const char* fmt, const FmtArg** args, int count) {
  if (!args) count = 0;
  while (count > 0 && (!args[count - 1] || args[count - 1]->kind == FmtKindNone)) count--;
  if (!fmt) return {};
  size_t n = strlen(fmt);
  if (n > 2147483646) return {};
  if (count == 0 && !memchr(fmt, '%', n)) return CopyPlainTemp(fmt, (int)n);
  Fmt f;
  f.text = fmt;
  f.len = (int)n;
  f.out.arena = GetTempArena();
  if (!f.out.arena) return {};
  u64 start = ArenaUsed(f.out.arena);
  f.ok = FmtParse(f) && FmtArgsHaveNoGap(f) && f.out.Reserve(f.len + 32) && f.Eval(args, count);
  if (!f.ok || f.out.len == 0) {
    f.out.arena->PopTo(start);  // a failed format leaves nothing behind
    return {};
  }
  // The builder already lives in the temp arena: its buffer is the result, NUL included.
  return f.out.AsStr();
}

}  // namespace base
