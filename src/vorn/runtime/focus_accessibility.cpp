// Telling the platform accessibility layer about focus changes. The window's accessibility
// projection, which maps a focus id to a node, is not built yet, and the headless and gtk
// backends have no accessibility bridge to notify; until both exist there is nothing to report.

#include "vorn/runtime/focus.h"

namespace vorn {

void PlatAccessibilityFocusChanged(Window* w) {}

}  // namespace vorn
