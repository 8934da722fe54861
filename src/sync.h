#pragma once
// Folder compare and sync.

struct AppView;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// The tool while it is open; null otherwise.
vorn::El* RenderSyncTool(AppView* view, vorn::Ctx* ctx);
// Stops and frees the view's sync job when the window view is destroyed.
void SyncFreeView(AppView* view);
