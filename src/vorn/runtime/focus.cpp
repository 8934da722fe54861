// Focus handles, the per-frame collection of the focus list and dispatch chain, and moving
// focus. Handles come from one process-wide counter that counts down from -1000 and never
// reuses a value. The focused id survives frames and changes only through WindowSetFocusId;
// an element that disappears while focused loses focus in the next frame. The collection stops
// kMaxTreeDepth levels below the root, where layout and painting hide the tree.

#include "vorn/runtime/focus.h"
#include "vorn/base/tree_depth.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

namespace {

FocusHandle gNextFocusHandle = -1000;

constexpr int kBlurCallMax = 16;  // listeners called for one focus change

struct InheritedHandlers {
  Listener increment, decrement;
  base::Func0 incrementFn, decrementFn;
};

void PushEntry(Window* w, int depth, u32 contextId, u32 kind, Listener l) {
  if (l.Empty()) l.target = kNoEntity;
  w->dispatchChain.Append(DispatchEntry{0, depth, contextId, kind, l});
}

bool HasOwnHandlers(const El* el) {
  const ElEvents* ev = el->events;
  return ev && (!ev->onAccessibilityIncrement.Empty() || !ev->onAccessibilityDecrement.Empty() ||
                ev->onAccessibilityIncrementFn.IsSet() || ev->onAccessibilityDecrementFn.IsSet());
}

InheritedHandlers HandlersFor(const El* el, InheritedHandlers h) {
  const ElEvents& ev = el->Events();
  if (!ev.onAccessibilityIncrement.Empty()) h.increment = ev.onAccessibilityIncrement;
  if (!ev.onAccessibilityDecrement.Empty()) h.decrement = ev.onAccessibilityDecrement;
  if (ev.onAccessibilityIncrementFn.IsSet()) h.incrementFn = ev.onAccessibilityIncrementFn;
  if (ev.onAccessibilityDecrementFn.IsSet()) h.decrementFn = ev.onAccessibilityDecrementFn;
  return h;
}

void AppendFocusEntry(Window* w, El* el, int group, const InheritedHandlers& h, int depth) {
  int id = el->style.focusId;
  if (group != el->Cold().focusGroup)
    if (ElCold* r = el->EnsureCold()) r->focusGroup = group;
  int marker = w->dispatchChain.len;
  PushEntry(w, depth, 0, 0, Listener{});
  InputState* input = el->input && el->input->focusId == id ? el->input : nullptr;
  FocusEntry e{id,           group,       el->style.tabIndex, el->style.tabStop != 0, el->style.focusOnPress != 0,
               input,        marker,      el->bounds.x,       el->bounds.y,           el->bounds.w,
               el->bounds.h, h.increment, h.decrement,        h.incrementFn,          h.decrementFn};
  w->focusList.Append(e);
}

void CollectFocus(Window* w, El* el, int group, const InheritedHandlers* inherited, int depth);

// One element and its subtree, `h` the handlers in force there (the element's own merged in).
void CollectFocusUnder(Window* w, El* el, int group, const InheritedHandlers* h, int depth) {
  int first = w->dispatchChain.len;
  if (i32 trap = el->TrapIdGet()) group = trap;
  if ((el->elFlags & ElSelectable) && group != el->Cold().focusGroup)
    if (ElCold* r = el->EnsureCold()) r->focusGroup = group;
  if (u32 keys = el->KeyContextGet()) PushEntry(w, depth, keys, 0, Listener{});
  for (KeyListener* n = el->Events().keyListeners; n; n = n->next) PushEntry(w, depth, 0, n->action, n->listener);
  if (el->style.focusId != 0) AppendFocusEntry(w, el, group, *h, depth);
  // Keys with nothing focused start after the own entries of the tree's root, or of the
  // application's root when the window's wrappers (border, root plug-in layers) enclose it.
  bool keyRoot = depth == 0 || (el->elFlags & ElKeyRoot);
  int rootAt = w->dispatchChain.len;
  if (keyRoot) w->keyRootPosition = rootAt;
  for (El* c = el->firstChild; c; c = c->next) CollectFocus(w, c, group, h, depth + 1);
  // A position encloses only entries that end after it: when nothing below the root added one,
  // a marker there keeps the root's own listeners and contexts around the position.
  if (keyRoot && w->keyRootPosition == rootAt && w->dispatchChain.len == rootAt && first < rootAt)
    PushEntry(w, depth + 1, 0, 0, Listener{});
  for (int i = first; i < w->dispatchChain.len; i++) {
    if (w->dispatchChain[i].end == 0) w->dispatchChain[i].end = w->dispatchChain.len;
  }
}

// Most elements have no handlers of their own: their subtree is handed the inherited record
// itself, not a copy made for every element.
void CollectFocus(Window* w, El* el, int group, const InheritedHandlers* inherited, int depth) {
  if (depth >= kMaxTreeDepth) return;
  if (!HasOwnHandlers(el)) return CollectFocusUnder(w, el, group, inherited, depth);
  InheritedHandlers own = HandlersFor(el, *inherited);
  CollectFocusUnder(w, el, group, &own, depth);
}

// Stable insertion sort by tab index: equal indexes keep tree order.
void SortByTabIndex(base::Vec<FocusEntry>* list) {
  for (int i = 1; i < list->len; i++) {
    FocusEntry e = (*list)[i];
    int j = i - 1;
    while (j >= 0 && (*list)[j].tabIndex > e.tabIndex) {
      (*list)[j + 1] = (*list)[j];
      j--;
    }
    (*list)[j + 1] = e;
  }
}

void DropDeadBlurListeners(Window* w) {
  for (int i = w->blurListeners.len - 1; i >= 0; i--) {
    if (!EntityGet(w->app, w->blurListeners[i].listener.target)) w->blurListeners.RemoveAt(i);
  }
}

void CallBlurListeners(Window* w, int oldId) {
  DropDeadBlurListeners(w);
  u32 ids[kBlurCallMax];
  int n = 0;
  for (const BlurRecord& r : w->blurListeners) {
    if (r.focusId == oldId && n < kBlurCallMax) ids[n++] = r.id;
  }
  for (int k = 0; k < n; k++) {
    // Looked up again: an earlier listener may have removed this one.
    for (int i = 0; i < w->blurListeners.len; i++) {
      if (w->blurListeners[i].id != ids[k]) continue;
      Listener l = w->blurListeners[i].listener;
      int event = oldId;
      ListenerCall(w->app, w, l, &event);
      break;
    }
  }
}

}  // namespace

