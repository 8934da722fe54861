#pragma once
// Focus traps and Tab navigation: while focus is inside a trap, Tab cycles among the trap's tab
// stops; while focus is outside every trap, Tab never enters one. An element becomes a trap by
// carrying a trap id; focus collection records for every focusable element the id of its
// innermost trap. Components (dialogs) arm a trap while they render, and the frame driver pulls
// focus into it on the first frame it is armed. Tab (FocusTrapTab) and the per-frame step
// (FocusTrapApplyPending) are the runtime's calls, declared in runtime_services.h.
//   Tab key ── FocusTrapTab ── next tab stop of the focused element's trap (or outside traps)
//   render ── FocusTrapArm ── frame driver ── FocusTrapApplyPending

#include "vorn/base/str.h"
#include "vorn/headless_components/runtime_services.h"
#include "vorn/runtime/window.h"

namespace vorn {

// The trap id of a name: FNV-1a in 30 bits, at least 1; the empty or null name gives 18652613.
int FocusTrapId(base::Str name);
// Arms a trap for this frame with the focus id to restore in it (0 none); the last call wins.
void FocusTrapArm(Window* w, int trapId, int focusId);
// Kept so that initialisation code can call it; traps need no set-up.
void FocusTrapInit(App* app);

struct FocusTrapContainer {
  // Makes el a trap container: the id, focusable with focus id and trap id = handle. el unchanged
  // for a null context or element or a zero handle.
  static El* New(Ctx* ctx, base::Str id, FocusHandle handle, El* el);
};

// The trap id of the focusable entry with that id; 0 when the id is 0 or not in the list.
int FocusTrapOf(const Window* w, int focusId);
// The trap of the focused element; 0 when nothing is focused.
int FocusTrapActive(const Window* w);
// Focuses the trap's first tab stop (last when fromEnd); false when the trap id is 0, the trap
// has no tab stop or that stop is already focused.
bool FocusTrapEnter(Window* w, int trapId, bool fromEnd);

}  // namespace vorn
