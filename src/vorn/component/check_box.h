#pragma once
// The themed check box: a square mark box, the check mark inside it while checked, and a label
// beside it, on the kit's headless checkbox element, whose click hands the listener the new
// checked value (1 when an unchecked box is clicked, 0 when a checked one is). Checked state and
// the disabled flag are given every frame; nothing is kept between frames.
//
//   Checkbox::New ── Label, Checked, Disabled, OnChange ── IntoEl ── vorn::Checkbox::New ──
//       box (border, fill, mark) ── label

#include "vorn/base/str.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct El;
}

namespace vorn::component {

struct Checkbox {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  base::Str label{};
  bool checked = false;
  bool disabled = false;
  Listener onChange;

  // Null when the frame arena is out of memory.
  static Checkbox* New(Ctx* ctx, base::Str id);
  Checkbox* Label(base::Str text);
  Checkbox* Checked(bool on);
  Checkbox* Disabled(bool on);
  // Called on a click with the new checked value as its argument (ListenForValue); a disabled
  // box calls nothing.
  Checkbox* OnChange(Listener l);
  El* IntoEl();
};

}  // namespace vorn::component
