#pragma once
// The catalogue of script-visible components and retained state kinds. Binding families register
// their static descriptors into a `ComponentRegistry`, which checks each one completely (names are
// plain non-reserved JavaScript identifiers, exports and kinds unique, methods documented, literal
// sets inside the runtime's checked vocabularies, argument schemas well formed) and is then frozen
// into an immutable `FrozenComponentRegistry` that the script runtime reads. The registry holds
// pointers to static data only; it never copies or frees a descriptor.
//
//   Open ── WithInitializer / WithWindowOpener ── Register / RegisterState ... ── Freeze
//   FrozenComponentRegistry ── Descriptor / State / StateOfKind / Find / Method

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/component_descriptor.h"

namespace vorn::shell {

constexpr u32 kComponentRegistryApiVersion = 1;
constexpr const char* kDefaultComponentModule = "vorn-component";

// A method name and the literals the script prelude accepts for a method of that name.
struct CheckedVocabulary {
  const char* method;
  const char* const* literals;
  i32 count;
};
extern const CheckedVocabulary kCheckedVocabularies[4];

struct ComponentWindowOptions {
  base::Str title;
  i32 width = 0;
  i32 height = 0;
  WinOpts options;  // passed through, except that the title bar is always transparent
};

using ComponentInitializerFn = void (*)(App* app);
using RootBuilderFn = EntityId (*)(Window* window, App* app, void* user);
using ComponentWindowOpenerFn = Window* (*)(App* app, const ComponentWindowOptions& options, RootBuilderFn root,
                                            void* user);

struct FrozenComponentRegistry;

struct ComponentRegistry {
  const char* module_specifier = nullptr;  // borrowed, as given
  ComponentInitializerFn initializer = nullptr;
  ComponentWindowOpenerFn window_opener = nullptr;
  base::Vec<const ComponentDescriptor*> descriptors;
  base::Vec<const StateDescriptor*> states;
  base::Vec<const char*> exports;  // constructor and state exports so far
  base::Vec<const char*> state_kinds;

  ComponentRegistry() = default;
  ComponentRegistry(const ComponentRegistry&) = delete;
  ComponentRegistry& operator=(const ComponentRegistry&) = delete;

  // The first call: API version 1 and a usable module specifier (not blank, not one of the
  // runtime's own modules).
  bool Open(u32 api_version, const char* specifier, RegistryError* error);
  ComponentRegistry& WithInitializer(ComponentInitializerFn fn);
  ComponentRegistry& WithWindowOpener(ComponentWindowOpenerFn fn);
  // Checks and adds one component; its id (the count before it) goes to *id when given. A failed
  // registration changes nothing and overwrites every field of error.
  bool Register(const ComponentDescriptor* descriptor, RegistryError* error, u32* id = nullptr);
  bool RegisterState(const StateDescriptor* descriptor, RegistryError* error);
  bool HasExport(const char* name) const;
  // Moves everything into frozen (its previous lists freed) and leaves this registry empty.
  void Freeze(FrozenComponentRegistry* frozen);
};

struct FrozenComponentRegistry {
  const char* module_specifier = nullptr;
  ComponentInitializerFn initializer = nullptr;
  ComponentWindowOpenerFn window_opener = nullptr;
  base::Vec<const ComponentDescriptor*> descriptors;  // a component's id is its position
  base::Vec<const StateDescriptor*> states;

  FrozenComponentRegistry() = default;
  FrozenComponentRegistry(const FrozenComponentRegistry&) = delete;
  FrozenComponentRegistry& operator=(const FrozenComponentRegistry&) = delete;

  // Lookups compare bytes exactly and answer null when nothing matches.
  const ComponentDescriptor* Descriptor(u32 id) const;
  const StateDescriptor* State(i32 index) const;
  const StateDescriptor* StateOfKind(base::Str kind) const;
  const ComponentDescriptor* Find(base::Str name, u32* id = nullptr) const;
  const MethodDescriptor* Method(u32 id, base::Str name) const;
  // The source of the component module (component_module.cpp): one export per constructor and per
  // state kind over the runtime's `__vorn_components`, with proof as the text that marks state
  // records passed back to components. A heap text (base::StrFree); empty when memory runs out.
  base::Str JavaScriptModuleSource(base::Str proof) const;
};

// The message of an error, NUL-terminated in the arena (the heap when null; the arena's lock is
// taken); empty when formatting or allocation fails, null for a kind outside the table.
base::Str RegistryErrorMessage(base::Arena* arena, const RegistryError& error);

}  // namespace vorn::shell
