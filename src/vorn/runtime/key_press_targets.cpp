// The keyboard steps that act on what the last frame painted: stepping a focused slider, the
// accessibility increment and decrement of the focused element, paging a scroll area and the
// keyboard click. They read the paint pass's hit rectangles and scroll areas and deliver pointer
// dispatch's click event; until those records land, the focused element's accessibility
// callbacks are the only target that exists, and the other steps find nothing to act on.

#include "vorn/runtime/focus.h"
#include "vorn/runtime/key_press.h"

namespace vorn {

bool KeyStepFocusedSlider(Window* w, int key) { return false; }

bool KeyAccessibilityStep(Window* w, bool up) {
  const FocusEntry* e = FocusEntryOf(w, w ? w->focusedId : 0);
  if (!e) return false;
  const base::Func0& fn = up ? e->incrementFn : e->decrementFn;
  if (!fn.IsSet()) return false;
  fn.Call();
  return true;
}

bool KeyPageScroll(Window* w, bool up) { return false; }

void KeyClickFocused(Window* w, int key) {}

}  // namespace vorn
