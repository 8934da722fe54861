#pragma once
// Keyboard focus of a window. Components allocate a FocusHandle once and give it to the element
// they render; after layout each frame FocusCollect rebuilds the window's focus list (Tab order)
// and dispatch chain from the new tree. Between frames both describe the last painted tree, so
// focus moves made by event handlers see what the user saw.
//
//   frame ── FocusCollect ── focus list + dispatch chain ── (Tab) FocusNext / FocusTrapTab
//   WindowSetFocusId ── accessibility focus ── blur listeners ── bound text input blur / focus

#include "vorn/runtime/window.h"

namespace vorn {

FocusHandle FocusHandleNew(App* app);
FocusHandle FocusHandleNew(Ctx* ctx);

void FocusCollect(Window* w, El* root);

void WindowSetFocusId(Window* w, int id);
void FocusHandleFocus(Window* w, FocusHandle handle);
int WindowFocused(const Window* w);
int WindowFocusedId(const Window* w);
bool FocusHandleIsFocused(const Window* w, FocusHandle handle);

bool WindowFocusContains(const Window* w, int outer, int inner);
bool FocusHandleContains(const Window* w, FocusHandle outer, FocusHandle inner);
bool FocusHandleContainsFocused(const Window* w, FocusHandle handle);
bool WindowFocusWithin(const Window* w, int id);

bool FocusHandleRestore(Window* w, FocusHandle handle);
bool WindowRestoreFocus(Window* w, int id);

int FocusNext(Window* w, int group, bool backwards);
int FocusNextFrom(const Window* w, int from, int group, bool backwards);

Subscription WindowOnBlur(Window* w, FocusHandle handle, Listener l);
void WindowUnsubscribeBlur(Window* w, Subscription sub);

// Tells the platform accessibility layer which node now has focus.
void PlatAccessibilityFocusChanged(Window* w);

// The last frame's focus entry of an id, or null.
const FocusEntry* FocusEntryOf(const Window* w, int id);
// Index of the entry in the focus list, -1 when none.
int FocusIndexOf(const Window* w, int id);
// The chain index at which the focused element sits: its focus marker, else the end of the
// own entries of the application's root element (the innermost element marked ElKeyRoot on the
// path from the tree's root; the tree's root when none is marked), so that keys reach the
// application's listeners under the window's wrappers.
int FocusPosition(const Window* w);
// The position of a focus id's marker, or the focus position when the id has no entry.
int FocusPositionOf(const Window* w, int id);

}  // namespace vorn
