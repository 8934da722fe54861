#pragma once
// Drag-out requests, as far as the close path needs them: a request that points at a closing
// window is detached from it, so that its result later touches no dead window.

namespace vorn {

struct Window;

struct DragOutRequest {
  Window* window = nullptr;
};

void DragOutWindowClosed(Window* w);

}  // namespace vorn
