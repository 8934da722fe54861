#pragma once
// What the element natives need of element templates: telling a template argument's sentinel from
// any other value, and the error for one that escaped its template's body. The sentinel is an
// object whose `__slot` is its parameter index (the library makes them when a template records).

#include <quickjs.h>

namespace vorn {

// SlotIndex's answer when reading `__slot` threw (the exception is pending).
inline constexpr int kSlotReadFailed = -2;

// The parameter index of a sentinel; -1 for any other value.
int SlotIndex(JSContext* cx, JSValueConst value);
// Throws the TypeError of a sentinel used outside the body that declared it.
JSValue ThrowEscapedSlot(JSContext* cx);

}  // namespace vorn
