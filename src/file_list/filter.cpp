// The filter languages and the filter field's accessors.
//
// The file filter is read term by term over the text's first 64 blank-separated tokens. A clause
// may be written in one token (":size>1mb") or spread over several (":size > 1 mb"): whenever the
// clause needs its next part and the current token is used up, reading moves to the next token.
// Text that follows a clause inside its token is read as the next term (":size>1mb:r" is a size
// bound and recursion), while ":r", ":flat" and ":type" count only as the whole rest of a token
// (":r:flat" is one word). A clause that cannot be read drops the token that named it and
// reading resumes at the token after that one.
//
// Sizes are whole byte counts: the integer part of a number is kept exactly (a double would lose
// bytes above 2^53), the fraction is scaled and rounded half up. A value beyond the signed 64-bit
// range drops its clause rather than wrapping into a small or negative bound. Ages and dates are
// file times (100-ns ticks since 1601); dates are local times through the C library under TZ.

#include "file_list/filter.h"

#include <cmath>
#include <cstring>
#include <ctime>

#include "base/str_util.h"
#include "file_list/directory_scan.h"
#include "file_list/file_list.h"
#include "file_list/file_list_sort.h"
#include "file_list/path_names.h"
#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_selection.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace {

constexpr int kFltMaxTokens = 64;
constexpr int kFltMaxWords = 32;
constexpr int kFltWordBytes = 127;
constexpr i64 kFltTicksPerSecond = 10000000;
constexpr i64 kFltUnixEpochTicks = 116444736000000000;  // 1970-01-01 in ticks since 1601
constexpr double kFltTicksPerDay = 864000000000.0;
constexpr i64 kFltKb = 1024;
constexpr i64 kFltMb = 1048576;
constexpr i64 kFltGb = 1073741824;

// Operators as ParseSizeOp numbers them.
constexpr int kFltGt = 1;
constexpr int kFltGe = 2;
constexpr int kFltLt = 3;
constexpr int kFltLe = 4;
constexpr int kFltEq = 5;

bool FltIsDigit(char c) { return c >= '0' && c <= '9'; }
bool FltIsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Splits at AsciiIsSpace into at most max tokens; the count.
int FltSplit(base::Str text, base::Str* tokens, int max) {
  int n = 0;
  int i = 0;
  while (text.s && i < text.len && n < max) {
    while (i < text.len && AsciiIsSpace(text.s[i])) i++;
    int start = i;
    while (i < text.len && !AsciiIsSpace(text.s[i])) i++;
    if (i > start) tokens[n++] = base::Str(text.s + start, i - start);
  }
  return n;
}

// A number: digits and ',' (at least one digit; commas skipped), then optionally '.' and digits.
struct FltNumber {
  u64 whole = 0;          // the integer part, exact unless overflow
  bool overflow = false;  // the integer part does not fit 64 bits
  double fraction = 0;    // 0 <= fraction < 1
  double value = 0;       // the whole number as a double
};

// Reads a number at the start of s; the bytes taken, 0 when there is none.
int FltReadNumber(base::Str s, FltNumber* out) {
  FltNumber n;
  int i = 0;
  bool digit = false;
  while (i < s.len && (FltIsDigit(s.s[i]) || s.s[i] == ',')) {
    if (s.s[i] != ',') {
      u32 d = (u32)(s.s[i] - '0');
      digit = true;
      if (__builtin_mul_overflow(n.whole, (u64)10, &n.whole) || __builtin_add_overflow(n.whole, (u64)d, &n.whole)) {
        n.overflow = true;
      }
      n.value = n.value * 10 + d;
    }
    i++;
  }
  if (!digit) return 0;
  if (i + 1 < s.len && s.s[i] == '.' && FltIsDigit(s.s[i + 1])) {
    i++;
    double scale = 0.1;
    while (i < s.len && FltIsDigit(s.s[i])) {
      n.fraction += (s.s[i] - '0') * scale;
      scale /= 10;
      i++;
    }
    if (n.fraction >= 1) n.fraction = std::nextafter(1.0, 0.0);
    n.value += n.fraction;
  }
  *out = n;
  return i;
}

