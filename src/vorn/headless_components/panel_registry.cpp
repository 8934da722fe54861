// The panel registry: registering panel types by name in the application's table, and building
// a panel of a registered type for a layout node being loaded.
#include "vorn/headless_components/panel_registry.h"

#include <cstring>

namespace vorn {

namespace {

int FindEntry(const PanelRegistry* r, base::Str name) {
  for (int i = 0; i < r->entries.len; i++) {
    base::Str n = r->entries[i].name;
    if (n.len == name.len && (name.len == 0 || std::memcmp(n.s, name.s, (size_t)name.len) == 0)) return i;
  }
  return -1;
}

}  // namespace

PanelRegistry::PanelRegistry() : arena(base::ArenaNew()) {}

PanelRegistry::~PanelRegistry() {
  entries.Free();
  base::ArenaDelete(arena);
}

void PanelRegistry::Register(base::Str name, PanelBuilderFn builder, void* user) {
  if (!name.s || !builder) return;
  if (name.len < 0) name = base::Str("", 0);
  int at = FindEntry(this, name);
  if (at >= 0) {
    entries[at].builder = builder;
    entries[at].user = user;
    return;
  }
  entries.Append(PanelRegistryEntry{base::StrDup(arena, name), builder, user});
}

bool PanelRegistry::BuildPanel(base::Str name, const PanelBuildContext* ctx, Window* window, App* app,
                               DockPanelDef* out) const {
  if (!out || !name.s || name.len < 0) return false;
  int at = FindEntry(this, name);
  if (at < 0) return false;
  const PanelRegistryEntry& e = entries[at];
  *out = e.builder(ctx, window, app, e.user);
  if (!out->name.s) out->name = e.name;
  return true;
}

PanelRegistry* PanelRegistryGlobal(App* app) { return AppGlobalEnsure<PanelRegistry>(app); }

void register_panel(App* app, base::Str name, PanelBuilderFn builder, void* user) {
  if (PanelRegistry* r = PanelRegistryGlobal(app)) r->Register(name, builder, user);
}

}  // namespace vorn
