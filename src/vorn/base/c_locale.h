#pragma once
// Numbers read and written in the C locale whatever locale the process runs under: the desktop
// toolkit installs the user's locale, under which the C library would refuse "1.5" and write
// "1,5" in a decimal-comma language. Every machine-readable number goes through these.

#include <locale.h>

#include "vorn/base/str.h"

namespace base {

// The C locale object, made once; null only when the C library cannot make it.
locale_t CLocale();
// strtod in the C locale: the value of the number at the start of a NUL-terminated text,
// *end set after it (to text when nothing was parsed).
double StrToDoubleC(const char* text, char** end);
// One double formatted with a printf conversion (such as "%g") in the C locale, in the temp
// arena; the null Str when it cannot be made.
Str FormatDoubleCTemp(const char* conversion, double value);

}  // namespace base
