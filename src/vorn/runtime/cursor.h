#pragma once
// The pointer's shape over a window: chosen from what the last painted frame recorded under the
// pointer (a hovered definition link, the deciding hit rectangle, selectable text) and handed to
// the platform only when it changes. Hiding the pointer is process-wide, as the platform's is.

#include "vorn/runtime/hit_records.h"

namespace vorn {

struct Window;

// Shows the cursor of a kind over the window, honouring the window's hidden flag; with no window
// a hidden pointer is shown again.
void PlatSetCursor(Window* w, CursorKind kind);
// Hides or shows the pointer over the window; the current kind is applied again on a change.
void WindowSetCursorVisible(Window* w, bool visible);
// Chooses and applies the cursor for a window point.
void UpdateCursor(Window* w, float x, float y);
// Whether the point lies on the hovered definition link of an input painted in the last frame.
bool InputHoverLinkAt(Window* w, float x, float y);

}  // namespace vorn
