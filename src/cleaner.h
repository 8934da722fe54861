#pragma once
// The Clean PC place and its dialog.

struct AppView;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// The cleaner dialog while it is open; null otherwise.
vorn::El* RenderCleanerDialog(AppView* view, vorn::Ctx* ctx);
