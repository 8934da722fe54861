#pragma once
// Dragging files out of a window: the selected rows handed to the desktop's drag and drop.

struct AppView;
namespace vorn {
struct Window;
}  // namespace vorn

// Starts a drag-out of the selection from the pressed row; true when the desktop drag started.
// The desktop drag is not wired yet: nothing starts, false.
bool AppStartFileDrag(AppView* view, vorn::Window* window, int row);
