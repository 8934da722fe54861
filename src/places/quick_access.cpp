// The quick-access sidebar. Its width rule and its shown flag are kept; the sidebar itself is not
// built yet (the bodies marked least keep their callers right): it renders nothing, so it has
// no filter field that could take or give back focus.

#include "places/quick_access.h"

#include "app/app_view.h"
#include "settings/settings.h"
#include "vorn/runtime/app.h"
#include "window/window_hooks.h"

namespace {
constexpr int kQuickAccessDefaultW = 220;
}  // namespace

// Least body: nothing is shown.
vorn::El* RenderQuickAccess(AppView*, vorn::Ctx*) { return nullptr; }
bool QuickAccessOnKey(AppView*, vorn::Ctx*, const vorn::KeyEvent*) { return false; }
bool QuickAccessOnWheel(AppView*, vorn::Ctx*, const vorn::ScrollWheelEvent*) { return false; }

float QuickAccessW() {
  int w = SettingsQuickAccessWidth();
  if (w <= 0) return kQuickAccessDefaultW;
  return float(w < kQuickAccessWidthMin ? kQuickAccessWidthMin : w > kQuickAccessWidthMax ? kQuickAccessWidthMax : w);
}

// Least body as to focus: the sidebar draws no filter field yet, so focus stays where it is.
void AppToggleQuickAccess(AppView* view, vorn::Ctx* ctx, bool) {
  if (!view) return;
  view->quickAccessShown = !view->quickAccessShown;
  SettingsSetShowQuickAccess(view->quickAccessShown);
  vorn::Notify(ctx);
}

namespace {

// The caption bar, the keys and the wheel of the window reach the sidebar through these hooks.
const bool kQuickAccessWindowHooks = [] {
  gWindowHooks.chrome.quickAccessW = &QuickAccessW;
  gWindowHooks.chrome.toggleQuickAccess = &AppToggleQuickAccess;
  gWindowHooks.chrome.quickAccessOnKey = &QuickAccessOnKey;
  gWindowHooks.chrome.quickAccessOnWheel = &QuickAccessOnWheel;
  return true;
}();

}  // namespace
