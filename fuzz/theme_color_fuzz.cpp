// libFuzzer target: any bytes given to the theme colour and background parsers. A failed parse
// leaves the output as it was; a parsed colour written as hex reads back as itself; a parsed
// background is solid or a two-stop gradient with positions in 0..1 and an angle in 0..360
// whose plain colour is its first stop's. Built with clang and -DMVX_FUZZ=ON (README.md here);
// ./test replays the seed corpus (corpus/theme_color) through fuzz/replay.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "vorn/base/arena.h"
#include "vorn/theme/theme_color.h"

namespace {

constexpr vorn::Rgba kSentinel{1, 2, 3, 4};

void CheckColor(base::Str text) {
  vorn::Rgba c = kSentinel;
  if (!vorn::ThemeParseColor(text, &c)) {
    if (!(c == kSentinel)) __builtin_trap();
    return;
  }
  base::Str hex = vorn::RgbaToHex(nullptr, c, false);
  vorn::Rgba back = kSentinel;
  if (!vorn::ThemeParseColor(hex, &back) || !(back == c)) __builtin_trap();
  base::StrFree(hex);
}

bool InUnit(float v) { return v >= 0 && v <= 1; }

void CheckBackground(base::Str text) {
  vorn::Background bg;
  bg.angle = -7;
  if (!vorn::ThemeParseBackground(text, &bg)) {
    if (bg.angle != -7) __builtin_trap();
    return;
  }
  if (bg.kind == vorn::BackgroundSolid) return;
  if (bg.kind != vorn::BackgroundLinearGradient || !(bg.color == bg.from.color)) __builtin_trap();
  if (!InUnit(bg.from.pos) || !InUnit(bg.to.pos) || !(bg.angle >= 0 && bg.angle <= 360)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  base::Str text((const char*)data, (int)size);
  CheckColor(text);
  CheckBackground(text);
  vorn::ColorStop stop{kSentinel, -3};
  if (!vorn::ParseColorStop(text, 0.5f, &stop) && (!(stop.color == kSentinel) || stop.pos != -3)) __builtin_trap();
  base::ResetTempArena();
  return 0;
}
