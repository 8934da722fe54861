// Colours of expectation tables, "#RRGGBB" or "#RRGGBBAA", read with sscanf rather than by the
// colour grammar under test.
#pragma once

#include <cstdio>
#include <cstring>

#include "vorn/elements/color.h"

inline vorn::Rgba FromHex(const char* hex) {
  unsigned v = 0;
  int n = (int)std::strlen(hex) - 1;
  std::sscanf(hex + 1, "%x", &v);
  return n == 6 ? vorn::RgbaHex(v) : vorn::Rgba{u8(v >> 24), u8(v >> 16), u8(v >> 8), u8(v)};
}
