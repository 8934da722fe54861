#pragma once
// The put.io account dialog and its sign-in over a loopback listener.

struct AppView;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// The dialog element while it is open; null otherwise.
vorn::El* RenderPutioDialog(AppView* view, vorn::Ctx* ctx);
// Stops a running put.io sign-in listener of the view and hides its dialog.
void PutioDialogFreeView(AppView* view);
