// Texts charts show: value texts as short as they can be while reading back as the same number,
// axis tick texts with at most one decimal, and which category labels to draw.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vorn/component/paint_services.h"

namespace vorn {

namespace {

constexpr int kFloatDecimals = 9;
constexpr int kDoubleDecimals = 17;
constexpr int kValueTextMax = 400;  // the longest double, 309 digits, with 17 decimals and a sign

bool ReadsBack(const char* text, f64 v, bool precise) {
  if (precise) return std::strtod(text, nullptr) == v;
  return std::strtof(text, nullptr) == f32(v);
}

}  // namespace

base::Str ChartFormatValue(base::Arena* arena, f64 v, bool precise) {
  char text[kValueTextMax];
  int most = precise ? kDoubleDecimals : kFloatDecimals;
  int n = 0;
  for (int decimals = 0; decimals <= most; decimals++) {
    n = std::snprintf(text, sizeof text, "%.*f", decimals, precise ? v : f64(f32(v)));
    if (n <= 0 || n >= int(sizeof text)) return base::Str{};
    if (ReadsBack(text, v, precise)) break;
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

// A negative target marks every item whose index + 1 is a multiple of `every`; 0 marks none, 1
// the first item; a target below n spreads that many labels evenly from the first item to the
// last; a larger one marks all.
void ChartLabeledItems(int n, int target, int every, bool* out) {
  if (!out || n <= 0) return;
  for (int i = 0; i < n; i++) out[i] = false;
  if (target < 0) {
    int step = every > 1 ? every : 1;
    for (int i = 0; i < n; i++) out[i] = (i + 1) % step == 0;
  } else if (target == 1) {
    out[0] = true;
  } else if (target > 1 && target < n) {
    for (int k = 0; k < target; k++) out[int(std::lround(f64(n - 1) * k / (target - 1)))] = true;
  } else if (target >= n) {
    for (int i = 0; i < n; i++) out[i] = true;
  }
}

}  // namespace component
}  // namespace vorn
