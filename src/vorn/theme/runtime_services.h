#pragma once
// What the runtime may read of the theme: the caret blink setting of the application's base
// theme (base_theme.h), which caret blink reads when a blink starts (its interval and stop time).

namespace vorn {

struct App;

// Caret blink: the interval in milliseconds (0 or less: no blinking) and how long blinking goes
// on after the last edit (-1: forever).
struct CursorBlink {
  int intervalMs = 500;
  int stopAfterMs = -1;
};

// The base theme's caret blink; the defaults when the application has no base theme.
CursorBlink BaseThemeCaretBlink(const App* app);

}  // namespace vorn
