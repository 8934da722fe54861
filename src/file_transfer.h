#pragma once
// File transfers of a window (copy, move, delete, sync, archive workers), their progress panel
// and the conflict dialog.

struct AppView;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// Moves every running transfer of a closing view to the heir (with new ids from the heir's
// counter); without an heir every transfer is told to stop.
void FileTransferHandOff(AppView* closing, AppView* heir);
// Cancels the view's transfers when the window view is destroyed and frees those that ended.
void FileTransferFreeView(AppView* view);
// The transfer progress panel while transfers run; null otherwise.
vorn::El* RenderFileTransfer(AppView* view, vorn::Ctx* ctx);
// The transfer conflict question while one is asked; null otherwise.
vorn::El* RenderTransferConflict(AppView* view, vorn::Ctx* ctx);
