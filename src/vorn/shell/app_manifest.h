#pragma once
// What loading an application reads of the tooling's side: whether a folder has a manifest, the
// manifest's entry module and Git dependencies, the store that fetches those dependencies, and the
// plug-in list the loader unloads from. These are the fields and calls loading needs; the
// tooling's command line, its other manifest fields and the fetching of dependencies are built
// with the tooling, which replaces these bodies.
//
//   ShellLoadApplication ── ManifestAt ── PluginManifestRead (entry, dependencies)
//   ReloadApp ── GitDependencyStore::MaterializeAll ── MaterializedDependencies

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/app_module.h"
#include "vorn/shell/shell_error.h"

namespace vorn {
struct Policy;
struct ShellRuntime;
}  // namespace vorn

namespace vorn::shell {

inline constexpr const char* kManifestName = "vorn-shell.json";
// A manifest larger than this is refused rather than read.
inline constexpr int kManifestMaxBytes = 1 << 20;

struct GitDependency {
  base::Str name;  // heap
  base::Str url;   // heap
};

struct PluginManifest {
  base::Str id;     // heap; may be empty
  base::Str entry;  // heap; empty means "main.js"
  base::Vec<GitDependency> dependencies;

  PluginManifest() = default;
  PluginManifest(const PluginManifest&) = delete;
  PluginManifest& operator=(const PluginManifest&) = delete;
  ~PluginManifest();
};

// The folder holds an entry "vorn-shell.json" that is not a directory; a joined path of 1,024
// bytes or more counts as absent.
bool ManifestAt(base::Str folder);
// Reads and parses the folder's manifest: "id", "entry" and "dependencies" (an object of name to
// Git URL). False with "%s: cannot read the manifest" or "%s: %s" (path, what is wrong).
bool PluginManifestRead(base::Str folder, PluginManifest* manifest, ShellError* error);

struct GitDependencyStore {
  base::Str root;  // borrowed: the cache folder
  explicit GitDependencyStore(base::Str cache_root) : root(cache_root) {}
  // Fetches and checks out every dependency into out. This build fetches nothing: a manifest
  // without dependencies succeeds, any dependency fails with a sentence naming it.
  bool MaterializeAll(const PluginManifest& manifest, MaterializedDependencies* out, base::Str* error);
};

// One loaded plug-in: its manifest, its view entity, policy and runtime reference.
struct Plugin {
  PluginManifest manifest;
  App* app = nullptr;
  EntityId view = kNoEntity;
  Policy* policy = nullptr;         // one reference
  ShellRuntime* runtime = nullptr;  // one reference
};

// Drops the plug-in's view entity, policy and runtime reference, then frees it.
void FreePlugin(Plugin* plugin, App* app);

struct PluginManager {
  base::Vec<Plugin*> plugins;  // load order

  PluginManager() = default;
  PluginManager(const PluginManager&) = delete;
  PluginManager& operator=(const PluginManager&) = delete;
  ~PluginManager();
  // Removes the first plug-in whose manifest id is id (keeping the others' order) and frees it;
  // false when none has that id.
  bool Unload(base::Str id, App* app);
};

}  // namespace vorn::shell
