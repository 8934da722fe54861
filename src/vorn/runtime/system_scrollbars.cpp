// The desktop's scroller preference as the platform backend last reported it. The backend
// writes it from its settings thread-agnostically; readers only ever see a whole value.

#include "vorn/runtime/system_scrollbars.h"

#include <atomic>

namespace vorn {

namespace {
std::atomic<bool> gAutoHide{false};
}

bool PlatAutoHideScrollbars() { return gAutoHide.load(std::memory_order_relaxed); }

void PlatSetAutoHideScrollbars(bool overlay) { gAutoHide.store(overlay, std::memory_order_relaxed); }

}  // namespace vorn
