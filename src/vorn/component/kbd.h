#pragma once
// The key cap component: a short label (usually a formatted keystroke) drawn on a small muted
// cap, or outlined, or as bare muted text. Made from a label, a keystroke, or the binding of an
// action; the action forms give null when nothing is bound, so callers show no cap.

#include "vorn/base/str.h"
#include "vorn/component/keystroke.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct El;
}

namespace vorn::component {

// Without a frame arena the builder and its element are on the heap: the caller frees the element
// with ElFree (and a label formatted for it with StrFree).
struct Kbd {
  base::Arena* arena = nullptr;  // null: the builder is on the heap
  Ctx* ctx = nullptr;
  base::Str label{};  // held by reference
  bool appearance = true;
  bool outline = false;

  // A cap showing the label as given (not parsed).
  static Kbd* New(Ctx* ctx, base::Str label);
  static Kbd* Label(Ctx* ctx, base::Str label);
  static Kbd* New(Ctx* ctx, const Keystroke& keystroke);
  static Kbd* ForAction(Ctx* ctx, u32 action, const char* keyContext);
  static Kbd* ForActionAtFocus(Ctx* ctx, u32 action, FocusHandle handle);

  Kbd* Appearance(bool on);
  Kbd* Outline();
  El* IntoEl();
};

}  // namespace vorn::component
