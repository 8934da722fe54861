#pragma once
// The application's table of panel types: a name, a builder and its user data. Loading a dock
// layout builds the panels it names through it, and the script shell registers its panel kinds
// in it. One registry per application, kept as an application global. Main thread only.

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/headless_components/dock_layout_json.h"
#include "vorn/headless_components/dock_state.h"

namespace vorn {

struct Window;

// What a builder is handed for the layout node being loaded.
struct PanelBuildContext {
  Entity<DockState> dock;
  const PanelStateNode* node = nullptr;
  const PanelStateInfo* info = nullptr;
};

using PanelBuilderFn = DockPanelDef (*)(const PanelBuildContext* ctx, Window* window, App* app, void* user);

struct PanelRegistryEntry {
  base::Str name{};
  PanelBuilderFn builder = nullptr;
  void* user = nullptr;
};

struct PanelRegistry {
  base::Arena* arena = nullptr;  // holds the names
  base::Vec<PanelRegistryEntry> entries;

  PanelRegistry();
  ~PanelRegistry();
  PanelRegistry(const PanelRegistry&) = delete;
  PanelRegistry& operator=(const PanelRegistry&) = delete;

  // A second registration of a name replaces its builder and user.
  void Register(base::Str name, PanelBuilderFn builder, void* user);
  // False for a null out or an unregistered name (out untouched); names compare byte for byte.
  bool BuildPanel(base::Str name, const PanelBuildContext* ctx, Window* window, App* app, DockPanelDef* out) const;
};

// The application's registry, made when missing; null for a null application.
PanelRegistry* PanelRegistryGlobal(App* app);
void register_panel(App* app, base::Str name, PanelBuilderFn builder, void* user);

}  // namespace vorn
