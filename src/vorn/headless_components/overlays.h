#pragma once
// Tooltips, tab lists and focus traps, as the frame driver calls them at fixed points of a frame.

namespace vorn {

struct Window;
struct El;

// Hides the window's tooltip when its element was not rendered in the last frame.
void TooltipDismissRemoved(Window* w);
// Shows, updates or hides the link tooltip for the text link under the pointer.
void TooltipUpdateLinkAtPointer(Window* w);
// Prepares the keyboard navigation state of the tab lists in the tree.
void TabsPrepareFocus(Window* w, El* root);
// Applies a focus trap requested during the frame.
void FocusTrapApplyPending(Window* w);

}  // namespace vorn
