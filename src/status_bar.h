#pragma once
// The status bar and the bottom area of a file-manager window.

struct AppView;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// The bottom column with the status bar row; null while there is none to draw.
vorn::El* RenderStatusBar(AppView* view, vorn::Ctx* ctx);
// The height of everything between the panes and the bottom of the window: 0 while nothing is
// drawn there.
float AppStatusAreaH(AppView* view);
