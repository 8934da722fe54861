#pragma once
// The embedder's plug-in manager: folders to search, the catalog of what they hold, and the plug-ins
// loaded as live script views, each with the grants its manifest declares, its own data folder and
// storage file, and the host modules the embedder offers.
//
//   AddDirectory ── Discover ── catalog (manifest | error) ── Load(approve) ── Plugin ── Unload
//
// A catalog manifest is shared with the plug-in loaded from it: a new Discover or ClearCatalog while
// plug-ins are loaded frees only what no plug-in uses.

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/app_manifest.h"
#include "vorn/shell/shell_error.h"

namespace vorn {
struct AppAssets;
struct HostError;
struct HostModule;
struct Policy;
struct ShellRuntime;
struct Window;
}  // namespace vorn

namespace vorn::shell {

// A manifest shared by the catalog and the plug-in loaded from it; the last reference frees it.
struct SharedManifest {
  i32 refs = 1;
  PluginManifest manifest;
};

struct PluginCatalogEntry {
  SharedManifest* shared = nullptr;          // one reference; null when the folder's manifest was refused
  const PluginManifest* manifest = nullptr;  // &shared->manifest, or null
  base::Str dir;                             // heap: the plug-in folder
  base::Str error;                           // heap: why the manifest was refused, else empty
};

struct Plugin {
  SharedManifest* shared = nullptr;  // one reference to the catalog's manifest
  const PluginManifest* manifest = nullptr;
  base::Str dir;                    // heap
  base::Str data_dir;               // heap
  base::Str store_path;             // heap
  Policy* policy = nullptr;         // one reference
  ShellRuntime* runtime = nullptr;  // one reference
  EntityId view = kNoEntity;
  AppAssets* assets = nullptr;  // owned
  App* app = nullptr;
};

// Asks the embedder's user whether the plug-in may have what its manifest declares.
using PluginApprove = bool (*)(const PluginManifest* manifest, void* user);

// Byte order over the shorter length, the shorter first when that much is equal.
int ComparePaths(base::Str a, base::Str b);
// Retires the view's application state, drops its entity, assets, policy and runtime reference,
// then frees the record. Null is ignored.
void FreePlugin(Plugin* plugin, App* app);

struct PluginManager {
  base::Vec<base::Str> directories;  // heap, in the order added
  base::Str data_home;               // heap
  base::Vec<PluginCatalogEntry> catalog;
  base::Vec<Plugin*> loaded;            // load order; owned
  base::Vec<HostModule*> host_modules;  // one reference each
  bool discovered = false;

  PluginManager();
  explicit PluginManager(base::Str dir);
  PluginManager(const PluginManager&) = delete;
  PluginManager& operator=(const PluginManager&) = delete;
  ~PluginManager();

  PluginManager& AddDirectory(base::Str dir);
  PluginManager& DataHome(base::Str dir);
  bool WithHostModule(HostModule* module, HostError* error);
  // Rebuilds the catalog from the folders as they are now; valid until the next Discover.
  const base::Vec<PluginCatalogEntry>& Discover();
  bool Load(ShellRuntime* runtime, base::Str id, PluginApprove approve, void* user, Window* window, App* app,
            ShellError* error);
  const Plugin* Loaded(base::Str id) const;
  // DATA/vorn-shell/plugins/ID in the arena.
  base::Str DataDirectory(base::Str id, base::Arena* arena) const;
  void ClearCatalog();
  // Removes the loaded plug-in with that id (the others keep their order) and frees it; false when
  // none is loaded under that id.
  bool Unload(base::Str id, App* app);
};

}  // namespace vorn::shell
