#pragma once
// Numbers inside theme colour texts (alpha percentages, angles, stop positions): a plain decimal
// of 1 to 31 characters (optional sign, digits with an optional point, optional exponent) that
// is the whole text. Anything else, "inf" and "nan" included, is not a number.

#include "vorn/base/str.h"

namespace vorn {

// True and the value in *out when text is wholly such a number; out untouched otherwise.
bool ThemeDecimal(base::Str text, double* out);

}  // namespace vorn
