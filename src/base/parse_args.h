// Format-driven parsing of a length-counted string, in the manner of scanf, reporting what was
// left unread. Conversions: %d %u %x (with a width: %2d %4x), %f %g, %c, %s %S, %%, ' ' (one
// whitespace), '_' (any run of whitespace), '?' c (an optional literal c), '$' (end of input).
//   float f; str::ParseArg a{str::kParseFloat, &f}; str::ParseArgs("0.5", "%f", &a, 1);
#pragma once

#include <stdint.h>

#include "vorn/base/str.h"

namespace str {

// What a ParseArg's destination is. Any kind other than kParseWStr given to %s means a
// base::Str.
enum ParseKind : uint8_t {
  kParseStr = 1,
  kParseInt = 2,    // %d %u %x
  kParseFloat = 3,  // %f %g
  kParseChar = 4,   // %c
  kParseWStr = 6,   // %s into a wide string
};

struct ParseArg {
  uint8_t kind;
  void* dest;
};

// Parses input by format; the unread rest (possibly empty) on success, the null Str on
// failure. Values stored before a failing step stay; the failing destination is unchanged.
// Strings are stored as temp copies. A conversion whose argument is missing or of a kind that
// cannot hold it fails the parse (a failed soft check).
base::Str ParseArgs(base::Str input, const char* format, const ParseArg* args, int nArgs);

}  // namespace str
