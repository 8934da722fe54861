#pragma once
// Typed compound parts: a part's materialize function marks the element it built with a record
// that names the part kind (a key, the address of one of the family's own statics) and carries
// the part object, so that the parent recognises it and takes it once. The marker sits in the
// element's hook-data pointer, as a carrier does; an element whose paint hooks use that pointer,
// or that already carries a record, is wrapped in a fresh container that carries the marker.
// Also the on_change op of an index-reporting typed compound.
//
//   part ── TypedChildElement(key, data, el) ── parent ── IsTypedElement / TakeElement (once)

#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/component_descriptor.h"
#include "vorn/shell/materialize_request.h"

namespace vorn {
struct El;
}  // namespace vorn

namespace vorn::component_shell::typed_compound {

constexpr u32 kTypedMarkerTag = 0x54797065;  // "Type"

struct TypedMarker {
  u32 tag = kTypedMarkerTag;
  const void* key = nullptr;
  void* data = nullptr;
  bool consumed = false;
};

// The marked element: element itself, or a container holding it (frame arena); null without
// memory.
El* TypedChildElement(Ctx* ctx, const void* key, void* data, El* element);
// A typed element of that key whose part has not been taken.
bool IsTypedElement(const El* element, const void* key);
// The part data, once; null after failing the request ("registered %s child was already consumed",
// "registered %s materialized an incompatible element").
void* TakeElement(shell::MaterializeRequest* request, El* element, const void* key, const char* name);
// The marker of an element, or null.
const TypedMarker* MarkerOf(const El* element);

struct RadioGroupKind {};

// One method call of a typed compound container or part; kind is the family's enumerator for
// Kind (a radio group's 2 is on_change).
template <class Kind>
struct Op {
  u8 kind = 0;
  bool flag = false;
  f64 index = 0;
  u8 size = 3;  // the UiSize kind, medium
  base::Str text;
  shell::ComponentArgument callback;  // a copy of the validated element or callback argument
};

// One callback argument, or an optional one (an empty optional counts as no callback) into *out;
// else "%s.on_change(callback) expects a callback" into the build.
bool CallbackArgument(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count, const char* name,
                      shell::ComponentArgument* out);
// CallbackArgument recorded as an on_change op (kind 2) copying it.
bool IndexCallbackPayload(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count,
                          const char* name);
// The callback id of such an op; false (out untouched) for any other payload.
bool RadioGroupOnChangeCallback(const shell::ComponentPayload* payload, u64* out);

}  // namespace vorn::component_shell::typed_compound
