#pragma once
// The authenticator (one-time codes).

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct TickEvent;
}  // namespace vorn

// Opens the authenticator dialog.
void AppOpenAuthenticator(AppView* view, vorn::Ctx* ctx);
// The authenticator dialog while it is shown; null otherwise.
vorn::El* RenderAuthenticator(AppView* view, vorn::Ctx* ctx);

// --- Feature timer ---

// The authenticator's tick (its codes count down).
void AuthenticatorOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// True while the authenticator is shown in the view.
bool AuthenticatorShown(AppView* view);