FocusHandle FocusHandleNew(App*) { return gNextFocusHandle--; }
FocusHandle FocusHandleNew(Ctx*) { return gNextFocusHandle--; }

void FocusCollect(Window* w, El* root) {
  if (!w) return;
  bool hadEntry = w->focusedId != 0 && FocusEntryOf(w, w->focusedId);
  u32 generation = w->focusGeneration;
  w->focusList.Clear();
  w->dispatchChain.Clear();
  w->keyRootPosition = 0;
  InheritedHandlers none;
  if (root) CollectFocus(w, root, 0, &none, 0);
  SortByTabIndex(&w->focusList);
  if (hadEntry && generation == w->focusGeneration && !FocusEntryOf(w, w->focusedId)) {
    WindowSetFocusId(w, 0);
  }
}

void WindowSetFocusId(Window* w, int id) {
  if (!w || w->focusedId == id) return;
  int old = w->focusedId;
  w->focusedId = id;
  w->paint.focusedId = id;  // what the window shows as focused follows at once
  w->focusGeneration++;
  PlatAccessibilityFocusChanged(w);
  // The input that takes focus is found before the blur listeners and the blurred input's
  // handlers run: any of them may release it, and the focus list keeps a plain pointer to it.
  const FocusEntry* e = id != 0 ? FocusEntryOf(w, id) : nullptr;
  InputLiveWatch next(e ? e->input : nullptr);
  if (old != 0) CallBlurListeners(w, old);
  if (w->focusedInput && w->focusedInput->focusId != id) InputBlur(w->focusedInput, w->app, w);
  if (id == 0 || w->focusedInput) return;
  if (next.Alive() && !next.state->disabled) InputFocus(next.state, w->app, w);
}

void FocusHandleFocus(Window* w, FocusHandle handle) {
  if (handle != 0) WindowSetFocusId(w, handle);
}

int WindowFocused(const Window* w) { return w ? w->focusedId : 0; }
int WindowFocusedId(const Window* w) { return w ? w->focusedId : 0; }

bool FocusHandleIsFocused(const Window* w, FocusHandle handle) { return w && handle != 0 && w->focusedId == handle; }

bool FocusHandleRestore(Window* w, FocusHandle handle) { return WindowRestoreFocus(w, handle); }

bool WindowRestoreFocus(Window* w, int id) {
  if (!w || id == 0 || !FocusEntryOf(w, id)) return false;
  WindowSetFocusId(w, id);
  return true;
}

Subscription WindowOnBlur(Window* w, FocusHandle handle, Listener l) {
  if (!w || handle == 0 || l.Empty()) return Subscription{0};
  u32 id = w->nextBlurId++;
  if (w->nextBlurId == 0) w->nextBlurId = 1;
  if (!w->blurListeners.Append(BlurRecord{id, handle, l})) return Subscription{0};
  return Subscription{id};
}

void WindowUnsubscribeBlur(Window* w, Subscription sub) {
  if (!w || sub.id == 0) return;
  for (int i = 0; i < w->blurListeners.len; i++) {
    if (w->blurListeners[i].id == sub.id) {
      w->blurListeners.RemoveAt(i);
      return;
    }
  }
}

}  // namespace vorn
