// Script panels: the process-wide panel-name table, the App's panel manager with its types and
// instances, and the dock callbacks. A dump is kept only when it is JSON (checked in an arena of
// its own), and a layout always gets the state the panel last had: a garbled dump or a released
// view writes the previous one, so saving a layout never loses a panel's state.

#include "vorn/shell/script_panels.h"

#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/json.h"
#include "vorn/base/log.h"
#include "vorn/base/platform.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/dock_layout_json.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"

namespace vorn::shell {

namespace {

struct PanelNameTable {
  base::Arena* arena = base::ArenaNew();  // every name; the heap when it could not be made
  base::Mutex mutex;
  base::Vec<base::Str> names;
};

PanelNameTable& PanelNames() {
  // Never destroyed: names handed to docks and registries must outlive every static reading them.
  static PanelNameTable* table = new PanelNameTable();
  return *table;
}

constexpr char kPanelPrefix[] = "shell:";

}  // namespace

base::Str InternPanelName(base::Str name) {
  if (!name.s || name.len < 1) return base::Str();
  PanelNameTable& t = PanelNames();
  t.mutex.Lock();
  base::Str found;
  for (const base::Str& have : t.names) {
    if (have.len == name.len && std::memcmp(have.s, name.s, (size_t)name.len) == 0) {
      found = have;
      break;
    }
  }
  if (!found.s) {
    if (t.arena) {
      base::ArenaLockScope lock(t.arena);
      found = base::StrDup(t.arena, name);
    } else {
      found = base::StrDup(name);
    }
    if (found.s && !t.names.Append(found)) found = base::Str();
  }
  t.mutex.Unlock();
  return found;
}

ScriptPanelManager::~ScriptPanelManager() {
  // The App drops the views itself as it goes.
  for (ScriptPanelInstance* i : instances) {
    base::StrFree(i->saved);
    delete i;
  }
  instances.Free();
  for (ScriptPanelType* t : types) {
    if (t->script.release) t->script.release(t->script.user);
    delete t;
  }
  types.Free();
}

namespace {

ScriptPanelManager* Manager(App* app) { return app ? AppGlobalEnsure<ScriptPanelManager>(app) : nullptr; }

void SetSaved(ScriptPanelInstance* instance, base::Str text, bool json) {
  base::StrFree(instance->saved);
  instance->saved = base::StrDup(text);
  instance->saved_json = json && instance->saved.s;
}

bool IsJson(base::Str text) {
  base::Arena* scratch = base::ArenaNew();
  bool ok = scratch && JsonParse(scratch, text) != nullptr;
  base::ArenaDelete(scratch);
  return ok;
}

void WriteSaved(const ScriptPanelInstance* instance, PanelStateNode* node) {
  node->info.panelState = instance->saved;
  node->info.stateIsRaw = instance->saved_json;
}

// The interned name with the prefix once: a name that has it keeps it.
base::Str PrefixedName(base::Str name) {
  constexpr int prefix = (int)sizeof(kPanelPrefix) - 1;
  if (name.len >= prefix && std::memcmp(name.s, kPanelPrefix, (size_t)prefix) == 0) return InternPanelName(name);
  base::StrBuilder full;
  full.Append(base::Str(kPanelPrefix));
  full.Append(name);
  return InternPanelName(full.AsStr());
}

ScriptPanelType* TypeNamed(ScriptPanelManager* m, base::Str interned) {
  for (ScriptPanelType* t : m->types) {
    if (t->name.s == interned.s) return t;
  }
  return nullptr;
}

ScriptPanelType* NewType(ScriptPanelManager* m, base::Str interned) {
  auto* type = new (std::nothrow) ScriptPanelType();
  if (!type || !m->types.Append(type)) {
    delete type;
    return nullptr;
  }
  type->name = interned;
  return type;
}

// A script panel zooms through its chrome's toggle_zoom, the tab bar's control.
void SetZoomable(DockPanelDef* def, bool zoomable) {
  def->zoomable = zoomable;
  def->zoomControls = zoomable ? 2 : 0;
}

}  // namespace

ScriptPanelType* ShellRegisterPanel(App* app, base::Str name, ShellPanelScript script) {
  ScriptPanelManager* m = Manager(app);
  if (!m || name.len < 1) return nullptr;
  base::Str interned = PrefixedName(name);
  if (!interned.s) return nullptr;
  ScriptPanelType* type = TypeNamed(m, interned);
  if (type) {
    if (type->script.release) type->script.release(type->script.user);
  } else {
    type = NewType(m, interned);
    if (!type) return nullptr;
  }
  type->script = script;
  register_panel(app, interned, &BuildRegisteredPanel, type);
  return type;
}

base::Str ShellPanelName(base::Str application, base::Str name) {
  base::StrBuilder full;
  full.Append(base::Str(kPanelPrefix));
  if (application.len > 0) full.Append(application);
  full.AppendChar('/');
  if (name.len > 0) full.Append(name);
  return InternPanelName(full.AsStr());
}

base::Str ShellRegisterPanel(App* app, base::Str application, base::Str name, ShellPanelScript script) {
  base::Str full = ShellPanelName(application, name);
  ScriptPanelType* type = full.s ? ShellRegisterPanel(app, full, script) : nullptr;
  return type ? type->name : base::Str();
}

ScriptPanelInstance* ScriptPanelInstanceNew(App* app, ScriptPanelType* type, EntityId view) {
  ScriptPanelManager* m = Manager(app);
  if (!m || !type) return nullptr;
  auto* instance = new (std::nothrow) ScriptPanelInstance();
  if (!instance || !m->instances.Append(instance)) {
    delete instance;
    return nullptr;
  }
  instance->app = app;
  instance->type = type;
  instance->view = view;
  instance->focus_id = FocusHandleNew(app);
  return instance;
}

DockPanelDef ScriptPanelNew(App* app, base::Str name, EntityId view, const ShellPanelScript* script) {
  ScriptPanelManager* m = Manager(app);
  base::Str interned = m && name.len > 0 ? PrefixedName(name) : base::Str();
  if (!interned.s) return DockPanelDef{};
  ScriptPanelType* type = TypeNamed(m, interned);
  if (!type) {
    type = NewType(m, interned);
    if (!type) return DockPanelDef{};
    if (script) type->script = *script;
  }
  DockPanelDef def = ScriptPanelDef(ScriptPanelInstanceNew(app, type, view));
  if (!def.render) {
    // Without an instance the panel still files under its name and draws nothing.
    def.name = interned;
    def.render = &RenderPanel;
  }
  def.title = def.name;
  if (script) {
    def.closable = script->closable;
    def.visible = script->visible;
    SetZoomable(&def, script->zoomable);
  }
  return def;
}

DockPanelDef ScriptPanelDef(ScriptPanelInstance* instance) {
  DockPanelDef def;
  if (!instance) return def;
  def.name = instance->type ? instance->type->name : base::Str();
  def.title = def.name;
  def.render = &RenderPanel;
  def.dump = &DumpPanel;
  def.user = instance;
  def.focusId = instance->focus_id;
  if (instance->type) {
    def.closable = instance->type->script.closable;
    def.visible = instance->type->script.visible;
    SetZoomable(&def, instance->type->script.zoomable);
  } else {
    SetZoomable(&def, true);
  }
  return def;
}

DockPanelDef BuildRegisteredPanel(const PanelBuildContext* ctx, Window* window, App* app, void* user) {
  auto* type = static_cast<ScriptPanelType*>(user);
  const ShellPanelScript* script = type ? &type->script : nullptr;
  EntityId view = script && script->builder ? script->builder(window, app, script->user) : kNoEntity;
  ScriptPanelInstance* instance = ScriptPanelInstanceNew(app, type, view);
  if (!instance) {
    if (view.Valid()) EntityDrop(app, view);
    return DockPanelDef{};
  }
  instance->owns_view = view.Valid();
  base::Str state = ctx && ctx->info ? ctx->info->panelState : base::Str();
  // A layout is outside input: only a state that is JSON reaches the panel or is saved again.
  if (state.s && state.len > 0 && IsJson(state)) {
    if (view.Valid() && script->deserializer) {
      script->deserializer(view, state, window, app, script->user);
    }
    SetSaved(instance, state, true);
  } else if (state.s) {
    base::log(base::fmt("shell: the saved state of dock panel `%s` is not JSON; the panel starts without it\n",
                        instance->type->name));
  }
  return ScriptPanelDef(instance);
}

void ScriptPanelsForget(App* app, void* user) {
  ScriptPanelManager* m = app ? AppGlobalGet<ScriptPanelManager>(app) : nullptr;
  if (!m || !user) return;
  for (ScriptPanelType* t : m->types) {
    if (t->script.user != user) continue;
    bool closable = t->script.closable, zoomable = t->script.zoomable, visible = t->script.visible;
    t->script = ShellPanelScript{};
    t->script.closable = closable;
    t->script.zoomable = zoomable;
    t->script.visible = visible;
  }
}

void ScriptPanelsRelease(App* app, const DockPanelDef* panels, int count) {
  ScriptPanelManager* m = app ? AppGlobalGet<ScriptPanelManager>(app) : nullptr;
  if (!m || !panels) return;
  for (int p = 0; p < count; p++) {
    if (panels[p].render != &RenderPanel || !panels[p].user) continue;
    for (int i = 0; i < m->instances.len; i++) {
      ScriptPanelInstance* instance = m->instances[i];
      if (instance != panels[p].user) continue;
      m->instances.RemoveAt(i);
      if (instance->owns_view && instance->view.Valid()) EntityDrop(app, instance->view);
      base::StrFree(instance->saved);
      delete instance;
      break;
    }
  }
}

El* RenderPanel(Ctx* ctx, void* data) {
  auto* instance = static_cast<ScriptPanelInstance*>(data);
  El* el = Div(ctx->arena)->SizeFull()->Flex1();
  if (!instance) return el;
  el->FocusId(instance->focus_id);
  if (instance->view.Valid()) {
    if (El* body = EntityRender(ctx->app, ctx->window, ctx->arena, instance->view)) el->Child(body);
  }
  return el;
}

void DumpPanel(void* data, PanelStateNode* node) {
  auto* instance = static_cast<ScriptPanelInstance*>(data);
  if (!instance || !node) return;
  bool live = instance->app && EntityGet(instance->app, instance->view) != nullptr;
  const ShellPanelScript* script = instance->type ? &instance->type->script : nullptr;
  if (live && script && script->serializer) {
    base::StrBuilder out;
    if (script->serializer(instance->view, instance->app, script->user, &out) && out.len > 0 && IsJson(out.AsStr())) {
      SetSaved(instance, out.AsStr(), true);
    }
  }
  WriteSaved(instance, node);
}

}  // namespace vorn::shell
