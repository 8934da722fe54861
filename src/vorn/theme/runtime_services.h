#pragma once
// What the runtime may read of the theme: the base theme record, which caret blink reads from
// the application globals when a blink starts (its interval and stop time).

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
