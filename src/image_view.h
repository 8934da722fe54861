#pragma once
// Image viewer windows.

namespace vorn {
struct Window;
}  // namespace vorn

// The application's window-closed hook: releases the viewer of a closed image-viewer window.
void AppImageWindowClosed(void* user, vorn::Window* window);
// Closes every image-viewer window at shut-down.
void AppImageViewShutdown();
