// Walking the dispatch chain for key events, modifier changes and actions; resolving chords to
// actions under the key contexts that enclose the focus; the application action table with the
// two built-in actions. The chain entry at index i encloses every position p with i < p < end,
// so the candidates for a position are the entries before it whose end lies after it.

#include "vorn/runtime/key_dispatch.h"

#include "vorn/elements/runtime_services.h"
#include "vorn/runtime/focus.h"

namespace vorn {

namespace {

// Carries key events, modifier changes and actions from the focused position to the listeners on
// the window's dispatch chain. For a key press bound to an action, WindowResolveKeyActions
// collects the enclosing contexts, makes sure the default bindings exist and asks the keymap;
// WindowDispatchActionFrom then offers the result to the chain and afterwards to gAppActions. Key
// events start with propagate true and actions with it false, so their listeners have opposite
// defaults. The action table and the defaults generation are globals shared by all windows.
constexpr int kAppActionMax = 32;
// When more listeners enclose the focus, the outermost ones are left out, because collection
// starts at the innermost.
constexpr int kModifierListenerMax = 16;

struct AppAction {
  u32 action;
  AppActionFn handler;
};

// Entries are only appended; the first gNAppActions are in use.
AppAction gAppActions[kAppActionMax];
int gNAppActions = 0;
u32 gDefaultsGeneration = 0;  // keymap generation at which the default bindings were made

// An entry does not enclose its own index: one at index 2 with end 6 encloses positions 3, 4 and
// 5.
bool Encloses(const DispatchEntry& e, int index, int position) { return index < position && position < e.end; }

bool ListenerAlive(const Window* w, const Listener& l) { return EntityGet(w->app, l.target) != nullptr; }

// Returns true only when a listener cleared propagate. False can therefore also mean that
// listeners ran and all let the event pass.
bool DispatchKeyChain(Window* w, KeyEvent* event, u32 kind, bool capture) {
  if (!w || !event) return false;
  int pos = FocusPosition(w);
  // Only entries before the position can enclose it; the clamp keeps the index inside a chain
  // shorter than the position.
  int n = pos < w->dispatchChain.len ? pos : w->dispatchChain.len;
  for (int k = 0; k < n; k++) {
    // With n = 3, capture visits 0, 1, 2 and the other direction visits 2, 1, 0.
    int i = capture ? k : n - 1 - k;
    const DispatchEntry& e = w->dispatchChain[i];
    if (e.kind != kind || e.listener.Empty() || !Encloses(e, i, pos)) continue;
    event->propagate = true;
    Listener l = e.listener;  // the chain is rebuilt only by frames, but a copy keeps this safe
    // A listener whose target is gone is skipped and the walk goes on, unlike in
    // WindowDispatchActionFrom.
    if (!ListenerAlive(w, l)) continue;
    ListenerCall(w->app, w, l, event);
    if (!event->propagate) return true;
  }
  return false;
}

}  // namespace

bool KeyIsModifier(int key) {
  return key == 16 || key == 17 || key == 18 || key == 20 || key == 91 || key == 92 || (key >= 160 && key <= 165);
}

// --- Modifiers ---

void WindowDispatchModifiersChanged(Window* w, const ModifiersChangedEvent* event) {
  if (!w || !event) return;
  int pos = FocusPosition(w);
  // Listeners are gathered before the first call, so nothing a listener does to the chain affects
  // who is called.
  Listener found[kModifierListenerMax];
  int n = 0;
  u32 kind = ModifiersChangedAction();
  for (int i = (pos < w->dispatchChain.len ? pos : w->dispatchChain.len) - 1; i >= 0 && n < kModifierListenerMax; i--) {
    const DispatchEntry& e = w->dispatchChain[i];
    if (e.kind == kind && !e.listener.Empty() && Encloses(e, i, pos)) found[n++] = e.listener;
  }
  for (int i = 0; i < n; i++) {
    // A fresh copy for each listener keeps changes made by one from reaching the next.
    ModifiersChangedEvent copy = *event;
    ListenerCall(w->app, w, found[i], &copy);
  }
}

void WindowModifiersChanged(Window* w, Modifiers m) {
  if (!w) return;
  Modifiers old = w->modifiers;
  // Stored before anything is dispatched, so listeners that read the window's modifiers see the
  // new state.
  w->modifiers = m;
  if (old.cmd != m.cmd && w->commandRedraw) AppInvalidate(w);
  if (!ModifiersEq(old, m)) WindowDispatchModifiersChanged(w, &m);
}

void WindowTrackModifiers(Window* w, int key, bool pressed, bool shift, bool ctrl, bool alt, bool cmd, bool fn) {
  // A modifier key's own press or release is more recent than the flags that came with it.
  if (key == 16 || key == 160 || key == 161) shift = pressed;
  // For example, a release of key 162 that arrives with ctrl still true is recorded as ctrl false.
  if (key == 17 || key == 162 || key == 163) ctrl = pressed;
  if (key == 18 || key == 164 || key == 165) alt = pressed;
  if (key == 91 || key == 92) cmd = pressed;
  Modifiers m;
  m.ctrl = ctrl;
  m.alt = alt;
  m.shift = shift;
  m.cmd = cmd;
  m.fn = fn;
  WindowModifiersChanged(w, m);
}

// --- Key events ---

bool WindowDispatchKeyEvent(Window* w, KeyEvent* event) { return DispatchKeyChain(w, event, KeyDownAction(), false); }
bool WindowDispatchKeyUpEvent(Window* w, KeyEvent* event) { return DispatchKeyChain(w, event, KeyUpAction(), false); }
bool WindowDispatchKeyCaptureEvent(Window* w, KeyEvent* event) {
  return DispatchKeyChain(w, event, CaptureKeyDownAction(), true);
}

// --- Resolving chords ---

int WindowContextsAt(const Window* w, int position, u32* out) {
  int n = 0;
  if (!w || !out) return 0;
  int start = position < w->dispatchChain.len ? position : w->dispatchChain.len;
  for (int i = start - 1; i >= 0 && n < kKeyContextLevels; i--) {
    const DispatchEntry& e = w->dispatchChain[i];
    if (e.contextId != 0 && Encloses(e, i, position)) out[n++] = e.contextId;
  }
  return n;
}

// Does its work again whenever the keymap generation differs from the stored one. Repeating it
// does not duplicate the handlers, because AppOnAction ignores a pair it already holds.
void KeymapEnsureDefaults() {
  if (gDefaultsGeneration == KeymapGeneration()) return;
  const KeyBinding defaults[] = {
      {"secondary-alt-i", action::ToggleInspector(), nullptr, 0},
      {"secondary-q", action::Quit(), nullptr, 0},
  };
  KeymapBind(defaults, 2);
  AppOnAction(action::ToggleInspector(), &ToggleInspectorAction);
  AppOnAction(action::Quit(), &QuitAction);
  // Read after KeymapBind, so the stored value still matches if binding itself moves the
  // generation; an earlier reading would then cause a new binding on every call.
  gDefaultsGeneration = KeymapGeneration();
}

int WindowResolveKeyActions(Window* w, int key, bool shift, bool ctrl, bool alt, bool cmd, bool fn, u32* ids, i64* args,
                            int max, bool* pending) {
  if (pending) *pending = false;
  if (!w || key == 0 || !ids || max < 1) return 0;
  u32 contexts[kKeyContextLevels];
  int n = WindowContextsAt(w, FocusPosition(w), contexts);
  KeymapEnsureDefaults();
  KeyChord chord{key, shift, ctrl, alt, cmd, fn};
  KeyMatchList r = KeymapMatchAll(chord, contexts, n);
  // The return value is 0 both here and when nothing matches; only the pending flag tells the two
  // apart.
  if (r.pending) {
    if (pending) *pending = true;
    return 0;
  }
  int count = r.count < max ? r.count : max;
  for (int i = 0; i < count; i++) {
    ids[i] = r.actions[i];
    if (args) args[i] = r.args[i];
  }
  return count;
}

// Passes no pending flag, so a pending chord looks like no match. arg is written only when an
// action is found.
u32 WindowResolveKeyAction(Window* w, int key, bool shift, bool ctrl, bool alt, bool cmd, bool fn, i64* arg) {
  u32 id = 0;
  i64 a = 0;
  if (WindowResolveKeyActions(w, key, shift, ctrl, alt, cmd, fn, &id, &a, 1, nullptr) == 0) return 0;
  if (arg) *arg = a;
  return id;
}

bool WindowDispatchKeyAction(Window* w, int key, bool shift, bool ctrl, bool alt, bool cmd, bool fn) {
  u32 id = 0;
  i64 arg = 0;
  bool pending = false;
  int n = WindowResolveKeyActions(w, key, shift, ctrl, alt, cmd, fn, &id, &arg, 1, &pending);
  // A pending chord counts as handled although no action has run yet.
  if (pending) return true;
  return n > 0 && WindowDispatchActionFrom(w, FocusPosition(w), id, arg);
}

// --- Actions ---

bool WindowDispatchActionFrom(Window* w, int position, u32 action, i64 arg) {
  if (!w) return false;
  int start = position < w->dispatchChain.len ? position : w->dispatchChain.len;
  for (int i = start - 1; i >= 0; i--) {
    const DispatchEntry& e = w->dispatchChain[i];
    if (e.kind != action || e.listener.Empty() || !Encloses(e, i, position)) continue;
    Listener l = e.listener;
    if (!w->app || !ListenerAlive(w, l)) return true;  // a dead listener still ends the action
    ActionEvent event{action, arg, false};
    ListenerCall(w->app, w, l, &event);
    if (!event.propagate) return true;
  }
  for (int i = gNAppActions - 1; i >= 0; i--) {
    if (gAppActions[i].action != action) continue;
    // Each handler gets a new event with propagate false, so it must set the flag itself to let an
    // older handler run.
    ActionEvent event{action, arg, false};
    gAppActions[i].handler(w, &event);
    if (!event.propagate) return true;
  }
  return false;
}

bool WindowDispatchAction(Window* w, u32 action, i64 arg) {
  return w && WindowDispatchActionFrom(w, FocusPosition(w), action, arg);
}

bool WindowDispatchActionAtFocus(Window* w, FocusHandle handle, u32 action, i64 arg) {
  return w && WindowDispatchActionFrom(w, FocusPositionOf(w, handle), action, arg);
}

// A zero action, a null handler or a full table is ignored silently. Different handlers for one
// action are all kept.
void AppOnAction(u32 action, AppActionFn handler) {
  if (action == 0 || !handler || gNAppActions >= kAppActionMax) return;
  for (int i = 0; i < gNAppActions; i++) {
    if (gAppActions[i].action == action && gAppActions[i].handler == handler) return;
  }
  gAppActions[gNAppActions++] = AppAction{action, handler};
}

// Uses the contexts around the given handle, not those of the current focus, so the chord found
// can differ between elements. False when the handle has no focus entry.
bool WindowBindingForActionAtFocus(Window* w, u32 action, FocusHandle handle, KeyChord* out) {
  const FocusEntry* e = FocusEntryOf(w, handle);
  if (!e) return false;
  u32 contexts[kKeyContextLevels];
  int n = WindowContextsAt(w, e->position, contexts);
  return KeymapBindingForAction(action, contexts, n, out);
}

// Leaves propagate false, so handlers registered earlier for the same action do not run.
void QuitAction(Window* w, ActionEvent* event) {
  if (w) AppCloseAll(w->app);
}

void ToggleInspectorAction(Window* w, ActionEvent* event) { WindowToggleInspector(w); }

}  // namespace vorn
