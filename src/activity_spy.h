#pragma once
// The activity spy and the activity log of a window: the line and the panel that show the remote
// requests of the online-store back ends as they run.

struct AppView;
namespace vorn {
struct Ctx;
struct TickEvent;
}  // namespace vorn

// The 100 ms tick that refreshes the spy line and the log panel while either is shown.
void ActivitySpyOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
