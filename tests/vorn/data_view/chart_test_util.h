#pragma once
// What the chart tests share: a chart text as a std::string ("" for a null text), named apart
// from the diff tests' helpers that share their unity batches.

#include <string>

#include "vorn/base/str.h"

namespace vorn {

inline std::string ChartText(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string(); }

}  // namespace vorn
