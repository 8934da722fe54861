#pragma once
// The new-entry and rename dialog.

struct AppView;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// The dialog element while it is open; null otherwise.
vorn::El* RenderEntryDialog(AppView* view, vorn::Ctx* ctx);
