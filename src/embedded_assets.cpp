// Icons by name, theme sets and the theme mode. Until the program embeds its own icons, the kit's
// built-in icons and asset roots serve the names they know and every other name falls back to the
// kit's "x" icon, so that a control drawn with an icon never turns blank. Until the program embeds
// its own theme sets the registry holds the kit's built-in set alone ("Default Light", "Default Dark"); registering
// makes sure it exists, so that the saved theme and its fallback are looked up in it.
#include "embedded_assets.h"

#include "vorn/elements/color.h"
#include "vorn/elements/element.h"
#include "vorn/image/asset_icons.h"
#include "vorn/image/assets.h"
#include "vorn/theme/theme_registry.h"
#include "vorn/theme/theme_state.h"

namespace {

// A primary button is dark when its Rec. 601 luma is at most 80 on a 0..255 scale (the weights
// are scaled by 1000 to stay in integers).
constexpr int kThemeDarkLumaMax = 80 * 1000;

bool ThemeButtonIsDark(vorn::Rgba c) { return c.r * 299 + c.g * 587 + c.b * 114 <= kThemeDarkLumaMax; }

}  // namespace

vorn::El* AppIconEl(base::Arena* arena, base::Str name, float size) {
  vorn::El* el = vorn::IconEl(arena, vorn::IconX, size);
  if (!el) return nullptr;
  if (name.len > 0 && (vorn::AssetIconForPath(name, nullptr) || vorn::AssetsExists(name))) {
    el->iconPath = arena ? base::StrDup(arena, name) : name;  // a heap element refers to the caller's name
  }
  return el;
}

void AppLoadThemes(vorn::App* app) { vorn::RegistryOf(app); }

void AppThemeSet(vorn::App* app, vorn::ThemeMode mode) {
  if (!app) return;
  vorn::ThemeSet(app, mode);
  vorn::ThemeUpdateScope scope;
  vorn::Theme* theme = vorn::ThemeBeginUpdate(app, false, &scope);
  vorn::Rgba primary = theme->button_primary_background;
  if (ThemeButtonIsDark(primary)) {
    vorn::Rgba white = vorn::RgbaHex(0xFFFFFF);
    // RgbaMix weighs its first colour by the factor: 12% and 6% white.
    theme->button_primary_hover_background = vorn::RgbaMix(white, primary, 0.12f);
    theme->button_primary_active_background = vorn::RgbaMix(white, primary, 0.06f);
  }
  vorn::ThemeEndUpdate(&scope);
}
