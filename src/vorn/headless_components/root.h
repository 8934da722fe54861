#pragma once
// The window root's plug-ins: tables of six optional hooks that every window root runs around
// the application's view (the component library's window layers are one). Plug-ins register per
// application, in order and without duplicates; a root takes the list when it attaches.
//
//   Root::RegisterPlugin ── app global registry (made on first use) ── append unless present
//   root attach ── RootRegisteredPlugins

#include "vorn/base/vec.h"
#include "vorn/runtime/app.h"

namespace vorn {

struct El;
struct Root;

// Plug-ins are identified by the address of their table; every hook may be null.
struct RootPlugin {
  void* (*build)(Window* window, App* app);  // once per root; its result is the plug-in's state
  void (*drop)(void* state);                 // when the root goes, for a non-null state
  void (*prepare)(void* state, Ctx* ctx);    // first thing in every root frame
  void (*style)(void* state, El* root, Ctx* ctx);
  El* (*decorate)(void* state, El* rootEl, Root* root, Ctx* ctx);  // its result replaces the root element
  El* (*render)(void* state, Ctx* ctx);                            // a non-null result is a window layer
};

struct Root {
  // Adds the plug-in to the application's list; nothing for a null application or plug-in, or
  // one already registered.
  static void RegisterPlugin(App* app, const RootPlugin* plugin);
};

// The application's registered plug-ins in registration order; null when none was registered.
const base::Vec<const RootPlugin*>* RootRegisteredPlugins(const App* app);

}  // namespace vorn
