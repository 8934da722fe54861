#pragma once
// The window-wide text selection record, as far as the runtime's close path and its autoscroll
// tick use it. The selection subsystem grows it (anchor, focus, participants, touch handles).

#include "vorn/base/types.h"

namespace vorn {

struct Window;

// The rectangle and offset pair that tells whether an autoscroll step still moves anything.
struct SelectionScrollAnchor {
  base::RectF rect;
  base::PointF offset;
};

struct WindowSelection {
  bool dragging = false;
  bool autoscrollRunning = false;
  float autoscrollSpeed = 0;
  bool hasLastDragPoint = false;
  base::PointF lastDragPoint;
  SelectionScrollAnchor anchor;
  bool anchorKnown = false;
  int unchangedSteps = 0;
};

// The selection record of a window, created on first use (null for a null window).
WindowSelection* WindowSelectionEnsure(Window* w);
// Clears the window text selection.
void WindowSelectionClear(Window* w);
// Clears the selection and frees its record.
void WindowSelectionFree(Window* w);
// The scroll anchor of the dragged selection; false when no participant reports one.
bool SelectionScrollAnchorOf(Window* w, SelectionScrollAnchor* out);

}  // namespace vorn
