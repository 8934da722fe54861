#pragma once
// The theme dialog: choosing, previewing and saving a colour theme.

struct AppView;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// The dialog element while it is open; null otherwise.
vorn::El* RenderThemeDialog(AppView* view, vorn::Ctx* ctx);
