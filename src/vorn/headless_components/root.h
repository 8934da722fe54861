#pragma once
// The window root and its plug-ins. A plug-in is a table of six optional hooks (the component
// library's window layers are one); plug-ins register per application, in order and without
// duplicates. A `Root` entity wraps an application view and composes each frame's root element:
// the text-selection layer, the view's element and the plug-ins' layers above it. A window whose
// root entity is a `Root` keeps the plug-in states in that entity; any other window (the file
// manager's, which render their view directly) has the frame driver run the plug-ins around its
// root entity, with the states kept by the window.
//
//   Root::RegisterPlugin ── app global registry (made on first use) ── append unless present
//   Root::New / KitOpenWindow / first render ── attach: build each registered plug-in once
//   Root::Render ── view renders ── RootSurface: prepare ── root element (selection layer, view,
//       layers from render) ── style ── refine ── decorate
//   any other window's frame ── RootFramePrepare ── root entity renders ── RootFrameFinish
// Plug-in states drop with the root entity, or with the window's resources.

#include "vorn/base/vec.h"
#include "vorn/elements/style.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"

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

struct RootPluginInstance {
  const RootPlugin* plugin;
  void* state;  // what build returned; null without build
};

// The entity a window renders as its root when it wants window-wide layers above its view.
struct Root {
  App* app = nullptr;
  EntityId view = EntityId::FromWord(~0ull);  // all bits set: invalid until Root::New
  Style refine_style;                         // merged into the root element under refine_mask
  u32 refine_mask = 0;
  base::Vec<RootPluginInstance> plugins;  // registration order at attach time
  bool attached = false;                  // plug-ins were built; never again

  Root() = default;
  Root(const Root&) = delete;
  Root& operator=(const Root&) = delete;
  // Drops every plug-in's non-null state in list order.
  ~Root();

  // Adds the plug-in to the application's list; nothing for a null application or plug-in, or
  // one already registered. Roots that attached before keep their list.
  static void RegisterPlugin(App* app, const RootPlugin* plugin);
  // A new root around view. With a window the plug-ins attach at once and the window's root
  // state records the root; without one they attach on its first render in a window.
  static EntityId New(App* app, Window* window, EntityId view);
  // The window's root, when its root state names the window's current root entity and that
  // entity lives; else null.
  static Root* Read(Window* window);
  // The root entity's render function: the view rendered inside the composed root element (a
  // plain full-size element for a null root).
  static El* Render(Root* root, Ctx* ctx);
  // The plug-in's state in this root; null when the plug-in is not attached here.
  void* Plugin(const RootPlugin* plugin) const;
  // Merges the masked fields into refine_style and the mask into refine_mask.
  Root* Refine(const Style& style, u32 mask);
};

// The root element around main (which may be null): id "root", key context "Root", a full-size
// column holding the text-selection layer, main, and the plug-ins' layers; styled, refined and
// decorated by the root's plug-ins. A null root gives the element with the layer and main only.
El* RootSurface(Ctx* ctx, Root* root, El* main);
// The address of the window's root entity id (invalid until a root is recorded), made on first
// use and freed with the window; null for a null window.
EntityId* BaseRootWindowStateOf(Window* window);
// Opens a window whose root entity is a new root around view (plug-ins attached, recorded in the
// window's root state); null, with the root dropped, when the window does not open.
Window* KitOpenWindow(App* app, base::Str title, int width, int height, EntityId view, WinOpts opts);
// KitOpenWindow, then the event loop, then the application's release: the loop's result, or 1
// when the window did not open.
int KitRunView(base::Str title, int width, int height, EntityId view, App* app, WinOpts opts);

// The application's registered plug-ins in registration order; null when none was registered.
const base::Vec<const RootPlugin*>* RootRegisteredPlugins(const App* app);

// The state a plug-in built for the window (in its root, when its root entity is a Root); null
// before the window's first frame, for a plug-in the window did not take, or when its build gave
// none.
void* RootPluginState(const Window* window, const RootPlugin* plugin);
// The same, first building the window's plug-in states when it has not rendered yet (never for a
// closed window): code may reach a plug-in's state between opening a window and its first frame.
void* RootPluginStateEnsure(Window* window, const RootPlugin* plugin);

}  // namespace vorn
