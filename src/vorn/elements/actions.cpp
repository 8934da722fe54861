// Action ids and the click-resolution rules shared by the element setters and input
// dispatch. Pure functions.

#include "vorn/elements/actions.h"

#include "vorn/base/hash.h"

namespace vorn {

u32 ActionOf(base::Str name) {
  u32 h = base::kFnv32Offset;
  if (name.s && name.len > 0) h = base::Fnv1a32(h, name.s, size_t(name.len));
  return h < 2 ? 1 : h;
}

u32 KeyDownAction() { return ActionOf("vorn::KeyDown"); }
u32 CaptureKeyDownAction() { return ActionOf("vorn::CaptureKeyDown"); }
u32 KeyUpAction() { return ActionOf("vorn::KeyUp"); }
u32 ModifiersChangedAction() { return ActionOf("vorn::ModifiersChanged"); }

namespace action {
u32 NoAction() {
  static const u32 id = ActionOf("vorn::NoAction");
  return id;
}
u32 Quit() {
  static const u32 id = ActionOf("vorn::Quit");
  return id;
}
u32 ToggleInspector() {
  static const u32 id = ActionOf("inspector::ToggleInspector");
  return id;
}
}  // namespace action

int BoxFillFor(bool pressable, bool hoverable, int clickId, int pressedId, int hoveredId) {
  if (clickId == 0) return 0;
  if (pressable && clickId == pressedId) return 2;
  if (clickId == hoveredId) return hoverable ? 1 : 0;
  return 0;
}

bool ClickFromRelease(bool pressed, int downId, u8 downButton, bool cancelled, int upId, u8 upButton) {
  return pressed && !cancelled && downButton == upButton && downId == upId;
}

bool ClickFromKeyRelease(bool armed, int downId, int upId, int key, bool repeat) {
  if (repeat || !armed) return false;
  return (key == 32 || key == 13) && downId == upId;
}

}  // namespace vorn
