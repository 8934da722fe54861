// Plain decimal numbers of theme colour texts. The text is checked by its grammar first and only
// then converted, from a NUL-terminated copy on the stack (31 characters at most), in the C
// locale, so the conversion never reads past the text and never depends on the user's locale.

#include "vorn/theme/theme_number.h"

#include <cstring>

#include "vorn/base/c_locale.h"

namespace vorn {

namespace {

constexpr int kMaxNumberText = 31;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits from *i on; their count.
int SkipDigits(base::Str s, int* i) {
  int start = *i;
  while (*i < s.len && IsDigit(s.s[*i])) (*i)++;
  return *i - start;
}

bool IsDecimalText(base::Str s) {
  int i = 0;
  if (i < s.len && (s.s[i] == '+' || s.s[i] == '-')) i++;
  int digits = SkipDigits(s, &i);
  if (i < s.len && s.s[i] == '.') {
    i++;
    digits += SkipDigits(s, &i);
  }
  if (digits == 0) return false;
  if (i < s.len && (s.s[i] == 'e' || s.s[i] == 'E')) {
    i++;
    if (i < s.len && (s.s[i] == '+' || s.s[i] == '-')) i++;
    if (SkipDigits(s, &i) == 0) return false;
  }
  return i == s.len;
}

}  // namespace

bool ThemeDecimal(base::Str text, double* out) {
  if (!text.s || text.len < 1 || text.len > kMaxNumberText || !IsDecimalText(text)) return false;
  char buf[kMaxNumberText + 1];
  std::memcpy(buf, text.s, (size_t)text.len);
  buf[text.len] = 0;
  *out = base::StrToDoubleC(buf, nullptr);
  return true;
}

}  // namespace vorn
