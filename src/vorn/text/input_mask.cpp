// Pattern and number masks: per-character validity, whole-text validity, formatting and
// unformatting, the number normalisation of typed text and the numeric field parser. Masks
// never fail an edit themselves; formatting that meets a refused character drops the rest.

#include "vorn/text/input_mask.h"

#include <cmath>
#include <cstring>

#include "vorn/base/c_locale.h"

namespace vorn {

namespace {

// The character at i by the kit's lenient UTF-8 rule; its length is at least 1 inside the text.
u32 MaskCharAt(base::Str t, int i, int* n) {
  u32 cp = 0;
  *n = base::Utf8At(t, i, &cp);
  if (*n <= 0) *n = 1;
  return cp;
}

MaskToken MaskTokenOf(u32 cp) {
  switch (cp) {
    case '9':
      return MaskDigit;
    case 'A':
      return MaskLetter;
    case '#':
      return MaskAlphanumeric;
    case '*':
      return MaskAny;
    default:
      return MaskLiteral;
  }
}

bool MaskIsDigit(u32 c) { return c >= '0' && c <= '9'; }
bool MaskIsLetter(u32 c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether a token (with its literal) takes the character.
bool MaskTokenAccepts(MaskToken token, u32 literal, u32 c) {
  switch (token) {
    case MaskDigit:
      return MaskIsDigit(c);
    case MaskLetter:
      return MaskIsLetter(c);
    case MaskAlphanumeric:
      return MaskIsDigit(c) || MaskIsLetter(c);
    case MaskAny:
      return true;
    default:
      return c == literal;
  }
}

base::Str MaskPatternStr(const MaskPattern* mask) { return base::Str(mask->pattern, mask->patternLen); }

bool MaskIsPattern(const MaskPattern* mask) { return mask && mask->kind == MaskKindPattern; }

// Walks pattern tokens one by one.
struct MaskTokenWalk {
  base::Str pattern;
  int at = 0;
  bool Next(MaskToken* token, u32* literal) {
    if (at >= pattern.len) return false;
    int n = 0;
    u32 cp = MaskCharAt(pattern, at, &n);
    at += n;
    *token = MaskTokenOf(cp);
    *literal = cp;
    return true;
  }
};

base::Str MaskTake(base::StrBuilder* b, bool ok) {
  if (!ok) {
    b->Free();
    return base::Str();
  }
  if (b->len == 0) {
    b->Free();
    return base::StrDup(b->arena, base::Str("", 0));
  }
  return b->TakeStr();
}

bool MaskIsSeparator(const MaskPattern* mask, u32 c) {
  return mask->groupSeparator > 0 && c == u32(mask->groupSeparator);
}

bool NumberMaskIsValid(const MaskPattern* mask, base::Str text) {
  int points = 0;
  bool fraction = false;
  for (int i = 0, n = 0; i < text.len; i += n) {
    u32 c = MaskCharAt(text, i, &n);
    if (c == '.') {
      if (++points > 1) return false;
      fraction = true;
      continue;
    }
    if (MaskIsDigit(c) || MaskIsSeparator(mask, c)) continue;
    if (!fraction && i == 0 && (c == '+' || c == '-')) continue;
    return false;
  }
  return true;
}

// Number formatting, step by step: separators out, sign taken from the integer part, groups of
// three counted from the right, the fraction cut to its digit count.
bool NumberMaskApply(base::StrBuilder* out, const MaskPattern* mask, base::Str text) {
  base::StrBuilder plain;
  plain.arena = base::GetTempArena();
  bool ok = true;
  for (int i = 0, n = 0; i < text.len; i += n) {
    u32 c = MaskCharAt(text, i, &n);
    if (!MaskIsSeparator(mask, c)) ok &= plain.Append(base::Str(text.s + i, n));
  }
  base::Str p = plain.AsStr();
  const char* dot = p.len > 0 ? static_cast<const char*>(std::memchr(p.s, '.', size_t(p.len))) : nullptr;
  int intLen = dot ? int(dot - p.s) : p.len;
  int signAt = -1;
  for (int i = intLen - 1; i >= 0 && signAt < 0; i--) {
    if (p.s[i] == '+' || p.s[i] == '-') signAt = i;
  }
  if (signAt >= 0) ok &= out->AppendChar(p.s[signAt]);
  int digits = 0;
  for (int i = 0, n = 0; i < intLen; i += n) {
    MaskCharAt(base::Str(p.s, intLen), i, &n);
    if (i != signAt) digits++;
  }
  for (int i = 0, n = 0, put = 0; i < intLen; i += n) {
    MaskCharAt(base::Str(p.s, intLen), i, &n);
    if (i == signAt) continue;
    if (put > 0 && (digits - put) % 3 == 0) ok &= out->AppendUtf8(u32(mask->groupSeparator));
    ok &= out->Append(base::Str(p.s + i, n));
    put++;
  }
  if (dot && mask->fractionDigits != 0) {
    ok &= out->AppendChar('.');
    base::Str rest(dot + 1, p.len - intLen - 1);
    int kept = 0;
    for (int i = 0, n = 0; i < rest.len; i += n, kept++) {
      MaskCharAt(rest, i, &n);
      if (mask->fractionDigits > 0 && kept >= mask->fractionDigits) break;
      ok &= out->Append(base::Str(rest.s + i, n));
    }
  }
  plain.Free();
  return ok;
}

bool PatternMaskApply(base::StrBuilder* out, const MaskPattern* mask, base::Str text) {
  MaskTokenWalk walk{MaskPatternStr(mask)};
  MaskToken token;
  u32 literal = 0;
  bool ok = true;
  int at = 0;
  for (int index = 0; at < text.len && walk.Next(&token, &literal); index++) {
    int n = 0;
    u32 c = MaskCharAt(text, at, &n);
    if (token == MaskLiteral) {
      ok &= out->AppendUtf8(literal);
      if (c == literal) at += n;
      continue;
    }
    if (!MaskIsValidAt(mask, c, index)) break;
    ok &= out->Append(base::Str(text.s + at, n));
    at += n;
  }
  return ok;
}

}  // namespace

MaskPattern MaskPatternNew(base::Str pattern) {
  MaskPattern m;
  m.kind = MaskKindPattern;
  base::Str copy = base::StrDup(pattern.s ? pattern : base::Str("", 0));
  m.pattern = copy.s;
  m.patternLen = copy.s ? copy.len : 0;
  return m;
}

MaskPattern MaskPatternNumber(i32 groupSeparator) {
  MaskPattern m;
  m.kind = MaskKindNumber;
  m.groupSeparator = groupSeparator;
  return m;
}

void MaskPatternFree(MaskPattern* mask) {
  if (!mask) return;
  if (mask->pattern) base::StrFree(base::Str(mask->pattern, mask->patternLen));
  mask->pattern = nullptr;
  mask->patternLen = 0;
  mask->kind = MaskKindNone;
}

bool MaskTokenAt(const MaskPattern* mask, int index, MaskToken* token, u32* literal) {
  if (index < 0 || !MaskIsPattern(mask)) return false;
  MaskTokenWalk walk{MaskPatternStr(mask)};
  MaskToken t = MaskLiteral;
  u32 lit = 0;
  for (int i = 0; i <= index; i++) {
    if (!walk.Next(&t, &lit)) return false;
  }
  if (token) *token = t;
  if (literal) *literal = t == MaskLiteral ? lit : 0;
  return true;
}

bool MaskIsValidAt(const MaskPattern* mask, u32 ch, int index) {
  if (!MaskIsPattern(mask) || mask->patternLen <= 0) return true;
  MaskToken token;
  u32 literal = 0;
  if (!MaskTokenAt(mask, index, &token, &literal)) return false;
  if (token != MaskLiteral || ch == literal) return MaskTokenAccepts(token, literal, ch);
  // A character typed where a literal stands is taken when it fits the token after it.
  if (!MaskTokenAt(mask, index + 1, &token, &literal)) return false;
  return MaskTokenAccepts(token, literal, ch);
}

bool MaskIsValid(const MaskPattern* mask, base::Str text) {
  if (!mask || !text.s || text.len <= 0) return true;
  if (mask->kind == MaskKindNumber) return NumberMaskIsValid(mask, text);
  if (mask->kind != MaskKindPattern || mask->patternLen <= 0) return true;
  MaskTokenWalk walk{MaskPatternStr(mask)};
  MaskToken token;
  u32 literal = 0;
  int at = 0;
  while (at < text.len && walk.Next(&token, &literal)) {
    int n = 0;
    u32 c = MaskCharAt(text, at, &n);
    if (MaskTokenAccepts(token, literal, c)) at += n;
  }
  return at >= text.len;
}

bool MaskApplyInto(base::StrBuilder* out, const MaskPattern* mask, base::Str text) {
  if (!text.s || text.len <= 0) return true;
  if (mask && mask->kind == MaskKindNumber && mask->groupSeparator > 0) return NumberMaskApply(out, mask, text);
  if (MaskIsPattern(mask) && mask->patternLen > 0) return PatternMaskApply(out, mask, text);
  return out->Append(text);
}

base::Str MaskApply(base::Arena* arena, const MaskPattern* mask, base::Str text) {
  base::StrBuilder b;
  b.arena = arena;
  bool ok = MaskApplyInto(&b, mask, text);
  return MaskTake(&b, ok);
}

base::Str MaskUnapply(base::Arena* arena, const MaskPattern* mask, base::Str text) {
  base::StrBuilder b;
  b.arena = arena;
  bool ok = true;
  if (text.s && text.len > 0 && MaskIsPattern(mask)) {
    MaskTokenWalk walk{MaskPatternStr(mask)};
    MaskToken token;
    u32 literal = 0;
    for (int i = 0, n = 0; i < text.len && walk.Next(&token, &literal); i += n) {
      MaskCharAt(text, i, &n);
      if (token != MaskLiteral) ok &= b.Append(base::Str(text.s + i, n));
    }
  } else if (text.s && text.len > 0 && mask && mask->kind == MaskKindNumber && mask->groupSeparator > 0) {
    bool point = false;
    for (int i = 0, n = 0; i < text.len; i += n) {
      u32 c = MaskCharAt(text, i, &n);
      point |= c == '.';
      if (!MaskIsSeparator(mask, c)) ok &= b.Append(base::Str(text.s + i, n));
    }
    while (point && b.len > 0 && b.LastChar() == '0') b.RemoveLast();
  } else {
    ok = b.Append(text);
  }
  return MaskTake(&b, ok);
}

base::Str NormalizeNumberInput(base::Arena* arena, base::Str text) {
  base::StrBuilder b;
  b.arena = arena;
  bool ok = true;
  for (int i = 0, n = 0; text.s && i < text.len; i += n) {
    u32 c = MaskCharAt(text, i, &n);
    char ascii = 0;
    if (c == 0x2212 || c == 0xFF0D) ascii = '-';
    else if (c == 0x3002 || c == 0xFF0E) ascii = '.';
    else if (c == 0xFF0B) ascii = '+';
    else if (c == 0xFF0C) ascii = ',';
    else if (c >= 0xFF10 && c <= 0xFF19) ascii = char('0' + (c - 0xFF10));
    ok &= ascii ? b.AppendChar(ascii) : b.Append(base::Str(text.s + i, n));
  }
  return MaskTake(&b, ok);
}

bool NumberParseValue(base::Str text, f64* value) {
  if (!text.s || text.len <= 0) return false;
  base::Arena* temp = base::GetTempArena();
  if (!temp) return false;
  u64 mark = base::ArenaUsed(temp);
  // At most 127 bytes reach the C library: a field's text may be arbitrarily long.
  base::Str copy = base::StrDupTemp(text.s, text.len < 127 ? text.len : 127);
  bool ok = false;
  if (copy.s) {
    char* end = copy.s;
    f64 v = base::StrToDoubleC(copy.s, &end);
    ok = end != copy.s && std::isfinite(v);
    for (const char* p = end; ok && p < copy.s + copy.len; p++) ok = *p && std::strchr(" \t\n\v\f\r", *p) != nullptr;
    if (ok && value) *value = v;
  }
  temp->PopTo(mark);
  return ok;
}

}  // namespace vorn
