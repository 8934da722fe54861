#pragma once
// The filter field of a file list, its flat and recursive views and the search help.

struct AppView;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// The search help overlay while it is shown; null otherwise.
vorn::El* RenderSearchHelp(AppView* view, vorn::Ctx* ctx);