// The multiplier of a size unit at the start of s ("kb", "mb", "gb", else "b"); 0 when none.
i64 FltSizeUnit(base::Str s, int* length) {
  *length = 0;
  if (s.len >= 2 && FoldAscii(s.s[1]) == 'b') {
    char c = FoldAscii(s.s[0]);
    i64 mult = c == 'k' ? kFltKb : c == 'm' ? kFltMb : c == 'g' ? kFltGb : 0;
    if (mult) {
      *length = 2;
      return mult;
    }
  }
  if (s.len >= 1 && FoldAscii(s.s[0]) == 'b') {
    *length = 1;
    return 1;
  }
  return 0;
}

// number × multiplier rounded half up to whole bytes; false when it leaves the i64 range.
bool FltBytes(const FltNumber& n, i64 mult, i64* out) {
  if (n.overflow) return false;
  u64 bytes = 0;
  if (__builtin_mul_overflow(n.whole, (u64)mult, &bytes)) return false;
  u64 part = (u64)std::floor(n.fraction * (double)mult + 0.5);
  if (__builtin_add_overflow(bytes, part, &bytes) || bytes > (u64)INT64_MAX) return false;
  *out = (i64)bytes;
  return true;
}

struct FltUnit {
  const char* name;
  int days;
};

// Longer spellings first, so "m" and "mo" both end up months and "week" is not taken as "w".
constexpr FltUnit kFltAgeUnits[] = {
    {"months", 30}, {"month", 30}, {"weeks", 7}, {"week", 7}, {"years", 365}, {"year", 365}, {"days", 1}, {"day", 1},
    {"wk", 7},      {"mo", 30},    {"yr", 365},  {"w", 7},    {"m", 30},      {"y", 365},    {"d", 1},
};

i64 FltMax(i64 bound, i64 value) { return bound < 0 || value > bound ? value : bound; }
// The smaller of a bound and a value, an unset (negative) bound counting as no limit.
i64 FltMinUnset(i64 bound, i64 value) { return bound < 0 || value < bound ? value : bound; }

i64 FltNowTicks() { return (i64)time(nullptr) * kFltTicksPerSecond + kFltUnixEpochTicks; }

// Walks the tokens: tok is the current token, pos the read position inside it.
struct FltReader {
  base::Str tokens[kFltMaxTokens];
  int count = 0;
  int tok = 0;
  int pos = 0;

  bool Done() const { return tok >= count; }
  base::Str Rest() const {
    if (tok >= count) return base::Str();
    return base::Str(tokens[tok].s + pos, tokens[tok].len - pos);
  }
  bool UsedUp() const { return tok >= count || pos >= tokens[tok].len; }
  // Moves on to the next token when this one is used up; false when nothing is left.
  bool Need() {
    if (tok < count && pos >= tokens[tok].len) {
      tok++;
      pos = 0;
    }
    return tok < count;
  }
  // Resumes at the start of the token after t.
  void SkipPast(int t) {
    tok = t + 1;
    pos = 0;
  }
  bool HasNext() const { return tok + 1 < count; }
  base::Str Next() const { return HasNext() ? tokens[tok + 1] : base::Str(); }
};

// Words are C strings: a NUL byte ends one, and a word that would be empty is not added.
void FltAddWord(FileFilter* f, base::Str word, bool excluded) {
  int n = word.len < kFltWordBytes ? word.len : kFltWordBytes;
  const void* nul = n > 0 ? std::memchr(word.s, 0, (size_t)n) : nullptr;
  if (nul) n = (int)((const char*)nul - word.s);
  if (n <= 0 || f->wordCount >= kFltMaxWords) return;
  FilterWord& w = f->words[f->wordCount++];
  std::memcpy(w.text, word.s, (size_t)n);
  w.text[n] = 0;
  w.excluded = excluded ? 1 : 0;
}

void FltSetType(FileFilter* f, int type) {
  if (type) f->typeOnly = type;
}

