// The theme registry's record of active theme names and applying one theme-set entry. A new
// registry names the built-in "Default" set's default entries active, the last one of each mode
// winning, as a freshly loaded catalogue would.

#include "vorn/theme/theme_registry.h"

#include "vorn/base/arena.h"
#include "vorn/base/json.h"
#include "vorn/theme/theme_resolve.h"

namespace vorn {

namespace {

void SetActive(ThemeRegistry* r, ThemeMode mode, base::Str name) {
  base::Str& slot = r->active[mode == ThemeModeDark ? 1 : 0];
  base::Str copy = name.len > 0 ? base::StrDup(name) : base::Str();
  base::StrFree(slot);
  slot = copy;
}

void NameBuiltInDefaults(ThemeRegistry* r) {
  base::Arena* arena = base::ArenaNew();
  if (!arena) return;
  ThemeSetConfig set;
  if (ThemeSetConfigParse(JsonParse(arena, ThemeDefaultSetJson()), &set)) {
    for (int i = 0; i < set.Count(); i++) {
      ThemeConfig config;
      if (!ThemeConfigFromJson(JsonAt(set.themes, i), set, &config) || !config.is_default) continue;
      SetActive(r, config.is_dark ? ThemeModeDark : ThemeModeLight, config.name);
    }
  }
  base::ArenaDelete(arena);
}

}  // namespace

ThemeRegistry::~ThemeRegistry() {
  base::StrFree(active[0]);
  base::StrFree(active[1]);
}

ThemeRegistry* RegistryOf(const App* app) {
  if (!app) return nullptr;
  App* a = const_cast<App*>(app);  // the registry is the application's global, made on demand
  if (void* existing = AppGlobalGetRaw(a, AppGlobalKey<ThemeRegistry>())) return static_cast<ThemeRegistry*>(existing);
  ThemeRegistry* r = AppGlobalEnsure<ThemeRegistry>(a);
  if (r) NameBuiltInDefaults(r);
  return r;
}

base::Str ThemeRegistryActive(App* app, ThemeMode mode) {
  ThemeRegistry* r = RegistryOf(app);
  if (!r) return base::Str("");
  base::Str name = r->active[mode == ThemeModeDark ? 1 : 0];
  return name.len > 0 ? name : base::Str("");
}

bool ThemeApplyConfig(App* app, Theme* theme, const ThemeConfig* config) {
  if (!theme || !config) return false;
  ThemeMode mode = config->is_dark ? ThemeModeDark : ThemeModeLight;
  ThemeConfigResolve(theme, config, mode == ThemeModeDark ? ThemeDefaultDark() : ThemeDefaultLight());
  theme->mode = mode;
  if (ThemeRegistry* r = RegistryOf(app)) SetActive(r, mode, config->name);
  return true;
}

}  // namespace vorn
