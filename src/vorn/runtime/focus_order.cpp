// Questions about the last frame's focus list and dispatch chain: entries and positions,
// containment of one focus id in another, and the Tab walk. All are linear scans; nothing here
// allocates.

#include "vorn/runtime/focus.h"

namespace vorn {

namespace {

bool GroupMatches(const FocusEntry& e, int group, int focusedGroup) {
  if (e.group == group) return true;
  return group == 0 && focusedGroup != 0 && e.group == focusedGroup;
}

// Index of the first tab stop reached from `start` stepping by one (modulo n), at most n steps.
int WalkTabStops(const Window* w, int start, int group, bool backwards, int focusedGroup) {
  int n = w->focusList.len;
  int i = start;
  for (int step = 0; step < n; step++) {
    i = backwards ? (i - 1 + n) % n : (i + 1) % n;
    const FocusEntry& e = w->focusList[i];
    if (e.tabStop && GroupMatches(e, group, focusedGroup)) return i;
  }
  return -1;
}

int TabTarget(const Window* w, int from, int group, bool backwards) {
  int n = w->focusList.len;
  if (n == 0) return -1;
  int index = FocusIndexOf(w, from);
  int focusedGroup = index >= 0 ? w->focusList[index].group : 0;
  // With nothing focused, start just before the first entry (forwards) or at the first entry,
  // so that the first backward step lands on the last.
  int start = index >= 0 ? index : (backwards ? 0 : -1);
  if (start < 0) start = n - 1;
  return WalkTabStops(w, start, group, backwards, focusedGroup);
}

}  // namespace

const FocusEntry* FocusEntryOf(const Window* w, int id) {
  int i = FocusIndexOf(w, id);
  return i >= 0 ? &w->focusList[i] : nullptr;
}

int FocusIndexOf(const Window* w, int id) {
  if (!w || id == 0) return -1;
  for (int i = 0; i < w->focusList.len; i++) {
    if (w->focusList[i].focusId == id) return i;
  }
  return -1;
}

int FocusPosition(const Window* w) {
  if (!w) return 0;
  if (const FocusEntry* e = FocusEntryOf(w, w->focusedId)) return e->position;
  int p = w->keyRootPosition;
  return p < 0 ? 0 : p < w->dispatchChain.len ? p : w->dispatchChain.len;
}

int FocusPositionOf(const Window* w, int id) {
  if (const FocusEntry* e = FocusEntryOf(w, id)) return e->position;
  return FocusPosition(w);
}

bool WindowFocusContains(const Window* w, int outer, int inner) {
  if (!w || outer == 0 || inner == 0) return false;
  if (outer == inner) return true;
  for (const FocusEntry& in : w->focusList) {
    if (in.focusId != inner) continue;
    if (in.group == outer) return true;
    for (const FocusEntry& out : w->focusList) {
      if (out.focusId != outer) continue;
      int end = w->dispatchChain[out.position].end;
      if (out.position < in.position && in.position < end) return true;
    }
  }
  return false;
}

bool FocusHandleContains(const Window* w, FocusHandle outer, FocusHandle inner) {
  return WindowFocusContains(w, outer, inner);
}

bool FocusHandleContainsFocused(const Window* w, FocusHandle handle) { return WindowFocusWithin(w, handle); }

bool WindowFocusWithin(const Window* w, int id) {
  if (!w || w->focusedId == 0) return false;
  return WindowFocusContains(w, id, w->focusedId);
}

int FocusNextFrom(const Window* w, int from, int group, bool backwards) {
  if (!w) return from;
  int i = TabTarget(w, from, group, backwards);
  return i >= 0 ? w->focusList[i].focusId : from;
}

int FocusNext(Window* w, int group, bool backwards) {
  if (!w) return 0;
  int i = TabTarget(w, w->focusedId, group, backwards);
  if (i >= 0) WindowSetFocusId(w, w->focusList[i].focusId);
  return w->focusedId;
}

}  // namespace vorn
