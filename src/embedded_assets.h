// The program's embedded assets: its theme sets, registered with the kit's theme registry, and
// the switch of the kit to a theme mode that every theme change of the program goes through.
#pragma once

#include "vorn/theme/theme.h"

namespace vorn {
struct App;
}

// Registers the program's theme sets with the application's theme registry. Called once at
// start-up, before the saved theme is applied.
void AppLoadThemes(vorn::App* app);

// Switches the kit to the mode; when the active theme's primary button is dark, its hover and
// active colours are lightened so that pressing it shows.
void AppThemeSet(vorn::App* app, vorn::ThemeMode mode);
