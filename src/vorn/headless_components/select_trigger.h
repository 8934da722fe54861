#pragma once
// The headless trigger of a select (a drop-down choice): the element that tells assistive
// technology it is a combo box, whether its list is open and disabled, and what it shows, and
// lets a screen reader open or close it through its default action. No styling, no children and
// no pointer handling: its callers (the combobox builder, the styled select, scripts) add them.
//
// Listener argument binding, shared by the builders that hand a widget's new value to a listener
// (a toggled open state, a checkbox's checked value): a listener without an argument of its own
// is given the value as its argument; one whose maker bound an argument (kListenerArgBound)
// keeps it.

#include "vorn/base/str.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"

namespace vorn {

// The listener that receives value as its argument, unless it carries its own; an empty listener
// stays empty.
Listener ListenerBindValue(Listener l, u64 value);

// A listener of fn with no argument of its own, waiting for ListenerBindValue to give it the
// widget's value (a date key, a month, a colour).
template <class T, class E>
Listener ListenForValue(Entity<T> target, void (*fn)(T*, Ctx*, const E*, u64)) {
  Listener l = ListenWithArg(target, fn, 0);
  l.fn &= ~(kListenerPassArg | kListenerArgBound);
  return l;
}

struct Select {
  // A new element in the context's frame arena (the heap without one): id, role ComboBox,
  // expanded and disabled states, the label and value when their texts are not null, and, when
  // enabled, on_toggle as the accessibility default action receiving the requested open state
  // (the opposite of expanded).
  static El* New(Ctx* ctx, base::Str id, bool expanded, bool disabled, base::Str label, Listener on_toggle,
                 base::Str value);
};

}  // namespace vorn
