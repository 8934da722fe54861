#pragma once
// The online storage chooser ("Add online storage").

struct AppView;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// The dialog element while it is open; null otherwise.
vorn::El* RenderStorageDialog(AppView* view, vorn::Ctx* ctx);
