#pragma once
// The styled component library's script catalogue: the registry opened with the default module
// "vorn-component", the library's initializer and window opener installed, and the binding
// families registered in table order; and the process-wide frozen instance the script runtime
// reads. The 31 families' order fixes every component id.
//
//   Components ── once: Registry ── Open ── families in table order ── Freeze ── static instance

#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

using RegisterFamilyFn = bool (*)(shell::ComponentRegistry* registry, shell::RegistryError* error);

// The families in registration order.
shell::Slice<RegisterFamilyFn> Families();

// Calls each family in order and stops at the first that fails, returning its result.
bool RegisterFamilies(shell::ComponentRegistry* registry, shell::RegistryError* error,
                      shell::Slice<RegisterFamilyFn> families);
// The library's families: RegisterFamilies over Families().
bool Register(shell::ComponentRegistry* registry, shell::RegistryError* error);
// Opens registry with version 1 and "vorn-component", installs Initializer and OpenWindowWithRoot,
// and registers the library's families. False for a null registry.
bool Registry(shell::ComponentRegistry* registry, shell::RegistryError* error);
// The process-wide frozen catalogue, built on the first call (a failing family is logged; what
// registered before it stays available). Safe to call from any thread.
const shell::FrozenComponentRegistry& Components();
// Builds a catalogue as Components does, into frozen, with the given families; logs a failure.
void BuildComponents(shell::FrozenComponentRegistry* frozen, shell::Slice<RegisterFamilyFn> families);

// Switch the styled component library on for the application (nothing for null).
void Init(App* app);
void Initializer(App* app);

// Wraps the content the root builder makes in a new window root, makes it the window's root and
// asks for a redraw; nothing unless app, window and builder are all given.
void MountWindowRoot(App* app, Window* window, shell::RootBuilderFn root, void* user);
// Opens a window (transparent title bar always on) and mounts its root; null when it cannot open.
Window* OpenWindowWithRoot(App* app, const shell::ComponentWindowOptions& options, shell::RootBuilderFn root,
                           void* user);

}  // namespace vorn::component_shell
