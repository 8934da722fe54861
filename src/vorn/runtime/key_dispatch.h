#pragma once
// Key and action dispatch over the window's dispatch chain. Key events are offered to every
// enclosing listener of their kind (capture from the outermost inwards, the others from the
// innermost outwards) until one clears propagate; an action stops at the first listener unless
// that listener sets propagate, and then reaches the application action handlers, newest first.
//
//   WindowKeyDown (key_press.cpp) ── WindowResolveKeyActions ── KeymapMatchAll
//                                 └─ WindowDispatchKeyEvent / ActionFrom ── chain listeners
//
// Main thread only.

#include "vorn/runtime/keymap.h"
#include "vorn/runtime/window.h"

namespace vorn {

using AppActionFn = void (*)(Window* w, ActionEvent* event);

// --- Modifiers ---

void WindowModifiersChanged(Window* w, Modifiers m);
void WindowTrackModifiers(Window* w, int key, bool pressed, bool shift, bool ctrl, bool alt, bool cmd, bool fn);
bool KeyIsModifier(int key);

// --- Dispatch ---

bool WindowDispatchKeyEvent(Window* w, KeyEvent* event);
bool WindowDispatchKeyUpEvent(Window* w, KeyEvent* event);
bool WindowDispatchKeyCaptureEvent(Window* w, KeyEvent* event);
void WindowDispatchModifiersChanged(Window* w, const ModifiersChangedEvent* event);

int WindowResolveKeyActions(Window* w, int key, bool shift, bool ctrl, bool alt, bool cmd, bool fn, u32* ids, i64* args,
                            int max, bool* pending);
u32 WindowResolveKeyAction(Window* w, int key, bool shift, bool ctrl, bool alt, bool cmd, bool fn, i64* arg);
bool WindowDispatchKeyAction(Window* w, int key, bool shift, bool ctrl, bool alt, bool cmd, bool fn);
bool WindowDispatchAction(Window* w, u32 action, i64 arg);
bool WindowDispatchActionAtFocus(Window* w, FocusHandle handle, u32 action, i64 arg);
bool WindowDispatchActionFrom(Window* w, int position, u32 action, i64 arg);

void AppOnAction(u32 action, AppActionFn handler);
bool WindowBindingForActionAtFocus(Window* w, u32 action, FocusHandle handle, KeyChord* out);

// Key contexts enclosing a chain position, innermost first (at most 8); their number.
int WindowContextsAt(const Window* w, int position, u32* out);

// --- Built-in actions, bound by default once per keymap generation ("secondary-q" quits,
// "secondary-alt-i" toggles the element inspector; secondary is Ctrl on Linux) ---

void QuitAction(Window* w, ActionEvent* event);
void ToggleInspectorAction(Window* w, ActionEvent* event);
void KeymapEnsureDefaults();

// --- Hover ---

void WindowHoverChanged(Window* w, int oldId, int newId);

}  // namespace vorn
