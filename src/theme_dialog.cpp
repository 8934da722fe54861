// The theme commands. The dialog itself waits for the kit's list component: until then it never
// opens, so it renders nothing.

#include "theme_dialog.h"

#include "app_view.h"
#include "embedded_assets.h"
#include "notifications.h"
#include "settings.h"
#include "vorn/base/fmt.h"
#include "vorn/component/builder.h"
#include "vorn/component/notification_type.h"
#include "vorn/theme/theme_registry.h"

namespace {

constexpr int kThemeDialogNotifyMs = 4000;

// The first registry theme whose name equals the given one ignoring ASCII case.
const vorn::ThemeConfig* ThemeDialogFindI(vorn::App* app, base::Str name) {
  int count = vorn::ThemeRegistryCount(app);
  for (int i = 0; i < count; i++) {
    const vorn::ThemeConfig* config = vorn::ThemeRegistryAt(app, i);
    if (config && config->name.len == name.len && base::StrEqIRest(config->name, name)) return config;
  }
  return nullptr;
}

}  // namespace

void AppSetThemeByName(vorn::Ctx* ctx, base::Str name) {
  vorn::App* app = vorn::CtxApp(ctx);
  if (!app) return;
  const vorn::ThemeConfig* config = name.len > 0 ? ThemeDialogFindI(app, name) : nullptr;
  if (!config) {
    AppNotify(ctx, base::fmt("There is no theme named %s", name), vorn::component::NotificationError,
              kThemeDialogNotifyMs);
    return;
  }
  if (vorn::ThemeRegistryApply(app, config)) {
    AppThemeSet(app, config->is_dark ? vorn::ThemeModeDark : vorn::ThemeModeLight);
    AppInvalidateFmWindows();
  }
  // The registry's own spelling: start-up looks the saved name up exactly.
  SettingsSetTheme(config->name);
}

vorn::El* RenderThemeDialog(AppView*, vorn::Ctx*) { return nullptr; }