// Reads a clause's operator; the token may be used up before it.
int FltReadOp(FltReader* r) {
  if (!r->Need()) return 0;
  int len = 0;
  int op = ParseSizeOp(r->Rest(), &len);
  r->pos += len;
  return op;
}

bool FltReadNum(FltReader* r, FltNumber* n) {
  if (!r->Need()) return false;
  int len = FltReadNumber(r->Rest(), n);
  r->pos += len;
  return len > 0;
}

void FltSizeClause(FltReader* r, FileFilter* f) {
  int at = r->tok;
  r->pos += 5;  // ":size"
  int op = FltReadOp(r);
  FltNumber n;
  if (!op || !FltReadNum(r, &n)) {
    r->SkipPast(at);
    return;
  }
  i64 mult = 1;
  int len = 0;
  if (!r->UsedUp()) {
    i64 unit = FltSizeUnit(r->Rest(), &len);
    if (unit) {
      mult = unit;
      r->pos += len;
    }
  } else if (r->HasNext()) {
    base::Str next = r->Next();
    i64 unit = FltSizeUnit(next, &len);
    if (unit && len == next.len) {
      mult = unit;
      r->tok++;
      r->pos = next.len;
    }
  }
  i64 value = 0;
  if (!FltBytes(n, mult, &value)) {
    r->SkipPast(at);
    return;
  }
  if ((op == kFltGt && value == INT64_MAX)) {
    r->SkipPast(at);  // no size lies above the largest one: the bound itself would overflow
    return;
  }
  switch (op) {
    case kFltGt:
      f->minSize = FltMax(f->minSize, value + 1);
      break;
    case kFltGe:
      f->minSize = FltMax(f->minSize, value);
      break;
    case kFltLt:
      if (value == 0) {
        f->minSize = 1;
        f->maxSize = 0;
      } else {
        f->maxSize = FltMinUnset(f->maxSize, value - 1);
      }
      break;
    case kFltLe:
      f->maxSize = FltMinUnset(f->maxSize, value);
      break;
    case kFltEq:
      f->minSize = FltMax(f->minSize, value);
      f->maxSize = FltMinUnset(f->maxSize, value);
      break;
  }
}

// Matches an age unit at the start of s; the days, 0 when none.
int FltAgeUnit(base::Str s, int* length) {
  for (const FltUnit& u : kFltAgeUnits) {
    base::Str name(u.name);
    if (str::StartsWithI(s, name)) {
      *length = name.len;
      return u.days;
    }
  }
  *length = 0;
  return 0;
}

void FltAgeClause(FltReader* r, FileFilter* f, i64 now) {
  int at = r->tok;
  r->pos += 4;  // ":age"
  int op = FltReadOp(r);
  if (op != kFltLt && op != kFltGt) {
    r->SkipPast(at);
    return;
  }
  double days = 0;
  int pairs = 0;
  for (;;) {
    int tok = r->tok, pos = r->pos;
    FltNumber n;
    if (!FltReadNum(r, &n)) {
      r->tok = tok;
      r->pos = pos;
      break;
    }
    int len = 0;
    int unitDays = 0;
    if (!r->UsedUp()) {
      unitDays = FltAgeUnit(r->Rest(), &len);
      r->pos += len;
    } else if (r->HasNext()) {
      unitDays = FltAgeUnit(r->Next(), &len);
      if (unitDays) {
        r->tok++;
        r->pos = len;
      }
    }
    if (!unitDays) {
      r->tok = tok;  // a number without a unit is read again as a term
      r->pos = pos;
      break;
    }
    days += n.value * unitDays;
    pairs++;
  }
  double spanTicks = std::floor(days * kFltTicksPerDay + 0.5);
  if (!pairs || !(spanTicks < 0x1p63)) {
    r->SkipPast(at);
    return;
  }
  i64 span = (i64)spanTicks;
  bool beforeStart = span > now;  // reaches back before 1601
  i64 cut = beforeStart ? 0 : now - span;
  if (op == kFltLt) {
    f->minModTime = FltMax(f->minModTime, cut + 1);
  } else {
    f->maxModTime = FltMinUnset(f->maxModTime, beforeStart ? 0 : cut - 1);
  }
}

