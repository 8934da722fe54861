#pragma once
// What a registered component's state constructor and state methods work with: the plain data
// exchanged with scripts, the context of one state constructor call (which makes the retained
// object the store then takes) and the context of one state method call (its result, or its
// failure with an optional error code). All of it lives for one call on the runtime's stack.
//
//   NativeRegisteredState ── StateBuild ── new-state fn ── New<T> / Fail ── ComponentStateStore::Insert
//   NativeRegisteredStateMethod ── StateCall ── method fn ── result / Fail / SetCode

#include <new>

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/shell/component_state.h"

namespace vorn {
struct App;
struct Window;
}  // namespace vorn

namespace vorn::shell {

enum ComponentDataKind : u8 {
  ComponentDataNull = 0,
  ComponentDataBoolean = 1,
  ComponentDataNumber = 2,
  ComponentDataString = 3,
  ComponentDataArray = 4,
  ComponentDataObject = 5,
};

// Plain data between scripts and bindings; a value type whose parts live in some arena.
struct ComponentDataValue {
  u8 kind = ComponentDataNull;
  bool boolean = false;
  f64 number = 0;
  base::Str text;
  ComponentDataValue* items = nullptr;  // array elements, or an object's field values
  base::Str* keys = nullptr;            // an object's field names, parallel to items
  i32 count = 0;

  static ComponentDataValue Null() { return ComponentDataValue{}; }
  static ComponentDataValue Boolean(bool value);
  static ComponentDataValue Number(f64 value);
  // Borrows the text.
  static ComponentDataValue String(base::Str value);
  // Borrows the array.
  static ComponentDataValue Array(ComponentDataValue* items, i32 count);
  // An object's first field of exactly that name; null for a missing field and for other kinds.
  const ComponentDataValue* Get(base::Str name) const;
};

// A failure text: NUL-terminated in the call's arena, or on the heap (freed with the record)
// when the call has none.
struct ComponentCallText {
  char* text = nullptr;
  i32 len = 0;

  base::Str Str() const { return base::Str(text, len); }
  bool Empty() const { return !text || len == 0; }
  void Set(base::Arena* arena, base::Str message);
  void Release(base::Arena* arena);
};

// One state constructor call. The new-state function makes the object with New<T> (or sets
// object and drop itself); the runtime takes it with Take and hands it to the store. An object
// still held when the build ends is dropped, so a function that fails after New leaks nothing.
struct StateBuild {
  Window* window = nullptr;
  App* app = nullptr;
  base::Arena* arena = nullptr;  // scratch of the call; null: the heap
  void* object = nullptr;
  ComponentStateDrop drop = nullptr;
  ComponentCallText error;

  StateBuild() = default;
  StateBuild(Window* w, App* a, base::Arena* memory) : window(w), app(a), arena(memory) {}
  StateBuild(const StateBuild&) = delete;
  StateBuild& operator=(const StateBuild&) = delete;
  ~StateBuild();

  // Records the message (a null text or a negative length records an empty text); false.
  bool Fail(base::Str message);
  // A default T on the heap, held as the object with T's destructor as its drop (an entity-backed
  // state's destructor drops its entity); null without memory. Replaces a held object.
  template <class T>
  T* New() {
    T* made = new (std::nothrow) T();
    if (!made) return nullptr;
    DropHeld();
    object = made;
    drop = [](void* p) { delete static_cast<T*>(p); };
    return made;
  }
  // Hands the object and its drop over; the build no longer holds them.
  void* Take(ComponentStateDrop* out_drop);

 private:
  void DropHeld();
};

// One state method call: its result (null unless set) or its failure, which a set error code turns
// into an Error with message, code and name instead of a TypeError.
struct StateCall {
  Window* window = nullptr;
  App* app = nullptr;
  base::Arena* arena = nullptr;
  ComponentDataValue result;
  ComponentCallText error;
  ComponentCallText code;

  StateCall() = default;
  StateCall(Window* w, App* a, base::Arena* memory) : window(w), app(a), arena(memory) {}
  StateCall(const StateCall&) = delete;
  StateCall& operator=(const StateCall&) = delete;
  ~StateCall();

  bool Fail(base::Str message);
  void SetCode(base::Str text);
};

}  // namespace vorn::shell
