#pragma once
// The authenticator (one-time codes).

struct AppView;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// The authenticator dialog while it is shown; null otherwise.
vorn::El* RenderAuthenticator(AppView* view, vorn::Ctx* ctx);
