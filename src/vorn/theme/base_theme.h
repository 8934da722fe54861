#pragma once
// The base theme record as far as the kit runtime reads it: the caret blink setting.
// The theme layer calls the foundation, the runtime and the elements (src/layers.txt).

namespace vorn {

// Caret blink: the interval in milliseconds (0 or less: no blinking) and how long blinking goes
// on after the last edit (-1: forever).
struct CursorBlink {
  int intervalMs = 500;
  int stopAfterMs = -1;
};

namespace base_theme {

struct Theme {
  CursorBlink cursorBlink;
};

}  // namespace base_theme

}  // namespace vorn
