#pragma once
// Files dropped onto a file-manager window and the window's registration as a drop target.

struct AppView;
namespace vorn {
struct Window;
struct Ctx;
struct TickEvent;
}  // namespace vorn

// Set-up and release of drag and drop for the process; init reports success.
bool AppDragDropInit();
void AppDragDropFree();
// Registers a view's window as a file drop target (reports success) and removes it again.
bool AppRegisterFileDropTarget(AppView* view, vorn::Window* window);
void AppUnregisterFileDropTarget(AppView* view);
