#pragma once
// The recycle-bin place on this platform.

struct AppView;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// The recycle-bin dialog while it is open; null otherwise.
vorn::El* RenderRecycleBinDialog(AppView* view, vorn::Ctx* ctx);
