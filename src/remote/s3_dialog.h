#pragma once
// The S3 account dialog.

struct AppView;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// The dialog element while it is open; null otherwise.
vorn::El* RenderS3Dialog(AppView* view, vorn::Ctx* ctx);
