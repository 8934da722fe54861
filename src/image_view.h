#pragma once
// Image viewer windows.

#include "vorn/base/str.h"

namespace vorn {
struct App;
struct Window;
}  // namespace vorn

// The application's window-closed hook: releases the viewer of a closed image-viewer window.
void AppImageWindowClosed(void* user, vorn::Window* window);
// Closes every image-viewer window at shut-down.
void AppImageViewShutdown();
// Shows the file in an image viewer when it is an image (shownName empty: the path is shown);
// false otherwise. No image viewer exists yet: false.
bool AppOpenImagePath(vorn::App* app, vorn::Window* window, base::Str path, base::Str shownName, bool closeOnEscape);
