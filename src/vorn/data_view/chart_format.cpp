// Texts charts show: value texts as short as they can be while reading back as the same number,
// and axis tick texts with at most one decimal (or the series' own formatter's).

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "vorn/data_view/chart_axis.h"

namespace vorn {

namespace {

constexpr int kFloatDecimals = 9;
constexpr int kDoubleDecimals = 17;
constexpr int kValueTextMax = 400;  // the longest double, 309 digits, with 17 decimals and a sign

bool ReadsBack(const char* text, f64 v, bool exact) {
  if (exact) return std::strtod(text, nullptr) == v;
  return std::strtof(text, nullptr) == f32(v);
}

}  // namespace

base::Str ChartFormatValue(base::Arena* arena, f64 v, bool exact) {
  char text[kValueTextMax];
  int most = exact ? kDoubleDecimals : kFloatDecimals;
  int n = 0;
  for (int decimals = 0; decimals <= most; decimals++) {
    n = std::snprintf(text, sizeof text, "%.*f", decimals, exact ? v : f64(f32(v)));
    if (n <= 0 || n >= int(sizeof text)) return base::Str{};
    if (ReadsBack(text, v, exact)) break;
  }
  return base::StrDup(arena, base::Str(text, n));
}

namespace component {

base::Str ChartFormatTick(base::Arena* arena, f64 v) {
  char text[kValueTextMax];
  bool whole = std::fabs(v - std::round(v)) < 0.001;
  int n = std::snprintf(text, sizeof text, whole ? "%.0f" : "%.1f", v);
  if (n <= 0 || n >= int(sizeof text)) return base::Str{};
  return base::StrDup(arena, base::Str(text, n));
}

base::Str ChartTickLabel(base::Arena* arena, const ChartSeries& s, f64 v) {
  if (s.tickFormat) return s.tickFormat(arena, v, s.tickFormatCtx);
  return ChartFormatTick(arena, v);
}

}  // namespace component
}  // namespace vorn
