#pragma once
// The activity spy and the activity log of a window: the strip and the panel that show the remote
// requests of the online-store back ends as they run.

#include "vorn/base/str.h"
#include "vorn/elements/el_records.h"
#include "vorn/runtime/app.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct TickEvent;
struct ClickEvent;
}  // namespace vorn

// The 100 ms tick while the strip or the log is shown: a repaint when the ring changed, and
// while a request runs (the strip's duration counts) with the log closed.
void ActivitySpyOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// The height the bottom area keeps: 0 until the ring holds an entry or with neither shown; 220
// with the log open, else 22.
float ActivitySpyH(const AppView* view);
// The log panel, the strip, or null.
vorn::El* RenderActivitySpy(AppView* view, vorn::Ctx* ctx);
// Opens or closes the log; its text is loaded anew at the next frame.
void ActivityLogToggle(AppView* view);
// The 18-point icon button of the strip and the panel, with its tooltip.
vorn::El* SpyButton(vorn::Ctx* ctx, int clickId, vorn::IconName icon, base::Str tip, vorn::Listener onClick);

void ActivitySpyOnExpand(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
void ActivitySpyOnClose(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
void ActivityLogOnClear(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
void ActivityLogOnClose(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
