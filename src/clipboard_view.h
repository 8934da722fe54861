#pragma once
// The clipboard history view: its list, its entry viewer and its 200 ms timer.

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct TickEvent;
}  // namespace vorn

// The clipboard entry viewer while an entry is open; null otherwise.
vorn::El* RenderClipboardEntry(AppView* view, vorn::Ctx* ctx);
// The fixed 200 ms clipboard-history timer of every file-manager window.
void ClipboardHistoryOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
