// The plug-in manager: discovery over the searched folders, approval, and loading a plug-in as a
// script view with its own grants, data folder, storage and host modules.

#include "vorn/shell/plugin_manager.h"

#include <quickjs.h>

#include <cstring>

#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/base/platform.h"
#include "vorn/shell/app_assets.h"
#include "vorn/shell/host_modules.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/shell_folders.h"
#include "vorn/shell/shell_runtime.h"
#include "vorn/shell/view_type.h"

namespace vorn::shell {

namespace {

// A folder longer than this is not listed (the platform's path buffer).
constexpr int kListablePathMax = 1023;
// The entries of one searched folder that discovery sees.
constexpr int kMaxListedEntries = 4096;

// Two empty strings match without reaching memcmp, whose pointers might then be null.
bool SameId(base::Str a, base::Str b) { return a.len == b.len && (a.len == 0 || memcmp(a.s, b.s, size_t(a.len)) == 0); }

SharedManifest* ManifestRetain(SharedManifest* shared) {
  if (shared) shared->refs++;
  return shared;
}

void ManifestRelease(SharedManifest* shared) {
  if (shared && --shared->refs == 0) delete shared;
}

// The final reset also clears manifest, which points into the shared record that may just have
// been deleted.
void FreeEntry(PluginCatalogEntry* entry) {
  ManifestRelease(entry->shared);
  base::StrFree(entry->dir);
  base::StrFree(entry->error);
  *entry = PluginCatalogEntry();
}

void SortPaths(base::Vec<base::Str>* paths) {
  // Insertion sort: a folder holds at most 4,096 candidates and usually a handful.
  for (int i = 1; i < paths->len; i++) {
    base::Str key = (*paths)[i];
    int j = i - 1;
    // With b, c, a the last key is a: c and b each move one place right, j ends at -1 and a lands
    // at index 0. Only the string handles move, not their text.
    while (j >= 0 && ComparePaths((*paths)[j], key) > 0) {
      (*paths)[j + 1] = (*paths)[j];
      j--;
    }
    (*paths)[j + 1] = key;
  }
}

// The candidate plug-in folders of one searched folder, appended to out (heap strings).
void CollectCandidates(base::Str folder, base::Vec<base::Str>* out) {
  // A folder that passes ManifestAt is the sole candidate; its subfolders are not looked at.
  // Otherwise the search goes exactly one level down.
  if (ManifestAt(folder)) {
    out->Append(base::StrDup(folder));
    return;
  }
  if (folder.len > kListablePathMax) return;
  base::DirEntry* entries = new (std::nothrow) base::DirEntry[kMaxListedEntries];
  if (!entries) return;
  base::Str path = base::StrDup(folder);
  int n = base::PlatListDir(path.s, entries, kMaxListedEntries);
  base::StrFree(path);
  base::Vec<base::Str> found;
  for (int i = 0; i < n; i++) {
    // A linked folder is passed over even when it holds a manifest.
    if (!entries[i].isDir || entries[i].isLink) continue;
    base::Str child = Join(nullptr, folder, base::Str(entries[i].name));
    if (ManifestAt(child)) {
      found.Append(child);
    } else {
      base::StrFree(child);
    }
  }
  delete[] entries;
  // Order matters because Discover lets the first folder with an id win. Sorting here makes the
  // outcome independent of the listing order, while the searched folders themselves keep the order
  // they were added.
  SortPaths(&found);
  for (base::Str s : found) out->Append(s);
  // Frees the array only; the strings now belong to out.
  found.Free();
}

// Undoes a load that got as far as a policy: no host module stays reachable through it.
void DropPolicy(Policy* policy) {
  // Releasing alone is not enough: another holder of the policy would keep it, and the modules in
  // its shared part, alive.
  PolicyClearHostModules(policy);
  PolicyRelease(policy);
}

}  // namespace

// "ab" against "abc" compares two equal bytes, then 2 < 3 gives -1. With an empty side memcmp is
// skipped.
int ComparePaths(base::Str a, base::Str b) {
  int n = a.len < b.len ? a.len : b.len;
  int c = n > 0 ? memcmp(a.s, b.s, size_t(n)) : 0;
  if (c != 0) return c < 0 ? -1 : 1;
  return a.len < b.len ? -1 : a.len > b.len ? 1 : 0;
}

// The application state is retired first, while the view, policy and runtime still exist. With a
// null app, or a view that is no longer valid, that step is skipped and the rest is still freed.
void FreePlugin(Plugin* plugin, App* app) {
  if (!plugin) return;
  if (app && plugin->view.Valid()) {
    ScriptView* view = ScriptView::Of(app, plugin->view);
    // The runtime refuses an object that is not its own.
    if (view && view->object && plugin->runtime) plugin->runtime->ReleaseApplicationState(view->object);
    EntityDrop(app, plugin->view);
  }
  delete plugin->assets;
  DropPolicy(plugin->policy);
  if (plugin->runtime) plugin->runtime->Release();
  ManifestRelease(plugin->shared);
  base::StrFree(plugin->dir);
  base::StrFree(plugin->data_dir);
  base::StrFree(plugin->store_path);
  delete plugin;
}

PluginManager::PluginManager() : data_home(ShellDataHome()) {}

PluginManager::PluginManager(base::Str dir) : PluginManager() { AddDirectory(dir); }

// Plug-ins go before the host modules they were offered. Each is freed with the app recorded at
// load, so those apps must still be alive here.
PluginManager::~PluginManager() {
  for (Plugin* p : loaded) FreePlugin(p, p->app);
  loaded.Free();
  for (HostModule* m : host_modules) m->Release();
  host_modules.Free();
  ClearCatalog();
  catalog.Free();
  base::StrVecFree(&directories);
  base::StrFree(data_home);
}

PluginManager& PluginManager::AddDirectory(base::Str dir) {
  directories.Append(base::StrDup(dir));
  return *this;
}

// The old value is freed before the copy, so dir must not point into data_home. Plug-ins already
// loaded keep the data folder they started with.
PluginManager& PluginManager::DataHome(base::Str dir) {
  base::StrFree(data_home);
  data_home = base::StrDup(dir);
  return *this;
}

// Validation comes before the retain, so a refused module is not held. An accepted one reaches
// only plug-ins loaded afterwards, since Load hands the list to each new policy.
bool PluginManager::WithHostModule(HostModule* module, HostError* error) {
  if (!module) {
    if (error) error->Set(base::Str("HostModule is null"));
    return false;
  }
  if (!module->Validate(error)) return false;
  module->Retain();
  host_modules.Append(module);
  return true;
}

// The array is kept for reuse and discovered stays set, so a Load after this reports an unknown
// plug-in rather than asking for Discover.
void PluginManager::ClearCatalog() {
  for (PluginCatalogEntry& e : catalog) FreeEntry(&e);
  catalog.len = 0;
}

// Each candidate yields one entry, with either a manifest or an error. If two folders declare the
// same id, the first keeps its manifest and the second gets an error naming the first.
const base::Vec<PluginCatalogEntry>& PluginManager::Discover() {
  ClearCatalog();
  discovered = true;
  base::Vec<base::Str> candidates;
  for (base::Str folder : directories) CollectCandidates(folder, &candidates);
  for (base::Str dir : candidates) {
    PluginCatalogEntry entry;
    entry.dir = dir;  // the entry takes the heap string
    SharedManifest* shared = new (std::nothrow) SharedManifest();
    ShellError failure;
    if (!shared) {
      entry.error = base::StrDup(base::Str("out of memory"));
    } else if (!PluginManifestRead(dir, &shared->manifest, &failure)) {
      entry.error = base::StrDup(ShellErrorText(failure));
      ManifestRelease(shared);
    } else {
      const PluginCatalogEntry* earlier = nullptr;
      for (const PluginCatalogEntry& e : catalog) {
        if (e.manifest && SameId(e.manifest->id, shared->manifest.id)) {
          // Points into the catalog's array, so it must not be used past the Append below, which
          // can move the entries.
          earlier = &e;
          break;
        }
      }
      if (earlier) {
        entry.error = base::StrDup(base::fmt("`%s` is already provided by %s", shared->manifest.id, earlier->dir));
        ManifestRelease(shared);
      } else {
        entry.shared = shared;
        // The manifest lives in the heap record, so this pointer survives the entry being copied
        // into the catalog.
        entry.manifest = &shared->manifest;
      }
    }
    ShellErrorClear(&failure);
    catalog.Append(entry);
  }
  candidates.Free();
  return catalog;
}

// A null arena gives a heap string the caller frees. The arena must not be the temp arena, because
// PopTo would take the result back along with the intermediate paths.
base::Str PluginManager::DataDirectory(base::Str id, base::Arena* arena) const {
  base::Arena* temp = base::GetTempArena();
  u64 mark = base::ArenaUsed(temp);
  base::Str path = Join(temp, Join(temp, Join(temp, data_home, base::Str("vorn-shell")), base::Str("plugins")), id);
  base::Str out = base::StrDup(arena, path);
  temp->PopTo(mark);
  return out;
}

const Plugin* PluginManager::Loaded(base::Str id) const {
  for (const Plugin* p : loaded) {
    if (SameId(p->manifest->id, id)) return p;
  }
  return nullptr;
}

// The checks and the approval come first, before any folder or policy is made. The plug-in joins
// loaded only as the last step, so a failed load never appears there.
bool PluginManager::Load(ShellRuntime* runtime, base::Str id, PluginApprove approve, void* user, Window* window,
                         App* app, ShellError* error) {
  ShellErrorClear(error);
  if (!discovered) {
    ShellErrorSet(error, base::Str("plugin discovery has not run; call Discover first"));
    return false;
  }
  if (Loaded(id)) {
    ShellErrorSet(error, base::fmt("plugin `%s` is already loaded", id));
    return false;
  }
  const PluginCatalogEntry* entry = nullptr;
  // No break is needed: Discover leaves at most one entry with a manifest per id.
  for (const PluginCatalogEntry& e : catalog) {
    if (e.manifest && SameId(e.manifest->id, id)) entry = &e;
  }
  if (!entry) {
    ShellErrorSet(error, base::fmt("no plugin `%s`", id));
    return false;
  }
  // Borrowed from the catalog until ManifestRetain below, so the approve callback must not rebuild
  // or clear the catalog.
  const PluginManifest& manifest = *entry->manifest;
  if (approve && !approve(&manifest, user)) {
    ShellErrorSet(error, base::fmt("capabilities for plugin `%s` were not approved", id));
    return false;
  }
  if (!runtime) {
    ShellErrorSet(error, base::Str("the script runtime has no JavaScript engine"));
    return false;
  }
  base::Str data_dir = DataDirectory(id, nullptr);
  // A folder that cannot be made does not stop the load: the plug-in then runs without one.
  if (data_home.len > 0) MakePrivateFolders(data_dir);
  Capabilities granted = manifest.Grant(entry->dir, data_dir);
  Policy* policy = PolicyNew(granted);
  if (!policy) {
    base::StrFree(data_dir);
    ShellErrorSet(error, base::Str("out of memory"));
    return false;
  }
  PolicySetApplication(policy, id);
  // The policy copies the path, so data_dir still belongs to this function.
  PolicySetDataDir(policy, data_dir);
  // One refused module stops the whole load, unlike a storage failure further down, which is only
  // logged.
  for (HostModule* module : host_modules) {
    HostError refused;
    if (!PolicyAddHostModule(policy, module, &refused)) {
      ShellErrorSet(error, refused.Text());
      DropPolicy(policy);
      base::StrFree(data_dir);
      return false;
    }
  }
  base::Str store_path = Join(nullptr, data_dir, base::Str("store.json"));
  if (granted.storage) {
    base::Str failure;
    if (!PolicySetStoragePath(policy, store_path, &failure))
      base::log(base::fmt("storage is unavailable for `%s`: %s", id, failure));
    base::StrFree(failure);
  }
  // For failures after store_path exists and before the Plugin record takes over these three; the
  // failing step must already have set error.
  auto fail = [&]() {
    DropPolicy(policy);
    base::StrFree(data_dir);
    base::StrFree(store_path);
    return false;
  };
  base::Str entry_file = manifest.entry.len > 0 ? manifest.entry : base::Str("main.js");
  ViewType* type = runtime->ReloadApp(entry->dir, entry_file, policy, nullptr, error);
  if (!type) return fail();
  EntityId view = ScriptView::New(app, runtime, type, policy);
  ViewTypeRelease(type);
  ScriptView* record = ScriptView::Of(app, view);
  if (!record) {
    ShellErrorSet(error, base::Str("could not create the plugin's view"));
    return fail();
  }
  // The view is created before its object because Instantiate needs the view's id. On failure the
  // entity has to be dropped by hand, as fail knows nothing of it.
  record->object = runtime->Instantiate(record->type, window, app, policy, error, view);
  if (!record->object) {
    EntityDrop(app, view);
    return fail();
  }
  Plugin* plugin = new (std::nothrow) Plugin();
  if (!plugin) {
    EntityDrop(app, view);
    ShellErrorSet(error, base::Str("out of memory"));
    return fail();
  }
  // This reference keeps the manifest alive when a later Discover empties the catalog.
  plugin->shared = ManifestRetain(entry->shared);
  plugin->manifest = entry->manifest;
  plugin->dir = base::StrDup(entry->dir);
  // Ownership of data_dir, store_path and policy moves to the record here, so calling fail after
  // this point would free them twice.
  plugin->data_dir = data_dir;
  plugin->store_path = store_path;
  plugin->policy = policy;
  plugin->runtime = runtime->Retain();
  plugin->view = view;
  // Beyond the registry's sources the plug-in keeps an asset set nobody can reach by name.
  plugin->assets = new (std::nothrow) AppAssets(entry->dir);
  if (plugin->assets) plugin->assets->Install();
  plugin->app = app;
  loaded.Append(plugin);
  return true;
}

bool PluginManager::Unload(base::Str id, App* app) {
  for (int i = 0; i < loaded.len; i++) {
    Plugin* p = loaded[i];
    if (!SameId(p->manifest->id, id)) continue;
    // Taken off the list before it is freed, so Loaded cannot return a plug-in that is being torn
    // down.
    loaded.RemoveAt(i);
    FreePlugin(p, app);
    return true;
  }
  return false;
}

}  // namespace vorn::shell
