#pragma once
// The synthetic inputs that timers, activation and gesture cancelling hand to input dispatch.

#include "vorn/base/types.h"

namespace vorn {

struct Window;

// A mouse release as window-level listeners receive it.
struct MouseUpEvent {
  float x = 0, y = 0;
  int button = 0;  // 0 left, 1 right, 2 middle
  u32 modifiers = 0;
  int clickCount = 1;
  bool cancelled = false;  // the gesture was cancelled, not completed
};

// A long press fired at a window point.
void WindowDispatchLongPress(Window* w, base::PointF at);
// A scroll-wheel step at a window point (autoscroll of a text selection drag).
void WindowDispatchScrollWheel(Window* w, base::PointF at, float dx, float dy);
// A release of a button at a window point: the button is no longer held, and the window-level
// mouse-up listener sees it. A click count below 1 counts as 1.
void WindowDispatchMouseUp(Window* w, float x, float y, int button, int clickCount, bool cancelled);
// A cancelled release of the held button at the last pointer position.
void WindowDispatchCancelledMouseUp(Window* w);
// Forgets the keymap's pending chords.
void KeymapClearPending();

}  // namespace vorn
