// Conversions between the kit's Str and std::string for test expectations. A null Str shows as
// "<null>" so that a missing value differs from an empty one.
#pragma once

#include <string>

#include "vorn/base/str.h"

inline std::string Std(base::Str s) { return s.s ? std::string(s.s, s.len) : std::string("<null>"); }
inline base::Str S(const std::string& s) { return base::Str(s.data(), (int)s.size()); }
// A literal gets its own overload: through the one above it would become a temporary string that
// dies at the end of the statement, leaving a kept Str dangling.
inline base::Str S(const char* s) { return base::Str(s); }
// For results where a null Str and an empty one both mean "no text".
inline std::string Text(base::Str s) { return s.s ? std::string(s.s, s.len) : std::string(); }
