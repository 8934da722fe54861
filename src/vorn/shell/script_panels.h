#pragma once
// Dock panels whose body is a script view. A script registers a panel type (a name, kept as
// "shell:" and the name, and its callbacks: the state dump and the release of its data); each
// panel opened of that type is an instance with its view, a focus id and the state it last saved.
// The dock draws an instance with RenderPanel and saves it with DumpPanel, which keeps the saved
// state only when the dump is JSON, so a failing or garbled dump never loses the last good one.
//
//   ShellRegisterPanel ── ScriptPanelManager (App global) type ── PanelRegistry builder
//   dock layout load ── BuildRegisteredPanel ── instance (saved state from the layout)
//   ScriptPanelNew ── instance over a view │ RenderPanel │ DumpPanel ── JSON check ── node

#include "vorn/base/fmt.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/headless_components/panel_registry.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct Ctx;
struct El;
struct PanelStateNode;
}  // namespace vorn

namespace vorn::shell {

// The process-wide copy of a panel name: equal names give the same pointer. The null Str for an
// empty name or when no copy can be made. Any thread.
base::Str InternPanelName(base::Str name);

// The script's side of a panel type, each callback optional. builder makes the view of a panel
// a layout brings back (the invalid id when it cannot); serializer appends the state of a panel's
// view and answers whether it did; deserializer hands a rebuilt view the state its layout saved;
// release frees user when the type goes. The flags are those of the panels made of it.
struct ShellPanelScript {
  void* user = nullptr;
  EntityId (*builder)(Window* window, App* app, void* user) = nullptr;
  bool (*serializer)(EntityId view, App* app, void* user, base::StrBuilder* out) = nullptr;
  void (*deserializer)(EntityId view, base::Str state, Window* window, App* app, void* user) = nullptr;
  void (*release)(void* user) = nullptr;
  bool closable = true;
  bool zoomable = true;
  bool visible = true;
};

struct ScriptPanelType {
  base::Str name;  // interned, begins "shell:"
  ShellPanelScript script;
  u32 flags = 0;
};

struct ScriptPanelInstance {
  App* app = nullptr;
  ScriptPanelType* type = nullptr;
  EntityId view = kNoEntity;  // the script view that is its body
  bool owns_view = false;     // built for a loaded layout: the view goes with the panel
  int focus_id = 0;
  base::Str saved;  // heap; the state last saved
  bool saved_json = false;
};

struct ScriptPanelManager {
  base::Vec<ScriptPanelType*> types;
  base::Vec<ScriptPanelInstance*> instances;

  ScriptPanelManager() = default;
  ScriptPanelManager(const ScriptPanelManager&) = delete;
  ScriptPanelManager& operator=(const ScriptPanelManager&) = delete;
  // Frees every instance with its saved text, then releases each type's script data.
  ~ScriptPanelManager();
};

// Registers the type under "shell:" and the name (a name that has the prefix keeps it) with the
// application's panel registry; null for an empty name or without memory. Registering a name
// again replaces its callbacks (the old data released).
ScriptPanelType* ShellRegisterPanel(App* app, base::Str name, ShellPanelScript script);
// "shell:" + application id + "/" + panel name, interned (either part may be empty).
base::Str ShellPanelName(base::Str application, base::Str name);
// Registers the type under ShellPanelName(application, name); the interned name, or the null Str
// when nothing could be registered.
base::Str ShellRegisterPanel(App* app, base::Str application, base::Str name, ShellPanelScript script);
// A new instance of the type over a script view; null without memory.
ScriptPanelInstance* ScriptPanelInstanceNew(App* app, ScriptPanelType* type, EntityId view);
// The dock definition of a panel showing view, filed under name ("shell:" put in front of a name
// without it). Its type is the one registered under that name, else a new one with script's
// callbacks; its flags are script's (all true without one). An empty definition without memory.
DockPanelDef ScriptPanelNew(App* app, base::Str name, EntityId view, const ShellPanelScript* script);
// The registry's builder for a registered type (user: the type): the type's builder makes the
// view and the deserializer hands it the layout's state, kept only when that state is JSON. A
// panel whose view could not be built keeps the state to save it again.
DockPanelDef BuildRegisteredPanel(const PanelBuildContext* ctx, Window* window, App* app, void* user);
// The dock definition of an instance: its name, RenderPanel, DumpPanel, focus and type's flags.
DockPanelDef ScriptPanelDef(ScriptPanelInstance* instance);
// Types whose script data is user forget their callbacks (that data is going elsewhere); their
// panels stay and draw, saving the state they last had.
void ScriptPanelsForget(App* app, void* user);
// The instances behind a dock's panels leave the App's manager, each dropping the view it owns;
// for a dock that goes.
void ScriptPanelsRelease(App* app, const DockPanelDef* panels, int count);

// The dock's render callback (user: the instance): a full-size element with the instance's focus
// id holding its view, when the view is live.
El* RenderPanel(Ctx* ctx, void* instance);
// The dock's save callback (user: the instance). The node's text is the instance's saved copy,
// valid until the panel is saved again or the manager goes.
void DumpPanel(void* instance, PanelStateNode* node);

}  // namespace vorn::shell
