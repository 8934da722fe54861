// The program's embedded assets: its icons drawn by name, its theme sets, registered with the
// kit's theme registry, and the switch of the kit to a theme mode that every theme change of the
// program goes through.
#pragma once

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/theme/theme.h"

namespace vorn {
struct App;
struct El;
}  // namespace vorn

// A box of size by size that does not shrink, holding the named icon; it paints in the element's
// text colour (set one with Fg), else in the current text colour. Until the program embeds its own
// icons, a name the kit's icons or assets serve is drawn from there, any other as the kit's "x".
vorn::El* AppIconEl(base::Arena* arena, base::Str name, float size);

// Registers the program's theme sets with the application's theme registry. Called once at
// start-up, before the saved theme is applied.
void AppLoadThemes(vorn::App* app);

// Switches the kit to the mode; when the active theme's primary button is dark, its hover and
// active colours are lightened so that pressing it shows.
void AppThemeSet(vorn::App* app, vorn::ThemeMode mode);
