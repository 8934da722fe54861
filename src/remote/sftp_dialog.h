#pragma once
// The SFTP account dialog.

struct AppView;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// The dialog element while it is open; null otherwise.
vorn::El* RenderSftpDialog(AppView* view, vorn::Ctx* ctx);
