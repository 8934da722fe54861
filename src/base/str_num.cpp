// Integer parsing and human-readable file sizes of the application's string layer.
// Invariants: parsing never overflows (a value outside the type's range gives 0, the most
// negative value included as valid); sizes truncate to hundredths, never round up.
#include <inttypes.h>
#include <stdio.h>

#include "base/str_util.h"

namespace {

// Parses an optional '-' and decimal digits into *out when the value lies in [min, max].
bool ParseSigned(base::Str s, int64_t min, uint64_t max, int64_t* out) {
  if (!s.s || s.len <= 0) return false;
  int i = 0;
  bool negative = s.s[0] == '-';
  if (negative) i++;
  if (i >= s.len || !str::IsDigit(s.s[i])) return false;
  // The magnitude limit: max for positive values, -min for negative ones.
  uint64_t limit = negative ? (uint64_t)(-(min + 1)) + 1 : max;
  uint64_t v = 0;
  for (; i < s.len && str::IsDigit(s.s[i]); i++) {
    uint64_t d = (uint64_t)(s.s[i] - '0');
    if (v > (limit - d) / 10) return false;
    v = v * 10 + d;
  }
  *out = negative ? (int64_t)(0 - v) : (int64_t)v;
  return true;
}

}  // namespace

int ParseInt(base::Str s) {
  int64_t v = 0;
  return ParseSigned(s, INT32_MIN, INT32_MAX, &v) ? (int)v : 0;
}

int64_t ParseInt64(base::Str s) {
  int64_t v = 0;
  return ParseSigned(s, INT64_MIN, INT64_MAX, &v) ? v : 0;
}

base::Str FormatFileSizeTemp(uint64_t n) {
  char buf[64];
  if (n < 1024) {
    snprintf(buf, sizeof buf, "%" PRIu64 " B", n);
    return base::StrDupTemp(base::Str(buf));
  }
  static const struct {
    int shift;
    const char* name;
  } kUnits[] = {{40, " TB"}, {30, " GB"}, {20, " MB"}, {10, " KB"}};
  int u = 0;
  while (n < (1ull << kUnits[u].shift)) u++;
  uint64_t unit = 1ull << kUnits[u].shift;
  uint64_t whole = n / unit;
  int fraction = (int)((n % unit) * 100 / unit);
  if (fraction == 0) {
    snprintf(buf, sizeof buf, "%" PRIu64 "%s", whole, kUnits[u].name);
  } else if (fraction % 10 == 0) {
    snprintf(buf, sizeof buf, "%" PRIu64 ".%d%s", whole, fraction / 10, kUnits[u].name);
  } else {
    snprintf(buf, sizeof buf, "%" PRIu64 ".%02d%s", whole, fraction, kUnits[u].name);
  }
  return base::StrDupTemp(base::Str(buf));
}