// The local time of the fields as file-time ticks; false when the instant lies before 1601.
// The broken-down time of the fields, for the C library's conversions.
struct tm FltTmOf(int year, int month, int day, int hour, int minute, int second) {
  struct tm tm;
  std::memset(&tm, 0, sizeof tm);
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  return tm;
}

bool FltLocalTicks(int year, int month, int day, int hour, int minute, int second, i64* ticks) {
  struct tm tm = FltTmOf(year, month, day, hour, minute, second);
  tm.tm_isdst = -1;
  time_t t = mktime(&tm);
  i64 out = 0;
  if (__builtin_mul_overflow((i64)t, kFltTicksPerSecond, &out) || __builtin_add_overflow(out, kFltUnixEpochTicks, &out))
    return false;
  if (out < 0) return false;
  *ticks = out;
  return true;
}

bool FltDigits(base::Str s, int at, int n, int* out) { return ParseAsciiDigits(base::Str(s.s + at, n), out); }

// "YYYY-MM-DD", "YYYY-MM-DDTHH:MM" or "YYYY-MM-DDTHH:MM:SS" ('t' too) into its fields.
bool FltParseDate(base::Str s, int f[6], bool* withTime) {
  if (s.len != 10 && s.len != 16 && s.len != 19) return false;
  for (int i = 0; i < 6; i++) f[i] = 0;
  if (s.s[4] != '-' || s.s[7] != '-') return false;
  if (!FltDigits(s, 0, 4, &f[0]) || !FltDigits(s, 5, 2, &f[1]) || !FltDigits(s, 8, 2, &f[2])) return false;
  *withTime = s.len > 10;
  if (*withTime) {
    if ((s.s[10] != 'T' && s.s[10] != 't') || s.s[13] != ':') return false;
    if (!FltDigits(s, 11, 2, &f[3]) || !FltDigits(s, 14, 2, &f[4])) return false;
    if (s.len == 19 && (s.s[16] != ':' || !FltDigits(s, 17, 2, &f[5]))) return false;
  }
  return true;
}

void FltDateClause(FltReader* r, FileFilter* f, bool after, int keywordLen) {
  int at = r->tok;
  r->pos += keywordLen;
  if (!r->UsedUp()) {
    char c = r->Rest().s[0];
    if (c == '=' || c == ':') r->pos++;
  } else if (r->HasNext() && (r->Next().s[0] == '=' || r->Next().s[0] == ':')) {
    r->tok++;
    r->pos = 1;
  }
  int fields[6];
  bool withTime = false;
  i64 check = 0;
  i64 instant = 0;
  if (!r->Need() || !FltParseDate(r->Rest(), fields, &withTime) || fields[0] <= 1600 ||
      !SystemTimeToFileTime(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], &check)) {
    r->SkipPast(at);
    return;
  }
  bool ok = after && !withTime
                ? FltLocalTicks(fields[0], fields[1], fields[2] + 1, 0, 0, 0, &instant)
                : FltLocalTicks(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], &instant);
  if (!ok) {
    r->SkipPast(at);
    return;
  }
  r->pos = r->tokens[r->tok].len;
  if (!after) {
    f->maxModTime = FltMinUnset(f->maxModTime, instant > 0 ? instant - 1 : 0);
  } else {
    f->minModTime = FltMax(f->minModTime, withTime ? instant + 1 : instant);
  }
}

// The length of a date keyword at the start of t (with its optional ':'), 0 when t is none; *after
// tells which.
int FltDateKeyword(base::Str t, bool* after) {
  int start = t.len > 0 && t.s[0] == ':' ? 1 : 0;
  base::Str rest(t.s + start, t.len - start);
  static const char* const kWords[] = {"date-before", "date-after"};
  for (int i = 0; i < 2; i++) {
    base::Str w(kWords[i]);
    if (!str::StartsWithI(rest, w)) continue;
    if (rest.len > w.len && rest.s[w.len] != '=' && rest.s[w.len] != ':') return 0;
    *after = i == 1;
    return start + w.len;
  }
  return 0;
}

