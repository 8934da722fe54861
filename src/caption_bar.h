#pragma once
// The caption bar at the top of a file-manager window (title, tab strips, clock, status tray)
// and its one-second timer.

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct TickEvent;
struct Window;
}  // namespace vorn

// Recomputes the bar's battery and clock fields; called when a view is initialised and every tick.
void CaptionRefresh(AppView* view);
// Sets the window icon of any window the program opens (file-manager windows, viewers, About).
void CaptionApplyWindowIcon(vorn::Window* window);
// The fixed 1000 ms caption timer of every file-manager window.
void CaptionOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// The title bar element; null while there is no bar to draw.
vorn::El* RenderCaptionBar(AppView* view, vorn::Ctx* ctx);
