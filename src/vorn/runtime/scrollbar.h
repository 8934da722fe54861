#pragma once
// The pending scroll event of a scrollbar drag, flushed by the window's timer tick.

namespace vorn {

struct Window;

void ScrollbarFlush(Window* w, double now);

}  // namespace vorn
