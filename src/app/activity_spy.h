#pragma once
// The activity spy and the activity log of a window: the line and the panel that show the remote
// requests of the online-store back ends as they run.

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct TickEvent;
}  // namespace vorn

// The 100 ms tick that refreshes the spy line and the log panel while either is shown.
void ActivitySpyOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// The spy line's height above the status bar; 0 when there is no activity to show.
float ActivitySpyH(const AppView* view);
// The spy line; null when there is no activity to show.
vorn::El* RenderActivitySpy(AppView* view, vorn::Ctx* ctx);
