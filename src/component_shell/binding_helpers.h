#pragma once
// Checks and records the component bindings share around a materialize request: typed compound
// parts, carriers (a child that hands a typed record to its parent instead of an element), data
// components that refuse style, slots built in a later frame or phase, and a saturating integer.
//
//   binding ── RequireChild │ Carrier ── TakeCarried │ RejectStyle │ NewDeferredSlot ── Build...

#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/materialize_request.h"

namespace vorn::component_shell {

constexpr u32 kCarrierMarker = 0x43617272;  // "Carr"

struct CarrierRecord {
  u32 marker = kCarrierMarker;
  const void* tag = nullptr;
  void* payload = nullptr;
  bool taken = false;
};

struct DeferredSlot {
  ShellRuntime* runtime = nullptr;
  const shell::SpecArena* arena = nullptr;
  ShellError* error = nullptr;
  shell::ComponentElementFactory factory;
  const char* name = nullptr;
};

// True when the child's name is one of the allowed names; else fails the request.
bool RequireChild(shell::MaterializeRequest* request, const char* owner, const char* child,
                  shell::Slice<const char*> allowed);
// An empty element holding the record (frame arena).
El* Carrier(Ctx* ctx, const void* tag, void* payload);
// The carried payload of a carrier of the same tag, once; null (request failed) otherwise.
void* TakeCarried(shell::MaterializeRequest* request, El* element, const void* tag, const char* owner);
// Marks the style consumed; fails when the node has style ops.
bool RejectStyle(shell::MaterializeRequest* request, const char* component);
DeferredSlot* NewDeferredSlot(shell::MaterializeRequest* request, const shell::ComponentElementFactory& factory,
                              const char* name);
// The slot's element, or a container with "%s: no element"; never null with a context that has an
// arena.
El* BuildDeferredSlot(DeferredSlot* slot, Ctx* ctx);
// Truncated toward zero into i32; 2147483647 at and above it; 0 for NaN and negatives.
i32 SaturatingInt(f64 value);

}  // namespace vorn::component_shell
