#pragma once
// Checksums and their verification.

struct AppView;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// The verify tool while it is open; null otherwise.
vorn::El* RenderVerifyTool(AppView* view, vorn::Ctx* ctx);
// Stops and frees the view's verification job when the window view is destroyed.
void VerifyFreeView(AppView* view);
