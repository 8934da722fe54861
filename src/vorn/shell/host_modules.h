#pragma once
// Host modules: what a program embedding the script shell adds to the scripts' API. A module is a
// named set of native functions that scripts import and call with plain data (`HostValue`);
// modules are validated before they are offered, gathered in reference-counted sets that policies
// hold copy-on-write (a new generation per change), and reached by module and function name:
//
//   host: HostModule::New ── Function / AsyncFunction ── Declarations ── ShellExportModule
//   script call ── HostDispatch(module, function) ── HostModulesCurrent() ── HostModule::Call
//
// Everything here belongs to the thread that runs the scripts; a host function may not call back
// into the engine, so a dispatch from inside another one is refused.

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/func.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace vorn {

struct Policy;
struct HostModules;

enum HostValueKind : u8 {
  HostNull = 0,
  HostBoolean = 1,
  HostNumber = 2,
  HostString = 3,
  HostArray = 4,
  HostObject = 5,
};

struct HostValue;

struct HostField {
  char* name = nullptr;  // heap, NUL-terminated
  int name_len = 0;
  HostValue* value = nullptr;  // owned
};

// A tree of plain data that owns every string and child. A zeroed value is null.
struct HostValue {
  u8 kind = HostNull;
  bool boolean = false;
  double number = 0;
  char* string = nullptr;  // heap, NUL-terminated, any bytes
  int string_len = 0;
  base::Vec<HostValue*> items;
  base::Vec<HostField> fields;  // insertion order

  HostValue() = default;
  HostValue(const HostValue&) = delete;
  HostValue& operator=(const HostValue&) = delete;
  ~HostValue() { Free(); }

  void Free();
  // A deep copy; false (and null) when memory runs out. Copying onto itself does nothing.
  bool CopyFrom(const HostValue& other);
  void SetNull() { Free(); }
  void SetBool(bool b);
  void SetNumber(double d);
  bool SetString(base::Str text);
  bool Append(const HostValue& value);
  bool SetField(base::Str name, const HostValue& value);
  const HostValue* Get(base::Str name) const;
  base::Str StringText() const { return base::Str(string, string_len); }
  const char* Describe() const;
};

// Set when it holds a text, even an empty one.
struct HostError {
  char* text = nullptr;  // heap, NUL-terminated
  int len = 0;

  HostError() = default;
  HostError(const HostError&) = delete;
  HostError& operator=(const HostError&) = delete;
  ~HostError() { Clear(); }
  void Set(base::Str message);  // a null text clears
  void Clear();
  bool IsSet() const { return text != nullptr; }
  base::Str Text() const { return base::Str(text, len); }
};

// Sets the error to a message formatted in the temp arena, which it gives back. Nothing for null.
template <typename... Args>
void HostErrorFormat(HostError* error, const char* format, const Args&... args) {
  if (!error) return;
  base::Arena* temp = base::GetTempArena();
  u64 mark = base::ArenaUsed(temp);
  error->Set(base::fmt(format, args...));
  if (temp) temp->PopTo(mark);
}

struct HostArguments {
  base::Vec<HostValue*> values;  // owned, call order

  HostArguments() = default;
  HostArguments(const HostArguments&) = delete;
  HostArguments& operator=(const HostArguments&) = delete;
  ~HostArguments() { Free(); }

  const HostValue* Get(int i) const;
  bool Value(int i, const HostValue** out, HostError* error) const;
  bool String(int i, base::Str* out, HostError* error) const;
  bool Number(int i, double* out, HostError* error) const;
  bool Boolean(int i, bool* out, HostError* error) const;
  bool Integer(int i, i64* out, HostError* error) const;
  // "argument %d must be %s, got %s"; a missing value is "nothing".
  static void Mistyped(int i, const char* expected, const HostValue* value, HostError* error);
  void Free();
};

struct HostCall {
  HostArguments* args = nullptr;
  HostValue result;
  HostError error;
};

struct HostAsyncRequest {
  HostArguments* args = nullptr;
  base::Func1<HostCall*> work;     // runs on a worker thread
  base::Func0 free_work;           // frees the work's context
  HostModules* modules = nullptr;  // referenced while the call runs; set by the dispatcher
  HostError error;
};

struct HostFunction {
  base::Str name;  // heap
  bool is_async = false;
  base::Func1<HostCall*> handler;        // synchronous handler, or the work of an async one
  base::Func1<HostAsyncRequest*> begin;  // main-thread request handler of an async function
  base::Func0 free;                      // called once: when replaced or when the module goes
};

struct HostModule {
  i32 refs = 1;
  base::Str name;                      // heap
  base::Str declarations;              // heap, optional TypeScript text
  base::Vec<HostFunction*> functions;  // sorted by name, bytewise

  static HostModule* New(base::Str name);
  void Retain();
  void Release();

  void Function(base::Str fn, base::Func1<HostCall*> handler, base::Func0 free);
  void AsyncFunction(base::Str fn, base::Func1<HostCall*> work, base::Func0 free);
  void AsyncFunction(base::Str fn, base::Func1<HostAsyncRequest*> begin, base::Func0 free);
  // The common body: replaces an entry of that name in place (its free callback runs first), or
  // inserts one in sorted position. When nothing can be stored, free runs at once.
  void SetFunction(base::Str fn, bool isAsync, base::Func1<HostCall*> handler, base::Func1<HostAsyncRequest*> begin,
                   base::Func0 free);
  void Declarations(base::Str text);
  const HostFunction* Find(base::Str fn) const;
  bool Has(base::Str fn) const { return Find(fn) != nullptr; }
  bool IsAsync(base::Str fn) const;
  base::Str FunctionName(int i) const;
  bool Validate(HostError* error) const;
  bool Call(base::Str fn, HostCall* call) const;
  bool Begin(base::Str fn, HostAsyncRequest* request) const;

 private:
  ~HostModule();
};

bool HostIsReservedSpecifier(base::Str name);
bool HostIsIdentifier(base::Str text);

// --- Module sets ---
struct HostModules {
  i32 refs = 1;
  u64 generation = 0;
  base::Vec<HostModule*> modules;  // one reference each, sorted by name, names unique
};

HostModules* HostModulesNew();
void HostModulesRetain(HostModules* set);
void HostModulesRelease(HostModules* set);
HostModules* HostModulesClone(const HostModules* set);
u64 HostModulesGeneration(const HostModules* set);
int HostModulesCount(const HostModules* set);
HostModule* HostModulesAt(const HostModules* set, int i);
HostModule* HostModulesGet(const HostModules* set, base::Str name);
bool HostModulesInsert(HostModules* set, HostModule* module);

// --- Policies and export ---
bool PolicyAddHostModule(Policy* policy, HostModule* module, HostError* error);
void PolicyClearHostModules(Policy* policy);
HostModules* PolicyHostModules(Policy* policy);  // with a reference
bool ShellExportModule(HostModule* module, HostError* error);
void ShellClearExportedModules();
// The set of the innermost scope's policy, else of the default policy, with a reference.
HostModules* HostModulesCurrent();

// --- Dispatch ---
bool HostDispatch(base::Str module, base::Str function, HostCall* call);
bool HostDispatchBegin(base::Str module, base::Str function, HostAsyncRequest* request);
void MissingModule(base::Str module, HostError* error, const HostModules* set);

}  // namespace vorn
