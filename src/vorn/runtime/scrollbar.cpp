// Flushing the scroll event that a scrollbar drag left pending. Scroll areas do not exist yet,
// so the flush only ends the pending state; it never leaves the window due again.

#include "vorn/runtime/scrollbar.h"

#include "vorn/runtime/window.h"

namespace vorn {

void ScrollbarFlush(Window* w, double now) {
  if (!w) return;
  w->scrollPending = false;
  w->scrollFlushDue = 0;
}

}  // namespace vorn
