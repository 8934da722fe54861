// The C locale for number conversions: one locale object for the process, strtod_l for reading
// and a thread-local switch to it around snprintf for writing (glibc has no snprintf_l).

#include "vorn/base/c_locale.h"

#include <cstdio>
#include <cstdlib>

#include "vorn/base/arena.h"

namespace base {

locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", (locale_t)0);
  return c;
}

double StrToDoubleC(const char* text, char** end) {
  return CLocale() ? strtod_l(text, end, CLocale()) : strtod(text, end);
}

Str FormatDoubleCTemp(const char* conversion, double value) {
  locale_t previous = CLocale() ? uselocale(CLocale()) : (locale_t)0;
  char buf[64];
  int n = snprintf(buf, sizeof buf, conversion, value);
  Str out;
  if (n >= 0 && n < int(sizeof buf)) {
    out = StrDupTemp(buf, n);
  } else if (n >= 0) {
    // A large value in fixed notation ("%.17f" of 1e300) runs past any small buffer.
    out = AllocStrTemp(n);
    if (out.s) snprintf(out.s, size_t(n) + 1, conversion, value);
  }
  if (previous) uselocale(previous);
  return out;
}

}  // namespace base
