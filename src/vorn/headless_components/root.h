#pragma once
// The window root's plug-ins: tables of six optional hooks that every window root runs around
// the application's view (the component library's window layers are one). Plug-ins register per
// application, in order and without duplicates; a root takes the list when it attaches.
//
//   Root::RegisterPlugin ── app global registry (made on first use) ── append unless present
//   first frame of a window ── RootRegisteredPlugins ── build (states kept with the window)
//   every frame ── prepare ── root entity renders ── render (overlay after the content) ── style
//       ── decorate
// The states are dropped with the window's resources.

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

// The state a plug-in built for the window; null before the window's first frame, for a
// plug-in the window did not take, or when its build gave none.
void* RootPluginState(const Window* window, const RootPlugin* plugin);
// The same, first building the window's plug-in states when it has not rendered yet (never for a
// closed window): code may reach a plug-in's state between opening a window and its first frame.
void* RootPluginStateEnsure(Window* window, const RootPlugin* plugin);

}  // namespace vorn
