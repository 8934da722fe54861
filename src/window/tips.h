#pragma once
// The tip band above the status bar.

struct AppView;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// 22 while the band is shown, else 0.
float TipsH(const AppView* view);
// The band while it is shown; null otherwise.
vorn::El* RenderTips(AppView* view, vorn::Ctx* ctx);
