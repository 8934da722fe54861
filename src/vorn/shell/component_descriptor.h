#pragma once
// The static records by which a binding family describes its script-visible components and
// retained state kinds (names, constructors, methods, argument schemas, documentation and the
// functions behind them), the validated argument handed to those functions, the payload a
// constructor leaves on its spec node, and the payload build those functions write into.
// Descriptor data is static and read-only: every pointer in it refers to such data.
//
//   registration ── ValidateArguments (names, repeats, schemas, optional order) ── RegistryError
//   script call ── validated ComponentArguments ── construct / record (PayloadBuild) ── payload

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {
struct El;
}  // namespace vorn

namespace vorn::shell {

struct MaterializeRequest;
struct StateBuild;
struct StateCall;
struct ComponentDataValue;
struct PayloadBuild;

// A list of static records: the first item and the count.
template <class T>
struct Slice {
  const T* items = nullptr;
  i32 count = 0;
  const T& operator[](i32 i) const { return items[i]; }
  const T* begin() const { return items; }
  const T* end() const { return items + (count > 0 ? count : 0); }
};

enum ArgumentKind : u8 {
  ArgumentString = 0,
  ArgumentNumber = 1,
  ArgumentBoolean = 2,
  ArgumentElement = 3,
  ArgumentState = 4,
  ArgumentCallback = 5,
  ArgumentLiteral = 6,
  ArgumentArray = 7,
  ArgumentOptional = 8,
};

struct ArgumentSchema {
  u8 kind = ArgumentString;
  const char* text = nullptr;  // state: the state kind; callback: its printed signature
  const char* const* literals = nullptr;
  i32 literal_count = 0;
  const ArgumentSchema* item = nullptr;  // array and optional
};

struct ArgumentDescriptor {
  const char* name = nullptr;
  ArgumentSchema schema;
};

// One validated argument, in declaration order, in the call's arena.
struct ComponentArgument {
  u8 kind = ArgumentString;
  base::Str text;  // string and literal
  f64 number = 0;  // always finite
  bool boolean = false;
  u32 element = 0;  // spec node index, claimed for the calling node
  const char* state_kind = nullptr;
  u64 state_handle = 0;
  u64 callback = 0;
  ComponentArgument* items = nullptr;  // array elements; optional: 0 items absent, 1 present
  i32 item_count = 0;

  // The argument itself, or for an optional one its present value (null when absent).
  const ComponentArgument* Some() const;
};

using ConstructFn = bool (*)(PayloadBuild* build, const ComponentArgument* args, i32 count);
using RecordFn = bool (*)(PayloadBuild* build, const ComponentArgument* args, i32 count);
using MaterializeFn = El* (*)(MaterializeRequest* request);
using NewStateFn = bool (*)(StateBuild* build, const ComponentArgument* args, i32 count);
using StateMethodFn = bool (*)(StateCall* call, void* state, const ComponentDataValue* args, i32 count);

struct ConstructorDescriptor {
  const char* export_name = nullptr;
  Slice<ArgumentDescriptor> arguments;
  ConstructFn construct = nullptr;
  const char* deprecated_by = nullptr;  // an export of the same descriptor to use instead
  const char* deprecation_note = nullptr;
};

struct MethodDescriptor {
  const char* name = nullptr;
  Slice<ArgumentDescriptor> arguments;
  const char* documentation = nullptr;  // required
  RecordFn record = nullptr;
};

struct ComponentDescriptor {
  const char* name = nullptr;
  Slice<ConstructorDescriptor> constructors;
  Slice<MethodDescriptor> methods;
  const char* description = nullptr;
  MaterializeFn materialize = nullptr;
};

struct StateMethodDescriptor {
  const char* name = nullptr;       // never "release"
  const char* signature = nullptr;  // printed in the declarations
  u8 read_only = 0;                 // may run during render and layout
  StateMethodFn call = nullptr;
};

struct StateDescriptor {
  const char* export_name = nullptr;
  const char* kind = nullptr;
  Slice<ArgumentDescriptor> arguments;
  const char* description = nullptr;
  NewStateFn new_state = nullptr;
  Slice<StateMethodDescriptor> methods;
  u8 input_events = 0;
};

// What a constructor call leaves on its node; copied (rebuilt) with the node by grafts.
struct ComponentPayload {
  void* payload = nullptr;
  const void* tag = nullptr;  // a PayloadTag's address
  ConstructFn build = nullptr;
  const ComponentArgument* args = nullptr;
  i32 arg_count = 0;
};

// The identity of a payload record type, compared by address.
struct PayloadTag {
  u8 unused = 0;
};
template <class T>
struct PayloadTagOf {
  static inline const PayloadTag tag{};
};

// One constructor or method call's build: the record it made and its tag, or its failure text.
struct PayloadBuild {
  base::Arena* arena = nullptr;  // the spec arena's memory; null means the heap
  void* payload = nullptr;
  const void* tag = nullptr;
  char* error = nullptr;  // NUL-terminated copy in the arena (heap without one)
  i32 error_len = 0;

  PayloadBuild() = default;
  explicit PayloadBuild(base::Arena* a) : arena(a) {}
  PayloadBuild(const PayloadBuild&) = delete;
  PayloadBuild& operator=(const PayloadBuild&) = delete;
  ~PayloadBuild();

  // Records the message (a null text or a negative length records an empty text); false.
  bool Fail(base::Str message);
  // A default T in the build's arena, stored as the payload with T's tag; null without memory.
  template <class T>
  T* New() {
    T* record = base::ArenaNew<T>(arena);
    if (record) {
      payload = record;
      tag = &PayloadTagOf<T>::tag;
    }
    return record;
  }
};

// Registration failures; texts are borrowed (descriptor data or literals), never owned.
struct RegistryError {
  u8 kind = 0;
  i32 expected_version = 0;
  i32 given_version = 0;
  const char* component = nullptr;
  const char* callable = nullptr;
  const char* argument = nullptr;
  const char* detail = nullptr;
  const char* literal = nullptr;

  bool operator==(const RegistryError& other) const;
};

enum RegistryErrorKind : u8 {
  RegistryErrorNone = 0,
  RegistryErrorVersion = 1,
  RegistryErrorDuplicateComponent = 2,
  RegistryErrorComponentName = 3,
  RegistryErrorDuplicateExport = 4,
  RegistryErrorExportName = 5,
  RegistryErrorMethodName = 6,
  RegistryErrorArgumentName = 7,
  RegistryErrorRepeatedArgument = 8,
  RegistryErrorSchema = 9,
  RegistryErrorRequiredAfterOptional = 10,
  RegistryErrorDuplicateMethod = 11,
  RegistryErrorUndocumented = 12,
  RegistryErrorVocabulary = 13,
  RegistryErrorDeprecation = 14,
  RegistryErrorNoConstructor = 15,
  RegistryErrorStateKindName = 16,
  RegistryErrorDuplicateStateKind = 17,
  RegistryErrorModuleSpecifier = 18,
};

// Checks one callable's argument list: identifier names, no repeats, well-formed schemas, no
// required argument after an optional one. On failure fills error (owner as component).
bool ValidateArguments(const char* owner, const char* callable, Slice<ArgumentDescriptor> args, RegistryError* error);

// A plain ASCII JavaScript identifier that is not one of the 48 reserved words; null is empty.
bool IsJavaScriptIdentifier(base::Str name);

}  // namespace vorn::shell
