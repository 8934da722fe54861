#pragma once
// The records of keyboard focus and key dispatch that a window keeps: modifier state, the key and
// action events listeners receive, and the two per-frame lists focus collection rebuilds (the
// focus list in Tab order and the dispatch chain of contexts, listeners and focus markers).

#include "vorn/base/func.h"
#include "vorn/base/geometry.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/modifiers.h"

namespace vorn {

struct InputState;

// A focus id: handles from FocusHandleNew count down from -1000; element code may use its own
// positive ids; 0 means no focus.
using FocusHandle = int;

using ModifiersChangedEvent = Modifiers;

inline bool ModifiersEq(const Modifiers& a, const Modifiers& b) {
  return a.ctrl == b.ctrl && a.alt == b.alt && a.shift == b.shift && a.cmd == b.cmd && a.fn == b.fn;
}

// Bits of the flags word given to WindowKeyDown.
enum KeyDownFlags : u32 {
  kKeyRepeat = 1u << 0,
  kKeyPassThrough = 1u << 8,
  kKeyComposing = 1u << 16,
};

struct KeyEvent {
  int key = 0;        // 0 for a typed character
  u32 character = 0;  // 0 for presses and releases
  bool down = false;
  bool shift = false, ctrl = false, alt = false, cmd = false, fn = false;
  bool repeat = false;
  bool passThrough = false;
  bool composing = false;
  bool propagate = true;  // a listener that clears it stops the walk and handles the key
};

struct ActionEvent {
  u32 action = 0;
  i64 arg = 0;
  bool propagate = false;  // a listener that sets it lets the action go on outwards
};

struct FocusEntry {
  int focusId;
  int group;  // the focus trap the element is in, 0 for none
  int tabIndex;
  bool tabStop;
  bool focusOnPress;
  InputState* input;  // the element's bound input when its handle is this focus id
  int position;       // index of the element's focus marker in the dispatch chain
  float x, y, w, h;
  Listener increment, decrement;
  base::Func0 incrementFn, decrementFn;
};

// A context entry (contextId set), a listener entry (kind and listener set) or a focus marker.
// The entry at index i encloses every position p with i < p < end.
struct DispatchEntry {
  int end;
  int depth;
  u32 contextId;
  u32 kind;
  Listener listener;
};

struct BlurRecord {
  u32 id;
  int focusId;
  Listener listener;
};

}  // namespace vorn
