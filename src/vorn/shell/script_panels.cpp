// Script panels: the process-wide panel-name table, the App's panel manager with its types and
// instances, and the dock callbacks. A dump is kept only when it is JSON (checked in an arena of
// its own), and a layout always gets the state the panel last had: a garbled dump or a released
// view writes the previous one, so saving a layout never loses a panel's state.

#include "vorn/shell/script_panels.h"

#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/json.h"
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

}  // namespace

ScriptPanelType* ShellRegisterPanel(App* app, base::Str name, ShellPanelScript script) {
  ScriptPanelManager* m = Manager(app);
  if (!m || name.len < 1) return nullptr;
  base::StrBuilder full;
  if (name.len < (int)sizeof(kPanelPrefix) - 1 || std::memcmp(name.s, kPanelPrefix, sizeof(kPanelPrefix) - 1) != 0) {
    full.Append(base::Str(kPanelPrefix));
  }
  full.Append(name);
  base::Str interned = InternPanelName(full.AsStr());
  if (!interned.s) return nullptr;
  ScriptPanelType* type = nullptr;
  for (ScriptPanelType* t : m->types) {
    if (t->name.s == interned.s) type = t;
  }
  if (type) {
    if (type->script.release) type->script.release(type->script.user);
  } else {
    type = new (std::nothrow) ScriptPanelType();
    if (!type || !m->types.Append(type)) {
      delete type;
      return nullptr;
    }
    type->name = interned;
  }
  type->script = script;
  register_panel(app, interned, &BuildRegisteredPanel, type);
  return type;
}

ScriptPanelInstance* ScriptPanelNew(App* app, ScriptPanelType* type, EntityId view) {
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

DockPanelDef ScriptPanelDef(ScriptPanelInstance* instance) {
  DockPanelDef def;
  if (!instance) return def;
  def.name = instance->type ? instance->type->name : base::Str();
  def.render = &RenderPanel;
  def.dump = &DumpPanel;
  def.user = instance;
  def.focusId = instance->focus_id;
  return def;
}

DockPanelDef BuildRegisteredPanel(const PanelBuildContext* ctx, Window*, App* app, void* user) {
  ScriptPanelInstance* instance = ScriptPanelNew(app, static_cast<ScriptPanelType*>(user), kNoEntity);
  if (instance && ctx && ctx->info && ctx->info->panelState.s) {
    SetSaved(instance, ctx->info->panelState, ctx->info->stateIsRaw);
  }
  return ScriptPanelDef(instance);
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
  if (live && script && script->dump) {
    base::StrBuilder out;
    if (script->dump(script->user, &out) && out.len > 0 && IsJson(out.AsStr())) SetSaved(instance, out.AsStr(), true);
  }
  WriteSaved(instance, node);
}

}  // namespace vorn::shell
