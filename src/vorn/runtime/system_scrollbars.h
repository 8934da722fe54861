#pragma once
// The desktop's scroller preference: whether scrollbars overlay the content and hide by
// themselves. The platform backend feeds it from its setting (the gtk backend reads
// gtk-overlay-scrolling); without a backend that reads it (headless) it stays false.

namespace vorn {

bool PlatAutoHideScrollbars();
void PlatSetAutoHideScrollbars(bool overlay);

}  // namespace vorn
