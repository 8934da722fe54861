// Tab navigation through the window's focus list in list order, kept inside the focused
// element's trap, and the pull of focus into a newly armed trap. A linear scan of the last
// frame's focus list; no allocation. Unknown ids, an empty list and trap id 0 do nothing.

#include "vorn/headless_components/focus_trap.h"

#include "vorn/base/hash.h"
#include "vorn/runtime/focus.h"

namespace vorn {

namespace {

constexpr u32 kTrapIdMask = (1u << 30) - 1;

int TrapStep(int i, int n, bool backwards) { return backwards ? (i - 1 + n) % n : (i + 1) % n; }

// The first tab stop with trap id `trap` reached by stepping from `start`, at most n steps; -1
// when none.
int FindTabStop(const Window* w, int start, int trap, bool backwards) {
  int n = w->focusList.len;
  int i = start;
  for (int s = 0; s < n; s++) {
    i = TrapStep(i, n, backwards);
    const FocusEntry& e = w->focusList[i];
    if (e.tabStop && e.group == trap) return i;
  }
  return -1;
}

// The first (last when fromEnd) tab stop of a trap in list order; -1 when none.
int TrapEdgeStop(const Window* w, int trap, bool fromEnd) {
  int n = w->focusList.len;
  for (int k = 0; k < n; k++) {
    const FocusEntry& e = w->focusList[fromEnd ? n - 1 - k : k];
    if (e.tabStop && e.group == trap) return fromEnd ? n - 1 - k : k;
  }
  return -1;
}

int FocusAt(Window* w, int index) {
  if (index >= 0) WindowSetFocusId(w, w->focusList[index].focusId);
  return w->focusedId;
}

int TabInsideTrap(Window* w, int index, int trap, bool backwards) {
  int focused = w->focusedId;
  if (TrapEdgeStop(w, trap, false) < 0) {
    // A trap without tab stops keeps focus on its own container.
    if (focused == trap || FocusIndexOf(w, trap) < 0) return focused;
    WindowSetFocusId(w, trap);
    return w->focusedId;
  }
  return FocusAt(w, FindTabStop(w, index, trap, backwards));
}

}  // namespace

int FocusTrapId(base::Str name) {
  u32 h = base::kFnv32Offset;
  if (name.s && name.len > 0) h = base::Fnv1a32(h, name.s, size_t(name.len));
  h &= kTrapIdMask;
  return h < 2 ? 1 : int(h);
}

void FocusTrapArm(Window* w, int trapId, int focusId) {
  if (!w) return;
  w->pendingTrap = trapId;
  w->pendingTrapFocus = focusId;
}

void FocusTrapInit(App*) {}

El* FocusTrapContainer::New(Ctx* ctx, base::Str id, FocusHandle handle, El* el) {
  if (!ctx || !el || handle == 0) return el;
  return el->Id(id)->TrackFocus(handle)->TrapId(handle);
}

int FocusTrapOf(const Window* w, int focusId) {
  const FocusEntry* e = FocusEntryOf(w, focusId);
  return e ? e->group : 0;
}

int FocusTrapActive(const Window* w) { return w ? FocusTrapOf(w, w->focusedId) : 0; }

bool FocusTrapEnter(Window* w, int trapId, bool fromEnd) {
  if (!w || trapId == 0) return false;
  int i = TrapEdgeStop(w, trapId, fromEnd);
  if (i < 0 || w->focusList[i].focusId == w->focusedId) return false;
  WindowSetFocusId(w, w->focusList[i].focusId);
  return true;
}

int FocusTrapTab(Window* w, bool backwards) {
  if (!w) return 0;
  int index = FocusIndexOf(w, w->focusedId);
  if (index >= 0 && w->focusList[index].group != 0) {
    return TabInsideTrap(w, index, w->focusList[index].group, backwards);
  }
  int n = w->focusList.len;
  if (n == 0) return 0;
  // Forward from nothing reaches the first entry, backward from nothing the last.
  int start = index >= 0 ? index : (backwards ? 0 : n - 1);
  return FocusAt(w, FindTabStop(w, start, 0, backwards));
}

void FocusTrapApplyPending(Window* w) {
  if (!w) return;
  int trap = w->pendingTrap;
  if (trap == 0 || trap == w->previousPendingTrap) return;
  if (w->focusedId != 0 && FocusTrapOf(w, w->focusedId) == trap) return;
  if (w->pendingTrapFocus != 0 && FocusIndexOf(w, w->pendingTrapFocus) >= 0) {
    WindowSetFocusId(w, w->pendingTrapFocus);
    return;
  }
  FocusTrapEnter(w, trap, false);
}

}  // namespace vorn
