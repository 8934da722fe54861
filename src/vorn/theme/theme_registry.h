#pragma once
// The application's theme registry, one per application (an application global). So far it
// keeps what applying a theme records: the name of the active theme of each mode. The catalogue
// of loaded theme sets, the themes folder and its watch join it with the registry's own work.
//
//   RegistryOf ── created on first call, the built-in set's default entries named active
//   ThemeApplyConfig ── ThemeConfigResolve over the built-in theme of the mode ── active name

#include "vorn/base/str.h"
#include "vorn/runtime/app.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_set.h"

namespace vorn {

struct ThemeRegistry {
  base::Str active[2];  // light (0) and dark (1) active theme names, heap copies; empty: none

  ThemeRegistry() = default;
  ThemeRegistry(const ThemeRegistry&) = delete;
  ThemeRegistry& operator=(const ThemeRegistry&) = delete;
  ~ThemeRegistry();
};

// The registry, created on the first call; null for a null application.
ThemeRegistry* RegistryOf(const App* app);
// The active theme name of the mode; empty when there is no registry.
base::Str ThemeRegistryActive(App* app, ThemeMode mode);
// Resolves the config over the built-in default theme of its mode into theme, sets the theme's
// mode and records the config's name as the active name of that mode. Installs nothing and
// notifies nobody. False when theme or config is null.
bool ThemeApplyConfig(App* app, Theme* theme, const ThemeConfig* config);

}  // namespace vorn
