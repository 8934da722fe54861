// Icons by name, theme sets and the theme mode. The icons are compiled to draw ops once, on the
// first request for any of them, and kept for the process: the kit's SVG cache is bounded and
// would convert them again after evictions, while this set is small and drawn every frame.
#include "settings/embedded_assets.h"

#include <stdlib.h>
#include <string.h>

#include <mutex>

#include "vorn/elements/color.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/image/draw_ops.h"
#include "vorn/image/svg_subset.h"
#include "vorn/paint/vector_draw.h"
#include "vorn/theme/theme_registry.h"
#include "vorn/theme/theme_set.h"
#include "vorn/theme/theme_state.h"

EmbeddedIcon kEmbeddedIcons[kEmbeddedIconCount] = {
#include "embedded_icons.inc"
};

const EmbeddedTheme kEmbeddedThemes[kEmbeddedThemeCount] = {
#include "embedded_themes.inc"
};

namespace {

// A primary button is dark when its Rec. 601 luma is at most 80 on a 0..255 scale (the weights
// are scaled by 1000 to stay in integers).
constexpr int kThemeDarkLumaMax = 80 * 1000;
// The square an icon fills when its element has no laid-out width.
constexpr float kAssetIconDefaultSize = 16;

bool ThemeButtonIsDark(vorn::Rgba c) { return c.r * 299 + c.g * 587 + c.b * 114 <= kThemeDarkLumaMax; }

std::once_flag gAssetIconsCompiled;

void AssetCompileIcons() {
  for (EmbeddedIcon& icon : kEmbeddedIcons) {
    vorn::DrawOpsBuilder b;
    if (vorn::SvgToDrawOps(base::Str(icon.svg, int(icon.svgLen)), &b) && b.Len() > 0) {
      icon.ops = static_cast<u8*>(malloc(size_t(b.Len())));
      if (icon.ops) {
        memcpy(icon.ops, b.Data(), size_t(b.Len()));
        icon.opsLen = u32(b.Len());
      }
    }
    b.Free();
  }
}

const EmbeddedIcon* AssetIconFind(base::Str name) {
  if (!name.s || name.len <= 0) return nullptr;
  for (const EmbeddedIcon& icon : kEmbeddedIcons) {
    if (base::StrEq(name, icon.name)) return &icon;
  }
  return nullptr;
}

void AssetPaintIconHook(vorn::PaintCtx* pc, vorn::El* el, void* icon) {
  PaintAppIcon(pc, el, static_cast<const EmbeddedIcon*>(icon));
}

}  // namespace

vorn::El* AppIconEl(base::Arena* arena, base::Str name, float size) {
  std::call_once(gAssetIconsCompiled, AssetCompileIcons);
  vorn::El* el = vorn::Div(arena);
  if (!el) return nullptr;
  el->W(size)->H(size)->Shrink0();
  const EmbeddedIcon* icon = AssetIconFind(name);
  if (icon && icon->ops) {
    el->PaintHook(&AssetPaintIconHook, const_cast<EmbeddedIcon*>(icon));
  }
  return el;
}

void PaintAppIcon(vorn::PaintCtx* pc, vorn::El* el, const EmbeddedIcon* icon) {
  if (!pc || !el || !icon || !icon->ops) return;
  const vorn::Bounds& b = el->bounds;
  float size = b.w > 0 ? b.w : kAssetIconDefaultSize;
  vorn::Rgba color = (el->style.flags & vorn::StyleHasFg) ? el->style.fg : vorn::RuntimeStyleNow(pc->app)->foreground;
  vorn::SvgDrawOps(pc, icon->ops, int(icon->opsLen), b.x, b.y, size, size, color, 0, false);
}

base::Str AppEmbeddedSvg(base::Str name) {
  const EmbeddedIcon* icon = AssetIconFind(name);
  return icon ? base::Str(icon->svg, int(icon->svgLen)) : base::Str();
}

void AppLoadThemes(vorn::App* app) {
  // The registry is made here when nothing made it yet: loading into a missing one does nothing,
  // and the saved theme and its "Default Light" fallback are looked up in it next.
  if (!vorn::RegistryOf(app)) return;
  for (const EmbeddedTheme& set : kEmbeddedThemes) vorn::ThemeRegistryLoadStr(app, base::Str(set.json, int(set.len)));
}

bool AppThemeApplyInItsMode(vorn::App* app, const vorn::ThemeConfig* config) {
  if (!app || !config) return false;
  vorn::ThemeMode mode = config->is_dark ? vorn::ThemeModeDark : vorn::ThemeModeLight;
  if (vorn::ThemeGet(app) != mode) vorn::ThemeSet(app, mode);
  return vorn::ThemeRegistryApply(app, config);
}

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
