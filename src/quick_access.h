#pragma once
// The quick-access sidebar left of the panes: home locations, stores and favourites.

struct AppView;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// The sidebar element; null while it is hidden.
vorn::El* RenderQuickAccess(AppView* view, vorn::Ctx* ctx);
