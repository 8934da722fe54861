#pragma once
// Registered component calls from scripts: the natives of `__vorn_components` (constructors,
// state kinds, their methods and release), the argument validation they share, and the element
// method dispatch for registered component nodes that `__apply` hands over.
//
//   script ── __vorn_components[name](args) ── ComponentPayloadTransaction ── validate ── claim
//     ── record fn (payload) ── node of kind 65
//   __apply(node, method, args) ── ApplyRegistered ── method op (kind 8) │ on_click │ slot │ decline

#include <quickjs.h>

#include "vorn/base/types.h"
#include "vorn/shell/component_descriptor.h"

namespace vorn {

struct ShellRuntimeImpl;

namespace shell {
struct FrozenComponentRegistry;
struct SpecNode;
}  // namespace shell

// The object of the registered component natives for the registry (an empty object without one).
JSValue BuildComponentObject(JSContext* cx, const shell::FrozenComponentRegistry* registry);

// A method call on a registered component node: true when it took the call (*result is undefined
// or JS_EXCEPTION), false when __apply records it as an ordinary element method.
bool ApplyRegistered(JSContext* cx, ShellRuntimeImpl* impl, u32 node_index, const shell::SpecNode* node, base::Str name,
                     JSValueConst args, u32 count, JSValue* result);

// True when any argument, at any depth of items, is a callback.
bool PayloadHasCallback(const shell::ComponentArgument* args, i32 count);

}  // namespace vorn
