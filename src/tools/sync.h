#pragma once
// Folder compare and sync.

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct TickEvent;
}  // namespace vorn

// The tool while it is open; null otherwise.
vorn::El* RenderSyncTool(AppView* view, vorn::Ctx* ctx);
// Stops and frees the view's sync job when the window view is destroyed.
void SyncFreeView(AppView* view);

// --- Feature timer ---

// The folder-sync job's tick.
void SyncOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// True while the view's folder-sync job has a worker.
bool SyncTickWanted(AppView* view);
