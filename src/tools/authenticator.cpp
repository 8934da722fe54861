// The authenticator. Until the feature is built, every body here is the least one that keeps its
// callers right. The dialog never opens yet, so it renders nothing.

#include "tools/authenticator.h"
#include "app/app_view.h"
#include "window/window_hooks.h"

void AppOpenAuthenticator(AppView*, vorn::Ctx*) {}
vorn::El* RenderAuthenticator(AppView*, vorn::Ctx*) { return nullptr; }

void AuthenticatorOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}
bool AuthenticatorShown(AppView*) { return false; }

// --- Registration ---

namespace {

// The feature's row of the window views' feature table.
const bool kAuthenticatorRegistered =
    AppFeatureRegister(AppFeature{kFeatAuthenticator, 250, &ScopedTick<AuthenticatorOnTick>, &AuthenticatorShown});

}  // namespace

namespace {

// The caption bar's button opens the authenticator through this hook.
const bool kAuthenticatorWindowHooks = [] {
  gWindowHooks.chrome.openAuthenticator = &AppOpenAuthenticator;
  return true;
}();

}  // namespace