bool FltIsTypeSep(char c) { return c == '=' || c == ':'; }

}  // namespace

// --- The file filter ---

int ParseSizeOp(base::Str s, int* length) {
  int op = 0, len = 0;
  if (s.s && s.len >= 2 && s.s[1] == '=') {
    if (s.s[0] == '>') op = kFltGe;
    else if (s.s[0] == '<') op = kFltLe;
    else if (s.s[0] == '=') op = kFltEq;
    if (op) len = 2;
  }
  if (!op && s.s && s.len >= 1) {
    if (s.s[0] == '>') op = kFltGt;
    else if (s.s[0] == '<') op = kFltLt;
    if (op) len = 1;
  }
  if (length) *length = len;
  return op;
}

int ParseTypeArg(base::Str s) {
  if (!s.s || s.len <= 0) return 0;
  bool swap = false;
  if (s.len >= 2 && s.s[0] == '-') {
    swap = true;
    s = base::Str(s.s + 1, s.len - 1);
  }
  int type = 0;
  if (str::EqI(s, "dir") || str::EqI(s, "dirs") || str::EqI(s, "folder") || str::EqI(s, "key")) {
    type = 1;
  } else if (str::EqI(s, "file") || str::EqI(s, "files") || str::EqI(s, "value")) {
    type = 2;
  }
  if (type && swap) type = 3 - type;
  return type;
}

bool SystemTimeToFileTime(int year, int month, int day, int hour, int minute, int second, i64* ticks) {
  // Far outside any file time: a year past 30000 overflows the ticks, and timegm's int year.
  if (year < 1601 || year > 30000) return false;
  struct tm tm = FltTmOf(year, month, day, hour, minute, second);
  time_t t = timegm(&tm);
  struct tm back;
  if (!gmtime_r(&t, &back)) return false;
  if (back.tm_year != year - 1900 || back.tm_mon != month - 1 || back.tm_mday != day || back.tm_hour != hour ||
      back.tm_min != minute || back.tm_sec != second) {
    return false;
  }
  i64 out = (i64)t * kFltTicksPerSecond + kFltUnixEpochTicks;
  if (out < 0) return false;
  if (ticks) *ticks = out;
  return true;
}

void FileFilterParseText(base::Str text, FileFilter* out) {
  if (!out) return;
  *out = FileFilter{};
  i64 now = FltNowTicks();
  FltReader r;
  r.count = FltSplit(text, r.tokens, kFltMaxTokens);
  while (!r.Done()) {
    if (r.UsedUp()) {
      r.SkipPast(r.tok);
      continue;
    }
    base::Str t = r.Rest();
    bool after = false;
    int dateLen = 0;
    if (str::EqI(t, ":flat")) {
      out->recursive = true;
      out->typeOnly = 2;
      r.SkipPast(r.tok);
    } else if (str::EqI(t, ":r")) {
      out->recursive = true;
      r.SkipPast(r.tok);
    } else if (str::EqI(t, ":type")) {
      int type = ParseTypeArg(r.Next());
      FltSetType(out, type);
      r.SkipPast(type ? r.tok + 1 : r.tok);
    } else if (t.len > 5 && str::StartsWithI(t, ":type") && FltIsTypeSep(t.s[5])) {
      FltSetType(out, ParseTypeArg(base::Str(t.s + 6, t.len - 6)));
      r.SkipPast(r.tok);
    } else if (str::StartsWithI(t, ":size")) {
      FltSizeClause(&r, out);
    } else if (str::StartsWithI(t, ":age") && (t.len == 4 || t.s[4] == '<' || t.s[4] == '>')) {
      FltAgeClause(&r, out, now);
    } else if ((dateLen = FltDateKeyword(t, &after)) > 0) {
      FltDateClause(&r, out, after, dateLen);
    } else if (t.len > 1 && t.s[0] == '-') {
      FltAddWord(out, base::Str(t.s + 1, t.len - 1), true);
      r.SkipPast(r.tok);
    } else {
      if (!(t.len == 1 && t.s[0] == '-')) FltAddWord(out, t, false);
      r.SkipPast(r.tok);
    }
  }
}

