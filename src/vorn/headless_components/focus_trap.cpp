// Tab navigation through the window's focus list in list order, kept inside the focused
// element's trap. A linear scan of the last frame's focus list; no allocation.

#include "vorn/headless_components/focus_trap.h"

#include "vorn/runtime/focus.h"

namespace vorn {

namespace {

int Step(int i, int n, bool backwards) { return backwards ? (i - 1 + n) % n : (i + 1) % n; }

int FocusEntryIndex(const Window* w, int id) { return FocusIndexOf(w, id); }

// The first tab stop with trap id `trap` reached from `start`, at most n steps; -1 when none.
int FindTabStop(const Window* w, int start, int trap, bool backwards) {
  int n = w->focusList.len;
  int i = start;
  for (int s = 0; s < n; s++) {
    i = Step(i, n, backwards);
    const FocusEntry& e = w->focusList[i];
    if (e.tabStop && e.group == trap) return i;
  }
  return -1;
}

bool TrapHasTabStop(const Window* w, int trap) {
  for (const FocusEntry& e : w->focusList) {
    if (e.tabStop && e.group == trap) return true;
  }
  return false;
}

int TabInsideTrap(Window* w, int index, int trap, bool backwards) {
  int focused = w->focusedId;
  if (!TrapHasTabStop(w, trap)) {
    // A trap without tab stops keeps focus on its own container.
    if (focused == trap || FocusEntryIndex(w, trap) < 0) return focused;
    WindowSetFocusId(w, trap);
    return w->focusedId;
  }
  int i = FindTabStop(w, index, trap, backwards);
  if (i >= 0) WindowSetFocusId(w, w->focusList[i].focusId);
  return w->focusedId;
}

}  // namespace

int FocusTrapOf(const Window* w, int focusId) {
  const FocusEntry* e = FocusEntryOf(w, focusId);
  return e ? e->group : 0;
}

int FocusTrapTab(Window* w, bool backwards) {
  if (!w) return 0;
  int focused = w->focusedId;
  int index = FocusEntryIndex(w, focused);
  if (index >= 0 && w->focusList[index].group != 0) {
    return TabInsideTrap(w, index, w->focusList[index].group, backwards);
  }
  int n = w->focusList.len;
  if (n == 0) return 0;
  // Forward from nothing reaches the first entry, backward from nothing the last.
  int start = index >= 0 ? index : (backwards ? 0 : n - 1);
  int i = FindTabStop(w, start, 0, backwards);
  if (i >= 0) WindowSetFocusId(w, w->focusList[i].focusId);
  return w->focusedId;
}

}  // namespace vorn
