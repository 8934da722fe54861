// libFuzzer target: any bytes read as a theme set, then every theme of it resolved over the
// built-in theme of its mode. Every resolved theme keeps the invariants that painting relies
// on: each colour with a solid token equals that token's colour, the selection-like fills stay
// under their alpha limits, radii are finite and not negative, and radius_full follows radius.
// Built with clang and -DMVX_FUZZ=ON (README.md here); ./test replays the seed corpus
// (corpus/theme_set) through fuzz/replay.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "vorn/base/arena.h"
#include "vorn/base/json.h"
#include "vorn/theme/theme_resolve.h"

namespace {

bool Finite(float v) { return std::isfinite(v); }

void CheckTheme(const vorn::Theme& t) {
  for (int token = 0; token < vorn::kThemeTokenCount; token++) {
    const vorn::Background& bg = t.tokens.items[token];
    const vorn::Rgba* color = vorn::ThemeColorAt(&t, vorn::ThemeTokenColor(token));
    if (!(*color == bg.color)) __builtin_trap();
  }
  if (t.list_active_background.a > 51 || t.table_active_background.a > 51 || t.selection_background.a > 76) {
    __builtin_trap();
  }
  for (float v : {t.radius, t.radius_lg, t.window_radius, t.font_size, t.mono_font_size}) {
    if (!Finite(v) || v < 0) __builtin_trap();
  }
  if (t.radius_full != (t.radius > 0 ? 9999 : 0)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  base::Arena* arena = base::ArenaNew();
  vorn::JsonValue* root = vorn::JsonParse(arena, base::Str((const char*)data, (int)size));
  vorn::ThemeSetConfig set;
  if (vorn::ThemeSetConfigParse(root, &set)) {
    for (int i = 0; i < set.Count(); i++) {
      vorn::ThemeConfig config;
      if (!vorn::ThemeConfigFromJson(vorn::JsonAt(set.themes, i), set, &config)) continue;
      if (config.name.len < 1) __builtin_trap();
      vorn::Theme theme;
      vorn::ThemeConfigResolve(&theme, &config, nullptr);
      if (theme.mode != (config.is_dark ? vorn::ThemeModeDark : vorn::ThemeModeLight)) __builtin_trap();
      CheckTheme(theme);
    }
  }
  base::ArenaDelete(arena);
  base::ResetTempArena();
  return 0;
}