// --- The place lists' filter ---

void ParsePanelFilter(base::Str text, const base::Str* names, int nameCount, PanelFilter* out) {
  if (!out) return;
  *out = PanelFilter{};
  base::Str tokens[kFltMaxTokens];
  int count = FltSplit(text, tokens, kFltMaxTokens);
  constexpr int kMaxWords = (int)(sizeof out->words / sizeof out->words[0]);
  constexpr int kMaxClauses = (int)(sizeof out->clauses / sizeof out->clauses[0]);
  for (int i = 0; i < count; i++) {
    base::Str t = tokens[i];
    int name = -1;
    if (names && nameCount > 0 && t.s[0] == ':') {
      base::Str after(t.s + 1, t.len - 1);
      for (int k = 0; k < nameCount && name < 0; k++) {
        base::Str n = names[k];
        if (n.len <= 0 || !str::StartsWithI(after, n)) continue;
        if (after.len > n.len && FltIsLetter(after.s[n.len])) continue;
        name = k;
      }
    }
    if (name >= 0) {
      base::Str n = names[name];
      base::Str arg(t.s + 1 + n.len, t.len - 1 - n.len);
      if (arg.len == 0 && i + 1 < count) arg = tokens[++i];
      bool opsOnly = arg.len > 0;
      for (int k = 0; k < arg.len && opsOnly; k++) opsOnly = arg.s[k] == '<' || arg.s[k] == '=' || arg.s[k] == '>';
      if (opsOnly && i + 1 < count) {
        base::Str value = tokens[++i];
        base::Str joined = base::AllocStrTemp(arg.len + value.len);
        if (joined.s) {
          std::memcpy(joined.s, arg.s, (size_t)arg.len);
          std::memcpy(joined.s + arg.len, value.s, (size_t)value.len);
          arg = joined;
        }
      }
      if (out->clauseCount >= kMaxClauses) continue;
      PanelFilterClause& c = out->clauses[out->clauseCount++];
      c.name = n;
      c.negated = arg.len >= 2 && arg.s[0] == '-';
      c.arg = c.negated ? base::Str(arg.s + 1, arg.len - 1) : arg;
      continue;
    }
    if (out->wordCount >= kMaxWords) continue;
    PanelFilterWord& w = out->words[out->wordCount++];
    w.excluded = t.len > 1 && t.s[0] == '-';
    w.text = w.excluded ? base::Str(t.s + 1, t.len - 1) : t;
  }
}

bool PanelFilterWordsMatch(const PanelFilter* filter, base::Str text) {
  if (!filter) return true;
  for (int i = 0; i < filter->wordCount; i++) {
    const PanelFilterWord& w = filter->words[i];
    if (str::ContainsI(text, w.text) == w.excluded) return false;
  }
  return true;
}

bool FilterArgCompare(base::Str arg, double value, bool isSize) {
  if (!arg.s) return true;
  int len = 0;
  int op = ParseSizeOp(arg, &len);
  if (!op) {
    op = kFltEq;
    if (arg.len > 0 && arg.s[0] == '=') len = 1;
  }
  base::Str rest(arg.s + len, arg.len - len);
  FltNumber n;
  int numLen = FltReadNumber(rest, &n);
  if (!numLen) return true;
  double number = n.value;
  if (isSize) {
    int unitLen = 0;
    i64 unit = FltSizeUnit(base::Str(rest.s + numLen, rest.len - numLen), &unitLen);
    if (unit) number *= (double)unit;
  }
  switch (op) {
    case kFltGt:
      return value > number;
    case kFltGe:
      return value >= number;
    case kFltLt:
      return value < number;
    case kFltLe:
      return value <= number;
    default:
      return value == number;
  }
}
