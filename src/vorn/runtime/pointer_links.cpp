// Least bodies of focus moves, hover changes, tooltip hiding and action dispatch, for as long as
// the keyboard side of the runtime has not landed them: focus is stored in the window's paint
// context (what a frame shows as focused), hover and tooltip changes reach no one, and an action
// is not handled.

#include "vorn/runtime/pointer_links.h"

#include "vorn/elements/paint_ctx.h"
#include "vorn/runtime/window.h"

namespace vorn {

void WindowSetFocusId(Window* w, int id) {
  if (w) w->paint.focusedId = id;
}

void WindowHoverChanged(Window*, int, int) {}

void TooltipRequestHide(Window*) {}

bool WindowDispatchActionAtFocus(Window*, int, u32, i64) { return false; }

}  // namespace vorn
