// The contexts of state constructor and state method calls and the plain data they exchange. A
// failure replaces the previous text, never appends to it; texts live in the call's arena, or on
// the heap until the record ends when the call has no arena.

#include "vorn/shell/component_calls.h"

#include <cstdlib>
#include <cstring>

namespace vorn::shell {

ComponentDataValue ComponentDataValue::Boolean(bool value) {
  ComponentDataValue v;
  v.kind = ComponentDataBoolean;
  v.boolean = value;
  return v;
}

ComponentDataValue ComponentDataValue::Number(f64 value) {
  ComponentDataValue v;
  v.kind = ComponentDataNumber;
  v.number = value;
  return v;
}

ComponentDataValue ComponentDataValue::String(base::Str value) {
  ComponentDataValue v;
  v.kind = ComponentDataString;
  v.text = value;
  return v;
}

ComponentDataValue ComponentDataValue::Array(ComponentDataValue* items, i32 count) {
  ComponentDataValue v;
  v.kind = ComponentDataArray;
  v.items = items;
  v.count = items ? count : 0;
  return v;
}

const ComponentDataValue* ComponentDataValue::Get(base::Str name) const {
  if (kind != ComponentDataObject || !items || !keys) return nullptr;
  for (i32 i = 0; i < count; i++) {
    if (keys[i].len == name.len && (name.len == 0 || std::memcmp(keys[i].s, name.s, (size_t)name.len) == 0)) {
      return &items[i];
    }
  }
  return nullptr;
}

void ComponentCallText::Release(base::Arena* arena) {
  if (!arena) std::free(text);
  text = nullptr;
  len = 0;
}

void ComponentCallText::Set(base::Arena* arena, base::Str message) {
  Release(arena);
  int n = message.s && message.len >= 0 ? message.len : 0;
  char* copy = arena ? (char*)arena->Push((u64)n + 1, 1, false) : (char*)std::malloc((size_t)n + 1);
  if (!copy) return;
  if (n > 0) std::memcpy(copy, message.s, (size_t)n);
  copy[n] = 0;
  text = copy;
  len = n;
}

StateBuild::~StateBuild() {
  DropHeld();
  error.Release(arena);
}

bool StateBuild::Fail(base::Str message) {
  error.Set(arena, message);
  return false;
}

void StateBuild::DropHeld() {
  if (object && drop) drop(object);
  object = nullptr;
  drop = nullptr;
}

void* StateBuild::Take(ComponentStateDrop* out_drop) {
  void* taken = object;
  if (out_drop) *out_drop = drop;
  object = nullptr;
  drop = nullptr;
  return taken;
}

StateCall::~StateCall() {
  error.Release(arena);
  code.Release(arena);
}

bool StateCall::Fail(base::Str message) {
  error.Set(arena, message);
  return false;
}

void StateCall::SetCode(base::Str text) { code.Set(arena, text); }

}  // namespace vorn::shell
