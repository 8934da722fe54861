// The program's embedded assets: its own SVG icons drawn by name, its built-in theme sets,
// registered with the kit's theme registry, and the switch of the kit to a theme mode that every
// theme change of the program goes through. The icons and sets are data files of the source tree
// (src/assets), turned into the tables below at build time.
#pragma once

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/theme/theme.h"

namespace vorn {
struct ThemeConfig;
}

namespace vorn {
struct App;
struct El;
struct PaintCtx;
}  // namespace vorn

// One icon: its name ("icons/<name>.svg", 24 by 24, drawn in the current colour; or
// "res/<name>.svg", 342 by 342, the frames of the flying bird), its SVG text and the draw ops it
// compiles to (a heap block kept for the process; null until compiled or when compiling failed).
struct EmbeddedIcon {
  const char* name;
  const char* svg;
  u32 svgLen;
  u8* ops;
  u32 opsLen;
};
constexpr int kEmbeddedIconCount = 33;
extern EmbeddedIcon kEmbeddedIcons[kEmbeddedIconCount];

// One theme set in the registry's JSON form.
struct EmbeddedTheme {
  const char* json;
  u32 len;
};
constexpr int kEmbeddedThemeCount = 21;
extern const EmbeddedTheme kEmbeddedThemes[kEmbeddedThemeCount];

// A box of size by size that does not shrink. When the name is an icon's name (byte-exact) and
// that icon compiled, the box paints it in the element's text colour (set one with Fg), else in
// the current text colour. Any other name gives the empty box. The first call compiles every icon.
vorn::El* AppIconEl(base::Arena* arena, base::Str name, float size);
// The icon's draw ops at the element's origin, scaled to a square of the element's laid-out
// width (16 when that is 0). The element's opacity applies as to everything it paints.
void PaintAppIcon(vorn::PaintCtx* pc, vorn::El* el, const EmbeddedIcon* icon);
// The SVG text of the icon of that name; empty when there is none.
base::Str AppEmbeddedSvg(base::Str name);

// Registers the program's theme sets with the application's theme registry, in table order.
// Called once at start-up, before the saved theme is applied.
void AppLoadThemes(vorn::App* app);

// Switches the kit to the mode; when the active theme's primary button is dark, its hover and
// active colours are lightened so that pressing it shows.
void AppThemeSet(vorn::App* app, vorn::ThemeMode mode);

// Applies a registry theme into the slot of its own mode. The registry writes into the active
// slot, and when the theme's name is already the active one of its mode the kit keeps the other
// slot as it is, so applying it from the other mode would leave this mode's slot holding the
// other mode's colours: the kit is switched to the theme's mode first. False for no theme.
bool AppThemeApplyInItsMode(vorn::App* app, const vorn::ThemeConfig* config);
