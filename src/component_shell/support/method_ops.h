#pragma once
// Reading a node's records back at render time: a payload or operation record is read only under
// its own type's tag, and a component's method operations are applied in the order the script
// called them, records of other types (another family's, the shell's) skipped.
//
//   PayloadAs<T>(payload) ── tag == PayloadTagOf<T> ── T* │ null
//   EachMethod<Op>(request, fn) ── Method(0..n) ── PayloadAs<Op> ── fn(op)

#include <type_traits>

#include "vorn/base/types.h"
#include "vorn/shell/component_descriptor.h"
#include "vorn/shell/materialize_request.h"

namespace vorn::component_shell {

// The record of a payload made by PayloadBuild::New<T>; null for another record type.
template <class T>
const T* PayloadAs(const shell::ComponentPayload* payload) {
  return payload && payload->tag == &shell::PayloadTagOf<T>::tag ? static_cast<const T*>(payload->payload) : nullptr;
}

// Calls fn(const Op&) with each of the node's method operations recorded as an Op, in call order,
// so a later call of a method overrides an earlier one. A fn that returns bool stops the walk at
// its first false, which EachMethod then returns; true when every operation was applied.
template <class Op, class Fn>
bool EachMethod(const shell::MaterializeRequest* request, Fn&& fn) {
  if (!request) return true;
  for (i32 i = 0, n = request->MethodCount(); i < n; i++) {
    const Op* op = PayloadAs<Op>(request->Method(i).payload);
    if (!op) continue;
    if constexpr (std::is_same_v<std::invoke_result_t<Fn&, const Op&>, bool>) {
      if (!fn(*op)) return false;
    } else {
      fn(*op);
    }
  }
  return true;
}

}  // namespace vorn::component_shell
